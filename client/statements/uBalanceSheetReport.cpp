// The statement window: its kinds, its build, the computation and the checks; the definition,
// the saved reports and the output are in the units beside it.
#include "uBalanceSheetReport.h"

#include "IVornServerAllDisp.h"
#include "NumberRoutines.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "SetState.h"
#include "ShowMdiChild.h"
#include "StatementWindowParts.h"
#include "StringExGrid.h"
#include "uCustomReportList.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uFormulaReportCheckResult.h"
#include "uReportPeriod.h"
#include "uReportRelationFormula.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace {

// The four fixed statements, one per kind from -1 to -4. Each column has a title, a width, and
// whether it holds money. The balance sheet's right-hand titles end in a full-width space, which
// keeps all eight column titles distinct from the left-hand ones.
const TStatementKind kFixedKinds[] = {
    {-1,
     QStringLiteral("资产负债表"),
     {{QStringLiteral("资产"), 156, false}, {QStringLiteral("行次"), 28, false}, {QStringLiteral("年初数"), 70, true},
      {QStringLiteral("期末数"), 70, true}, {QStringLiteral("负债及所有者权益"), 156, false},
      {QStringLiteral("行次　"), 40, false}, {QStringLiteral("年初数　"), 70, true}, {QStringLiteral("期末数　"), 70, true}}},
    {-2,
     QStringLiteral("利润表"),
     {{QStringLiteral("项目"), 220, false}, {QStringLiteral("行次"), 32, false}, {QStringLiteral("本月数"), 120, true},
      {QStringLiteral("本年累计数"), 120, true}}},
    {-3,
     QStringLiteral("现金流量表"),
     {{QStringLiteral("项目"), 320, false}, {QStringLiteral("行次"), 48, false}, {QStringLiteral("金额"), 120, true}}},
    {-4,
     QStringLiteral("利润分配表"),
     {{QStringLiteral("项目"), 220, false}, {QStringLiteral("行次"), 32, false}, {QStringLiteral("本年实际"), 120, true},
      {QStringLiteral("上年实际"), 120, true}}},
};

// A text-only tool button for the formula panel's bar.
QToolButton *RowButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

namespace StatementWindow {

void Say(const QString &caption, const QString &text, const QString &icon)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

// Column 0 is "A"; only columns up to 25 map to Latin letters, which is why LoadCustomKind caps
// custom kinds at 26 columns.
QString Letter(int col)
{
    return QString(QChar(u'A' + col));
}

// A data set on the provider the statement operations and OpenQuery leave their rows in.
std::unique_ptr<TClientDataSet> QueryProviderSet()
{
    auto rows = std::make_unique<TClientDataSet>();
    rows->ProviderName = QStringLiteral("QueryProvider");
    rows->RemoteServer = DataModule1->ComConnect;
    return rows;
}

// The rows the last operation left on "QueryProvider", cells A, B, ... up to `columns`.
QList<QStringList> ProviderRows(int columns)
{
    // Only fetches what the server already left on the provider; the operation that fills it must
    // run first.
    const auto rows = QueryProviderSet();
    rows->SetData(rows->DataRequest(QVariant()));
    QList<QStringList> result;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << rows->FieldByName(Letter(c)).AsString();
        result << cells;
    }
    return result;
}

// The first column of the first row of a query; empty when there is none.
QString QueryScalarText(const QString &sql)
{
    const auto rows = QueryProviderSet();
    // A failed query and an empty result both give an empty string.
    if (!OpenSqlIntoDataSet(sql, rows.get()) || rows->RecordCount() == 0)
        return QString();
    rows->First();
    return rows->Fields(0).AsString();
}

} // namespace StatementWindow

using namespace StatementWindow;

// The cash-flow statement with this period's and the last period's amounts, for the sets
// whose parameter AccountVocation reads 9.
const TStatementKind kCashFlowTwoPeriods{
    -3,
    QStringLiteral("现金流量表"),
    {{QStringLiteral("项目"), 320, false}, {QStringLiteral("行次"), 48, false}, {QStringLiteral("本期金额"), 120, true},
     {QStringLiteral("上期金额"), 120, true}}};

