#include "ZrRichText.h"

#include "ZrStream.h"

#include "GbkText.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVector>
#include <cmath>

namespace {

// Document units are screen pixels at 96 per inch: 15 twips each.
constexpr double TwipsPerUnit = 15.0;

// ---- Writer ------------------------------------------------------------------------------

void AppendText(QByteArray &out, const QString &text)
{
    // Backslash and braces get a backslash, tab and line separator become control words, printable
    // ASCII is written as is, other control characters are dropped, and everything else is
    // escaped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u < 0x20) {
            continue;
        } else {
            QString ch(c);
            // A surrogate pair is converted as one character; a high surrogate ending the text is
            // converted on its own.
            if (c.isHighSurrogate() && i + 1 < text.size())
                ch += text[++i];
            const QByteArray gbk = ToGbk(ch);
            // ToGbk giving "?" is taken as "no GBK form"; a real '?' never reaches here, since
            // printable ASCII is written directly.
            if (gbk == "?") {
                // No GBK form: a Unicode escape with "?" for readers that cannot use it.
                for (const QChar unit : ch)
                    out += "\\u" + QByteArray::number(qint16(unit.unicode())) + '?';
            } else {
                for (const char b : gbk)
                    out += "\\'" + QByteArray::number(uchar(b), 16).rightJustified(2, '0');
            }
        }
    }
}

QByteArray Alignment(Qt::Alignment a)
{
    // Centre is tested first; any alignment without the centre, right or justify bits, left or
    // unset, is written as \ql.
    if (a & Qt::AlignHCenter)
        return "\\qc";
    if (a & Qt::AlignRight)
        return "\\qr";
    if (a & Qt::AlignJustify)
        return "\\qj";
    return "\\ql";
}

// 40 pixels give 600 twips; the result is rounded to the nearest twip.
int Twips(double units) { return int(std::lround(units * TwipsPerUnit)); }

// ---- Reader ------------------------------------------------------------------------------

enum class Dest { Text, FontTable, ColorTable, Skip };

// Which script the following properties are for: RTF writers give Chinese text its size and
// weight through the "associated" words (\afs, \ab, \ai) after \dbch.
enum class Script { Latin, DoubleByte, RightToLeft };

// The properties of one RTF group; a copy is pushed at each '{' and restored at '}', so a change
// inside a group ends with it. halfPoints 0 means no size given, font -1 no font chosen.
struct State
{
    Dest dest = Dest::Text;
    Script script = Script::Latin;
    int font = -1;
    int halfPoints = 0;
    bool bold = false, italic = false, underline = false;
    int color = 0;
    int unicodeSkip = 1;
    // Only 0 to 3 are ever set, which BlockFormat uses as an index.
    int align = 0;   // 0 left, 1 centre, 2 right, 3 justify
    int li = 0, ri = 0, fi = 0;
};

class RtfReader
{
public:
    // Holds a reference to the RTF bytes, which must live as long as the reader; Run is the only
    // public step.
    RtfReader(QTextDocument &doc, const QByteArray &rtf) : m_doc(doc), m_rtf(rtf), m_cursor(&doc) {}
    void Run();

private:
    void ControlWord(const QByteArray &word, bool hasParam, int param);
    void Text(QChar c);
    // Raw bytes wait here until something else arrives, so a multi-byte character split over
    // several escapes is decoded as a whole.
    void Bytes(char b) { m_bytes += b; }
    void DecodeBytes();
    void Flush();
    void Paragraph();
    QTextCharFormat CharFormat() const;
    QTextBlockFormat BlockFormat() const;

    QTextDocument &m_doc;
    const QByteArray &m_rtf;
    QTextCursor m_cursor;
    QVector<State> m_stack;
    State m_state;
    QMap<int, QString> m_fonts;
    QMap<int, int> m_charsets;
    // Used for escaped bytes when the font has no known character set and no \ansicpg has been
    // seen.
    int m_codePage = 936;
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    QString m_pending;
    QByteArray m_bytes;
    int m_skipFallback = 0;
};

