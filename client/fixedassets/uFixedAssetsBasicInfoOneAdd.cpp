/*
 * Runs the list window of one fixed-asset job. The constructor builds the caption, toolbar and
 * grid from the mode and the opening flag. LoadRows asks the application server to prepare the
 * list and reads it through the client data set into the grid, keeping each row's id and period in
 * the linked grid. Add, edit, view and delete open the card or decrease dialogs and then patch
 * only the affected row, while m_rows counts the filled rows. Before a card may change, COUNT
 * queries ask whether its voucher is audited or it is depreciated, changed or impaired. ShowFixAdd
 * shows the order the window needs: construct, load the column setup, show, load rows, then run
 * tbAllClick in mode 'Z'.
 */
#include "uFixedAssetsBasicInfoOneAdd.h"

#include "ClientDataSet.h"
#include "FixWindowParts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "SetState.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uFixedAssetsBasicInfoAddEdit.h"
#include "uFixedAssetsBasicInfoDecEdit.h"
#include "uFixedAssetsDeliberateDepreciation.h"
#include "uMessageForm.h"
#include "uSelectDateWindow.h"

#include <QToolBar>

namespace {

// Empty rows kept under the header, so the grid never looks shorter than this; the grid's row
// count is this plus one for the fixed header row.
constexpr int kMinimumRows = 20;

// Returns the button the user chose. Callers compare it with "myok". A lone "myok" shows the info
// icon, and any other button set shows the question icon.
QString Ask(const QString &text, const QString &buttons)
{
    return ShowMessageForm(QStringLiteral("提示信息"), text, buttons, QString(),
                           buttons == QLatin1String("myok") ? QStringLiteral("info") : QStringLiteral("question"));
}

// The number of rows a SELECT COUNT(*) gives; -1 when the server answers without rows.
int Count(const QString &sql)
{
    const QVariant count = FixQueryValue(sql);
    // An invalid value gives -1. Callers that test > 0 treat that as no match, while LockedCard's
    // != 0 test treats it as locked.
    return count.isValid() ? count.toInt() : -1;
}

QString DecreaseAuditedSql(qint64 decrease)
{
    // Counts the audited vouchers made from a decrease bill: header mode 2, a voucher code other
    // than 0 and a non-empty checker field. Above 0, the decrease can no longer be changed or
    // deleted.
    return QStringLiteral("SELECT COUNT(*) FROM AAAAAHR h JOIN AAAAAIB b ON h.originvchcode = b.acountcode "
                          "WHERE h.ModeNo = 2 AND b.BillID = %1 AND b.acountcode <> 0 AND h.checke <> ''")
        .arg(decrease);
}

QString AuditedVoucherSql(qint64 card)
{
    // The same audit count for a card's voucher lines, counting only lines whose Deleted flag is
    // 0.
    return QStringLiteral("SELECT COUNT(*) FROM AAAAAHR h JOIN AAAAAID c ON h.originvchcode = c.acountcode "
                          "WHERE h.ModeNo = 2 AND c.BillID = %1 AND c.Deleted = 0 AND c.acountcode <> 0 AND h.checke <> ''")
        .arg(card);
}

} // namespace

