/*
 * Keeps an INI file as a list of lines, each holding its raw GBK bytes along with its parsed kind,
 * name and value, so a write can change single lines and put every other byte back unchanged. Load
 * parses the file only when its stat stamp differs from the cached one, and every public call
 * starts from it. Writers take a copy of the content, edit lines found through FindSection and
 * FindKey, and hand the copy to Save. When Save succeeds, the edited copy becomes the cache under
 * the new file's stamp, so the next Load does not re-read that write.
 */
#include "IniFile.h"

#include "GbkText.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

#include <algorithm>
#include <limits>

namespace {

bool IsBlank(QChar ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == u'\v' || ch == u'\f';
}

// Trims ASCII blanks only: an ideographic space belongs to the value.
QString TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Unquoted(const QString &value)
{
    // Strips one pair only when both ends hold the same quote: "\"a\"" gives a, while "'a\"" stays
    // as it is, and a lone quote is kept because the size must be at least 2.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName) {}

// An all-false Stamp from a failed stat stands for a missing or unreadable file; two such stamps
// compare equal, so a missing file is not re-read on every call.
TIniFile::Stamp TIniFile::ReadStamp(const QString &fileName, int fd)
{
    struct stat info {};
    if ((fd >= 0 ? ::fstat(fd, &info) : ::stat(QFile::encodeName(fileName).constData(), &info)) != 0)
        return {};
    return {true, quint64(info.st_dev), quint64(info.st_ino), quint64(info.st_size), qint64(info.st_mtim.tv_sec),
            qint64(info.st_mtim.tv_nsec)};
}

const TIniFile::Content &TIniFile::Load() const
{
    // Taken before the read, so a change made during the read leaves a differing stamp and forces
    // another parse on the next call.
    const Stamp stamp = ReadStamp(m_fileName);
    if (m_loaded && stamp == m_stamp)
        return m_content;
    // Cleared and marked loaded before the open, so an unreadable file is cached as empty content
    // under its stamp.
    m_content = {};
    m_stamp = stamp;
    m_loaded = true;
    Content &content = m_content;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    QByteArray data = file.readAll();
    if (data.isEmpty())
        return content;
    // Any CRLF keeps the "\r\n" default, while LF alone switches to "\n"; Save writes the chosen
    // end after each line.
    if (!data.contains("\r\n") && data.contains('\n'))
        content.lineEnd = "\n";
    // Dropping the final line end avoids an empty last line: "a=1\n" splits into one line. Save
    // adds the end back, so a file without a final newline gains one when written.
    if (data.endsWith('\n'))
        data.chop(1);
    // GBK trail bytes never take the values of CR or LF, so the bytes can be split as they are.
    for (QByteArray &raw : data.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        Line line;
        const QString text = TrimBlanks(FromGbk(raw));
        // The last "]" closes the header: "[ab]c" gives ab. "[" alone or "[x" stays Other.
        if (text.startsWith(u'[')) {
            const qsizetype close = text.lastIndexOf(u']');
            if (close > 0) {
                line.kind = Line::Section;
                line.name = TrimBlanks(QStringView(text).mid(1, close - 1));
            }
        } else if (!text.startsWith(u';')) {
            // Only ";" starts a comment. The first "=" splits name from value, so "a=b=c" has name
            // a and value b=c, and "=x" is a key with an empty name; a line without "=" stays
            // Other.
            const qsizetype equals = text.indexOf(u'=');
            if (equals >= 0) {
                line.kind = Line::Key;
                line.name = TrimBlanks(QStringView(text).left(equals));
                line.value = TrimBlanks(QStringView(text).mid(equals + 1));
            }
        }
        // The bytes are kept undecoded, so Save writes back even lines GBK cannot decode.
        line.raw = std::move(raw);
        content.lines.append(std::move(line));
    }
    return content;
}

void TIniFile::Save(Content content) const
{
    QByteArray data;
    for (const Line &line : content.lines)
        data += line.raw + content.lineEnd;
    QSaveFile file(m_fileName);
    // QSaveFile writes a temporary file that commit renames over the target, so readers see either
    // the old file or the whole new one.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush()) {
        const Stamp stamp = ReadStamp(m_fileName, file.handle()); // the file keeps this inode when it takes the name
        if (file.commit()) {
            m_content = std::move(content);
            m_stamp = stamp;
            // m_loaded stays false when the stamp could not be read, so the next Load parses from
            // disk.
            m_loaded = stamp.exists;
            return;
        }
    }
    // Every failed step ends here. An uncommitted QSaveFile discards its temporary file, and the
    // cache keeps the content from before the call.
    throw EIniFileException(QStringLiteral("Cannot write %1: %2").arg(m_fileName, file.errorString()).toStdString());
}

// Finds the first header named section at or after from; its span ends at the next header of any
// name, or at the end of the file. header stays -1 when no header matches.
TIniFile::Span TIniFile::FindSection(const Content &content, const QString &section, qsizetype from)
{
    const QString name = TrimBlanks(section);
    Span span;
    for (qsizetype i = from; i < content.lines.size(); ++i) {
        const Line &line = content.lines[i];
        if (line.kind != Line::Section)
            continue;
        // Any later header closes the span, even one with the same name, so a repeated section
        // forms a separate span.
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (SameName(line.name, name))
            span.header = i;
    }
    if (span.header >= 0)
        span.end = content.lines.size();
    return span;
}

qsizetype TIniFile::FindKey(const Content &content, const Span &span, const QString &ident)
{
    const QString name = TrimBlanks(ident);
    // Testing span.header in the condition makes a missing section return -1; only the first
    // matching key counts.
    for (qsizetype i = span.header + 1; span.header >= 0 && i < span.end; ++i) {
        const Line &line = content.lines[i];
        if (line.kind == Line::Key && SameName(line.name, name))
            return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const Content &content = Load();
    const qsizetype key = FindKey(content, FindSection(content, section), ident);
    return key < 0 ? defaultValue : Unquoted(content.lines[key].value);
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    // A copy: edits go into it, and the cache changes only when Save succeeds.
    Content content = Load();
    const Span span = FindSection(content, section);
    const qsizetype key = FindKey(content, span, ident);

    const auto keyLine = [&value](const QString &name) {
        // The raw line has no blanks around "="; the value is stored trimmed but still quoted, as
        // Load would parse it.
        return Line{ToGbk(name + u'=' + value), Line::Key, name, TrimBlanks(value)};
    };
    if (key >= 0) {
        Line line = keyLine(content.lines[key].name); // keeps the file's spelling of the key
        // Identical bytes mean there is nothing to write. A file line "Key = 1" still differs from
        // "Key=1" and is rewritten in the compact form.
        if (line.raw == content.lines[key].raw)
            return;
        content.lines[key] = std::move(line);
    } else if (span.header >= 0) {
        qsizetype at = span.end; // after the section's last line, before the blank lines that part it from the next
        // Example: header at 0, key at 1, blank at 2 and the next header at 3. span.end is 3, at
        // backs up to 2, and the new key lands before the blank. Comment lines are not blank, so a
        // new key goes after them.
        while (at - 1 > span.header && content.lines[at - 1].raw.trimmed().isEmpty())
            --at;
        content.lines.insert(at, keyLine(TrimBlanks(ident)));
    } else {
        // A blank line goes before the new header unless the file is empty or already ends in a
        // blank line.
        if (!content.lines.isEmpty() && !content.lines.back().raw.trimmed().isEmpty())
            content.lines.append(Line{});
        const QString name = TrimBlanks(section);
        content.lines.append(Line{ToGbk(u'[' + name + u']'), Line::Section, name, {}});
        content.lines.append(keyLine(TrimBlanks(ident)));
    }
    Save(std::move(content));
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    // The empty default marks a missing key, which fails the digit check below and yields
    // defaultValue.
    QString text = ReadString(section, ident, QString());
    bool negative = false;
    // At most one sign is taken: "+-5" leaves "-5", which fails the digit check.
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text.remove(0, 1);
    } else if (text.size() > 2 && text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    const auto isDigit = [base](QChar ch) {
        return (ch >= u'0' && ch <= u'9')
            || (base == 16 && ((ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F')));
    };
    // Every character must be a digit of the base, so blanks, a second sign or "1.5" all give the
    // default.
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), isDigit))
        return defaultValue;
    bool ok = false;
    const qlonglong magnitude = text.toLongLong(&ok, base);
    if (!ok)
        return defaultValue;
    // Hexadecimal covers the 32-bit pattern ($FFFFFFFF is -1); decimal must fit an int.
    if (base == 16 && magnitude <= 0xFFFFFFFFLL) {
        // Example: "$FFFFFFFF" is 4294967295, which becomes quint32 0xFFFFFFFF and then int -1;
        // "-$10" gives -16. Larger hex values fall through to the range check and are rejected.
        const int value = int(quint32(magnitude));
        return negative ? -value : value;
    }
    const qlonglong value = negative ? -magnitude : magnitude;
    // Decimal "3000000000" parses as a qlonglong but is beyond int, so the default is returned.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return defaultValue;
    return int(value);
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    // The default goes in as 1 or 0, so a missing or non-numeric value returns it unchanged.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const Line &line : Load().lines)
        if (line.kind == Line::Section)
            names.append(line.name);
    return names;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    const Content &content = Load();
    const Span span = FindSection(content, section);
    QStringList keys;
    for (qsizetype i = span.header + 1; span.header >= 0 && i < span.end; ++i)
        if (content.lines[i].kind == Line::Key)
            keys.append(content.lines[i].name);
    return keys;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    const Content &content = Load();
    const Span span = FindSection(content, section);
    QStringList values;
    for (qsizetype i = span.header + 1; span.header >= 0 && i < span.end; ++i) {
        const Line &line = content.lines[i];
        if (line.kind == Line::Key)  // a repeated key reads as its first line, as ReadString does
            values.append(line.name + u'=' + Unquoted(content.lines[FindKey(content, span, line.name)].value));
    }
    return values;
}

bool TIniFile::SectionExists(const QString &section) const
{
    // A header followed only by comments returns false here, though ReadSections still lists it.
    return !ReadSection(section).isEmpty();
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    const Content &content = Load();
    return FindKey(content, FindSection(content, section), ident) >= 0;
}

void TIniFile::EraseSection(const QString &section)
{
    Content content = Load();
    bool erased = false;
    // After each removal the search restarts at the old header index, where the following lines
    // now sit, so every span of the name goes. Each pass removes at least the header, so the loop
    // ends.
    for (Span span = FindSection(content, section); span.header >= 0; span = FindSection(content, section, span.header)) {
        content.lines.remove(span.header, span.end - span.header);
        erased = true;
    }
    // Nothing is written when no section matched.
    if (erased)
        Save(std::move(content));
}

void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    Content content = Load();
    const qsizetype key = FindKey(content, FindSection(content, section), ident);
    // Only the first key of the name is removed; a missing key writes nothing.
    if (key < 0)
        return;
    content.lines.remove(key);
    Save(std::move(content));
}
