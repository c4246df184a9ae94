#pragma once
// One row chosen in a picker, and the array the pickers return.

#include <QString>
#include <QVector>

struct TAccBase {
    QString CodeName;    // user code, at most 30 bytes
    QString LongName;    // full name, at most 100 bytes
    QString SelfID;      // tree id, at most 50 bytes
    int prepPrice = 0;   // price level of a unit
    int IndexID = 0;     // integer key of the row
    int NodeSum = 0;     // children; above 0 marks a class
};

using TAccBaseArray = QVector<TAccBase>;

// The texts cut at their capacities (GBK bytes, never half a character), as the record holds them.
void SetAccBaseTexts(TAccBase &Record, const QString &CodeName, const QString &LongName, const QString &SelfID);
