#pragma once
// Framing: every message is a 4-byte big-endian body length followed by that many bytes
// of CBOR. The length counts only the body.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;
#include <optional>
#include <stdexcept>

namespace wire {

// A request body may not exceed this; a longer announced length closes the connection.
inline constexpr quint32 kMaxRequestSize = 16u * 1024 * 1024;
// An answer body (a data packet may be large) may not exceed this.
inline constexpr quint32 kMaxAnswerSize = 512u * 1024 * 1024;
inline constexpr int kHeaderSize = 4;

// Raised for anything that breaks the wire: an oversized frame, CBOR that does not
// decode, a message of the wrong shape, a lost connection.
class WireError : public std::runtime_error {
public:
    explicit WireError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// Prepends the length header.
QByteArray frame(QByteArrayView body);


// Collects bytes as they arrive and hands out whole frame bodies.
class FrameReader {
public:
    explicit FrameReader(quint32 maxBody) : m_maxBody(maxBody) {}
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }
    void append(const char *bytes, qsizetype size);
    // The next complete body, or nothing yet. Throws WireError when the announced
    // length exceeds the maximum.
    std::optional<QByteArray> next();
    // The same without a copy: the view stays valid until the next append().
    std::optional<QByteArrayView> nextView();
    qsizetype buffered() const { return m_buffer.size() - m_offset; }
    // The bytes of the frame in progress (header and body), as far as its header tells.
    qsizetype frameBytesWanted() const;
    // Hands back room held beyond the bytes buffered (kept otherwise for the next large frame).
    void squeeze();

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    quint32 m_maxBody;
};

// Keeps freed heap memory in the process instead of handing it back at once: a large
// data packet then decodes into memory that is already mapped, which is several times
// faster than faulting in fresh pages. Call once at program start (client and server).
void keepHeapForLargePackets();

// Reads what the (unbuffered) device has into the reader, a chunk at a time, with one
// system call per chunk; false when the device reports an error or its end.
bool readAvailable(QIODevice &device, FrameReader &reader);

} // namespace wire
