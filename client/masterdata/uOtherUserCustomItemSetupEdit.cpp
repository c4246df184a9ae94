/*
 * Edits one custom item's definition. The item number, data type and length are shown read-only;
 * only the name and the required flag can change. btnOkClick refuses an empty name before
 * accepting. EditCustomItemDefinition runs the dialog or hands it to CustomItemEditScript. When
 * the dialog was not accepted but something changed, it asks whether to save, and it writes Name
 * and Required back only when the edits are taken.
 */
#include "uOtherUserCustomItemSetupEdit.h"

#include "BasicInfoCard.h"
#include "uMessageForm.h"

#include <QFormLayout>
#include <QHBoxLayout>

std::function<int(TfrmCustomItemEdit &)> CustomItemEditScript;

TfrmCustomItemEdit::TfrmCustomItemEdit(const QString &ItemNo, const QString &Type, const QString &Length, bool Required,
                                       const QString &Name, QWidget *parent)
    : TfrmBaseForm(parent)
{
    auto *form = new QFormLayout(this);
    EditItemNo = new QLineEdit(ItemNo, this);
    EditType = new QLineEdit(Type, this);
    EditLength = new QLineEdit(Length, this);
    EditName = new QLineEdit(Name, this);
    LimitGbkBytes(EditName, 66);
    // Disabled so that only the name and the check box can be edited.
    for (QLineEdit *e : {EditItemNo, EditType, EditLength})
        e->setEnabled(false);
    cbNeed = new QCheckBox(QStringLiteral("是否必输"), this);
    cbNeed->setChecked(Required);
    form->addRow(QStringLiteral("项目号:"), EditItemNo);
    form->addRow(QStringLiteral("数据类型:"), EditType);
    form->addRow(QStringLiteral("最大长度:"), EditLength);
    form->addRow(QStringLiteral("项目名称:"), EditName);
    form->addRow(cbNeed);
    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnExit);
    form->addRow(buttons);
    // Focus starts on the name, the one editable text field.
    EditName->setFocus();
    connect(btnOk, &QPushButton::clicked, this, &TfrmCustomItemEdit::btnOkClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCustomItemEdit::btnOkClick()
{
    // Only an empty name is refused; a name of blanks passes. The dialog stays open and focus
    // returns to the name.
    if (EditName->text().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("自定义项目名称不能为空。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        EditName->setFocus();
        return;
    }
    accept();
}

bool EditCustomItemDefinition(const QString &ItemNo, const QString &Type, const QString &Length, bool &Required, QString &Name)
{
    TfrmCustomItemEdit dialog(ItemNo, Type, Length, Required, Name);
    const int result = CustomItemEditScript ? CustomItemEditScript(dialog) : dialog.exec();
    // Compared with the values passed in, so an edit that is typed back to the original counts as
    // no change.
    const bool changed = dialog.EditName->text() != Name || dialog.cbNeed->isChecked() != Required;
    // An accepted dialog is taken without asking. A dialog that was not accepted but has a change
    // asks first, and only the answer "myok" takes the edits. A dialog that was not accepted and
    // has no change returns false with no prompt.
    const bool take = result == QDialog::Accepted
                      || (changed && ShowMessageForm(QStringLiteral("提示"), QStringLiteral("自定义项目或是否必输发生变化，是否保存？"),
                                                     QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
                                         == QLatin1String("myok"));
    // Name and Required are written only when the edits are taken, so on false the caller's values
    // stay as they were.
    if (take) {
        Name = dialog.EditName->text();
        Required = dialog.cbNeed->isChecked();
    }
    return take;
}