namespace {

QString CaptionOf(QChar mode, bool opening)
{
    if (mode == u'D')
        return QStringLiteral("固定资产减少");
    if (mode == u'Z')
        return QStringLiteral("固定资产计提折旧");
    // Mode 'A' and any other mode fall through to the addition caption, or to the opening caption
    // when opening.
    return opening ? QStringLiteral("固定资产期初录入") : QStringLiteral("固定资产增加");
}

QStringList HeadingsOf(QChar mode)
{
    // Column 0 is always the row number. Decreases have 6 columns and additions 9. Mode 'Z' has
    // 13, with a choice column at 1 that moves the card columns one place to the right.
    if (mode == u'D')
        return {QStringLiteral("行号"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("减少方式"),
                QStringLiteral("清理日期"), QStringLiteral("清理原因")};
    if (mode == u'Z')
        return {QStringLiteral("行号"),     QStringLiteral("折旧选择"), QStringLiteral("编号"),     QStringLiteral("名称"),
                QStringLiteral("规格型号"), QStringLiteral("入账日期"), QStringLiteral("使用月份（工作量）"),
                QStringLiteral("入账原值"), QStringLiteral("累计折旧"), QStringLiteral("残值率%"),  QStringLiteral("残值额"),
                QStringLiteral("净值额"),   QStringLiteral("当期折旧额")};
    return {QStringLiteral("行号"),     QStringLiteral("编号"),     QStringLiteral("名称"),     QStringLiteral("规格型号"),
            QStringLiteral("入账日期"), QStringLiteral("使用月份（工作量）"), QStringLiteral("入账原值"),
            QStringLiteral("累计折旧"), QStringLiteral("残值率%")};
}

} // namespace

TfrmFixAdd::TfrmFixAdd(int FunctionId, QChar Mode, bool Opening, QWidget *parent)
    : TfrmBaseQueryForm(parent), m_functionId(FunctionId), m_mode(Mode), m_opening(Opening), cdsFixAdd(new TClientDataSet(this))
{
    const QString caption = CaptionOf(Mode, Opening);
    setWindowTitle(caption);
    lblCaption->setText(caption);
    cdsFixAdd->ProviderName = QStringLiteral("QueryProvider");
    cdsFixAdd->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    // Read once, so whether opening cards are frozen is fixed for the life of the window.
    m_booksOpened = SetState::BooksOpened();
    tbQuerySee = new QAction(QStringLiteral("查看"), this);
    tbQuerySee->setObjectName(QStringLiteral("tbQuerySee"));
    TBToolbar1->insertAction(tbPrint, tbQuerySee);
    // Item finds the base toolbar's actions by object name, and the calls below use these four
    // without a null check.
    tbDate = Item(QStringLiteral("tbDate"));
    tbAll = Item(QStringLiteral("tbAll"));
    tbCheck = Item(QStringLiteral("tbCheck"));
    tbNoCheck = Item(QStringLiteral("tbNoCheck"));
    tbDate->setText(Mode == u'D' ? QStringLiteral("清理日期") : QStringLiteral("入账日期"));
    tbAll->setText(QStringLiteral("全部选择"));
    tbCheck->setText(QStringLiteral("折旧"));
    tbNoCheck->setText(QStringLiteral("反折旧"));
    // The opening cards only show themselves once the books are opened.
    const bool frozen = Opening && m_booksOpened;
    const bool depreciation = Mode == u'Z';
    // Mode 'Z' and frozen opening cards offer no add or delete. They get View instead, and frozen
    // cards also lose Edit. Example: opening data with the books opened shows only View among
    // these commands.
    for (QAction *item : {tbAdd, tbDel})
        item->setVisible(!frozen && !depreciation);
    tbEdit->setVisible(!frozen);
    tbQuerySee->setVisible(frozen || depreciation);
    tbDate->setVisible(Mode == u'D');
    for (QAction *item : {tbAll, tbCheck, tbNoCheck})
        item->setVisible(depreciation);
    SetUpGrid();

    connect(tbAdd, &QAction::triggered, this, &TfrmFixAdd::tbAddClick);
    connect(tbEdit, &QAction::triggered, this, &TfrmFixAdd::tbEditClick);
    connect(tbDel, &QAction::triggered, this, &TfrmFixAdd::tbDelClick);
    connect(tbQuerySee, &QAction::triggered, this, &TfrmFixAdd::tbQuerySeeClick);
    connect(tbDate, &QAction::triggered, this, &TfrmFixAdd::tbDateClick);
    connect(tbAll, &QAction::triggered, this, &TfrmFixAdd::tbAllClick);
    connect(tbCheck, &QAction::triggered, this, &TfrmFixAdd::tbCheckClick);
    connect(tbNoCheck, &QAction::triggered, this, &TfrmFixAdd::tbNoCheckClick);
    // Moving to another cell enables or disables the row commands for the new row.
    MainGrid->OnSelectCell = [this](int, int row, bool &) { RefreshToolbar(row); };
    MainGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) { GridKey(key); };
    // The rows show this period's depreciation, so a reversal made elsewhere reloads them.
    if (m_mode == u'Z')
        connect(&TFixDepreciationEvents::Instance(), &TFixDepreciationEvents::Reversed, this, [this] { LoadRows(); });
    // In mode 'Z' a double click toggles the row's choice; elsewhere it edits, but only where Edit
    // is offered.
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, [this] {
        if (m_mode == u'Z')
            ToggleRow(MainGrid->Row());
        else if (tbEdit->isVisible())
            tbEdit->trigger();
    });
    FormCreate();
    // The depreciation layout needs the wider window for its 13 columns.
    resize(depreciation ? 1000 : 820, 480);
}

