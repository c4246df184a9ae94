/*
 * Runs one basic-information list window by kind: classes, ways of addition and decrease, states
 * of use, or the asset-name picker ('N'). LoadRows asks the application server to prepare the
 * kind's list and reads it through the client data set into a QTableWidget. Each row's IndexID,
 * subject id and ntype are kept as item data on its row-number cell. Add and change open the edit
 * dialog, save through the server procedures and patch the grid row. Delete asks for confirmation,
 * lets the server refuse rows in use, and then removes the row. m_rows counts the filled rows from
 * row 0, and ShowFixBasic shows the window before loading its rows.
 */
#include "uFixedAssetsBasicInfoQuery.h"

#include "ClientDataSet.h"
#include "FixWindowParts.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ServerProcedures.h"
#include "ShowMdiChild.h"
#include "uDataModule1.h"
#include "uFixedAssetsBasicInfoEdit.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Rows kept even when the list is shorter. Unlike the query grid, QTableWidget rows start at 0
// with no header row.
constexpr int kMinimumRows = 20;

void Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

QString CaptionOf(QChar kind)
{
    // Kinds other than 'C', 'A' and 'N' get the state-of-use caption.
    return kind == u'C'   ? QStringLiteral("固定资产类别【基本信息】")
         : kind == u'A' ? QStringLiteral("固定资产增减方式【基本信息】")
         : kind == u'N' ? QStringLiteral("请选择固定资产名称")
                        : QStringLiteral("固定资产使用状况【基本信息】");
}

QStringList HeadingsOf(QChar kind)
{
    if (kind == u'A')
        return {QStringLiteral("行号"), QStringLiteral("名称"), QStringLiteral("方式"), QStringLiteral("科目")};
    if (kind == u'N')
        return {QStringLiteral("行号"), QStringLiteral("资产编号"), QStringLiteral("资产名称")};
    // Class and state-of-use lists show only the row number and a name.
    return {QStringLiteral("行号"), kind == u'C' ? QStringLiteral("类别名称") : QStringLiteral("名称")};
}

QString WayText(int ntype)
{
    // ntype 0 means addition, and any other value shows as decrease.
    return ntype == 0 ? QStringLiteral("固定资产增加") : QStringLiteral("固定资产减少");
}

// Runs the add or change procedure and shows its refusal; the result.
// The result of a row's save, its refusal said.
int SaidSaveResult(int result, const QString &failure)
{
    // Both refusals are shown here, so callers only choose what comes next: stop on a write
    // failure, or reopen the dialog on a taken name.
    if (result == fixedassetcode::kWriteFailed)
        Hint(failure);
    else if (result == fixedassetcode::kSameName)
        Hint(QStringLiteral("有相同名称的数据存在,请修改！"));
    return result;
}

// Item data roles on the column-0 item that hold the row's hidden values.
constexpr int kIdRole = Qt::UserRole, kSubjectRole = Qt::UserRole + 1, kNTypeRole = Qt::UserRole + 2;

} // namespace

TfrmFixBasic::TfrmFixBasic(int FunctionId, QChar Kind, QWidget *parent)
    : TfrmBaseForm(parent), m_kind(Kind), m_functionId(FunctionId), CW_FixbasicDataSet(new TClientDataSet(this))
{
    setWindowTitle(CaptionOf(Kind));
    CW_FixbasicDataSet->ProviderName = QStringLiteral("BasicProvider");
    CW_FixbasicDataSet->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    lblCaption = MakeFixTitle(CaptionOf(Kind), this);
    MainGrid = MakeFixGrid(kMinimumRows, HeadingsOf(Kind), this);
    MainGrid->setColumnWidth(0, 35);
    MainGrid->horizontalHeader()->setStretchLastSection(true);
    // In the two three-column layouts, column 1 stretches and column 2 fits its text.
    if (Kind == u'A' || Kind == u'N') {
        MainGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        MainGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    }
    // The event filter turns Enter, Insert and Delete on the grid into the row commands.
    MainGrid->installEventFilter(this);
    tbAdd = MakeFixTool(QStringLiteral("增加"), this);
    tbEdit = MakeFixTool(QStringLiteral("修改"), this);
    tbDel = MakeFixTool(QStringLiteral("删除"), this);
    tbSelect = MakeFixTool(QStringLiteral("选择"), this);
    tbExit = MakeFixTool(QStringLiteral("退出"), this);
    // Select stays hidden in this list.
    tbSelect->hide();
    LayOutFixList(this, {tbAdd, tbEdit, tbDel, tbSelect, tbExit}, {lblCaption, MainGrid});
    resize(560, 480);

    connect(tbAdd, &QToolButton::clicked, this, &TfrmFixBasic::tbAddClick);
    connect(tbEdit, &QToolButton::clicked, this, &TfrmFixBasic::tbEditClick);
    connect(tbDel, &QToolButton::clicked, this, &TfrmFixBasic::tbDelClick);
    connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(MainGrid, &QTableWidget::currentCellChanged, this, &TfrmFixBasic::RefreshToolbar);
    connect(MainGrid, &QTableWidget::cellDoubleClicked, this, [this] { GridEnter(); });
}

