#pragma once
// "增加模板明细": one line of a work-order template: employee, procedure, quantity, and
// whether it is disabled (hidden when the template entry asks with the status "查询").

#include "PieceWageEntry.h"

#include <functional>

class QCheckBox;
class QLabel;

// A template line as the dialogs and windows pass it.
struct TTemplateLine {
    QString EmployeeId, EmployeeCode, EmployeeName;
    qint64 ClassId = 0, ProcedureId = 0;
    QString ClassName, ProcedureName;
    double Price = 0, Quantity = 0;
    QString Status;   // "在用", "禁用" or "查询"
};

class TfrmAddDetail : public TPieceWageEntry
{
    Q_OBJECT
public:
    TfrmAddDetail(const QString &TemplateName, const TTemplateLine &Line, QWidget *parent = nullptr);

    // The pool, the lists and the given line shown; false when it may not open.
    bool Prepare();
    void btnOkClick();
    TTemplateLine Result() const;

    QLabel *lblNdx;
    QCheckBox *chkUse;

private:
    TTemplateLine m_line;
};

bool EditTemplateLine(const QString &TemplateName, TTemplateLine &Line);
// Test seam: while set, the dialog is handed to it instead of a modal loop.
extern std::function<int(TfrmAddDetail &)> TemplateLineEditScript;
