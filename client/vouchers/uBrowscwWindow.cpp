/*
 * Lists draft vouchers in a date range and acts on them. ListDrafts fills the visible grid with
 * one row per draft line. It also writes each row's voucher type, draft id and maker into a
 * three-column linked grid. The draft id goes only on a draft's first row, so DraftIdOf and
 * SelectedDrafts see one id per draft. The toolbar actions, the double-click and the keys all read
 * those hidden cells. Modifying opens the voucher window, and its first save may delete the draft
 * through DeleteDraft; deleting and batch posting act on the ids of the selected first rows and
 * then reload the list.
 */
#include "uBrowscwWindow.h"

#include "NumberRoutines.h"
#include "Rights.h"
#include "ServerMessageText.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "VoucherListWindow.h"
#include "uMessageForm.h"
#include "uSelectDateWindow.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Grid columns after 行号: caption, width, field, and whether only a draft's first row shows it.
struct TDraftColumn {
    const char *caption;
    int width;
    const char *field;
    // True for the heading fields (date, name, number, summary, maker), which ListDrafts blanks on
    // a draft's later lines so each draft reads as one block.
    bool firstRowOnly;
};
// Order here is the grid's column order from column 1; a field whose name ends in Total is shown
// as money through FloatToStrKind, the others as plain text.
const TDraftColumn kColumns[] = {
    {"日期", 80, "date", true},          {"凭证名称", 100, "vtShortName", true}, {"凭证编号", 150, "voucherno", true},
    {"摘要", 220, "summary", true},      {"制单人", 90, "AuditingName", true},   {"科目编号", 90, "CodeName", false},
    {"科目名称", 90, "LongName", false}, {"借方", 90, "DebitTotal", false},      {"贷方", 90, "LendTotal", false},
};
// Rows kept even for a short list; ListDrafts grows the grid beyond this to one row per line plus
// header row 0.
constexpr int kMinimumRows = 30;
// Hidden columns of the linked grid.
constexpr int kVchTypeCol = 0, kBillIdCol = 1, kMakerCol = 2;

void Hint(const QString &text, const QString &icon = QString())
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), icon);
}

bool Ask(const QString &text)
{
    // True only when the yes/no form answers myok; any other answer counts as no.
    return ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myyesno"), QString(), QStringLiteral("question"))
           == QLatin1String("myok");
}

} // namespace

TBrowscwWindow::TBrowscwWindow(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("查看草稿凭证"));
    lblCaption->setText(QStringLiteral("查看草稿凭证"));
    // Column 0 is the row number, so the grid has one column more than kColumns and entry c lands
    // in column c + 1.
    MainGrid->SetColCount(1 + int(std::size(kColumns)));
    MainGrid->SetColWidths(0, 30);
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        MainGrid->GridCols()[c + 1]->SetCaption(QString::fromUtf8(kColumns[c].caption));
        MainGrid->SetColWidths(c + 1, kColumns[c].width);
    }
    // The linked grid holds the hidden cells of each row (voucher type, draft id, maker) and must
    // have as many rows as MainGrid; ListDrafts keeps the two row counts equal.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(3);
    MainGrid->SetRowCount(kMinimumRows);
    // Drafts are deleted and finished by the rows selected (Shift with a click or the arrows).
    MainGrid->SetOptions(MainGrid->Options() | goRangeSelect);
    MainGrid->installEventFilter(this);

    tbModify = new QAction(QStringLiteral("修改凭证"), this);
    tbDelete = new QAction(QStringLiteral("删除凭证"), this);
    tbFinish = new QAction(QStringLiteral("批量过账"), this);
    tbDate = new QAction(QStringLiteral("日期"), this);
    tbQuery = new QAction(QStringLiteral("查询"), this);
    TBToolbar1->insertActions(tbHelp, {tbModify, tbDelete, tbFinish, tbDate, tbQuery});
    connect(tbModify, &QAction::triggered, this, &TBrowscwWindow::tbModifyClick);
    connect(tbDelete, &QAction::triggered, this, &TBrowscwWindow::tbDeleteClick);
    connect(tbFinish, &QAction::triggered, this, &TBrowscwWindow::tbFinishClick);
    connect(tbDate, &QAction::triggered, this, &TBrowscwWindow::tbDateClick);
    connect(tbQuery, &QAction::triggered, this, &TBrowscwWindow::tbQueryClick);
    // A double-click opens the draft like 修改凭证.
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, &TBrowscwWindow::tbModifyClick);
    // The base form's refresh re-runs the list with the stored dates and filters.
    connect(this, &TfrmBaseQueryForm::RefreshRequested, this, &TBrowscwWindow::ListDrafts);
    FormCreate();
}

