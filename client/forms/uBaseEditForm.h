#pragma once
// The look every window takes from ClientLook, and the base of the program's dialogs.

#include "uBaseForm.h"

// Applies ClientLook to every grid and edit box of the form, in creation order. The base
// windows call it from their FormCreate; a window derived straight from TfrmBaseForm calls
// it itself before TfrmBaseForm::FormCreate.
void ApplyClientLook(QWidget &form);

class TfrmBaseEditForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmBaseEditForm(QWidget *parent = nullptr);

    // The look and placement, then framed edit boxes whatever the flat style says; boxes
    // tagged 88 stand out in a pale green.
    void FormCreate();
};
