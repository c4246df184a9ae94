#pragma once
// The small condition dialog of the asset list and the fixed-asset reports: periods, a
// department or a class, and the choice between the period's additions and the whole list.

#include "uBaseEditForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmFixInput : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    // Mode 'B' the asset list, 'D' the depreciation table, 'L' the workload report, 'A' the
    // other reports.
    TfrmFixInput(QChar Mode, const QString &Caption, QWidget *parent = nullptr);

    void bbOkClick();
    void PickClick();

    QLabel *Label1, *Label2, *Label5;
    QComboBox *cbxNum, *cbxNum2;
    QLineEdit *mkDepartName;
    QCheckBox *ckbx1;
    QRadioButton *RadioMonth, *RadioAll;
    QPushButton *bbOk, *bbNo;

    int First = 0, Second = 0;
    QString IdText;

private:
    void RadioChanged();
    void keyPressEvent(QKeyEvent *event) override;

    QChar m_mode;
};

// The modal dialog; First and Second are 0 when it was cancelled.
void AskFixConditions(QChar Mode, int &First, int &Second, QString &IdText, const QString &Caption, QWidget *parent = nullptr);
