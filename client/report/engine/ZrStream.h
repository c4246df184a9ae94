#pragma once
// The engine's stream routines: little-endian numbers, one-byte Booleans and strings as a
// 32-bit byte count followed by GBK bytes. A read past the end raises EZrError, which ends
// the read of a template or document where it stands.

#include "ZrVariant.h"

#include <QByteArray>
#include <QIODevice>

class TZrReader
{
public:
    explicit TZrReader(QIODevice &device) : m_device(device) {}
    QIODevice &Device() { return m_device; }

    qint32 ReadInt();
    qint16 ReadSmallInt();
    quint16 ReadWord();
    quint8 ReadByte();
    bool ReadBool() { return ReadByte() != 0; }
    double ReadDouble();
    // A count of 0 or less is the empty string; a count beyond the stream's end raises.
    QString ReadString();
    QByteArray ReadBytes(qint64 count);
    void Seek(qint64 position);

private:
    QIODevice &m_device;
};

class TZrWriter
{
public:
    explicit TZrWriter(QIODevice &device) : m_device(device) {}
    QIODevice &Device() { return m_device; }

    void WriteInt(qint32 value);
    void WriteSmallInt(qint16 value);
    void WriteWord(quint16 value);
    void WriteByte(quint8 value);
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
    void WriteDouble(double value);
    void WriteString(const QString &text);
    void WriteBytes(const QByteArray &bytes);

private:
    QIODevice &m_device;
};
