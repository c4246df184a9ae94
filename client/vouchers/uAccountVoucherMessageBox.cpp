/*
 * Builds the modal 凭证处理 question with three buttons, each of which stores its answer in Answer
 * before closing the dialog. ShowThreeButtonWindow runs it over the active window and returns that
 * answer.
 */
#include "uAccountVoucherMessageBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tthreebutton_window::Tthreebutton_window(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("凭证处理"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择对本凭证的处理, 按《ESC》键放弃本次处理！"), this));
    auto *buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("保存凭证(&S)"), this);
    btnDiscard = new QPushButton(QStringLiteral("废弃退出(&X)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    // Each button maps to its answer: 1 save, 3 discard, 0 cancel. Only 0 closes the dialog as
    // rejected.
    for (auto [button, answer] : {std::pair{btnSave, 1}, {btnDiscard, 3}, {btnCancel, 0}}) {
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, answer] {
            Answer = answer;
            done(answer == 0 ? QDialog::Rejected : QDialog::Accepted);
        });
    }
    layout->addLayout(buttons);
    FormCreate();
}

void Tthreebutton_window::showEvent(QShowEvent *event)
{
    TfrmBaseForm::showEvent(event);
    // Save takes the focus only when it can be used, so the keyboard starts on saving.
    if (btnSave->isEnabled() && btnSave->isVisible())
        btnSave->setFocus();
}

int ShowThreeButtonWindow()
{
    // Esc closes the dialog without a button, so Answer keeps 0 and the caller reads it as 取消.
    Tthreebutton_window window(QApplication::activeWindow());
    window.Answer = 0;
    window.exec();
    return window.Answer;
}
