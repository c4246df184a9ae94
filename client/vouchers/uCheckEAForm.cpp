/*
 * Signs, audits and posts vouchers from a list, and undoes those steps. SelectAuditConditions
 * shows TSCheckForm for a month and for whether audited vouchers are included, then turns the
 * month into the period's first and last dates. TCheckEAForm keeps those dates. ListVouchers has
 * the server prepare the list (mode R) and reads it from QueryProvider, one grid row per voucher
 * line. The linked grid holds each row's ids and its cashier, auditor and poster marks, which
 * Awaits, PaintRow and the ticks read. Each action walks whole vouchers, sends one state change
 * per voucher through SetVoucherStateIn, copies the new mark to all its rows and ends with a count
 * of what was done and what is left.
 */
#include "uCheckEAForm.h"

#include "AccountingPeriods.h"
#include "CustomExGrid.h"
#include "LedgerAmounts.h"
#include "NumberRoutines.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "VoucherListCalls.h"
#include "VoucherStateOps.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "VoucherListWindow.h"
#include "uMessageForm.h"
#include "VoucherNumberText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Rows kept even for a short list; ListVouchers paints these rows white before listing.
constexpr int kMinimumRows = 20;
// Entry 0 belongs to the row-number column, whose caption the constructor leaves unset.
const char *const kCaptions[] = {"行号", "日期",     "凭证编号", "签字",     "审核", "记账",
                                 "凭证说明", "凭证摘要", "科目编号", "科目名称", "借方", "贷方"};
// One width per caption, in the same order.
const int kWidths[] = {40, 80, 90, 40, 40, 40, 150, 150, 80, 120, 100, 100};