bool TBrowscwWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only keys on the grid are taken; returning true keeps the grid and the base form from also
    // handling Enter, Delete and Escape.
    if (watched == MainGrid && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: tbModifyClick(); return true;
        case Qt::Key_Delete: tbDeleteClick(); return true;
        case Qt::Key_Escape: close(); return true;
        default: break;
        }
    }
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

// Rows arrive grouped by BillID. A draft's visibility is decided on its first line and carried
// over its later lines, so a draft is shown or hidden whole. A failing server call is reported and
// leaves whatever rows were already written.
bool TBrowscwWindow::ListDrafts()
{
    MainGrid->ClearGrid();
    MainGrid->LinkGrid()->ClearGrid();
    TQueryDataSet ds;
    int rows = 0;
    try {
        ListDraftVouchers(ds, StartDate, EndDate);
        // For example 45 lines give 46 rows, header included; 10 lines still give 30.
        MainGrid->SetRowCount(std::max(kMinimumRows, ds.RecordCount() + 1));
        MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
        int previous = 0;
        bool shown = false;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const int id = ds.FieldByName(QStringLiteral("BillID")).AsInteger();
            const bool first = id != previous;
            previous = id;
            // An empty NumberText or SummaryText matches every draft, as QString::contains of an
            // empty string is true.
            if (first)
                shown = ds.FieldByName(QStringLiteral("voucherno")).AsString().contains(NumberText)
                        && ds.FieldByName(QStringLiteral("summary")).AsString().contains(SummaryText);
            if (!shown)
                continue;
            // Rows are numbered by shown lines only, so filtered-out drafts leave no gaps.
            const int row = ++rows;
            QStringList texts{QString::number(row)};
            for (const TDraftColumn &column : kColumns) {
                const TField &field = ds.FieldByName(QString::fromLatin1(column.field));
                const bool money = QLatin1String(column.field).endsWith(QLatin1String("Total"));
                texts << (column.firstRowOnly && !first ? QString() : money ? FloatToStrKind(3, field.AsFloat()) : field.AsString());
            }
            MainGrid->SetRowCells(row, texts);
            TStringExGrid *hidden = MainGrid->LinkGrid();
            hidden->SetCells(kVchTypeCol, row, ds.FieldByName(QStringLiteral("VchType")).AsString());
            // Only the first line carries the id, so DraftIdOf gives 0 on later lines and the
            // actions pass them over.
            hidden->SetCells(kBillIdCol, row, first ? QString::number(id) : QString());
            hidden->SetCells(kMakerCol, row, ds.FieldByName(QStringLiteral("AuditingName")).AsString());
        }
    } catch (const std::exception &) {
        Hint(QStringLiteral("查找凭证草稿时出错！"));
    }
    // False both when nothing matched and when the query failed.
    return rows > 0;
}

void TBrowscwWindow::tbQueryClick()
{
    TAccAllQueryCond condition;
    if (!ShowAccAllQueryIf(condition, this))
        return;
    // Stored so that a later refresh repeats the same query; the trimmed texts mean blanks alone
    // match any draft.
    StartDate = condition.StartDate.toString(Qt::ISODate);
    EndDate = condition.EndDate.toString(Qt::ISODate);
    NumberText = condition.VoucherNo.trimmed();
    SummaryText = condition.SummaryText.trimmed();
    ListDrafts();
}

int TBrowscwWindow::DraftIdOf(int row) const
{
    // Row 0 is the header; rows outside the grid and a draft's later lines give 0.
    return row >= 1 && row < MainGrid->RowCount() ? StrToIntLead(MainGrid->LinkGrid()->Cells(kBillIdCol, row)) : 0;
}

QList<int> TBrowscwWindow::SelectedDrafts() const
{
    const TGridRect selection = MainGrid->Selection();
    QList<int> ids;
    // Walks the selection top to bottom; when Bottom lies above Top only the Top row is read. Rows
    // giving 0 are skipped, and the contains check keeps each id once.
    for (int row = std::max(1, selection.Top); row <= std::max(selection.Top, selection.Bottom); ++row)
        if (const int id = DraftIdOf(row); id > 0 && !ids.contains(id))
            ids << id;
    return ids;
}

bool TBrowscwWindow::DeleteDraft(int DraftID)
{
    TQueryDataSet ds;
    DeleteDraftOrVoucher(ds, DraftID);
    // The server reports through the @prm_AppCode output parameter: 0 or more means the draft was
    // deleted, while a negative value shows the server's message.
    if (ds.Params.ParamByName(QStringLiteral("@prm_AppCode")).AsInteger() >= 0)
        return true;
    Hint(ServerMessageText(ds.Params));
    return false;
}

