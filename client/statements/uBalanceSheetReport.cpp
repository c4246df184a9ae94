#include "uBalanceSheetReport.h"

#include "IVornServerAllDisp.h"
#include "NumberRoutines.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "ServerParams.h"
#include "SetState.h"
#include "ShowMdiChild.h"
#include "FormulaWizardForm.h"
#include "ServerParams.h"
#include "StatementFormula.h"
#include "StatementSheet.h"
#include "StatementReportFile.h"
#include "StatementSql.h"
#include "StringExGrid.h"
#include "uCustomEditReportName.h"
#include "uCustomReportList.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uAbandonBalanceFormula.h"
#include "uFormulaReportCheckResult.h"
#include "uReportPeriod.h"
#include "uReportRelationFormula.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace {

constexpr int kComputeRight = 152, kRoundingRight = 153, kChecksRight = 159, kSaveFormulasRight = 156, kAuditRight = 157, kOpenReportRight = 158,
              kReportFileRight = 154, kCustomReportRight = 244;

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

void Say(const QString &caption, const QString &text, const QString &icon = QStringLiteral("warning"))
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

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
    if (!OpenSqlIntoDataSet(sql, rows.get()) || rows->RecordCount() == 0)
        return QString();
    rows->First();
    return rows->Fields(0).AsString();
}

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

// The cash-flow statement with this period's and the last period's amounts, for the sets
// whose parameter AccountVocation reads 9.
const TStatementKind kCashFlowTwoPeriods{
    -3,
    QStringLiteral("现金流量表"),
    {{QStringLiteral("项目"), 320, false}, {QStringLiteral("行次"), 48, false}, {QStringLiteral("本期金额"), 120, true},
     {QStringLiteral("上期金额"), 120, true}}};

const TStatementKind *FixedStatementKind(int Kind)
{
    if (Kind == -3 && SetState::Industry() == 9)
        return &kCashFlowTwoPeriods;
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

    ReportMonth = std::clamp(StrToIntLead(GetCurrentPeriodText()), 1, 12);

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
    FormulaGrid->OnSelectCell = [this](int col, int row, bool &) { FormulaGridSelectCell(col, row); };
    connect(FormulaGrid, &TCustomExGrid::OnDblClick, this, &TfrmZcfz::tbFormulaGuideClick);
    // The grid's own editor mirrors into the formula box; the edit counts when it ends.
    connect(FormulaGrid, &TDrawExGrid::OnSetEditText, this, [this](int col, int row, const QString &value) {
        if (!EditAllowed())
            FormulaGrid->SetCells(col, row, ShownCell(Pool.value(row - 1).value(col - 1)));
        else if (col == FEditCol && row == FEditRow)
            FormulaEdit->setText(value);
    });
    connect(FormulaGrid, &TCustomExGrid::OnEdited, this, &TfrmZcfz::CommitFormulaCell);
    FormulaGrid->installEventFilter(this);
    FormulaGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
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
    connect(acSwitchTab, &QAction::triggered, this, [this] { TabControl1->setCurrentIndex(1 - TabControl1->currentIndex()); });

    // Both grids: column 0 the report row, then the statement's columns, money right-aligned
    // with the set's amount places.
    for (TStringExGrid *grid : {MainGrid, FormulaGrid}) {
        grid->SetDrawFooter(false);
        grid->SetDecimalSUM(KindDecimals(dkAmount));
        grid->SetFixTotalDecimal(true);
        // Figures as plain amounts: ledger digit cells do not fit the statement's columns.
        grid->CurrencyStyle()->SetDrawCurrency(false);
        grid->SetColCount(int(Kind.Columns.size()) + 1);
        grid->GridCols()[0]->SetCaption(QStringLiteral("序号"));
        grid->SetColWidths(0, 32);
        for (int c = 0; c < Kind.Columns.size(); ++c) {
            const auto &[title, width, money] = Kind.Columns[c];
            TGridCol *col = grid->GridCols()[c + 1];
            col->SetCaption(grid == FormulaGrid ? Letter(c) + QStringLiteral(" ") + title : title);
            col->ColName = title;
            col->SetControlType(money && grid == MainGrid ? ctCurrency : ctDefault);
            // Item names run long and formulas longer than figures; figures get room for millions.
            const int shown = width > 100 && !money ? std::max(width, 300) : std::max(width, 56);
            grid->SetColWidths(c + 1, shown + (money ? (grid == FormulaGrid ? 160 : 30) : 0));
        }
    }
    MainGrid->AutoColWidth = false;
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
    for (TStringExGrid *grid : {MainGrid, FormulaGrid}) {
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        grid->addActions({acImport, acExport});
    }
}

