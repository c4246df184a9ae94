/*
 * Shows the bank balance reconciliation statement for the chosen bank subjects at an end date.
 * LoadBalanceAdjust has the server prepare the rows through PrepareBankBalanceAdjust, then reopens
 * dstBankBalance to read them. FillBalanceAdjust copies the rows into MainGrid, compares the last
 * row's company and bank amounts, and picks one of three labels. A separate count query on
 * BankCheckPending decides whether unsaved matches hide the balance result. A change of subject
 * text or end date reloads, except when the date falls before the cashier's start.
 * ShowBankBalanceAdjust shows the window first and only then calls SetDefaultBalanceAdjust, and
 * that call's subject text change triggers the first load.
 */
#include "uBankBalanceAdjust.h"

#include "AccountingPeriods.h"
#include "BookCommon.h"
#include "CashierCommon.h"
#include "ClientDataSet.h"
#include "ExEdit.h"
#include "IVornServerAllDisp.h"
#include "LedgerAmounts.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "ServerParams.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QScopeGuard>

namespace {

// The floor on MainGrid's row count. FillBalanceAdjust grows the grid beyond it only when count +
// 1 rows are needed.
constexpr int kLeastRows = 30;

} // namespace

TfrmBankBalanceAdjust::TfrmBankBalanceAdjust(QWidget *parent)
    : TfrmBaseQueryForm(parent), dstBankBalance(new TClientDataSet(this))
{
    setObjectName(QStringLiteral("frmBankBalanceAdjust"));
    dstBankBalance->ProviderName = QStringLiteral("QueryProvider");
    // The pointer is null when there is no data module.
    dstBankBalance->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    edtSubject = new TExEdit(pnlTitle);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    edtSubject->setReadOnly(true);
    edtSubject->Button().SetVisible(true);   // any bank account is picked here
    edtSubject->setMinimumWidth(240);
    dtpEndDate = new QDateEdit(pnlTitle);
    dtpEndDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpEndDate->setCalendarPopup(true);
    labEQ = new QLabel(QStringLiteral("恭喜你，余额调节表已平衡！"), pnlTitle);
    labEQ->setStyleSheet(QStringLiteral("color: blue"));
    labNotEQ = new QLabel(QStringLiteral("请注意，余额调节表不平衡！"), pnlTitle);
    labNotEQ->setStyleSheet(QStringLiteral("color: red"));
    labPending = new QLabel(QStringLiteral("银行对账中有未保存的勾兑，余额调节表未包含它们，请先保存对账结果！"), pnlTitle);
    labPending->setStyleSheet(QStringLiteral("color: red"));
    // All three state labels share the title row and stay hidden until a fill decides which one
    // applies.
    AddTitleRow(pnlTitle, {{QStringLiteral("银行科目"), edtSubject}, {QStringLiteral("截止日期"), dtpEndDate}, {QString(), labEQ},
                           {QString(), labNotEQ}, {QString(), labPending}});
    labEQ->hide();
    labNotEQ->hide();
    labPending->hide();
    tbExit->setVisible(true);
    SetupBalanceAdjustGrid();
    connect(edtSubject, &TCustomExEdit::OnButtonClick, this, &TfrmBankBalanceAdjust::edtSubjectButtonClick);
    // textChanged also fires on a programmatic setText. So both SetDefaultBalanceAdjust and a
    // subject pick reload through this slot, but only when the text actually changes.
    connect(edtSubject, &QLineEdit::textChanged, this, &TfrmBankBalanceAdjust::ReloadOnChange);
    connect(dtpEndDate, &QDateEdit::dateChanged, this, &TfrmBankBalanceAdjust::ReloadOnChange);
    // editingFinished comes after dateChanged has already tried to reload. ReloadOnChange skips a
    // date before the start, and CheckEndDate then reports it and resets it.
    connect(dtpEndDate, &QDateEdit::editingFinished, this, &TfrmBankBalanceAdjust::CheckEndDate);
    FormCreate();
    MainGrid->LoadColSetup(QStringLiteral("银行存款余额调节表"));
}

