/*
 * Lets the operator add (Mode 1) or edit one cashier journal entry: kind 0 is a cash journal
 * entry, kind 1 a bank journal entry and kind 2 a bank statement line. Entries are kept under a
 * query condition, and opening items always use period 0. ShowModifyDaily builds the dialog and
 * sets the handler, the current period, and a default date and serial. It then either clears the
 * fields for adding or loads the entry from the server. User edits set m_modified and m_changed
 * through Edited, except while m_loading marks programmatic filling. 确定 checks the date, the
 * amounts and, when adding, the serial, then saves through SaveCashierEntry and turns its result
 * code into a message. With 连续新增 checked, an added entry clears the form for the next one.
 */
#include "uModifyDaily.h"

#include "AccBase.h"
#include "AccountingPeriods.h"
#include "CashierCommon.h"
#include "ExEdit.h"
#include "IVornServerAllDisp.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerParams.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "SystemOptions.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uOtherBasicInfoSummaryQuery.h"
#include "uVoucherSelect.h"
#include "VoucherNumberText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSummaryFunction = 320;

// Date-time text is cut to its first ten characters and read as an ISO date; other text gives an
// invalid QDate.
QDate Day(const QString &text)
{
    return QDate::fromString(text.left(10), Qt::ISODate);
}

// Plain string comparison orders ISO dates correctly, and an empty string loses to any date.
QString Later(const QString &a, const QString &b)
{
    return a > b ? a : b;
}

void ShowPlainError(const QString &text)
{
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QString());
}

TExEdit *PickerEdit(QWidget *parent)
{
    auto *edit = new TExEdit(parent);
    edit->Button().SetVisible(true);
    return edit;
}

QGridLayout *Panel(QWidget *panel)
{
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 2, 0, 2);
    return grid;
}

// The label takes the buddy's parent so it sits in the same panel; the buddy gets focus through
// the label's shortcut.
QLabel *Caption(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

} // namespace

