/*
 * Shows one financial analysis sheet as a monthly grid and, on demand, a quarterly grid, computing
 * each line's formula with an evaluator whose operands are answered by this class.
 * LoadAnalysisSheet reads the sheet's lines into LinkGrid, so grid row r is LinkGrid[r - 1]. It
 * prefetches item values for every month key and both year keys, then fills columns in two passes:
 * lines whose Col is not "True" first, then lines whose Col is not "False". D operands come from
 * grdItemValue, then Fetched, then a single server ask; C operands read cells already shown. The
 * quarter grid is built once, on the first switch to it.
 */
#include "uUserFinanceReportAnalyse.h"

#include "IVornServerAllDisp.h"
#include "ResultCodes.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumRows = 18;
// Monthly columns are 0 行号, 1 会计期间, 2..13 the months (month m at m + 1) and 14 全年; quarterly
// columns are 2..5 (quarter q at q + 1) and 6 全年.
constexpr int kYearColumn = 14, kQuarterYearColumn = 6;
// Period keys: month m uses key m, the year column uses 14 in its first pass and 13 in its second,
// quarter q uses 20 + q, so 21..24.
constexpr int kYearFirstPass = 14, kYearSecondPass = 13, kQuarterKeys = 20;
// Written in place of any value equal to kZeroDenominator, and read back as 0 when a C operand
// names such a cell.
const QString kInfinity = QStringLiteral("+∞");
const QColor kHeadingColor(0xB0, 0xD8, 0xFF);   // $FFD8B0

const QStringList &MonthCaptions()
{
    static const QStringList months{QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"), QStringLiteral("四月"),
                                    QStringLiteral("五月"), QStringLiteral("六月"), QStringLiteral("七月"), QStringLiteral("八月"),
                                    QStringLiteral("九月"), QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
    return months;
}

// Gives both grids the same shape: two fixed columns, row number and caption, left aligned and 36
// and 190 wide; every value column is right aligned and 80 wide. Row 0 is the heading, so
// kMinimumRows + 1 rows leave 18 data rows.
void SetUpGrid(TStringExGrid *grid, const QStringList &captions)
{
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing);
    grid->SetReadOnly(true);
    grid->SetDrawFooter(false);
    grid->SetColCount(int(captions.size()));
    grid->SetFixedCols(2);
    for (int c = 0; c < captions.size(); ++c) {
        grid->GridCols()[c]->SetCaption(captions[c]);
        grid->GridCols()[c]->Alignment = c >= 2 ? taRightJustify : taLeftJustify;
        grid->SetColWidths(c, c == 0 ? 36 : c == 1 ? 190 : 80);
    }
    grid->SetRowCount(kMinimumRows + 1);
}

// The period number an entry of the missing lists begins with.
int LeadingPeriod(const QString &entry, int current)
{
    // Reads one character when the current period has one digit and two otherwise, dropping
    // spaces: with current 11, an entry starting "11" gives 11 and one starting "3 " gives 3; with
    // current 9, only the first character is read.
    return entry.left(current < 10 ? 1 : 2).remove(u' ').toInt();
}

} // namespace

