#pragma once
// "年结存": the year close, after a backup of the set, through the server (CloseYear).

#include "uBaseEditForm.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class TYearCloseForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TYearCloseForm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QPlainTextEdit *Memo1;
    QPushButton *btnOK, *btnCancel;

    void btnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// "Y", the set's database name and the working date's eight digits.
QString YearCloseBackupName(const QString &DBName, const QDate &WorkingDate);

void ShowYearClose(QWidget *parent = nullptr);
