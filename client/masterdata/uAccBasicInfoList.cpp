/*
 * Browses one kind of basic information (subjects, units, employees, departments, areas,
 * settlement methods or projects) one tree level at a time in a grid. A linked grid holds each
 * row's record number. Start sets up the columns and, for subjects, the class tabs, then LoadLevel
 * asks the server for the level under m_parentID. FillGrid writes rows as packets arrive: a timer
 * fetches the rest in growing packets, and an application-wide input watch fetches everything at
 * once on the first user input. OpenRow and GoUp move between levels, keeping m_parentID, m_level,
 * m_path and the per-level path stack in step. The add, edit, delete and classify items all go
 * through RunAction, which completes the level, opens the card or server call, and reloads through
 * ReloadAfter.
 */
#include "uAccBasicInfoList.h"

#include "ClientDataSet.h"
#include "KnownIds.h"
#include "NumberRoutines.h"
#include "ProcedureWrappers.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "QueryDataSet.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "UnitSheetImport.h"
#include "uCardDispatch.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using knownid::kTreeRoot;
const QString kCashAndBank = QStringLiteral("CASHANDBANK");
const QString kIncomeAndOutlay = QStringLiteral("9999399994");
const QString kAllSubjects = QStringLiteral("所有科目");
// Deepest level tracked. m_pathStack has kMaxLevels + 1 entries so that levels 1 to 10 index it
// directly.
constexpr int kMaxLevels = 10;
// A level is fetched a screen first (more rows than the tallest grid shows), then the rest a
// packet at a time, each short enough not to hold back a paint for long: the packets start
// small, so that the window's first paint is not kept waiting, and double up to kRestRows.
constexpr int kFirstRows = 100;
// Packet sizes double from 2 × kFirstRows: 200, 400, 800, 1600, then the cap of 2500.
constexpr int kRestRows = 2500;
// Number of tabs the subject tab bar is built with. Any class beyond this count gets no tab.
constexpr int kTabCount = 11;

// How a column shows its field.
enum class Shown { Text, Direction, YesNo, UnitType, Indicator };

// One grid column: its header, the dataset field it reads, and how that value is turned into text.
struct ListColumn {
    const char16_t *header;
    const char *field;
    Shown shown = Shown::Text;
};

// Everything per kind: its title and its columns in grid order. Grid column 0 is not listed; it
// holds the row number.
struct KindSetup {
    QChar kind;
    const char16_t *title;
    QList<ListColumn> columns;
};

const QList<ListColumn> kSubjectColumns = {
    {u"科目编号", "CodeName"}, {u"科目全名", "LongName"}, {u"科目简名", "ShortName"},
    {u"方向", "DIRECTION", Shown::Direction}, {u"核算现金流量", "CheckMoneySpare", Shown::YesNo},
    {u"核算部门", "CHECKDEP", Shown::YesNo}, {u"用户注释", "Memo"}, {u"助记码", "Bopomofo"}};

const QList<KindSetup> &KindSetups()
{
    static const QList<KindSetup> setups = {
        {'A', u"基本信息--会计科目", kSubjectColumns},
        {'B', u"基本信息--往来单位",
         {{u"单位编号", "CodeName"}, {u"单位全名", "LongName"}, {u"单位简名", "ShortName"}, {u"地址", "ADDRESS"},
          {u"单位电话", "Telephone"}, {u"单位传真号", "Faxes"}, {u"联系人", "Linkman"}, {u"邮编", "Postalcode"},
          {u"税号", "TAXNUMBER"}, {u"开户行及账号", "BankAcount"}, {u"备注", "Memo"}, {u"地区", "AreaName"},
          {u"助记码", "Bopomofo"}, {u"单位类型", "isClient", Shown::UnitType}}},
        {'E', u"基本信息--公司职员",
         {{u"职员编号", "CodeName"}, {u"职员全名", "LongName"}, {u"所在部门", "BranchName"},
          {u"职员联系电话", "Telephone"}, {u"地址", "ADDRESS"}, {u"出生日期", "BIRTHDAY"}, {u"备注", "Memo"},
          {u"助记码", "Bopomofo"}}},
        {'D', u"基本信息--公司部门",
         {{u"部门编号", "CodeName"}, {u"部门全名", "LongName"}, {u"用户注释", "Memo"}, {u"助记码", "Bopomofo"}}},
        {'Z', u"基本信息--地区",
         {{u"地区编号", "CodeName"}, {u"地区全名", "LongName"}, {u"用户注释", "Memo"}, {u"助记码", "Bopomofo"}}},
        {'J', u"基本信息--结算方式",
         {{u"结算方式编号", "CodeName"}, {u"结算方式全名", "LongName"}, {u"助记码", "Bopomofo"}, {u"用户注释", "Memo"}}},
        {'M', u"基本信息--项目信息",
         {{u"项目编号", "CodeName"}, {u"项目全名", "LongName"}, {u"助记码", "Bopomofo"},
          {u"项目负责人", "EmployeeName"}, {u"指标类型", "ZbLeiXing", Shown::Indicator}, {u"用户注释", "Memo"}}},
    };
    return setups;
}

// An unknown kind falls back to the first entry, so it is shown with the subject columns.
const KindSetup &SetupOf(QChar kind)
{
    for (const KindSetup &setup : KindSetups())
        if (setup.kind == kind)
            return setup;
    return KindSetups().front();
}