// The find, filter and setup controls of the base form are hidden; the quarter toggle is placed
// just before 退出 on the toolbar.
TfrmFAReport::TfrmFAReport(int FunctionID, int SheetNumber, QWidget *parent) : TfrmBaseQueryForm(parent), Sheet(SheetNumber)
{
    setProperty("FunctionID", FunctionID);
    setWindowTitle(QStringLiteral("财务分析报表"));
    lblCaption->setText(QStringLiteral("财务分析报表"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblSpeedFind, edtSpeedFind, sb_qz_Filtrate, sb_qz_Find, sb_qz_Setup})
        w->hide();
    for (QAction *a : {tbFind, tbFiltrate, tbSetup})
        a->setVisible(false);
    tbExit->setVisible(true);
    tbQuarter = new QAction(this);
    SetQuarterCaption(QStringLiteral("季度报表(&J)"));
    tbQuarter->setObjectName(QStringLiteral("tbQuarter"));
    TBToolbar1->insertAction(tbExit, tbQuarter);
    connect(tbQuarter, &QAction::triggered, this, &TfrmFAReport::tbQuarterClick);

    QStringList monthly{QStringLiteral("行号"), QStringLiteral("会计期间")};
    monthly << MonthCaptions() << QStringLiteral("全年");
    SetUpGrid(MainGrid, monthly);
    grdMain2 = new TStringExGrid(this);
    grdMain2->setObjectName(QStringLiteral("grdMain2"));
    SetUpGrid(grdMain2, {QStringLiteral("行号"), QStringLiteral("季度"), QStringLiteral("一季度"), QStringLiteral("二季度"),
                         QStringLiteral("三季度"), QStringLiteral("四季度"), QStringLiteral("全年")});
    grdMain2->hide();
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setFont(DesignFont(QStringLiteral("黑体"), 18));
    lblNotice = new QLabel(this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    // Requires the base form's layout to be a QVBoxLayout that holds SplitterTree. Each index is
    // looked up after the previous insert, giving the order title, SplitterTree, quarter grid
    // (with stretch 1), notice; tbQuarterClick then shows either SplitterTree or the quarter grid.
    auto *lines = static_cast<QVBoxLayout *>(layout());
    lines->insertWidget(lines->indexOf(SplitterTree), lblTitle);
    lines->insertWidget(lines->indexOf(SplitterTree) + 1, grdMain2, 1);
    lines->insertWidget(lines->indexOf(grdMain2) + 1, lblNotice);
    dstQuery = new TQueryDataSet(this);
    dstGetValue = new TQueryDataSet(this);
    resize(1000, 560);
}

// First-pass lines: not headings, Col not "True", and a non-blank formula. A Col that is neither
// "True" nor "False" is computed in both passes.
bool TfrmFAReport::FirstPass(int row) const
{
    const TLine &l = LinkGrid.at(row - 1);
    return l.Title != QLatin1String("True") && l.Col != QLatin1String("True") && !l.Formular.trimmed().isEmpty();
}

bool TfrmFAReport::SecondPass(int row) const
{
    const TLine &l = LinkGrid.at(row - 1);
    return l.Title != QLatin1String("True") && l.Col != QLatin1String("False") && !l.Formular.trimmed().isEmpty();
}

// The zero-denominator check comes first, so percent lines also show +∞. A Pencent line shows
// value × 100 followed by %, e.g. 0.125 as 12.5%.
QString TfrmFAReport::Shown(int row, double value) const
{
    if (value == kZeroDenominator)
        return kInfinity;
    if (LinkGrid.at(row - 1).Pencent == QLatin1String("True"))
        return FloatToStrKind(3, value * 100) + QStringLiteral("%");
    return FloatToStrKind(3, value);
}

// Each formula is evaluated for one period key; the callback carries that key to every operand, so
// the same formula text yields a different column per key.
double TfrmFAReport::EvalAnalysisFormula(const QString &formula, int key)
{
    TAnalysisFormula evaluator;
    evaluator.Decimals = KindDecimals(dkAmount);
    evaluator.OnOperand = [this, key](const QString &operand) { return GetAnalysisOperand(operand, key); };
    return evaluator.Evaluate(formula);
}

// The first character chooses the operand kind and characters 1..3 give the number, e.g. "C003" →
// row 3 and "D12" → item 12. A C operand reads the cell in the column that matches the key: key 22
// reads quarterly column 3, keys 13 and 14 read column 14, and month key 5 reads column 6. An
// empty cell or one showing +∞ counts as 0, and any text that is neither C nor D is parsed as a
// number.
double TfrmFAReport::GetAnalysisOperand(const QString &text, int key)
{
    const QChar kind = text.isEmpty() ? QChar() : text[0].toUpper();
    const int number = text.mid(1, 3).trimmed().toInt();
    if (kind == u'C') {
        QString shown;
        if (key >= kQuarterKeys + 1)
            shown = grdMain2->Cells(key - kQuarterKeys + 1, number);
        else
            shown = MainGrid->Cells(key == kYearFirstPass || key == kYearSecondPass ? kYearColumn : key + 1, number);
        return shown.isEmpty() || shown == kInfinity ? 0 : StrToFloatKind(3, shown);
    }
    if (kind != u'D')
        return StrToFloatKind(3, text);
    // operator[] creates an empty cache entry for a new item, so every item asked once has an
    // entry, even when no value is cached for this key.
    TCachedItem &cached = grdItemValue[number];
    if (const auto found = cached.values.constFind(key); found != cached.values.cend())
        return StrToFloatKind(3, *found);
    // The item kind from an earlier answer is sent only for key 13 and the quarter keys. In
    // LoadAnalysisSheet those run after the month columns and key 14, whose answers fill
    // cached.kind.
    const bool sendKind = key == kYearSecondPass || key > kQuarterKeys;
    const auto fetched = Fetched.constFind({number, key});
    const TItemAnswer answer = fetched != Fetched.cend() ? *fetched : AskItem(number, key, sendKind ? cached.kind : QString());
    // An answer flagged as a missing report or missing item adds its text once to the matching
    // list; its Total is still used as the value.
    QStringList *missing = answer.Comment == resultcode::kAnalysisReportMissing ? &MissingReports
                           : answer.Comment == resultcode::kAnalysisItemMissing ? &MissingItems
                                                                                : nullptr;
    if (missing && !missing->contains(answer.CommentText))
        missing->append(answer.CommentText);
    const double value = StrToFloatKind(3, answer.Total);
    // The value is stored reformatted, so a later hit parses the same text that was computed now.
    cached.values.insert(key, FloatToStrKind(3, value));
    if (cached.kind.isEmpty())
        cached.kind = answer.ItemKind;
    return value;
}

// Asks the server for one item at one key through ReadAnalysisItem, passing OpenPeriod, and reads
// the answer from dstGetValue's output parameters.
TfrmFAReport::TItemAnswer TfrmFAReport::AskItem(int number, int key, const QString &kind)
{
    ReadAnalysisItem(*dstGetValue, number, key, OpenPeriod, kind);
    const auto out = [this](const char *name) { return dstGetValue->Params.ParamByName(QString::fromLatin1(name)).AsString(); };
    return {dstGetValue->Params.ParamByName(QStringLiteral("@nComment")).AsInteger(), out("@sComment"), out("@sItemKind"),
            out("@sTotal")};
}

// Collects the distinct item numbers named by D operands in all formulas, normalised through
// toInt, so "D003", "d 3" and "D3" are all item "3". When there are no items, or
// PrepareAnalysisItems returns 0 or less, nothing is stored and each operand falls back to
// AskItem.
void TfrmFAReport::FetchItems(const QList<int> &keys)
{
    QStringList items, keyTexts;
    static const QRegularExpression operand(QStringLiteral("[Dd]\\s*(\\d{1,3})"));
    for (const TLine &line : LinkGrid)
        for (const QRegularExpressionMatch &m : operand.globalMatch(line.Formular))
            if (const QString number = QString::number(m.captured(1).toInt()); !items.contains(number))
                items << number;
    for (int key : keys)
        keyTexts << QString::number(key);
    if (items.isEmpty() || DataModule1->GetAppServer().PrepareAnalysisItems(items.join(u','), keyTexts.join(u',')) <= 0)
        return;
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider");
    rows.RemoteServer = DataModule1->ComConnect;
    rows.SetData(rows.DataRequest(QVariant()));
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const auto field = [&rows](const char *name) { return rows.FieldByName(QString::fromLatin1(name)); };
        // Keyed by (item, period key), the same pair GetAnalysisOperand looks up; a repeated pair
        // keeps the last row read.
        Fetched.insert({field("ItemNo").AsInteger(), field("PeriodKey").AsInteger()},
                       {field("Comment").AsInteger(), field("CommentText").AsString(), field("ItemKind").AsString(),
                        field("Total").AsString()});
    }
}