void TfrmFixAdd::SetUpGrid()
{
    const QStringList headings = HeadingsOf(m_mode);
    MainGrid->SetColCount(int(headings.size()));
    for (int col = 0; col < headings.size(); ++col)
        MainGrid->GridCols()[col]->SetCaption(headings[col]);
    // The amounts: cost and depreciation of an addition, every figure of a depreciation row.
    const QList<int> amounts = m_mode == u'A' ? QList<int>{6, 7} : m_mode == u'Z' ? QList<int>{7, 8, 9, 10, 11, 12} : QList<int>{};
    // Money shows the set's amount places, trailing zeros kept, as the books show it.
    MainGrid->SetDecimalSUM(KindDecimals(dkAmount));
    MainGrid->SetFixTotalDecimal(true);
    for (int col : amounts) {
        MainGrid->GridCols()[col]->SetDataTypePro(dpCurrency);
        MainGrid->GridCols()[col]->Alignment = taRightJustify;
    }
    // The hidden linked grid holds per-row data in lColumns columns, row for row with the visible
    // grid.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(lColumns);
    MainGrid->SetDrawFooter(false);
    // The header row plus kMinimumRows empty rows.
    MainGrid->SetRowCount(kMinimumRows + 1);
}

qint64 TfrmFixAdd::RowBillID(int row) const
{
    // Rows outside 1 to RowCount()-1 give 0, which callers read as no row.
    return row >= 1 && row < MainGrid->RowCount() ? MainGrid->LinkGrid()->Cells(lId, row).toLongLong() : 0;
}

bool TfrmFixAdd::BadRecord(qint64 id) const
{
    if (id >= 1)
        return false;
    Ask(QStringLiteral("选择记录出错,请重新选择！"), QStringLiteral("myok"));
    return true;
}

void TfrmFixAdd::FillRow(int row, qint64 id, int period, const QStringList &texts)
{
    // Column 0 gets the row number and the texts fill columns 1 onwards in heading order. The id
    // and the period go only to the linked grid.
    MainGrid->SetRowCells(row, QStringList{QString::number(row)} + texts);
    MainGrid->LinkGrid()->SetCells(lId, row, QString::number(id));
    MainGrid->LinkGrid()->SetCells(lPeriod, row, QString::number(period));
}

void TfrmFixAdd::FillRow(int row, const TFixCardResult &card)
{
    // The eight card texts match columns 1 to 8 of the addition layout.
    FillRow(row, card.BillID, card.Period,
            {card.Code, card.Name, card.Model, card.EntryDate.toString(Qt::ISODate), card.PlannedMonths, card.OriginalValue,
             card.AccumulatedDepreciation, card.ResidualRate});
}

void TfrmFixAdd::FillRow(int row, const TFixDecResult &decrease)
{
    // Decreases carry no period, so 0 is stored.
    FillRow(row, decrease.BillID, 0,
            {decrease.Code, decrease.Name, decrease.ModeName, decrease.Date.toString(Qt::ISODate), decrease.Reason});
}

int TfrmFixAdd::AppendRow()
{
    // m_rows is the last filled row. The grid grows only when the new row reaches the row count.
    // Example: with 21 grid rows and m_rows 20, the new row is 21, so the count becomes 22.
    const int row = ++m_rows;
    if (row >= MainGrid->RowCount())
        MainGrid->SetRowCount(row + 1);
    return row;
}