// A null field (a column the dataset lacks) shows as empty. YesNo shows 是 only for a leading 1.
// UnitType maps 1 to 客户, 2 to 供应商 and anything else to 所有. Indicator shows 正指标 only for exactly
// "1".
QString ShownText(const TField *field, Shown shown)
{
    if (!field)
        return QString();
    switch (shown) {
    case Shown::Direction: return DirectionText(field->AsString());
    case Shown::YesNo: return StrToIntLead(field->AsString()) == 1 ? QStringLiteral("是") : QStringLiteral("否");
    case Shown::UnitType: {
        const int type = StrToIntLead(field->AsString());
        return type == 1 ? QStringLiteral("客户") : type == 2 ? QStringLiteral("供应商") : QStringLiteral("所有");
    }
    case Shown::Indicator:
        return field->AsString() == QLatin1String("1") ? QStringLiteral("正指标") : QStringLiteral("负指标");
    case Shown::Text: break;
    }
    return field->AsString();
}

// The level of a row: five characters of its id a level.
int LevelOf(const QString &selfId)
{
    // Integer division: a 5-character id is level 1, a 10-character id is level 2, and a
    // 7-character id still counts as level 1.
    return int(selfId.size() / 5);
}

// The wait shape of the cursor while the server works.
struct TWaitCursor {
    // Each instance sets the override once and restores it once on destruction. Copying is deleted
    // so that the pairs stay balanced.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

void Tell(const QString &title, const QString &text)
{
    ShowMessageForm(title, text, QStringLiteral("myok"), QString(), QString());
}

// The word of the "-2" refusals by kind.
QString StillHeldText(QChar kind, const QString &verb)
{
    switch (kind.unicode()) {
    case 'A': return QStringLiteral("此记录还有会计金额，不能%1！").arg(verb);
    case 'B': return QStringLiteral("此记录还有应收应付，不能%1！").arg(verb);
    case 'D': return QStringLiteral("此记录还有相关职员数据，不能%1！").arg(verb);
    case 'E': return QStringLiteral("此记录还有相关数据存在，不能%1！").arg(verb);
    default: return QStringLiteral("此记录还有相关数据，不能%1！").arg(verb);
    }
}

// Every row the import refused, with its reason, and what was saved.
void ShowRefusedRows(const TUnitImportReport &report)
{
    // The layout, text box and buttons are children of the stack dialog and are deleted with it.
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("提示信息"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *lines = new QPlainTextEdit(&dialog);
    lines->setReadOnly(true);
    lines->setPlainText(QStringLiteral("已导入%1个单位，以下%2行没有导入：\n").arg(report.saved).arg(report.refusals.size())
                        + report.refusals.join(QLatin1Char('\n')));
    layout->addWidget(lines);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(520, 360);
    dialog.exec();
}

// Calls back on the first input event anywhere in the application, before it is handled.
class TInputWatch : public QObject
{
public:
    TInputWatch(QObject *owner, std::function<void()> onInput) : QObject(owner), m_onInput(std::move(onInput)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            m_onInput();
            break;
        default: break;
        }
        // Returning false lets every event, the watched ones included, reach its receiver as
        // usual.
        return false;
    }

private:
    std::function<void()> m_onInput;
};

} // namespace

TfrmAccBasicInfoList::TfrmAccBasicInfoList(int FunctionID, QChar Kind, const QString &RootID, QWidget *parent)
    : TfrmBaseQueryForm(parent), m_functionID(FunctionID), m_kind(Kind), m_rootID(RootID), m_parentID(RootID)
{
    setObjectName(QStringLiteral("frmAccBasicInfoList"));
    setWindowTitle(QStringLiteral("基本信息"));
    FormCreate();
    pnlStatus->show();

    Main_PageControl = new QTabBar(this);
    Main_PageControl->setObjectName(QStringLiteral("Main_PageControl"));
    Main_PageControl->setFixedHeight(21);
    for (int i = 1; i <= kTabCount; ++i)
        Main_PageControl->addTab(QStringLiteral("Atype_TabSheet%1").arg(i));
    Main_PageControl->hide();
    // The tab bar goes at index 2 of the form's layout, which this cast takes to be a vertical
    // box. It stays hidden unless SetUpSubjectTabs shows it.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, Main_PageControl);

    BasicDataSet = new TClientDataSet(this);
    BasicDataSet->setObjectName(QStringLiteral("BasicDataSet"));
    BasicDataSet->ProviderName = QStringLiteral("BasicProvider");
    BasicDataSet->RemoteServer = DataModule1->ComConnect;
    CardDataSet = new TClientDataSet(this);
    CardDataSet->setObjectName(QStringLiteral("CardDataSet"));
    CardDataSet->ProviderName = QStringLiteral("BasicProvider");
    CardDataSet->RemoteServer = DataModule1->ComConnect;

    tbConversion = Item(QStringLiteral("tbConversion"));
    // 上级: the way back up for the mouse, beside Esc and the right click.
    tbUp = Item(QStringLiteral("tbTree"));
    // Drops the base form's handler so that the tbTree item only goes up a level.
    disconnect(tbUp, &QAction::triggered, this, nullptr);
    tbUp->setText(QStringLiteral("上级(&J)"));   // the bottom bar gave its letters already
    tbUp->setVisible(true);
    connect(tbUp, &QAction::triggered, this, &TfrmAccBasicInfoList::GoUp);
    for (QAction *item : {tbAdd, tbEdit, tbDel, tbClass})
        item->setVisible(true);
    // The editing items write their log entry first (the base handler), then do the work.
    for (QAction *item : {tbAdd, tbEdit, tbDel, tbClass})
        disconnect(item, &QAction::triggered, this, nullptr);
    connect(tbAdd, &QAction::triggered, this, &TfrmAccBasicInfoList::tbAddClick);
    connect(tbEdit, &QAction::triggered, this, &TfrmAccBasicInfoList::tbEditClick);
    connect(tbDel, &QAction::triggered, this, &TfrmAccBasicInfoList::tbDelClick);
    connect(tbClass, &QAction::triggered, this, &TfrmAccBasicInfoList::tbClassClick);
    connect(tbConversion, &QAction::triggered, this, &TfrmAccBasicInfoList::tbConversionClick);

    MainGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers modifiers) { GridKeyDown(key, modifiers); };
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, &TfrmAccBasicInfoList::OpenRow);
    connect(MainGrid, &TCustomExGrid::OnClick, this, [this] { UpdateRowState(MainGrid->Row()); });
    connect(MainGrid, &TCustomExGrid::OnMouseDown, this, [this](QMouseEvent *e) {
        // A right click below the header row goes up a level. Clicks on the header itself are
        // ignored.
        if (e->button() == Qt::RightButton && e->position().y() > MainGrid->RowHeights(0))
            GoUp();
    });
    m_pathStack = QStringList(kMaxLevels + 1, QString());
    m_restTimer = new QTimer(this);
    // A zero interval fires whenever the event loop is idle, so packets load between paints and
    // user events.
    m_restTimer->setInterval(0);
    connect(m_restTimer, &QTimer::timeout, this, &TfrmAccBasicInfoList::LoadNextRows);
    // The watch is only installed on the application while a level is partly loaded; CompleteLevel
    // then fetches the rest before the input is handled.
    m_inputWatch = new TInputWatch(this, [this] { CompleteLevel(); });
}

