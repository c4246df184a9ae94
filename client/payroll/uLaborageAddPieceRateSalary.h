#pragma once
// "增加计件工资" / "修改计件工资信息": one piece-wage record, saved by the dialog itself.

#include "PieceWageEntry.h"

#include <functional>

class QDateEdit;

// What the list hands the dialog, and for a change the record as listed.
struct TPieceWageRecord {
    qint64 Id = 0, ProcedureId = 0;
    QString EmployeeId, EmployeeName, ClassName, ProcedureName, Date;
    QString Quantity, Price, Amount;
};

class TAddSalaryPform : public TPieceWageEntry
{
    Q_OBJECT
public:
    TAddSalaryPform(QChar Mode, const TPieceWageRecord &Record, const QString &FirstDay, const QString &LastDay,
                    const QString &DefaultDate, QWidget *parent = nullptr);

    void btbyesClick();

    QDateEdit *dtdate;

private:
    QChar m_mode;
    TPieceWageRecord m_record;
    QString m_first, m_last;
};

// The dialog for mode 'A' or 'U' within the period's days; it does not open without
// procedures. True when it saved.
bool EditPieceWage(QChar Mode, const TPieceWageRecord &Record, const QString &FirstDay, const QString &LastDay,
                   const QString &DefaultDate);
// Test seam: while set, the dialog is handed to it instead of a modal loop.
extern std::function<int(TAddSalaryPform &)> PieceWageEditScript;

// "生产日期应该在本会计周期内,…" when the day lies outside the period; false then.
bool DayInPeriod(const QString &Day, const QString &FirstDay, const QString &LastDay);