// The rows below move up and are renumbered; the row above becomes current.
void TfrmFixAdd::RemoveRow(int row)
{
    MainGrid->DeleteRow(row);
    // Deleting can leave fewer than the header plus the minimum rows, and this puts the count back
    // to at least 21.
    MainGrid->SetRowCount(std::max(kMinimumRows + 1, MainGrid->RowCount()));
    --m_rows;
    // Only the rows from the removed one to the new m_rows are renumbered; the rows above keep
    // their numbers.
    for (int r = row; r <= m_rows; ++r)
        MainGrid->SetCells(0, r, QString::number(r));
    // Focus goes to the row above, or to row 1 when the first row was removed.
    MainGrid->FocusCell(MainGrid->Col(), std::max(row - 1, 1), true);
    RefreshToolbar(MainGrid->Row());
}

// Without dates the list of the period (the opening data in the opening variant); with
// both, the cards entered between them.
void TfrmFixAdd::LoadRows(const QString &FirstDate, const QString &LastDate)
{
    MainGrid->HideEditor();
    MainGrid->ClearGrid();
    MainGrid->SetRowCount(kMinimumRows + 1);
    m_rows = 0;
    // Mode 'Z' fills its rows in LoadDepreciationRows, after the same clearing.
    if (m_mode == u'Z')
        return LoadDepreciationRows();
    // Period 0 asks the server for the opening data.
    int period = m_opening ? 0 : SetState::CurrentPeriod();
    const int first = FirstDate.isEmpty() ? 0 : DateTextToDays(FirstDate, true);
    const int last = LastDate.isEmpty() ? 0 : DateTextToDays(LastDate, true);
    // A current period with both dates becomes -1, which passes the day range to the server. The
    // opening variant keeps 0, so its dates are ignored, and a date that converts to 0 keeps the
    // period list.
    if (period != 0 && first != 0 && last != 0)
        period = -1;
    int result = 0;
    cdsFixAdd->Close();
    DataModule1->GetAppServer().PrepareFixedAssetList(QString(m_mode), period, period == -1 ? first : 0, period == -1 ? last : 0, result);
    // On kListEmpty the data set is not opened and the grid stays empty.
    if (result != fixedassetcode::kListEmpty) {
        cdsFixAdd->Open();
        // Room for every record plus one spare, never below the minimum, plus the header. Example:
        // 30 records give max(20, 31) + 1 = 32 rows.
        MainGrid->SetRowCount(std::max(kMinimumRows, cdsFixAdd->RecordCount() + 1) + 1);
        const auto text = [this](const char *field) { return cdsFixAdd->FieldByName(QString::fromLatin1(field)).AsString().trimmed(); };
        const auto amount = [this](const char *field) {
            // Rescaled to the set's amount places, so the text matches the grid's currency
            // columns.
            return cdsFixAdd->FieldByName(QString::fromLatin1(field)).AsCurrency().rescaled(KindDecimals(dkAmount)).toString();
        };
        // The mode test sits in the loop condition, so only one of the two loops reads records.
        // Decreases read the add type, date and comment; the others read the card fields and the
        // period. Dates are cut to their first 10 characters.
        for (cdsFixAdd->First(); !cdsFixAdd->Eof() && m_mode == u'D'; cdsFixAdd->Next())
            FillRow(++m_rows, cdsFixAdd->FieldByName(QStringLiteral("BillID")).AsLargeInt(), 0,
                    {text("CodeName"), text("LongName"), text("AddType"), text("date").left(10), text("comment")});
        for (cdsFixAdd->First(); !cdsFixAdd->Eof() && m_mode != u'D'; cdsFixAdd->Next())
            FillRow(++m_rows, cdsFixAdd->FieldByName(QStringLiteral("BillID")).AsLargeInt(),
                    cdsFixAdd->FieldByName(QStringLiteral("period")).AsInteger(),
                    {text("CodeName"), text("LongName"), text("stand"), text("date").left(10), text("Pmonth"), amount("OriTotal"),
                     amount("Hisdep"), amount("Pvalrate")});
    }
    MainGrid->FocusCell(1, 1, true);
    RefreshToolbar(1);
}

