/*
 * Shows the subject summary: the operator sets conditions, the server prepares the summary rows,
 * and the grid draws them in one of two column layouts. Control runs AskConditions, then Query,
 * then FillGrid. AskConditions fills Cond and the header labels. Query reopens RowSet and reads
 * the voucher counts from its parameters. FillGrid writes one row per record plus a total row, and
 * records in Hidden each row's subject id and tree position, which the reconcile and detail
 * actions read from the selected row.
 */
#include "uSubjectGather.h"

#include "AccountingPeriods.h"
#include "BookCalls.h"
#include "BookCommon.h"
#include "ClientDataSet.h"
#include "NumberRoutines.h"
#include "Rights.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uATypeWldz.h"
#include "uDataModule1.h"
#include "uDetailCount.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

namespace {

// The two display styles, in the order of cbxShowStyle's items; QuantityForm tests for index 1,
// 数量金额式.
const QString kAmountForm = QStringLiteral("金额式");
const QString kQuantityForm = QStringLiteral("数量金额式");

// Backgrounds of the parent subjects within the chosen depth, by level.
QColor LevelColor(int level)
{
    // Levels other than 1 to 3 return a default-constructed QColor.
    switch (level) {
    case 1:
        return QColor(0x98, 0xD8, 0xF3);
    case 2:
        return QColor(0xDB, 0xF0, 0xFD);
    case 3:
        return QColor(0xFC, 0xF8, 0xE2);
    default:
        return QColor();
    }
}

// Direction text of a signed balance: 平 for zero, 借 for positive units, 贷 for negative. For
// example, a closing of -150.00 reads 贷.
QString SideOf(const Decimal &value)
{
    return value.isZero() ? QStringLiteral("平") : value.units() > 0 ? QStringLiteral("借") : QStringLiteral("贷");
}

// The grid shows magnitudes only and leaves the sign to the 方向 columns that SideOf fills.
Decimal Abs(const Decimal &value)
{
    return value.units() < 0 ? -value : value;
}

// The balance's amount text, "0" when it is zero.
QString ClosingText(const Decimal &value)
{
    return value.isZero() ? QStringLiteral("0") : AmountText(Abs(value));
}

// Used only for the refusal message in Query.
void Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
}

} // namespace

