#pragma once
// The trial balance of the opening data (显示信息: totals by class at the opening and at the
// start of the year, and the year's debits and credits) and the opening check of the ledger's
// fixed-asset and depreciation figures against the fixed-asset module's (期初开账检查).

#include "uBaseEditForm.h"

#include <QLabel>
#include <QLineEdit>
#include "Decimal.h"

#include <QPushButton>
#include <QTabWidget>

class TQueryDataSet;
class TStringExGrid;

// Sums of the leaves in the debit sense, per class in the order assets, equity, liabilities,
// cost, common.
struct TOpeningTotals {
    Decimal Opening[5];
    Decimal YearStart[5];
    Decimal DebitSum, CreditSum;
    // Assets + liabilities + equity + cost + common, all in the debit sense: 0 when balanced.
    Decimal OpeningDifference() const;
};

class TFrmBeginData3 : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TFrmBeginData3(const TOpeningTotals &totals, QWidget *parent = nullptr);
    // The amount labels by group ("期初数据", "年初数据", "本年累计发生数据"), in table order.
    QList<QLabel *> Values(const QString &group) const;
    QPushButton *btnClose;

private:
    QHash<QString, QList<QLabel *>> m_values;
};

void ShowOpeningTotals(const TOpeningTotals &totals, QWidget *parent = nullptr);

class TFrmBeginData4 : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TFrmBeginData4(QChar mode, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QLineEdit *edtFixBusiness, *edtFixLedger, *edtDepBusiness, *edtDepLedger;
    QPushButton *btnFixTake, *btnDepTake, *btnClose;
    TStringExGrid *CheckGrid;
    TQueryDataSet *QueryDataSet;

    bool LoadOpeningCheckRows();
    // 取数 of one line: the module's figure into the ledger.
    void TakeFigure(const QString &subjectId, const QString &flags, const QString &refusal);

private:
    QString m_fixId, m_depId, m_fixFlags, m_depFlags;
};

// The flag text of a subject for the opening check: seven '0'/'1' (department, supplier,
// employee, customer, project, settlement, quantity); "0000000" when it cannot be read.
QString OpeningCheckFlags(const QString &subjectId);
void ShowOpeningCheck(QChar Mode, QWidget *parent = nullptr);
// ReadOpeningFiguresByMode 'G' for the subject; True when the figure was taken.
bool TakeBusinessOpening(const QString &SubjectID);
