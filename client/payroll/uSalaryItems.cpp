#include "uSalaryItems.h"

#include "AccBase.h"
#include "PayrollWindow.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ShowMdiChild.h"
#include "uAccSelBasicInfo.h"
#include "uMessageForm.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

std::function<int(TAddSalaryIform &)> SalaryItemEditScript;

namespace {

enum Column { RowNo, Name, Type, State, Subject };

constexpr int kMinRows = 13;
constexpr int kNameLimit = 66;
const QString kEnabled = QStringLiteral("Enabled");
const QString kWagesPayableName = QStringLiteral("应付工资");
const QColor kBaseRowColour(0xEE, 0xEE, 0xEE);   // 15658734

bool IsTaxItem(const TSalaryItem &item)
{
    return item.Id == 0;
}

} // namespace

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
    ckbstate->setChecked(Mode == u'A' || Item.State.compare(kEnabled, Qt::CaseInsensitive) == 0);
    if (Mode == u'U' && IsTaxItem(Item)) {
        // The income tax keeps its type and is always computed.
        rbIncome->setEnabled(false);
        rbDeduction->setEnabled(false);
        ckbstate->setEnabled(false);
    }
    TypeChanged();
    connect(rbIncome, &QRadioButton::toggled, this, &TAddSalaryIform::TypeChanged);
    connect(btnSubject, &QToolButton::clicked, this, &TAddSalaryIform::PickSubject);
    AEdit1->installEventFilter(this);
    connect(btbyes, &QPushButton::clicked, this, &TAddSalaryIform::btbyesClick);
    connect(btbno, &QPushButton::clicked, this, &QDialog::reject);
    edtname1->setFocus();
}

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
    if (edtname1->text().trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请输入工资项目信息！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        edtname1->setFocus();
        return;
    }
    accept();
}

TSalaryItem TAddSalaryIform::Result() const
{
    TSalaryItem item = m_item;
    item.Name = edtname1->text().trimmed();
    item.Type = rbDeduction->isChecked() ? u'D' : u'I';
    item.State = ckbstate->isChecked() ? kEnabled : QStringLiteral("UnEnabled");
    item.SubjectName = AEdit1->text();
    if (item.Type == u'I')
        item.SubjectId.clear();   // the server allocates income items to wages payable
    return item;
}