const TStatementKind *FixedStatementKind(int Kind)
{
    // Checked before the table, so for kind -3 the industry setting wins over the table's
    // single-amount entry.
    if (Kind == -3 && SetState::Industry() == 9)
        return &kCashFlowTwoPeriods;
    // Returns a pointer into static storage that lasts for the whole program; an unknown kind
    // gives nullptr, which ShowFinancialStatement treats as a possible custom kind.
    for (const TStatementKind &k : kFixedKinds)
        if (k.Kind == Kind)
            return &k;
    return nullptr;
}

TfrmZcfz::TfrmZcfz(int Function, const TStatementKind &StatementKind, QWidget *parent)
    : TfrmBaseQueryForm(parent), FunctionId(Function), Kind(StatementKind)
{
    setWindowTitle(Kind.Name);
    lblCaption->setText(Kind.Name);
    resize(1000, 640);
    for (QWidget *w : std::initializer_list<QWidget *>{lblSpeedFind, edtSpeedFind, sb_qz_Filtrate, sb_qz_Find, sb_qz_Setup})
        w->hide();
    tbFiltrate->setVisible(false);
    tbSetup->setVisible(false);
    tbFind->setVisible(false);

    // The leading number of the current period text, held to 1..12: 13 becomes 12 and 0 becomes 1.
    ReportMonth = std::clamp(StrToIntLead(GetCurrentPeriodText()), 1, 12);
    Footnote = Kind.Memo;

    // 打开报表, 审核, 锁定, 计算, 保存公式, 退出; the base window's set-up items stay hidden.
    tbOpen->setText(QStringLiteral("打开报表"));
    tbSelect->setText(QStringLiteral("审核"));
    tbSelect->setCheckable(true);
    tbLockFormula = new QAction(QStringLiteral("锁定"), this);
    tbLockFormula->setObjectName(QStringLiteral("tbLockFormula"));
    tbLockFormula->setToolTip(QStringLiteral("锁定公式"));
    tbLockFormula->setCheckable(true);
    TBToolbar1->insertAction(tbRefresh, tbLockFormula);
    tbRefresh->setText(QStringLiteral("计算"));
    tbRefresh->setToolTip(QStringLiteral("计算公式"));
    tbSave->setText(QStringLiteral("保存"));
    tbSave->setToolTip(QStringLiteral("保存公式"));
    for (QAction *a : {tbOpen, tbSelect, tbRefresh, tbSave, tbExit})
        a->setVisible(true);
    // The base window's own handlers for tbRefresh are cut off, so 计算 runs only tbRefreshClick.
    disconnect(tbRefresh, nullptr, this, nullptr);
    connect(tbRefresh, &QAction::triggered, this, &TfrmZcfz::tbRefreshClick);
    connect(tbSave, &QAction::triggered, this, &TfrmZcfz::tbSaveClick);
    connect(tbLockFormula, &QAction::triggered, this, &TfrmZcfz::tbLockFormulaClick);
    connect(tbSelect, &QAction::triggered, this, &TfrmZcfz::tbSelectClick);
    connect(tbOpen, &QAction::triggered, this, &TfrmZcfz::tbOpenClick);
    tbFormulaGuide = new QAction(QStringLiteral("向导"), this);
    tbFormulaGuide->setObjectName(QStringLiteral("tbFormulaGuide"));
    tbFormulaGuide->setToolTip(QStringLiteral("公式向导"));
    TBToolbar1->insertAction(tbRefresh, tbFormulaGuide);
    connect(tbFormulaGuide, &QAction::triggered, this, &TfrmZcfz::tbFormulaGuideClick);
    tbConversion = new QAction(QStringLiteral("表内"), this);
    tbConversion->setObjectName(QStringLiteral("tbConversion"));
    tbConversion->setToolTip(QStringLiteral("表内关系"));
    tbCompare = new QAction(QStringLiteral("表间关系"), this);
    tbCompare->setObjectName(QStringLiteral("tbCompare"));
    for (QAction *a : {tbConversion, tbCompare}) {
        // 表内 and 表间关系 appear for kinds -1, -2 and -4; 检查 below appears for -1, -2 and -3. Custom
        // kinds get neither.
        a->setVisible(Kind.Kind == -1 || Kind.Kind == -2 || Kind.Kind == -4);
        TBToolbar1->insertAction(tbLockFormula, a);
    }
    connect(tbConversion, &QAction::triggered, this, &TfrmZcfz::tbConversionClick);
    connect(tbCompare, &QAction::triggered, this, &TfrmZcfz::tbCompareClick);
    tbCheckFormula = new QAction(QStringLiteral("检查"), this);
    tbCheckFormula->setObjectName(QStringLiteral("tbCheckFormula"));
    tbCheckFormula->setToolTip(QStringLiteral("检查公式"));
    tbCheckFormula->setVisible(Kind.Kind == -1 || Kind.Kind == -2 || Kind.Kind == -3);
    TBToolbar1->insertAction(tbFormulaGuide, tbCheckFormula);
    connect(tbCheckFormula, &QAction::triggered, this, &TfrmZcfz::tbCheckFormulaClick);

    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->addTab(QStringLiteral("报表"));
    TabControl1->addTab(QStringLiteral("计算公式"));
    TabControl1->setShape(QTabBar::RoundedSouth);
    auto *lines = static_cast<QVBoxLayout *>(layout());
    // The tab bar goes directly below SplitterTree, the parent of the formula panel.
    lines->insertWidget(lines->indexOf(SplitterTree) + 1, TabControl1);
    connect(TabControl1, &QTabBar::currentChanged, this, &TfrmZcfz::TabControl1Change);
    BuildPrintPanel();

    // The formula panel: the cell's name and its formula over the definition grid.
    pnlFormula = new QWidget(SplitterTree);
    pnlFormula->setObjectName(QStringLiteral("pnlFormula"));
    pnlCell = new QLabel(pnlFormula);
    pnlCell->setObjectName(QStringLiteral("pnlCell"));
    pnlCell->setMinimumWidth(48);
    pnlCell->setAlignment(Qt::AlignCenter);
    pnlCell->setFrameShape(QFrame::StyledPanel);
    FormulaEdit = new QLineEdit(pnlFormula);
    FormulaEdit->setObjectName(QStringLiteral("FormulaEdit"));
    btnInsert = RowButton(pnlFormula, "btnInsert", QStringLiteral("插入行"), QStringLiteral("插入行\r\n快捷键：Insert"));
    btnDelete = RowButton(pnlFormula, "btnDelete", QStringLiteral("删除行"), QStringLiteral("删除行\r\n快捷键：Ctrl+Delete"));
    btnReIndex = RowButton(pnlFormula, "btnReIndex", QStringLiteral("自动规整公式"), QStringLiteral("自动规整公式"));
    btnReIndex->setCheckable(true);
    btnReIndex->setChecked(true);
    btnAllowHand = RowButton(pnlFormula, "btnAllowHand", QStringLiteral("允许手工修改"),
                             QStringLiteral("是否允许手工修改计算公式"));
    btnAllowHand->setCheckable(true);
    btnAllowHand->setChecked(true);
    btnInsert->setShortcut(QKeySequence(Qt::Key_Insert));
    btnDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    FormulaGrid = new TStringExGrid(pnlFormula);
    FormulaGrid->setObjectName(QStringLiteral("FormulaGrid"));
    FormulaGrid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goEditing);
    auto *bar = new QHBoxLayout;
    bar->addWidget(pnlCell);
    bar->addWidget(FormulaEdit, 1);
    for (QToolButton *b : {btnInsert, btnDelete, btnReIndex, btnAllowHand})
        bar->addWidget(b);
    auto *panel = new QVBoxLayout(pnlFormula);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addLayout(bar);
    panel->addWidget(FormulaGrid, 1);
    pnlFormula->hide();
    connect(btnInsert, &QToolButton::clicked, this, &TfrmZcfz::btnInsertClick);
    connect(btnDelete, &QToolButton::clicked, this, &TfrmZcfz::btnDeleteClick);
    // Up, the formulas show compact and take no edit; either way the statement is computed.
    connect(btnAllowHand, &QToolButton::toggled, this, [this] {
        ApplyLockState();
        FillFormulaGrid();
        // An audited report is not recomputed, so its figures stay as they were audited.
        if (AuditEID.isEmpty())
            ComputeStatement();
    });
    connect(FormulaEdit, &QLineEdit::textEdited, this, &TfrmZcfz::FormulaEditChange);
    connect(FormulaEdit, &QLineEdit::editingFinished, this, &TfrmZcfz::CommitFormulaCell);
    auto *acEditCancel = new QAction(this);
    acEditCancel->setObjectName(QStringLiteral("acEditCancel"));
    acEditCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    acEditCancel->setShortcutContext(Qt::WidgetShortcut);
    FormulaEdit->addAction(acEditCancel);
    connect(acEditCancel, &QAction::triggered, this, &TfrmZcfz::acEditCancelExecute);
    // Selecting a cell passes its column and row on to FormulaGridSelectCell; the can-select flag
    // is left as it arrived.
    FormulaGrid->OnSelectCell = [this](int col, int row, bool &) { FormulaGridSelectCell(col, row); };
    connect(FormulaGrid, &TCustomExGrid::OnDblClick, this, &TfrmZcfz::tbFormulaGuideClick);
    // The grid's own editor mirrors into the formula box; the edit counts when it ends.
    connect(FormulaGrid, &TDrawExGrid::OnSetEditText, this, [this](int col, int row, const QString &value) {
        // When editing is not allowed, the editor's text is thrown back to the stored formula.
        // Pool row r-1 and cell c-1 belong to grid row r and column c, because the grid's row 0
        // and column 0 are titles and numbers.
        if (!EditAllowed())
            FormulaGrid->SetCells(col, row, ShownCell(Pool.value(row - 1).value(col - 1)));
        else if (col == FEditCol && row == FEditRow)
            FormulaEdit->setText(value);
    });
    connect(FormulaGrid, &TCustomExGrid::OnEdited, this, &TfrmZcfz::CommitFormulaCell);
    // The filter claims F2 before any window shortcut can take it, so the key reaches OnKeyDown
    // below.
    FormulaGrid->installEventFilter(this);
    FormulaGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        // F2 in the grid moves the focus to the formula box; setting key to 0 keeps the grid from
        // opening its own editor.
        if (key == Qt::Key_F2) {
            FormulaEdit->setFocus();
            key = 0;
        }
    };
    // Ctrl+Tab anywhere in the window turns between the figures and the formulas.
    auto *acSwitchTab = new QAction(this);
    acSwitchTab->setObjectName(QStringLiteral("acSwitchTab"));
    acSwitchTab->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    acSwitchTab->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(acSwitchTab);
    // 1 - index flips between tab 0 and tab 1.
    connect(acSwitchTab, &QAction::triggered, this, [this] { TabControl1->setCurrentIndex(1 - TabControl1->currentIndex()); });

    // Both grids: column 0 the report row, then the statement's columns, money right-aligned
    // with the set's amount places.
    for (TStringExGrid *grid : {MainGrid, FormulaGrid}) {
        grid->SetDrawFooter(false);
        grid->SetDecimalSUM(KindDecimals(dkAmount));
        grid->SetFixTotalDecimal(true);
        // Figures as plain amounts: ledger digit cells do not fit the statement's columns.
        grid->CurrencyStyle()->SetDrawCurrency(false);
        // One extra leading column for the row number.
        grid->SetColCount(int(Kind.Columns.size()) + 1);
        grid->GridCols()[0]->SetCaption(QStringLiteral("序号"));
        grid->SetColWidths(0, 32);
        for (int c = 0; c < Kind.Columns.size(); ++c) {
            const auto &[title, width, money] = Kind.Columns[c];
            TGridCol *col = grid->GridCols()[c + 1];
            // Formula columns are headed by the letter the formulas use, such as "C 年初数"; ColName
            // keeps the bare title in both grids.
            col->SetCaption(grid == FormulaGrid ? Letter(c) + QStringLiteral(" ") + title : title);
            col->ColName = title;
            // Only the figures grid shows money columns as currency; formula cells stay plain
            // text.
            col->SetControlType(money && grid == MainGrid ? ctCurrency : ctDefault);
            // Item names run long and formulas longer than figures; figures get room for millions.
            const int shown = width > 100 && !money ? std::max(width, 300) : std::max(width, 56);
            grid->SetColWidths(c + 1, shown + (money ? (grid == FormulaGrid ? 160 : 30) : 0));
        }
    }
    MainGrid->AutoColWidth = false;
    // The formula grid always accepts typing; OnSetEditText decides through EditAllowed whether
    // the typed text stays.
    FormulaGrid->SetReadOnly(false);

    // Both grids exchange their rows with report files.
    acImport = new QAction(QStringLiteral("从文件导入"), this);
    acImport->setObjectName(QStringLiteral("acImport"));
    acExport = new QAction(QStringLiteral("导出到文件"), this);
    acExport->setObjectName(QStringLiteral("acExport"));
    connect(acImport, &QAction::triggered, this, &TfrmZcfz::acImportExecute);
    connect(acExport, &QAction::triggered, this, &TfrmZcfz::acExportExecute);
    acBalanceFormula = new QAction(QStringLiteral("舍位平衡"), this);
    acBalanceFormula->setObjectName(QStringLiteral("acBalanceFormula"));
    connect(acBalanceFormula, &QAction::triggered, this, &TfrmZcfz::acBalanceFormulaExecute);
    MainGrid->addAction(acBalanceFormula);
    // Both grids offer import and export in their context menu; 舍位平衡 appears only on the figures
    // grid.
    for (TStringExGrid *grid : {MainGrid, FormulaGrid}) {
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        grid->addActions({acImport, acExport});
    }
}

