/*
 * Shows a trial balance in two windows. TSBalanceForm collects the period range, the subject level
 * and the unposted and idle flags into TTrialConditions. TBalanceTableForm sends them to the
 * server, fills its grid with one row per subject plus a total row, and opens the detail ledger,
 * reconciliation or monthly comparison for the selected row. The window keeps FirstPeriod,
 * LastPeriod and UnpostedFlag from the last accepted conditions, and the toolbar actions use them.
 * ShowTrialBalance shows the window before asking for conditions, and tbQueryClick repeats the
 * query with new ones.
 */
#include "uBalanceTable.h"

#include "BookCommon.h"
#include "ServerProcedures.h"
#include "ShowMdiChild.h"
#include "uATypeWldz.h"
#include "uDrawBar.h"
#include "NumberRoutines.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uDetailCount.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These are the six amount fields. Their order matches grid columns 3 to 8 and the indexes of the
// totals array.
const char *const kFigures[] = {"DEBITBEGIN", "LENDBEGIN", "DEBITNOW", "LENDNOW", "DEBITEND", "LENDEND"};

void Say(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
}

} // namespace

TSBalanceForm::TSBalanceForm(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("平衡表条件选择框"));
    // The current period, read from the leading digits of its text, preselects both period boxes.
    const int current = StrToIntLead(GetCurrentPeriodText());
    cbxFirstPeriod = PeriodBox(this, current);
    cbxFirstPeriod->setObjectName(QStringLiteral("cbxFirstPeriod"));
    cbxLastPeriod = PeriodBox(this, current);
    cbxLastPeriod->setObjectName(QStringLiteral("cbxLastPeriod"));
    cbxLevel = new QComboBox(this);
    cbxLevel->setObjectName(QStringLiteral("cbxLevel"));
    // Level is computed as index + 2. "01" gives 2, "04" gives 5, and the empty fifth item gives
    // 6. Class_Edit later shows Level - 1.
    cbxLevel->addItems({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QString()});
    auto *unposted = RadioPair(QStringLiteral("包括未记账凭证"), QStringLiteral("不包括"), QStringLiteral("包括"),
                               rbExcludeUnposted, rbIncludeUnposted, this);
    auto *idle = RadioPair(QStringLiteral("显示无发生额数据"), QStringLiteral("不显示"), QStringLiteral("显示"), rbHideIdle,
                           rbShowIdle, this);
    rbExcludeUnposted->setChecked(true);
    rbShowIdle->setChecked(true);
    auto *periods = new QHBoxLayout;
    periods->addWidget(cbxFirstPeriod);
    periods->addWidget(new QLabel(QStringLiteral("至"), this));
    periods->addWidget(cbxLastPeriod);
    auto *time = new QGroupBox(QStringLiteral("请选择时间"), this);
    auto *form = new QFormLayout(time);
    form->addRow(QStringLiteral("月份范围："), periods);
    form->addRow(QStringLiteral("请选择会计级别"), cbxLevel);
    QPushButton *ok = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(time);
    layout->addWidget(unposted);
    layout->addWidget(idle);
    layout->addLayout(DialogButtons(this, QStringLiteral("确定(&O)"), QStringLiteral("取消(&X)"), &ok));
    connect(ok, &QPushButton::clicked, this, &TSBalanceForm::btnOKClick);
}

void TSBalanceForm::btnOKClick()
{
    // Periods are taken as combo index + 1. A start after the end keeps the dialog open with focus
    // on the start box.
    const int first = cbxFirstPeriod->currentIndex() + 1, last = cbxLastPeriod->currentIndex() + 1;
    if (last < first) {
        Say(QStringLiteral("开始会计区间不能比结束会计区间还大！"));
        cbxFirstPeriod->setFocus();
        return;
    }
    // The braces fill TTrialConditions in declaration order, so these five values must follow that
    // struct's member order.
    Conditions = {cbxLevel->currentIndex() + 2, rbIncludeUnposted->isChecked() ? 1 : 0, rbShowIdle->isChecked() ? 1 : 0,
                  first, last};
    accept();
}

