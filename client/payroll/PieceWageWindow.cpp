/*
 * Reads the work procedures and piece-wage lists from the application server and shows them.
 * OpenPrepared points a data set at the server's query provider and runs a callback that makes the
 * preparing call. TProcedurePool::Load and TPieceWageList::LoadRows both open their rows through
 * it. TProcedurePool keeps the procedures in memory and answers lookups by linear scans.
 * TPieceWageList logs its 增加, 修改 and 删除 commands before they run, and keeps each row's hidden
 * values on its first cell.
 */
#include "PieceWageWindow.h"

#include "ClientDataSet.h"
#include "PayrollWindow.h"
#include "ResultCodes.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

int OpenPrepared(TClientDataSet &set, const std::function<void(IVornServerAllDisp &, int &)> &prepare)
{
    // Closed first, so the set reopens with the rows of this call.
    set.Close();
    set.ProviderName = QStringLiteral("QueryProvider");
    set.RemoteServer = DataModule1->ComConnect;
    int result = 0;
    IVornServerAllDisp server = DataModule1->GetAppServer();
    prepare(server, result);
    // The set is opened for any other result, so callers judge the result themselves.
    if (result != payrollcode::kPieceFailed)
        set.Open();
    return result;
}

QString PlainNumber(double value)
{
    // Gives up to 15 significant digits without trailing zeros: 2.5 gives "2.5" and 3.0 gives "3".
    return QString::number(value, 'g', 15);
}

int TProcedurePool::Load()
{
    m_all.clear();
    TClientDataSet rows;
    const int result = OpenPrepared(rows, [](IVornServerAllDisp &s, int &r) { s.PrepareWorkProcedures(r); });
    if (result == payrollcode::kPieceFailed)
        return result;
    for (rows.First(); !rows.Eof(); rows.Next())
        m_all.append({rows.FieldByName(QStringLiteral("id")).AsInteger(), rows.FieldByName(QStringLiteral("gzid")).AsInteger(),
                      rows.FieldByName(QStringLiteral("gx")).AsString(), rows.FieldByName(QStringLiteral("gz")).AsString(),
                      PlainNumber(rows.FieldByName(QStringLiteral("cost")).AsFloat())});
    // Returns -100 when the read succeeded but gave no procedures.
    return m_all.isEmpty() ? -100 : 0;
}

QList<qint64> TProcedurePool::ClassIds() const
{
    QList<qint64> ids;
    for (const TWorkProcedure &p : m_all)
        if (!ids.contains(p.ClassId))
            ids.append(p.ClassId);
    return ids;
}

QString TProcedurePool::ClassName(qint64 classId) const
{
    for (const TWorkProcedure &p : m_all)
        if (p.ClassId == classId)
            return p.ClassName;
    return {};
}

QList<TWorkProcedure> TProcedurePool::Procedures(qint64 classId) const
{
    QList<TWorkProcedure> list;
    for (const TWorkProcedure &p : m_all)
        if (p.ClassId == classId)
            list.append(p);
    return list;
}

std::optional<TWorkProcedure> TProcedurePool::Find(qint64 id) const
{
    for (const TWorkProcedure &p : m_all)
        if (p.Id == id)
            return p;
    return std::nullopt;
}

TPieceWageList::TPieceWageList(const QString &Caption, const QString &Title, const QStringList &Headers, int MinRows,
                               const QStringList &Commands, QWidget *parent)
    : TfrmBaseForm(parent), m_minRows(MinRows)
{
    setWindowTitle(Caption);
    m_layout = new QVBoxLayout(this);
    m_commands = AddToolbarAndTitle(this, m_layout, Commands, Title);
    // Each command is the toolbar button with that caption; Command gives nullptr when Commands
    // has no such caption.
    tbAdd = Command(QStringLiteral("增加"));
    tbEdit = Command(QStringLiteral("修改"));
    tbDel = Command(QStringLiteral("删除"));
    tbExit = Command(QStringLiteral("退出"));
    MainGrid = new QTableWidget(MinRows, int(Headers.size()), this);
    MainGrid->setHorizontalHeaderLabels(Headers);
    MainGrid->verticalHeader()->hide();
    MainGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MainGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MainGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MainGrid->horizontalHeader()->setStretchLastSection(true);
    MainGrid->setColumnWidth(0, 48);
    m_layout->addWidget(MainGrid);
    // Add, edit and delete go through Run, which writes the work log first; exit only closes the
    // window.
    connect(tbAdd, &QPushButton::clicked, this, [this] { Run(tbAdd, [this] { tbAddClick(); }); });
    connect(tbEdit, &QPushButton::clicked, this, [this] { Run(tbEdit, [this] { tbEditClick(); }); });
    connect(tbDel, &QPushButton::clicked, this, [this] { Run(tbDel, [this] { tbDelClick(); }); });
    connect(tbExit, &QPushButton::clicked, this, &QWidget::close);
    connect(MainGrid, &QTableWidget::cellDoubleClicked, this, &TPieceWageList::EnterRow);
    resize(720, 460);
}