void TfrmZcfz::tbConversionClick()
{
    // 表内 checks the relations within this kind; 表间关系 below passes kind 0 and false for the checks
    // between statements.
    if (HasRight(kChecksRight, true))
        ShowCheckFormulas(Kind.Kind, true, this);
}

void TfrmZcfz::tbCompareClick()
{
    if (HasRight(kChecksRight, true))
        ShowCheckFormulas(0, false, this);
}

void TfrmZcfz::tbCheckFormulaClick()
{
    // The cell being edited is committed first, so the check sees it.
    CommitFormulaCell();
    QStringList lines;
    // Pool goes to the server as one line per row, with its cells separated by tabs; the report
    // dialog then reads the prepared results for the kind.
    for (const QStringList &row : Pool)
        lines << row.join(QLatin1Char('\t'));
    int result = 0;
    DataModule1->GetAppServer().PrepareStatementCheck(lines.join(QLatin1Char('\n')), Kind.Kind, ReportMonth, result);
    // A negative result opens no report.
    if (result < 0)
        return;
    TfmFormulaCheckReport report(this);
    report.Fill(Kind.Kind);
    report.exec();
}

void TfrmZcfz::TovEdit1Exit()
{
    // The company name is written only when the text differs from the last value written.
    // FCompanyName moves only after a successful write, so a failed write is tried again on the
    // next exit.
    if (TovEdit1->text() == FCompanyName)
        return;
    if (SetState::Write(QStringLiteral("CO_LongName"), TovEdit1->text(), QString()))
        FCompanyName = TovEdit1->text();
}