void Tell(const QString &caption, const QString &text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

// Colours given as $00BBGGRR.
QColor FromBgr(unsigned bgr)
{
    // Example: 0xB4F5F0 gives red 0xF0, green 0xF5 and blue 0xB4.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// What one action does: the mark it sets or clears, and its closing message.
struct TAuditAction {
    int hidden;        // the mark column of the linked grid
    bool sets;         // sets the operator's id (else clears it)
    bool withDates;    // sent with the period's dates and "TRUE"
    const char *done;  // the message at the end of the walk
};

// O audits and U unaudits through the auditor mark, P posts and D unposts through the poster mark,
// and Y signs through the cashier mark; any other mode, X in the handlers, clears the cashier
// mark.
TAuditAction ActionOf(QChar mode)
{
    switch (mode.unicode()) {
    case 'O': return {TCheckEAForm::hidAuditor, true, true, "所有符合审核条件的凭证已经审核完成！"};
    case 'U': return {TCheckEAForm::hidAuditor, false, true, "所有符合反审核条件的凭证已经反审核完成！"};
    case 'P': return {TCheckEAForm::hidPoster, true, true, "所有符合记账条件的凭证已经记账完成！"};
    case 'D': return {TCheckEAForm::hidPoster, false, true, "所有符合反记账条件的凭证已经反记账完成！"};
    case 'Y': return {TCheckEAForm::hidCashier, true, false, "所有符合出纳签字条件的凭证已经签字完成！"};
    default: return {TCheckEAForm::hidCashier, false, false, "所有符合出纳反签字条件的凭证已经反签字完成！"};
    }
}

// The verb for RunAction's partial-run message; the default is the unsign word, matching
// ActionOf's default.
QString ActionWord(QChar mode)
{
    switch (mode.unicode()) {
    case 'O': return QStringLiteral("审核");
    case 'U': return QStringLiteral("反审核");
    case 'P': return QStringLiteral("记账");
    case 'D': return QStringLiteral("反记账");
    case 'Y': return QStringLiteral("出纳签字");
    default: return QStringLiteral("反签字");
    }
}

} // namespace

// ---- the condition dialog -------------------------------------------------------------

TSCheckForm::TSCheckForm(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("凭证审核条件选择框"));
    ComboBox1 = new QComboBox(this);
    for (int month = 1; month <= 12; ++month)
        ComboBox1->addItem(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    CheckBox1 = new QCheckBox(QStringLiteral("包含已审核凭证 "), this);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    btnOK->setDefault(true);
    auto *group = new QGroupBox(QStringLiteral("请选择时间"), this);
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("请选择审核时间"), group));
    line->addWidget(ComboBox1);
    auto *inGroup = new QVBoxLayout(group);
    inGroup->addLayout(line);
    inGroup->addWidget(CheckBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(280, 150);
    // A current period text of 3 looks up "03"; when no item matches, findText gives -1 and the
    // first month is chosen.
    const int current = ComboBox1->findText(GetCurrentPeriodText().trimmed().rightJustified(2, QLatin1Char('0')));
    ComboBox1->setCurrentIndex(std::max(0, current));
    // The Enter handling of eventFilter is installed on these two controls.
    ComboBox1->installEventFilter(this);
    CheckBox1->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

bool TSCheckForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves on to the next control, as in every condition dialog.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Consuming the key keeps Enter from also pressing the default OK button.
            focusNextChild();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

bool SelectAuditConditions(QString &FirstDate, QString &LastDate, bool &WithAudited, QWidget *parent)
{
    TSCheckForm form(parent);
    // Cancelling leaves all three outputs untouched.
    if (form.exec() != QDialog::Accepted)
        return false;
    QString first, last;
    // The item's text is the period number; when its dates cannot be had, the call returns false
    // and changes no output.
    if (!GetPeriodDates(form.ComboBox1->currentText().toInt(), first, last))
        return false;
    FirstDate = first;
    LastDate = last;
    WithAudited = form.CheckBox1->isChecked();
    return true;
}

// ---- the list -------------------------------------------------------------------------

TCheckEAForm::TCheckEAForm(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("凭证序时簿"));
    lblCaption->setText(QStringLiteral("凭证序时簿"));
    // Column 0 keeps its width but gets no caption.
    MainGrid->SetColCount(kColumns);
    for (int c = 0; c < kColumns; ++c) {
        if (c > 0)
            MainGrid->GridCols()[c]->SetCaption(QString::fromUtf8(kCaptions[c]));
        MainGrid->SetColWidths(c, kWidths[c]);
    }
    // Money shows the set's amount places, trailing zeros kept, as the books show it.
    MainGrid->SetDecimalSUM(KindDecimals(dkAmount));
    MainGrid->SetFixTotalDecimal(true);
    // Debit and credit are currency cells, right-aligned.
    for (int money : {colDebit, colCredit}) {
        MainGrid->GridCols()[money]->SetControlType(ctCurrency);
        MainGrid->GridCols()[money]->SetDataTypePro(dpCurrency);
        MainGrid->GridCols()[money]->Alignment = taRightJustify;
    }
    MainGrid->SetCreateLinkGrid(true);
    // Hidden cells per row, written by ListVouchers in the hid order: ids first, then the three
    // marks and the printable number.
    MainGrid->LinkGrid()->SetColCount(kHidden);
    MainGrid->SetRowCount(kMinimumRows);
    MainGrid->installEventFilter(this);

    // Named actions: each gets its button in the bottom bar, where the list's commands show.
    const auto item = [this](const char *name, const QString &caption, const QString &hint, void (TCheckEAForm::*handler)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint.isEmpty() ? caption : hint);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    tbSign = item("tbSign", QStringLiteral("签字"), QStringLiteral("出纳签字"), &TCheckEAForm::tbSignClick);
    tbUnSign = item("tbUnSign", QStringLiteral("反签字"), QStringLiteral("反出纳签字"), &TCheckEAForm::tbUnSignClick);
    tbAudit = item("tbAudit", QStringLiteral("审核"), QString(), &TCheckEAForm::tbAuditClick);
    tbUnAudit = item("tbUnAudit", QStringLiteral("反审核"), QString(), &TCheckEAForm::tbUnAuditClick);
    tbAuditAll = item("tbAuditAll", QStringLiteral("全部审核"), QString(), &TCheckEAForm::tbAuditAllClick);
    tbPost = item("tbPost", QStringLiteral("记账"), QString(), &TCheckEAForm::tbPostClick);
    tbUnPost = item("tbUnPost", QStringLiteral("反记账"), QString(), &TCheckEAForm::tbUnPostClick);
    tbLoad = item("tbLoad", QStringLiteral("调阅"), QString(), &TCheckEAForm::tbLoadClick);
    tbQuery = item("tbQuery", QStringLiteral("查询"), QString(), &TCheckEAForm::tbQueryClick);
    TBToolbar1->insertActions(tbFind,
                              {tbSign, tbUnSign, tbAudit, tbUnAudit, tbAuditAll, tbPost, tbUnPost, tbLoad, tbQuery});
    // A double-click audits the selection, while Enter only opens the voucher (see eventFilter).
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, &TCheckEAForm::tbAuditClick);
    FormCreate();
}

