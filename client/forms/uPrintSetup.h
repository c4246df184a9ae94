#pragma once
// The print settings dialog "打印设置": the names of one window's print styles and the three
// common switches of "WinPrint.Dat".

#include "uBaseForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

class TStringExGrid;

class TfrmPrintSetup : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmPrintSetup(const QString &section, QWidget *parent = nullptr);

    QLineEdit *Edit_Count;
    QSpinBox *UpDown_Count;
    TStringExGrid *CountGrid;
    QCheckBox *cbxSelectAfterPrint, *cbxShowWareInfo, *cbxShowWarePhoto;
    QPushButton *bbYes, *bbCancel;

    void FormShow();
    void Edit_CountChange();
    void bbYesClick();

private:
    QString m_section;
};

// Shows the dialog modally for the window's print section.
void ShowPrintSetup(const QString &Section);
// Test seam: while set, ShowPrintSetup hands the prepared dialog here instead of running it.
void SetPrintSetupHook(std::function<void(TfrmPrintSetup &)> hook);