// Bytes of \'hh escapes are in the character set of the font they belong to, else in the
// document's code page.
QString Decode(const QByteArray &bytes, int charset, int codePage)
{
    const char *name = nullptr;
    switch (charset) {
    // A font's own character set wins over the code page; an unknown set falls back to the code
    // page, and an unknown code page to GBK.
    case 134: return FromGbk(bytes);
    case 128: name = "Shift_JIS"; break;
    case 136: name = "Big5"; break;
    case 129: name = "EUC-KR"; break;
    case 0: name = "windows-1252"; break;
    default:
        switch (codePage) {
        case 1252: name = "windows-1252"; break;
        case 932: name = "Shift_JIS"; break;
        case 950: name = "Big5"; break;
        default: return FromGbk(bytes);
        }
    }
    QStringDecoder decoder(name);
    // If the platform has no decoder by that name the bytes are read as GBK.
    return decoder.isValid() ? QString(decoder(bytes)) : FromGbk(bytes);
}

void RtfReader::DecodeBytes()
{
    if (m_bytes.isEmpty())
        return;
    // The font in force picks the character set; -1 when it has none leaves the choice to the code
    // page.
    m_pending += Decode(m_bytes, m_charsets.value(m_state.font, -1), m_codePage);
    m_bytes.clear();
}

void RtfReader::Flush()
{
    DecodeBytes();
    if (m_pending.isEmpty())
        return;
    if (m_state.dest == Dest::Text) {
        // The block format is set again on every flush, so the last paragraph words before the
        // text decide its paragraph, even if they came after the paragraph began.
        m_cursor.setBlockFormat(BlockFormat());
        m_cursor.insertText(m_pending, CharFormat());
    } else if (m_state.dest == Dest::FontTable) {
        // A font's name may arrive in several flushes, so each piece is appended to the entry for
        // the current \f number; text in the colour table or a skipped group is dropped.
        QString name = m_fonts.value(m_state.font) + m_pending;
        m_fonts[m_state.font] = name;
    }
    m_pending.clear();
}

