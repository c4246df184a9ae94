/*
 * A dialog that lets an administrator set one operator's password. The operator's name is shown
 * read-only, and the caller presets the same text in both password fields. OK accepts only when
 * the two fields match. ShowAccInputPass then returns the first field's text. An event filter on
 * the read-only name field sends key navigation on to the password fields.
 */
#include "uAccInputPass.h"

#include "AdminWork.h"
#include "uMessageForm.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmAccInputPass::TfrmAccInputPass(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("密码输入"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2 = OperatorPasswordEdit(QStringLiteral("Edit2"), this);
    Edit3 = OperatorPasswordEdit(QStringLiteral("Edit3"), this);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("职员姓名"), Edit1);
    form->addRow(QStringLiteral("用户密码"), Edit2);
    form->addRow(QStringLiteral("确认密码"), Edit3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow(BitBtn1, BitBtn2));
    ChainEnter({Edit2, Edit3}, BitBtn1);
    Edit1->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmAccInputPass::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmAccInputPass::BitBtn1Click()
{
    // On a mismatch the confirmation field is cleared and the first field is selected, so the
    // user's next keystrokes replace both entries.
    if (Edit2->text() != Edit3->text()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("两次输入的密码不一致，请重新输入！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info"));
        Edit3->clear();
        Edit2->setFocus();
        Edit2->selectAll();
        return;
    }
    accept();
}

void TfrmAccInputPass::showEvent(QShowEvent *event)
{
    TfrmBaseEditForm::showEvent(event);
    // The dialog is re-centred on its own screen each time it is shown. Focus then goes to the
    // first password field, because the name field is read-only.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Edit2->setFocus();
}

// The filter is installed only on Edit1. Return, Enter and Down move to Edit2, Up jumps to OK, and
// every other key goes to the base class.
bool TfrmAccInputPass::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            Edit2->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            BitBtn1->setFocus();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

bool ShowAccInputPass(const QString &name, const QString &preset, QString &password)
{
    TfrmAccInputPass form;
    form.Edit1->setText(name);
    // Both fields hold the preset, so confirming without typing returns the preset unchanged.
    form.Edit2->setText(preset);
    form.Edit3->setText(preset);
    if (form.exec() != QDialog::Accepted)
        return false;
    // On cancel, password keeps whatever value the caller passed in.
    password = form.Edit2->text();
    return true;
}
