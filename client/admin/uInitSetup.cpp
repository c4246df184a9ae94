/*
 * Runs the three-page setup wizard for a new account set. The constructor builds the company page,
 * the level grid with the industry box, and the voucher-type page, plus hidden controls for values
 * that no page shows. LoadValues fills every control from SetState and the system options, and
 * ShowPage with the Up and Down buttons moves through the stacked pages. Finish runs only from the
 * last page: it writes everything back, loads the industry chart when the industry changed, and
 * accepts the dialog. m_restoringIndustry is set around code-driven index changes of the industry
 * box so that cbcAccVocationChange neither asks the user nor rewrites the first level length.
 */
#include "uInitSetup.h"

#include "AccountingPeriods.h"
#include "ClientDataSet.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <algorithm>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("提示");
// The order matters because the index, not the text, is stored as AccountVocation and passed to
// LoadIndustryChart, and cbcAccVocationChange gives indices 0, 8, 9 and 10 a first level length of
// 4.
const QStringList kIndustries{QStringLiteral("新会计制度"),       QStringLiteral("行政单位"),       QStringLiteral("普通事业单位"),
                              QStringLiteral("工业企业"),         QStringLiteral("商品流通企业"),   QStringLiteral("运输(交通)企业"),
                              QStringLiteral("旅游饮食服务企业"), QStringLiteral("施工企业"),       QStringLiteral("小企业会计制度"),
                              QStringLiteral("新会计制度二"),     QStringLiteral("小企业会计准则")};
// ComboBox2 gets these items in this order, and its current index is what is read and written as
// EnterCharacter.
const char *const kCharacters[] = {"工业企业", "商品流通", "族游饮食", "施工企业", "外商投资", "铁路运输", "对外合作", "房地产",
                                   "交通运输", "民航运输", "金融企业", "保险企业", "邮电通信", "农业企业", "股份制",   "地质勘探",
                                   "普通事业", "科学事业", "医院",     "建设单位", "种子",     "国家物资储备", "中小学校、高校"};

// The level grid: a move to another cell is refused while the current level cell is wrong,
// and leaving the grid empties a wrong cell.
class TLevelGrid : public TStringExGrid
{
public:
    explicit TLevelGrid(QWidget *parent) : TStringExGrid(parent) {}
    // The form supplies this; while it is empty both overrides act like the base grid.
    std::function<bool(int col)> CheckCell;

protected:
    // Only the level cells (column 4 and up) are checked, and only when the selection leaves the
    // column; moving to another row of the same column needs no check.
    bool SelectCell(int col, int row) override
    {
        if (CheckCell && Col() >= 4 && col != Col() && !CheckCell(Col()))
            return false;
        return TStringExGrid::SelectCell(col, row);
    }
    // Losing focus cannot be refused, so a wrong level cell is blanked instead; row 1 is the
    // grid's only data row.
    void focusOutEvent(QFocusEvent *e) override
    {
        if (CheckCell && Col() >= 4 && !CheckCell(Col()))
            SetCells(Col(), 1, QString());
        TStringExGrid::focusOutEvent(e);
    }
};

// Makes a named line edit with a length limit on the given parent; the caller places it in a
// layout.
QLineEdit *Box(QWidget *parent, int maxLength, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

// Stores a switch as "1" when checked and "0" when not.
QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The main window's caption with the full name in "【" and "】".
void RenameMainWindow(const QString &fullName)
{
    // Keeps the text before the first 【 and replaces the rest, so "Ledger【Old】" with fullName
    // "New" becomes "Ledger【New】", and a caption with no 【 gets the bracketed name appended.
    // Nothing happens when FindMainWindow gives null.
    if (QWidget *main = FindMainWindow()) {
        const QString caption = main->windowTitle();
        const int bracket = int(caption.indexOf(QStringLiteral("【")));
        main->setWindowTitle((bracket < 0 ? caption : caption.left(bracket)) + QStringLiteral("【") + fullName
                             + QStringLiteral("】"));
    }
}

} // namespace

