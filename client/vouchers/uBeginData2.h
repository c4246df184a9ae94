#pragma once
// 请输入信息: the opening figures of one leaf subject without auxiliary accounting: the
// year's debits and credits and the opening balance, or for a profit-and-loss subject the
// year's accumulated amount, each in local and, for a foreign-currency subject, foreign
// currency.

#include "Decimal.h"
#include "uBaseEditForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

class TExEdit;

class TFrmBeginData2 : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TFrmBeginData2(QWidget *parent = nullptr);

    TExEdit *Debit_Edit, *Lend_Edit, *Begin_Edit, *DlAll_Edit;
    TExEdit *wDebit_Edit, *wLend_Edit, *wBegin_Edit, *wDlAll_Edit;
    QGroupBox *YearGroup, *BeginGroup, *DlAllGroup;
    QLabel *Main_Label, *Waibi_Label;
    QList<QLabel *> CurrencyLabels;   // 本币, 外币 over each group's columns
    QPushButton *OK_Button, *Cancel_Button;

    // Hands the subject and its figures to the dialog (the opening balance in the subject's
    // own direction).
    void SetSubject(const QString &id, const QString &name, const QString &direction, const QList<Decimal> &figures,
                    int foreign, const QString &currencyName, const QString &currencyCode);
    bool SaveSubjectOpening();
    void OK_ButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<TExEdit *> Boxes() const;
    QString m_id;
    int m_foreign = 0;
};

// Shows the dialog modally; True when the figures were saved.
bool EditSubjectOpening(const QString &SubjectID, const QString &SubjectName, const QString &Direction, const Decimal &Debit,
                        const Decimal &Credit, const Decimal &Opening, const Decimal &Accumulated, const Decimal &wDebit,
                        const Decimal &wCredit, const Decimal &wOpening, const Decimal &wAccumulated, int Foreign, const QString &CurrencyName, const QString &CurrencyCode,
                        QWidget *parent = nullptr);