bool AskTrialBalanceConditions(TTrialConditions &Conditions, QWidget *parent)
{
    TSBalanceForm form(parent);
    // On cancel, the caller's conditions are left untouched.
    if (form.exec() != QDialog::Accepted)
        return false;
    Conditions = form.Conditions;
    return true;
}

TBalanceTableForm::TBalanceTableForm(int Function, QWidget *parent) : TfrmBaseQueryForm(parent), FunctionId(Function)
{
    setWindowTitle(QStringLiteral("试算平衡表"));
    lblCaption->setText(QStringLiteral("试算平衡表"));
    QueryExDataSet = new TQueryDataSet(this);
    PrepareBookGrid(*MainGrid);
    Class_Edit = new QLabel(pnlTitle);
    Class_Edit->setObjectName(QStringLiteral("Class_Edit"));
    Time_Edit = new QLabel(pnlTitle);
    Time_Edit->setObjectName(QStringLiteral("Time_Edit"));
    AddTitleRow(pnlTitle, {{QStringLiteral("科目级别："), Class_Edit}, {QStringLiteral("会计期间："), Time_Edit}});
    tbDetail = AddToolItem(TBToolbar1, QStringLiteral("明细账"), "tbDetail");
    tbQuery = AddToolItem(TBToolbar1, QStringLiteral("查询"), "tbQuery");
    tbReconcile = AddToolItem(TBToolbar1, QStringLiteral("往来对账"), "tbReconcile");
    tbGraph = AddToolItem(TBToolbar1, QStringLiteral("每月比较"), "tbGraph");
    tbExit->setVisible(true);
    connect(tbDetail, &QAction::triggered, this, &TBalanceTableForm::tbDetailClick);
    connect(tbQuery, &QAction::triggered, this, &TBalanceTableForm::tbQueryClick);
    connect(tbReconcile, &QAction::triggered, this, [this] {
        // The reconciliation gets mode 0 when unposted vouchers were excluded, and 2 otherwise.
        if (const QString id = CurrentSelfID(); !id.isEmpty())
            ShowSubjectReconciliation(id, UnpostedFlag == 0 ? 0 : 2, FirstPeriod, this);
    });
    connect(tbGraph, &QAction::triggered, this, [this] {
        if (const QString id = CurrentSelfID(); !id.isEmpty())
            ShowGraphCompare(id, this);
    });
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, &TBalanceTableForm::tbDetailClick);
    BuildColumns();
    FormCreate();
}

void TBalanceTableForm::BuildColumns()
{
    const QStringList captions{QStringLiteral("行号"),          QStringLiteral("会计科目|编号"), QStringLiteral("会计科目|科目名称"),
                               QStringLiteral("期初金额|借方"), QStringLiteral("期初金额|贷方"), QStringLiteral("累计发生|借方"),
                               QStringLiteral("累计发生|贷方"), QStringLiteral("期末余额|借方"), QStringLiteral("期末余额|贷方")};
    MainGrid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        TGridCol *col = MainGrid->GridCols()[c];
        col->SetCaption(captions[c]);
        col->ColName = captions[c];
        col->GetUniteHeader = c >= 3;
        col->SetControlType(c >= 3 ? ctCurrency : ctDefault);
    }
    MainGrid->SetRowCount(20);
}

bool TBalanceTableForm::QueryTrialBalance(const TTrialConditions &c)
{
    ReadTrialBalance(*QueryExDataSet, {.FirstPeriod = c.FirstPeriod,
                                       .LastPeriod = c.LastPeriod,
                                       .Level = c.Level,
                                       .Unposted = c.UnpostedFlag,
                                       .ZeroMovement = c.ZeroMovementFlag});
    TParams &p = QueryExDataSet->Params;
    // A negative application code means the server refused the query. Its message is shown and the
    // grid keeps its old rows.
    if (p.ParamByName(QStringLiteral("@prm_AppCode")).AsInteger() < 0) {
        Say(p.ParamByName(QStringLiteral("@prm_ErrorMsg")).AsString());
        return false;
    }
    // For example, periods 3 and 3 give "3月", while 1 and 6 give "从1月到6月".
    Time_Edit->setText(c.FirstPeriod == c.LastPeriod
                           ? QStringLiteral("%1月").arg(c.FirstPeriod)
                           : QStringLiteral("从%1月到%2月").arg(c.FirstPeriod).arg(c.LastPeriod));
    Class_Edit->setText(QString::number(c.Level - 1));
    return true;
}