bool TCheckEAForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MainGrid && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: tbLoadClick(); return true;   // 调阅凭证 on Enter
        case Qt::Key_Escape: close(); return true;
        default: break;
        }
    }
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

// Names are cached per voucher type, and an unknown type is cached as an empty name, so each type
// is looked up once per window. The lookup borrows the shared QueryDataSet2 and closes it again.
QString TCheckEAForm::ShortTypeName(int countType)
{
    const auto known = m_typeNames.constFind(countType);
    if (known != m_typeNames.cend())
        return *known;
    QString name;
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    if (OpenSqlIntoDataSet(QStringLiteral("SELECT VtShortName FROM AAAAAHS WHERE vtid=%1").arg(countType), ds)) {
        if (!ds->IsEmpty())
            name = ds->Fields(0).AsString().trimmed();
        ds->Close();
    }
    m_typeNames.insert(countType, name);
    return name;
}

// Returns false without filling rows when the prepare call fails.
bool TCheckEAForm::ListVouchers()
{
    MainGrid->ClearGrid();
    MainGrid->LinkGrid()->ClearGrid();
    MainGrid->SetRowCount(kMinimumRows);
    for (int row = 1; row < kMinimumRows; ++row)
        MainGrid->SetRowColor(row, Qt::white);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Mode R with voucher id 0 prepares the period's list on the server; WithAudited goes as TRUE
    // or FALSE.
    const int result =
        SetVoucherStateIn(QStringLiteral("R"), 0, FirstDate, LastDate,
                          WithAudited ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    QApplication::restoreOverrideCursor();
    if (!Refreshing && !CheckResultCode(result))
        return false;
    // Checked again because during a Relist the message is skipped but a failed prepare must still
    // stop.
    if (result != 0)
        return false;
    TClientDataSet ds;
    ds.ProviderName = QStringLiteral("QueryProvider");
    ds.RemoteServer = DataModule1->ComConnect;
    // The rows prepared by the R call are fetched in one request through QueryProvider.
    ds.SetData(ds.DataRequest(QVariant()));
    // For example 45 lines give 46 rows with the header; fewer than 20 lines keep 20.
    MainGrid->SetRowCount(std::max(kMinimumRows, ds.RecordCount() + 1));
    MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
    TStringExGrid *hidden = MainGrid->LinkGrid();
    int row = 0, previous = 0;
    QString voucherText;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto text = [&ds](const char *name) { return ds.FieldByName(QLatin1String(name)).AsString(); };
        const int id = ds.FieldByName(QStringLiteral("BillID")).AsInteger();
        const bool first = id != previous;
        previous = id;
        ++row;
        // The printable number is built once per voucher, from the type's short name and NUMBER.
        if (first)
            voucherText = VoucherNumberText(ShortTypeName(ds.FieldByName(QStringLiteral("CountType")).AsInteger()), text("NUMBER"));
        // The marks go in with the row (a tick on the voucher's first row only): one write
        // per row keeps a month of vouchers quick to list.
        const QString cashier = text("casherid").trimmed(), auditor = text("Checke").trimmed(),
                      poster = text("Accounte").trimmed();
        const auto tick = [first](const QString &mark) { return first && !mark.isEmpty() ? QStringLiteral("√") : QString(); };
        MainGrid->SetRowCells(row, {QString::number(row), first ? text("DATE") : QString(), first ? voucherText : QString(),
                                    tick(cashier), tick(auditor), tick(poster), text("Summary"), text("Comment"), text("CodeName"),
                                    text("LongName"), AmountText(ds.FieldByName(QStringLiteral("DEBITTOTAL")).AsCurrency()),
                                    AmountText(ds.FieldByName(QStringLiteral("LENDTOTAL")).AsCurrency())});
        // Every row gets the ids and all three marks, so Awaits and PaintRow work from any line of
        // a voucher; only the visible ticks are limited to the first line.
        hidden->SetRowCells(row, {QString::number(id), text("SelfID"), text("Direction"), text("OldABolish"),
                                  text("CountType"), text("ClientID"), text("NUMBER"), cashier, auditor, poster, voucherText});
        // Every row of a voucher that a red reversal cancelled is drawn in red.
        if (text("OldABolish").trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0)
            MainGrid->SetRowTextColor(row, Qt::red);
        // Colour from the marks just written.
        PaintRow(row);
    }
    return true;
}