QString TfrmAccBasicInfoList::TableName() const
{
    switch (m_kind.unicode()) {
    case 'A': return QStringLiteral("AAAAAGE");
    case 'B': return QStringLiteral("AAAAABY");
    case 'D': return QStringLiteral("AAAAABS");
    case 'E': return QStringLiteral("AAAAADG");
    case 'J': return QStringLiteral("AAAAAIK");
    case 'M': return QStringLiteral("AAAAAIJ");
    // Kinds not listed, 'Z' among them, share this last table name.
    default: return QStringLiteral("AAAAAAJ");
    }
}

bool TfrmAccBasicInfoList::Start()
{
    // Only subject lists read KmShowType; every other kind uses "0".
    m_kmShowType = m_kind == u'A' ? SetState::Text(QStringLiteral("KmShowType")) : QStringLiteral("0");
    SetUpKind();
    MainGrid->LoadColSetup();
    if (m_kind == u'Z') {
        tbClass->setEnabled(false);
        tbClass->setVisible(false);
    }
    m_level = 1;
    m_path = QStringLiteral("\\");
    m_pathStack[1] = m_path;
    GridPositionStack(*MainGrid, QStringLiteral("INIT"));
    if (LoadLevel()) {
        UpdateRowState(1);
        return true;
    }
    // When the first level cannot be loaded, the outcome of RunAction('F') decides whether the
    // window opens. ShowBasicInfoList deletes the window on false.
    return RunAction('F');
}

void TfrmAccBasicInfoList::SetUpKind()
{
    const KindSetup &setup = SetupOf(m_kind);
    tbConversion->setVisible(false);
    // One grid column more than the kind lists, because column 0 holds the row number. Header c of
    // the setup therefore lands in grid column c + 1.
    MainGrid->SetColCount(int(setup.columns.size()) + 1);
    for (int c = 0; c < setup.columns.size(); ++c)
        MainGrid->GridCols()[c + 1]->SetCaption(QString::fromUtf16(setup.columns[c].header));
    TStringExGrid *link = MainGrid->LinkGrid();
    link->SetColCount(1);
    link->GridCols()[0]->SetCaption(QStringLiteral("对应行号"));
    QString title = QString::fromUtf16(setup.title);
    if (m_kind == u'B') {
        tbConversion->setVisible(true);
        tbConversion->setText(QStringLiteral("导入"));
    }
    // The cash-and-bank subject list has its own title and no tabs. Any other subject list gets
    // the class tabs.
    if (m_kind == u'A' && m_rootID == kCashAndBank)
        title = QStringLiteral("基本信息--现金银行");
    else if (m_kind == u'A')
        SetUpSubjectTabs();
    setWindowTitle(title);
    lblCaption->setText(title);
}

QList<TfrmAccBasicInfoList::TabRoot> TfrmAccBasicInfoList::StandardTabs() const
{
    // Seven tabs. 共同类 is at index 5, which SetUpSubjectTabs hides under the standard layout.
    return {{QStringLiteral("资产类"), AccountSubjectID(QStringLiteral("ACCOUNT_ROOT_CAPITAL_ID"))},
            {QStringLiteral("负债类"), AccountSubjectID(QStringLiteral("ACCOUNT_ROOT_DEBT_ID"))},
            {QStringLiteral("损益类"), kIncomeAndOutlay},
            {QStringLiteral("所有者权益类"), AccountSubjectID(QStringLiteral("ACCOUNT_ROOT_POWER_ID"))},
            {QStringLiteral("成本类"), AccountSubjectID(QStringLiteral("ACCOUNT_ROOT_COST_ID"))},
            {QStringLiteral("共同类"), AccountSubjectID(QStringLiteral("ACCOUNT_PUBLIC_CUSTOM_ID"))},
            {kAllSubjects, kTreeRoot}};
}

// The top classes of the chart, then 所有科目; False when they cannot be read.
bool TfrmAccBasicInfoList::TopClassTabs(QList<TabRoot> &tabs)
{
    // Uses the data module's shared query set. It is closed before and after, so it holds nothing
    // once this returns.
    TClientDataSet *kmInfo = DataModule1->QueryDataSet2;
    kmInfo->Close();
    int result = 0;
    DataModule1->GetAppServer().OpenQuery(
        QStringLiteral("select SelfID,LongName,ParentID from AAAAAGE where ParentID = '00000' order by SelfID"), result);
    if (result < 0) {
        Tell(QStringLiteral("提示"), QStringLiteral("没有任何科目大类的信息！"));
        return false;
    }
    kmInfo->Open();
    for (kmInfo->First(); !kmInfo->Eof(); kmInfo->Next())
        tabs.append({kmInfo->FieldByName(QStringLiteral("LongName")).AsString(),
                     kmInfo->FieldByName(QStringLiteral("SelfID")).AsString()});
    kmInfo->Close();
    tabs.append({kAllSubjects, kTreeRoot});
    // Too many classes is only reported. SetUpSubjectTabs keeps the first kTabCount tabs and drops
    // the rest.
    if (tabs.size() > kTabCount)
        Tell(QStringLiteral("提示"), QStringLiteral("科目大类的数目超过系统设置，不能再增加大类科目！"));
    return true;
}

