/*
 * Builds the three windows shared by asset changes and impairments: a list of assets in use, the
 * history of one asset, and a card base that checks and writes one change row. FillRows writes the
 * records as numbered rows. The item in column 0 of each row carries the record's BillID under
 * kIdRole, and on the history also its origin code under kOriginRole. CurrentAssetID reads the id
 * back, and the voucher commands read the origin code back. The dataset qdsFix is refilled on
 * every load and closed once the grid is filled. The Show functions set delete-on-close and load
 * the window before it is shown. For a history, FixID is set first, because LoadRecords reads it.
 */
#include "FixChangeWindows.h"

#include "AccountingPeriods.h"
#include "FixWindowParts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "ShowMdiChild.h"
#include "SystemOptions.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

// The smallest row count of every list and history grid. MakeFixGrid also creates the grids with
// this many rows.
constexpr int kListRows = 18;
// Column widths are measured on this many rows: every one of a few thousand cards took most
// of the list's opening.
constexpr int kMeasuredRows = 100;
// Data roles on the column-0 item of each filled row: kIdRole holds the record's BillID and
// kOriginRole holds the history row's acountcode. Rows beyond the records carry neither.
constexpr int kIdRole = Qt::UserRole;
constexpr int kOriginRole = Qt::UserRole + 1;
// The background of the 变更 rows in a history, on the number cell and on every column cell.
const QColor kInfoBk(255, 255, 225);   // clInfoBk

void Notice(const QString &text, const QString &caption = QStringLiteral("提示信息"))
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

// Amount columns are read as currency, rescaled to the amount decimals of KindDecimals(dkAmount)
// and right-aligned. Every other column shows the field's text trimmed.
QTableWidgetItem *CellOf(const TField &field, const TFixColumn &column)
{
    auto *cell = new QTableWidgetItem(column.amount ? field.AsCurrency().rescaled(KindDecimals(dkAmount)).toString()
                                                    : field.AsString().trimmed());
    if (column.amount)
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

// The grid emptied to hold the rows and one more (at least its minimum), a numbered row per
// record linked to its BillID, `fill` giving the rest of each; answers the rows filled.
int FillRows(QTableWidget *grid, TQueryDataSet &rows, const std::function<void(int row, QTableWidgetItem *number)> &fill)
{
    // clearContents drops the old items but keeps the headers. The row count then becomes the
    // larger of kListRows and records + 1. For example, 5 records give 18 rows and 30 records give
    // 31, so there is always an empty row after the last record.
    grid->clearContents();
    grid->setRowCount(std::max(kListRows, rows.RecordCount() + 1));
    int n = 0;
    // n counts the filled rows, and the number shown is n + 1. The record's fields are read while
    // the dataset sits on that record, so `fill` must read them within its call.
    for (rows.First(); !rows.Eof(); rows.Next(), ++n) {
        auto *number = new QTableWidgetItem(QString::number(n + 1));
        number->setData(kIdRole, rows.FieldByName(QStringLiteral("BillID")).AsLargeInt());
        grid->setItem(n, 0, number);
        // `fill` runs after the number item is placed, so it can put more data or a colour on that
        // item, as LoadRecords does.
        fill(n, number);
    }
    // The dataset is closed once the rows are written. Nothing may read qdsFix fields after
    // FillRows returns.
    rows.Close();
    grid->horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
    grid->resizeColumnsToContents();
    // Row 0, column 1 becomes current even when there are no records. CurrentAssetID then finds no
    // id there.
    grid->setCurrentCell(0, 1);
    return n;
}

// The module's voucher of the origin code, or 0.
int VoucherOfOrigin(qint64 origin)
{
    TQueryDataSet voucher;
    return FindLedgerVoucher(voucher, origin, 2);
}

// An id of 0 or below shows the notice instead of a voucher. This includes origin 0, which
// tbBillModeClick passes for a row without an item.
void ShowOriginVoucher(qint64 origin)
{
    const int id = VoucherOfOrigin(origin);
    if (id <= 0)
        Notice(QStringLiteral("期初固定资产没有对应凭证。"));
    else
        ShowVoucherForm(1000, id, u'B', u'V');
}

} // namespace