void TfrmZcfz::tbConversionClick()
{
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
    CommitFormulaCell();
    QStringList lines;
    for (const QStringList &row : Pool)
        lines << row.join(QLatin1Char('\t'));
    int result = 0;
    DataModule1->GetAppServer().PrepareStatementCheck(lines.join(QLatin1Char('\n')), Kind.Kind, ReportMonth, result);
    if (result < 0)
        return;
    TfmFormulaCheckReport report(this);
    report.Fill(Kind.Kind);
    report.exec();
}

bool TfrmZcfz::IsAmountColumn(int col) const
{
    switch (Kind.Kind) {
    case -1: return col == 3 || col == 4 || col == 7 || col == 8;
    case -2:
    case -4: return col == 3 || col == 4;
    case -3: return col == 3;
    default: return true;
    }
}

// 舍位平衡: the shown figures in a larger unit, the balance pairs' cents moved back; only the
// grid changes (nothing is saved, the unit label stays).
void TfrmZcfz::acBalanceFormulaExecute()
{
    if (!HasRight(kRoundingRight, true))
        return;
    QString formulas;
    int places = 0;
    if (!AskRoundingFormulas(Kind.Kind, formulas, places, this) || places <= 0)
        return;
    TStatementSheet sheet;
    sheet.Columns = int(Kind.Columns.size());
    sheet.Decimals = KindDecimals(dkAmount);
    sheet.Rows = ShownRows(*MainGrid);
    TRoundingBalance balance(sheet);
    TStatementFormula evaluator;
    try {
        balance.Run(evaluator, places, formulas.split(u'\n'), [this](int col) { return IsAmountColumn(col); });
    } catch (const ECalculate &e) {
        Say(QStringLiteral("错误"), e.Message(), QStringLiteral("error"));
    }
    gdCarry = balance.Marks;
    for (int r = 0; r < sheet.Rows.size(); ++r)
        for (int c = 0; c < sheet.Rows[r].size(); ++c)
            MainGrid->SetCells(c + 1, r + 1, sheet.Rows[r][c]);
}

void TfrmZcfz::BuildPrintPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlReportInfo"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    auto field = [&](const char *name, const QString &caption, QWidget *control, int stretch) {
        auto *label = new QLabel(caption, panel);
        label->setObjectName(QString::fromLatin1(name));
        row->addWidget(label);
        row->addWidget(control, stretch);
    };
    TovEdit1 = new QLineEdit(panel);
    TovEdit1->setObjectName(QStringLiteral("TovEdit1"));
    FCompanyName = SetState::CompanyName();
    TovEdit1->setText(FCompanyName);
    // The report's date: the login date, as the books' period is that of the login.
    DatePicker = new QDateEdit(DataModule1->GetWorkingDate(), panel);
    DatePicker->setObjectName(QStringLiteral("DatePicker"));
    DatePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DatePicker->setCalendarPopup(true);
    edit_Print_Date = new QLineEdit(panel);
    edit_Print_Date->setObjectName(QStringLiteral("edit_Print_Date"));
    edit_Print_Date->setReadOnly(true);
    TovEdit2 = new QLineEdit(QStringLiteral("元"), panel);
    TovEdit2->setObjectName(QStringLiteral("TovEdit2"));
    TovEdit2->setReadOnly(true);
    TovEdit2->setMaximumWidth(40);
    field("lblCompany1", QStringLiteral("制表单位："), TovEdit1, 3);
    field("lblDate", QStringLiteral("制表日期："), DatePicker, 0);
    field("lblPeriod", QStringLiteral("报表期间："), edit_Print_Date, 1);
    field("lblUnit", QStringLiteral("单位："), TovEdit2, 0);
    auto *lines = static_cast<QVBoxLayout *>(layout());
    lines->insertWidget(lines->indexOf(SplitterTree), panel);
    connect(TovEdit1, &QLineEdit::editingFinished, this, &TfrmZcfz::TovEdit1Exit);
}

