#pragma once
// 报表页面设置: printer, paper, orientation, bin, margins, page columns and the print
// options of a report. A printer or standard paper chosen in the dialog reaches the report
// at once; everything else only on OK, and Cancel gives the report its printer and paper
// back.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TZrFloatEdit;
class TZrReport;

class TZrPgOptForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrPgOptForm(QWidget *parent = nullptr);

    // Shows the dialog on the report; true when closed with OK, after the settings were
    // applied. With hideOptions the page 选项 is disabled and its settings stay as they are.
    bool Execute(TZrReport *report, bool hideOptions);

    QTabWidget *PageControl;
    QRadioButton *RB1, *RB2;
    QLabel *OrientationPicture;
    QComboBox *ComB1;
    TZrFloatEdit *E1, *E2;
    QCheckBox *AutoPgHeightCBX, *PrnCB1;
    QListWidget *LB1;
    QComboBox *BinList;
    QLineEdit *E3, *E4, *E5, *E6;
    QSpinBox *ColsUD;
    QLineEdit *ColWidthEd;
    QCheckBox *CBModi, *CBGridReset, *CBTwice;
    QPushButton *Button1, *Button2;

private:
    void FormCreate();
    void Button1Click();
    void RB1Click();
    void LB1Click();
    void ComB1Change();
    void FillPapers();
    bool ChosenCustom() const;

    TZrReport *m_report = nullptr;
    bool m_loading = false;
};