void TfrmZcfz::SetReportTitle(const QString &title)
{
    TabControl1->setTabText(0, title);
    edit_Print_Date->setText(title);
}

void TfrmZcfz::LoadSubjectList()
{
    // The names start from StatementSubjectNames and then gain every undeleted subject with
    // NodeIndex above 0, in code order; a failed query leaves only those starting names.
    Subjects.clear();
    SubjectNames = StatementSubjectNames();
    const auto rows = QueryProviderSet();
    if (!OpenSqlIntoDataSet(QStringLiteral("Select LongName, CodeName, SelfID, ParentID from AAAAAGE where Deleted = 0 "
                                           "and NodeIndex > 0 order by CodeName"),
                            rows.get()))
        return;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const TWizardSubject subject{rows->FieldByName(QStringLiteral("LongName")).AsString(),
                                     rows->FieldByName(QStringLiteral("CodeName")).AsString().trimmed(),
                                     rows->FieldByName(QStringLiteral("SelfID")).AsString().trimmed(),
                                     rows->FieldByName(QStringLiteral("ParentID")).AsString().trimmed()};
        Subjects.append(subject);
        SubjectNames.Add(subject.SelfID, subject.CodeName);
    }
}

bool TfrmZcfz::Build()
{
    // The cursor is restored after the try, so an exception in any step still resets it; the error
    // is shown and Build returns false.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool built = false;
    try {
        LoadSubjectList();
        // The lock state and the computation run only when the definition rows loaded.
        built = LoadDefinitionRows();
        if (built) {
            LoadFormulaLock();
            ComputeStatement();
            // The fixed statements open titled by the current period as the books write it.
            if (Kind.Kind >= -3 && Kind.Kind <= -1)
                SetReportTitle(QString::number(DataModule1->GetWorkingDate().year())
                               + QStringLiteral("年%1月报表").arg(ReportMonth, 2, 10, QLatin1Char('0')));
            TabControl1->setCurrentIndex(0);
        }
    } catch (const std::exception &e) {
        Say(QStringLiteral("错误"), QString::fromUtf8(e.what()), QStringLiteral("error"));
    }
    QApplication::restoreOverrideCursor();
    return built;
}

