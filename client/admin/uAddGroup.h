#pragma once
// "增加用户组" / "修改用户组": a group's name and remark.

#include "uBaseEditForm.h"

#include <QPlainTextEdit>
#include <QPushButton>

class TExEdit;

class TAddGroupForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TAddGroupForm(QWidget *parent = nullptr);

    TExEdit *edtName;
    QPlainTextEdit *Memo1;
    QPushButton *btOk, *btCancel;

    // Refuses an empty name with its message, the focus back on the name.
    void btOkClick();
};

// Mode 'A' opens empty to add, any other to change the given name and remark. True with the
// trimmed texts when confirmed; false with both cleared otherwise.
bool ShowAddGroup(QWidget *parent, QChar mode, QString &name, QString &memo);
