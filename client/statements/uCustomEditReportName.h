#pragma once
// "报表名称": the name and remark an audited report is saved under.

#include "uBaseEditForm.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfmEditUserReport : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfmEditUserReport(QWidget *parent = nullptr);

    QLineEdit *EName;
    QPlainTextEdit *mmMemo;
    QPushButton *btnOK, *btnCancel;
};

// True with the name (at most 66 characters) and remark (at most 255) on 确定.
bool EditReportName(QString &name, QString &memo, QWidget *parent = nullptr);
