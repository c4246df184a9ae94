/*
 * Builds word-processor documents in memory and hands them to the desktop. A TWordApplication owns
 * TWordDocuments, and each document owns TWordTables of cell texts and alignments addressed from
 * 1. ToRtf walks a document's tables in stored order and writes each as RTF rows, escaping cell
 * text through RtfText; SaveAs writes that RTF through QSaveFile. SetVisible(true) saves and opens
 * each document not yet shown and records its path in m_shown, so a later call handles only
 * documents added since. Out-of-range cells and a desktop with no RTF program are reported as
 * EAutomationError.
 */
#include "WordApplication.h"

#include "DesktopFiles.h"
#include "GbkText.h"

#include <QSaveFile>

// Negative sizes become 0, giving an empty table. Texts and alignments are flat row-major arrays
// of rows × cols entries, and every alignment starts as waLeft.
TWordTable::TWordTable(int rows, int cols)
    : m_rows(std::max(rows, 0)), m_cols(std::max(cols, 0)),
      m_align(size_t(m_rows) * size_t(m_cols), waLeft)
{
    for (int i = 0; i < m_rows * m_cols; ++i)
        m_texts.append(QString());
}

// Maps a 1-based (row, col) to the flat index; in a 3×4 table, (2, 3) gives 1 × 4 + 2 = 6.
// Anything outside 1..rows or 1..cols throws instead of indexing.
int TWordTable::Index(int row, int col) const
{
    if (row < 1 || row > m_rows || col < 1 || col > m_cols)
        throw EAutomationError(QStringLiteral("The requested member of the collection does not exist."));
    return (row - 1) * m_cols + col - 1;
}

void TWordTable::SetCellText(int row, int col, const QString &text) { m_texts[Index(row, col)] = text; }
QString TWordTable::CellText(int row, int col) const { return m_texts[Index(row, col)]; }
void TWordTable::SetCellAlignment(int row, int col, TWordAlignment a) { m_align[size_t(Index(row, col))] = a; }
TWordAlignment TWordTable::CellAlignment(int row, int col) const { return m_align[size_t(Index(row, col))]; }

TWordTable *TWordDocument::AddTable(int rows, int cols)
{
    // Inserting at the front makes Table(0) the newest table, and ToRtf writes the tables newest
    // first. The document keeps ownership, and the returned pointer stays valid while the document
    // lives.
    m_tables.insert(m_tables.begin(), std::make_unique<TWordTable>(rows, cols));
    return m_tables.front().get();
}

namespace {
// RTF text: control characters escaped, GBK bytes as \'hh, the rest as \uN.
QByteArray RtfText(const QString &text)
{
    QByteArray out;
    QString t = text;
    // Newlines become \line, so dropping the carriage return first turns a CRLF pair into one
    // \line with no raw CR in the output.
    t.remove(QLatin1Char('\r'));
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // Each non-ASCII character is tried in GBK to match the code page 936 that the header
            // declares, and each of its bytes becomes \'hh; byte 0xb0, for example, gives \'b0.
            const QByteArray gbk = ToGbk(QString(c));
            if (gbk != "?" && !c.isSurrogate()) {
                for (char b : gbk)
                    out += QByteArray("\\'") + QByteArray::number(uchar(b), 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
    }
    return out;
}
} // namespace

QByteArray TWordDocument::ToRtf() const
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1"
                     "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n";
    // Tables share the page width (about 16 cm of twips) among their columns.
    for (const auto &table : m_tables) {
        // With 3 columns each cell is 3000 twips wide, so the right edges written below are
        // \cellx3000, 6000 and 9000. A table with no columns gets width 0 and no cells.
        const int width = table->Columns() > 0 ? 9000 / table->Columns() : 0;
        for (int r = 1; r <= table->Rows(); ++r) {
            rtf += "\\trowd\\trgaph108";
            for (int c = 1; c <= table->Columns(); ++c)
                rtf += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" +
                       QByteArray::number(width * c);
            rtf += "\r\n";
            for (int c = 1; c <= table->Columns(); ++c) {
                // Indexed by TWordAlignment, whose order waLeft, waCenter, waRight matches the
                // entries.
                static const char *const align[] = {"\\ql", "\\qc", "\\qr"};
                rtf += "\\pard\\intbl";
                rtf += align[table->CellAlignment(r, c)];
                rtf += "\\f0\\fs20 " + RtfText(table->CellText(r, c)) + "\\cell\r\n";
            }
            rtf += "\\row\r\n";
        }
        // Each table is followed by a plain paragraph outside the table.
        rtf += "\\pard\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

bool TWordDocument::SaveAs(const QString &fileName, QString *error) const
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed step
    // leaves any existing file as it was. The message comes from whichever step failed.
    if (file.open(QIODevice::WriteOnly) && file.write(ToRtf()) >= 0 && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

std::unique_ptr<TWordApplication> TWordApplication::Create()
{
    // Without a default program for RTF there would be nothing to open the saved documents with,
    // so creation fails up front.
    if (DefaultApplicationFor(QStringLiteral("application/rtf")).isEmpty())
        throw EAutomationError(QStringLiteral("Invalid class string"));
    return std::unique_ptr<TWordApplication>(new TWordApplication);
}

TWordDocument *TWordApplication::AddDocument()
{
    m_documents.push_back(std::make_unique<TWordDocument>());
    return m_documents.back().get();
}

void TWordApplication::SetVisible(bool visible)
{
    if (!visible)
        return;
    // Starts after the documents already shown, so each document is saved and opened once. With 2
    // shown and 3 documents, only index 2 is written, named from "Document3".
    for (size_t i = size_t(m_shown.size()); i < m_documents.size(); ++i) {
        const QString path = NewDocumentPath(QStringLiteral("Document%1").arg(i + 1), QStringLiteral("rtf"));
        QString error;
        // When this throws, the path is not appended to m_shown, so the next SetVisible(true)
        // tries this document again.
        if (!m_documents[i]->SaveAs(path, &error) || !OpenWithDesktop(path, &error))
            throw EAutomationError(error);
        m_shown.append(path);
    }
}
