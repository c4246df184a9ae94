#pragma once
// The lines of a voucher interface file as data, shared by the client's wizard and the
// server's import: fields split at commas, amounts read as exact numbers, lines grouped into
// vouchers by their (date, type word, number) key, and the balance of every voucher checked.

#include "Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

inline constexpr int kInterfaceFields = 26;
// The fields the import reads of a data line.
inline constexpr int kImportFields = 21;

// Field n (from 1) of a line: the text between the (n-1)-th and the n-th comma; the last
// field of the line is trimmed of blanks. Empty beyond the line's last field.
QStringList SplitInterfaceLine(const QString &line);

// One data line as read: its fields (index 0 is field 1) and its line number in the file.
struct TInterfaceLine {
    QStringList Fields;
    int LineNumber = 0;
    QString Field(int n) const { return Fields.value(n - 1); }
};

// The vouchers of a file: lines grouped by (date, type word, number), wherever they stand,
// in the order each key first appears. Lines without a number, or whose amounts are both
// "0", belong to none.
struct TImportVoucher {
    QString Date, Type, Number;
    QList<int> Lines;   // indexes into the list of lines
    QString Text() const { return Type + QLatin1Char('_') + Number; }
};
QList<TImportVoucher> GroupImportVouchers(const QList<TInterfaceLine> &lines);

// An amount field as an exact number; an empty field is 0.
std::optional<Decimal> InterfaceAmount(const QString &field);

// Every amount of every voucher is a number and every voucher balances; the first fault as
// a message naming the file's line or the voucher, empty when none.
QString CheckImportAmounts(const QList<TInterfaceLine> &lines, const QList<TImportVoucher> &vouchers);

// The import list as the client sends it to the server: one row a line (fields 1 to 21
// joined by ","), rows in file order, the first being the file's line 2. Line breaks
// inside a cell become blanks.
QString JoinImportRows(const QList<QStringList> &rows);
QList<TInterfaceLine> SplitImportRows(const QString &text);

// What the export writes besides the subject and amounts.
struct TExportOptions {
    bool OutsideKind = false;   // dates as "YYYY-MM-DD"
    bool Departments = true, Handlers = true, Units = true, Quantities = true;
    bool FullNames = false;     // names of departments, handlers and units, else their user codes
};

// The 26 fields of one export line from a row of the export listing (column by name, as
// text). Amounts are written exactly ("0" for none), texts lose the commas and line breaks
// that would break the line (a comma becomes the full-width "，").
QStringList ExportFields(const std::function<QString(const char *column)> &column, const TExportOptions &options);
