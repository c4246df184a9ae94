/*
 * Builds the administrator credential dialog from the shared helpers in AdminWork and wires its
 * buttons. "取消" rejects the dialog. "确定" goes through BitBtn1Click, which hands over to
 * confirmed() only once the login holds more than whitespace.
 */
#include "AdminCredentialForm.h"

#include "AdminWork.h"
#include "uMessageForm.h"

#include <QFormLayout>
#include <QVBoxLayout>

TfrmAdminCredential::TfrmAdminCredential(const QString &caption, const QStringList &noteLines, QWidget *parent)
    : TfrmBaseForm(parent)
{
    setWindowTitle(caption);
    Memo1 = new QPlainTextEdit(noteLines.join(u'\n'), this);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    UserName_Edit = AdminLoginEdit(this);
    Pass_Edit = AdminPasswordEdit(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("管理员账号："), UserName_Edit);
    form->addRow(QStringLiteral("管理员密码："), Pass_Edit);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(form);
    layout->addLayout(ButtonRow(BitBtn1, BitBtn2));
    ChainEnter({UserName_Edit, Pass_Edit}, BitBtn1);
    // AdminLoginEdit presets the login to "sa", so the password is the field left to type.
    Pass_Edit->setFocus();
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmAdminCredential::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAdminCredential::BitBtn1Click()
{
    // A login of only spaces counts as empty: the focus goes back to it and the dialog stays open.
    if (UserName_Edit->text().trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("管理员账号不能为空！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        UserName_Edit->setFocus();
        return;
    }
    confirmed();
}
