#pragma once

// Test-side readers, written apart from the writers: a compound-document reader that
// follows the header, DIFAT, FAT, mini FAT and directory, a BIFF record splitter, and
// a runner for the Python checks under tests/workbook/.

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <vector>

struct CfbEntry {
    QString name;
    int type = 0;
    quint32 left = 0, right = 0, child = 0;
    bool black = false;
    quint32 start = 0;
    quint64 size = 0;
};

struct CfbFile {
    QByteArray raw;
    std::vector<quint32> fat, miniFat;
    std::vector<CfbEntry> dir;
    QString error; // empty when the file was read

    explicit CfbFile(const QByteArray &bytes);
    // The data of a stream of the root storage; empty when absent.
    QByteArray Stream(const QString &name) const;
    quint32 u32(qint64 at) const;
    quint16 u16(qint64 at) const;
    // The chain of big sectors starting at `first`.
    std::vector<quint32> Chain(quint32 first) const;
};

struct BiffRecord {
    quint16 type;
    QByteArray data;
    qint64 pos; // stream position of the record header
};

std::vector<BiffRecord> BiffRecords(const QByteArray &stream);
// Records of one substream, the one whose BOF stands at `bofPos`.
std::vector<BiffRecord> BiffSubstream(const QByteArray &stream, qint64 bofPos);
std::vector<BiffRecord> BiffOfType(const std::vector<BiffRecord> &records, quint16 type);
quint16 le16(const QByteArray &b, qint64 at);
quint32 le32(const QByteArray &b, qint64 at);
double lef64(const QByteArray &b, qint64 at);

// Runs /usr/bin/python3 (Debian's, with its xlrd and bs4) on a script of tests/workbook
// and parses its standard output as JSON; on failure the document is null and `error` says why.
QJsonDocument RunPythonCheck(const QString &script, const QStringList &args, QString *error);
