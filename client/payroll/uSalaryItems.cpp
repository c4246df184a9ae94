/*
 * Lists the wage items and edits them one at a time. TESalaryIform loads the items through
 * ListWageItems into m_items, shows a fixed 基本工资 row followed by one row per item, and keeps each
 * item's subject id in the grid's link grid. Adding and editing go through EditSalaryItem, which
 * runs TAddSalaryIform (or SalaryItemEditScript when it is set) and copies the result back only
 * when accepted; Save then calls SaveWageItem and reloads. Deleting refuses the income-tax item,
 * the base row and items in use before calling DeleteWageItem. m_items[i] belongs to grid row
 * kBaseWageRow + 1 + i.
 */
#include "uSalaryItems.h"

#include "AccBase.h"
#include "PayrollWindow.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ServerProcedures.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uAccSelBasicInfo.h"
#include "uMessageForm.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

// When set, EditSalaryItem hands it the dialog instead of calling exec and treats its return as
// the dialog result.
std::function<int(TAddSalaryIform &)> SalaryItemEditScript;

namespace {

constexpr int kMinRows = 13;
// The longest name the name box accepts.
constexpr int kNameLimit = 66;
// State text of an item in use; every comparison with it ignores case.
const QString kEnabled = QStringLiteral("Enabled");
// Subject shown for income items, and for any item that reaches the dialog with no subject name.
const QString kWagesPayableName = QStringLiteral("应付工资");
const QColor kBaseRowColour(0xEE, 0xEE, 0xEE);   // 15658734

// Id 0 marks the income-tax item. Its type and state cannot be changed, and it cannot be deleted.
bool IsTaxItem(const TSalaryItem &item)
{
    return item.Id == 0;
}

} // namespace

// m_item keeps the fields the dialog does not show, such as Id and OrderId, along with any
// SubjectId picked, for Result.
TAddSalaryIform::TAddSalaryIform(QChar Mode, const TSalaryItem &Item, QWidget *parent)
    : TfrmBaseForm(parent), m_item(Item)
{
    setWindowTitle(Mode == u'A' ? QStringLiteral("增加工资项目") : QStringLiteral("修改工资项目信息"));
    auto *grid = new QGridLayout(this);
    edtname1 = new QLineEdit(Item.Name, this);
    edtname1->setMaxLength(kNameLimit);
    auto *typeBox = new QGroupBox(QStringLiteral("类型"), this);
    auto *typeLayout = new QHBoxLayout(typeBox);
    rbIncome = new QRadioButton(QStringLiteral("&1 增项"), typeBox);
    rbDeduction = new QRadioButton(QStringLiteral("&2 减项"), typeBox);
    typeLayout->addWidget(rbIncome);
    typeLayout->addWidget(rbDeduction);
    ckbstate = new QCheckBox(QStringLiteral("正在使用"), this);
    AEdit1 = new QLineEdit(Item.SubjectName, this);
    AEdit1->setReadOnly(true);
    btnSubject = new QToolButton(this);
    btnSubject->setText(QStringLiteral("..."));
    btbyes = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btbno = new QPushButton(QStringLiteral("取消(&C)"), this);
    grid->addWidget(new QLabel(QStringLiteral("名称"), this), 0, 0);
    grid->addWidget(edtname1, 0, 1, 1, 2);
    grid->addWidget(typeBox, 1, 0, 1, 3);
    grid->addWidget(ckbstate, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("分配科目"), this), 3, 0);
    grid->addWidget(AEdit1, 3, 1);
    grid->addWidget(btnSubject, 3, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btbyes);
    buttons->addWidget(btbno);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setColumnMinimumWidth(1, 240);

    (Item.Type == u'D' ? rbDeduction : rbIncome)->setChecked(true);
    // A new item starts in use; an edited one shows its state, read case-insensitively.
    ckbstate->setChecked(Mode == u'A' || Item.State.compare(kEnabled, Qt::CaseInsensitive) == 0);
    if (Mode == u'U' && IsTaxItem(Item)) {
        // The income tax keeps its type and is always computed.
        rbIncome->setEnabled(false);
        rbDeduction->setEnabled(false);
        ckbstate->setEnabled(false);
    }
    // Runs once before the signal is connected so the subject box's enabled state matches the
    // starting type.
    TypeChanged();
    connect(rbIncome, &QRadioButton::toggled, this, &TAddSalaryIform::TypeChanged);
    connect(btnSubject, &QToolButton::clicked, this, &TAddSalaryIform::PickSubject);
    AEdit1->installEventFilter(this);
    connect(btbyes, &QPushButton::clicked, this, &TAddSalaryIform::btbyesClick);
    connect(btbno, &QPushButton::clicked, this, &QDialog::reject);
    edtname1->setFocus();
}