void TBrowscwWindow::tbModifyClick()
{
    const int row = MainGrid->Row();
    const int id = DraftIdOf(row);
    // Needs right 200 and a row that carries a draft id, which is a draft's first line.
    if (id <= 0 || !HasRight(200))
        return;
    TfrmBill_AccountForm *window =
        OpenVoucherForm(StrToIntLead(MainGrid->LinkGrid()->Cells(kVchTypeCol, row)), id, u'B', u'E');
    // Only a real save of the window offers the draft's deletion, and only the first: later
    // saves in that window change the voucher the draft became.
    if (window)
        connect(window, &TfrmBill_AccountForm::VoucherSaved, this, [this, id] { DraftSaved(id); },
                Qt::SingleShotConnection);
    // The list is reloaded at once, while the voucher window may still be open.
    ListDrafts();
}

void TBrowscwWindow::DraftSaved(int DraftID)
{
    // With the option on, the user may keep the draft; with it off the draft is deleted without
    // asking.
    if (GetSysOption(SetOption::AskToDeleteDraftAfterPosting) && !Ask(QStringLiteral("过账后删除草稿吗？")))
        return;
    if (DeleteDraft(DraftID))
        ListDrafts();
}

void TBrowscwWindow::tbDeleteClick()
{
    if (!HasRight(253))
        return;
    const QList<int> drafts = SelectedDrafts();
    // Besides a non-empty selection, the top selected row itself must be a draft's first line.
    if (drafts.isEmpty() || DraftIdOf(std::max(1, MainGrid->Selection().Top)) <= 0)
        return;
    if (!Ask(QStringLiteral("是否确定删除选中的草稿凭证？")))
        return;
    // Each selected draft is tried in turn, and each failure shows its own message; the list is
    // reloaded only when the last one tried was deleted.
    bool last = false;
    for (int id : drafts)
        last = DeleteDraft(id);
    if (last)
        ListDrafts();
}

void TBrowscwWindow::tbFinishClick()
{
    if (!HasRight(417))
        return;
    const QList<int> drafts = SelectedDrafts();
    // More than kMostAtOnce distinct drafts are refused before anything is sent; exactly 50
    // passes.
    if (drafts.size() > kMostAtOnce) {
        Hint(QStringLiteral("批量过账一次最多可以操作") + QString::number(kMostAtOnce) + QStringLiteral("张草稿, 请重新选择!"),
             QStringLiteral("info"));
        return;
    }
    if (drafts.isEmpty() || DraftIdOf(std::max(1, MainGrid->Selection().Top)) <= 0)
        return;
    if (!Ask(QStringLiteral("是否将选中的草稿全部过账？")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A draft that fails shows its message and the run goes on with the next one; the wait cursor
    // is dropped around the message and put back after it.
    for (int id : drafts) {
        QString message;
        if (DataModule1->GetAppServer().FinishVoucher(id, message) < 0) {
            QApplication::restoreOverrideCursor();
            ShowMessageForm(QStringLiteral("过账错误"), message, QStringLiteral("myok"), QString(), QString());
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    QApplication::restoreOverrideCursor();
    // Posted drafts no longer list, so an empty reload tells the user that all are done.
    if (!ListDrafts())
        Hint(QStringLiteral("草稿单据已全部过账并删除, 请确认退出!"), QStringLiteral("info"));
}

void TBrowscwWindow::tbDateClick()
{
    QString start = StartDate, end = EndDate;
    if (!SelectDateRange(QStringLiteral("请输入查询时间段"), start, end))
        return;
    // An unreadable or empty date becomes today's date, so after this dialog both limits are
    // always set.
    const auto readable = [](const QString &text) {
        const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        return (date.isValid() ? date : QDate::currentDate()).toString(Qt::ISODate);
    };
    StartDate = readable(start);
    EndDate = readable(end);
    ListDrafts();
}

void ShowDraftVouchers(int FunctionID, QWidget *parent)
{
    // Nothing opens while the books are not opened.
    if (RefusedBeforeBooksOpened())
        return;
    auto *window = new TBrowscwWindow(parent);
    window->FunctionID = FunctionID;
    ShowListWindow(window, parent);
    // The list is filled after the window is shown, so the hint about no drafts appears over it.
    if (!window->ListDrafts())
        Hint(QStringLiteral("现在没有草稿数据！"), QStringLiteral("info"));
}