void TBalanceTableForm::FillTrialBalance()
{
    TQueryDataSet &ds = *QueryExDataSet;
    MainGrid->ClearGrid();
    // The row count is provisional. It is set again after the total row is placed.
    MainGrid->SetRowCount(std::max(20, ds.RecordCount() + 3));
    Decimal totals[6];
    int n = 1;
    for (ds.First(); !ds.Eof(); ds.Next(), ++n) {
        MainGrid->SetCells(0, n, QString::number(n));
        MainGrid->SetCells(1, n, ds.FieldByName(QStringLiteral("CodeName")).AsString());
        MainGrid->SetCells(2, n, ds.FieldByName(QStringLiteral("LongName")).AsString());
        // Only rows whose SelfID has five characters add to the totals. Deeper rows are shown but
        // not summed.
        const bool levelOne = ds.FieldByName(QStringLiteral("SelfID")).AsString().size() == 5;
        for (int i = 0; i < 6; ++i) {
            const Decimal v = FieldExact(ds, QString::fromLatin1(kFigures[i]));
            MainGrid->SetCells(3 + i, n, AmountText(v));
            if (levelOne)
                totals[i] = totals[i] + v;
        }
    }
    // After the loop, n is one past the last data row. With 4 records the data fills rows 1 to 4
    // and the total goes in row 5.
    MainGrid->SetCells(1, n, QStringLiteral("合计"));
    for (int i = 0; i < 6; ++i)
        MainGrid->SetCells(3 + i, n, AmountText(totals[i]));
    // The total row keeps column 0 blank, so the toolbar actions and double-click ignore it.
    MainGrid->SetRowCount(std::max(20, n + 1));
}

QString TBalanceTableForm::CurrentSelfID()
{
    const int row = MainGrid->Row();
    const QString code = MainGrid->Cells(1, row);
    TEveryRecord record;
    // An empty result makes the reconciliation and comparison actions do nothing.
    if (IsBlankStr(code) || IsBlankStr(MainGrid->Cells(0, row)) || !SubjectRecordByCode(code, record))
        return QString();
    return record.SAtypeId;
}

void TBalanceTableForm::tbDetailClick()
{
    const int row = MainGrid->Row();
    const QString code = MainGrid->Cells(1, row);
    if (IsBlankStr(code) || IsBlankStr(MainGrid->Cells(0, row)))
        return;
    TEveryRecord record;
    if (!SubjectRecordByCode(code, record))
        return;
    record.StartPeriod = FirstPeriod;
    record.EndPeriod = LastPeriod;
    // The detail ledger gets the same period range and unposted flag as the balance shown.
    record.Accounte = UnpostedFlag;
    ShowDetailLedgerFor(FunctionId, record, true, this);
}

void TBalanceTableForm::tbQueryClick()
{
    TTrialConditions c;
    if (!AskTrialBalanceConditions(c, this))
        return;
    UnpostedFlag = c.UnpostedFlag;
    FirstPeriod = c.FirstPeriod;
    LastPeriod = c.LastPeriod;
    // The wait cursor is set only after the dialog closes, and it is restored whether or not the
    // query succeeds.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (QueryTrialBalance(c))
        FillTrialBalance();
    QApplication::restoreOverrideCursor();
}

TBalanceTableForm *ShowTrialBalance(int FunctionId, QWidget *parent)
{
    // The window is shown before the conditions are asked for, so cancelling still leaves an empty
    // window open.
    auto *window = new TBalanceTableForm(FunctionId, parent);
    ShowMdiChild(window, parent);
    TTrialConditions c;
    if (!AskTrialBalanceConditions(c, window))
        return window;
    window->UnpostedFlag = c.UnpostedFlag;
    window->FirstPeriod = c.FirstPeriod;
    window->LastPeriod = c.LastPeriod;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Column settings are loaded before the fill. processEvents lets the window paint before the
    // server call blocks.
    window->MainGrid->LoadColSetup();
    QApplication::processEvents();
    if (window->QueryTrialBalance(c))
        window->FillTrialBalance();
    QApplication::restoreOverrideCursor();
    return window;
}