// Only deductions pick a subject. Switching to income writes 应付工资 into the box, and Result drops
// the subject id; switching back to deduction keeps that text and whatever id m_item held.
void TAddSalaryIform::TypeChanged()
{
    const bool deduction = rbDeduction->isChecked();
    AEdit1->setEnabled(deduction);
    btnSubject->setEnabled(deduction);
    if (!deduction)
        AEdit1->setText(kWagesPayableName);
}

void TAddSalaryIform::PickSubject()
{
    TAccBaseArray chosen;
    // A cancelled or empty choice leaves both the text and the id as they were; when several are
    // chosen, the first is taken.
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QString(), QString(), 0, chosen) || chosen.isEmpty())
        return;
    AEdit1->setText(chosen.first().LongName);
    m_item.SubjectId = chosen.first().SelfID;
}

bool TAddSalaryIform::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the subject box opens the picker, as its button does, then moves on.
    if (watched == AEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PickSubject();
            focusNextChild();
            return true;
        }
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

void TAddSalaryIform::btbyesClick()
{
    // A blank or all-space name keeps the dialog open.
    if (edtname1->text().trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请输入工资项目信息！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        edtname1->setFocus();
        return;
    }
    accept();
}

TSalaryItem TAddSalaryIform::Result() const
{
    // Starts from m_item so that Id, OrderId and a picked SubjectId pass through.
    TSalaryItem item = m_item;
    item.Name = edtname1->text().trimmed();
    item.Type = rbDeduction->isChecked() ? u'D' : u'I';
    // Written as exactly "Enabled" or "UnEnabled", whatever case the loaded state had.
    item.State = ckbstate->isChecked() ? kEnabled : QStringLiteral("UnEnabled");
    item.SubjectName = AEdit1->text();
    if (item.Type == u'I')
        item.SubjectId.clear();   // the server allocates income items to wages payable
    return item;
}