bool TfrmZcfz::ComputeStatement()
{
    // Copies taken first. The request sends Pool's rows and the kind, plus either the chosen month
    // or, in year mode, the current period with WholeYear set.
    const int month = ReportMonth;
    const bool yearMode = YearMode;
    QStringList lines;
    for (const QStringList &row : Pool)
        lines << row.join(QLatin1Char('\t'));
    QString missing, errors;
    int result = 0;
    DataModule1->GetAppServer().ComputeStatement({.Rows = lines.join(QLatin1Char('\n')),
                                                  .Kind = Kind.Kind,
                                                  .Month = yearMode ? StrToIntLead(GetCurrentPeriodText()) : month,
                                                  .WholeYear = yearMode},
                                                 missing, errors, result);
    // On a negative result the figures, errors and title keep what they showed before.
    if (result < 0)
        return false;
    // Each error line names its cell before a full-width colon; ShowValues reads that part to mark
    // the row.
    LastErrors = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The figures come back on QueryProvider, one row per report row and one cell per statement
    // column.
    ShowValues(ProviderRows(int(Kind.Columns.size())));
    const QString year = QString::number(DataModule1->GetWorkingDate().year());
    // Year mode titles the whole year; otherwise the month is not padded, unlike Build's title:
    // month 3 gives "…年3月报表" here and "…年03月报表" there.
    SetReportTitle(yearMode ? year + QStringLiteral("年报表") : year + QStringLiteral("年%1月报表").arg(month));
    return true;
}

