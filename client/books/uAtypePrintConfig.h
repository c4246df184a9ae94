#pragma once
// "账表打印配置框": the print settings of one subject's book: the carried totals, a new page
// per month, the whole year and the lines per page.

#include "uBaseEditForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
struct TAtypePrintRecord;

class TAtypePrintConfigForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TAtypePrintConfigForm(TAtypePrintRecord &Record, QWidget *parent = nullptr);

    QCheckBox *chkNextTotal, *chkBeforeTotal, *chkMonthNewPage, *chkAllYear;
    QLineEdit *edRowCount;
    QPushButton *btnOK, *btnCancel;

    // Copies the boxes into the record; closes with True unless the lines per page are wrong.
    void btnOKClick();

private:
    TAtypePrintRecord &m_record;
};

// True when closed by "确定(&O)"; the record holds the dialog's values in either case.
bool EditPrintConfig(TAtypePrintRecord &Record);