bool TfrmAccBasicInfoList::SetUpSubjectTabs()
{
    Main_PageControl->show();
    QList<TabRoot> tabs;
    if (StandardLayout())
        tabs = StandardTabs();
    else if (!TopClassTabs(tabs))
        return false;
    m_tabs = tabs.mid(0, kTabCount);
    // Blocks currentChanged while the tabs are relabelled, so setting them up does not load a
    // level per tab.
    const QSignalBlocker quiet(Main_PageControl);
    for (int i = 0; i < kTabCount; ++i) {
        // A tab is visible when it has a root, except index 5 under the standard layout. Unused
        // tabs also get empty text.
        const bool shown = i < m_tabs.size() && !(StandardLayout() && i == 5);
        Main_PageControl->setTabText(i, i < m_tabs.size() ? m_tabs[i].caption : QString());
        Main_PageControl->setTabVisible(i, shown);
    }
    m_accountVocation = SetState::Industry();
    // Industry 4 also hides tab 4, which holds 成本类 under the standard layout.
    if (m_accountVocation == 4)
        Main_PageControl->setTabVisible(4, false);
    Main_PageControl->setCurrentIndex(0);
    // UniqueConnection keeps a repeated setup from loading each tab change twice.
    connect(Main_PageControl, &QTabBar::currentChanged, this, &TfrmAccBasicInfoList::LoadAtypeActionExecute,
            Qt::UniqueConnection);
    return true;
}

bool TfrmAccBasicInfoList::OnAllSubjectsTab() const
{
    return m_kind == u'A' && !m_tabs.isEmpty() && m_rootID == kTreeRoot;
}

void TfrmAccBasicInfoList::LoadAtypeActionExecute(int TabIndex)
{
    if (m_kind != u'A' || TabIndex < 0 || TabIndex >= m_tabs.size())
        return;
    // A tab makes its root both the top and the current parent, so GoUp stops at the tab's root.
    // The path is reset only if the level loads.
    m_parentID = m_rootID = m_tabs[TabIndex].root;
    if (LoadLevel()) {
        m_path = QStringLiteral("\\");
        UpdateRowState(1);
    }
}

void TfrmAccBasicInfoList::FillGrid()
{
    const int n = BasicDataSet->RecordCount();
    TStringExGrid *link = MainGrid->LinkGrid();
    // The grid has the rows of the whole level from the first packet on.
    const int rowCount = std::max(18, std::max(m_levelRows, n) + 2);
    if (MainGrid->RowCount() != rowCount) {
        MainGrid->SetRowCount(rowCount);
        link->SetRowCount(rowCount);
    }
    // Nothing new arrived, so only the row count may have changed.
    if (n <= m_filledRows)
        return;
    const KindSetup &setup = SetupOf(m_kind);
    QList<const TField *> fields;
    for (const ListColumn &column : setup.columns)
        fields.append(BasicDataSet->FindField(QLatin1String(column.field)));
    const TField &nodeSum = BasicDataSet->FieldByName(QStringLiteral("NodeSum"));
    // One repaint for the rows of a packet, and each row written whole.
    MainGrid->BeginUpdate();
    link->BeginUpdate();
    QStringList texts(setup.columns.size() + 1);
    int row = m_filledRows;
    // Record numbers are 1-based. With 100 rows filled and a 200-row packet, this starts at record
    // 101 and writes grid rows 101 to 300, each grid row matching its record number.
    for (BasicDataSet->SetRecNo(row + 1); !BasicDataSet->Eof(); BasicDataSet->Next()) {
        const QString number = QString::number(++row);
        link->SetRowCells(row, {number});
        // The arrow marks a row that has children (NodeSum > 0); OpenRow descends into such rows.
        texts[0] = nodeSum.AsInteger() > 0 ? number + QStringLiteral(" ↓") : number;
        for (int c = 0; c < setup.columns.size(); ++c)
            texts[c + 1] = ShownText(fields[c], setup.columns[c].shown);
        MainGrid->SetRowCells(row, texts);
    }
    link->EndUpdate();
    MainGrid->EndUpdate();
    m_filledRows = n;
    m_levelRows = std::max(m_levelRows, n);
    // m_currentID and m_level are taken from the last loaded record. All rows of a level share one
    // id length, so any loaded record gives the level.
    BasicDataSet->Last();
    m_currentID = BasicDataSet->FieldByName(QStringLiteral("SelfID")).AsString();
    m_level = LevelOf(m_currentID);
}

bool TfrmAccBasicInfoList::LoadLevel()
{
    TWaitCursor wait;
    // Stops the previous level's timer and watch before its rows are cleared, so no packet of the
    // old level lands in the new grid.
    EndLoading();
    MainGrid->ClearGrid();
    MainGrid->LinkGrid()->ClearGrid();
    BasicDataSet->Close();
    m_levelRows = m_filledRows = 0;
    int result = 0;
    QStringList fields;
    for (const ListColumn &column : SetupOf(m_kind).columns)
        fields << QLatin1String(column.field);
    DataModule1->GetAppServer().PrepareBasicInfoLevel(QString(m_kind), m_parentID, fields.join(QLatin1Char(',')), result);
    // The packet size must be set before Open, so that the first fetch brings at most kFirstRows
    // rows.
    BasicDataSet->PacketRecords = kFirstRows;
    BasicDataSet->Open();
    if (!CheckResultCode(result))
        return false;
    // After a passing check, the server's result is the level's total row count, which FillGrid
    // uses to size the grid.
    m_levelRows = result;
    FillGrid();
    if (!LevelComplete()) {
        BasicDataSet->PacketRecords = 2 * kFirstRows;
        m_restTimer->start();
        qApp->installEventFilter(m_inputWatch);
    }
    return true;
}