void TfrmZcfz::ShowFirstError()
{
    if (!LastErrors.isEmpty())
        ShowMessageForm(QStringLiteral("错误"), LastErrors.first(), QStringLiteral("myok"), QString(), QStringLiteral("error"));
}

void TfrmZcfz::EnableCommands(bool enabled)
{
    // Disabling covers every command that edits or recomputes. Enabling turns them all on, then
    // lets ApplyLockState and SetAudited restrict them again for the lock and the audit.
    for (QAction *a : {tbSelect, tbConversion, tbCompare, tbLockFormula, tbCheckFormula, tbFormulaGuide, tbRefresh, tbSave})
        a->setEnabled(enabled);
    if (enabled) {
        ApplyLockState();
        SetAudited(AuditEID);
    }
}

void TfrmZcfz::ShowValues(const QList<QStringList> &values)
{
    MainGrid->ClearGrid();
    // One title row plus one row per value row; column 0 numbers them from 1.
    MainGrid->SetRowCount(int(values.size()) + 1);
    for (int r = 0; r < values.size(); ++r) {
        MainGrid->SetCells(0, r + 1, QString::number(r + 1));
        for (int c = 0; c < values[r].size(); ++c)
            MainGrid->SetCells(c + 1, r + 1, values[r][c]);
    }
    // The cells the computation reports as wrong: their rows in red, the reasons below.
    for (const QString &error : LastErrors) {
        // An error such as "C12：…" marks row 12: the text before the first full-width colon, minus
        // its first character, read as a number. Values of 0 (not a number) and rows past the grid
        // mark nothing.
        const QString cell = error.section(QStringLiteral("："), 0, 0);
        const int row = cell.mid(1).toInt();
        if (row > 0 && row < MainGrid->RowCount())
            MainGrid->SetRowTextColor(row, Qt::red);
    }
    lblStatus->setText(LastErrors.isEmpty() ? QString() : QStringLiteral("计算出错：") + LastErrors.join(QStringLiteral("；")));
}