void TfrmFixAdd::RefreshToolbar(int row)
{
    // A row counts as filled when its number cell is set. FillRow always sets it and ClearGrid
    // empties it.
    const bool filled = !MainGrid->Cells(0, row).isEmpty();
    for (QAction *item : {tbEdit, tbDel, tbQuerySee})
        item->setEnabled(filled);
}

void TfrmFixAdd::tbAddClick()
{
    // Depreciation rows are not added by hand.
    if (m_mode == u'Z')
        return;
    if (m_mode == u'D') {
        TFixDecResult decrease;
        // A cancelled dialog or a bill id of 0 adds no row.
        if (!ShowFixDecEdit(0, false, decrease, this) || decrease.BillID == 0)
            return;
        const int row = AppendRow();
        FillRow(row, decrease);
        MainGrid->FocusCell(1, row, true);
        RefreshToolbar(row);
        return;
    }
    // Once the books are opened, opening cards can no longer be added.
    if (m_opening && m_booksOpened) {
        Ask(QStringLiteral("期初已过，不能增加期初固定资产！"), QStringLiteral("myokcancel"));
        return;
    }
    // Every way of addition posts against its subject: none may lack it.
    if (Count(QStringLiteral("SELECT COUNT(*) AS Acount FROM AAAAAIA WHERE mode = 2 AND ntype = 0 AND AccountID = ''")) > 0) {
        Ask(QStringLiteral("固定资产增减方式没有填写完对应科目，不能做固定资产增加！"), QStringLiteral("myok"));
        return;
    }
    TFixCardResult card;
    if (!ShowFixAddEdit(0, false, m_opening, card, this) || card.BillID == 0)
        return;
    const int row = AppendRow();
    FillRow(row, card);
    MainGrid->FocusCell(1, row, true);
    RefreshToolbar(row);
}

bool TfrmFixAdd::LockedCard(qint64 id, QString &why) const
{
    if (Count(AuditedVoucherSql(id)) > 0) {
        why = QStringLiteral("选择的固定资产已审核或已计提折旧，资料不能修改。资产资料以只读方式打开。");
        return true;
    }
    const int depreciated = Count(QStringLiteral("SELECT COUNT(*) FROM AAAAAIC WHERE fixcode = %1").arg(id));
    // A count of -1 also locks the card but leaves why empty, so the card opens read-only without
    // a message.
    if (depreciated != 0) {
        why = depreciated > 0 ? QStringLiteral("选择的固定资产已折旧，资料不能修改。资产资料以只读方式打开。") : QString();
        return true;
    }
    if (Count(QStringLiteral("SELECT COUNT(*) FROM AAAAAIE WHERE fixcode = %1").arg(id)) > 0) {
        why = QStringLiteral("选择的固定资产变更或减值，资料不能修改。资产资料以只读方式打开。");
        return true;
    }
    return false;
}

void TfrmFixAdd::tbEditClick()
{
    const int row = MainGrid->Row();
    // In mode 'Z', Edit changes the current row's amount instead of opening a card.
    if (m_mode == u'Z')
        return EditAmount(row);
    // An empty row does nothing; a row with an id below 1 warns through BadRecord.
    if (MainGrid->LinkGrid()->Cells(lId, row).isEmpty())
        return;
    const qint64 id = RowBillID(row);
    if (BadRecord(id))
        return;
    if (m_mode == u'D') {
        const bool audited = Count(DecreaseAuditedSql(id)) > 0;
        // An audited decrease still opens, but read-only.
        if (audited)
            Ask(QStringLiteral("选择的固定资产减少已审核，资料不能修改。资产资料以只读方式打开。"), QStringLiteral("myok"));
        TFixDecResult decrease;
        // Only a saved bill with an id rewrites the row.
        if (ShowFixDecEdit(id, audited, decrease, this) && decrease.BillID != 0)
            FillRow(row, decrease);
        return;
    }
    bool readOnly = false;
    // A frozen opening card opens read-only, and only after the user confirms; cancelling leaves
    // the card closed.
    if (m_opening && m_booksOpened) {
        if (Ask(QStringLiteral("期初已过，不能修改期初建固定资产！"), QStringLiteral("myokcancel")) != QStringLiteral("myok"))
            return;
        readOnly = true;
    } else if (!m_opening) {
        QString why;
        readOnly = LockedCard(id, why);
        if (!why.isEmpty())
            Ask(why, QStringLiteral("myok"));
    }
    TFixCardResult card;
    // The row is rewritten only when the returned card has a code.
    if (ShowFixAddEdit(id, readOnly, m_opening, card, this) && !card.Code.isEmpty())
        FillRow(row, card);
}