TfrmModifyDaily::TfrmModifyDaily(int Kind, int Mode, const TDailyQueryCond &Cond, bool OpeningItems, qint64 EntryID,
                                 QWidget *parent)
    : TfrmBaseEditForm(parent), m_kind(Kind), m_mode(Mode), m_cond(Cond), m_opening(OpeningItems), m_entryId(EntryID),
      dstDailyAccount(new TClientDataSet(this))
{
    dstDailyAccount->ProviderName = QStringLiteral("QueryProvider");
    dstDailyAccount->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    auto *layout = new QVBoxLayout(this);

    pnlSubject = new QWidget(this);
    auto *subject = Panel(pnlSubject);
    labSubject = new QLabel(Kind == 0 ? QStringLiteral("现金科目") : QStringLiteral("银行科目"), pnlSubject);
    labSubjectName = new QLabel(pnlSubject);
    labSubjectName->setText(Cond.SubjectCode + QStringLiteral(" - ") + Cond.SubjectName);
    subject->addWidget(labSubject, 0, 0);
    subject->addWidget(labSubjectName, 0, 1, 1, 3);
    subject->setColumnStretch(1, 1);
    layout->addWidget(pnlSubject);

    pnlDate = new QWidget(this);
    auto *date = Panel(pnlDate);
    dtpDate = new QDateEdit(pnlDate);
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);
    edtSerialNO = new QSpinBox(pnlDate);
    // The range admits negative values; CheckDailyAmounts refuses them at save.
    edtSerialNO->setRange(-9999, 99999);
    labDate = Caption(Kind == 0 ? QStringLiteral("录单日期") : QStringLiteral("结算日期"), dtpDate);
    date->addWidget(labDate, 0, 0);
    date->addWidget(dtpDate, 0, 1);
    date->addWidget(Caption(QStringLiteral("当日序号"), edtSerialNO), 0, 2);
    date->addWidget(edtSerialNO, 0, 3);
    date->setColumnStretch(1, 1);
    date->setColumnStretch(3, 1);
    layout->addWidget(pnlDate);

    pnlVoucher = new QWidget(this);
    auto *voucher = Panel(pnlVoucher);
    edtVoucherNO = PickerEdit(pnlVoucher);
    edtOtherSubject = new QLineEdit(pnlVoucher);
    edtOtherSubject->setReadOnly(true);
    edtOtherSubject->setToolTip(QStringLiteral("点击按钮查看明细"));
    cbPeriod = new QComboBox(pnlVoucher);
    cbPeriod->addItems(MonthItems());
    voucher->addWidget(Caption(QStringLiteral("凭 证 号"), edtVoucherNO), 0, 0);
    voucher->addWidget(edtVoucherNO, 0, 1);
    voucher->addWidget(Caption(QStringLiteral("凭证期间"), cbPeriod), 0, 2);
    voucher->addWidget(cbPeriod, 0, 3);
    voucher->addWidget(Caption(QStringLiteral("对方科目代码"), edtOtherSubject), 1, 0);
    voucher->addWidget(edtOtherSubject, 1, 1, 1, 3);
    voucher->setColumnStretch(1, 1);
    layout->addWidget(pnlVoucher);

    pnlSettlement = new QWidget(this);
    auto *settlement = Panel(pnlSettlement);
    edtSettlementType = PickerEdit(pnlSettlement);
    edtSettlementNo = new QLineEdit(pnlSettlement);
    settlement->addWidget(Caption(QStringLiteral("结算方式"), edtSettlementType), 0, 0);
    settlement->addWidget(edtSettlementType, 0, 1);
    settlement->addWidget(Caption(QStringLiteral("结 算 号"), edtSettlementNo), 0, 2);
    settlement->addWidget(edtSettlementNo, 0, 3);
    settlement->setColumnStretch(1, 1);
    settlement->setColumnStretch(3, 1);
    layout->addWidget(pnlSettlement);

    pnlDetail = new QWidget(this);
    auto *detail = Panel(pnlDetail);
    edtHander = PickerEdit(pnlDetail);
    edtDebitTotal = new QLineEdit(pnlDetail);
    edtLendTotal = new QLineEdit(pnlDetail);
    for (QLineEdit *amount : {edtDebitTotal, edtLendTotal}) {
        amount->setMaxLength(12);
        amount->setAlignment(Qt::AlignRight);
        // The amount fields accept an optional minus, digits with thousands commas and up to 4
        // decimals; AmountLeft reformats the text when focus leaves.
        amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9,]{0,12}(\\.[0-9]{0,4})?")), amount));
        connect(amount, &QLineEdit::editingFinished, this, [this, amount] { AmountLeft(amount); });
    }
    edtSummary = PickerEdit(pnlDetail);
    edtSummary->setMinimumWidth(300);
    detail->addWidget(Caption(QStringLiteral("经 办 人"), edtHander), 0, 0);
    detail->addWidget(edtHander, 0, 1, 1, 3);
    detail->addWidget(Caption(QStringLiteral("借方金额"), edtDebitTotal), 1, 0);
    detail->addWidget(edtDebitTotal, 1, 1);
    detail->addWidget(Caption(QStringLiteral("贷方金额"), edtLendTotal), 1, 2);
    detail->addWidget(edtLendTotal, 1, 3);
    detail->addWidget(Caption(QStringLiteral("摘    要"), edtSummary), 2, 0);
    detail->addWidget(edtSummary, 2, 1, 1, 3);
    detail->setColumnStretch(1, 1);
    detail->setColumnStretch(3, 1);
    layout->addWidget(pnlDetail);

    auto *buttons = new QHBoxLayout;
    chkContinue = new QCheckBox(QStringLiteral("连续新增(&T)"), this);
    chkContinue->setChecked(true);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(chkContinue);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    static const char *const captions[] = {"现金日记账", "银行日记账", "银行对账单"};
    // Kinds outside 0..2 are clamped to the nearest caption. Cash hides the settlement panel and
    // statement lines hide the voucher panel.
    setWindowTitle(QString::fromUtf8(captions[std::clamp(Kind, 0, 2)]));
    pnlSettlement->setVisible(Kind != 0);
    pnlVoucher->setVisible(Kind != 2);
    // The serial can be typed only when adding (EntryID 0).
    edtSerialNO->setEnabled(EntryID == 0);
    setMinimumWidth(480);

    connect(btnOk, &QPushButton::clicked, this, &TfrmModifyDaily::btnOkClick);
    // done() skips the reject() override, so 取消 closes without asking to save; Esc and the
    // window's close still go through reject().
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(edtVoucherNO, &TCustomExEdit::OnButtonClick, this, &TfrmModifyDaily::PickVoucher);
    connect(edtHander, &TCustomExEdit::OnButtonClick, this, &TfrmModifyDaily::PickHandler);
    connect(edtSettlementType, &TCustomExEdit::OnButtonClick, this, &TfrmModifyDaily::PickSettlementType);
    connect(edtSummary, &TCustomExEdit::OnButtonClick, this, &TfrmModifyDaily::PickSummary);
    connect(edtHander, &QLineEdit::editingFinished, this,
            [this] { BasicInfoLeft(u'E', edtHander, m_personId, m_handlerText); });
    connect(edtVoucherNO, &QLineEdit::editingFinished, this, &TfrmModifyDaily::VoucherLeft);
    connect(edtSettlementType, &QLineEdit::editingFinished, this,
            [this] { BasicInfoLeft(u'J', edtSettlementType, m_settlementType, m_settlementText); });
    // These signals fire only on user typing, so programmatic setText calls do not mark the entry
    // modified.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(edtVoucherNO), static_cast<QLineEdit *>(edtHander),
                            static_cast<QLineEdit *>(edtSummary), static_cast<QLineEdit *>(edtSettlementType),
                            edtDebitTotal, edtLendTotal, edtSettlementNo})
        connect(edit, &QLineEdit::textEdited, this, &TfrmModifyDaily::Edited);
    connect(edtSerialNO, &QSpinBox::valueChanged, this, &TfrmModifyDaily::Edited);
    connect(cbPeriod, &QComboBox::currentIndexChanged, this, &TfrmModifyDaily::Edited);
    // A new date marks the entry modified and fetches the next serial for that day.
    connect(dtpDate, &QDateEdit::dateChanged, this, &TfrmModifyDaily::DateEdited);
    // The date is checked on leaving only when it differs from the last accepted date, so one bad
    // date gives one message.
    connect(dtpDate, &QDateEdit::editingFinished, this, [this] {
        if (dtpDate->date() != m_checkedDate)
            CheckEntryDate();
    });
    edtVoucherNO->installEventFilter(this);
    edtSummary->installEventFilter(this);
    // Every focusable field except the buttons is filtered, so Enter moves on through the form
    // instead of pressing a button.
    for (QWidget *w : findChildren<QWidget *>())
        if (!qobject_cast<QPushButton *>(w) && (w->focusPolicy() & Qt::TabFocus))
            w->installEventFilter(this);
    FormCreate();
}

