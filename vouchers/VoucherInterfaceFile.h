#pragma once
// The voucher interface file: GBK text, every line ended by CR LF, a header line and one line
// of 26 comma-separated fields per voucher line. Our own kind carries "V2005" in its header,
// the outside kind "V800". The file is only ever read as data: its fields become texts and
// exact amounts, nothing of it is run or opened.

#include "Decimal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline constexpr int kInterfaceFields = 26;

// Field n (from 1) of a line: the text between the (n-1)-th and the n-th comma; the last
// field of the line is trimmed of blanks. Empty beyond the line's last field.
QStringList SplitInterfaceLine(const QString &line);

// What the header line says: a file written by an export ("凭证输出"/"填制凭证") or one
// stamped by an import, its kind and the stamp's fields.
struct TInterfaceHeader {
    bool Stamped = false;
    bool OutsideKind = false;   // "V800"
    int ImportCount = 0;        // the stamp's count; 0 when unreadable or not stamped
    QString Info;               // the text the wizard shows as the label's hint
};
TInterfaceHeader ReadInterfaceHeader(const QString &headerLine);

// One data line as read: its fields 1..26 (index 0..25) and its line number in the file.
struct TInterfaceLine {
    QStringList Fields;
    int LineNumber = 0;
    QString Field(int n) const { return Fields.value(n - 1); }
};

// A whole file read as text. Refused with a Chinese message: not GBK, no "V2005" in the
// header, or a data line of fewer than 21 fields.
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

// The vouchers of a file: lines grouped by (date, type word, number), wherever they stand,
// in the order each key first appears. Lines without a number, or whose amounts are both
// "0", belong to none.
struct TImportVoucher {
    QString Date, Type, Number;
    QList<int> Lines;   // indexes into TInterfaceFile::Lines
    QString Text() const { return Type + QLatin1Char('_') + Number; }
};
QList<TImportVoucher> GroupImportVouchers(const QList<TInterfaceLine> &lines);

// An amount field as an exact number; an empty field is 0.
std::optional<Decimal> InterfaceAmount(const QString &field);

// Every amount of every voucher is a number and every voucher balances; the first fault as
// a message naming the file's line or the voucher, empty when none.
QString CheckImportAmounts(const QList<TInterfaceLine> &lines, const QList<TImportVoucher> &vouchers);