bool EditSalaryItem(QChar Mode, TSalaryItem &Item)
{
    // The notice comes before the dialog, which then opens with type and state locked.
    if (Mode == u'U' && IsTaxItem(Item))
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("本项目涉及个人所得税计算，只能修改名称和分配科目。"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
    // An empty subject name shows 应付工资 in the dialog; Result sends the box text back.
    if (Item.SubjectName.isEmpty())
        Item.SubjectName = kWagesPayableName;
    TAddSalaryIform dialog(Mode, Item);
    const int result = SalaryItemEditScript ? SalaryItemEditScript(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    // Item is replaced only on acceptance; on cancel it keeps what it had, including the subject
    // name set above.
    Item = dialog.Result();
    return true;
}

// m_query is parented to the window and shared by the list, save and delete calls.
TESalaryIform::TESalaryIform(QWidget *parent) : TfrmBaseQueryForm(parent), m_query(new TQueryDataSet(this))
{
    setWindowTitle(QStringLiteral("工资项目"));
    lblCaption->setText(QStringLiteral("工资项目信息"));
    for (QAction *item : {tbAdd, tbEdit, tbDel})
        item->setVisible(true);
    // The base window's handlers of these write their log line; ours call them first.
    for (QAction *item : {tbAdd, tbEdit, tbDel})
        disconnect(item, &QAction::triggered, this, nullptr);
    connect(tbAdd, &QAction::triggered, this, &TESalaryIform::tbAddClick);
    connect(tbEdit, &QAction::triggered, this, &TESalaryIform::tbEditClick);
    connect(tbDel, &QAction::triggered, this, &TESalaryIform::tbDelClick);

    const QStringList captions{QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("状态"),
                               QStringLiteral("分配科目")};
    MainGrid->SetColCount(cColumns);
    for (int col = 0; col < cColumns; ++col)
        MainGrid->GridCols()[col]->SetCaption(captions[col]);
    MainGrid->SetDrawFooter(false);
    MainGrid->AutoColWidth = false;
    const std::pair<int, int> widths[] = {{cNo, 40}, {cName, 160}, {cType, 60}, {cState, 80}, {cSubject, 240}};
    for (const auto &[col, width] : widths)
        MainGrid->SetColWidths(col, width);
    MainGrid->SetRowCount(kMinRows + 1);
    // A double click edits the current row, or adds an item when the row is blank.
    connect(MainGrid, &TStringExGrid::OnDblClick, this, &TESalaryIform::tbEditClick);
    // The grid takes every key it is given: the list's keys are answered there too.
    MainGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers modifiers) {
        // The key is rebuilt as an event for ListKey; a handled key is set to 0 so the grid
        // ignores it.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        if (ListKey(&event))
            key = 0;
    };
    FormCreate();
    resize(640, 420);
}

void TESalaryIform::LoadList()
{
    const int result = ListWageItems(*m_query);
    m_items.clear();
    // kNoRows leaves m_items empty, and the grid then shows only the base row.
    if (result != payrollcode::kNoRows)
        for (m_query->First(); !m_query->Eof(); m_query->Next()) {
            TSalaryItem item;
            item.Id = m_query->FieldByName(QStringLiteral("id")).AsInteger();
            item.OrderId = m_query->FieldByName(QStringLiteral("orderid")).AsInteger();
            item.Name = m_query->FieldByName(QStringLiteral("ShortName")).AsString();
            // Any type other than "D" counts as an income item.
            item.Type = m_query->FieldByName(QStringLiteral("type")).AsString() == QLatin1String("D") ? u'D' : u'I';
            item.State = m_query->FieldByName(QStringLiteral("state")).AsString();
            item.SubjectName = m_query->FieldByName(QStringLiteral("AccountNAME")).AsString();
            item.SubjectId = m_query->FieldByName(QStringLiteral("AccountID")).AsString();
            m_items.append(item);
        }
    MainGrid->ClearGrid();
    // Room for the base row, every item and one blank row, never fewer than kMinRows, plus one:
    // max(13, items + 1) + 1.
    MainGrid->SetRowCount(std::max<int>(kMinRows, int(m_items.size()) + 1) + 1);
    MainGrid->SetRowCells(kBaseWageRow, {QStringLiteral("1"), QStringLiteral("基本工资")});
    MainGrid->SetRowColor(kBaseWageRow, kBaseRowColour);
    for (int i = 0; i < m_items.size(); ++i) {
        const TSalaryItem &item = m_items[i];
        const int row = kBaseWageRow + 1 + i;
        // The first column shows the grid row number. A state other than ENABLED, in any case,
        // shows as 暂停使用.
        MainGrid->SetRowCells(row, {QString::number(row), item.Name,
                                    item.Type == u'I' ? QStringLiteral("增项") : QStringLiteral("减项"),
                                    item.State.toUpper() == QLatin1String("ENABLED") ? QStringLiteral("正在使用")
                                                                                     : QStringLiteral("暂停使用"),
                                    item.Type == u'I' && item.SubjectName.isEmpty() ? kWagesPayableName : item.SubjectName});
        // The subject id rides unseen in the link grid at the same cell.
        MainGrid->LinkGrid()->SetCells(cSubject, row, item.SubjectId);
    }
}

std::optional<TSalaryItem> TESalaryIform::RowItem(int row) const
{
    // kBaseWageRow and rows past the list give no item.
    const int index = row - kBaseWageRow - 1;
    if (index < 0 || index >= m_items.size())
        return std::nullopt;
    return m_items[index];
}

void TESalaryIform::Save(QChar Mode, const TSalaryItem &Item)
{
    // Mode 'A' or 'U' goes to the server with every field of the item.
    const int result = SaveWageItem(*m_query, Mode, Item.Id, Item.Name, Item.Type, Item.State, Item.OrderId, Item.SubjectId);
    // Negative results are failures, and kItemExists means the name is taken; the list is reloaded
    // only on success.
    if (result < 0) {
        ShowMessageForm(QStringLiteral("错误"), result == payrollcode::kItemExists ? QStringLiteral("保存失败!工资项目名称已经存在。")
                                                                 : QStringLiteral("保存失败!"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    LoadList();
}

void TESalaryIform::tbAddClick()
{
    // The base handler runs first for its log line.
    TfrmBaseQueryForm::tbAddClick();
    TSalaryItem item;
    // New items go after the last one listed: a last OrderId of 7 gives 8, and an empty list gives
    // 1.
    item.OrderId = m_items.isEmpty() ? 1 : m_items.last().OrderId + 1;
    if (EditSalaryItem(u'A', item))
        Save(u'A', item);
}

void TESalaryIform::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int row = MainGrid->Row();
    // The base row has no item behind it.
    if (row == kBaseWageRow) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("基本项目，不能修改！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    std::optional<TSalaryItem> item = RowItem(row);
    // A blank row turns the edit into an add, which also runs the base add handler.
    if (!item) {
        tbAddClick();
        return;
    }
    if (EditSalaryItem(u'U', *item))
        Save(u'U', *item);
}

void TESalaryIform::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const int row = MainGrid->Row();
    const std::optional<TSalaryItem> item = RowItem(row);
    // The tax-item refusal comes before any confirmation.
    if (item && IsTaxItem(*item)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("该记录涉及个人所得税计算,不能删除。"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("删除当前数据？"), QStringLiteral("myokcancel"),
                        QString(), QStringLiteral("question"))
        != QLatin1String("myok")) {
        // Declining reloads the list.
        LoadList();
        return;
    }
    // The base row is refused only after the operator has confirmed.
    if (row == kBaseWageRow) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("基本项目，不能删除！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    // A blank row has nothing to delete.
    if (!item)
        return;
    // An item in use must be paused by editing it before it can be deleted.
    if (item->State.compare(kEnabled, Qt::CaseInsensitive) == 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("数据正在使用，不能删除！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    const int result = DeleteWageItem(*m_query, item->Id);
    if (result < 0) {
        // kItemInUse means saved wage data refers to the item.
        ShowMessageForm(QStringLiteral("错误"), result == payrollcode::kItemInUse ? QStringLiteral("保存失败!已保存的工资数据用到了该项目。")
                                                                 : QStringLiteral("保存失败!"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    LoadList();
}

bool TESalaryIform::ListKey(QKeyEvent *event)
{
    // ListWindowKey gets the edit, add and delete actions; true means the key was handled.
    return ListWindowKey(event, this, [this] { tbEditClick(); }, [this] { tbAddClick(); }, [this] { tbDelClick(); });
}

void TESalaryIform::keyPressEvent(QKeyEvent *event)
{
    // Unhandled keys go on to the base form.
    if (!ListKey(event))
        TfrmBaseQueryForm::keyPressEvent(event);
}

void ShowSalaryItemList(QWidget *parent)
{
    auto *window = new TESalaryIform;
    // The column setup is loaded before the list fills the grid.
    window->MainGrid->LoadColSetup();
    window->LoadList();
    ShowMdiChild(window, parent);
}
