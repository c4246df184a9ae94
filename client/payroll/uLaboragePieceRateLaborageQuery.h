#pragma once
// 计件工资查询: the piece wages of one calendar month as a cross table, one row per employee
// and one column per procedure in use, with each employee's total; 查询 narrows the rows to
// one department without reading again.

#include "PieceWageReport.h"
#include "uBaseQueryForm.h"

class TWorkOIdQuery : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TWorkOIdQuery(QWidget *parent = nullptr);

    QLabel *labDate;
    QAction *tbQuery;

    struct TEmployee { QString Id, Name, DepartmentId, DepartmentName, Code; };
    struct TProcedure { qint64 Id = 0; QString Caption; };
    struct TRecord { QString PersonId; qint64 ProcedureId = 0; Decimal Amount; };

    void SetMonth(const TPieceMonth &month);
    // Reads the employees, the procedures in use and the month's records.
    void LoadWorkData();
    // The table for a department's tree id, "" for the employees without one, or "ALL".
    void BuildTable(const QString &department);
    void tbQueryClick();

    int TotalCol() const { return 4 + int(m_procedures.size()); }

private:
    TPieceMonth m_month;
    QList<TEmployee> m_employees;
    QList<TProcedure> m_procedures;
    QList<TRecord> m_records;
};

void ShowPieceWageQuery(int functionId, QWidget *parent = nullptr);