void TfrmAccBasicInfoList::LoadNextRows()
{
    // A packet without rows: the server has no more, the level ends here.
    if (!LevelComplete() && BasicDataSet->GetNextPacket() == 0)
        m_levelRows = m_filledRows;
    // Each packet doubles the size for the next, capped at kRestRows. The first timer tick
    // therefore fetches 200 rows, then 400, and so on.
    BasicDataSet->PacketRecords = std::min(kRestRows, 2 * BasicDataSet->PacketRecords);
    FillGrid();
    if (LevelComplete())
        EndLoading();
}

void TfrmAccBasicInfoList::CompleteLevel()
{
    if (LevelComplete())
        return;
    TWaitCursor wait;
    // Asks for all missing rows in one packet. For example, with 1000 rows announced and 300
    // filled, it asks for 700. The loop only repeats if the server sends fewer, and the size is
    // reset afterwards for later fetches.
    BasicDataSet->PacketRecords = m_levelRows - m_filledRows;
    while (!LevelComplete())
        LoadNextRows();
    BasicDataSet->PacketRecords = kRestRows;
}

void TfrmAccBasicInfoList::EndLoading()
{
    m_restTimer->stop();
    qApp->removeEventFilter(m_inputWatch);
}

void TfrmAccBasicInfoList::CompleteIfBeyondLoaded()
{
    // Completes the level when the current row, or the last visible row, lies past the filled
    // rows. For example, with 100 rows filled, top row 90 and 15 visible rows, 105 is greater than
    // 101, so the level is completed.
    if (MainGrid->Row() > m_filledRows || MainGrid->TopRow() + MainGrid->VisibleRowCount() > m_filledRows + 1)
        CompleteLevel();
}

bool TfrmAccBasicInfoList::OpenCardRecord(int RowNo)
{
    // Reads the row's id from the list. The card itself gets the full record, fetched alone into
    // CardDataSet, where it is record 1.
    BasicDataSet->SetRecNo(RowNo);
    const QString id = BasicDataSet->FieldByName(QStringLiteral("SelfID")).AsString();
    CardDataSet->Close();
    int result = 0;
    DataModule1->GetAppServer().PrepareBasicInfoRecord(QString(m_kind), id, result);
    if (!CheckResultCode(result))
        return false;
    CardDataSet->Open();
    // An empty answer counts as failure, just like a refused code.
    return !CardDataSet->IsEmpty();
}

void TfrmAccBasicInfoList::OpenRow()
{
    // The linked record number only addresses a loaded record once the whole level is present.
    CompleteLevel();
    const int row = MainGrid->Row();
    // An empty number cell means one of the blank rows below the data.
    if (MainGrid->Cells(0, row).isEmpty())
        return;
    BasicDataSet->SetRecNo(StrToIntLead(MainGrid->LinkGrid()->Cells(0, row)));
    const int nodeSum = BasicDataSet->FieldByName(QStringLiteral("NodeSum")).AsInteger();
    const QString selfId = BasicDataSet->FieldByName(QStringLiteral("SelfID")).AsString();
    if (nodeSum > 0) {
        const QString savedParent = m_parentID;
        const QString savedPath = m_path;
        m_parentID = selfId;
        // Column 2 holds LongName for every kind, so the path grows by the full name, for example
        // "\" becomes "\名称\".
        m_path += MainGrid->Cells(2, row) + QLatin1Char('\\');
        GridPositionStack(*MainGrid, QStringLiteral("PUSH"));
        // On failure, the parent, path and saved grid position are put back, so the list still
        // matches the level it shows.
        if (!LoadLevel()) {
            m_path = savedPath;
            m_parentID = savedParent;
            GridPositionStack(*MainGrid, QStringLiteral("POP"));
            return;
        }
        UpdateRowState(1);
        // The path is recorded at the new level, which GoUp reads back after rising to it.
        m_pathStack[std::clamp(m_level, 1, kMaxLevels)] = m_path;
        MainGrid->SetRow(1);
        return;
    }
    // A leaf: the list stays on its parent (also on the combined roots of subjects).
    if (tbEdit->isEnabled())
        tbEditClick();
}

