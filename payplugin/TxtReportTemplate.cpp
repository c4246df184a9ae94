// The receipt template language of Ttxtreport.

#include "UTxtReport.h"

#include <QFile>
#include <QIODevice>

#include <cstdio>

TTxtTable::TTxtTable(QString name, QStringList fields, QList<QStringList> rows)
    : m_name(std::move(name)), m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

QString TTxtTable::FieldText(const QString &field) const
{
    // Name lookup ignores case and takes the first match; an unknown name throws rather than
    // giving empty text.
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return FieldText(int(i));
    throw ETxtReportError("Field '" + field.toStdString() + "' not found");
}

QString TTxtTable::FieldText(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throw ETxtReportError("Field index out of range");
    // A row index past the rows gives empty text, and a short row gives empty text through
    // value().
    return m_row < m_rows.size() ? m_rows[m_row].value(index) : QString();
}

namespace {

QStringList SplitCrLf(const QByteArray &content)
{
    // Only CRLF splits lines, so a file with bare LF stays one line.
    return QString::fromUtf8(content).split(QStringLiteral("\r\n"));
}

int ToInt(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw ETxtReportError("'" + text.toStdString() + "' is not a valid integer value");
    return value;
}

TTxtDataSet *DataSetNamed(const QList<TTxtDataSet *> &datasets, const QString &name, qsizetype *index = nullptr)
{
    for (qsizetype i = 0; i < datasets.size(); ++i)
        if (datasets[i]->Name().compare(name, Qt::CaseInsensitive) == 0) {
            if (index)
                *index = i;
            return datasets[i];
        }
    return nullptr;
}

// Marker tests are case-sensitive substring checks anywhere in a line, so any line containing
// "scan" but not "endscan" starts a block.
bool IsBlockEnd(const QString &line) { return line.contains(QStringLiteral("endscan")); }
bool IsBlockStart(const QString &line) { return line.contains(QStringLiteral("scan")) && !IsBlockEnd(line); }
bool IsPageBreak(const QString &line) { return line.startsWith(QStringLiteral("LINEBREAK("), Qt::CaseInsensitive); }

} // namespace

void Ttxtreport::LoadFromFile(const QString &PathStr)
{
    QFile file(PathStr);
    // A file that cannot be opened leaves the previous template in place.
    if (file.open(QIODevice::ReadOnly))
        LoadFromStream(file);
}

void Ttxtreport::LoadFromStream(QIODevice &stream1)
{
    // Random-access streams are rewound so the whole template is read.
    if (!stream1.isSequential())
        stream1.seek(0);
    const QByteArray content = stream1.readAll();
    SourceList = SplitCrLf(content);
}

void Ttxtreport::AddPara(const QString &Name, const QString &Value)
{
    // Stored as "Name=Value"; lookup splits at the first "=", so a value may contain "=", and the
    // first of duplicate names wins.
    ParaList << Name + u'=' + Value;
}

bool Ttxtreport::PrepareReport(const QList<TTxtDataSet *> &datasets)
{
    // Each run starts on a clean page, so running it again gives the same receipt.
    PageNo = 1;
    QryNo = 0;
    TargetList.clear();
    Run(datasets);
    return false;
}

// Lines outside scan blocks are expanded once. Lines between a "scan(name)" line and the next
// "endscan" are collected, then expanded once per record of the named dataset at endscan. record
// counts records from 1 across all blocks and feeds LINEBREAK.
void Ttxtreport::Run(const QList<TTxtDataSet *> &datasets)
{
    FCateName.clear();
    QStringList block;
    bool inBlock = false;
    int record = 1;
    TTxtDataSet *scanned = nullptr;
    for (const QString &line : SourceList) {
        if (IsBlockEnd(line)) {
            inBlock = false;
            if (scanned == nullptr)
                continue;  // a block over no given dataset renders nothing
            // On the first visit to this dataset, reading starts at its first record. When the
            // first dataset has at least 12 fields, field 11 of that record becomes the current
            // category.
            if (PageNo == 1) {
                scanned->First();
                PageNo = 2;
                if (!datasets.isEmpty() && datasets.first()->FieldCount() >= 12)
                    FCateName = scanned->FieldText(11);
            } else {
                scanned->Next();
            }
            while (!scanned->Eof()) {
                for (const QString &blockLine : block) {
                    if (IsPageBreak(blockLine))
                        PageBreakCheck(blockLine, record, datasets);
                    else
                        ExpandLine(blockLine, datasets);
                }
                scanned->Next();
                ++record;
            }
        } else if (IsBlockStart(line)) {
            inBlock = true;
            block.clear();
            const qsizetype open = line.indexOf(u'(');
            // The dataset name lies between the first "(" and the first ")".
            const QString name = line.mid(open + 1, line.indexOf(u')') - open - 1);
            qsizetype p = -1;
            scanned = DataSetNamed(datasets, name, &p);
            if (scanned == nullptr)
                continue;
            // Moving to another dataset resets PageNo so that its records start from the first.
            if (QryNo != quint32(p)) {
                PageNo = 1;
                QryNo = quint32(p);
            }
            if (PageNo > 1)
                return;  // a page break's run of the lines above the block ends here
        } else if (inBlock) {
            block << line;
        } else {
            ExpandLine(line, datasets);
        }
    }
}

