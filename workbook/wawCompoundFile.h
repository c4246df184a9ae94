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
    // Names are at most 31 UTF-16 characters.
    void AddStream(const QString &name, const QByteArray &data);
    // Writes the whole document; false when the device refused a write.
    bool Write(QIODevice &out) const;

private:
    struct Stream {
        QString name;
        QByteArray data;
    };
    std::vector<Stream> m_streams;
};
