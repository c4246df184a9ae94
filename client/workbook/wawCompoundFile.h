#pragma once

// Writer of OLE compound documents (structured storage, version 3 with 512-byte
// sectors): a root storage holding named streams. Streams below 4096 bytes live in
// the mini stream, as the format requires; files of any size get DIFAT sectors.

#include <QByteArray>
#include <QString>
#include <vector>

class QIODevice;

class TwawCompoundFile {
public:
    static constexpr qint64 kHeaderSize = 512;

    // Names are at most 31 UTF-16 characters.
    void AddStream(const QString &name, const QByteArray &data);
    // A stream of `size` bytes, at least 4096, that the caller has written to the device
    // itself from offset kHeaderSize on. It must be the first stream added; Write leaves
    // its sectors as they are.
    void AddWrittenStream(const QString &name, qint64 size);
    // Writes the whole document; false when the device refused a write or, with a
    // written stream, a seek.
    bool Write(QIODevice &out) const;

private:
    struct Stream {
        QString name;
        QByteArray data;
        qint64 size = 0;
        bool written = false; // by the caller
    };
    std::vector<Stream> m_streams;
};