QPushButton *TPieceWageList::Command(const QString &caption) const
{
    for (QPushButton *button : m_commands)
        if (button->text() == caption)
            return button;
    return nullptr;
}

QString TPieceWageList::Cell(int row, int col) const
{
    const QTableWidgetItem *cell = MainGrid->item(row, col);
    return cell ? cell->text() : QString();
}

QVariant TPieceWageList::Hidden(int row, int col) const
{
    // All hidden values live on the row's column-0 item, under Qt::UserRole plus the index.
    const QTableWidgetItem *cell = MainGrid->item(row, 0);
    return cell ? cell->data(Qt::UserRole + col) : QVariant();
}

bool TPieceWageList::LoadRows(TClientDataSet &rows, const std::function<void(IVornServerAllDisp &, int &)> &prepare)
{
    // The grid is emptied before the read, so a failure leaves it blank at the minimum rows.
    ClearRows(0);
    int result = 0;
    try {
        result = OpenPrepared(rows, prepare);
    } catch (const std::exception &) {
        ShowConnectionFailure();
        return false;
    }
    if (result < 0)
        return false;
    ClearRows(rows.RecordCount());
    return true;
}

void TPieceWageList::ClearRows(int rows)
{
    MainGrid->clearContents();
    // Gives one row more than the records, never fewer than m_minRows: 25 records with 20 minimum
    // rows gives 26.
    MainGrid->setRowCount(std::max(m_minRows, rows + 1));
}

void TPieceWageList::SetRow(int row, const QStringList &cells, const QVariantList &hidden, const QColor &colour)
{
    if (row >= MainGrid->rowCount())
        MainGrid->setRowCount(row + 1);
    // Cells are set before the hidden values, which go on the column-0 item. hidden[0] is stored
    // under UserRole + 1, so Hidden(row, 1) returns it.
    for (int col = 0; col < cells.size(); ++col) {
        auto *cell = new QTableWidgetItem(cells[col]);
        cell->setForeground(colour);
        MainGrid->setItem(row, col, cell);
    }
    // The linked grid's columns from 1.
    for (int col = 0; col < hidden.size(); ++col)
        MainGrid->item(row, 0)->setData(Qt::UserRole + col + 1, hidden[col]);
}

// Clicking the button, rather than calling its handler, sends Enter and double-click through Run
// and its log entry.
void TPieceWageList::EnterRow()
{
    (RowHolds(MainGrid->currentRow()) ? tbEdit : tbAdd)->click();
}

void TPieceWageList::Run(QPushButton *command, const std::function<void()> &action)
{
    // The log entry is written before the action runs, whatever the action's outcome.
    WriteWorkLog(windowTitle(), command->text(), DataModule1->GetOperatorName() + command->text() + windowTitle());
    action();
}

void TPieceWageList::keyPressEvent(QKeyEvent *event)
{
    // Enter and double-click share EnterRow. Insert and Delete click the buttons, so they are
    // logged too.
    if (!ListWindowKey(event, this, [this] { EnterRow(); }, [this] { tbAdd->click(); }, [this] { tbDel->click(); }))
        TfrmBaseForm::keyPressEvent(event);
}

void LayOutDialog(QWidget *dialog, QLayout *fields, QPushButton *ok, QPushButton *cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *all = new QVBoxLayout(dialog);
    all->addLayout(fields);
    all->addLayout(buttons);
}

void ShowPieceWageWindow(TPieceWageList *window, QWidget *parent)
{
    // The window deletes itself on close, and its list is loaded before it is shown.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->LoadList();
    ShowMdiChild(window, parent);
}

void ShowConnectionFailure()
{
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"), QStringLiteral("myok"),
                    QString(), QStringLiteral("error"));
}