// FunctionID is also stored as a widget property. The grid's filter sends its keys through
// eventFilter, and a double-click runs the same tbEditClick as the edit button.
TfrmFixChangeListBase::TfrmFixChangeListBase(int FunctionId, const QString &caption, const QString &title,
                                             const QStringList &headings, const QList<TFixColumn> &columns,
                                             const QString &editCaption, const QString &allCaption, QWidget *parent)
    : TfrmBaseForm(parent), m_functionId(FunctionId), m_columns(columns), qdsFix(new TQueryDataSet(this))
{
    setWindowTitle(caption);
    setProperty("FunctionID", FunctionId);
    lblCaption = MakeFixTitle(title, this);
    MainGrid = MakeFixGrid(kListRows, headings, this);
    MainGrid->installEventFilter(this);
    tbEdit = MakeFixTool(editCaption, this);
    tbAll = MakeFixTool(allCaption, this);
    tbExit = MakeFixTool(QStringLiteral("退出"), this);
    LayOutFixList(this, {tbEdit, tbAll, tbExit}, {lblCaption, MainGrid});
    resize(960, 520);
    // tbEditClick and tbAllClick are pure virtual, so these lambdas run the subclass's overrides
    // when clicked.
    connect(tbEdit, &QToolButton::clicked, this, [this] { tbEditClick(); });
    connect(tbAll, &QToolButton::clicked, this, [this] { tbAllClick(); });
    connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(MainGrid, &QTableWidget::cellDoubleClicked, this, [this] { tbEditClick(); });
}

// Every asset row goes into the grid, with the configured columns from column 1 in the order of
// m_columns. m_rows keeps the number of filled rows for RowCount.
void TfrmFixChangeListBase::LoadList()
{
    ListAssetsInUse(*qdsFix, 0, QStringLiteral("0"));
    m_rows = FillRows(MainGrid, *qdsFix, [this](int row, QTableWidgetItem *) {
        for (int c = 0; c < m_columns.size(); ++c)
            MainGrid->setItem(row, c + 1, CellOf(qdsFix->FieldByName(QString::fromLatin1(m_columns[c].field)), m_columns[c]));
    });
}

// With no current row, or on a row beyond the records, there is no item or no kIdRole value, and
// the answer is an empty string rather than "0".
QString TfrmFixChangeListBase::CurrentAssetID() const
{
    const QTableWidgetItem *item = MainGrid->item(MainGrid->currentRow(), 0);
    return item && item->data(kIdRole).isValid() ? QString::number(item->data(kIdRole).toLongLong()) : QString();
}

bool TfrmFixChangeListBase::eventFilter(QObject *watched, QEvent *event)
{
    // FixListKey is given empty callbacks for Insert and Delete. Enter runs tbEditClick and Esc
    // closes the form. Other events and keys go on to the base filter.
    if (watched == MainGrid && FixListKey(event, this, [this] { tbEditClick(); }, {}, {}))
        return true;
    return TfrmBaseForm::eventFilter(watched, event);
}

// Unlike the list, the history installs no key filter. A double-click shows the voucher of the
// row.
TfrmFixChangeRecordBase::TfrmFixChangeRecordBase(QChar Kind, const QString &caption, const QStringList &headings,
                                                 const QList<TFixColumn> &columns, const TFixRecordTexts &texts, QWidget *parent)
    : TfrmBaseForm(parent), m_kind(Kind), m_columns(columns), m_texts(texts), qdsFix(new TQueryDataSet(this))
{
    setWindowTitle(caption);
    lblCaption = MakeFixTitle(caption, this);
    MainGrid = MakeFixGrid(kListRows, headings, this);
    tbDel = MakeFixTool(QStringLiteral("删除"), this);
    tbBillMode = MakeFixTool(QStringLiteral("凭证"), this);
    tbExit = MakeFixTool(QStringLiteral("退出"), this);
    LayOutFixList(this, {tbDel, tbBillMode, tbExit}, {lblCaption, MainGrid});
    resize(960, 420);
    connect(tbDel, &QToolButton::clicked, this, &TfrmFixChangeRecordBase::tbDelClick);
    connect(tbBillMode, &QToolButton::clicked, this, &TfrmFixChangeRecordBase::tbBillModeClick);
    connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(MainGrid, &QTableWidget::cellDoubleClicked, this, &TfrmFixChangeRecordBase::tbBillModeClick);
}