QString TfrmModifyDaily::EntryTable() const
{
    // Each kind has its own entry table, clamped the same way as the caption.
    static const char *const tables[] = {"AAAAAHX", "AAAAAHU", "AAAAAHT"};
    return QString::fromLatin1(tables[std::clamp(m_kind, 0, 2)]);
}

void TfrmModifyDaily::Edited()
{
    if (m_loading)
        return;
    m_modified = true;
    // m_changed is never cleared in this file, so after any edit or save ShowModifyDaily reports a
    // change even if the dialog is later cancelled.
    m_changed = true;
}

void TfrmModifyDaily::DateEdited()
{
    if (m_loading)
        return;
    Edited();
    // The blocker keeps this programmatic serial change from calling Edited a second time.
    const QSignalBlocker quiet(edtSerialNO);
    edtSerialNO->setValue(GetNextSerialNo(dtpDate->date().toString(Qt::ISODate)));
}

void TfrmModifyDaily::SetHandler(const QString &PersonID, const QString &Name)
{
    m_personId = PersonID;
    edtHander->setText(Name);
    m_handlerText = Name;
}

int TfrmModifyDaily::GetNextSerialNo(const QString &Date)
{
    int result = 0;
    try {
        // The kind sent is the journal kind plus 10 for opening items.
        DataModule1->GetAppServer().GetNextDailySerial(m_kind + (m_opening ? 10 : 0), Date, result);
    } catch (const std::exception &) {
        return 0;
    }
    // A failing call or a non-positive answer gives 0.
    return result > 0 ? result : 0;
}