TfrmSubjectGather::TfrmSubjectGather(int Function, QWidget *parent) : TfrmBaseQueryForm(parent), FunctionId(Function)
{
    setWindowTitle(QStringLiteral("科目汇总表"));
    lblCaption->setText(QStringLiteral("科目汇总表"));
    RowSet = new TClientDataSet(this);
    RowSet->ProviderName = QStringLiteral("QueryProvider");
    RowSet->RemoteServer = DataModule1->ComConnect;
    PrepareBookGrid(*MainGrid);
    cbxShowStyle = new QComboBox(pnlTitle);
    cbxShowStyle->setObjectName(QStringLiteral("cbxShowStyle"));
    cbxShowStyle->addItems({kAmountForm, kQuantityForm});
    cbxZeroFilter = new QComboBox(pnlTitle);
    cbxZeroFilter->setObjectName(QStringLiteral("cbxZeroFilter"));
    cbxZeroFilter->addItems({QStringLiteral("显示所有科目"), QStringLiteral("本期金额不为零"), QStringLiteral("累计金额不为零")});
    // Starts on 累计金额不为零; Query passes this index unchanged to PrepareSubjectSummary.
    cbxZeroFilter->setCurrentIndex(2);
    const auto label = [this](const char *name) {
        auto *l = new QLabel(pnlTitle);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblPeriod = label("lblPeriod");
    lblMaker = label("lblMaker");
    lblNumbers = label("lblNumbers");
    lblDates = label("lblDates");
    lblVoucherCount = label("lblVoucherCount");
    AddTitleRow(pnlTitle, {{QStringLiteral("会计期间："), lblPeriod},
                           {QStringLiteral("日期："), lblDates},
                           {QStringLiteral("凭证号："), lblNumbers},
                           {QStringLiteral("制单人："), lblMaker}});
    AddTitleRow(pnlTitle, {{QStringLiteral("显示方式："), cbxShowStyle},
                           {QStringLiteral("金额过滤："), cbxZeroFilter},
                           {QStringLiteral("凭证张数："), lblVoucherCount}});
    tbCondition = AddToolItem(TBToolbar1, QStringLiteral("查询条件"), "tbCondition");
    tbRefresh->setVisible(true);
    tbReconcile = AddToolItem(TBToolbar1, QStringLiteral("对账"), "tbReconcile");
    tbDetail = AddToolItem(TBToolbar1, QStringLiteral("明细账"), "tbDetail");
    tbExit->setVisible(true);
    // The grid is refilled only when the dialog is accepted and the query succeeds; a cancelled
    // dialog leaves the earlier answer on screen.
    connect(tbCondition, &QAction::triggered, this, [this] {
        if (AskConditions() && Query())
            FillGrid();
    });
    connect(tbRefresh, &QAction::triggered, this, [this] {
        if (Query())
            FillGrid();
    });
    // The zero filter is a parameter of the server call, not a client-side filter, so changing it
    // reruns the whole query with the same Cond.
    connect(cbxZeroFilter, &QComboBox::currentIndexChanged, this, [this] {
        if (Query())
            FillGrid();
    });
    // A style change needs no new query; ShowStyleChanged redraws the RowSet already fetched.
    connect(cbxShowStyle, &QComboBox::currentIndexChanged, this, &TfrmSubjectGather::ShowStyleChanged);
    connect(tbReconcile, &QAction::triggered, this, &TfrmSubjectGather::tbReconcileClick);
    connect(tbDetail, &QAction::triggered, this, &TfrmSubjectGather::tbDetailClick);
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, &TfrmSubjectGather::tbDetailClick);
    // Defaults that ShowRecord shows the first time the dialog opens; SubjectLevel 3 is cbxLevel's
    // last item, 第四级.
    Cond.PeriodNo = GetCurrentPeriod();
    Cond.SubjectLevel = 3;
    Cond.SelectKind = 1;
    BuildColumns();
    FormCreate();
}

bool TfrmSubjectGather::QuantityForm() const
{
    return cbxShowStyle->currentIndex() == 1;
}

void TfrmSubjectGather::BuildColumns()
{
    // The captions also decide the layout. The text before '|' is a shared header. The words 余额/金额
    // make a currency column, and 数量 gives the quantity data type. The amount form has 11 columns
    // and the quantity form 15, matching, in the same order, the cells FillGrid appends for each
    // row.
    const QStringList captions =
        QuantityForm()
            ? QStringList{QStringLiteral("行号"),          QStringLiteral("科目编号"),       QStringLiteral("科目名称"),
                          QStringLiteral("期初|　方向　"), QStringLiteral("期初|　数量　"),  QStringLiteral("期初|　余额　"),
                          QStringLiteral("本期借方|　数量"), QStringLiteral("本期借方|　金额"), QStringLiteral("本期贷方|数量　"),
                          QStringLiteral("本期贷方|金额　"), QStringLiteral("累计发生|借方金额"), QStringLiteral("累计发生|贷方金额"),
                          QStringLiteral("期末|方向"),     QStringLiteral("期末|数量"),      QStringLiteral("期末|余额")}
            : QStringList{QStringLiteral("行号"),          QStringLiteral("科目编号"),          QStringLiteral("科目名称"),
                          QStringLiteral("期初|方向　"),   QStringLiteral("期初|余额　"),       QStringLiteral("本期发生|借方金额"),
                          QStringLiteral("本期发生|贷方金额"), QStringLiteral("累计发生|借方金额　"), QStringLiteral("累计发生|贷方金额　"),
                          QStringLiteral("期末|方向"),     QStringLiteral("期末|余额")};
    MainGrid->ClearGrid();
    MainGrid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        TGridCol *col = MainGrid->GridCols()[c];
        col->SetCaption(captions[c]);
        col->ColName = captions[c];
        col->GetUniteHeader = captions[c].contains(QLatin1Char('|'));
        // Widths: 30 for the row number, 80 for the code, 200 for the name, 90 for every other
        // column.
        col->Width = c == 0 ? 30 : c == 1 ? 80 : c == 2 ? 200 : 90;
        const bool money = captions[c].contains(QStringLiteral("余额")) || captions[c].contains(QStringLiteral("金额"));
        col->SetControlType(money ? ctCurrency : ctDefault);
        if (captions[c].contains(QStringLiteral("数量")))
            col->SetDataTypePro(dpQuantity);
    }
    // Thirty blank rows are shown before any query has run.
    MainGrid->SetRowCount(30);
}