void RtfReader::Text(QChar c)
{
    // Fallback characters are dropped before the destination is looked at.
    if (m_skipFallback > 0) {
        --m_skipFallback;
        return;
    }
    if (m_state.dest == Dest::Skip)
        return;
    DecodeBytes();
    if (m_state.dest == Dest::FontTable && c == QLatin1Char(';')) {
        // A ';' closes a font entry: the name is flushed and trimmed of the spaces around it.
        Flush();
        m_fonts[m_state.font] = m_fonts.value(m_state.font).trimmed();
        return;
    }
    if (m_state.dest == Dest::ColorTable) {
        if (c == QLatin1Char(';')) {
            // An entry with no red, green or blue word becomes an invalid colour; the leading
            // empty entry of a table is thus index 0, which CharFormat never applies.
            m_colors << (m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        return;
    }
    m_pending += c;
}

QTextCharFormat RtfReader::CharFormat() const
{
    // Bold, italic and underline are always written into the format, so a run without them clears
    // them; family, size and colour are set only when known.
    QTextCharFormat f;
    if (m_fonts.contains(m_state.font))
        f.setFontFamilies({m_fonts.value(m_state.font)});
    if (m_state.halfPoints > 0)
        f.setFontPointSize(m_state.halfPoints / 2.0);
    f.setFontWeight(m_state.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(m_state.italic);
    f.setFontUnderline(m_state.underline);
    // Colour 0 is the automatic entry, and an index past the table or naming an empty entry leaves
    // the colour alone.
    if (m_state.color > 0 && m_state.color < m_colors.size() && m_colors[m_state.color].isValid())
        f.setForeground(m_colors[m_state.color]);
    return f;
}

QTextBlockFormat RtfReader::BlockFormat() const
{
    QTextBlockFormat f;
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    f.setAlignment(aligns[m_state.align]);
    // Twips to pixels: \li600 gives 40; a negative \fi gives a hanging first line.
    f.setLeftMargin(m_state.li / TwipsPerUnit);
    f.setRightMargin(m_state.ri / TwipsPerUnit);
    f.setTextIndent(m_state.fi / TwipsPerUnit);
    return f;
}

void RtfReader::Paragraph()
{
    Flush();
    if (m_state.dest != Dest::Text)
        return;
    // The ending paragraph takes the current format, and the new one starts with the same, so
    // paragraph properties carry on until a \pard.
    m_cursor.setBlockFormat(BlockFormat());
    m_cursor.insertBlock(BlockFormat(), CharFormat());
}

void RtfReader::ControlWord(const QByteArray &word, bool hasParam, int param)
{
    // A group opened by one of these words is ignored until its closing brace restores the
    // destination.
    static const QList<QByteArray> skipped = {
        "stylesheet", "info", "pict", "object", "header", "footer", "headerl", "headerr", "headerf", "footerl",
        "footerr", "footerf", "listtable", "listoverridetable", "rsidtbl", "generator", "themedata",
        "colorschememapping", "latentstyles", "datastore", "pgdsctbl", "footnote", "xmlnstbl", "mmathPr", "fldinst",
        "nonshppict", "bkmkstart", "bkmkend", "pn", "pntext", "listtext", "revtbl", "filetbl"};
    // A toggle word with no number turns the property on; \b0 turns it off.
    const int on = hasParam ? param : 1;
    if (word == "u") {
        Text(QChar(char16_t(param < 0 ? param + 65536 : param)));
        m_skipFallback = m_state.unicodeSkip;
        return;
    }
    // Text gathered so far is flushed before any other word, so it gets the formatting in force
    // before this word changes it.
    Flush();
    if (word == "fonttbl")
        m_state.dest = Dest::FontTable;
    else if (word == "colortbl")
        m_state.dest = Dest::ColorTable;
    else if (skipped.contains(word))
        m_state.dest = Dest::Skip;
    else if (m_state.dest == Dest::ColorTable) {
        // Colour components are recorded until the entry's ';' in Text.
        if (word == "red") m_red = param, m_colorSet = true;
        else if (word == "green") m_green = param, m_colorSet = true;
        else if (word == "blue") m_blue = param, m_colorSet = true;
    } else if (word == "f") m_state.font = param;
    else if (word == "fcharset") m_charsets[m_state.font] = param;
    else if (word == "ansicpg") m_codePage = param;
    else if (m_state.dest != Dest::Text) return;
    else if (word == "loch" || word == "hich" || word == "ltrch") m_state.script = Script::Latin;
    else if (word == "dbch") m_state.script = Script::DoubleByte;
    else if (word == "rtlch") m_state.script = Script::RightToLeft;
    else if (m_state.script == Script::DoubleByte && word == "afs") m_state.halfPoints = param;
    else if (m_state.script == Script::DoubleByte && word == "ab") m_state.bold = on != 0;
    else if (m_state.script == Script::DoubleByte && word == "ai") m_state.italic = on != 0;
    else if (word == "par") Paragraph();
    else if (word == "line") Text(QChar::LineSeparator);
    else if (word == "tab") Text(QLatin1Char('\t'));
    else if (word == "fs") m_state.halfPoints = param;
    else if (word == "b") m_state.bold = on != 0;
    else if (word == "i") m_state.italic = on != 0;
    else if (word == "ul") m_state.underline = on != 0;
    else if (word == "ulnone") m_state.underline = false;
    else if (word == "cf") m_state.color = param;
    else if (word == "uc") m_state.unicodeSkip = param;
    else if (word == "plain") {
        // \plain resets the character properties but keeps the font.
        m_state.bold = m_state.italic = m_state.underline = false;
        m_state.color = 0;
        m_state.halfPoints = 0;
        m_state.script = Script::Latin;
    } else if (word == "pard") m_state.align = m_state.li = m_state.ri = m_state.fi = 0;
    else if (word == "ql") m_state.align = 0;
    else if (word == "qc") m_state.align = 1;
    else if (word == "qr") m_state.align = 2;
    else if (word == "qj") m_state.align = 3;
    else if (word == "li") m_state.li = param;
    else if (word == "ri") m_state.ri = param;
    else if (word == "fi") m_state.fi = param;
}

void RtfReader::Run()
{
    // The document is cleared first, so reading replaces its content rather than adding to it.
    m_doc.clear();
    m_cursor = QTextCursor(&m_doc);
    const qsizetype n = m_rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = m_rtf[i];
        if (c == '{') {
            Flush();
            // Text before a brace is flushed under the outgoing state; a '}' with no open group
            // keeps the state as it is.
            m_stack.push_back(m_state);
        } else if (c == '}') {
            Flush();
            if (!m_stack.isEmpty()) {
                m_state = m_stack.takeLast();
            }
            // Fallback counting never carries past the end of a group.
            m_skipFallback = 0;
        } else if (c == '\\' && i + 1 < n) {
            const char next = m_rtf[i + 1];
            // A control word is letters, then an optional sign and digits, then one optional space
            // that is eaten: "\fs24 x" gives word fs, parameter 24, and the loop resumes at 'x'.
            if (std::isalpha(uchar(next))) {
                qsizetype j = i + 1;
                while (j < n && std::isalpha(uchar(m_rtf[j])))
                    ++j;
                const QByteArray word = m_rtf.mid(i + 1, j - i - 1);
                bool hasParam = false;
                qsizetype k = j;
                if (k < n && (m_rtf[k] == '-' || std::isdigit(uchar(m_rtf[k])))) {
                    ++k;
                    // At most 11 characters of parameter are read, the sign included, so the
                    // number's length is bounded.
                    while (k < n && std::isdigit(uchar(m_rtf[k])) && k - j < 11)
                        ++k;
                    hasParam = true;
                }
                // A parameter that toInt cannot read, a lone '-' for instance, becomes 0.
                const int param = hasParam ? m_rtf.mid(j, k - j).toInt() : 0;
                if (k < n && m_rtf[k] == ' ')
                    ++k;
                i = k - 1;
                ControlWord(word, hasParam, param);
            } else if (next == '\'' && i + 3 < n) {
                bool ok = false;
                // The four characters of \'hh are consumed even when the hex is invalid, in which
                // case no byte is kept.
                const char b = char(m_rtf.mid(i + 2, 2).toInt(&ok, 16));
                i += 3;
                if (!ok)
                    continue;
                if (m_skipFallback > 0)
                    --m_skipFallback;
                else if (m_state.dest != Dest::Skip)
                    Bytes(b);
            } else {
                ++i;
                if (next == '*')
                    m_state.dest = Dest::Skip;
                else if (next == '\\' || next == '{' || next == '}')
                    Text(QLatin1Char(next));
                else if (next == '~')
                    Text(QChar(0xA0));
                else if (next == '\r' || next == '\n')
                    ControlWord("par", false, 0);
            }
        } else if (c == '\r' || c == '\n') {
            // Bare line breaks in RTF are layout, not text.
            continue;
        } else if (uchar(c) >= 0x80) {
            // Raw bytes of 0x80 and above are gathered like \'hh escapes and decoded with the same
            // character set.
            if (m_state.dest != Dest::Skip)
                Bytes(c);
        } else {
            Text(QLatin1Char(c));
        }
    }
    // Text after the last control word or brace is flushed here.
    Flush();
    // A final \par ends the last paragraph rather than starting an empty one.
    const QTextBlock last = m_doc.lastBlock();
    // The trailing empty block that a final \par leaves is merged back into the one before it.
    if (m_doc.blockCount() > 1 && last.text().isEmpty()) {
        QTextCursor c(last);
        c.deletePreviousChar();
    }
}

} // namespace

QByteArray ZrRichTextToRtf(const QTextDocument &document)
{
    // Fonts are listed in the order first used, and a font's number in the table is its place in
    // this list.
    QStringList fonts;
    QList<QColor> colors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // A fragment without a family uses the document's default font.
            const QString family = f.fontFamilies().toStringList().value(0, document.defaultFont().family());
            if (!fonts.contains(family))
                fonts << family;
            if (f.hasProperty(QTextFormat::ForegroundBrush) && !colors.contains(f.foreground().color()))
                colors << f.foreground().color();
        }
    if (fonts.isEmpty())
        fonts << document.defaultFont().family();

    // The header always declares code page 936 and every font character set 134, both of which the
    // reader decodes as GBK, matching the GBK escapes AppendText writes.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 ";
        AppendText(out, fonts[i]);
        out += ";}";
    }
    // The table opens with an empty entry, so colour n in the list is written as \cf(n+1).
    out += "}\r\n{\\colortbl ;";
    for (const QColor &c : colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
               + QByteArray::number(c.blue()) + ';';
    out += "}\r\n\\viewkind4\\uc1";
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat bf = block.blockFormat();
        // Each paragraph restarts with \pard, so nothing carries over from the one before.
        out += "\\pard" + Alignment(bf.alignment()) + "\\li" + QByteArray::number(Twips(bf.leftMargin())) + "\\ri"
               + QByteArray::number(Twips(bf.rightMargin())) + "\\fi" + QByteArray::number(Twips(bf.textIndent()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            const QString family = f.fontFamilies().toStringList().value(0, document.defaultFont().family());
            // A fragment without a size uses the default font's; 10.5 points gives \fs21, and the
            // result is at least 1 even when no size is known.
            const double points = f.fontPointSize() > 0 ? f.fontPointSize() : document.defaultFont().pointSizeF();
            out += "{\\f" + QByteArray::number(fonts.indexOf(family)) + "\\fs"
                   + QByteArray::number(qMax(1, int(std::lround(points * 2))));
            if (f.fontWeight() >= QFont::Bold)
                out += "\\b";
            if (f.fontItalic())
                out += "\\i";
            if (f.fontUnderline())
                out += "\\ul";
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                out += "\\cf" + QByteArray::number(colors.indexOf(f.foreground().color()) + 1);
            out += ' ';
            AppendText(out, fragment.text());
            out += '}';
        }
        // \par goes between paragraphs only, not after the last.
        if (block.next().isValid())
            out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

void ZrRichTextFromRtf(QTextDocument &document, const QByteArray &rtf)
{
    RtfReader(document, rtf).Run();
}

void ZrCopyRichText(QTextDocument *dest, const QTextDocument *source)
{
    // If either pointer is null nothing happens; otherwise dest's content is replaced.
    if (dest && source)
        ZrRichTextFromRtf(*dest, ZrRichTextToRtf(*source));
}

double ZrScreenDpiX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no screen, 96 dots per inch is assumed.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double ZrScreenDpiY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

void ZrDrawRichText(QTextDocument &document, QPainter &painter, const QRect &rect)
{
    // A painter that already maps screen pixels onto its device (a printed page) needs no
    // scaling of its own.
    QPaintDevice *device = painter.device();
    // Any non-identity transform counts as mapped and turns off the scaling below.
    const bool mapped = !painter.combinedTransform().isIdentity();
    // Scale is device dpi over screen dpi: a 600 dpi device against a 96 dpi screen gives 6.25, so
    // the layout made in screen pixels fills the same space.
    const double sx = device && !mapped ? device->logicalDpiX() / ZrScreenDpiX() : 1.0;
    const double sy = device && !mapped ? device->logicalDpiY() / ZrScreenDpiY() : 1.0;
    painter.save();
    painter.scale(sx, sy);
    // Translating after scaling keeps rect in screen pixels.
    painter.translate(rect.topLeft());
    const QRectF area(0, 0, rect.width(), rect.height());
    painter.setClipRect(area, Qt::IntersectClip);
    // The document's margin and text width are changed for good, so later layouts of it follow the
    // rect.
    document.setDocumentMargin(0);
    document.setTextWidth(rect.width());
    document.drawContents(&painter, area);
    painter.restore();
}

void ZrWriteFramedRtf(TZrWriter &w, const QTextDocument &document)
{
    // The record is a flag, a 32-bit end position, then the RTF bytes when the document has text.
    const bool hasText = !document.isEmpty();
    w.WriteBool(hasText);
    QIODevice &device = w.Device();
    const qint64 offsetAt = device.pos();
    // A placeholder for the end, patched once the RTF length is known; the end is the device's
    // absolute position, not a length.
    w.WriteInt(0);
    if (hasText)
        w.WriteBytes(ZrRichTextToRtf(document));
    const qint64 end = device.pos();
    device.seek(offsetAt);
    w.WriteInt(qint32(end));
    // The stream is left at the record's end, ready for whatever follows.
    device.seek(end);
}

void ZrReadFramedRtf(TZrReader &r, QTextDocument &document)
{
    const bool hasText = r.ReadBool();
    // The text starts right after the 4-byte end position.
    const qint64 textStart = r.Device().pos() + 4;
    const qint32 end = r.ReadInt();
    document.clear();
    // An end before the text start means a broken record, which throws; the document is already
    // cleared.
    if (end < textStart)
        throw EZrError(QStringLiteral("格式文本记录错误"));
    r.Seek(end);
    if (hasText) {
        // With no text the stream stays at the record's end; with text the bytes between start and
        // end are read back as RTF.
        r.Seek(textStart);
        ZrRichTextFromRtf(document, r.ReadBytes(end - textStart));
    }
}