bool TCheckEAForm::AskAndList()
{
    QString first, last;
    bool withAudited = false;
    if (!SelectAuditConditions(first, last, withAudited, this))
        return false;
    FirstDate = first;
    LastDate = last;
    WithAudited = withAudited;
    // A fresh query shows server errors again.
    Refreshing = false;
    // The result only says conditions were chosen, whether or not the listing succeeded.
    ListVouchers();
    return true;
}

int TCheckEAForm::BillIdOf(int row) const
{
    // Row 0 (the header) and rows outside the grid give 0.
    return row >= 1 && row < MainGrid->RowCount() ? StrToIntLead(MainGrid->LinkGrid()->Cells(hidBillID, row)) : 0;
}

QString TCheckEAForm::MarkOf(int row, int hidden) const
{
    return MainGrid->LinkGrid()->Cells(hidden, row).trimmed();
}

void TCheckEAForm::SetMark(int row, int hidden, const QString &id)
{
    MainGrid->LinkGrid()->SetCells(hidden, row, id);
    // The tick shows on the voucher's first row only, where its number stands.
    const int column = colCashier + (hidden - hidCashier);
    const bool shown = !id.isEmpty() && !MainGrid->Cells(colVoucher, row).trimmed().isEmpty();
    MainGrid->SetCells(column, row, shown ? QStringLiteral("√") : QString());
    PaintRow(row);
}

void TCheckEAForm::PaintRow(int row)
{
    const bool audited = !MarkOf(row, hidAuditor).isEmpty();
    const bool posted = !MarkOf(row, hidPoster).isEmpty();
    // Four colours from the audited and posted marks; audited and posted together draw white.
    const unsigned bgr = audited ? (posted ? 0xFFFFFF : 0xB4F5F0) : (posted ? 0xE3E2B9 : 0xEBCFA9);
    MainGrid->SetRowColor(row, FromBgr(bgr));
}

std::pair<int, int> TCheckEAForm::SelectedVoucherRows() const
{
    const TGridRect selection = MainGrid->Selection();
    // Orders a selection dragged upwards, then widens both ends to whole vouchers: selecting rows
    // 5 to 6 of a voucher on rows 3 to 7 gives 3 to 7.
    int first = std::max(1, std::min(selection.Top, selection.Bottom));
    int last = std::max(first, std::max(selection.Top, selection.Bottom));
    // A row with id 0 stops the widening.
    while (first > 1 && BillIdOf(first) != 0 && BillIdOf(first - 1) == BillIdOf(first))
        --first;
    while (last + 1 < MainGrid->RowCount() && BillIdOf(last) != 0 && BillIdOf(last + 1) == BillIdOf(last))
        ++last;
    return {first, last};
}

int TCheckEAForm::FirstRowOfVoucher(int row) const
{
    const int id = BillIdOf(row);
    while (row > 1 && BillIdOf(row - 1) == id)
        --row;
    return row;
}

bool TCheckEAForm::AnyLineOfVoucher(int row, const std::function<bool(int line)> &test) const
{
    const int id = BillIdOf(row);
    // Stops at the first row of another voucher or at the grid's end.
    for (int r = FirstRowOfVoucher(row); r < MainGrid->RowCount() && BillIdOf(r) == id; ++r)
        if (test(r))
            return true;
    return false;
}