QString TfrmModifyDaily::GetDefaultEntryDate()
{
    // Opening items use period 0; other entries use the period of the condition's end date.
    const int period = m_opening ? 0 : PeriodOfDate(m_cond.EndDate);
    QString largest;
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    // This reads the latest date already entered in the entry table for that period.
    if (OpenSqlIntoDataSet(QStringLiteral("SELECT MAX(KeepAcntDate) AS LastDate FROM %1 WHERE Period = %2").arg(EntryTable()).arg(period), ds)) {
        if (!ds->Eof())
            largest = ds->FieldByName(QStringLiteral("LastDate")).AsString().left(10);
        ds->Close();
    }
    QString proposed;
    // Worked example: a last entry on day 10, a condition start on day 5 and a settle date on day
    // 12 propose day 10, which is then pushed to day 13.
    if (!largest.isEmpty()) {
        proposed = Later(largest, m_cond.StartDate);
    } else {
        QString first, last;
        // With no entries, the first day of the period is used; period 0 uses the cashier's
        // opening month. If the period dates are unknown, the condition start is used.
        if (GetPeriodDates(period == 0 ? GetCashierOpenMonth() : period, first, last))
            proposed = Later(first, m_cond.StartDate);
        else
            proposed = m_cond.StartDate;
    }
    // The proposed date must fall after the settle date. With an empty settle date this text is
    // empty, and the proposed date stands.
    const QString afterClose = Day(GetRPSettleDate()).addDays(1).toString(Qt::ISODate);
    return Later(proposed, afterClose);
}

void TfrmModifyDaily::ClearDailyEntry()
{
    // The flag keeps clearing from marking the entry modified. Date, serial, period and settlement
    // type are not cleared, so the next entry reuses them.
    m_loading = true;
    for (QLineEdit *edit : {static_cast<QLineEdit *>(edtVoucherNO), edtOtherSubject, edtSettlementNo,
                            static_cast<QLineEdit *>(edtHander), static_cast<QLineEdit *>(edtSummary)})
        edit->clear();
    m_billId = 0;
    m_personId.clear();
    m_voucherText.clear();
    m_handlerText.clear();
    const QString zero = AmountFieldText(Decimal(0, Decimal::kMoneyScale));
    edtDebitTotal->setText(zero);
    edtLendTotal->setText(zero);
    m_modified = false;
    m_loading = false;
}