// For LINEBREAK(every, blank): LINEBREAK(10,2) fires at records 11, 21, 31 and so on. Each time it
// appends two empty lines and re-runs the template, repeating the lines above the block before Run
// returns at the block start. A non-numeric every means 1000; a non-numeric blank throws. The
// LINEBREAK line itself is never output.
void Ttxtreport::PageBreakCheck(const QString &line, int record, const QList<TTxtDataSet *> &datasets)
{
    const qsizetype open = line.indexOf(u'(');
    const qsizetype comma = line.indexOf(u',', open);
    const qsizetype close = line.indexOf(u')', open);
    bool ok = false;
    int every = line.mid(open + 1, comma - open - 1).trimmed().toInt(&ok);
    if (!ok)
        every = 1000;
    const int blank = ToInt(line.mid(comma + 1, close - comma - 1));
    // record <= every excludes the first page, so record 1 never breaks.
    if (every <= 0 || (record - 1) % every != 0 || record <= every)
        return;
    for (int i = 0; i < blank; ++i)
        TargetList << QString();
    Run(datasets);
}

void Ttxtreport::ExpandLine(const QString &line, const QList<TTxtDataSet *> &datasets)
{
    FNewLine = -1;
    FNewLinePos = 0;
    QList<QPair<QString, QString>> tags;
    // Tags are the texts between pairs of "/". Scanning resumes past each closing "/", so "/a/ and
    // /b/" yields tags a and b, and a lone "/" ends the scan.
    for (qsizetype open = line.indexOf(u'/'); open >= 0;) {
        const qsizetype close = line.indexOf(u'/', open + 1);
        if (close < 0)
            break;
        const QString expression = line.mid(open + 1, close - open - 1);
        const QString value = GetFieldValue(expression, datasets);
        // FNewLine marks the first tag whose format asked for wrapping by setting FNewLinePos
        // through an "x" format.
        if (FNewLinePos > 0 && FNewLine == -1)
            FNewLine = int(tags.size());
        tags.append({u'/' + expression + u'/', value});
        open = line.indexOf(u'/', close + 1);
    }
    QString result = line;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const auto &[tag, value] = tags[i];
        if (i == FNewLine) {
            // Example: a tag at column 4 with an overlong "x" value at width 8 makes FNewLinePos
            // 12, so the value is followed by CRLF and 12 spaces, pushing the rest of the line to
            // a new line.
            FNewLinePos += int(std::max<qsizetype>(result.indexOf(tag), 0));
            result = ReplaceAll(result, tag, value + QStringLiteral("\r\n") + QString(FNewLinePos, u' '));
        } else {
            // ReplaceAll replaces every occurrence, so a repeated tag is filled on its first pass.
            result = ReplaceAll(result, tag, value);
        }
    }
    // With bCateCompart on, a "------" line comes before this line whenever the first dataset's
    // field 11 differs from the last category seen.
    if (bCateCompart && !datasets.isEmpty() && datasets.first()->FieldCount() >= 13 && !FCateName.isEmpty()) {
        const QString category = datasets.first()->FieldText(11);
        if (category != FCateName) {
            TargetList << QStringLiteral("------");
            FCateName = category;
        }
    }
    TargetList << result;
}

