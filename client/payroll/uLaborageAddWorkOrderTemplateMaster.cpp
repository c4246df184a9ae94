/*
 * Edits a work-order template type: its code, its name and whether it is disabled.
 * EditTemplateType fills the dialog from the caller's values, with the code and name trimmed and
 * the box checked only for 禁用. It runs the dialog modally or through TemplateTypeEditScript, and
 * on acceptance writes back the trimmed code and name and a status of 在用 or 禁用. Any other status
 * passed in, 查询 for one, therefore comes back as 在用. Only the name is required.
 */
#include "uLaborageAddWorkOrderTemplateMaster.h"

#include "PieceWageWindow.h"
#include "uMessageForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Empty by default, so EditTemplateType runs exec(); a test sets it to answer for the dialog.
std::function<int(TfrmAddNdx &)> TemplateTypeEditScript;

TfrmAddNdx::TfrmAddNdx(const QString &Code, const QString &Name, const QString &Status, QWidget *parent)
    : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("增加模板类型"));
    edtUserCode = new QLineEdit(Code.trimmed(), this);
    edtUserCode->setMaxLength(50);
    edtName = new QLineEdit(Name.trimmed(), this);
    edtName->setMaxLength(50);
    chkUse = new QCheckBox(QStringLiteral("禁用"), this);
    chkUse->setChecked(Status == QLatin1String("禁用"));
    btnOk = new QPushButton(QStringLiteral("确定[&O]"), this);
    btnCancel = new QPushButton(QStringLiteral("取消[&C]"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编码"), edtUserCode);
    form->addRow(QStringLiteral("名称"), edtName);
    form->addRow(QString(), chkUse);
    LayOutDialog(this, form, btnOk, btnCancel);
    edtName->setMinimumWidth(220);
    connect(btnOk, &QPushButton::clicked, this, &TfrmAddNdx::btnOkClick);
    // Cancel rejects directly without clearing the edits; the caller's values are untouched either
    // way.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtUserCode->setFocus();
}

void TfrmAddNdx::btnOkClick()
{
    // The code may stay blank; only a name of nothing but spaces is refused.
    if (edtName->text().trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请录入类型名称。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        edtName->setFocus();
        return;
    }
    accept();
}

// Enter in 编码 goes to 名称, in 名称 to 确定.
void TfrmAddNdx::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == edtUserCode) {
            edtName->setFocus();
            return;
        }
        if (focusWidget() == edtName) {
            btnOk->setFocus();
            return;
        }
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

bool EditTemplateType(QString &Code, QString &Name, QString &Status)
{
    TfrmAddNdx dialog(Code, Name, Status);
    // Any result but Accepted leaves Code, Name and Status as passed in.
    const int result = TemplateTypeEditScript ? TemplateTypeEditScript(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    Code = dialog.edtUserCode->text().trimmed();
    Name = dialog.edtName->text().trimmed();
    Status = dialog.chkUse->isChecked() ? QStringLiteral("禁用") : QStringLiteral("在用");
    return true;
}
