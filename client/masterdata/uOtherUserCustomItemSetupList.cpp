/*
 * Lists the custom items in a read-only, six-column grid and lets one row at a time be edited.
 * LoadList refills the grid from ReadCustomItems through the window's query and stores each item's
 * id on its item number cell. btnSetClick is reached from the button or a double click: it reads
 * the row back, runs EditCustomItemDefinition, saves through SaveCustomItem and reloads.
 * btnDefineClick opens the subjects' custom item window. ShowCustomItemSetup creates, fills and
 * shows the window.
 */
#include "uOtherUserCustomItemSetupList.h"

#include "BasicInfoCard.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "uMessageForm.h"
#include "uOtherSubjectCustomItemEdit.h"
#include "uOtherUserCustomItemSetupEdit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

// The enumerators follow the order of the header labels and of the cells built in LoadList, so
// they serve as column indices.
enum Column { RowNo, ItemNo, Type, Length, Name, Required };

} // namespace

TfrmCustomItemSetList::TfrmCustomItemSetList(int FunctionId, QWidget *parent)
    : TfrmBaseForm(parent), m_functionId(FunctionId), m_query(new TQueryDataSet(this))
{
    setWindowTitle(QStringLiteral("自定义项目设置"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    btnSet = new QPushButton(QStringLiteral("设置"), this);
    btnDefine = new QPushButton(QStringLiteral("定义"), this);
    bar->addWidget(btnSet);
    bar->addWidget(btnDefine);
    bar->addStretch();
    layout->addLayout(bar);
    MainGrid = new QTableWidget(0, 6, this);
    MainGrid->setHorizontalHeaderLabels({QStringLiteral("行号"), QStringLiteral("项目号"), QStringLiteral("类型"), QStringLiteral("长度"),
                                         QStringLiteral("项目名称"), QStringLiteral("是否必输")});
    MainGrid->verticalHeader()->hide();
    // No cell is edited in place; changes go only through the edit dialog.
    MainGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MainGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(MainGrid);
    connect(btnSet, &QPushButton::clicked, this, &TfrmCustomItemSetList::btnSetClick);
    connect(btnDefine, &QPushButton::clicked, this, &TfrmCustomItemSetList::btnDefineClick);
    // The row and column of the double click are not passed on; btnSetClick works on the current
    // row, which the click has just set.
    connect(MainGrid, &QTableWidget::cellDoubleClicked, this, &TfrmCustomItemSetList::btnSetClick);
    MainGrid->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    resize(620, 380);   // the six columns and their names readable at once
}

int TfrmCustomItemSetList::RowItemId(int row) const
{
    // With no current row, currentRow gives -1. That case and a missing cell both give 0, which
    // btnSetClick treats as "no item".
    const QTableWidgetItem *item = row >= 0 ? MainGrid->item(row, ItemNo) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void TfrmCustomItemSetList::LoadList()
{
    ReadCustomItems(*m_query);
    // clearContents keeps the header labels; setRowCount then sizes the grid to the record count.
    MainGrid->clearContents();
    MainGrid->setRowCount(m_query->RecordCount());
    int row = 0;
    // The row counter advances with the cursor, so grid row i holds record i. Row numbers start at
    // 1, and an id of 3 shows as "自定义项目3".
    for (m_query->First(); !m_query->Eof(); m_query->Next(), ++row) {
        const int id = m_query->FieldByName(QStringLiteral("ItemId")).AsInteger();
        const QStringList cells{QString::number(row + 1), QStringLiteral("自定义项目") + QString::number(id),
                                m_query->FieldByName(QStringLiteral("DataType")).AsString(),
                                m_query->FieldByName(QStringLiteral("MaxLength")).AsString(),
                                m_query->FieldByName(QStringLiteral("ItemName")).AsString(),
                                m_query->FieldByName(QStringLiteral("NotNeed")).AsBoolean() ? QStringLiteral("是") : QStringLiteral("否")};
        for (int col = 0; col < cells.size(); ++col)
            MainGrid->setItem(row, col, new QTableWidgetItem(cells[col]));
        // The id is kept as data, so RowItemId does not have to parse the display text.
        MainGrid->item(row, ItemNo)->setData(Qt::UserRole, id);
    }
    MainGrid->resizeColumnsToContents();
}

void TfrmCustomItemSetList::btnSetClick()
{
    const int row = MainGrid->currentRow();
    const int id = RowItemId(row);
    if (id == 0)
        return;
    // Name and flag come from the cells, because after LoadList the query's cursor sits past the
    // last record.
    bool required = MainGrid->item(row, Required)->text() == QStringLiteral("是");
    QString name = MainGrid->item(row, Name)->text();
    // The item is saved only when the edit returns true, and a negative SaveCustomItem result is
    // reported. The list reloads in every case.
    if (EditCustomItemDefinition(MainGrid->item(row, ItemNo)->text(), MainGrid->item(row, Type)->text(), MainGrid->item(row, Length)->text(),
                                 required, name)
        && SaveCustomItem(*m_query, id, name, required) < 0)
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("数据保存失败"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
    LoadList();
    // Restores the cursor to the same row, on the name column, after the reload.
    MainGrid->setCurrentCell(row, Name);
}

void TfrmCustomItemSetList::btnDefineClick()
{
    ShowSubjectCustomItems();
}

bool ShowCustomItemSetup(int FunctionId)
{
    // The window has no parent and is freed by WA_DeleteOnClose. The function returns true
    // whatever happens.
    auto *window = new TfrmCustomItemSetList(FunctionId);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->LoadList();
    window->show();
    return true;
}