bool TCheckEAForm::MissesUnit(int row) const
{
    const TStringExGrid *hidden = MainGrid->LinkGrid();
    return AnyLineOfVoucher(row, [hidden](int r) {
        // A line needs a unit when its subject's business kind is not blank, and misses one when
        // its ClientID is empty; RunAction refuses to audit such a voucher.
        return SubjectBusinessKind(hidden->Cells(hidSelfID, r)) != u' ' && hidden->Cells(hidClientID, r).trimmed().isEmpty();
    });
}

bool TCheckEAForm::HasCashOrBankLine(int row) const
{
    const TStringExGrid *hidden = MainGrid->LinkGrid();
    // The signature actions only touch vouchers with such a line.
    return AnyLineOfVoucher(row, [hidden](int r) { return IsCashOrBankSubject(hidden->Cells(hidSelfID, r)); });
}

bool TCheckEAForm::Awaits(QChar Mode, int row) const
{
    const bool audited = !MarkOf(row, hidAuditor).isEmpty();
    const bool posted = !MarkOf(row, hidPoster).isEmpty();
    const bool signedNow = !MarkOf(row, hidCashier).isEmpty();
    // Audit needs an unaudited voucher; unaudit and post need one audited but not posted; unpost
    // needs one posted. Signing needs one neither audited nor posted that is unsigned for Y and
    // signed for any other mode.
    switch (Mode.unicode()) {
    case 'O': return !audited;
    case 'U':
    case 'P': return audited && !posted;
    case 'D': return posted;
    default: return !audited && !posted && signedNow != (Mode == u'Y');
    }
}

int TCheckEAForm::VouchersLeftFor(QChar Mode) const
{
    // X is the unsign mode passed by tbUnSignClick.
    const bool signature = Mode == u'Y' || Mode == u'X';
    int left = 0;
    for (int row = 1; row < MainGrid->RowCount(); ++row)
        if (BillIdOf(row) != 0 && row == FirstRowOfVoucher(row) && Awaits(Mode, row)
            && (!signature || HasCashOrBankLine(row)))
            ++left;
    return left;
}