QList<QStringList> TfrmZcfz::ShownRows(const TStringExGrid &grid) const
{
    QList<QStringList> rows;
    for (int r = 1; r < grid.RowCount(); ++r) {
        QStringList cells;
        // Columns 1 to the kind's column count, which skips the row-number column.
        for (int c = 1; c <= Kind.Columns.size(); ++c)
            cells << grid.Cells(c, r);
        rows << cells;
    }
    return rows;
}

void TfrmZcfz::tbRefreshClick()
{
    if (!HasRight(kComputeRight, true))
        return;
    CommitFormulaCell();
    // If the period picker leaves month at 0, the next steps switch to year mode, and ReportMonth
    // falls back to the current period.
    qint16 month = qint16(ReportMonth);
    if (!SelectReportPeriod(month, this))
        return;
    // An audited report stays as audited: computing again shows a new, unaudited report.
    if (!AuditEID.isEmpty()) {
        if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("当前报表已审核。重新计算将显示新的报表，已审核的报表仍然保存。是否继续？"),
                            QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
            != QLatin1String("myok"))
            return;
        // The audit mark is cleared before computing, so the new figures show as unaudited.
        SetAudited(QString());
    }
    // The computed figures are a report of their own: the saved report shown before stays as
    // saved; its footnote stays the window's for the reports computed after it.
    OpenReportId = 0;
    YearMode = month == 0;
    ReportMonth = YearMode ? std::clamp(StrToIntLead(GetCurrentPeriodText()), 1, 12) : month;
    // If the computation fails, nothing is saved and the current tab stays.
    if (!ComputeStatement())
        return;
    ShowFirstError();
    // The computed report becomes the working head's rows (a custom report's new saved
    // report), to be audited or reopened; the figures show whatever came of the save.
    const QString name = Kind.Custom() ? TabControl1->tabText(0) : Kind.Name;
    // A custom kind is saved under the title shown on the figures tab, a fixed kind under its own
    // name, together with the footnote ReportFootnote gives.
    SaveReport(name, ReportFootnote(), false);
    TabControl1->setCurrentIndex(0);
}

void TfrmZcfz::TabControl1Change(int index)
{
    // Tab 0 shows only the figures grid, and tab 1 only the formula panel.
    MainGrid->setVisible(index == 0);
    pnlFormula->setVisible(index == 1);
}

