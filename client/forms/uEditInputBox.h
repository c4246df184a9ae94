#pragma once
// A one-line input dialog for a name, a number or a password.

#include "uBaseEditForm.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

class TExEdit;

class TfrmEditInputBox : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmEditInputBox(QWidget *parent = nullptr);

    QLabel *Label1;
    TExEdit *Edit1;
    QPushButton *ok_button, *cancel_button;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Mode 1 hides "放弃", 2 shows it. 1 when confirmed, 0 otherwise; the text in the box comes
// back in every case.
int EditInputBox(int buttonMode, const QString &caption, const QString &prompt, bool password, QString &text);
// Test seam: while set, the shown dialog is handed here instead of running a modal loop.
void SetEditInputBoxHook(std::function<void(TfrmEditInputBox &)> hook);