void TCheckEAForm::RunAction(QChar Mode, int First, int Last)
{
    const TAuditAction action = ActionOf(Mode);
    const bool signature = Mode == u'Y' || Mode == u'X';
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int lastChanged = 0, changed = 0;
    bool lastHadCash = false;
    for (int row = First; row <= Last; ++row) {
        const int id = BillIdOf(row);
        // Later rows of a voucher just sent follow its new mark.
        if (id != 0 && lastChanged > 0 && BillIdOf(lastChanged) == id) {
            SetMark(row, action.hidden, MarkOf(lastChanged, action.hidden));
            continue;
        }
        // Blank rows and vouchers not waiting for the action are passed over without a message.
        if (id == 0 || !Awaits(Mode, row))
            continue;
        const QString voucherText = MainGrid->LinkGrid()->Cells(hidVoucherText, row);
        // Signing and unsigning skip vouchers without a cash or bank line.
        if (signature) {
            lastHadCash = HasCashOrBankLine(row);
            if (!lastHadCash)
                continue;
        }
        if (Mode == u'O') {
            // The cursor is released because both checks may show messages. Either failure stops
            // the whole run, and the vouchers changed before it stay changed.
            QApplication::restoreOverrideCursor();
            if (MissesUnit(row)) {
                Tell(QStringLiteral("提示"), QStringLiteral("凭证号为：“") + voucherText
                                                + QStringLiteral("”的凭证包含应收应付科目,需要在凭证上设置对应的往来单位！"));
                return;
            }
            if (MissesRequiredCustomItem(id, voucherText))
                return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        // Audit and posting send the period's dates with TRUE, while signing sends empty values; 0
        // means success.
        const int result = action.withDates ? SetVoucherStateIn(QString(Mode), id, FirstDate, LastDate, QStringLiteral("TRUE"))
                                            : SetVoucherStateIn(QString(Mode), id, QString(), QString(), QString());
        // A failure shows the code with the voucher number and stops the run without a closing
        // message.
        if (result != 0) {
            QApplication::restoreOverrideCursor();
            CheckResultCode(result, QStringLiteral("(凭证号：") + voucherText + QLatin1Char(')'));
            return;
        }
        // Setting stores the operator id as the mark and clearing empties it; the ticks, the
        // colour and later Awaits calls follow from that.
        SetMark(row, action.hidden, action.sets ? DataModule1->GetOperatorID() : QString());
        lastChanged = row;
        ++changed;
    }
    QApplication::restoreOverrideCursor();
    // For signing, the last voucher that reached the cash test decides (false when none did): if
    // it had no cash or bank line, the cash-and-bank message replaces the count.
    if (Mode == u'Y' && !lastHadCash) {
        Tell(QStringLiteral("提示信息"), QStringLiteral("出纳签字只能对包含现金银行的凭证进行签字！"));
        return;
    }
    // "All done" only when no voucher of the list is left for the action; a run over a
    // selection says what it did and what is left.
    const int left = VouchersLeftFor(Mode);
    // After auditing 3 vouchers with 2 still waiting, this reads 本次审核了 3 张凭证，列表中还有 2 张凭证可以审核。
    Tell(QStringLiteral("提示信息"), left == 0 ? QString::fromUtf8(action.done)
                                               : QStringLiteral("本次%1了 %2 张凭证，列表中还有 %3 张凭证可以%1。")
                                                     .arg(ActionWord(Mode))
                                                     .arg(changed)
                                                     .arg(left));
}

void TCheckEAForm::RunOnSelection(QChar Mode)
{
    // Whole vouchers of the selection, so a click on any line acts on its voucher.
    const auto [first, last] = SelectedVoucherRows();
    RunAction(Mode, first, last);
}

void TCheckEAForm::tbSignClick()
{
    // The work log is written before the run, whatever it achieves.
    WriteWorkLog(windowTitle(), QStringLiteral("出纳签字"), DataModule1->GetOperatorName() + QStringLiteral("出纳签字"));
    RunOnSelection(u'Y');
}

void TCheckEAForm::tbUnSignClick()
{
    WriteWorkLog(windowTitle(), QStringLiteral("反出纳签字"), DataModule1->GetOperatorName() + QStringLiteral("反出纳签字"));
    RunOnSelection(u'X');
}

void TCheckEAForm::tbAuditClick() { RunOnSelection(u'O'); }
void TCheckEAForm::tbUnAuditClick() { RunOnSelection(u'U'); }
// 全部审核 ignores the selection and walks every row; RunAction skips the blank ones.
void TCheckEAForm::tbAuditAllClick() { RunAction(u'O', 1, MainGrid->RowCount() - 1); }
void TCheckEAForm::tbPostClick() { RunOnSelection(u'P'); }
void TCheckEAForm::tbUnPostClick() { RunOnSelection(u'D'); }

void TCheckEAForm::tbLoadClick()
{
    const int id = BillIdOf(MainGrid->Row());
    // Needs right 200 and a row inside a listed voucher.
    if (id <= 0 || !HasRight(200))
        return;
    // The voucher window stays open beside the list: the list follows what is done there.
    if (TfrmBill_AccountForm *voucher = OpenVoucherForm(1000, id, u'D', u'E')) {
        connect(voucher, &TfrmBill_AccountForm::VoucherSaved, this, &TCheckEAForm::Relist);
        connect(voucher, &TfrmBill_AccountForm::VoucherStateChanged, this, &TCheckEAForm::Relist);
    }
}

void TCheckEAForm::Relist()
{
    const int row = MainGrid->Row();
    // Refreshing keeps ListVouchers from showing the prepare error; the cursor row is put back
    // when the new list still reaches it.
    Refreshing = true;
    ListVouchers();
    Refreshing = false;
    if (row < MainGrid->RowCount())
        MainGrid->SetRow(row);
}

void TCheckEAForm::tbQueryClick()
{
    AskAndList();
}

void ShowVoucherAudit(int FunctionID, QWidget *parent)
{
    if (RefusedBeforeBooksOpened())
        return;
    auto *window = new TCheckEAForm(parent);
    window->FunctionID = FunctionID;
    ShowListWindow(window, parent);
    // Cancelling the first condition dialog closes the new window again.
    if (!window->AskAndList())
        window->close();
}
