#pragma once
// "数据库内部对账": runs the chosen internal checks of the account set on the server
// (RunInternalCheck for each), marks each "正确" or "错误" and lists the contradictions found.

#include "uBaseEditForm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class TQueryDataSet;
class TStringExGrid;

class TfrmInterCheckAccount : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmInterCheckAccount(QWidget *parent = nullptr);

    QStackedWidget *Pages;
    QList<QCheckBox *> CheckBoxes;   // Tag: the check's code
    QLabel *lblDetail;
    TStringExGrid *MainGrid;
    QPushButton *btnStart, *btnPrior, *btnExit;
    TQueryDataSet *CheckDataSet;
    QStringList Messages;            // of the whole run, in order

    void btnStartClick();
    void btnPriorClick();
    void RunInternalChecks();
    void MainGridDblClick();
};

void ShowInternalCheck(QWidget *parent = nullptr);