QString TfrmFixBasic::Cell(int row, int col) const
{
    // A negative row, such as -1 when nothing is current, or an empty cell gives an empty string.
    const QTableWidgetItem *item = row >= 0 ? MainGrid->item(row, col) : nullptr;
    return item ? item->text() : QString();
}

qint64 TfrmFixBasic::RowIndexId(int row) const
{
    const QTableWidgetItem *item = row >= 0 ? MainGrid->item(row, 0) : nullptr;
    // 0 when the row has no id, which the commands read as no record.
    return item && item->data(kIdRole).isValid() ? item->data(kIdRole).toLongLong() : 0;
}

QString TfrmFixBasic::RowSubjectId(int row) const
{
    const QTableWidgetItem *item = row >= 0 ? MainGrid->item(row, 0) : nullptr;
    return item ? item->data(kSubjectRole).toString() : QString();
}

int TfrmFixBasic::RowNType(int row) const
{
    const QTableWidgetItem *item = row >= 0 ? MainGrid->item(row, 0) : nullptr;
    return item ? item->data(kNTypeRole).toInt() : 0;
}

void TfrmFixBasic::FillRow(int row, qint64 id, const QString &name, int ntype, const QString &subjectName,
                           const QString &subjectId)
{
    // Shown numbers start at 1 for grid row 0.
    auto *number = new QTableWidgetItem(QString::number(row + 1));
    number->setData(kIdRole, id);
    number->setData(kSubjectRole, subjectId);
    number->setData(kNTypeRole, ntype);
    MainGrid->setItem(row, 0, number);
    MainGrid->setItem(row, 1, new QTableWidgetItem(name.trimmed()));
    if (m_kind == u'A') {
        MainGrid->setItem(row, 2, new QTableWidgetItem(WayText(ntype)));
        MainGrid->setItem(row, 3, new QTableWidgetItem(subjectName.trimmed()));
    }
}

void TfrmFixBasic::StartRows(int count)
{
    // Clears the texts but keeps the rows, then sizes the grid to at least kMinimumRows with one
    // spare row. Example: 25 records give 26 rows.
    MainGrid->clearContents();
    m_rows = 0;
    MainGrid->setRowCount(std::max(kMinimumRows, count + 1));
}

void TfrmFixBasic::FinishRows()
{
    MainGrid->scrollToTop();
    // Row 0, column 1 becomes current; RefreshToolbar then checks whether that row is filled.
    MainGrid->setCurrentCell(0, 1);
    RefreshToolbar();
}

void TfrmFixBasic::LoadRows()
{
    // Clears first, so an empty or failed list leaves no old rows behind.
    StartRows(0);
    int result = 0;
    CW_FixbasicDataSet->Close();
    DataModule1->GetAppServer().PrepareFixedAssetBasicInfo(QString(m_kind), result);
    if (result != fixedassetcode::kListEmpty) {
        CW_FixbasicDataSet->Open();
        StartRows(CW_FixbasicDataSet->RecordCount());
        for (CW_FixbasicDataSet->First(); !CW_FixbasicDataSet->Eof(); CW_FixbasicDataSet->Next()) {
            const int ntype = CW_FixbasicDataSet->FieldByName(QStringLiteral("ntype")).AsInteger();
            // In kind 'A' with m_ntypeShown set, rows of the other way are skipped, so m_rows can
            // end below the record count.
            if (m_kind == u'A' && m_ntypeShown >= 0 && ntype != m_ntypeShown)
                continue;
            FillRow(m_rows++, CW_FixbasicDataSet->FieldByName(QStringLiteral("IndexID")).AsInteger(),
                    CW_FixbasicDataSet->FieldByName(QStringLiteral("LongName")).AsString(), ntype,
                    CW_FixbasicDataSet->FieldByName(QStringLiteral("AccountNAME")).AsString(),
                    CW_FixbasicDataSet->FieldByName(QStringLiteral("AccountID")).AsString());
        }
    }
    FinishRows();
}