// The pages are stacked in the order Panel1, Panel3, Panel4, so page n is always at stack index n
// - 1 in ShowPage and the button handlers.
TfrmInitSetup::TfrmInitSetup(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("系统初始设置"));
    Pages = new QStackedWidget(this);
    Panel1 = new QWidget(Pages);
    Panel3 = new QWidget(Pages);
    Panel4 = new QWidget(Pages);
    Pages->addWidget(Panel1);
    Pages->addWidget(Panel3);
    Pages->addWidget(Panel4);

    // Page 1: the company.
    auto *company = new QFormLayout(Panel1);
    company->addRow(new QLabel(QStringLiteral("单位信息"), Panel1));
    Edit1 = Box(Panel1, 60, QStringLiteral("Edit1"));
    Edit2 = Box(Panel1, 30, QStringLiteral("Edit2"));
    Edit3 = Box(Panel1, 50, QStringLiteral("Edit3"));
    Edit4 = Box(Panel1, 60, QStringLiteral("Edit4"));
    Edit5 = Box(Panel1, 60, QStringLiteral("Edit5"));
    Edit6 = Box(Panel1, 50, QStringLiteral("Edit6"));
    Edit7 = Box(Panel1, 50, QStringLiteral("Edit7"));
    Edit8 = Box(Panel1, 50, QStringLiteral("Edit8"));
    Edit9 = Box(Panel1, 50, QStringLiteral("Edit9"));
    Edit11 = Box(Panel1, 30, QStringLiteral("Edit11"));
    company->addRow(QStringLiteral("单位全名"), Edit1);
    company->addRow(QStringLiteral("单位简名"), Edit2);
    company->addRow(QStringLiteral("单位地址"), Edit4);
    company->addRow(QStringLiteral("单位电话"), Edit5);
    company->addRow(QStringLiteral("传真号"), Edit11);
    company->addRow(QStringLiteral("单位邮编"), Edit7);
    company->addRow(QStringLiteral("法人代表"), Edit6);
    company->addRow(QStringLiteral("税务登记号"), Edit8);
    company->addRow(QStringLiteral("开户行及账号"), Edit9);
    company->addRow(QStringLiteral("备    注"), Edit3);
    // Tab goes down the boxes as they stand, not in the order they were made.
    const QWidget *order[] = {Edit1, Edit2, Edit4, Edit5, Edit11, Edit7, Edit6, Edit8, Edit9, Edit3};
    // Links each box to the next one: Edit1 to Edit2, Edit2 to Edit4, and so on up to Edit3.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget *>(order[i - 1]), const_cast<QWidget *>(order[i]));
    btnSaveIn = new QPushButton(QStringLiteral("保存单位信息"), Panel1);
    // LoadValues shows this button only when the books are opened. In that state Finish cannot
    // run, so the button is the only way to store the company data.
    btnSaveIn->setVisible(false);
    company->addRow(btnSaveIn);
    // The values without a page go back as they were read.
    Edit10 = Box(this, 30, QStringLiteral("Edit10"));
    Edit10->setReadOnly(true);
    Edit12 = Box(this, 30, QStringLiteral("Edit12"));
    Edit13 = Box(this, 30, QStringLiteral("Edit13"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems({QStringLiteral("商业"), QStringLiteral("工业")});
    ComboBox2 = new QComboBox(this);
    for (const char *kind : kCharacters)
        ComboBox2->addItem(QString::fromUtf8(kind));
    CheckBox1 = new QCheckBox(QStringLiteral("能修改进销存的凭证"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("能修改固定资产的凭证"), this);
    // These controls are never put into a layout. LoadValues fills them and Finish writes back
    // whatever they hold.
    for (QWidget *hidden : std::initializer_list<QWidget *>{Edit10, Edit12, Edit13, ComboBox1, ComboBox2, CheckBox1, CheckBox2})
        hidden->setVisible(false);

    // Page 2: code lengths and the industry.
    auto *levels = new QVBoxLayout(Panel3);
    levels->addWidget(new QLabel(QStringLiteral("科目级长"), Panel3));
    auto *grid = new TLevelGrid(Panel3);
    // Lets the grid ask the form to check a level cell; the grid is a child of the form, so the
    // captured this outlives it.
    grid->CheckCell = [this](int col) { return CheckLevelCell(col); };
    gdSetupA = grid;
    gdSetupA->setObjectName(QStringLiteral("gdSetupA"));
    // Columns 0 to 3 hold the item name and its three limits, and columns 4 to 12 hold the lengths
    // of levels 1 to 9; row 0 is the header and row 1 the only data row.
    gdSetupA->SetColCount(13);
    gdSetupA->SetRowCount(2);
    const QStringList heads{QStringLiteral("项目"), QStringLiteral("最大;级数"), QStringLiteral("最大;长度"),
                            QStringLiteral("单级;最大;长度")};
    for (int c = 0; c < 4; ++c)
        gdSetupA->GridCols()[c]->SetCaption(heads[c]);
    const QStringList numerals{"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    for (int i = 0; i < 9; ++i)
        gdSetupA->GridCols()[4 + i]->SetCaption(QStringLiteral("级数|") + numerals[i]);
    gdSetupA->LockCols(4);
    // The deepest caption has three lines ("单级;最大;长度"): the header holds them apart.
    gdSetupA->SetHeaderHeight(3 * (QFontMetrics(gdSetupA->font()).height() + 2));
    gdSetupA->SetOptions(gdSetupA->Options() | goEditing);
    levels->addWidget(gdSetupA);
    auto *industryRow = new QHBoxLayout;
    industryRow->addWidget(new QLabel(QStringLiteral("选择行业"), Panel3));
    cbcAccVocation = new QComboBox(Panel3);
    cbcAccVocation->addItems(kIndustries);
    industryRow->addWidget(cbcAccVocation);
    levels->addLayout(industryRow);

    // Page 3: voucher types and switches.
    auto *settings = new QVBoxLayout(Panel4);
    settings->addWidget(new QLabel(QStringLiteral("系统设置"), Panel4));
    auto *classBox = new QGroupBox(QStringLiteral("凭证类型"), Panel4);
    auto *classLayout = new QHBoxLayout(classBox);
    auto *radios = new QVBoxLayout;
    for (int i = 1; i <= 3; ++i) {
        auto *radio = new QRadioButton(QStringLiteral("%1类").arg(i), classBox);
        rgVoucherClass << radio;
        radios->addWidget(radio);
        // Each button passes its 1-based number, which is also the group stored as vtGroupNo and
        // used in the AAAAAHS query.
        connect(radio, &QRadioButton::clicked, this, [this, i] { VoucherClassClick(i); });
    }
    classLayout->addLayout(radios);
    lbxVoucherType = new QListWidget(classBox);
    classLayout->addWidget(lbxVoucherType);
    settings->addWidget(classBox);
    CheckBox3 = new QCheckBox(QStringLiteral("系统使用表结法"), Panel4);
    cbxSYS_GD_IN = new QCheckBox(QStringLiteral("固定资产和总帐紧密结合"), Panel4);
    cbxSYS_GZ_IN = new QCheckBox(QStringLiteral("工资系统和总帐紧密结合"), Panel4);
    cbxSYS_CN_IN = new QCheckBox(QStringLiteral("出纳系统和总帐紧密结合"), Panel4);
    for (QCheckBox *box : {CheckBox3, cbxSYS_GD_IN, cbxSYS_GZ_IN, cbxSYS_CN_IN})
        settings->addWidget(box);

    bbUp = new QPushButton(QStringLiteral("上一步(&<)"), this);
    bbDown = new QPushButton(QStringLiteral("下一步(&>)"), this);
    bbClose = new QPushButton(QStringLiteral("取  消(&C)"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbUp);
    buttons->addWidget(bbDown);
    buttons->addWidget(bbClose);
    layout->addLayout(buttons);
    connect(bbUp, &QPushButton::clicked, this, &TfrmInitSetup::bbUpClick);
    connect(bbDown, &QPushButton::clicked, this, &TfrmInitSetup::bbDownClick);
    // Cancel rejects the dialog, so ShowInitSetup returns false and nothing is written.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSaveIn, &QPushButton::clicked, this, &TfrmInitSetup::btnSaveInClick);
    // This signal also fires when LoadValues or the revert in cbcAccVocationChange sets the index;
    // m_restoringIndustry silences those cases.
    connect(cbcAccVocation, &QComboBox::currentIndexChanged, this, &TfrmInitSetup::cbcAccVocationChange);
    FormCreate();
}

void TfrmInitSetup::LoadValues()
{
    // Read first, because ShowPage below uses BooksOpened to decide whether the finish button is
    // enabled.
    BooksOpened = SetState::BooksOpened();
    // Defaults for the whole row. The nine level cells are overwritten below with the stored
    // ATypeIDLength values, so only columns 0 to 3 keep these defaults.
    gdSetupA->SetRowCells(1, {QStringLiteral("科目编码级次"), QStringLiteral("9"), QStringLiteral("50"), QStringLiteral("5"),
                              QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"),
                              QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"),
                              QStringLiteral("2")});
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    // With opened books, the structural settings are locked and the company save button appears;
    // ShowPage then keeps Finish disabled.
    if (BooksOpened) {
        for (QWidget *locked : std::initializer_list<QWidget *>{CheckBox1, CheckBox2, CheckBox3, ComboBox1, ComboBox2, Edit10})
            locked->setEnabled(false);
        for (QRadioButton *radio : rgVoucherClass)
            radio->setEnabled(false);
        btnSaveIn->setVisible(true);
    }
    ShowPage(1);
    const QList<std::pair<const char *, QLineEdit *>> texts{
        {"CO_ShortName", Edit2}, {"CO_Telephone", Edit5}, {"CO_OpenBank", Edit9},   {"CO_LongName", Edit1},
        {"CO_Address", Edit4},   {"CO_TaxNumber", Edit8}, {"CO_Postalcode", Edit7}, {"CO_Faxes", Edit11},
        {"CO_UnitMemo", Edit3},  {"CO_LegalMan", Edit6},  {"CurrencyCode", Edit12}, {"CurrencyName", Edit13},
        {"AdminName", Edit10}};
    for (const auto &[name, edit] : texts)
        edit->setText(SetState::Text(QLatin1String(name)));
    // CheckBox1 stays checked: 保存 writes JXCAndCW "1" (the ledger goes with the inventory
    // product), as opening the wizard used to; opening itself writes nothing.
    CheckBox2->setChecked(SetState::FixedAssetsApart());
    cbxSYS_GD_IN->setChecked(SetState::On(QStringLiteral("SYS_GD_IN")));
    cbxSYS_GZ_IN->setChecked(SetState::On(QStringLiteral("SYS_GZ_IN")));
    cbxSYS_CN_IN->setChecked(SetState::On(QStringLiteral("SYS_CN_IN")));
    CheckBox3->setChecked(GetSysOption(SetOption::TableClosingMethod));
    for (int level = 1; level <= 9; ++level) {
        const QString value = SetState::Text(QStringLiteral("ATypeIDLength%1").arg(level));
        // Level n goes to column 3 + n, so level 1 goes to column 4 and level 9 to column 12; an
        // empty stored value leaves the cell empty.
        gdSetupA->SetCells(3 + level, 1, value.trimmed());
    }
    ComboBox1->setCurrentIndex(SetState::Number(QStringLiteral("EnterpriseType")));
    ComboBox2->setCurrentIndex(SetState::Number(QStringLiteral("EnterCharacter")));
    // The clamp makes any stored group index one of the three buttons: 0 becomes 1 and 7 becomes
    // 3.
    const int group = std::clamp(SetState::VoucherTypeGroup(), 1, 3);
    rgVoucherClass[group - 1]->setChecked(true);
    // setChecked does not emit clicked, so the voucher-type list is filled by a direct call.
    VoucherClassClick(group);
    LoadedIndustry = SetState::Industry();
    // The guard keeps cbcAccVocationChange from asking the user or rewriting column 4 while the
    // stored industry is restored.
    m_restoringIndustry = true;
    cbcAccVocation->setCurrentIndex(LoadedIndustry);
    m_restoringIndustry = false;
}

void TfrmInitSetup::ShowPage(int page)
{
    // Page numbers are clamped to 1 to 3, so a call with 0 (bbUpClick on page 1) stays on page 1.
    page = std::clamp(page, 1, 3);
    Pages->setCurrentIndex(page - 1);
    bbUp->setEnabled(page > 1);
    bbDown->setText(page == 3 ? QStringLiteral("完成(&F)") : QStringLiteral("下一步(&>)"));
    // On page 3 the button becomes Finish, and it is enabled only while the books are not opened.
    bbDown->setEnabled(page < 3 || !BooksOpened);
}

void TfrmInitSetup::bbDownClick()
{
    // Index 2 is page 3, so the click finishes there. Otherwise the current index + 2 is the next
    // page number: index 1 (page 2) calls ShowPage(3).
    if (Pages->currentIndex() == 2)
        Finish();
    else
        ShowPage(Pages->currentIndex() + 2);
}

// Fills the list with the group's voucher-type names from the server in vtid order and selects the
// first one; if the query fails, the list stays empty with nothing selected.
void TfrmInitSetup::VoucherClassClick(int group)
{
    lbxVoucherType->clear();
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider");
    rows.RemoteServer = DataModule1->ComConnect;
    if (OpenSqlIntoDataSet(QStringLiteral("select vtName from AAAAAHS where GroupNo = %1 order by vtid").arg(group), &rows))
        for (rows.First(); !rows.Eof(); rows.Next())
            lbxVoucherType->addItem(rows.FieldByName(QStringLiteral("vtName")).AsString());
    if (lbxVoucherType->count() > 0)
        lbxVoucherType->setCurrentRow(0);
}

void TfrmInitSetup::cbcAccVocationChange(int index)
{
    // Changes made by code are ignored entirely.
    if (m_restoringIndustry)
        return;
    // Only a change away from the stored industry asks for confirmation. Unless the answer is
    // myok, the box returns to that industry under the guard and column 4 is left unchanged.
    if (index != LoadedIndustry
        && ShowMessageForm(QStringLiteral("系统提示"), QStringLiteral("修改该值将会刷新科目信息，确认要修改吗?"),
                           QStringLiteral("myyesno"), QString(), QStringLiteral("question"))
               != QLatin1String("myok")) {
        m_restoringIndustry = true;
        cbcAccVocation->setCurrentIndex(LoadedIndustry);
        m_restoringIndustry = false;
        return;
    }
    // Sets the first level length: indices 0, 8, 9 and 10 get 4 and all others get 3, so index 3
    // writes "3". Going back to the stored industry also resets this cell, without a question.
    const bool fourDigits = index == 0 || index == 8 || index == 9 || index == 10;
    gdSetupA->SetCells(4, 1, fourDigits ? QStringLiteral("4") : QStringLiteral("3"));
}

bool TfrmInitSetup::CheckLevelCell(int col)
{
    // The cell is rewritten with the integer StrToIntLead reads from it before the check, so the
    // grid shows the exact number that was judged.
    const int value = StrToIntLead(gdSetupA->Cells(col, 1));
    gdSetupA->SetCells(col, 1, QString::number(value));
    const QString text = QString::number(value);
    // Column 4 is level 1, and its number must start with a digit from 2 to 6: 3 passes, while 0
    // or 12 is refused. A 6 passes this test but fails the next one, so level 1 accepts 2 to 5.
    if (col == 4 && !QStringLiteral("23456").contains(text.left(1))) {
        ShowMessageForm(kHint, QStringLiteral("第一级科目长度只能是[2,3,4,5,6]！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        return false;
    }
    // Every level, the first included, is refused at 6 or more; the other levels accept any
    // smaller number, 0 included.
    if (value >= 6) {
        ShowMessageForm(kHint, QStringLiteral("科目长度不能超过5！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return false;
    }
    return true;
}

// Writes the ten company fields. With withDescriptions false, SetState::Write gets an empty
// description, as in btnSaveInClick. Writing CO_LongName also retitles the main window.
void TfrmInitSetup::SaveCompany(bool withDescriptions)
{
    const QList<std::tuple<const char *, QLineEdit *, const char *>> company{
        {"CO_ShortName", Edit2, "单位简名"},  {"CO_Telephone", Edit5, "电话号码"},  {"CO_OpenBank", Edit9, "开户银行及账号"},
        {"CO_LongName", Edit1, "单位全名"},   {"CO_Address", Edit4, "单位地址"},    {"CO_TaxNumber", Edit8, "税务登记号"},
        {"CO_Postalcode", Edit7, "单位邮编"}, {"CO_Faxes", Edit11, "传真号"},       {"CO_UnitMemo", Edit3, "备    注"},
        {"CO_LegalMan", Edit6, "法人代表"}};
    for (const auto &[name, edit, description] : company) {
        SetState::Write(QLatin1String(name), edit->text(), withDescriptions ? QString::fromUtf8(description) : QString());
        if (edit == Edit1)
            RenameMainWindow(Edit1->text());
    }
}

void TfrmInitSetup::btnSaveInClick()
{
    // Saves only the company fields; this is the save path while the books are opened.
    SaveCompany(false);
    ShowMessageForm(kHint, QStringLiteral("单位信息保存成功！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

bool TfrmInitSetup::LoadIndustryChart(int index)
{
    // result stays -1 if the load throws, so either an exception text or a negative code counts as
    // failure.
    int result = -1;
    QString refusal;
    try {
        TQueryDataSet chart;
        result = ::LoadIndustryChart(chart, index);
    } catch (const std::exception &e) {
        refusal = QString::fromUtf8(e.what());
    }
    if (!refusal.isEmpty() || result < 0) {
        ShowMessageForm(QStringLiteral("系统提示"), QStringLiteral("导入科目失败") + (refusal.isEmpty() ? QString() : QLatin1Char('\n') + refusal),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        return false;
    }
    const QString industry = cbcAccVocation->itemText(index);
    QVariant message;
    // result is passed in, and the codes tested below are the value it holds after the call;
    // message supplies the text for two of those codes.
    DataModule1->GetAppServer().UpgradeDatabase(QStringLiteral("CW"), QStringLiteral("Data\\行业科目"), industry,
                                                QStringLiteral("SQL"), result, message);
    QString error;
    // Any other code shows nothing here.
    if (result == resultcode::kServerMismatch || result == resultcode::kPackageFailed)
        error = message.toString();
    else if (result == resultcode::kPackageRegistry)
        error = QStringLiteral("SQL Server 注册表错误！");
    else if (result == resultcode::kPackageMissing)
        error = QStringLiteral("更新的SQL文件") + industry + QStringLiteral(".SQL不存在！");
    if (!error.isEmpty())
        ShowMessageForm(QStringLiteral("错误"), error, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
    return true;   // the chart is in place once LoadIndustryChart has run
}

void TfrmInitSetup::Finish()
{
    // The writes follow a fixed order: periods and the InitSetup flag first, then company data,
    // switches, the option, level lengths and the remaining values, and the industry last, before
    // the default subject ids and accept.
    LoadCustomPeriods();
    SetState::Write(QStringLiteral("InitSetup"), QStringLiteral("T"), QStringLiteral("是否已经初始过"));
    SaveCompany(true);
    // Each switch is stored as "1" or "0" through Flag, with a description only when it is
    // checked.
    SetState::Write(QStringLiteral("JXCAndCW"), Flag(CheckBox1->isChecked()),
                   CheckBox1->isChecked() ? QStringLiteral("进销存与账务是否分开") : QString());
    SetState::Write(QStringLiteral("FixAndCW"), Flag(CheckBox2->isChecked()),
                   CheckBox2->isChecked() ? QStringLiteral("固定资产是否与账务关联") : QString());
    for (QCheckBox *box : {cbxSYS_GD_IN, cbxSYS_GZ_IN, cbxSYS_CN_IN}) {
        // Each box maps to its own key, and its caption is the description when it is checked.
        const QString name = box == cbxSYS_GD_IN ? QStringLiteral("SYS_GD_IN")
                             : box == cbxSYS_GZ_IN ? QStringLiteral("SYS_GZ_IN")
                                                   : QStringLiteral("SYS_CN_IN");
        SetState::Write(name, Flag(box->isChecked()), box->isChecked() ? box->text() : QString());
    }
    {
        // Options are the server's to write, through the procedure the settings window uses.
        TQueryDataSet ds;
        // The table-closing switch is stored as 1 or 0 here, and LoadSystemOptions then reads the
        // options back.
        WriteSystemOption(ds, 0, 73, CheckBox3->isChecked() ? 1 : 0);
    }
    LoadSystemOptions();
    // Writes column 3 + level, trimmed, to match how LoadValues reads it.
    for (int level = 1; level <= 9; ++level)
        SetState::Write(QStringLiteral("ATypeIDLength%1").arg(level), gdSetupA->Cells(3 + level, 1).trimmed());
    // The last checked button gives the group; if none is checked, it stays 1.
    int group = 1;
    for (int i = 0; i < rgVoucherClass.size(); ++i)
        if (rgVoucherClass[i]->isChecked())
            group = i + 1;
    // AdminID is written back with its current stored value, and the hidden controls return what
    // LoadValues put into them.
    const QList<std::tuple<QString, QString, QString>> rest{
        {QStringLiteral("CurrencyCode"), Edit12->text(), QStringLiteral("本币代码")},
        {QStringLiteral("CurrencyName"), Edit13->text(), QStringLiteral("本币名称")},
        {QStringLiteral("EnterpriseType"), QString::number(ComboBox1->currentIndex()), QStringLiteral("企业类型")},
        {QStringLiteral("EnterCharacter"), QString::number(ComboBox2->currentIndex()), QStringLiteral("企业性质")},
        {QStringLiteral("AdminID"), SetState::Text(QStringLiteral("AdminID")), QStringLiteral("账套主管ID")},
        {QStringLiteral("AdminName"), Edit10->text(), QStringLiteral("账套主管")},
        {QStringLiteral("vtGroupNo"), QString::number(group), QStringLiteral("凭证类型")}};
    for (const auto &[name, value, description] : rest)
        SetState::Write(name, value, description);
    // If the industry is unchanged, or its chart fails to load, the stored industry is written
    // back as AccountVocation.
    const int industry = cbcAccVocation->currentIndex();
    // The chart is loaded first: LoadIndustryChart records the industry itself once it is in place.
    if (industry == LoadedIndustry || !LoadIndustryChart(industry))
        SetState::Write(QStringLiteral("AccountVocation"), QString::number(LoadedIndustry), QStringLiteral("科目类型"));
    LoadDefaultSubjectIDs();
    accept();
}

bool ShowInitSetup(int mode, QWidget *parent)
{
    // Mode 0 skips the wizard once InitSetup holds "T", which Finish writes.
    if (mode == 0 && SetState::Text(QStringLiteral("InitSetup")) == QLatin1String("T"))
        return true;
    // LoadValues must run before exec so that the pages open already filled.
    TfrmInitSetup form(parent);
    form.LoadValues();
    return form.exec() == QDialog::Accepted;
}