void TfrmFixAdd::tbQuerySeeClick()
{
    const int row = MainGrid->Row();
    if (MainGrid->LinkGrid()->Cells(lId, row).isEmpty() || BadRecord(RowBillID(row)))
        return;
    TFixCardResult card;
    // Always read-only; the opening flag is passed only outside mode 'Z'.
    ShowFixAddEdit(RowBillID(row), true, m_opening && m_mode != u'Z', card, this);
}

void TfrmFixAdd::tbDelClick()
{
    if (m_mode == u'Z')
        return;
    const int row = MainGrid->Row();
    const qint64 id = RowBillID(row);
    // An empty row (id 0) does nothing.
    if (id == 0)
        return;
    if (m_opening && m_booksOpened) {
        Ask(QStringLiteral("不能删除期初建固定资产！"), QStringLiteral("myok"));
        return;
    }
    // Opening cards skip the audit check, since they are only deletable before the books are
    // opened.
    if (!m_opening && Count(m_mode == u'D' ? DecreaseAuditedSql(id) : AuditedVoucherSql(id)) > 0) {
        Ask(QStringLiteral("选择的固定资产已审核，资料不能删改。"), QStringLiteral("myok"));
        return;
    }
    if (Ask(QStringLiteral("数据删除后不能恢复，请确认删除！"), QStringLiteral("myokcancel")) != QStringLiteral("myok"))
        return;
    QVariant message;
    int result = 0;
    // Only the two failure results keep the row; any other result removes it from the grid.
    DataModule1->GetAppServer().DeleteFixedAsset(QString(m_mode), id, message, result);
    if (result == fixedassetcode::kDeleteDepreciated || result == fixedassetcode::kDeleteFailed) {
        Ask(result == fixedassetcode::kDeleteDepreciated ? QStringLiteral("选择的固定资产已计提折旧，资料不能删改") : QStringLiteral("数据库删除失败！"),
            QStringLiteral("myok"));
        return;
    }
    RemoveRow(row);
}

void TfrmFixAdd::tbDateClick()
{
    QString first, last;
    // Both dates must be given. A cancelled or half-filled range leaves the list as it is.
    if (SelectDateRange(QStringLiteral("请输入日期段"), first, last) && !first.isEmpty() && !last.isEmpty())
        LoadRows(first, last);
}

// Enter edits, Insert adds and Delete deletes where offered (the opening cards refuse with
// their messages); Esc closes. The commands run as from the toolbar, log line first.
void TfrmFixAdd::GridKey(int &key)
{
    // While a cell editor is open, the keys belong to the editor.
    if (MainGrid->EditorMode())
        return;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (tbEdit->isVisible())
            tbEdit->trigger();
        break;
    case Qt::Key_Insert:
        if (m_mode != u'Z')
            tbAdd->trigger();
        break;
    case Qt::Key_Delete:
        if (m_mode != u'Z')
            tbDel->trigger();
        break;
    case Qt::Key_Escape: close(); break;
    // Other keys pass through untouched.
    default: return;
    }
    // A handled key is cleared so that the grid does not act on it as well.
    key = 0;
}

void ShowFixAdd(int FunctionId, QChar Mode, bool Opening, QWidget *parent)
{
    // Created without a parent; ShowMdiChild places it and WA_DeleteOnClose frees it when it
    // closes.
    auto *window = new TfrmFixAdd(FunctionId, Mode, Opening);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The column setup loads before the window is shown and before the rows are loaded.
    window->MainGrid->LoadColSetup();
    ShowMdiChild(window, parent);
    window->LoadRows();
    if (Mode == u'Z')
        window->tbAllClick();
}
