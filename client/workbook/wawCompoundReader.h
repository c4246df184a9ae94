#pragma once

// Reader of OLE compound documents (structured storage, versions 3 and 4): the named
// streams of the root storage. Built for files from anywhere: every sector number,
// chain and size is checked, so a damaged file gives an error, never a crash or a loop.

#include <QByteArray>
#include <QString>
#include <vector>

class TwawCompoundReader {
public:
    // False, with Error() saying why, when the bytes are not a readable compound document.
    bool Open(const QByteArray &bytes);
    // The data of a stream of the whole document, found by name without regard to case;
    // false when there is none or its sectors cannot be followed.
    bool Stream(const QString &name, QByteArray &data);
    QString Error() const { return m_error; }

private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };
    bool fail(const QString &why);
    quint32 u32(qint64 at) const;
    bool sectorBytes(quint32 sector, QByteArray &out) const;
    // The sectors of a chain in `table`; false on a bad number, a cycle or a chain too long.
    bool chain(const std::vector<quint32> &table, quint32 first, std::vector<quint32> &out) const;
    bool readChain(quint32 first, QByteArray &out);

    QByteArray m_raw;
    int m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat, m_miniFat;
    std::vector<Entry> m_dir;
    QByteArray m_miniStream;
    QString m_error;
};
