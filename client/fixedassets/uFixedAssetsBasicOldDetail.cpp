/*
 * The list of assets in use. The constructor builds the title, the year and period labels, the
 * grid and three tools. tbQueryClick asks for the period and department, then LoadRows fills the
 * grid from ListAssetsInUse column by column after kColumns. The card tool, a double click or
 * Enter each open the read-only card of the current row through the BillID kept in column 0.
 * ShowFixList opens the window as an MDI child that deletes itself on close, and asks the
 * conditions at once.
 */
#include "uFixedAssetsBasicOldDetail.h"

#include "FixWindowParts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "ShowMdiChild.h"
#include "uDataModule1.h"
#include "uFixedAssetsBasicInfoInput.h"
#include "uFixedAssetsBasicOldCard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// The grid keeps at least this many rows even when fewer records come back.
constexpr int kMinimumRows = 18;
constexpr int kIdRole = Qt::UserRole;
// Amount cells are rescaled to the set's amount places and right-aligned. Date cells keep their
// first 10 characters, Number cells are right-aligned, and Text cells are trimmed.
enum class Shown { Text, Date, Number, Amount };
// The returned columns in the grid's order, from column 1.
const struct {
    // Entry c fills grid column c + 1, so this order must follow the headers given in the
    // constructor after 行号.
    const char *name;
    Shown shown;
} kColumns[] = {{"CodeName", Shown::Text},  {"LongName", Shown::Text},     {"stand", Shown::Text},    {"dname", Shown::Text},
                {"AddType", Shown::Text},   {"UseState", Shown::Text},     {"deptype", Shown::Text},  {"date", Shown::Date},
                {"oritotal", Shown::Amount}, {"YearDep", Shown::Amount},   {"LessFix", Shown::Amount}, {"YearNetvalue", Shown::Amount},
                {"pmonth", Shown::Number},  {"Pvalue", Shown::Amount},     {"hisdep", Shown::Amount}, {"netvalue", Shown::Amount}};

} // namespace

TfrmFixList::TfrmFixList(int FunctionId, QWidget *parent)
    : TfrmBaseForm(parent), m_functionId(FunctionId), qdsFix(new TQueryDataSet(this))
{
    setWindowTitle(QStringLiteral("固定资产清单"));
    lblCaption = MakeFixTitle(QStringLiteral("固定资产清单"), this);
    pnlYear = new QLabel(this);
    pnlMonth = new QLabel(this);
    MainGrid = MakeFixGrid(
        kMinimumRows,
        {QStringLiteral("行号"), QStringLiteral("编号"), QStringLiteral("固定资产名称"), QStringLiteral("规格型号"), QStringLiteral("部门名称"),
         QStringLiteral("增减方式"), QStringLiteral("使用情况"), QStringLiteral("折旧方法"), QStringLiteral("入账日期"), QStringLiteral("原值"),
         QStringLiteral("年累计折旧"), QStringLiteral("减值准备"), QStringLiteral("期初净值"), QStringLiteral("预计使用月份（工作量）"),
         QStringLiteral("预计净残值"), QStringLiteral("总累计折旧"), QStringLiteral("净值")},
        this);
    // The filter catches Enter and Escape on the grid; see eventFilter.
    MainGrid->installEventFilter(this);
    tbEdit = MakeFixTool(QStringLiteral("卡片"), this);
    tbQuery = MakeFixTool(QStringLiteral("查询"), this);
    tbExit = MakeFixTool(QStringLiteral("退出"), this);
    auto *title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("会计年度:"), this));
    title->addWidget(pnlYear);
    title->addSpacing(24);
    title->addWidget(new QLabel(QStringLiteral("会计期间:"), this));
    title->addWidget(pnlMonth);
    title->addStretch();
    LayOutFixList(this, {tbEdit, tbQuery, tbExit}, {lblCaption, title, MainGrid});
    resize(960, 520);
    connect(tbEdit, &QToolButton::clicked, this, &TfrmFixList::tbEditClick);
    connect(tbQuery, &QToolButton::clicked, this, &TfrmFixList::tbQueryClick);
    // ShowFixList sets WA_DeleteOnClose, so closing also frees the window.
    connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(MainGrid, &QTableWidget::cellDoubleClicked, this, &TfrmFixList::tbEditClick);
}

bool TfrmFixList::tbQueryClick()
{
    // Both values left at 0 means the conditions dialog was cancelled.
    int first = 0, second = 0;
    QString department;
    AskFixConditions(u'B', first, second, department, windowTitle(), this);
    if (first == 0 && second == 0)
        return false;
    // A second value of 1 asks for the whole list: period 0 is passed and the label reads 全部.
    // Otherwise first is the period, for example first 3 shows "3" and loads period 3.
    const bool all = second == 1;
    // The whole list is of the working year too: its columns hold the year's depreciation.
    pnlYear->setText(DataModule1->GetWorkingDate().toString(QStringLiteral("yyyy")));
    pnlMonth->setText(all ? QStringLiteral("全部") : QString::number(first));
    // When no department is chosen, "0" is passed in its place.
    LoadRows(all ? 0 : first, department.isEmpty() ? QStringLiteral("0") : department);
    return true;
}

void TfrmFixList::LoadRows(int Period, const QString &DepartmentID)
{
    ListAssetsInUse(*qdsFix, Period, DepartmentID);
    MainGrid->clearContents();
    // One blank row follows the records: 30 records give 31 rows, and 5 records still give 18.
    MainGrid->setRowCount(std::max(kMinimumRows, qdsFix->RecordCount() + 1));
    m_rows = 0;
    for (qdsFix->First(); !qdsFix->Eof(); qdsFix->Next(), ++m_rows) {
        auto *number = new QTableWidgetItem(QString::number(m_rows + 1));
        number->setData(kIdRole, qdsFix->FieldByName(QStringLiteral("BillID")).AsLargeInt());
        MainGrid->setItem(m_rows, 0, number);
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            const TField &field = qdsFix->FieldByName(QString::fromLatin1(kColumns[c].name));
            const Shown shown = kColumns[c].shown;
            auto *cell = new QTableWidgetItem(shown == Shown::Amount ? field.AsCurrency().rescaled(KindDecimals(dkAmount)).toString()
                                              : shown == Shown::Date ? field.AsString().left(10)
                                                                     : field.AsString().trimmed());
            if (shown == Shown::Amount || shown == Shown::Number)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            MainGrid->setItem(m_rows, c + 1, cell);
        }
    }
    MainGrid->resizeColumnsToContents();
    // Column 1 is focused because column 0 only holds the row number.
    MainGrid->setCurrentCell(0, 1);
}

void TfrmFixList::tbEditClick()
{
    LogFixCommand(this, tbEdit);
    // Rows past the records have no item in column 0, so nothing opens for them.
    const QTableWidgetItem *item = MainGrid->item(MainGrid->currentRow(), 0);
    if (item && item->data(kIdRole).isValid())
        ShowFixCard(QString::number(item->data(kIdRole).toLongLong()), this);
}

bool TfrmFixList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MainGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            tbEditClick();
            // Returning true consumes the key, so the grid does not handle it as well.
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

bool ShowFixList(int FunctionId, QWidget *parent)
{
    // The window is created without a parent; ShowMdiChild places it.
    auto *window = new TfrmFixList(FunctionId);
    window->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(window, parent);
    // Pending events are processed so the window is drawn before the modal conditions dialog
    // appears.
    QApplication::processEvents();
    // The window stays open even when the conditions are cancelled; only the return value reports
    // it.
    return window->tbQueryClick();
}