bool TfrmSubjectGather::AskConditions()
{
    // On cancel, Cond and the header labels keep their earlier values.
    if (!AskSubjectGatherConditions(Cond, this))
        return false;
    lblPeriod->setText(Cond.PeriodNo == 0 ? QStringLiteral("全年") : QString::number(Cond.PeriodNo));
    QString start, end, unused;
    // The start comes from the first period and the end from the last. For PeriodNo 0 (whole year)
    // that is period 1's start to period 12's end; for PeriodNo 5 both come from period 5.
    GetPeriodDates(Cond.PeriodNo == 0 ? 1 : Cond.PeriodNo, start, unused);
    GetPeriodDates(Cond.PeriodNo == 0 ? 12 : Cond.PeriodNo, unused, end);
    // In number mode an empty first number shows as 1 and an empty last as 所有, and the dates are
    // the period's span. In date mode the number label shows the full range and the dates are the
    // chosen ones.
    if (Cond.RangeKind == 0) {
        lblMaker->setText(Cond.MakerName);
        lblNumbers->setText(QStringLiteral("%1 %2 至 %3")
                                .arg(Cond.VoucherTypeName,
                                     Cond.RangeFirst.trimmed().isEmpty() ? QStringLiteral("1") : Cond.RangeFirst.trimmed(),
                                     Cond.RangeLast.trimmed().isEmpty() ? QStringLiteral("所有") : Cond.RangeLast.trimmed()));
        lblDates->setText(QStringLiteral("%1 至 %2").arg(start, end));
    } else {
        lblNumbers->setText(QStringLiteral("%1 %2 至 %3").arg(Cond.VoucherTypeName, QStringLiteral("1"), QStringLiteral("所有")));
        lblDates->setText(QStringLiteral("%1 至 %2").arg(Cond.RangeFirst, Cond.RangeLast));
    }
    return true;
}

bool TfrmSubjectGather::Query()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The previous answer's filter and parameters are cleared so none of them carry into this
    // call.
    RowSet->Close();
    RowSet->SetFilter(QString());
    RowSet->Params.Clear();
    QString refusal;
    try {
        // The server prepares the rows for this operator, zero filter and Cond. RowSet is then
        // opened, and FetchParams brings back the output counts read below.
        PrepareSubjectSummary(DataModule1->GetOperatorID(), cbxZeroFilter->currentIndex(), Cond);
        RowSet->Open();
        RowSet->FetchParams();
    } catch (const std::exception &e) {
        refusal = QString::fromUtf8(e.what());
        RowSet->Close();
    }
    // Reached on both paths, so the wait cursor is always restored before any message box.
    QApplication::restoreOverrideCursor();
    if (!refusal.isEmpty()) {
        // Nothing of an earlier answer stays on screen beside the refusal.
        MainGrid->ClearGrid();
        Hidden.clear();
        lblVoucherCount->clear();
        Hint(QStringLiteral("科目汇总表查询失败：%1").arg(refusal));
        return false;
    }
    // The counts are output parameters. The unposted count is derived: 40 vouchers with 35 posted
    // shows 未记账5张.
    const auto count = [this](const char *name) { return RowSet->Params.ParamByName(QString::fromLatin1(name)).AsInteger(); };
    const int vouchers = count("@VoucherCount"), posted = count("@HaveKeepAcnt");
    lblVoucherCount->setText(QStringLiteral("共%1张, 已记账%2张, 未记账%3张, 附件%4张")
                                 .arg(vouchers)
                                 .arg(posted)
                                 .arg(vouchers - posted)
                                 .arg(count("@AttachCount")));
    return true;
}

