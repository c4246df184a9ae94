#pragma once
// The look the exclusion and membership dialogs share: a name, a three-column check list of
// groups and the buttons below it.

#include "uBaseEditForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

class TCheckListBox;

class TGroupListForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TGroupListForm(const QString &nameCaption, const QString &okCaption, const QString &cancelCaption,
                   QWidget *parent = nullptr);

    QLabel *lblName;
    TCheckListBox *clbMain;
    QPushButton *btOk, *btCancel;

protected:
    // The row of buttons; btOk and btCancel sit at its right end.
    QHBoxLayout *ButtonRow;
};