bool TfrmModifyDaily::LoadDailyEntry()
{
    // Both a non-zero server result and an exception are treated as a missing entry.
    int result = -1;
    dstDailyAccount->Close();
    try {
        DataModule1->GetAppServer().PrepareDailyAccountEdit(m_kind, m_entryId, result);
        if (result == 0)
            dstDailyAccount->Open();
    } catch (const std::exception &) {
        result = -1;
    }
    if (result != 0 || dstDailyAccount->Eof()) {
        ShowCashierError(QStringLiteral("没有找到该条记录，可能已被其他用户删除！"));
        return false;
    }
    TClientDataSet &ds = *dstDailyAccount;
    m_loading = true;
    dtpDate->setDate(Day(ds.FieldByName(QStringLiteral("KeepAcntDate")).AsString()));
    m_checkedDate = dtpDate->date();
    edtSerialNO->setValue(ds.FieldByName(QStringLiteral("SerialNo")).AsInteger());
    // The voucher and handler fields exist only for the kinds that show the voucher panel.
    if (m_kind != 2) {
        const int period = ds.FieldByName(QStringLiteral("vPeriod")).AsInteger();
        // A period outside 1..12 leaves the combo as it was.
        if (period >= 1 && period <= 12)
            cbPeriod->setCurrentIndex(period - 1);
        m_billId = ds.FieldByName(QStringLiteral("BillID")).AsLargeInt();
        edtOtherSubject->setText(ds.FieldByName(QStringLiteral("OtherATypeID")).AsString());
        const QString shortName = ds.FieldByName(QStringLiteral("vtShortName")).AsString();
        const qint64 number = ds.FieldByName(QStringLiteral("VoucherNo")).AsLargeInt();
        // Voucher number 0 shows no number.
        const QString numberText = number == 0 ? QString() : QString::number(number);
        edtVoucherNO->setText(VoucherNumberText(shortName, numberText));
        m_voucherText = edtVoucherNO->text();
        SetHandler(ds.FieldByName(QStringLiteral("PersonID")).AsString(), ds.FieldByName(QStringLiteral("eFullName")).AsString());
    }
    // The person id is read for every kind, statement lines included.
    m_personId = ds.FieldByName(QStringLiteral("PersonID")).AsString();
    edtSummary->setText(ds.FieldByName(QStringLiteral("Summary")).AsString());
    edtDebitTotal->setText(AmountFieldText(ds.FieldByName(QStringLiteral("DebitTotal")).AsCurrency()));
    edtLendTotal->setText(AmountFieldText(ds.FieldByName(QStringLiteral("LendTotal")).AsCurrency()));
    // The settlement type's name is looked up by its id only for the bank kinds.
    if (m_kind != 0) {
        m_settlementType = ds.FieldByName(QStringLiteral("SettlementType1")).AsString();
        QString name;
        if (!m_settlementType.isEmpty())
            LookupBySelfID(QStringLiteral("AAAAAIK"), m_settlementType, QStringLiteral("LongName"), name);
        edtSettlementType->setText(name);
        m_settlementText = name;
        edtSettlementNo->setText(ds.FieldByName(QStringLiteral("SettlementNo")).AsString());
    }
    ds.Close();
    m_modified = false;
    m_loading = false;
    // Continuous adding applies only when adding, so it is hidden while editing.
    chkContinue->hide();
    return true;
}

void TfrmModifyDaily::ResetDate()
{
    m_loading = true;
    // m_loading makes DateEdited return early, so the serial is set explicitly, and neither step
    // marks the entry modified.
    dtpDate->setDate(Day(GetDefaultEntryDate()));
    m_checkedDate = dtpDate->date();
    edtSerialNO->setValue(GetNextSerialNo(dtpDate->date().toString(Qt::ISODate)));
    m_loading = false;
    dtpDate->setFocus();
}

bool TfrmModifyDaily::CheckEntryDate()
{
    const QString date = dtpDate->date().toString(Qt::ISODate);
    QString start, ignored, end;
    // Start is the first day of the cashier's opening month, and end is the last day of period 12.
    GetPeriodDates(GetCashierOpenMonth(), start, ignored);
    GetPeriodDates(12, ignored, end);
    QString message;
    // Opening items must not be dated after the cashier's start. Other entries must fall within
    // the cashier start, the book end and the query range, checked in that order; the first
    // failure gives the message.
    if (m_opening) {
        if (!start.isEmpty() && date > start)
            message = QStringLiteral("开始日期不能大于出纳启用日期(%1)！").arg(start);
    } else if (!start.isEmpty() && date < start) {
        message = QStringLiteral("开始日期不能小于出纳启用日期(%1)！").arg(start);
    } else if (!end.isEmpty() && date > end) {
        message = QStringLiteral("开始日期不能大于账套结束日期(%1)！").arg(end);
    } else if (date < m_cond.StartDate) {
        message = QStringLiteral("开始日期不能小于查询条件的开始日期(%1)！").arg(m_cond.StartDate);
    } else if (date > m_cond.EndDate) {
        message = QStringLiteral("开始日期不能大于查询条件的结束日期(%1)！").arg(m_cond.EndDate);
    }
    if (message.isEmpty()) {
        m_checkedDate = dtpDate->date();
        return true;
    }
    ShowCashierError(message);
    // A refused date is replaced by the default date and its next serial.
    ResetDate();
    return false;
}

Decimal TfrmModifyDaily::Amount(const QLineEdit *edit) const
{
    return ReadAmountText(edit->text()).value_or(Decimal(0, Decimal::kMoneyScale));
}

