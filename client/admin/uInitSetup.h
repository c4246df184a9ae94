#pragma once
// 系统初始设置: the three-page wizard of a new account set: company data, code lengths of the
// subject levels with the industry chart, and the voucher-type scheme with the switches that
// bind the other modules to the ledger.

#include "uBaseEditForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

class TStringExGrid;

class TfrmInitSetup : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmInitSetup(QWidget *parent = nullptr);

    QStackedWidget *Pages;
    QWidget *Panel1, *Panel3, *Panel4;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11, *Edit12, *Edit13;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *cbxSYS_GD_IN, *cbxSYS_GZ_IN, *cbxSYS_CN_IN;
    QComboBox *ComboBox1, *ComboBox2, *cbcAccVocation;
    QList<QRadioButton *> rgVoucherClass;
    QListWidget *lbxVoucherType;
    TStringExGrid *gdSetupA;
    QPushButton *bbUp, *bbDown, *bbClose, *btnSaveIn;
    bool BooksOpened = false;
    int LoadedIndustry = 0;

    // Reads every value into its control (writes nothing).
    void LoadValues();
    void ShowPage(int page);
    void bbUpClick() { ShowPage(Pages->currentIndex()); }
    void bbDownClick();
    void btnSaveInClick();
    void VoucherClassClick(int group);
    void cbcAccVocationChange(int index);
    // The level cell's check; False after its message when the value is refused.
    bool CheckLevelCell(int col);
    void Finish();

private:
    void SaveCompany(bool withDescriptions);
    bool LoadIndustryChart(int index);
    bool m_restoringIndustry = false;
};

// Mode 0 returns True without showing anything once InitSetup is "T"; 1 always shows it.
bool ShowInitSetup(int mode, QWidget *parent = nullptr);