void TfrmBankBalanceAdjust::SetupBalanceAdjustGrid()
{
    setWindowTitle(QStringLiteral("银行存款余额调节表"));
    lblCaption->setText(QStringLiteral("银行存款余额调节表"));
    SetupListGrid(*MainGrid, {{"行号", 44}, {"企业", 220}, {"企业金额", 120}, {"银行", 220}, {"银行金额", 120}});
    MainGrid->GridCols()[colCoTotal]->Alignment = taRightJustify;
    MainGrid->GridCols()[colBankTotal]->Alignment = taRightJustify;
    // Row 0 is the fixed header, and FillBalanceAdjust writes data from row 1.
    MainGrid->SetRowCount(kLeastRows);
}

QString TfrmBankBalanceAdjust::CashierStartDate() const
{
    QString start, end;
    // Only the start of the open month's period is returned. Callers compare it with the end
    // date's ISO text as plain strings.
    GetPeriodDates(GetCashierOpenMonth(), start, end);
    return start;
}

void TfrmBankBalanceAdjust::SetDefaultBalanceAdjust()
{
    const QDate working = CashierWorkingDate();
    // Blocks dateChanged while the two setDate calls below run, so neither one loads. The load
    // comes once, from the subject text change at the end.
    QSignalBlocker quiet(dtpEndDate);
    dtpEndDate->setDate(working);
    // Builds the first day of the cashier's open month in the working date's year. The month text
    // is padded to two digits, so "3" becomes "03" and the ISO parse can succeed.
    QDate start = QDate::fromString(QStringLiteral("%1-%2-01")
                                        .arg(working.year())
                                        .arg(SetState::CashierOpenMonthText().trimmed().rightJustified(2, u'0')),
                                    Qt::ISODate);
    // If the month text does not parse, the fallback is today. The end date then moves forward to
    // today whenever the working date is earlier.
    if (!start.isValid())
        start = QDate::currentDate();
    // An end date before the open month's first day is raised to that day.
    if (working < start)
        dtpEndDate->setDate(start);
    const TCashierSubject subject = FirstLeafSubject(GetDefaultSubjectID(QStringLiteral("ACCOUNT_CASH_BANK_ID")), 1);
    m_subject.Clear();
    // If no subject is found, the list stays empty. Setting an already empty text emits no
    // textChanged, so nothing loads.
    if (subject.Found())
        m_subject.Add(subject.SelfID, subject.LongName, subject.CodeName, 0);
    edtSubject->setText(subject.Found() ? subject.CodeName + QStringLiteral(" - ") + subject.LongName : QString());
}

void TfrmBankBalanceAdjust::ReloadOnChange()
{
    // Compares ISO texts as strings. A date before the start leaves the previous rows and labels
    // in place.
    if (dtpEndDate->date().toString(Qt::ISODate) < CashierStartDate())
        return;
    LoadBalanceAdjust();
    FillBalanceAdjust();
}

void TfrmBankBalanceAdjust::CheckEndDate()
{
    const QString start = CashierStartDate();
    if (dtpEndDate->date().toString(Qt::ISODate) >= start)
        return;
    ShowCashierError(QStringLiteral("截至日期不能小于出纳启用日期(%1)！").arg(start));
    // This setDate fires dateChanged, so a reload follows if the reset date passes the start
    // check.
    dtpEndDate->setDate(CashierWorkingDate());
    dtpEndDate->setFocus();
}

void TfrmBankBalanceAdjust::edtSubjectButtonClick()
{
    TSubjectList chosen = m_subject;
    // A cancelled pick, or one with no subjects, leaves m_subject and the text unchanged.
    if (!SelectSubjectList(chosen, 2, false, false) || chosen.Count() == 0)
        return;
    m_subject = chosen;
    QStringList names;
    for (int i = 0; i < m_subject.Count(); ++i)
        names << m_subject.GetCodeName(i) + QStringLiteral(" - ") + m_subject.GetLongName(i);
    // Setting the text reloads through ReloadOnChange, but only if the joined names differ from
    // the current text.
    edtSubject->setText(names.join(QStringLiteral(", ")));
}

void TfrmBankBalanceAdjust::LoadBalanceAdjust()
{
    QStringList ids;
    for (int i = 0; i < m_subject.Count(); ++i)
        ids << m_subject.GetSelfID(i);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        dstBankBalance->Close();
        int result = 0;
        // The server prepares one statement for all the comma-joined ids at the end date. Open
        // then reads what it prepared, so the prepare step sits between Close and Open.
        DataModule1->GetAppServer().PrepareBankBalanceAdjust(ids.join(u','), dtpEndDate->date().toString(Qt::ISODate), result);
        dstBankBalance->Open();
    } catch (const std::exception &e) {
        // After an error the dataset can be left inactive; FillBalanceAdjust then treats it as
        // having no records.
        ShowCashierError(QString::fromUtf8(e.what()));
    }
    // Runs after both the normal path and a caught std::exception.
    QApplication::restoreOverrideCursor();
}

