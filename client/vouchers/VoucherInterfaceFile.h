#pragma once
// The voucher interface file: GBK text, every line ended by CR LF, a header line and one line
// of 26 comma-separated fields per voucher line. Our own kind carries "V2005" in its header,
// the outside kind "V800". The file is only ever read as data: its fields become texts and
// exact amounts, nothing of it is run or opened.

#include "InterfaceLines.h"

#include <QByteArray>

// What the header line says: a file written by an export ("凭证输出"/"填制凭证") or one
// stamped by an import, its kind and the stamp's fields.
struct TInterfaceHeader {
    bool Stamped = false;
    bool OutsideKind = false;   // "V800"
    int ImportCount = 0;        // the stamp's count; 0 when unreadable or not stamped
    QString Info;               // the text the wizard shows as the label's hint
};
TInterfaceHeader ReadInterfaceHeader(const QString &headerLine);

// Whether a first line is that of an interface file: "V2005" in it, or the outside kind's
// "V800" as its kind word.
bool IsInterfaceHeader(const QString &headerLine);

// A whole file read as text. Refused with a Chinese message: not GBK, not an interface
// file's header, or a data line of fewer than 21 fields.
struct TInterfaceFile {
    QString HeaderLine;
    TInterfaceHeader Header;
    QList<TInterfaceLine> Lines;
};
bool ReadInterfaceFile(const QByteArray &bytes, TInterfaceFile &file, QString &error);

// The file's bytes: the header, each row's fields joined by ",", CR LF after every line and
// one empty line at the end, in GBK.
QByteArray WriteInterfaceFile(const QString &headerLine, const QList<QStringList> &rows);

// The same bytes with line 1 replaced (the import's stamp); the rest kept byte for byte.
QByteArray ReplaceHeaderLine(const QByteArray &bytes, const QString &headerLine);