void TfrmAccBasicInfoList::GoUp()
{
    int level = m_level;
    QString id = m_currentID;
    QString parent = m_parentID;
    // The first loaded record describes the level better than the stored state. The stored values
    // are used only when the level is empty.
    if (!BasicDataSet->IsEmpty()) {
        BasicDataSet->First();
        id = BasicDataSet->FieldByName(QStringLiteral("SelfID")).AsString();
        parent = BasicDataSet->FieldByName(QStringLiteral("ParentID")).AsString();
        level = LevelOf(id);
    }
    // Ids grow by 5 characters a level. Cutting 10 characters from a level-3 id AAAAABBBBBCCCCC
    // leaves AAAAA: the parent of the level above, whose children are the level to show.
    const QString grandparent = id.left(std::max<qsizetype>(0, id.size() - 10));
    QString up;
    if (m_kind != u'A') {
        if (parent == m_rootID)
            return;
        // For other kinds, a level-2 row goes back to the tree root and the top stops at m_rootID.
        up = level == 2 ? kTreeRoot : grandparent;
    } else {
        if (parent == m_rootID || level < 3)
            return;
        // Subjects never rise above level 2. On the all-subjects tab, level 3 goes to the tree
        // root. Under the standard layout, certain grandparents map back to the cash-and-bank or
        // income root, so the list does not leave the combined root it was opened on.
        if (OnAllSubjectsTab()) {
            up = level == 3 ? kTreeRoot : grandparent;
        } else {
            up = grandparent;
            if (StandardLayout()) {
                if (m_rootID == kCashAndBank && (up == kTreeRoot || up == QLatin1String("00001")))
                    up = kCashAndBank;
                else if (m_rootID == kIncomeAndOutlay && (up == QLatin1String("00003") || up == QLatin1String("00004")))
                    up = kIncomeAndOutlay;
            }
        }
    }
    const QString savedParent = m_parentID;
    m_parentID = up.isEmpty() ? kTreeRoot : up;
    if (!LoadLevel()) {
        m_parentID = savedParent;
        return;
    }
    m_path = m_pathStack[std::clamp(m_level, 1, kMaxLevels)];
    UpdateRowState(1);
    // Restores the row position pushed by OpenRow before the descent. The level is then completed
    // if that row lies beyond the loaded part.
    GridPositionStack(*MainGrid, QStringLiteral("POP"));
    CompleteIfBeyondLoaded();
}

bool TfrmAccBasicInfoList::RunAction(QChar Action)
{
    // The cards and the server's answers replace the rows the level is fetched from.
    CompleteLevel();
    const int gridRow = MainGrid->Row();
    const QString link = MainGrid->LinkGrid()->Cells(0, gridRow);
    int rowNo = StrToIntLead(link);
    int copyFlag = 1;
    // Cleared on every action. Only Classify sets it, and ReloadAfter restores the path from it if
    // the reload fails.
    m_classifyPath.clear();
    if (Action == u'F') {
        if (!EditBasicInfo(rowNo, 0, m_kind, 'F', BasicDataSet))
            return false;
        m_currentID = kTreeRoot;
    } else {
        if (link.isEmpty()) {
            if (Action != u'A')
                return false;
            // On a blank row, only Add proceeds: it starts from record 1 with an empty card (copy
            // flag 0).
            copyFlag = 0;
            rowNo = 1;
        }
        if (MainGrid->LinkGrid()->Cells(0, rowNo).isEmpty()) {
            // An empty level has no row to add beside: its first record goes under the
            // level's parent.
            if (Action != u'A' || !AddFirst())
                return false;
            return ReloadAfter(Action, gridRow);
        }
        BasicDataSet->SetRecNo(rowNo);
        // Add and edit take the row's parent as m_currentID. Delete and classify take the row
        // itself.
        const bool onParent = Action == u'A' || Action == u'M';
        m_currentID = BasicDataSet->FieldByName(onParent ? QStringLiteral("ParentID") : QStringLiteral("SelfID")).AsString();
        // The cards read the whole record: it is fetched on its own (row 1 of CardDataSet).
        if (Action != u'D' && !OpenCardRecord(rowNo))
            return false;
        BasicDataSet->SetRecNo(rowNo);
        bool done = false;
        switch (Action.unicode()) {
        case 'A': done = Add(copyFlag); break;
        case 'M': done = EditBasicInfo(1, copyFlag, m_kind, 'M', CardDataSet); break;
        case 'D': done = Delete(); break;
        case 'S': done = Classify(copyFlag); break;
        default: break;
        }
        if (!done)
            return false;
    }
    return ReloadAfter(Action, gridRow);
}

bool TfrmAccBasicInfoList::ReloadAfter(QChar Action, int gridRow)
{
    if (!LoadLevel()) {
        m_path = m_classifyPath;
        return false;
    }
    // After add, edit or delete the cursor stays near its row, clamped to the last grid row. After
    // classify or 'F' it moves to row 1.
    const bool keepRow = Action == u'A' || Action == u'M' || Action == u'D';
    const int row = keepRow ? std::min(gridRow, MainGrid->RowCount() - 1) : 1;
    MainGrid->SetRow(std::max(1, row));
    CompleteIfBeyondLoaded();
    UpdateRowState(MainGrid->Row());
    // Subject changes also refresh the default subject ids.
    if (m_kind == u'A')
        LoadDefaultSubjectIDs();
    return true;
}

bool TfrmAccBasicInfoList::Add(int CopyFlag)
{
    if (OnAllSubjectsTab()) {
        Tell(QStringLiteral("提示"), QStringLiteral("    因为在所有科目的页面里无法区分您所添\r加的科目的分类情况，因此，不能在所有科目\r"
                                                  "页面里进行添加操作。"));
        return false;
    }
    // The first card starts from the row; after a save the next one starts empty, so that
    // nothing of the records before (a unit's type, say) is saved again unseen.
    for (int copyFlag = CopyFlag; EditBasicInfo(1, copyFlag, m_kind, 'A', CardDataSet);)
        copyFlag = 0;
    return true;
}

bool TfrmAccBasicInfoList::AddFirst()
{
    if (OnAllSubjectsTab())
        return Add(0);
    // The cards take the parent of a new record from the row they are given.
    TClientDataSet anchor;
    anchor.AddFieldDef(QStringLiteral("SelfID"), ftString, 50);
    anchor.AddFieldDef(QStringLiteral("ParentID"), ftString, 50);
    anchor.CreateDataSet();
    anchor.Append();
    anchor.FieldByName(QStringLiteral("ParentID")).SetAsString(m_parentID);
    anchor.Post();
    m_currentID = m_parentID;
    // Like Add, cards repeat until one is not saved.
    while (EditBasicInfo(1, 0, m_kind, 'A', &anchor)) {
    }
    return true;
}