// Rows are computed top to bottom, so within one pass a C operand sees rows above it already
// updated, and rows below it as the earlier pass left them (or empty, which reads as 0).
void TfrmFAReport::ComputeColumn(bool first, int key, int column)
{
    for (int row = 1; row <= LinkGrid.size(); ++row)
        if (first ? FirstPass(row) : SecondPass(row))
            MainGrid->SetCells(column, row, Shown(row, EvalAnalysisFormula(LinkGrid[row - 1].Formular, key)));
}

// Returns false only when the select fails. Otherwise the grid is rebuilt, months
// OpenPeriod..CurrentPeriod are computed, then the year column, and missing reports and items are
// announced.
bool TfrmFAReport::LoadAnalysisSheet()
{
    const QString sql =
        QStringLiteral("Select a.LongName,b.[Order],b.Item,b.Formular,b.Title,b.Pencent,b.Col From AAAAAGT a,AAAAAGU b "
                       "Where a.SelfID = b.SelfID and a.SelfID = %1 Order by b.[Order]")
            .arg(Sheet);
    if (ReadSelectRows(*dstQuery, sql) == resultcode::kFailed)
        return false;
    LinkGrid.clear();
    MainGrid->ClearGrid();
    // One row per line plus a spare, with at least 18, plus the heading row: 25 lines give max(18,
    // 26) + 1 = 27 rows.
    MainGrid->SetRowCount(std::max(kMinimumRows, dstQuery->RecordCount() + 1) + 1);
    QString title;
    for (dstQuery->First(); !dstQuery->Eof(); dstQuery->Next()) {
        const auto field = [this](const char *name) { return dstQuery->FieldByName(QString::fromLatin1(name)).AsString(); };
        // Every row of the join carries the sheet's LongName, so the title is the same whichever
        // row sets it last.
        title = field("LongName");
        LinkGrid << TLine{field("Formular"), field("Title"), field("Pencent"), field("Order"), field("Col")};
        const int row = int(LinkGrid.size());
        MainGrid->SetCells(0, row, QString::number(row));
        MainGrid->SetCells(1, row, field("Item"));
        if (LinkGrid.last().Title == QLatin1String("True"))
            MainGrid->SetRowColor(row, kHeadingColor);
    }
    lblTitle->setText(title);
    setWindowTitle(title);
    lblCaption->setText(title);

    QList<int> keys;
    for (int month = OpenPeriod; month <= CurrentPeriod; ++month)
        keys << month;
    // A single prefetch covers every month key plus the two year keys, so the computation below
    // mostly avoids one server call per item.
    FetchItems(keys << kYearFirstPass << kYearSecondPass);
    // The first pass runs over all months before any second pass, so second-pass lines can read
    // first-pass cells from any month.
    for (bool first : {true, false})
        for (int month = OpenPeriod; month <= CurrentPeriod; ++month)
            ComputeColumn(first, month, month + 1);
    bool currentMissing = false;
    // Walks backwards so removeAt does not shift entries not yet visited. Each missing report of
    // the current period is shown on its own and then removed, so ReportMissing does not list it
    // again.
    for (int i = int(MissingReports.size()) - 1; i >= 0; --i) {
        if (LeadingPeriod(MissingReports[i], CurrentPeriod) != CurrentPeriod)
            continue;
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("缺少报表:") + MissingReports[i] + QStringLiteral("请完成此报表再查看。"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        // Complete false makes ComputeQuarters leave out a quarter whose first month is the
        // current period.
        Complete = false;
        currentMissing = true;
        MissingReports.removeAt(i);
    }
    if (currentMissing) {
        for (int i = int(MissingItems.size()) - 1; i >= 0; --i)
            if (LeadingPeriod(MissingItems[i], CurrentPeriod) == CurrentPeriod)
                MissingItems.removeAt(i);
        // The current month's column is cleared for every row before the year column is computed.
        for (int row = 1; row < MainGrid->RowCount(); ++row)
            MainGrid->SetCells(CurrentPeriod + 1, row, QString());
    }
    // Both passes write the 全年 column, with key 14 first and key 13 second, following the same
    // pass order as the months.
    ComputeColumn(true, kYearFirstPass, kYearColumn);
    ComputeColumn(false, kYearSecondPass, kYearColumn);
    ReportMissing();
    bool infinite = false;
    // Only month columns OpenPeriod..CurrentPeriod are scanned, not 全年, and the scan stops at the
    // first +∞.
    for (int row = 1; row <= LinkGrid.size() && !infinite; ++row)
        for (int column = OpenPeriod + 1; column <= CurrentPeriod + 1 && !infinite; ++column)
            infinite = MainGrid->Cells(column, row) == kInfinity;
    lblNotice->setText(infinite ? QStringLiteral("[") + kInfinity + QStringLiteral("]表示计算公式中分母的计算结果为0") : QString());
    return true;
}

// Joins the remaining missing reports and items with \r separators; the message appears only when
// at least one list is non-empty.
void TfrmFAReport::ReportMissing()
{
    QString text;
    if (!MissingReports.isEmpty())
        text = QStringLiteral("缺少报表：") + QStringLiteral("\r") + MissingReports.join(QStringLiteral("\r"));
    if (!MissingItems.isEmpty())
        text += QStringLiteral("\r\r") + QStringLiteral("缺少报表项目：") + QStringLiteral("\r") + MissingItems.join(QStringLiteral("\r"));
    if (!text.trimmed().isEmpty())
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("缺少部分报表和报表项目,请先统计。\r\r") + text, QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
}

// Quarters start at (OpenPeriod + 2) / 3, so OpenPeriod 4 gives quarter 2. The last quarter is
// (CurrentPeriod + 2) / 3 when complete and (CurrentPeriod + 1) / 3 otherwise: CurrentPeriod 4
// gives 2 or 1, while CurrentPeriod 6 gives 2 either way. Row numbers, captions, colours and the
// 全年 column are copied from the monthly grid rather than computed again.
void TfrmFAReport::ComputeQuarters()
{
    // Set first; tbQuarterClick computes only while it is false.
    QuarterDone = true;
    const int firstQuarter = (OpenPeriod + 2) / 3;
    const int lastQuarter = Complete ? (CurrentPeriod + 2) / 3 : (CurrentPeriod + 1) / 3;
    grdMain2->ClearGrid();
    grdMain2->SetRowCount(std::max(kMinimumRows + 1, MainGrid->RowCount()));
    for (int row = 1; row < MainGrid->RowCount(); ++row) {
        grdMain2->SetCells(0, row, MainGrid->Cells(0, row));
        grdMain2->SetCells(1, row, MainGrid->Cells(1, row));
        grdMain2->SetCells(kQuarterYearColumn, row, MainGrid->Cells(kYearColumn, row));
        grdMain2->SetRowColor(row, MainGrid->RowColor(row));
    }
    QList<int> keys;
    for (int quarter = firstQuarter; quarter <= lastQuarter; ++quarter)
        keys << kQuarterKeys + quarter;
    // Quarter keys are 21..24, and GetAnalysisOperand sends them to grdMain2 for C operands and
    // with the cached item kind for D operands.
    FetchItems(keys);
    for (bool first : {true, false})
        for (int quarter = firstQuarter; quarter <= lastQuarter; ++quarter)
            for (int row = 1; row <= LinkGrid.size(); ++row)
                if (first ? FirstPass(row) : SecondPass(row))
                    grdMain2->SetCells(quarter + 1, row, Shown(row, EvalAnalysisFormula(LinkGrid[row - 1].Formular, kQuarterKeys + quarter)));
}

void TfrmFAReport::tbQuarterClick()
{
    // The quarterly grid being hidden means the monthly view is on screen, so this click switches
    // to quarters.
    const bool toQuarters = grdMain2->isHidden();
    if (toQuarters && !QuarterDone)
        ComputeQuarters();
    grdMain2->setVisible(toQuarters);
    SplitterTree->setVisible(!toQuarters);
    SetQuarterCaption(toQuarters ? QStringLiteral("月报表(&M)") : QStringLiteral("季度报表(&J)"));
}

// A toolbar button shows no underlined letter, so the caption's letter becomes the shortcut.
void TfrmFAReport::SetQuarterCaption(const QString &caption)
{
    tbQuarter->setText(caption);
    // QKeySequence::mnemonic turns "季度报表(&J)" into Alt+J and "月报表(&M)" into Alt+M.
    tbQuarter->setShortcut(QKeySequence::mnemonic(caption));
}

// The form deletes itself when closed. When the ledger is not yet opened, it stays shown but
// empty, because nothing is loaded.
TfrmFAReport *ShowFinanceAnalysis(int FunctionID, int Sheet, QWidget *parent)
{
    auto *form = new TfrmFAReport(FunctionID, Sheet, parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(form, parent);
    if (IsLedgerNotOpened()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("系统还未开账，不能使用该模块。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return form;
    }
    form->MainGrid->LoadColSetup();
    // Periods are clamped to 1..12 before loading, so a setting of 0 becomes period 1.
    form->OpenPeriod = std::clamp(SetState::OpenPeriod(), 1, 12);
    form->CurrentPeriod = std::clamp(GetPeriodSetting(), 1, 12);
    form->LoadAnalysisSheet();
    return form;
}
