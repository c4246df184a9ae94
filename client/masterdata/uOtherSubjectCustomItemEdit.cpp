/*
 * A grid of subjects against custom items. LoadGrid reads the items from AAAAAGS into columns and
 * the subjects whose NodeCount is 0 and that are not deleted from AAAAAGE into rows. Each item a
 * subject has is marked "Y". Double-clicking an item cell flips its mark, and the Set button
 * passes the current row to SelectSubjectCustomItems. Both then write the row's whole selection
 * back through SaveRow. F8 switches the first column between names and codes by reloading the
 * grid. RowSelection and SetRowSelection convert between a row's cells and the selection string
 * with CustomItemSelection and CustomItemSelected.
 */
#include "uOtherSubjectCustomItemEdit.h"

#include "BasicInfoCard.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "uMessageForm.h"
#include "uOtherSubjectCustomItemSetup.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Column 0 items carry the subject's SelfID under this role, so a row finds its subject even after
// sorting.
constexpr int kSubjectRole = Qt::UserRole;
constexpr int kMaxColumns = 31;

} // namespace

TfrmAtypeCustomItem::TfrmAtypeCustomItem(QWidget *parent) : TfrmBaseForm(parent), m_query(new TQueryDataSet(this))
{
    setWindowTitle(QStringLiteral("定义自定义项"));
    auto *layout = new QVBoxLayout(this);
    for (const char *note : {"1.在此处定义了自定义项目的科目，可在制单中填写自定义项的内容，并在账薄查询中查看。",
                             "2.用鼠标双击科目对应的自定义项，可以设置/取消设置该科目的自定义项。", "3.键入F8进行科目名称，科目编码的切换。"})
        layout->addWidget(new QLabel(QString::fromUtf8(note), this));
    GridMain = new QTableWidget(this);
    GridMain->verticalHeader()->hide();
    GridMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridMain->setSortingEnabled(true);
    layout->addWidget(GridMain);
    auto *buttons = new QHBoxLayout;
    btnSet = new QPushButton(QStringLiteral("设置(&S)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    buttons->addStretch();
    buttons->addWidget(btnSet);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    GridMain->installEventFilter(this);
    btnExit->installEventFilter(this);
    connect(GridMain, &QTableWidget::cellDoubleClicked, this, &TfrmAtypeCustomItem::ToggleCell);
    connect(btnSet, &QPushButton::clicked, this, &TfrmAtypeCustomItem::btnSetClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAtypeCustomItem::LoadGrid()
{
    // Sorting is off while filling, so rows stay where setItem places them; it is switched back on
    // at the end.
    GridMain->setSortingEnabled(false);
    GridMain->clear();
    GridMain->setColumnCount(kMaxColumns);
    GridMain->setRowCount(0);
    QStringList headings{m_codeView ? QStringLiteral("科目编码") : QStringLiteral("科目名称")};
    // Item numbers follow the items' order, so the query names it.
    m_items = 0;
    if (OpenCardSelect(*m_query, QStringLiteral("select * from AAAAAGS order by ItemId")))
        for (m_query->First(); !m_query->Eof(); m_query->Next(), ++m_items)
            headings << m_query->FieldByName(QStringLiteral("ItemName")).AsString();
    // The column count is cut down to the items actually read, plus the subject column.
    GridMain->setColumnCount(m_items + 1);
    GridMain->setHorizontalHeaderLabels(headings);
    if (OpenCardSelect(*m_query, QStringLiteral("Select SelfID,LongName,CodeName,CustomItemSelect from AAAAAGE "
                                                "where NodeCount = 0 and deleted = 0 order by CodeName"))) {
        GridMain->setRowCount(m_query->RecordCount());
        int row = 0;
        for (m_query->First(); !m_query->Eof(); m_query->Next(), ++row) {
            auto *subject = new QTableWidgetItem(m_query->FieldByName(m_codeView ? QStringLiteral("CodeName") : QStringLiteral("LongName")).AsString());
            subject->setData(kSubjectRole, m_query->FieldByName(QStringLiteral("SelfID")).AsString());
            subject->setTextAlignment(Qt::AlignCenter);
            GridMain->setItem(row, 0, subject);
            // Each item column's mark is decoded from the subject's CustomItemSelect string.
            SetRowSelection(row, m_query->FieldByName(QStringLiteral("CustomItemSelect")).AsString());
        }
    }
    GridMain->setSortingEnabled(true);
}

QString TfrmAtypeCustomItem::RowSubject(int row) const
{
    const QTableWidgetItem *item = GridMain->item(row, 0);
    return item ? item->data(kSubjectRole).toString() : QString();
}

QString TfrmAtypeCustomItem::RowSelection(int row) const
{
    QList<bool> flags;
    // Any text in a cell counts as set; the flags follow column order, item 1 first.
    for (int col = 1; col <= m_items; ++col) {
        const QTableWidgetItem *item = GridMain->item(row, col);
        flags << (item && !item->text().isEmpty());
    }
    return CustomItemSelection(flags);
}

void TfrmAtypeCustomItem::SetRowSelection(int row, const QString &selection)
{
    for (int col = 1; col <= m_items; ++col) {
        auto *item = new QTableWidgetItem(CustomItemSelected(selection, col) ? QStringLiteral("Y") : QString());
        item->setTextAlignment(Qt::AlignCenter);
        GridMain->setItem(row, col, item);
    }
}

void TfrmAtypeCustomItem::SaveRow(int row)
{
    // The subject is the row's own, whatever order the grid is sorted in.
    const int code = SaveSubjectCustomItems(*m_query, RowSubject(row), RowSelection(row));
    // A negative code is a failure; the grid keeps the changed marks even then.
    if (code < 0)
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("数据保存失败。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
}

void TfrmAtypeCustomItem::ToggleCell(int row, int col)
{
    // Only item columns of a row whose subject cell has text are toggled.
    if (col < 1 || col > m_items || !GridMain->item(row, 0) || GridMain->item(row, 0)->text().isEmpty())
        return;
    QTableWidgetItem *item = GridMain->item(row, col);
    // The mark flips between "Y" and empty, and the row is saved at once.
    item->setText(item->text().isEmpty() ? QStringLiteral("Y") : QString());
    SaveRow(row);
}

void TfrmAtypeCustomItem::btnSetClick()
{
    const int row = GridMain->currentRow();
    // With no current row, nothing happens.
    if (row < 0)
        return;
    QStringList names;
    for (int col = 1; col <= m_items; ++col)
        names << GridMain->horizontalHeaderItem(col)->text();
    QString result;
    // The dialog gets the row's current selection, the item names and the subject text. An empty
    // result leaves the marks as they were, but SaveRow still runs.
    SelectSubjectCustomItems(RowSelection(row), names, GridMain->item(row, 0)->text(), result);
    if (!result.isEmpty())
        SetRowSelection(row, result);
    SaveRow(row);
}

void TfrmAtypeCustomItem::SwitchView()
{
    // The view flag flips and the whole grid is reread from the database.
    m_codeView = !m_codeView;
    LoadGrid();
}

// keyPressEvent covers F8 on the form; the event filter catches it first while the grid or the
// Exit button has focus.
void TfrmAtypeCustomItem::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8) {
        SwitchView();
        return;
    }
    TfrmBaseForm::keyPressEvent(event);
}

bool TfrmAtypeCustomItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F8) {
        SwitchView();
        return true;
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

// Loads the grid, runs the window and returns true whatever way it closed.
bool ShowSubjectCustomItems()
{
    TfrmAtypeCustomItem window;
    window.LoadGrid();
    window.exec();
    return true;
}
