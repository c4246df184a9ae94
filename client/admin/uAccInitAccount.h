#pragma once
// 期初建账..开账: ends the opening stage (开账) from a chosen period, or goes back to it
// (反开账) while nothing is posted.

#include "uBaseEditForm.h"

#include <QPushButton>

class TfrmAccInitAccount : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmAccInitAccount(QWidget *parent = nullptr);

    QPushButton *bbStartAcc, *bbUnStartAcc, *bbExit;

    void bbStartAccClick();
    void bbUnStartAccClick();
    // The period of the working date, or its month when no period holds it.
    static int ProposedPeriod();
};

void ShowAccInitAccount(QWidget *parent = nullptr);