void TfrmSubjectGather::FillGrid()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MainGrid->ClearGrid();
    // Two empty rows and two empty Hidden entries are set first. After a refusal (inactive RowSet)
    // the grid is empty, and the row checks in the reconcile and detail actions still find an
    // empty SelfID.
    MainGrid->SetRowCount(2);
    Hidden = {THiddenRow{}, THiddenRow{}};
    if (!RowSet->Active()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    const bool quantity = QuantityForm();
    // Money totals use kMoneyScale and quantity totals scale 8; each running total starts as a
    // zero of its scale.
    const Decimal money(0, Decimal::kMoneyScale), qty0(0, 8);
    Decimal initQty = qty0, debitQty = qty0, creditQty = qty0;
    Decimal init = money, debit = money, credit = money, addDebit = money, addCredit = money;
    const int rows = RowSet->RecordCount();
    // Data takes rows 1 to rows, row rows+1 stays blank, and the total goes to rows+2. For
    // example, 5 records fill rows 1–5 and put the total at 7, with 30 rows shown. Hidden is sized
    // the same, so every grid row has an entry.
    MainGrid->SetRowCount(std::max(30, rows + 3));
    Hidden.resize(std::max(30, rows + 3));
    int n = 1;
    // n starts at 1 and advances with Next, so grid row n and Hidden[n] always describe the same
    // record.
    for (RowSet->First(); !RowSet->Eof(); RowSet->Next(), ++n) {
        const TClientDataSet &r = *RowSet;
        THiddenRow &h = Hidden[n];
        h = {r.FieldByName(QStringLiteral("SelfID")).AsString(), r.FieldByName(QStringLiteral("Direction")).AsString(),
             r.FieldByName(QStringLiteral("NodeIndex")).AsInteger(), r.FieldByName(QStringLiteral("NodeSum")).AsInteger()};
        const Decimal opening = FieldExact(r, QStringLiteral("InitTotal"));
        const Decimal openingQty = FieldExact(r, QStringLiteral("InitQty"));
        const Decimal d = FieldExact(r, QStringLiteral("DebitTotal")), c = FieldExact(r, QStringLiteral("LendTotal"));
        const Decimal dq = FieldExact(r, QStringLiteral("DebitQty")), cq = FieldExact(r, QStringLiteral("LendQty"));
        const Decimal ad = FieldExact(r, QStringLiteral("AddDebit")), ac = FieldExact(r, QStringLiteral("AddLend"));
        // The closing balance is signed, debit positive. For example, opening 100 + debit 30 −
        // credit 50 = 80, shown 借 80; opening 100 − credit 150 = −50, shown 贷 50.
        const Decimal closing = opening + d - c;
        QStringList cells{QString::number(n), r.FieldByName(QStringLiteral("CodeName")).AsString(),
                          r.FieldByName(QStringLiteral("LongName")).AsString(), SideOf(opening)};
        if (quantity) {
            // The closing quantity is negated by the sign of the closing amount, not by its own
            // sign. A zero closing amount shows quantity 0 whatever the quantity is.
            const Decimal closingQty = (openingQty + dq - cq);
            cells << QuantityText(Abs(openingQty)) << AmountText(Abs(opening)) << QuantityText(dq) << AmountText(d)
                  << QuantityText(cq) << AmountText(c) << AmountText(ad) << AmountText(ac) << SideOf(closing)
                  << (closing.isZero() ? QStringLiteral("0") : QuantityText(closing.units() < 0 ? -closingQty : closingQty))
                  << ClosingText(closing);
        } else {
            cells << AmountText(Abs(opening)) << AmountText(d) << AmountText(c) << AmountText(ad) << AmountText(ac)
                  << SideOf(closing) << ClosingText(closing);
        }
        MainGrid->SetRowCells(n, cells);
        // Colours only parent rows (NodeSum > 0) whose NodeIndex is below SubjectLevel + 2;
        // LevelColor has colours for levels 1 to 3 only.
        if (h.NodeIndex < Cond.SubjectLevel + 2 && h.NodeSum > 0)
            MainGrid->SetRowColor(n, LevelColor(h.NodeIndex));
        // Only first-level rows are summed, so child subjects already included in their parents
        // are not counted twice.
        if (h.NodeIndex == 1) {
            init = init + opening;
            initQty = initQty + openingQty;
            debit = debit + d;
            credit = credit + c;
            debitQty = debitQty + dq;
            creditQty = creditQty + cq;
            addDebit = addDebit + ad;
            addCredit = addCredit + ac;
        }
    }
    // A total row is written only for two or more records.
    if (rows >= 2) {
        const int total = rows + 2;
        const Decimal closing = init + debit - credit;
        QStringList cells{QString(), QStringLiteral("合计"), QString(), SideOf(init)};
        if (quantity) {
            const Decimal closingQty = initQty + debitQty - creditQty;
            cells << QuantityText(Abs(initQty)) << AmountText(Abs(init)) << QuantityText(debitQty) << AmountText(debit)
                  << QuantityText(creditQty) << AmountText(credit) << AmountText(addDebit) << AmountText(addCredit)
                  << SideOf(closing)
                  << (closing.isZero() ? QString() : QuantityText(closing.units() < 0 ? -closingQty : closingQty))
                  << ClosingText(closing);
        } else {
            cells << AmountText(Abs(init)) << AmountText(debit) << AmountText(credit) << AmountText(addDebit)
                  << AmountText(addCredit) << SideOf(closing) << ClosingText(closing);
        }
        MainGrid->SetRowCells(total, cells);
        // The total row's Hidden entry stays default with an empty SelfID, so the reconcile and
        // detail actions ignore it.
        MainGrid->SetRowColor(total, QApplication::palette().color(QPalette::ToolTipBase));
    }
    QApplication::restoreOverrideCursor();
}