bool TfrmModifyDaily::CheckDailyAmounts()
{
    if (edtSerialNO->value() < 0) {
        ShowPlainError(QStringLiteral("当日序号不能为负！"));
        return false;
    }
    // Exactly one side must hold a value: 100 and 0 passes, but 0 and 0 or 100 and 50 is refused.
    const bool debit = !Amount(edtDebitTotal).isZero(), credit = !Amount(edtLendTotal).isZero();
    if (debit == credit) {
        ShowPlainError(debit ? QStringLiteral("借方金额和贷方金额不能同时有值！") : QStringLiteral("借方金额和贷方金额不能同时为零！"));
        edtDebitTotal->setFocus();
        return false;
    }
    return true;
}

bool TfrmModifyDaily::SaveDailyEntry()
{
    if (!CheckDailyAmounts())
        return false;
    const QString date = dtpDate->date().toString(Qt::ISODate);
    const int period = m_opening ? 0 : PeriodOfDate(date);
    const int serial = edtSerialNO->value();
    // The serial is checked against stored entries only when adding.
    if (m_entryId == 0) {
        // Depending on the system option, serials run through the whole period or start again each
        // day within the period.
        const QString scope = GetSysOption(SetOption::CashierSerialsThroughPeriod)
                                  ? QStringLiteral("Period = %1").arg(period)
                                  : QStringLiteral("KeepAcntDate = %1 AND Period = %2").arg(SqlLiteral(date)).arg(period);
        TClientDataSet *ds = DataModule1->QueryDataSet2;
        int largest = 0, taken = 0;
        if (OpenSqlIntoDataSet(QStringLiteral("SELECT ISNULL(MAX(SerialNo), 0) AS maxvalue, "
                                              "SUM(CASE WHEN SerialNo = %1 THEN 1 ELSE 0 END) AS allcount FROM %2 WHERE %3")
                                   .arg(serial)
                                   .arg(EntryTable(), scope),
                               ds)) {
            largest = ds->FieldByName(QStringLiteral("maxvalue")).AsInteger();
            taken = ds->FieldByName(QStringLiteral("allcount")).AsInteger();
            ds->Close();
        }
        // The serial must be at most one past the largest and unused. For example, with a largest
        // of 7, a typed 9 or a taken 5 is offered 8. The entry is not saved either way, and the
        // operator presses 确定 again.
        if (serial > largest + 1 || taken != 0) {
            if (ShowMessageForm(QStringLiteral("提示"),
                                QStringLiteral("当日序号%1必须连续而且不能被其他用户使用，系统已自动将其改为%2！确认吗？")
                                    .arg(serial)
                                    .arg(largest + 1),
                                QStringLiteral("myokcancel"), QString(), QStringLiteral("info"))
                == QLatin1String("myok"))
                edtSerialNO->setValue(largest + 1);
            return false;
        }
    }
    TQueryDataSet save;
    int result = 0;
    try {
        result = SaveCashierEntry(save, {.Type = m_kind,
                                       .UpdateType = m_mode - 1,
                                       .EntryID = m_entryId,
                                       .BillID = m_billId,
                                       .Period = period,
                                       .SerialNo = serial,
                                       .Date = date,
                                       .SubjectID = m_cond.SubjectID,
                                       .OtherSubjectID = edtOtherSubject->text(),
                                       .PersonID = m_personId,
                                       .Summary = edtSummary->text(),
                                       .Debit = Amount(edtDebitTotal),
                                       .Lend = Amount(edtLendTotal),
                                       .SettlementType = m_settlementType,
                                       .SettlementNo = edtSettlementNo->text(),
                                       .SettlementDate = m_kind == 0 ? QString() : date});
    } catch (const std::exception &e) {
        ShowCashierError(QStringLiteral("不可预料的错误，错误信息: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    QString message;
    switch (result) {
    case 0: {
        // The next serial for the same date is prepared quietly, so it does not mark the entry
        // modified.
        m_loading = true;
        edtSerialNO->setValue(GetNextSerialNo(date));
        m_loading = false;
        m_modified = false;
        m_changed = true;
        return true;
    }
    case resultcode::kJournalSubjectGone:
        message = QStringLiteral("科目[%1]已经被其他用户删除！").arg(labSubjectName->text());
        break;
    case resultcode::kJournalSubjectClass:
        message = QStringLiteral("科目[%1]已经被其他用户分类！").arg(labSubjectName->text());
        break;
    case resultcode::kJournalHandlerGone:
        message = QStringLiteral("职员[%1]已经被其他用户删除！").arg(edtHander->text());
        break;
    case resultcode::kJournalHandlerClass:
        message = QStringLiteral("职员[%1]已经被其他用户分类！").arg(edtHander->text());
        break;
    case resultcode::kJournalSerialTaken:
        message = QStringLiteral("当日序号%1重复，请重新录入！").arg(serial);
        break;
    case resultcode::kJournalBookSubjectGone:
        message = QStringLiteral("%1科目已经被其他用户删除！").arg(m_cond.SubjectName);
        break;
    case resultcode::kJournalClosed:
        message = QStringLiteral("%1以前的数据已经轧账，不能再录入数据！").arg(Day(GetRPSettleDate()).toString(QStringLiteral("yyyy年MM月dd日")));
        break;
    case resultcode::kJournalRefused:
        // A rule or a right of the server; its reason says which.
        message = save.Params.ParamByName(QStringLiteral("@ErrorMessage")).AsString().trimmed();
        break;
    default:
        message = QStringLiteral("不可预料的错误，错误代码: %1").arg(result);
    }
    ShowCashierError(message);
    return false;
}

void TfrmModifyDaily::btnOkClick()
{
    if (!CheckEntryDate())
        return;
    // With nothing edited, the dialog closes as rejected without saving.
    if (!m_modified) {
        done(QDialog::Rejected);
        return;
    }
    if (!SaveDailyEntry())
        return;
    // When adding with 连续新增 checked, the form is cleared and stays open for the next entry.
    if (m_mode == 1 && chkContinue->isChecked()) {
        ClearDailyEntry();
        dtpDate->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

bool TfrmModifyDaily::SettleOnClose()
{
    if (!m_modified)
        return true;
    switch (AskYesNoCancel(QStringLiteral("数据已改变，是否存盘？"))) {
    case TAnswer::Yes:
        // A successful save closes the dialog as accepted. Returning false keeps reject() from
        // closing it a second time, and a failed check or save leaves it open.
        if (CheckEntryDate() && SaveDailyEntry()) {
            done(QDialog::Accepted);
            return false;
        }
        return false;
    case TAnswer::No:
        return true;
    case TAnswer::Cancel:
        return false;
    }
    return false;
}

void TfrmModifyDaily::reject()
{
    if (SettleOnClose())
        TfrmBaseEditForm::reject();
}

void TfrmModifyDaily::PickVoucher()
{
    // The picker starts at the period in the combo and may hand back another one.
    int period = cbPeriod->currentIndex() + 1;
    int bill = 0;
    QString number, others, summary;
    Decimal debit, credit;
    if (!SelectVoucher(m_cond.SubjectID, period, bill, number, debit, credit, others, summary))
        return;
    // m_loading keeps this period change from calling Edited; Edited is called once at the end.
    m_loading = true;
    cbPeriod->setCurrentIndex(period - 1);
    m_loading = false;
    m_billId = bill;
    edtVoucherNO->setText(number);
    m_voucherText = number;
    edtOtherSubject->setText(others);
    edtSummary->setText(summary);
    // The picker hands the line's amounts over as it shows them.
    edtDebitTotal->setText(AmountFieldText(debit));
    edtLendTotal->setText(AmountFieldText(credit));
    Edited();
}

void TfrmModifyDaily::VoucherLeft()
{
    const QString text = edtVoucherNO->text().trimmed();
    // Unchanged text leaves the voucher link as it is.
    if (text == m_voucherText)
        return;
    // Clearing the number unlinks the voucher and its other subject.
    if (text.isEmpty()) {
        m_billId = 0;
        edtOtherSubject->clear();
        m_voucherText.clear();
        return;
    }
    m_voucherText = text;
    // Any other text opens the voucher picker; the typed text is not passed to it.
    PickVoucher();
}

void TfrmModifyDaily::PickBasicInfo(QChar kind, TExEdit *edit, QString &id, QString &remembered)
{
    // Codes and pinyin are matched as codes ('1'); a name typed in Chinese is matched as a
    // name ('2'), so that the picker opens on it rather than on the whole list.
    const QString text = edit->text().trimmed();
    // Any character above 0x7F counts as a typed name.
    const bool name = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; });
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', kind, name ? u'2' : u'1', text, QString(), QString(), 1, chosen) || chosen.isEmpty())
        return;
    id = chosen.first().SelfID;
    edit->setText(chosen.first().LongName);
    // The shown name is remembered, so leaving the field does not open the picker again.
    remembered = edit->text();
    Edited();
}

void TfrmModifyDaily::BasicInfoLeft(QChar kind, TExEdit *edit, QString &id, QString &remembered)
{
    const QString text = edit->text().trimmed();
    if (text == remembered)
        return;
    // The text is remembered before picking, so a cancelled picker keeps the typed text and the
    // old id without asking again.
    remembered = text;
    if (text.isEmpty())
        id.clear();
    else
        PickBasicInfo(kind, edit, id, remembered);
}

void TfrmModifyDaily::PickHandler()
{
    PickBasicInfo(u'E', edtHander, m_personId, m_handlerText);
}

void TfrmModifyDaily::PickSettlementType()
{
    PickBasicInfo(u'J', edtSettlementType, m_settlementType, m_settlementText);
}

void TfrmModifyDaily::PickSummary()
{
    QString text = edtSummary->text();
    // Only a summary that actually changed marks the entry modified.
    if (SelectSummary(kSummaryFunction, text) && text != edtSummary->text()) {
        edtSummary->setText(text);
        Edited();
    }
}

void TfrmModifyDaily::AmountLeft(QLineEdit *edit)
{
    const std::optional<Decimal> value = ReadAmountText(edit->text());
    edit->setText(AmountFieldText(value.value_or(Decimal(0, Decimal::kMoneyScale))));
}

bool TfrmModifyDaily::eventFilter(QObject *watched, QEvent *event)
{
    // A double click opens the voucher or summary picker, and the event is consumed.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == edtVoucherNO || watched == edtSummary)) {
        watched == edtVoucherNO ? PickVoucher() : PickSummary();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in an empty handler or voucher field opens its picker, and in the summary it
            // always does. Focus then moves on, and the key is consumed so no button fires.
            if (watched == edtHander && edtHander->text().trimmed().isEmpty())
                PickHandler();
            else if (watched == edtVoucherNO && edtVoucherNO->text().trimmed().isEmpty())
                PickVoucher();
            else if (watched == edtSummary)
                PickSummary();
            focusNextChild();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

bool ShowModifyDaily(int Kind, int Mode, const TDailyQueryCond &Cond, bool OpeningItems, qint64 EntryID,
                     const QString &PersonID, const QString &HandlerName)
{
    std::unique_ptr<TfrmModifyDaily> form;
    try {
        form = std::make_unique<TfrmModifyDaily>(Kind, Mode, Cond, OpeningItems, EntryID, QApplication::activeWindow());
        form->SetHandler(PersonID, HandlerName);
        {
            // The blocker keeps setting the period from marking the entry modified. A current
            // period below 1 is treated as 1.
            const QSignalBlocker quiet(form->cbPeriod);
            form->cbPeriod->setCurrentIndex(std::max(1, GetCurrentPeriod()) - 1);
        }
        // The default date and serial are set first; loading an existing entry then overwrites
        // them.
        form->ResetDate();
        if (Mode == 1)
            form->ClearDailyEntry();
        else if (!form->LoadDailyEntry())
            return false;
    } catch (const std::exception &e) {
        ShowFormCreationError(e);
        return false;
    }
    const bool accepted = form->exec() == QDialog::Accepted;
    // The result is also true when the dialog is cancelled after an entry was saved or edited,
    // because Changed() stays set.
    return accepted || form->Changed();
}