bool TfrmAccBasicInfoList::Delete()
{
    if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("数据删除后不能恢复，请确认删除！"), QStringLiteral("myokcancel"),
                        QString(), QString())
        != QLatin1String("myok"))
        return false;
    int result = 0;
    DataModule1->GetAppServer().DeleteBasicInfo(m_currentID, TableName(), result);
    // Any non-negative code counts as deleted.
    if (result >= 0)
        return true;
    ShowDeleteRefusal(result);
    return false;
}

void TfrmAccBasicInfoList::ShowDeleteRefusal(int code)
{
    switch (code) {
    case resultcode::kListBusinessSubjectFailed: Tell(QStringLiteral("提示"), QStringLiteral("在删除此记录的对应业务科目时出错，不能删除！")); return;
    case resultcode::kListOpeningRows: Tell(QStringLiteral("提示"), QStringLiteral("此记录有对应的科目辅助核算项目的期初数据，不能删除！")); return;
    case resultcode::kListChartClass: Tell(QStringLiteral("提示"), QStringLiteral("该类型的科目不能全部删除！")); return;
    case resultcode::kListBusinessSubject: Tell(QStringLiteral("提示"), QStringLiteral("此会计科目为业务对应科目，不能删除！")); return;
    case resultcode::kListOperator: Tell(QStringLiteral("提示"), QStringLiteral("此人员已经是本系统的操作人员，不能删除！")); return;
    case resultcode::kListUsed: Tell(QStringLiteral("提示"), QStringLiteral("此记录已经被业务系统使用过，不能删除！")); return;
    case resultcode::kListNode: Tell(QStringLiteral("提示"), QStringLiteral("此记录为一个结点，不能删除！")); return;
    case resultcode::kListSystemSubject:
        Tell(QStringLiteral("提示"), QStringLiteral("此记录为系统会计科目或者已设置业务核算科目，不能删除！\r"
                                                  "如果您一定要删除，请检查修改[系统维护]中的[业务核算科目]。"));
        return;
    case resultcode::kListHasFigures: Tell(QStringLiteral("提示"), StillHeldText(m_kind, QStringLiteral("删除"))); return;
    case resultcode::kListFailed: Tell(QStringLiteral("提示信息"), QStringLiteral("数据库删除失败！")); return;
    default:
        // Another refusal: its own message, and never taken for a deletion.
        if (CheckResultCode(code))
            Tell(QStringLiteral("提示信息"), QStringLiteral("数据库删除失败！"));
    }
}

bool TfrmAccBasicInfoList::ShowClassifyRefusal(int code)
{
    switch (code) {
    case resultcode::kListOperator: Tell(QStringLiteral("提示"), QStringLiteral("此人员已经是本系统的操作人员，不能分类！")); return false;
    case resultcode::kListUsed: Tell(QStringLiteral("提示"), QStringLiteral("此记录已经被业务系统使用过，不能分类！")); return false;
    case resultcode::kListHasFigures: Tell(QStringLiteral("提示"), StillHeldText(m_kind, QStringLiteral("分类"))); return false;
    case resultcode::kListFailed: Tell(QStringLiteral("提示信息"), QStringLiteral("数据库检查失败！")); return false;
    // Listed codes are refusals. Any other code counts as passing only when CheckResultCode
    // accepts it.
    default: return CheckResultCode(code);
    }
}

bool TfrmAccBasicInfoList::Classify(int CopyFlag)
{
    const int nodeSum = BasicDataSet->FieldByName(QStringLiteral("NodeSum")).AsInteger();
    const QString selfId = BasicDataSet->FieldByName(QStringLiteral("SelfID")).AsString();
    const int rowLevel = LevelOf(selfId);
    // A row that is already a class gets a new member rather than being classified again.
    if (nodeSum > 0)
        return AddToClass(selfId);
    // Depth limits: 'J' at row level 2 or more, 'B', 'E', 'D' and 'Z' at row level 5 or more. 'A'
    // and 'M' compare the shown level with kMaxLevels.
    if ((m_kind == u'J' && rowLevel >= 2) || (QStringLiteral("BEDZ").contains(m_kind) && rowLevel >= 5)
        || ((m_kind == u'A' || m_kind == u'M') && m_level >= kMaxLevels))
        return false;
    int result = 0;
    DataModule1->GetAppServer().ClassifyBasicInfo(m_currentID, TableName(), result);
    if (!ShowClassifyRefusal(result))
        return false;
    const QString name = MainGrid->Cells(2, MainGrid->Row());
    if (!EditBasicInfo(1, CopyFlag, m_kind, 'S', CardDataSet))
        return false;
    // After the card saves, the list moves into the new class. The old path is kept so that
    // ReloadAfter can restore it if the reload fails.
    m_parentID = selfId;
    m_classifyPath = m_path;
    m_path += name + QLatin1Char('\\');
    m_pathStack[std::clamp(m_level + 1, 1, kMaxLevels)] = m_path;
    return true;
}

bool TfrmAccBasicInfoList::AddToClass(const QString &classId)
{
    // 分类 on a row that is a class already: one more member, in the class's own list.
    OpenRow();
    // OpenRow may not descend (no children or a failed load). The member is added only if the list
    // now shows that class.
    return m_parentID == classId && AddFirst();
}