bool EditSalaryItem(QChar Mode, TSalaryItem &Item)
{
    if (Mode == u'U' && IsTaxItem(Item))
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("本项目涉及个人所得税计算，只能修改名称和分配科目。"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
    if (Item.SubjectName.isEmpty())
        Item.SubjectName = kWagesPayableName;
    TAddSalaryIform dialog(Mode, Item);
    const int result = SalaryItemEditScript ? SalaryItemEditScript(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    Item = dialog.Result();
    return true;
}

TESalaryIform::TESalaryIform(QWidget *parent) : TfrmBaseForm(parent), m_query(new TQueryDataSet(this))
{
    setWindowTitle(QStringLiteral("工资项目"));
    auto *layout = new QVBoxLayout(this);
    const QList<QPushButton *> bar = AddToolbarAndTitle(
        this, layout, {QStringLiteral("增加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("退出")},
        QStringLiteral("工资项目信息"));
    tbAdd = bar[0];
    tbEdit = bar[1];
    tbDel = bar[2];
    tbExit = bar[3];
    MainGrid = new QTableWidget(kMinRows, 5, this);
    MainGrid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("类型"),
                                         QStringLiteral("状态"), QStringLiteral("分配科目")});
    MainGrid->verticalHeader()->hide();
    MainGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MainGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MainGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MainGrid->horizontalHeader()->setSectionResizeMode(Subject, QHeaderView::Stretch);
    MainGrid->setColumnWidth(Name, 160);
    layout->addWidget(MainGrid);
    connect(tbAdd, &QPushButton::clicked, this, &TESalaryIform::tbAddClick);
    connect(tbEdit, &QPushButton::clicked, this, &TESalaryIform::tbEditClick);
    connect(tbDel, &QPushButton::clicked, this, &TESalaryIform::tbDelClick);
    connect(tbExit, &QPushButton::clicked, this, &QWidget::close);
    connect(MainGrid, &QTableWidget::cellDoubleClicked, this, &TESalaryIform::tbEditClick);
    resize(640, 420);
}

void TESalaryIform::LoadList()
{
    const int result = m_query->CallProcedure(QStringLiteral("AAAABLR"), {}, TProcedureMode::Open);
    m_items.clear();
    if (result != payrollcode::kNoRows)
        for (m_query->First(); !m_query->Eof(); m_query->Next()) {
            TSalaryItem item;
            item.Id = m_query->FieldByName(QStringLiteral("id")).AsInteger();
            item.OrderId = m_query->FieldByName(QStringLiteral("orderid")).AsInteger();
            item.Name = m_query->FieldByName(QStringLiteral("ShortName")).AsString();
            item.Type = m_query->FieldByName(QStringLiteral("type")).AsString() == QLatin1String("D") ? u'D' : u'I';
            item.State = m_query->FieldByName(QStringLiteral("state")).AsString();
            item.SubjectName = m_query->FieldByName(QStringLiteral("AccountNAME")).AsString();
            item.SubjectId = m_query->FieldByName(QStringLiteral("AccountID")).AsString();
            m_items.append(item);
        }
    MainGrid->clearContents();
    MainGrid->setRowCount(std::max<int>(kMinRows, int(m_items.size()) + 1));
    const QStringList baseRow{QStringLiteral("1"), QStringLiteral("基本工资"), QString(), QString(), QString()};
    for (int col = 0; col < baseRow.size(); ++col) {
        auto *cell = new QTableWidgetItem(baseRow[col]);
        cell->setBackground(kBaseRowColour);
        MainGrid->setItem(0, col, cell);
    }
    for (int i = 0; i < m_items.size(); ++i) {
        const TSalaryItem &item = m_items[i];
        const QStringList cells{QString::number(i + 2), item.Name,
                                item.Type == u'I' ? QStringLiteral("增项") : QStringLiteral("减项"),
                                item.State.toUpper() == QLatin1String("ENABLED") ? QStringLiteral("正在使用")
                                                                                 : QStringLiteral("暂停使用"),
                                item.Type == u'I' && item.SubjectName.isEmpty() ? kWagesPayableName : item.SubjectName};
        for (int col = 0; col < cells.size(); ++col)
            MainGrid->setItem(i + 1, col, new QTableWidgetItem(cells[col]));
    }
}

std::optional<TSalaryItem> TESalaryIform::RowItem(int row) const
{
    if (row < 1 || row > m_items.size())
        return std::nullopt;
    return m_items[row - 1];
}

void TESalaryIform::Save(QChar Mode, const TSalaryItem &Item)
{
    const int result = m_query->CallProcedure(
        QStringLiteral("AAAABLM"),
        {{"@lId", Item.Id}, {"@szName", Item.Name}, {"@cType", QString(Item.Type)}, {"@szState", Item.State},
         {"@lUndel", 0}, {"@cModal", QString(Mode)}, {"@lOrderid", Item.OrderId}, {"@szATypeID", Item.SubjectId}},
        TProcedureMode::Execute);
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
    TSalaryItem item;
    item.OrderId = m_items.isEmpty() ? 1 : m_items.last().OrderId + 1;
    if (EditSalaryItem(u'A', item))
        Save(u'A', item);
}

void TESalaryIform::tbEditClick()
{
    const int row = MainGrid->currentRow();
    if (row == 0) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("基本项目，不能修改！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    std::optional<TSalaryItem> item = RowItem(row);
    if (!item) {
        tbAddClick();
        return;
    }
    if (EditSalaryItem(u'U', *item))
        Save(u'U', *item);
}

void TESalaryIform::tbDelClick()
{
    const int row = MainGrid->currentRow();
    const std::optional<TSalaryItem> item = RowItem(row);
    if (item && IsTaxItem(*item)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("该记录涉及个人所得税计算,不能删除。"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("删除当前数据？"), QStringLiteral("myokcancel"),
                        QString(), QStringLiteral("question"))
        != QLatin1String("myok")) {
        LoadList();
        return;
    }
    if (row == 0) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("基本项目，不能删除！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    if (!item)
        return;
    if (item->State.compare(kEnabled, Qt::CaseInsensitive) == 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("数据正在使用，不能删除！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    const int result = m_query->CallProcedure(QStringLiteral("AAAABLF"), {{"@lId", item->Id}}, TProcedureMode::Execute);
    if (result < 0) {
        ShowMessageForm(QStringLiteral("错误"), result == payrollcode::kItemInUse ? QStringLiteral("保存失败!已保存的工资数据用到了该项目。")
                                                                 : QStringLiteral("保存失败!"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    LoadList();
}

void TESalaryIform::keyPressEvent(QKeyEvent *event)
{
    if (!ListWindowKey(event, this, [this] { tbEditClick(); }, [this] { tbAddClick(); }, [this] { tbDelClick(); }))
        TfrmBaseForm::keyPressEvent(event);
}

void ShowSalaryItemList(QWidget *parent)
{
    auto *window = new TESalaryIform;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->LoadList();
    ShowMdiChild(window, parent);
}