void TfrmBankBalanceAdjust::FillBalanceAdjust()
{
    MainGrid->ClearGrid();
    const int count = dstBankBalance->Active() ? dstBankBalance->RecordCount() : 0;
    // count + 1 leaves room for the header row: 40 records need 41 rows, while 10 records still
    // get 30.
    MainGrid->SetRowCount(std::max(kLeastRows, count + 1));
    // Both totals start at zero, so an empty result compares equal and shows the balanced label
    // unless matches are pending.
    Decimal company(0, Decimal::kMoneyScale), bank(0, Decimal::kMoneyScale);
    int row = 0;
    // One repaint at the end: each cell set alone works out its place on the screen, most of
    // the filling when years of open items are listed.
    MainGrid->BeginUpdate();
    // The guard calls EndUpdate even if a field read throws, so the grid is never left frozen.
    const auto updated = qScopeGuard([this] { MainGrid->EndUpdate(); });
    if (count > 0)
        for (dstBankBalance->First(); !dstBankBalance->Eof(); dstBankBalance->Next()) {
            ++row;
            // These are overwritten on every record, so after the loop they hold only the last
            // record's amounts.
            company = dstBankBalance->FieldByName(QStringLiteral("CoTotal")).AsCurrency();
            bank = dstBankBalance->FieldByName(QStringLiteral("BankTotal")).AsCurrency();
            MainGrid->SetCells(colRow, row, QString::number(row));
            MainGrid->SetCells(colCoItem, row, dstBankBalance->FieldByName(QStringLiteral("CoItem")).AsString());
            MainGrid->SetCells(colCoTotal, row, AmountText(company));
            MainGrid->SetCells(colBankItem, row, dstBankBalance->FieldByName(QStringLiteral("BankItem")).AsString());
            MainGrid->SetCells(colBankTotal, row, AmountText(bank));
        }
    // The last row holds the adjusted balances; they only tell while no match is pending.
    const bool pending = HasPendingMatches();
    const bool balanced = company == bank;
    // Exactly one of the three labels is visible: a pending match hides both balance labels.
    labPending->setVisible(pending);
    labEQ->setVisible(balanced && !pending);
    labNotEQ->setVisible(!balanced && !pending);
}

bool TfrmBankBalanceAdjust::HasPendingMatches() const
{
    QStringList ids;
    for (int i = 0; i < m_subject.Count(); ++i)
        ids << SqlLiteral(m_subject.GetSelfID(i));
    // With no subjects there is nothing to check, and no query runs.
    if (ids.isEmpty())
        return false;
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    // Each pending row joins AAAAAHU when its Kind is 1, or AAAAAHT when it is 2. coalesce takes
    // whichever AccountID matched, so one count covers both kinds.
    const QString sql = QStringLiteral("SELECT count(*) AS Pending FROM BankCheckPending p "
                                       "LEFT JOIN AAAAAHU u ON p.Kind = 1 AND u.BankDailyAcntID = p.DailyAcntID "
                                       "LEFT JOIN AAAAAHT t ON p.Kind = 2 AND t.BankCheckBillID = p.DailyAcntID "
                                       "WHERE coalesce(u.AccountID, t.AccountID) IN (%1)")
                            .arg(ids.join(u','));
    bool pending = false;
    if (OpenSqlIntoDataSet(sql, ds)) {
        // A failed query, or one with no row, reads as nothing pending.
        pending = !ds->Eof() && ds->FieldByName(QStringLiteral("Pending")).AsInteger() > 0;
        ds->Close();
    }
    return pending;
}

void ShowBankBalanceAdjust(QWidget *parent)
{
    if (IsCashierNotStarted()) {
        ShowCashierError(QStringLiteral("出纳还未启用，不能使用该模块！"));
        return;
    }
    auto *window = new TfrmBankBalanceAdjust(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The window is shown and pending events run before the defaults are set, so the first load
    // runs with the window already visible.
    ShowMdiChild(window, parent);
    QApplication::processEvents();
    window->SetDefaultBalanceAdjust();
}
