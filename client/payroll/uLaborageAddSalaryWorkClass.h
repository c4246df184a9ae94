#pragma once
// "增加工种" / "修改工种信息": a work class's name and description.

#include "uBaseEditForm.h"

#include <functional>

class QLineEdit;
class QPushButton;

class TAddWorkKform : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TAddWorkKform(QChar Mode, const QString &Name, const QString &Memo, QWidget *parent = nullptr);

    void btbyesClick();
    void btbnoClick();

    QLineEdit *edtname, *edtmemo;
    QPushButton *btbyes, *btbno;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Mode 'A' adds, 'U' changes; True with the name and description confirmed.
bool EditWorkClass(QChar Mode, QString &Name, QString &Memo);
// Test seam: while set, the dialog is handed to it instead of a modal loop; it answers the
// dialog's result.
extern std::function<int(TAddWorkKform &)> WorkClassEditScript;
