#pragma once
// "最新余额一览表": the latest balance of one subject while a voucher is typed.

#include "uBaseEditForm.h"

class QLabel;
class QPushButton;
class TStringExGrid;

class TfrmCurBalance : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmCurBalance(QWidget *parent = nullptr);

    QLabel *lblDate, *lblSubject, *lblAux, *lblUnit, *lblCurrency;
    TStringExGrid *grdBalance;
    QPushButton *btnExit;

    // Reads the figures of the subject; false (after the message) when they cannot be read.
    bool LoadBalance(const QString &SubjectID);
};

// True when the window was shown (after it closes), false when the figures cannot be read.
bool ShowCurrentBalance(const QString &SubjectID);