void TfrmZcfz::TovEdit1Exit()
{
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

QString TfrmZcfz::ShownCell(const QString &stored) const
{
    return ShownCell(stored, !btnAllowHand->isChecked());
}

QString TfrmZcfz::ShownCell(const QString &stored, bool compact) const
{
    // Custom reports show their formulas as stored while they are edited by hand.
    if (!RemoveSpaces(stored).startsWith(QLatin1Char('=')) || (Kind.Custom() && !compact))
        return stored;
    return SubjectNames.Shown(stored, compact ? CompactStatementFunction(Kind.Kind) : QString());
}

QString TfrmZcfz::StoredCell(const QString &shown) const
{
    return RemoveSpaces(shown).startsWith(QLatin1Char('=')) ? SubjectNames.Stored(shown) : shown;
}

bool TfrmZcfz::LoadDefinitionRows()
{
    int result = 0;
    DataModule1->GetAppServer().PrepareStatementRows(Kind.DefinitionKey(), result);
    // Older sets keep some formulas by subject code: they are read in either form.
    Pool = result > 0 ? ProviderRows(int(Kind.Columns.size())) : QList<QStringList>();
    for (QStringList &row : Pool)
        for (QString &cell : row)
            cell = StoredCell(cell);
    if (Pool.isEmpty())
        Pool << QStringList(QList<QString>(Kind.Columns.size()));
    FillFormulaGrid();
    return true;
}

void TfrmZcfz::FillFormulaGrid()
{
    FillFormulaGrid(!btnAllowHand->isChecked());
}

void TfrmZcfz::FillFormulaGrid(bool compact)
{
    // The grid moves its cell while it is refilled: that is no edit to take.
    const bool committing = std::exchange(FCommitting, true);
    FormulaGrid->ClearGrid();
    FormulaGrid->SetRowCount(int(Pool.size()) + 1);
    for (int r = 0; r < Pool.size(); ++r) {
        FormulaGrid->SetCells(0, r + 1, QString::number(r + 1));
        for (int c = 0; c < Pool[r].size(); ++c)
            FormulaGrid->SetCells(c + 1, r + 1, ShownCell(Pool[r][c], compact));
    }
    FCommitting = committing;
    RememberCell(std::max(1, FormulaGrid->Col()), std::clamp(FormulaGrid->Row(), 1, int(Pool.size())));
}

void TfrmZcfz::RememberCell(int col, int row)
{
    FEditCol = col;
    FEditRow = row;
    FEditText = FormulaGrid->Cells(col, row);
    pnlCell->setText(Letter(col - 1) + QString::number(row));
    FormulaEdit->setText(FEditText);
}

void TfrmZcfz::LoadFormulaLock()
{
    // A custom type keeps its lock on its own head; a fixed statement on its working head.
    LockEID = QueryScalarText(Kind.Custom() ? QStringLiteral("Select LockEID from AAAAAGN Where SelfID =%1").arg(Kind.Kind)
                                            : QStringLiteral("Set Nocount on\r\nSelect LockEID from AAAAAGN Where Tag =%1")
                                                  .arg(Kind.HeadTag()))
                  .trimmed();
    ApplyLockState();
}

void TfrmZcfz::ApplyLockState()
{
    const QString self = DataModule1->GetOperatorID();
    tbLockFormula->setChecked(Locked());
    tbLockFormula->setEnabled(LockEID.isEmpty() || LockEID == self || self == QLatin1String("00000"));
    FormulaEdit->setReadOnly(!EditAllowed());
    FormulaGrid->SetReadOnly(!EditAllowed());
    btnInsert->setEnabled(EditAllowed());
    btnDelete->setEnabled(EditAllowed());
}

bool TfrmZcfz::Build()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool built = false;
    try {
        LoadSubjectList();
        built = LoadDefinitionRows();
        if (built) {
            LoadFormulaLock();
            ComputeStatement();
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
    const int month = ReportMonth;
    const bool yearMode = YearMode;
    QStringList lines;
    for (const QStringList &row : Pool)
        lines << row.join(QLatin1Char('\t'));
    QString missing, errors;
    int result = 0;
    DataModule1->GetAppServer().ComputeStatement(0, lines.join(QLatin1Char('\n')), Kind.Kind,
                                                 yearMode ? StrToIntLead(GetCurrentPeriodText()) : month,
                                                 yearMode ? 1 : 0, missing, errors, result);
    if (result < 0)
        return false;
    LastErrors = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ShowValues(ProviderRows(int(Kind.Columns.size())));
    const QString year = QString::number(DataModule1->GetWorkingDate().year());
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
    for (QAction *a : {tbSelect, tbConversion, tbCompare, tbLockFormula, tbCheckFormula, tbFormulaGuide, tbRefresh, tbSave})
        a->setEnabled(enabled);
    if (enabled)
        ApplyLockState();
}

void TfrmZcfz::ShowValues(const QList<QStringList> &values)
{
    MainGrid->ClearGrid();
    MainGrid->SetRowCount(int(values.size()) + 1);
    for (int r = 0; r < values.size(); ++r) {
        MainGrid->SetCells(0, r + 1, QString::number(r + 1));
        for (int c = 0; c < values[r].size(); ++c)
            MainGrid->SetCells(c + 1, r + 1, values[r][c]);
    }
    // The cells the computation reports as wrong: their rows in red, the reasons below.
    for (const QString &error : LastErrors) {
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
    qint16 month = qint16(ReportMonth);
    if (!SelectReportPeriod(month, this))
        return;
    // An audited report stays as audited: computing again shows a new, unaudited report.
    if (!AuditEID.isEmpty()) {
        if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("当前报表已审核。重新计算将显示新的报表，已审核的报表仍然保存。是否继续？"),
                            QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
            != QLatin1String("myok"))
            return;
        SetAudited(QString());
        OpenReportId = 0;
    }
    YearMode = month == 0;
    ReportMonth = YearMode ? std::clamp(StrToIntLead(GetCurrentPeriodText()), 1, 12) : month;
    if (!ComputeStatement())
        return;
    ShowFirstError();
    // The computed report becomes the working head's rows (a custom report's new saved
    // report), to be audited or reopened.
    if (const qint64 head = SaveResultHead(); head > 0)
        SaveRowsUnder(head, ShownRows(*MainGrid));
    TabControl1->setCurrentIndex(0);
}

QString TfrmZcfz::ReportFootnote() const
{
    return QStringLiteral("制表单位:") + TovEdit1->text() + QStringLiteral("，制表日期：") +
           DatePicker->date().toString(QStringLiteral("yyyy-MM-dd"));
}

qint64 TfrmZcfz::SaveResultHead()
{
    const QString find = QStringLiteral("select Max(SelfID) as Id From AAAAAGN where Tag = %1").arg(Kind.HeadTag());
    const QString name = Kind.Custom() ? TabControl1->tabText(0) : Kind.Name;
    for (;;) {
        // A fixed statement keeps one working head, its name and footnote those of the last
        // computation; a custom type gets a saved report each time. Version: the month the
        // head was made for, never changed.
        const qint64 head = Kind.Custom() ? 0 : QueryScalarText(find).toLongLong();
        const QString sql =
            head > 0 ? QStringLiteral("Update AAAAAGN Set LongName=%1, Memo=%2, ColCount=%3 where SelfID=%4")
                           .arg(SqlLiteral(name), SqlLiteral(ReportFootnote()), QString::number(Kind.Columns.size() + 1),
                                QString::number(head))
                     : QStringLiteral("Insert Into AAAAAGN (LongName,Memo,ColCount,Tag,Version) Values (%1,%2,%3,%4,'%5')")
                           .arg(SqlLiteral(name), SqlLiteral(ReportFootnote()), QString::number(Kind.Columns.size() + 1),
                                QString::number(Kind.HeadTag()), QString::number(ReportMonth));
        int result = -1;
        try {
            DataModule1->GetAppServer().ExecSql(sql, result);
        } catch (const std::exception &) {
            result = -1;
        }
        const qint64 saved = result >= 0 ? QueryScalarText(find).toLongLong() : 0;
        if (saved > 0)
            return saved;
        const QString answer = ShowMessageForm(QStringLiteral("错误"), QStringLiteral("保存数据出错，请选择处理方式"),
                                               QStringLiteral("myabortretryignore"), QString(), QStringLiteral("error"));
        if (answer != QLatin1String("myok"))
            return 0;   // 中止, or 忽略: the figures stay shown, unsaved
    }
}

qint64 TfrmZcfz::SaveRowsUnder(qint64 key, const QList<QStringList> &rows)
{
    // The rows go under a batch number of their own; the server makes them the key's rows
    // in one step, or leaves the former rows whole.
    const qint64 batch = QRandomGenerator::global()->bounded(qint64(1000000000), qint64(2000000000));
    IVornServerAllDisp server = DataModule1->GetAppServer();
    for (const QStringList &row : rows) {
        QString columns, values;
        for (int c = 0; c < row.size(); ++c) {
            columns += QLatin1Char(',') + Letter(c);
            values += QLatin1Char(',') + SqlLiteral(row[c]);
        }
        int result = 0;
        server.ExecSql(QStringLiteral("Insert into AAAAAGK( SelfID%1) Values (%2%3)").arg(columns, QString::number(batch), values),
                       result);
        if (result < 0)
            return result;
    }
    int saved = 0;
    server.SaveStatementHeader(key, batch, saved);
    return saved;
}

bool TfrmZcfz::SaveFormulas()
{
    if (!HasRight(kSaveFormulasRight, true))
        return false;
    CommitFormulaCell();
    try {
        if (SaveRowsUnder(Kind.DefinitionKey(), Pool) < 0) {
            Say(QStringLiteral("错误"), QStringLiteral("保存公式失败。"), QStringLiteral("error"));
            return false;
        }
    } catch (const std::exception &e) {
        Say(QStringLiteral("错误"), QString::fromUtf8(e.what()), QStringLiteral("error"));
        return false;
    }
    Modified = false;
    return true;
}

void TfrmZcfz::tbSaveClick()
{
    SaveFormulas();
}

void TfrmZcfz::tbLockFormulaClick()
{
    if (!HasRight(kAuditRight, true)) {
        ApplyLockState();
        return;
    }
    // The server records the lock for this login's operator, or refuses when another holds it.
    DataModule1->GetAppServer().LockStatementFormulas(Kind.DefinitionKey(), Locked() ? 0 : 1);
    LoadFormulaLock();
}

void TfrmZcfz::SetAudited(const QString &auditor)
{
    AuditEID = auditor;
    tbSelect->setChecked(!AuditEID.isEmpty());
}

void TfrmZcfz::tbSelectClick()
{
    const QString self = DataModule1->GetOperatorID();
    if (!HasRight(kAuditRight, true) || (!AuditEID.isEmpty() && AuditEID != self)) {
        SetAudited(AuditEID);
        return;
    }
    IVornServerAllDisp server = DataModule1->GetAppServer();
    if (!AuditEID.isEmpty()) {
        if (OpenReportId > 0 && server.AuditStatementReport(OpenReportId, 0) == 0)
            SetAudited(QString());
        else
            SetAudited(AuditEID);
        return;
    }
    // A new saved copy of the shown figures, named by the operator, audited by him.
    QString name = TabControl1->tabText(0), memo = ReportFootnote();
    if (!EditReportName(name, memo, this)) {
        SetAudited(QString());
        return;
    }
    int result = 0;
    server.ExecSql(QStringLiteral("Insert Into AAAAAGN (LongName,Memo,ColCount,Tag) Values (%1,%2,%3,%4)")
                       .arg(SqlLiteral(name.left(66)), SqlLiteral(memo.left(255)), QString::number(Kind.Columns.size() + 1),
                            QString::number(Kind.Kind)),
                   result);
    const qint64 report =
        QueryScalarText(QStringLiteral("select Max(SelfID) as Id From AAAAAGN where Tag = %1").arg(Kind.Kind)).toLongLong();
    if (report > 0 && SaveRowsUnder(report, ShownRows(*MainGrid)) >= 0 && server.AuditStatementReport(report, 1) == 0) {
        OpenReportId = report;
        SetAudited(self);
    } else {
        SetAudited(QString());
    }
}

bool TfrmZcfz::LoadSavedReport(qint64 id)
{
    const auto head = QueryProviderSet();
    if (!OpenSqlIntoDataSet(QStringLiteral("Select * from AAAAAGN where SelfID=%1").arg(id), head.get()) || head->RecordCount() != 1) {
        Say(QStringLiteral("错误"), QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("error"));
        return false;
    }
    const QString name = head->FieldByName(QStringLiteral("LongName")).AsString();
    const QString auditor = head->FieldByName(QStringLiteral("AuditEID")).AsString().trimmed();
    int result = 0;
    DataModule1->GetAppServer().PrepareStatementRows(id, result);
    LastErrors.clear();
    ShowValues(result > 0 ? ProviderRows(int(Kind.Columns.size())) : QList<QStringList>());
    SetReportTitle(name);
    OpenReportId = id;
    SetAudited(auditor);
    TabControl1->setCurrentIndex(0);
    return true;
}

void TfrmZcfz::tbOpenClick()
{
    if (!HasRight(kOpenReportRight, true))
        return;
    if (const qint64 id = SelectCustomReport(Kind.Kind, this); id > 0)
        LoadSavedReport(id);
}

QString TfrmZcfz::ReportFile(bool save)
{
    if (AskReportFile)
        return AskReportFile(save);
    QFileDialog dialog(this, save ? QStringLiteral("导出到文件") : QStringLiteral("从文件导入"), QString(),
                       QStringLiteral("报表文件(*.REP)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("REP"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void TfrmZcfz::acExportExecute()
{
    if (!HasRight(kReportFileRight, true))
        return;
    CommitFormulaCell();
    const QString file = ReportFile(true);
    if (file.isEmpty())
        return;
    // Formulas go out whole in the shown form, also while the grid shows them compact.
    const bool formulas = TabControl1->currentIndex() == 1;
    if (formulas)
        FillFormulaGrid(false);
    try {
        (formulas ? FormulaGrid : MainGrid)->SaveToFile(file);
    } catch (const std::exception &e) {
        if (formulas)
            FillFormulaGrid();
        Say(QStringLiteral("错误"), QString::fromUtf8(e.what()), QStringLiteral("error"));
        return;
    }
    if (formulas)
        FillFormulaGrid();
    Say(QStringLiteral("提示"), QStringLiteral("导出到文件[") + file + QStringLiteral("]成功."), QStringLiteral("info"));
}

void TfrmZcfz::acImportExecute()
{
    if (!HasRight(kReportFileRight, true))
        return;
    const bool formulas = TabControl1->currentIndex() == 1;
    // Locked formulas take no file.
    if (formulas && !EditAllowed())
        return;
    const QString file = ReportFile(false);
    if (file.isEmpty())
        return;
    QStringList names;
    for (const auto &column : Kind.Columns)
        names << std::get<0>(column);
    QList<QStringList> rows;
    try {
        rows = ReadReportFile(file, names);
    } catch (const std::exception &e) {
        Say(QStringLiteral("错误"), QStringLiteral("文件[") + file + QStringLiteral("]不是本报表的报表文件（") +
                                        QString::fromUtf8(e.what()) + QStringLiteral("），未导入。"),
            QStringLiteral("error"));
        return;
    }
    if (formulas) {
        Pool = rows.isEmpty() ? QList<QStringList>{QStringList(QList<QString>(Kind.Columns.size()))} : rows;
        for (QStringList &row : Pool)
            for (QString &cell : row)
                cell = StoredCell(cell);
        Modified = true;
        FillFormulaGrid();
        if (!ComputeStatement())
            return;
        // Formulas that do not compute leave a fixed statement without its commands until
        // good ones come in.
        const bool failed = !LastErrors.isEmpty();
        ShowFirstError();
        if (!Kind.Custom())
            EnableCommands(!failed);
        if (failed)
            return;
    } else {
        LastErrors.clear();
        ShowValues(rows);
        SetAudited(QString());
        OpenReportId = 0;
    }
    Say(QStringLiteral("提示"), QStringLiteral("导入文件[") + file + QStringLiteral("]成功."), QStringLiteral("info"));
}

void TfrmZcfz::tbFormulaGuideClick()
{
    const int col = FormulaGrid->Col(), row = FormulaGrid->Row();
    if (!EditAllowed() || TabControl1->currentIndex() != 1 || col < 1 || row < 1 || row > Pool.size())
        return;
    CommitFormulaCell();
    // The subjects by code, each under its parent; the wizard reads either form.
    QString formula = Pool[row - 1][col - 1];
    const bool done = Kind.Kind >= -3 && Kind.Kind <= -1 ? ShowFixedFormulaWizard(Kind.Kind, Subjects, formula, this)
                                                         : ShowGeneralFormulaWizard(Kind.Kind, Subjects, formula, this);
    if (!done)
        return;
    RememberCell(col, row);
    FormulaGrid->SetCells(col, row, formula);
    FormulaEdit->setText(formula);
    CommitFormulaCell();
}

void TfrmZcfz::TabControl1Change(int index)
{
    MainGrid->setVisible(index == 0);
    pnlFormula->setVisible(index == 1);
}

void TfrmZcfz::FormulaGridSelectCell(int col, int row)
{
    if (col < 1 || row < 1)
        return;
    CommitFormulaCell();
    RememberCell(col, row);
}

void TfrmZcfz::FormulaEditChange(const QString &text)
{
    if (!EditAllowed() || FEditCol < 1 || FEditRow < 1)
        return;
    FormulaGrid->SetCells(FEditCol, FEditRow, text);
}

void TfrmZcfz::CommitFormulaCell()
{
    if (FCommitting || !EditAllowed() || FEditRow < 1 || FEditRow > Pool.size() || FEditCol < 1
        || FEditCol > Pool[FEditRow - 1].size())
        return;
    const QString text = FormulaGrid->Cells(FEditCol, FEditRow);
    if (text == FEditText)
        return;
    FCommitting = true;
    Pool[FEditRow - 1][FEditCol - 1] = StoredCell(text);
    Modified = true;
    // Shown again from what is stored: a subject typed by tree id reads by its code.
    FEditText = ShownCell(Pool[FEditRow - 1][FEditCol - 1]);
    FormulaGrid->SetCells(FEditCol, FEditRow, FEditText);
    if (!FormulaEdit->hasFocus())
        FormulaEdit->setText(FEditText);
    // An audited report is not computed over.
    if (AuditEID.isEmpty() && ComputeStatement())
        ShowFirstError();
    if (pnlFormula->isVisible())
        FormulaGrid->setFocus();
    FCommitting = false;
}

void TfrmZcfz::acEditCancelExecute()
{
    if (!EditAllowed() || FEditRow < 1)
        return;
    FormulaEdit->setText(FEditText);
    FormulaGrid->SetCells(FEditCol, FEditRow, FEditText);
    if (TabControl1->currentIndex() == 0)
        MainGrid->setFocus();
}

std::pair<int, int> TfrmZcfz::MovedColumns() const
{
    const int columns = int(Kind.Columns.size());
    if (Kind.Kind != -1)
        return {0, columns - 1};
    return FormulaGrid->Col() <= columns / 2 ? std::pair{0, columns / 2 - 1} : std::pair{columns / 2, columns - 1};
}

void TfrmZcfz::Renumber(int fromRow, int firstCol, int lastCol, bool insert)
{
    if (!btnReIndex->isChecked())
        return;
    for (int r = fromRow; r < Pool.size(); ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            Pool[r][c] = ShiftFormulaRows(Pool[r][c], fromRow + 1, insert);
}

void TfrmZcfz::btnInsertClick()
{
    if (!EditAllowed() || TabControl1->currentIndex() != 1)
        return;
    const int at = std::clamp(FormulaGrid->Row(), 1, int(Pool.size())) - 1;
    const auto [first, last] = MovedColumns();
    const QStringList empty(QList<QString>(Kind.Columns.size()));
    if (Kind.Kind != -1) {
        Pool.insert(at, empty);
    } else {
        // The balance sheet moves one half down; the last row (the totals of both halves)
        // moves down a row when the half's cells there are in use.
        bool lastInUse = false;
        for (int c = first; c <= last; ++c)
            lastInUse = lastInUse || !Pool.last()[c].isEmpty();
        if (lastInUse)
            Pool.insert(Pool.size() - 1, empty);
        const int target = int(Pool.size()) - (lastInUse ? 2 : 1);
        for (int r = target; r > at; --r)
            for (int c = first; c <= last; ++c)
                Pool[r][c] = Pool[r - 1][c];
        for (int c = first; c <= last; ++c)
            Pool[at][c].clear();
    }
    Renumber(at, first, last, true);
    Modified = true;
    FillFormulaGrid();
}

void TfrmZcfz::btnDeleteClick()
{
    if (!EditAllowed() || TabControl1->currentIndex() != 1 || Pool.size() < 2)
        return;
    if (ShowMessageForm(QStringLiteral("删除"), QStringLiteral("确定要删除当前行吗？删除后不能恢复。"), QStringLiteral("myokcancel"),
                        QString(), QStringLiteral("warning"))
        == QLatin1String("myok")) {
        const int at = std::clamp(FormulaGrid->Row(), 1, int(Pool.size())) - 1;
        const auto [first, last] = MovedColumns();
        if (Kind.Kind != -1) {
            Pool.removeAt(at);
        } else {
            for (int r = at; r + 1 < Pool.size(); ++r)
                for (int c = first; c <= last; ++c)
                    Pool[r][c] = Pool[r + 1][c];
            for (int c = first; c <= last; ++c)
                Pool.last()[c].clear();
        }
        Renumber(at, first, last, false);
        FillFormulaGrid();
    }
    Modified = true;
}

bool TfrmZcfz::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FormulaGrid && event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2 && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        event->accept();
        return true;
    }
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

void TfrmZcfz::closeEvent(QCloseEvent *event)
{
    CommitFormulaCell();
    if (Modified) {
        // 是 saves and closes (a failed save keeps the window open), 否 closes.
        const QString answer = ShowMessageForm(QString(), QStringLiteral("数据已经被更改，保存否？"),
                                               QStringLiteral("myyesnocancel"), QString(), QStringLiteral("question"));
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
    if (!OpenSqlIntoDataSet(QStringLiteral("Select * from AAAAAGN where SelfID=%1").arg(Id), head.get()) || head->RecordCount() != 1) {
        Say(QStringLiteral("错误"), QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("error"));
        return false;
    }
    head->First();
    Kind.Kind = Id;
    Kind.Name = head->FieldByName(QStringLiteral("LongName")).AsString();
    Kind.Columns.clear();
    const int count = std::clamp(head->FieldByName(QStringLiteral("ColCount")).AsString().toInt(), 1, 26);
    for (int c = 0; c < count; ++c)
        Kind.Columns.append({head->FieldByName(Letter(c)).AsString(), 100, false});
    return true;
}

TfrmZcfz *ShowFinancialStatement(int FunctionId, int Kind, QWidget *parent)
{
    TStatementKind kind;
    if (const TStatementKind *fixed = FixedStatementKind(Kind))
        kind = *fixed;
    else if (Kind <= 4 || !LoadCustomKind(Kind, kind))
        return nullptr;
    auto *window = new TfrmZcfz(FunctionId, kind, parent);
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
    if (id >= 1 && id <= 4) {
        const auto [right, kind] = fixed[id - 1];
        return HasRight(right, true) ? ShowFinancialStatement(right, kind, parent) : nullptr;
    }
    return id > 4 ? ShowFinancialStatement(kCustomReportRight, int(id), parent) : nullptr;
}
