#pragma once
// INI files read and written the way the Windows profile functions do, in GBK.
//
// - Section and key names match without regard to case; blanks around names and
//   values are ignored; a value wrapped in a matching pair of ' or " is read without
//   them. Lines starting with ";" are comments. The first section and the first key of
//   a name count (EraseSection removes every section of the name).
// - Every call sees the file as it is on disk (a missing or unreadable file reads as
//   empty; the parsed lines are kept only while the file stays the same) and every
//   change is written at once, atomically; nothing is held open, so two objects on one
//   file, or two programs, see each other's writes.
// - A write keeps every other line as it was (comments, order, spelling of names,
//   bytes GBK cannot decode). A changed key keeps its place, a new key goes after the
//   last line of its section, a new section at the end of the file.
// - A write that fails throws EIniFileException.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    explicit TIniFile(const QString &fileName);

    const QString &FileName() const { return m_fileName; }

    // The value as written, or the default when the section or key is missing.
    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    void WriteString(const QString &section, const QString &ident, const QString &value);

    // Decimal, or hexadecimal after "$" or "0x"; the default for anything else.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    void WriteInteger(const QString &section, const QString &ident, int value);

    // Any integer other than 0 is true; a value that is no integer ("True" included)
    // gives the default. Written as "1" and "0".
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    void WriteBool(const QString &section, const QString &ident, bool value);

    QStringList ReadSections() const;                             // section names, in file order
    QStringList ReadSection(const QString &section) const;        // key names, in file order
    QStringList ReadSectionValues(const QString &section) const;  // "key=value" per key
    bool SectionExists(const QString &section) const;             // it holds at least one key
    bool ValueExists(const QString &section, const QString &ident) const;

    void EraseSection(const QString &section);  // the section with its keys and comments
    void DeleteKey(const QString &section, const QString &ident);

private:
    struct Line {
        enum Kind { Other, Section, Key };
        QByteArray raw;  // as on disk, without the line end
        Kind kind = Other;
        QString name;    // section or key name, trimmed
        QString value;   // key value, trimmed
    };
    struct Content {
        QList<Line> lines;
        QByteArray lineEnd = "\r\n";
    };
    // Position of a section: its header line and the line after its last line.
    struct Span {
        qsizetype header = -1;
        qsizetype end = -1;
    };

    // What tells one version of the file from another: a write replaces the file, which
    // gives it a new inode; an edit in place changes its time or size.
    struct Stamp {
        bool exists = false;
        quint64 device = 0, inode = 0, size = 0;
        qint64 seconds = 0, nanoseconds = 0;
        bool operator==(const Stamp &) const = default;
    };

    // The stamp of the open file fd, or of the file by name when fd is -1.
    static Stamp ReadStamp(const QString &fileName, int fd = -1);
    const Content &Load() const;
    void Save(Content content) const;
    static Span FindSection(const Content &content, const QString &section, qsizetype from = 0);
    static qsizetype FindKey(const Content &content, const Span &span, const QString &ident);

    QString m_fileName;
    mutable Content m_content;
    mutable Stamp m_stamp;
    mutable bool m_loaded = false;
};
