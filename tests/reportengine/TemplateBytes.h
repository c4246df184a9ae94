#pragma once
// Template streams written byte by byte from the file layout, independent of the engine's
// writer: a list-style template of one line with a plain cell 甲 and a number cell =1+2
// (value 3), in any format version 1 to 8.

#include "GbkText.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstring>

class TemplateBytes
{
public:
    QByteArray bytes;

    void I16(qint16 v) { Raw(&v, 2); }
    void U16(quint16 v) { Raw(&v, 2); }
    void I32(qint32 v) { Raw(&v, 4); }
    void Byte(quint8 v) { bytes.append(char(v)); }
    void Double(double v) { Raw(&v, 8); }
    void Str(const QString &text)
    {
        const QByteArray gbk = ToGbk(text);
        I32(qint32(gbk.size()));
        bytes.append(gbk);
    }
    // An empty header/footer record: flags, no text, end offset right after itself.
    void EmptyHeadFoot(bool printed = false)
    {
        for (quint8 flag : {quint8(printed), quint8(0), quint8(0), quint8(0), quint8(0)})
            Byte(flag);
        I32(qint32(bytes.size() + 4));
    }
    static quint16 KindId(const char *name)
    {
        quint16 sum = 0;
        for (const char *c = name; *c; ++c)
            sum = quint16(sum + quint8(*c));
        return sum;
    }
    void Cell(int version, int index, int left, const QString &source, const QString &display)
    {
        I32(5);          // indent
        I32(index);
        I32(left);
        I32(100);        // width
        for (int i = 0; i < 8; ++i)
            I32(0);      // cell and text rectangles
        I32(0);          // minimum height
        I32(20);         // required height
        I32(0);          // merged text height
        if (version >= 4) {
            for (int side = 0; side < 4; ++side) {
                Byte(1); Byte(side == 3 ? 2 : 0); I16(0); I32(0x0000FF);
            }
            I32(0x001); I32(0); Byte(1); Byte(0); I16(0);   // diagonal top-left to bottom-right
            I32(0); I32(0xFFFFFF);
            Byte(1); Byte(1);
        } else {
            for (int side = 0; side < 4; ++side) {
                I32(side == 0 ? 0 : 1); I32(1); I32(side == 3 ? 2 : 0); I32(0x0000FF);
            }
            I32(0x001); I32(0); I32(1); I32(0);
            I32(0); I32(0xFFFFFF);
            I32(1); I32(1);
        }
        Str(source);
        Str(display);
        Str(QString());  // format
        Byte(0);         // error flag
        Byte(0);         // wrap mode
        I32(-16); I32(0); I32(0); I32(0); I32(400);
        for (quint8 b : {0, 0, 0, 1, 0, 0, 0, 0})
            Byte(b);
        QByteArray face = ToGbk(QStringLiteral("宋体"));
        face.append(QByteArray(32 - face.size(), '\0'));
        bytes.append(face);
        I32(-1); I32(-1);
        I32(0);
    }

    static QByteArray Template(int version)
    {
        TemplateBytes t;
        t.U16(quint16(0xAA87 + version));
        t.I32(100);
        t.I32(794); t.I32(1123);
        t.Str(QStringLiteral("打印机甲"));
        t.Byte(0); t.Byte(1);
        t.I32(9); t.I32(2100); t.I32(2970);
        t.Byte(0);
        if (version >= 5)
            t.Byte(1);   // continuous paper
        for (int v : {76, 76, 76, 76, 200, 200, 200, 200})
            t.I32(v);
        if (version >= 2)
            t.I32(2);    // page columns
        if (version >= 7) {
            t.Byte(1); t.Byte(0);
        }
        quint32 styleId = 0;
        for (const char *c = "TZrStylerList"; *c; ++c)
            styleId += quint8(*c);
        t.I32(qint32(styleId));
        for (int start : {0, -1, -1, -1, -1})
            t.I32(start);
        t.Str(QStringLiteral("明细数据"));
        t.Byte(1);
        if (version >= 3)
            t.Byte(1);
        if (version >= 4)
            t.I32(20);
        t.EmptyHeadFoot();
        t.EmptyHeadFoot(true);
        t.I32(1);        // lines
        t.I32(2);
        t.I16(qint16(KindId("TZrReportCell")));
        t.I16(qint16(KindId("TZrNumeric")));
        for (int v : {0, 20, 0, 76, 76, 76, 276, 96})
            t.I32(v);    // line record
        t.Cell(version, 0, 76, QStringLiteral("甲"), QString());
        t.Cell(version, 1, 176, QStringLiteral("=1+2"), QStringLiteral("3"));
        t.Double(3.0);
        if (version >= 6) {
            t.Str(QStringLiteral("第一页"));
            t.I32(0);
        }
        return t.bytes;
    }

private:
    void Raw(const void *p, int n)
    {
        char little[8];
        std::memcpy(little, p, n);
        if (QSysInfo::ByteOrder == QSysInfo::BigEndian)
            std::reverse(little, little + n);
        bytes.append(little, n);
    }
};