bool TfrmZcfz::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting the ShortcutOverride for a plain F2 lets it arrive at the grid as an ordinary key
    // press instead of firing a shortcut.
    if (watched == FormulaGrid && event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2 && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        event->accept();
        return true;
    }
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

void TfrmZcfz::closeEvent(QCloseEvent *event)
{
    // The cell being edited is committed first, so it counts toward Modified.
    CommitFormulaCell();
    if (Modified) {
        // 是 saves and closes (a failed save keeps the window open), 否 closes.
        const QString answer = ShowMessageForm(QString(), QStringLiteral("数据已经被更改，保存否？"),
                                               QStringLiteral("myyesnocancel"), QString(), QStringLiteral("question"));
        // "myignore" keeps the window open, and so does "myok" when SaveFormulas fails; every
        // other answer closes without saving.
        if (answer == QLatin1String("myignore") || (answer == QLatin1String("myok") && !SaveFormulas())) {
            event->ignore();
            return;
        }
    }
    TfrmBaseQueryForm::closeEvent(event);
}

bool LoadCustomKind(int Id, TStatementKind &Kind)
{
    const auto head = QueryProviderSet();
    // Exactly one head row must match; no row or several rows both fail with the connection
    // message.
    if (!OpenSqlIntoDataSet(QStringLiteral("Select * from AAAAAGN where SelfID=%1").arg(Id), head.get()) || head->RecordCount() != 1) {
        Say(QStringLiteral("错误"), QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("error"));
        return false;
    }
    head->First();
    Kind.Kind = Id;
    Kind.Name = head->FieldByName(QStringLiteral("LongName")).AsString();
    Kind.Memo = head->FieldByName(QStringLiteral("Memo")).AsString();
    Kind.Columns.clear();
    // The column count is held to 1..26 so the letters stay A to Z: 0 gives one column and 40
    // gives 26. Each column takes its title from the head's field of the same letter, gets width
    // 100, and is never money.
    const int count = std::clamp(head->FieldByName(QStringLiteral("ColCount")).AsString().toInt(), 1, 26);
    for (int c = 0; c < count; ++c)
        Kind.Columns.append({head->FieldByName(Letter(c)).AsString(), 100, false});
    return true;
}

TfrmZcfz *ShowFinancialStatement(int FunctionId, int Kind, QWidget *parent)
{
    TStatementKind kind;
    // Fixed kinds come from the table, and kinds above 4 load their head from the server. Any
    // other kind, including 1 to 4 and 0, opens nothing.
    if (const TStatementKind *fixed = FixedStatementKind(Kind))
        kind = *fixed;
    else if (Kind <= 4 || !LoadCustomKind(Kind, kind))
        return nullptr;
    auto *window = new TfrmZcfz(FunctionId, kind, parent);
    // A window that fails to build is deleted rather than shown, and the caller gets nullptr.
    if (!window->Build()) {
        delete window;
        return nullptr;
    }
    ShowMdiChild(window, parent);
    return window;
}

TfrmZcfz *ShowCustomReport(QWidget *parent)
{
    // Report types 1 to 4 are the fixed statements, opened as from their own commands.
    static const std::pair<int, int> fixed[] = {{212, -1}, {213, -2}, {215, -3}, {214, -4}};
    const qint64 id = SelectCustomReport(0, parent);
    // Ids 1 to 4 index the pairs of right and kind: id 3 needs right 215 and opens kind -3;
    // without the right, nothing opens.
    if (id >= 1 && id <= 4) {
        const auto [right, kind] = fixed[id - 1];
        return HasRight(right, true) ? ShowFinancialStatement(right, kind, parent) : nullptr;
    }
    // Ids above 4 open as custom kinds under the custom-report right; 0 and negative ids open
    // nothing.
    return id > 4 ? ShowFinancialStatement(kCustomReportRight, int(id), parent) : nullptr;
}