void TfrmFixBasic::RefreshToolbar()
{
    // Column 0 holds text only in filled rows, so an empty current row disables the row commands.
    const bool row = !Cell(MainGrid->currentRow(), 0).isEmpty();
    tbEdit->setEnabled(row);
    tbDel->setEnabled(row);
    tbSelect->setEnabled(row);
}

// Rows are entered one after another until the dialog is cancelled; a name taken reopens
// the dialog once more.
void TfrmFixBasic::tbAddClick()
{
    LogFixCommand(this, tbAdd);
    for (bool again = true; again;) {
        QString name, subjectName, subjectId;
        int ntype = 0;
        if (!EditFixBasicInfo(m_kind, name, ntype, subjectName, subjectId))
            return;
        TQueryDataSet save(this);
        const int result = SaidSaveResult(AddAssetListRow(save, m_kind, name, ntype, subjectId), QStringLiteral("数据库新增失败！"));
        // The dialog's values are declared inside the loop, so each reopening starts empty. A
        // result other than the two refusals is the new IndexID stored in the row.
        if (result == fixedassetcode::kWriteFailed)
            return;
        if (result == fixedassetcode::kSameName)
            continue;
        // Grows the grid by one row only when the filled rows reach its end.
        if (m_rows >= MainGrid->rowCount())
            MainGrid->setRowCount(m_rows + 1);
        FillRow(m_rows, result, name, ntype, subjectName, subjectId);
        MainGrid->setCurrentCell(m_rows++, 1);
        RefreshToolbar();
    }
}

void TfrmFixBasic::tbEditClick()
{
    LogFixCommand(this, tbEdit);
    const int row = MainGrid->currentRow();
    const qint64 id = RowIndexId(row);
    if (id == 0)
        return;
    for (;;) {
        // The values are read back from the row on each pass, so a retry after a taken name starts
        // from the saved row, not from the rejected input.
        QString name = Cell(row, 1), subjectName = m_kind == u'A' ? Cell(row, 3) : QString(), subjectId = RowSubjectId(row);
        // For kind 'A', ntype comes from the way text in column 2; other kinds use the stored
        // role.
        int ntype = m_kind == u'A' ? (Cell(row, 2) == WayText(0) ? 0 : 1) : RowNType(row);
        if (!EditFixBasicInfo(m_kind, name, ntype, subjectName, subjectId))
            return;
        TQueryDataSet save(this);
        const int result = SaidSaveResult(ChangeAssetListRow(save, id, name, ntype, subjectId), QStringLiteral("数据库修改失败！"));
        if (result == fixedassetcode::kWriteFailed)
            return;
        if (result == fixedassetcode::kSameName)
            continue;
        // Only a successful save rewrites the row, keeping the same id.
        FillRow(row, id, name, ntype, subjectName, subjectId);
        return;
    }
}

void TfrmFixBasic::tbDelClick()
{
    LogFixCommand(this, tbDel);
    const int row = MainGrid->currentRow();
    const qint64 id = RowIndexId(row);
    if (id == 0)
        return;
    if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("数据删除后不能恢复，请确认删除！"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
        != QStringLiteral("myok"))
        return;
    int result = 0;
    // The server refuses with kWriteFailed or kInUse, and either result keeps the row.
    DataModule1->GetAppServer().DeleteFixedAssetBasicInfo(id, result);
    if (result == fixedassetcode::kWriteFailed) {
        Hint(QStringLiteral("数据库删除失败！"));
        return;
    }
    if (result == fixedassetcode::kInUse) {
        Hint(QStringLiteral("固定资产已经使用此信息不能被删除！"));
        return;
    }
    RemoveFixRow(MainGrid, row, m_rows, kMinimumRows);
    RefreshToolbar();
}

bool TfrmFixBasic::eventFilter(QObject *watched, QEvent *event)
{
    // When FixListKey reports the event handled, the grid does not see it. Insert and Delete act
    // only while their buttons are visible.
    if (watched == MainGrid
        && FixListKey(
            event, this, [this] { GridEnter(); },
            [this] {
                if (tbAdd->isVisible())
                    tbAddClick();
            },
            [this] {
                if (tbDel->isVisible())
                    tbDelClick();
            }))
        return true;
    return TfrmBaseForm::eventFilter(watched, event);
}

void ShowFixBasic(int FunctionId, QChar Kind, QWidget *parent)
{
    // Created without a parent; WA_DeleteOnClose frees it when it closes, and its rows load after
    // it is shown.
    auto *window = new TfrmFixBasic(FunctionId, Kind);
    window->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(window, parent);
    window->LoadRows();
}
