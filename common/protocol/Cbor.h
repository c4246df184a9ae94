#pragma once
// A small CBOR (RFC 8949) writer and reader for the wire's messages, working on bytes
// directly: a data packet of a million cells must encode and decode in well under a
// tenth of a second. The reader accepts definite and indefinite lengths and every
// integer and float width; it throws WireError on anything malformed.

#include "Frame.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstring>

namespace wire {

// Appends by copying into the grown end: QByteArray::append(const char *, n) takes the
// general insert road, which shows when a large result is encoded or decoded.
inline void appendBytes(QByteArray &to, const char *bytes, qsizetype n)
{
    const qsizetype at = to.size();
    to.resize(at + n);
    std::memcpy(to.data() + at, bytes, size_t(n));
}

class CborWriter {
public:
    explicit CborWriter(QByteArray &out) : m_out(out) {}
    void integer(qint64 v);
    void unsignedInteger(quint64 v) { head(0, v); }
    void real(double v);
    void boolean(bool v) { m_out.append(char(v ? 0xf5 : 0xf4)); }
    void null() { m_out.append(char(0xf6)); }
    void text(const QString &v);
    void textUtf8(const char *utf8, qsizetype size);   // a text given as its UTF-8 bytes
    void key(const char *latin1);   // a text key of plain ASCII
    void bytes(const QByteArray &v);
    void tag(quint64 tag) { head(6, tag); }
    void array(qsizetype count) { head(4, quint64(count)); }
    void map(qsizetype count) { head(5, quint64(count)); }
    void raw(const QByteArray &encoded) { m_out.append(encoded); }   // items encoded already
    qsizetype size() const { return m_out.size(); }

    // An item's head (its major type and count, length or value), or a double, written at
    // `to`, for a writer that fills a room it made at once; they answer where they ended.
    static constexpr qsizetype kMostHeadBytes = 9;
    static char *headAt(char *to, int major, quint64 value);
    static char *realAt(char *to, double v);

private:
    void head(int major, quint64 value);
    void put(const char *bytes, qsizetype n);
    QByteArray &m_out;
};

class CborReader {
public:
    enum Major { UnsignedInt = 0, NegativeInt = 1, ByteString = 2, TextString = 3, Array = 4, Map = 5, Tag = 6, Simple = 7 };

    explicit CborReader(QByteArrayView data)
        : m_p(reinterpret_cast<const uchar *>(data.data())), m_end(m_p + data.size()), m_begin(m_p)
    {
    }

    bool atEnd() const { return m_p == m_end; }
    qsizetype offset() const { return m_p - m_begin; }
    int peekMajor() const;
    bool peekFloat() const { return m_p < m_end && *m_p >= 0xf9 && *m_p <= 0xfb; }

    qint64 readInteger();
    QString readText();
    // The same as its UTF-8 bytes without a copy, valid until the next read (a text sent
    // in chunks is joined in the reader): for keys and names compared as they come.
    QByteArrayView readTextView();
    QByteArray readBytes();
    double readReal();   // any integer or float
    quint64 readTag();
    // A container's element count, or -1 when its length is indefinite; iterate with next().
    qsizetype readArray();
    qsizetype readMap();
    // Steps through a container: true while an element follows (consumes the end mark).
    bool next(qsizetype &left);
    // Reads one simple value into kind: 0 false, 1 true, -1 null or undefined.
    void readSimple(int &kind);
    void skip(int depth = 0);

private:
    quint64 head(int &major, int &info);
    quint64 length(int info);
    void need(qsizetype n) const;
    // The next n bytes, consumed; throws when the data is shorter.
    const char *take(quint64 n);
    template <class T> T takeBigEndian();
    QByteArray readChunks(int major);

    const uchar *m_p;
    const uchar *m_end;
    const uchar *m_begin;
    QByteArray m_joined;   // of readTextView
};

} // namespace wire
