#pragma once
// The department picker of the piece-wage query: the departments without sub-departments,
// then 其 他 (employees without a department) and 全 部.

#include "uBaseEditForm.h"

#include <QPushButton>
#include <functional>

class TStringExGrid;

class TDepSelect : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TDepSelect(QWidget *parent = nullptr);

    TStringExGrid *MainGrid;
    QPushButton *btnOk, *btnCancel;
    // The chosen department's tree id, "OTHER", "ALL", or "ERROR" while nothing is chosen.
    QString Value = QStringLiteral("ERROR");

    void LoadRows();
    void btnOkClick();
};

// The chosen department's tree id, "OTHER", "ALL", or "ERROR" when nothing was chosen.
QString SelectPieceDepartment();
// Test seam: while set, the picker is handed to it instead of a modal loop.
extern std::function<void(TDepSelect &)> DepSelectScript;
