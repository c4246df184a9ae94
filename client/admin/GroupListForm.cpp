/*
 * Lays out a caption with the name label beside it, the three-column check list and a
 * right-aligned button row. The row is kept in ButtonRow so derived dialogs can add to it. The
 * name label and the list take the spare space.
 */
#include "GroupListForm.h"

#include "CheckListBox.h"

#include <QVBoxLayout>

TGroupListForm::TGroupListForm(const QString &nameCaption, const QString &okCaption, const QString &cancelCaption,
                               QWidget *parent)
    : TfrmBaseEditForm(parent)
{
    lblName = new QLabel(this);
    clbMain = new TCheckListBox(this);
    clbMain->SetColumns(3);
    btOk = new QPushButton(okCaption, this);
    btCancel = new QPushButton(cancelCaption, this);
    auto *name = new QHBoxLayout;
    name->addWidget(new QLabel(nameCaption, this));
    name->addWidget(lblName, 1);
    ButtonRow = new QHBoxLayout;
    ButtonRow->addStretch();
    ButtonRow->addWidget(btOk);
    ButtonRow->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addWidget(clbMain, 1);
    layout->addLayout(ButtonRow);
    resize(460, 320);
}
