/*
 * Edits one line of a work-order template using TPieceWageEntry's employee, class and procedure
 * pickers and its price, quantity and total edits. EditTemplateLine builds the dialog from the
 * given line and calls Prepare, which loads the pool and shows the line; if that fails, it returns
 * false without showing anything. Otherwise it runs the dialog modally or through
 * TemplateLineEditScript, and on acceptance replaces Line with Result(). The 禁用 box is hidden for
 * a line with the status 查询 and checked for one with 禁用.
 */
#include "uLaborageAddWorkOrderTemplateDetail.h"

#include "NumberRoutines.h"
#include "PieceWageWindow.h"
#include "uMessageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Empty by default, so EditTemplateLine runs exec(); a test sets it to answer for the dialog.
std::function<int(TfrmAddDetail &)> TemplateLineEditScript;

TfrmAddDetail::TfrmAddDetail(const QString &TemplateName, const TTemplateLine &Line, QWidget *parent)
    : TPieceWageEntry(parent), m_line(Line)
{
    setWindowTitle(QStringLiteral("增加模板明细"));
    // The inherited buttons keep their widgets; only their labels change here.
    btbyes->setText(QStringLiteral("确定[&O]"));
    btbno->setText(QStringLiteral("取消[&C]"));
    lblNdx = new QLabel(QStringLiteral("模板:") + TemplateName, this);
    chkUse = new QCheckBox(QStringLiteral("禁用"), this);
    auto *form = new QFormLayout;
    form->addRow(lblNdx);
    form->addRow(QStringLiteral("员工姓名"), cobname);
    form->addRow(QStringLiteral("生产工种"), cobworkk);
    form->addRow(QStringLiteral("生产工序"), cobworko);
    form->addRow(QStringLiteral("单件工价"), edtcost);
    form->addRow(QStringLiteral("计件数量"), edtqty);
    form->addRow(QStringLiteral("合计金额"), edttotal);
    form->addRow(QString(), chkUse);
    LayOutDialog(this, form, btbyes, btbno);
    cobname->setMinimumWidth(240);
    // A hidden box is left unchecked, so Result returns a 查询 line as 在用.
    chkUse->setVisible(Line.Status != QLatin1String("查询"));
    chkUse->setChecked(Line.Status == QLatin1String("禁用"));
    connect(btbyes, &QPushButton::clicked, this, &TfrmAddDetail::btnOkClick);
    cobname->setFocus();
}

bool TfrmAddDetail::Prepare()
{
    // The constructor only builds the widgets; Prepare must run before the dialog is shown, and a
    // false return keeps it closed.
    if (!LoadPool())
        return false;
    cobname->setText(m_line.EmployeeName);
    // The id and code are taken from the line as they are; Result returns these fields, and only
    // the name is read back from the edit.
    EmployeeId = m_line.EmployeeId;
    EmployeeCode = m_line.EmployeeCode;
    ChooseClass(m_line.ClassId);
    ChooseProcedure(m_line.ProcedureId);
    // A price of zero marks a line without figures, so price, quantity and total stay as the base
    // leaves them; for example, price 2.5 and quantity 40 show a total of 100.
    if (m_line.Price != 0) {
        edtcost->setText(PlainNumber(m_line.Price));
        edtqty->setText(FloatToStrKind(1, m_line.Quantity));
        edttotal->setText(PlainNumber(m_line.Price * m_line.Quantity));
    }
    return true;
}

void TfrmAddDetail::btnOkClick()
{
    // A total that reads as zero, for example from a zero price or quantity, is refused like a
    // missing employee, procedure or quantity.
    if (EmployeeId.isEmpty() || cobworko->currentIndex() < 0 || edtqty->text().trimmed().isEmpty()
        || StrToFloatKind(3, edttotal->text()) == 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请选择员工、工序或填写数量。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        cobname->setFocus();
        return;
    }
    accept();
}

TTemplateLine TfrmAddDetail::Result() const
{
    TTemplateLine line;
    line.EmployeeId = EmployeeId;
    line.EmployeeCode = EmployeeCode;
    line.EmployeeName = cobname->text().trimmed();
    line.ClassId = ClassId();
    line.ProcedureId = ProcedureId();
    line.ClassName = cobworkk->currentText().trimmed();
    line.ProcedureName = cobworko->currentText().trimmed();
    // The total is not part of TTemplateLine; only the price and quantity go back.
    line.Price = TextToFloatOrZero(edtcost->text());
    line.Quantity = StrToFloatKind(1, edtqty->text());
    line.Status = chkUse->isChecked() ? QStringLiteral("禁用") : QStringLiteral("在用");
    return line;
}

bool EditTemplateLine(const QString &TemplateName, TTemplateLine &Line)
{
    TfrmAddDetail dialog(TemplateName, Line);
    // When Prepare fails, Line is left unchanged.
    if (!dialog.Prepare())
        return false;
    const int result = TemplateLineEditScript ? TemplateLineEditScript(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    Line = dialog.Result();
    return true;
}
