#pragma once
// A month's wages as the cost allocation reads them: each employee in service (or with wages
// saved for the month) with his net pay and his wage cost (base wage + piece wages + income
// items - the deductions that stay in wages payable), and the other deductions summed by
// their subject. The figures are read the way the server reads them when it writes the
// allocation voucher, so that the window shows the lines the voucher will get.

#include "Decimal.h"

#include <QList>
#include <QMap>
#include <QString>

struct TAllotEmployee {
    qint64 IndexID = 0;
    QString SelfID, Name, BranchID;
    Decimal Base, Cost, Net;
};

struct TAllotFigures {
    bool Read = false;                  // false when a statement failed
    QString Payable;                    // the wages-payable subject of the mapping
    QList<TAllotEmployee> Employees;    // in the order of the salary sheet
    Decimal Actual;                     // the month's net pay: what the saved total must equal
    QMap<QString, Decimal> Deductions;  // by subject, other than wages payable
    bool HasSaved = false;              // the month's sheet was saved
    Decimal Saved;                      // the total saved with it
    bool Allocated = false;             // the month carries its allocation marker
};

// The figures of the month between the two dates ("YYYY-MM-DD").
TAllotFigures ReadAllotFigures(const QString &begin, const QString &end);
