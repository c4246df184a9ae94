#pragma once
// "公式检测结果": how the statement's formulas use the chart (or the cash-flow items): the
// leaves not used exactly once for each value type, the parents in use, and the codes that
// name nothing, each with the cells that use it.

#include "uBaseEditForm.h"

class QPushButton;
class TStringExGrid;

class TfmFormulaCheckReport : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfmFormulaCheckReport(QWidget *parent = nullptr);

    TStringExGrid *gd1, *gd2, *gd3;
    QPushButton *btnClose;

    // Fills the lists from the rows PrepareStatementCheck left for the statement's kind.
    void Fill(int Kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
