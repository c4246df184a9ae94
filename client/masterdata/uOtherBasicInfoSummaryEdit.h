#pragma once
// "摘要--编辑": one summary kind or one summary.

#include "uBaseForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QTableWidget;

class TS_AbsEditFm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TS_AbsEditFm(bool SummaryMode, QWidget *parent = nullptr);

    void Button1Click();
    bool Saved() const { return m_saved; }

    QLabel *Label1, *Label3, *Label4;
    QComboBox *CobBoxKind;
    QLineEdit *EdtAbstract, *edtUserCode, *EdtNamePY;
    QPushButton *Button1, *Button2;

private:
    void FillQueryCode();
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool m_summaryMode;
    bool m_saved = false;
};

// Shows the dialog and gives back its saved flag. The kind grid's rows from 1 on hold the
// kinds (row 0 is all summaries); KindRow is a row of that grid.
bool EditSummaryEntry(bool SummaryMode, QTableWidget *KindGrid, int &KindRow, QString &KindText, QString &Text, QString &QueryCode,
                      QString &UserCode);
// Test seam: while set, EditSummaryEntry hands the prepared dialog to it instead of a modal
// loop (it fills the boxes and presses a button).
extern std::function<void(TS_AbsEditFm &)> SummaryEditScript;