// Takes two forms. "dataset:field[,format]" reads the dataset's current record: empty if there is
// no such dataset, a throw if there is no such field. "name[,format]" asks OnGetValue with the
// upper-cased name, or else ParaList; a missing parameter gives empty text, which the format still
// applies to.
QString Ttxtreport::GetFieldValue(const QString &expression, const QList<TTxtDataSet *> &datasets)
{
    const qsizetype colon = expression.indexOf(u':');
    if (colon >= 0) {
        const QString rest = expression.mid(colon + 1);
        const qsizetype comma = rest.indexOf(u',');
        const QString field = comma < 0 ? rest : rest.left(comma);
        const QString format = comma < 0 ? QString() : rest.mid(comma + 1);
        const TTxtDataSet *dataset = DataSetNamed(datasets, expression.left(colon));
        if (dataset == nullptr)
            return QString();
        const QString text = dataset->FieldText(field);
        return format.isEmpty() ? text : FormatValue(text, format);
    }
    const qsizetype comma = expression.indexOf(u',');
    const QString name = comma < 0 ? expression : expression.left(comma);
    QString text;
    if (OnGetValue) {
        QVariant value;
        OnGetValue(name.toUpper(), value);
        text = value.toString();
    } else {
        for (const QString &pair : ParaList)
            if (pair.section(u'=', 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
                text = pair.section(u'=', 1);
                break;
            }
    }
    return comma < 0 ? text : FormatValue(text, expression.mid(comma + 1));
}

// Format is [-]width.decimals plus a final letter. "-" right-aligns by padding on the left, "f"
// prints a fixed-point number, and "x" keeps an overlong value whole and requests a wrap. "-8.2f"
// on "3.5" gives "    3.50". A format without "." throws.
QString Ttxtreport::FormatValue(const QString &value, const QString &format)
{
    const bool fixed = format.endsWith(u'f');
    QString text = fixed && value.isEmpty() ? QStringLiteral("0") : value;
    const bool right = format.startsWith(u'-');
    const QString rest = right ? format.mid(1) : format;
    const qsizetype dot = rest.indexOf(u'.');
    if (dot < 0)
        throw ETxtReportError("'" + format.toStdString() + "' is not a valid format");
    const int width = ToInt(rest.left(dot));
    if (fixed) {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (!ok)
            throw ETxtReportError("'" + text.toStdString() + "' is not a valid floating point value");
        // Decimals lie between the dot and the final "f", so "8.f" means 0 decimals.
        const QString decimalsText = rest.mid(dot + 1, rest.size() - dot - 2);
        const int decimals = decimalsText.isEmpty() ? 0 : ToInt(decimalsText);
        char buffer[128];
        // Width and decimals are capped at 100 and 20 so the text fits the buffer.
        std::snprintf(buffer, sizeof buffer, "%*.*f", std::min(width, 100), std::min(decimals, 20), number);
        text = QString::fromLatin1(buffer);
    }
    QString result = text;
    if (text.size() > width) {
        // Without "x", an overlong value is cut by WideStringCopy: "ABCDEFG" at width 5 gives
        // "ABCD", then padded to 5.
        if (rest.endsWith(u'x'))
            FNewLinePos = width;
        else
            WideStringCopy(text, 1, width, result);
    }
    return PadToWidth(result, right, width);
}

// Copies characters in pairs from the 1-based index and stops before a pair would pass
// index+count-1, so an odd count drops the last character. An index past the end or a count <= 0
// leaves result untouched.
void Ttxtreport::WideStringCopy(const QString &S, int index, int count, QString &result)
{
    if (S.size() < index || count <= 0)
        return;
    QString copy;
    for (int i = index % 2 == 1 ? index : index + 1; i + 1 <= index + count - 1; i += 2)
        copy += S.mid(i - 1, 2);
    result = copy;
}

// Replaces non-overlapping occurrences left to right; inserted text is not searched again.
QString Ttxtreport::ReplaceAll(const QString &line, const QString &tag, const QString &replacement)
{
    QString result;
    qsizetype from = 0;
    for (qsizetype at = line.indexOf(tag); at >= 0; at = line.indexOf(tag, from)) {
        result += line.mid(from, at - from) + replacement;
        from = at + tag.size();
    }
    return result + line.mid(from);
}

QString Ttxtreport::PadToWidth(const QString &S, bool rightAlign, int width)
{
    // Text at or beyond width is returned whole, never cut.
    if (S.size() >= width)
        return S;
    const QString blanks(width - S.size(), u' ');
    return rightAlign ? blanks + S : S + blanks;
}
