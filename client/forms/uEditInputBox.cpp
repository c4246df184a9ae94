/*
 * Builds a one-line input dialog and runs it through EditInputBox. EditInputBox sets the caption,
 * prompt, starting text, echo mode and cancel button. It then either runs the dialog modally or,
 * when a hook is set through SetEditInputBoxHook, shows it and hands it to the hook.
 */
#include "uEditInputBox.h"

#include "ExEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// A function-local static, so the hook exists before its first use. An empty function means no
// hook.
std::function<void(TfrmEditInputBox &)> &Hook()
{
    static std::function<void(TfrmEditInputBox &)> hook;
    return hook;
}

} // namespace

TfrmEditInputBox::TfrmEditInputBox(QWidget *parent) : TfrmBaseEditForm(parent)
{
    resize(320, 120);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Edit1 = new TExEdit(this);
    Edit1->setMaxLength(120);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_button = new QPushButton(QStringLiteral("确认"), this);
    cancel_button = new QPushButton(QStringLiteral("放弃"), this);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEditInputBox::keyPressEvent(QKeyEvent *event)
{
    // Enter accepts wherever the focus is, even on the cancel button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

void SetEditInputBoxHook(std::function<void(TfrmEditInputBox &)> hook)
{
    Hook() = std::move(hook);
}

int EditInputBox(int buttonMode, const QString &caption, const QString &prompt, bool password, QString &text)
{
    TfrmEditInputBox form;
    form.FormCreate();
    form.setWindowTitle(caption);
    form.Label1->setText(prompt);
    form.Edit1->setText(text);
    if (password)
        form.Edit1->setEchoMode(QLineEdit::Password);
    // Any other mode leaves the cancel button as the constructor made it.
    if (buttonMode == 1)
        form.cancel_button->hide();
    else if (buttonMode == 2)
        form.cancel_button->show();
    form.Edit1->setFocus();
    if (Hook()) {
        form.show();
        Hook()(form);
    } else {
        form.exec();
    }
    text = form.Edit1->text();
    // With a hook, the result is whatever state the hook leaves. A dialog the hook never closes
    // reports Rejected, so the function returns 0.
    return form.result() == QDialog::Accepted ? 1 : 0;
}