void TfrmSubjectGather::ShowStyleChanged()
{
    // Columns are rebuilt for the new style and its saved column setup is loaded, keyed by the
    // style index, before the same rows are redrawn.
    BuildColumns();
    MainGrid->LoadColSetup(QString::number(cbxShowStyle->currentIndex()));
    FillGrid();
}

void TfrmSubjectGather::tbReconcileClick()
{
    const int row = MainGrid->Row();
    // Rejects the header row, rows past Hidden, and blank or total rows, whose SelfID is empty.
    if (row <= 0 || row >= Hidden.size() || Hidden[row].SelfID.isEmpty())
        return;
    ShowSubjectReconciliation(Hidden[row].SelfID, Cond.PostState, Cond.PeriodNo, this);
}

void TfrmSubjectGather::tbDetailClick()
{
    const int row = MainGrid->Row();
    if (row <= 0 || row >= Hidden.size() || Hidden[row].SelfID.isEmpty())
        return;
    TEveryRecord record;
    // The subject is looked up by the code shown in column 1; if the lookup fails, nothing opens.
    if (!SubjectRecordByCode(MainGrid->Cells(1, row), record))
        return;
    // Accounte is 0 only when the summary covered posted vouchers alone (PostState 0). A
    // whole-year summary (PeriodNo 0) opens the ledger over periods 1 to 12.
    record.Accounte = Cond.PostState != 0 ? 1 : 0;
    record.StartPeriod = Cond.PeriodNo == 0 ? 1 : Cond.PeriodNo;
    record.EndPeriod = Cond.PeriodNo == 0 ? 12 : Cond.PeriodNo;
    ShowDetailLedgerFor(FunctionId, record, true, this);
}

TfrmSubjectGather *ShowSubjectGather(int FunctionId, QWidget *parent)
{
    auto *window = new TfrmSubjectGather(FunctionId, parent);
    // The window is shown before the dialog; a cancelled dialog still returns it, with its blank
    // grid.
    ShowMdiChild(window, parent);
    if (!window->AskConditions())
        return window;
    window->MainGrid->LoadColSetup(QString::number(window->cbxShowStyle->currentIndex()));
    // Lets the window paint before the query blocks under the wait cursor.
    QApplication::processEvents();
    if (window->Query())
        window->FillGrid();
    return window;
}