void TfrmFixChangeRecordBase::LoadRecords()
{
    // FixID is converted with toLongLong, so an id that is not a number is sent as 0.
    ListAssetChanges(*qdsFix, FixID.toLongLong(), m_kind);
    m_rows = FillRows(MainGrid, *qdsFix, [this](int row, QTableWidgetItem *number) {
        number->setData(kOriginRole, qdsFix->FieldByName(QStringLiteral("acountcode")).AsLargeInt());
        // A row counts as a change only when its trimmed Ctype is exactly "变更". Every other row is
        // shown without colour.
        const bool change = qdsFix->FieldByName(QStringLiteral("Ctype")).AsString().trimmed() == QStringLiteral("变更");
        for (int c = 0; c < m_columns.size(); ++c) {
            const QString field = QString::fromLatin1(m_columns[c].field);
            QTableWidgetItem *cell = CellOf(qdsFix->FieldByName(field), m_columns[c]);
            // Rows other than changes get blank Year and Period cells.
            if (!change && (field == QLatin1String("Year") || field == QLatin1String("Period")))
                cell->setText(QString());
            // doFixDep shows "否" for "0" and "是" for any other non-empty value. An empty value
            // stays empty.
            if (field == QLatin1String("doFixDep") && !cell->text().isEmpty())
                cell->setText(cell->text() == QLatin1String("0") ? QStringLiteral("否") : QStringLiteral("是"));
            if (change)
                cell->setBackground(kInfoBk);
            MainGrid->setItem(row, c + 1, cell);
        }
        if (change)
            number->setBackground(kInfoBk);
    });
}

// The command is logged first, then the user confirms. Only the "myok" answer goes on. The delete
// always targets the asset's row of this kind in GetCurrentPeriod(), whichever row is current.
void TfrmFixChangeRecordBase::tbDelClick()
{
    LogFixCommand(this, tbDel);
    if (ShowMessageForm(QStringLiteral("提示信息"), m_texts.deleteQuestion, QStringLiteral("myokcancel"), QString(),
                        QStringLiteral("question"))
        != QStringLiteral("myok"))
        return;
    TQueryDataSet remove;
    const int result = DeleteAssetChange(remove, FixID.toLongLong(), GetCurrentPeriod(), m_kind);
    switch (result) {
    case fixedassetcode::kChangeNoneThisPeriod: Notice(m_texts.noVoucher); break;
    case fixedassetcode::kChangeCardUnreadable: Notice(QStringLiteral("固定资产信息读写错误。")); break;
    case fixedassetcode::kChangeVoucherKept: Notice(QStringLiteral("变更对应凭证已经审核不能删除。")); break;
    case fixedassetcode::kChangeNoVoucher: Notice(QStringLiteral("不存在凭证。")); break;
    case fixedassetcode::kChangeDeleteFailed:
        // The server's own reason comes back in the @ErrorMessage parameter of the dataset used
        // for the call.
        Notice(QStringLiteral("删除凭证错误。错误原因：") + remove.Params.ParamByName(QStringLiteral("@ErrorMessage")).AsString());
        break;
    // Any result not listed counts as success: the success text is shown and the history is
    // reloaded, so the deleted row disappears.
    default:
        Notice(m_texts.deleted);
        LoadRecords();
    }
}

void TfrmFixChangeRecordBase::tbBillModeClick()
{
    LogFixCommand(this, tbBillMode);
    // When the ledger option is off, the voucher is never looked up.
    if (!GetSysOption(SetOption::LedgerTakesAssetVouchers)) {
        Notice(QStringLiteral("财务控制中不能自动接收固定资产产生的凭证，因此不能查看凭证！"), QStringLiteral("提示"));
        return;
    }
    const QTableWidgetItem *item = MainGrid->item(MainGrid->currentRow(), 0);
    // The origin code stored on the current row's number item is used. Without an item, 0 is
    // passed, and it ends in the no-voucher notice.
    ShowOriginVoucher(item ? item->data(kOriginRole).toLongLong() : 0);
}

// The buttons go into pnlButtons of TfrmFixCardNew in the order save, voucher, exit. Exit rejects
// the dialog, and save runs the subclass's bbYesClick.
TfrmFixChangeCardBase::TfrmFixChangeCardBase(QWidget *parent) : TfrmFixCardNew(parent)
{
    BitBtn1 = new QPushButton(QStringLiteral("退出(&X)"), pnlButtons);
    bbYes = new QPushButton(QStringLiteral("保存(&S)"), pnlButtons);
    BtnVoucher = new QPushButton(pnlButtons);
    for (QPushButton *b : {bbYes, BtnVoucher, BitBtn1})
        pnlButtons->layout()->addWidget(b);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbYes, &QPushButton::clicked, this, [this] { bbYesClick(); });
}