void TfrmAccBasicInfoList::UpdateRowState(int Row)
{
    lblStatus->setText(QStringLiteral("路径：\\") + m_path + MainGrid->Cells(2, Row));
    // 上级 is enabled whenever the list is below its root.
    tbUp->setEnabled(m_parentID != m_rootID);
    // On a blank row, edit, delete and classify are disabled; add is left as it was.
    if (MainGrid->Cells(0, Row).isEmpty()) {
        for (QAction *item : {tbEdit, tbDel, tbClass})
            item->setEnabled(false);
    } else {
        for (QAction *item : {tbAdd, tbEdit, tbDel, tbClass})
            item->setEnabled(true);
        // The same depth limits as Classify, but all measured on the shown level.
        const bool tooDeep = (m_kind == u'J' && m_level >= 2) || (QStringLiteral("BDEZ").contains(m_kind) && m_level >= 5)
                             || ((m_kind == u'A' || m_kind == u'M') && m_level >= kMaxLevels);
        if (tooDeep)
            tbClass->setEnabled(false);
    }
    // Areas never get classified, whatever the row.
    if (m_kind == u'Z')
        tbClass->setEnabled(false);
}

void TfrmAccBasicInfoList::GridKeyDown(int &key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: OpenRow(); break;
    case Qt::Key_Escape: GoUp(); break;
    case Qt::Key_Insert:
        if (tbAdd->isEnabled())
            tbAddClick();
        break;
    case Qt::Key_Delete:
        if (tbDel->isEnabled())
            tbDelClick();
        break;
    default: return;
    }
    // Setting the key to 0 tells the grid the key was handled. Unlisted keys return before this
    // and keep their value.
    key = 0;
}

void TfrmAccBasicInfoList::keyPressEvent(QKeyEvent *event)
{
    // Esc goes up a level rather than closing the window.
    if (event->key() == Qt::Key_Escape) {
        GoUp();
        return;
    }
    TfrmBaseQueryForm::keyPressEvent(event);
}

void TfrmAccBasicInfoList::closeEvent(QCloseEvent *event)
{
    // The base handler decides whether the window closes. Cleanup runs only if it does.
    TfrmBaseQueryForm::closeEvent(event);
    // A level closed half-fetched: the server need not keep the rest open.
    if (event->isAccepted() && !LevelComplete()) {
        EndLoading();
        // Marks the level as complete so nothing is fetched while the window closes.
        m_levelRows = m_filledRows;
        try {
            BasicDataSet->CloseProvider();
        } catch (const std::exception &) {
            // the connection is gone, and the rest with it
        }
    }
}

void TfrmAccBasicInfoList::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    // In the cash-and-bank list, adding is refused at its top, both on its own root and on the
    // roots it stands for.
    if (m_rootID == kCashAndBank
        && (m_parentID == kTreeRoot || m_parentID == QLatin1String("00001") || m_parentID == kCashAndBank)) {
        Tell(QStringLiteral("提示信息"), QStringLiteral("现金银行科目信息中,不能增加根科目,增加子科目请点击分类！"));
        return;
    }
    RunAction('A');
}

void TfrmAccBasicInfoList::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    RunAction('M');
}

void TfrmAccBasicInfoList::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    RunAction('D');
}

void TfrmAccBasicInfoList::tbClassClick()
{
    TfrmBaseQueryForm::tbClassClick();
    RunAction('S');
}

void TfrmAccBasicInfoList::tbConversionClick()
{
    // Without right 313, the import does nothing.
    if (!HasRight(313))
        return;
    if (ShowMessageForm(QStringLiteral("提示"),
                        QStringLiteral("该操作会从Excel文件中导入新的数据到当前基本信息中，\r\n提示选择的Excel文件列头必须和当前表格中的列名相同。"
                                       "\r\n是否确定要执行该操作？"),
                        QStringLiteral("myyesno"), QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    // An AskImportFile hook, when set, replaces the file dialog. An empty name cancels.
    const QString file = AskImportFile ? AskImportFile()
                                       : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                      QStringLiteral("Microsof Excel 文件(*.xls)"));
    if (file.isEmpty())
        return;
    ImportUnits(file);
    // The level is reloaded in every case, so imported units appear in the list.
    LoadLevel();
    UpdateRowState(MainGrid->Row());
}

void TfrmAccBasicInfoList::ImportUnits(const QString &file)
{
    TUnitImportReport report;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        report.error = QStringLiteral("无法打开文件“%1”：%2").arg(file, in.errorString());
    } else {
        TWaitCursor wait;
        // All units are saved under the parent shown when the import started.
        const QString parent = m_parentID;
        // The callback receives units in batches. It sends each one as a 13-column row, with its
        // 助记码 built from the long name, and returns one server code per row.
        report = ::ImportUnits(in.readAll(), [&parent](const QList<TImportedUnit> &units) {
            QList<QStringList> rows;
            for (const TImportedUnit &u : units)
                rows << QStringList{u.longName, u.shortName,  u.codeName,    u.telephone,         u.address,
                                    u.postalCode, u.linkman, u.taxNumber, u.bankAccount,       u.memo,
                                    MakePinYinCode(u.longName), u.faxes, QString::number(u.isClient)};
            QList<int> codes;
            DataModule1->GetAppServer().SaveUnits(parent, rows, codes);
            return codes;
        });
    }
    // An error wins over refusals. Refusals go to the ShowImportReport hook when set, otherwise to
    // the built-in dialog. A clean import says nothing.
    if (!report.error.isEmpty())
        Tell(QStringLiteral("提示信息"), report.error);
    else if (!report.refusals.isEmpty() && ShowImportReport)
        ShowImportReport(report);
    else if (!report.refusals.isEmpty())
        ShowRefusedRows(report);
}

TfrmAccBasicInfoList *ShowBasicInfoList(QWidget *parent, int FunctionID, QChar Kind, const QString &RootID)
{
    auto *window = new TfrmAccBasicInfoList(FunctionID, Kind, RootID);
    // Created without a parent and deleted if it cannot start, so no window appears. Otherwise it
    // is shown as an MDI child.
    if (!window->Start()) {
        delete window;
        return nullptr;
    }
    ShowMdiChild(window, parent);
    return window;
}
