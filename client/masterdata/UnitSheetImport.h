#pragma once
// Units (customers and suppliers) read from the sheet "Sheet1" of an Excel 97-2003
// workbook: the columns are found by their header texts, each following row is one unit.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

struct TImportedUnit {
    int sheetRow = 0;   // 1-based, as the spreadsheet shows it
    QString longName, shortName, codeName, telephone, address, postalCode, linkman, taxNumber, bankAccount, faxes,
        memo;
    int isClient = 0;   // 1 customer, 2 supplier, 0 both
};

struct TUnitImportReport {
    QString error;       // the workbook could not be read: nothing was saved
    int saved = 0;
    QStringList refusals; // one line per refused row: its row number and the reason
};

// The units of the workbook's "Sheet1"; false with `error` set when it cannot be read.
bool ReadUnitSheet(const QByteArray &workbook, QList<TImportedUnit> &units, QString &error);

// The text the unit card shows for a refusal code of SaveUnit.
QString SaveUnitRefusalText(int code);

// Saves a run of units; one result code per unit (SaveUnit's codes, 0 or more saved).
using TUnitBatchSave = std::function<QList<int>(const QList<TImportedUnit> &units)>;
inline constexpr int kUnitImportBatch = 500;

// Saves every unit through `save`, in sheet order and runs of kUnitImportBatch; a refused
// row does not stop the others and is reported (a unit without a code counts as refused).
TUnitImportReport ImportUnits(const QByteArray &workbook, const TUnitBatchSave &save);
