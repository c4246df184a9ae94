#pragma once
// "财务分析报表": one analysis sheet's indicators month by month (一月 .. 十二月, 全年) and
// by quarter, each line's formula over report items (D001, asked of the server through
// ReadAnalysisItem), the sheet's other lines (C003) and numbers.

#include "AnalysisSheets.h"
#include "uBaseQueryForm.h"

#include <QHash>

class TQueryDataSet;

class TfrmFAReport : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TfrmFAReport(int FunctionID, int Sheet, QWidget *parent = nullptr);

    TStringExGrid *grdMain2;   // the quarterly view
    QAction *tbQuarter;
    QLabel *lblTitle, *lblNotice;
    TQueryDataSet *dstQuery, *dstGetValue;

    // A sheet line as it came from the server (the hidden columns of each row).
    struct TLine {
        QString Formular, Title, Pencent, Order, Col;
    };
    QList<TLine> LinkGrid;   // index: row - 1

    int Sheet = 0;
    int OpenPeriod = 1, CurrentPeriod = 1;
    bool Complete = true, QuarterDone = false;
    QStringList MissingReports, MissingItems;

    bool LoadAnalysisSheet();
    double EvalAnalysisFormula(const QString &formula, int key);
    double GetAnalysisOperand(const QString &text, int key);
    void tbQuarterClick();

private:
    void SetQuarterCaption(const QString &caption);
    // An item's answer for a period key, as ReadAnalysisItem gives it.
    struct TItemAnswer {
        int Comment = 0;
        QString CommentText, ItemKind, Total;
    };
    // The answers fetched in one call for every item the formulas name, taken in place of a
    // call per item and key; an item they miss is still asked for alone.
    QHash<std::pair<int, int>, TItemAnswer> Fetched;   // (item, key)
    void FetchItems(const QList<int> &keys);
    TItemAnswer AskItem(int number, int key, const QString &kind);

    struct TCachedItem {
        QHash<int, QString> values;   // key -> value text
        QString kind;
    };
    QHash<int, TCachedItem> grdItemValue;

    bool FirstPass(int row) const;
    bool SecondPass(int row) const;
    QString Shown(int row, double value) const;
    void ComputeColumn(bool first, int key, int column);
    void ComputeQuarters();
    void ReportMissing();
};

// Opens the sheet (-1 .. -10) for the function's right.
TfrmFAReport *ShowFinanceAnalysis(int FunctionID, int Sheet, QWidget *parent = nullptr);
