#pragma once
// The system parameters window "系统参数设置": the company's particulars and the backup
// schedule, the decimal places, and the account set's yes/no options.

#include "uBaseEditForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

class TStringExGrid;

class TConfigForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    // Mode 'C' lists the finance options, 'J' the inventory ones, any other all.
    explicit TConfigForm(QChar mode, QWidget *parent = nullptr);

    QTabWidget *PageControl;
    QLineEdit *edtShortName, *edtTelephone, *edtLongName, *edtAddress, *edtTaxNumber, *edtOpenBank, *edtLegalMan,
        *edtFaxes;
    QComboBox *cbxAutoBackup;
    // Quantity, price, amount, discount, tax rate.
    QLineEdit *edtDecimal[5];
    QSpinBox *udDecimal[5];
    QCheckBox *cbxFixQty, *cbxFixPri, *cbxFixSum;
    TStringExGrid *SG_Config;
    QPushButton *Save_Button, *Close_Button, *Modify_Button;

    // Reads the parameters and the options; False when either read fails (the window then
    // does not open).
    bool FormCreate();
    void Save_ButtonClick();
    void Close_ButtonClick();
    // Toggles the option of a grid row.
    void ToggleOption(int row);
    bool CompanyChanged() const { return m_companyChanged; }
    bool OptionsChanged() const { return m_optionsChanged; }
    // The window's state of an option (1..100).
    int OptionState(int number) const { return m_states[number]; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool ReadOptions();
    // Step "save the company page": False when a decimal box fails its check or a parameter
    // is refused.
    bool SaveCompany();
    // Writes all hundred options; a refused one does not stop the rest. False when any failed.
    bool SaveOptions();
    void cbxAutoBackupChange();

    QChar m_mode;
    int m_states[101] = {};
    bool m_companyChanged = false;
    bool m_optionsChanged = false;
};