// Every blank amount counts as 0, and exactly 0 passes. Example: cost 10000, depreciation 6000,
// impairment 1000 and residual 500 leave 2500, so the check passes. With a residual of 3500 the
// result is -500, the notice is shown and false is returned.
bool TfrmFixChangeCardBase::NetAboveResidual()
{
    if (AmountOrZero(mkOriTotal) - AmountOrZero(mkHisdep) - AmountOrZero(REditLess) - AmountOrZero(mkPvalue) >= Decimal(0, 0))
        return true;
    Notice(QStringLiteral("固定资产净值减预计净残值必须大于0"), QStringLiteral("提示"));
    return false;
}

// The residual is left out of this check. Cost less depreciation less impairment must not fall
// below 0, or nothing is sent and kWriteFailed is returned.
int TfrmFixChangeCardBase::WriteChange(QChar Kind, qint64 Origin, const QString &Comment)
{
    const Decimal cost = AmountOrZero(mkOriTotal), impairment = AmountOrZero(REditLess);
    if (cost - AmountOrZero(mkHisdep) - impairment < Decimal(0, 0)) {
        Notice(QStringLiteral("固定资产净值必须大于0"), QStringLiteral("提示"));
        return fixedassetcode::kWriteFailed;
    }
    TQueryDataSet write;
    // Depreciates is the opposite of the CbxIsDec box. Months comes from the trimmed text through
    // toLongLong, so text that is not a number gives 0. Period and Year are the current ones, not
    // the card's.
    const int result = SaveAssetChange(write, {.AssetID = FixID.toLongLong(),
                                                  .DepartmentID = m_departmentId,
                                                  .StateID = m_stateId,
                                                  .Cost = cost,
                                                  .ResidualRate = AmountOrZero(mkPvalrate),
                                                  .Residual = AmountOrZero(mkPvalue),
                                                  .DepreciationMethod = cbxDeptype->currentText(),
                                                  .Months = mkPMonth->text().trimmed().toLongLong(),
                                                  .SubjectID = m_subjectId,
                                                  .Depreciates = !CbxIsDec->isChecked(),
                                                  .Impairment = impairment,
                                                  .Origin = Origin,
                                                  .Comment = Comment,
                                                  .Period = GetCurrentPeriod(),
                                                  .Year = GetAccountingYear(),
                                                  .MonthRate = TextToFloatOrZero(mkMonthrate->text()),
                                                  .MonthDepreciation = AmountOrZero(mkMonthdep),
                                                  .NetValue = AmountOrZero(mkNetValue),
                                                  .Kind = Kind,
                                                  .StockPlace = mkStockPlace->text().trimmed()});
    // Only these two results get a message here. Every result, including the card's row written,
    // goes back to the calling subclass.
    if (result == fixedassetcode::kWriteFailed)
        Notice(QStringLiteral("数据库修改失败！"));
    else if (result == fixedassetcode::kCodeTaken)
        Notice(QStringLiteral("有相同编号存在,请重新输入！"));
    return result;
}

void TfrmFixChangeCardBase::ShowCardVoucher(qint64 Origin)
{
    // While fixed assets are kept apart from vouchers, no lookup is made.
    if (SetState::FixedAssetsApart()) {
        Notice(QStringLiteral("固定资产与凭证分开不在此处查看凭证。"));
        return;
    }
    ShowOriginVoucher(Origin);
}

// Return and Enter move focus to the next field instead of closing the dialog. Esc goes through
// FixEditEscape with bbYesClick as the save, and every other key goes to the base card.
void TfrmFixChangeCardBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        focusNextChild();
    else if (!FixEditEscape(event, this, [this] { bbYesClick(); }))
        TfrmFixCardNew::keyPressEvent(event);
}

void ShowFixListWindow(TfrmFixChangeListBase *window, QWidget *parent)
{
    // The window is deleted when closed, so callers pass a window made with new and keep no
    // pointer to it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->LoadList();
    ShowMdiChild(window, parent);
}

void ShowFixRecordWindow(TfrmFixChangeRecordBase *window, const QString &FixID, QWidget *parent)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    // FixID is trimmed and set before LoadRecords, which sends it to ListAssetChanges.
    window->FixID = FixID.trimmed();
    window->LoadRecords();
    ShowMdiChild(window, parent);
}
