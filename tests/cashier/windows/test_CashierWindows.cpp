// The cashier's windows from the main window's menu on the demonstration books, logged in as
// the login wizard does: the gates before the start, the start month, the cash openings, the
// start and its stop; journal entries added, changed and deleted by keyboard with their running
// balances and day totals; an entry taken from a voucher through the picker; a query under a
// condition; the close that locks entries, the server's refusal of one, and its reversal.

#include "LoggedInTest.h"
#include "SetFileWrite.h"
#include "WhenModalShows.h"

#include "StringExGrid.h"
#include "uBankCheck.h"
#include "uCashBankDateReport.h"
#include "uDailyAccount.h"
#include "uDailyQueryCond.h"
#include "uIniBankAdjust.h"
#include "uIniCash.h"
#include "uMessageForm.h"
#include "uModifyDaily.h"
#include "uRPOpen.h"
#include "uRPOpenMonth.h"
#include "uRPSettle.h"
#include "uVoucherSelect.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTest>

namespace {

using F = TJournalField;

const QString kCash = QStringLiteral("0000100003");

// The demonstration books with the cashier taken back to before its start: no start month,
// openings, journals or close.
class CashierWindows : public LoggedInTest {
public:
    // The options are built by an immediately invoked lambda, so the per-test server and its
    // preparation are settled before the base class logs in.
    CashierWindows() : LoggedInTest([] {
        LoginOptions options = LoginOn(LoginSet::DemoBooks);
        options.serverPerTest = true;   // each test moves the cashier's state from the start
        // The preparation on the Demo set blanks the start month and both close dates, sets
        // RPInitOver to '0' and empties the journal, opening and close-log tables, so every test
        // begins with the cashier not started.
        options.prepareServer = [](ServerProcess &server) {
            ExecOnSet(server, QStringLiteral("Demo"),
                      QStringLiteral("UPDATE AAAAAHJ SET Value = '' WHERE Name IN ('RPOpenMonth', 'RPSettleDate', 'RPSettleDateBak');"
                                     "UPDATE AAAAAHJ SET Value = '0' WHERE Name = 'RPInitOver';"
                                     "DELETE FROM AAAAAHV; DELETE FROM AAAAAHX; DELETE FROM AAAAAHU; DELETE FROM AAAAAHT;"
                                     "DELETE FROM CashierCloseLog;"));
        };
        return options;
    }()) {}

protected:
    // Returns whatever Scalar reads from the AAAAAHJ row of that Name; the tests treat an empty
    // result as unset, as for RPSettleDate after the reversal.
    QString parameter(const QString &name)
    {
        return Scalar(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = '%1'").arg(name));
    }
    // Chinese comes from an input method, as on a desktop.
    static void typeChinese(QLineEdit *box, const QString &text)
    {
        // Focus and a full selection make the committed text replace what the box held, not append
        // to it.
        box->setFocus();
        box->selectAll();
        QInputMethodEvent typed;
        // A committed input-method string enters Chinese in one event, which key clicks cannot
        // type.
        typed.setCommitString(text);
        QApplication::sendEvent(box, &typed);
    }
    // Focus moves, and with it the fields' leaving, only in the active window.
    static void activate(QWidget *box)
    {
        // Without an active window, focus changes and the fields' leaving checks would not run;
        // the ASSERT ends the calling helper early if activation times out.
        box->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
        box->setFocus();
    }
    // Typing replaces the field's text, and the closing Tab leaves the field so its checks and
    // formatting run; for example 250 shows as 250.00 afterwards. An empty text types nothing and
    // leaves the field as it stood.
    static void typeInto(QLineEdit *box, const QString &text)
    {
        activate(box);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // A date moved by the arrow keys, section by section, then left with Tab.
    static void stepDate(QDateEdit *edit, int months, int days)
    {
        activate(edit);
        // Months are stepped before days. The sign of each count picks Up or Down, and zero
        // presses nothing; for example (0, 1) gives one Up on the day section.
        for (const auto &[section, steps] : {std::pair{QDateTimeEdit::MonthSection, months}, std::pair{QDateTimeEdit::DaySection, days}}) {
            edit->setCurrentSection(section);
            for (int i = 0; i < std::abs(steps); ++i)
                QTest::keyClick(edit, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
        }
        // Tab leaves the editor, which is where a date outside the allowed range is reverted and
        // reported.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // 设置启用月份 on the month, then 出纳账启用 with 启用 answered Yes.
    void startCashier(int month)
    {
        // The handler is registered before RunCommand, so it answers the modal dialog the command
        // opens. The combo index is the month minus one, so Up is pressed until index + 1 equals
        // the month; from March, index 2, month 2 needs one Up.
        WhenModalShows<TfrmRPOpenMonth>([month](TfrmRPOpenMonth &d) {
            d.cbOpenMonth->setFocus();
            while (d.cbOpenMonth->currentIndex() + 1 > month)
                QTest::keyClick(d.cbOpenMonth, Qt::Key_Up);
            d.btnOk->click();
        });
        mainWindow().RunCommand(QStringLiteral("设置启用月份"));
        // The start asks before it acts; this script answers that question with myok.
        TMessageFormScript yes({QStringLiteral("myok")});
        WhenModalShows<TfrmRPOpen>([](TfrmRPOpen &d) { d.btnOk->click(); });
        mainWindow().RunCommand(QStringLiteral("出纳账启用"));
        // ASSERT stops a test at once if the start failed, since every later step needs a started
        // cashier.
        ASSERT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("1"));
    }
    // The journal of the command under its default conditions.
    TfrmDailyAccount *openJournal(const QString &command)
    {
        // Space on the focused OK accepts the condition dialog exactly as it opens.
        WhenModalShows<TfrmDailyQueryCond>([](TfrmDailyQueryCond &d) {
            d.btnOk->setFocus();
            QTest::keyClick(d.btnOk, Qt::Key_Space);
        });
        mainWindow().RunCommand(command);
        // The result is null when no journal window became active, so callers assert on it first.
        return activeWindow<TfrmDailyAccount>();
    }
    // Columns are found through Col, because the journals differ in layout: the bank journal has
    // 15 columns and the statement 13.
    static QString cell(TfrmDailyAccount &w, F field, int row) { return w.MainGrid->Cells(w.Col(field), row); }
    // The editor for a new entry: a debit or a credit with its summary, saved with 确定.
    static void addEntry(TfrmModifyDaily &d, const QString &debit, const QString &credit, const QString &summary)
    {
        // The debit, then the credit, then the summary, then Space on the focused OK; whether the
        // editor closes afterwards depends on chkContinue.
        typeInto(d.edtDebitTotal, debit);
        typeInto(d.edtLendTotal, credit);
        typeChinese(d.edtSummary, summary);
        d.btnOk->setFocus();
        QTest::keyClick(d.btnOk, Qt::Key_Space);
    }
};

} // namespace

TEST_F(CashierWindows, WindowsRefuseUntilTheCashierIsStartedAndTheStartNeedsItsMonth)
{
    // No answers are scripted, so each refusal is only recorded. All three commands are refused
    // before any window opens.
    TMessageFormScript refusals;
    mainWindow().RunCommand(QStringLiteral("现金日记账录入"));
    mainWindow().RunCommand(QStringLiteral("银行对账单"));
    mainWindow().RunCommand(QStringLiteral("出纳轧账"));
    EXPECT_EQ(activeWindow<TfrmDailyAccount>(), nullptr);
    ASSERT_EQ(refusals.Shown.size(), 3);
    EXPECT_EQ(refusals.Shown[0].Text, QStringLiteral("出纳账还没有启用，不能使用该模块！"));
    EXPECT_EQ(refusals.Shown[1].Text, QStringLiteral("出纳账还没有启用，不能使用该模块！"));
    // The close has its own wording and an error caption, unlike the two journal refusals.
    EXPECT_EQ(refusals.Shown[2].Text, QStringLiteral("出纳还未启用，不能使用该模块！"));
    EXPECT_EQ(refusals.Shown[2].Caption, QStringLiteral("错误"));

    // Without a start month the start is refused and the dialog stays.
    TMessageFormScript start({QStringLiteral("myok")});
    // Before the start, OK is the only live action and the reverse button, bbCancel, is disabled.
    // The dialog's visibility is read straight after OK so the refusal can be shown to leave it
    // open.
    bool stayed = false;
    WhenModalShows<TfrmRPOpen>([&stayed](TfrmRPOpen &d) {
        EXPECT_TRUE(d.btnOk->isEnabled());
        EXPECT_FALSE(d.bbCancel->isEnabled());
        d.btnOk->click();
        stayed = d.isVisible();
        d.btnCancel->click();
    });
    mainWindow().RunCommand(QStringLiteral("出纳账启用"));
    EXPECT_TRUE(stayed);
    // Two messages appear: the question answered myok, then the refusal for the missing start
    // month. RPInitOver stays at '0'.
    ASSERT_EQ(start.Shown.size(), 2);
    EXPECT_EQ(start.Shown[0].Text, QStringLiteral("启用后，将不能再修改期初！是否继续？"));
    EXPECT_EQ(start.Shown[0].Buttons, QStringLiteral("myyesnocancel"));
    EXPECT_EQ(start.Shown[1].Text, QStringLiteral("未选择初始启用月份，不能启用！请检查！"));
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("0"));
}

TEST_F(CashierWindows, StartMonthAndCashOpeningAreSetThenFrozenByTheStartWhichStopsOnlyWithoutData)
{
    // The month offered is the current period; its cash and bank subjects with their ledger
    // balances.
    WhenModalShows<TfrmRPOpenMonth>([](TfrmRPOpenMonth &d) {
        // The dialog offers month 3. One Up moves the combo to February, and RPOpenMonth is then
        // saved as "2".
        EXPECT_EQ(d.Month(), 3);
        EXPECT_EQ(d.MainGrid->Cells(TfrmRPOpenMonth::colName, 1), QStringLiteral("库存现金"));
        EXPECT_FALSE(d.MainGrid->Cells(TfrmRPOpenMonth::colBalance, 1).isEmpty());
        d.cbOpenMonth->setFocus();
        QTest::keyClick(d.cbOpenMonth, Qt::Key_Up);
        EXPECT_EQ(d.cbOpenMonth->currentText(), QStringLiteral("02 二月"));
        QTest::keyClick(d.btnOk, Qt::Key_Space);
    });
    mainWindow().RunCommand(QStringLiteral("设置启用月份"));
    EXPECT_EQ(parameter(QStringLiteral("RPOpenMonth")), QStringLiteral("2"));

    // The opening of the first cash subject, typed and saved with Enter and 确定.
    WhenModalShows<TfrmIniCash>([](TfrmIniCash &d) {
        EXPECT_EQ(d.edtBalance->text(), QStringLiteral("0.00"));
        EXPECT_FALSE(d.labPrompt->isVisible());
        d.edtBalance->setFocus();
        d.edtBalance->selectAll();
        // Return leaves the text as 1234.56, so the second point, the 6 after it and the minus
        // sign were all refused.
        QTest::keyClicks(d.edtBalance, QStringLiteral("1234.5.6-"));   // no second point, no sign
        QTest::keyClick(d.edtBalance, Qt::Key_Return);
        EXPECT_EQ(d.edtBalance->text(), QStringLiteral("1234.56"));
        QTest::keyClick(d.btnOk, Qt::Key_Space);
    });
    mainWindow().RunCommand(QStringLiteral("现金期初录入"));
    // The cash opening is read back from the row of Kind 0 under kCash.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DebitTotal FROM AAAAAHV WHERE Kind = 0 AND AccountID = '%1'").arg(kCash)).toDouble(),
              1234.56);

    TMessageFormScript yes({QStringLiteral("myok")});
    WhenModalShows<TfrmRPOpen>([](TfrmRPOpen &d) { d.btnOk->click(); });
    mainWindow().RunCommand(QStringLiteral("出纳账启用"));
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("1"));

    // Started: the opening and the month are read-only.
    WhenModalShows<TfrmIniCash>([](TfrmIniCash &d) {
        // After the start the opening is shown as saved, read-only, with the prompt label visible.
        // The month dialog likewise keeps month 2 and disables both the combo and OK.
        EXPECT_EQ(d.edtBalance->text(), QStringLiteral("1234.56"));
        EXPECT_TRUE(d.edtBalance->isReadOnly());
        EXPECT_TRUE(d.labPrompt->isVisible());
        d.btnOk->click();
    });
    mainWindow().RunCommand(QStringLiteral("现金期初录入"));
    WhenModalShows<TfrmRPOpenMonth>([](TfrmRPOpenMonth &d) {
        EXPECT_EQ(d.Month(), 2);
        EXPECT_FALSE(d.cbOpenMonth->isEnabled());
        EXPECT_FALSE(d.btnOk->isEnabled());
        d.btnCancel->click();
    });
    mainWindow().RunCommand(QStringLiteral("设置启用月份"));

    // One entry blocks the stop; without it the cashier stops.
    TfrmDailyAccount *journal = openJournal(QStringLiteral("现金日记账录入"));
    ASSERT_NE(journal, nullptr);
    WhenModalShows<TfrmModifyDaily>([](TfrmModifyDaily &d) {
        // With 连续新增 unticked, the editor closes after a single save.
        d.chkContinue->setChecked(false);
        addEntry(d, QStringLiteral("10"), QString(), QStringLiteral("备用金"));
    });
    journal->tbAdd->trigger();
    // A serial in row 1 shows the entry was saved and listed.
    ASSERT_FALSE(cell(*journal, F::Serial, 1).isEmpty());
    // The first myok answers the stop's question; the second is given to the refusal that Shown[1]
    // checks.
    TMessageFormScript stop({QStringLiteral("myok"), QStringLiteral("myok")});
    bool stayed = false;
    WhenModalShows<TfrmRPOpen>([&stayed](TfrmRPOpen &d) {
        // Once started, OK is disabled and bbCancel is the stop. The dialog must stay after that
        // stop is refused.
        EXPECT_FALSE(d.btnOk->isEnabled());
        d.bbCancel->click();
        stayed = d.isVisible();
        d.btnCancel->click();
    });
    mainWindow().RunCommand(QStringLiteral("出纳账启用"));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(stop.Shown.size(), 2);
    EXPECT_EQ(stop.Shown[1].Text, QStringLiteral("反启用，必须是在没有录入出纳日常数据的情况下使用，请检查！"));
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("1"));

    // Deleting the only entry, with its confirmation answered myok, leaves no daily data. The same
    // stop is then accepted and RPInitOver returns to '0'.
    journal->MainGrid->SetRow(1);
    TMessageFormScript remove({QStringLiteral("myok")});
    QTest::keyClick(journal->MainGrid, Qt::Key_Delete);
    TMessageFormScript stopNow({QStringLiteral("myok")});
    WhenModalShows<TfrmRPOpen>([](TfrmRPOpen &d) {
        // If the stop did not close the dialog, reject ends it so RunCommand can return.
        d.bbCancel->click();
        if (d.isVisible())
            d.reject();
    });
    mainWindow().RunCommand(QStringLiteral("出纳账启用"));
    EXPECT_TRUE(stopNow.Shown.size() == 1) << stopNow.Shown.value(1).Text.toStdString();
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("0"));
}

TEST_F(CashierWindows, EntriesAreAddedChangedAndDeletedByKeyboardWithRunningBalancesAndDayTotals)
{
    // The cashier starts in February. The listed range still begins on March 1, the first day of
    // the period the dialogs offer (see the start-date message checked at 588).
    startCashier(2);
    TfrmDailyAccount *w = openJournal(QStringLiteral("现金日记账录入"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("现金日记账"));
    EXPECT_EQ(w->labSubject->text(), QStringLiteral("1001 - 库存现金"));
    // The grid keeps 30 rows even when it has no entries.
    EXPECT_EQ(w->MainGrid->RowCount(), 30);
    EXPECT_TRUE(cell(*w, F::Summary, 1).isEmpty()) << "no entries, no totals";
    const QString prior = w->labPriorTotal->text();

    // Two entries in one showing of the editor (连续新增), the second on the next day.
    int shown = 0;
    // The serial starts at 1 on March 1 and becomes 2 after the first save in the same day. Moving
    // the date on by one day resets it to 1, because serials count within each day.
    WhenModalShows<TfrmModifyDaily>([&shown](TfrmModifyDaily &d) {
        ++shown;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("现金日记账"));
        EXPECT_FALSE(d.pnlSettlement->isVisibleTo(&d));
        EXPECT_EQ(d.dtpDate->date(), QDate(QDate::currentDate().year(), 3, 1));
        EXPECT_EQ(d.edtSerialNO->value(), 1);
        addEntry(d, QStringLiteral("500"), QString(), QStringLiteral("提取现金"));
        EXPECT_TRUE(d.isVisible()) << "continuous adding keeps the editor open";
        EXPECT_TRUE(d.edtSummary->text().isEmpty());
        EXPECT_EQ(d.edtSerialNO->value(), 2);
        stepDate(d.dtpDate, 0, 1);
        EXPECT_EQ(d.edtSerialNO->value(), 1) << "the next day's first serial";
        d.chkContinue->setChecked(false);
        addEntry(d, QString(), QStringLiteral("200"), QStringLiteral("购买办公用品"));
    });
    // Insert on the grid opens the same new-entry editor as tbAdd. Only one showing of that editor
    // was needed for both entries.
    QTest::keyClick(w->MainGrid, Qt::Key_Insert);
    EXPECT_EQ(shown, 1);
    // Entry, day total, entry, day total, grand total.
    EXPECT_EQ(cell(*w, F::Summary, 1), QStringLiteral("提取现金"));
    EXPECT_EQ(cell(*w, F::Debit, 1), QStringLiteral("500.00"));
    EXPECT_TRUE(cell(*w, F::Credit, 1).isEmpty());
    EXPECT_EQ(cell(*w, F::Summary, 2), QStringLiteral("本日合计"));
    EXPECT_EQ(cell(*w, F::Credit, 3), QStringLiteral("200.00"));
    EXPECT_EQ(cell(*w, F::Summary, 4), QStringLiteral("本日合计"));
    EXPECT_EQ(cell(*w, F::Balance, 4), cell(*w, F::Balance, 3)) << "a day total ends on its last entry's balance";
    EXPECT_EQ(cell(*w, F::Summary, 5), QStringLiteral("合计"));
    // 行号 numbers the entries, not the total rows between them.
    const QStringList numbers{cell(*w, F::Row, 1), cell(*w, F::Row, 2), cell(*w, F::Row, 3), cell(*w, F::Row, 4), cell(*w, F::Row, 5)};
    // The 行号 column numbers only the entries, so rows 1 and 3 read 1 and 2, while the day-total
    // rows and the grand total stay blank.
    EXPECT_EQ(numbers, QStringList({QStringLiteral("1"), QString(), QStringLiteral("2"), QString(), QString()}));
    EXPECT_EQ(cell(*w, F::Debit, 5), QStringLiteral("500.00"));
    EXPECT_EQ(cell(*w, F::Credit, 5), QStringLiteral("200.00"));
    EXPECT_EQ(w->TotalRow(), 5);
    // Balances run from the prior total on the label. The debit of 500 gives start + 500 in row 1;
    // the credit of 200 then leaves start + 300 on the grand total.
    const double start = prior.toDouble();
    EXPECT_DOUBLE_EQ(cell(*w, F::Balance, 1).toDouble(), start + 500);
    EXPECT_DOUBLE_EQ(cell(*w, F::Balance, 5).toDouble(), start + 300);

    // Enter on the first entry changes it: its serial stays, 连续新增 is not offered.
    w->MainGrid->SetRow(1);
    // When an entry is changed, its serial is locked and the continue box is hidden. Only the
    // debit is retyped.
    WhenModalShows<TfrmModifyDaily>([](TfrmModifyDaily &d) {
        EXPECT_EQ(d.edtSummary->text(), QStringLiteral("提取现金"));
        EXPECT_FALSE(d.edtSerialNO->isEnabled());
        EXPECT_FALSE(d.chkContinue->isVisibleTo(&d));
        typeInto(d.edtDebitTotal, QStringLiteral("650"));
        QTest::keyClick(d.btnOk, Qt::Key_Space);
    });
    QTest::keyClick(w->MainGrid, Qt::Key_Return);
    EXPECT_EQ(cell(*w, F::Debit, 1), QStringLiteral("650.00"));
    // Changing the debit from 500 to 650 moves the final balance to start + 650 − 200 = start +
    // 450.
    EXPECT_DOUBLE_EQ(cell(*w, F::Balance, 5).toDouble(), start + 450);

    // Neither amount, or both: refused with the dialog left open.
    TMessageFormScript amounts;
    WhenModalShows<TfrmModifyDaily>([](TfrmModifyDaily &d) {
        typeChinese(d.edtSummary, QStringLiteral("没有金额"));
        // The first OK, with no amount at all, gives message 0. Typing 1 on both sides gives
        // message 1. Neither attempt saves, and the editor stays open.
        QTest::keyClick(d.btnOk, Qt::Key_Space);
        typeInto(d.edtDebitTotal, QStringLiteral("1"));
        typeInto(d.edtLendTotal, QStringLiteral("1"));
        QTest::keyClick(d.btnOk, Qt::Key_Space);
        EXPECT_TRUE(d.isVisible());
        // Escape asks to save what was typed; Escape on that question keeps the editor.
        TMessageFormScript escape;
        // Escape on the question box gives myignore, which keeps the editor with what was typed;
        // btnCancel then leaves it.
        escape.OnShow = [](TfrmMessageForm &box) { QTest::keyClick(&box, Qt::Key_Escape); };
        QTest::keyClick(d.edtSummary, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(escape.Shown.size(), 1);
        EXPECT_EQ(escape.Shown[0].Text, QStringLiteral("数据已改变，是否存盘？"));
        EXPECT_EQ(escape.Shown[0].Result, QStringLiteral("myignore"));
        d.btnCancel->click();
    });
    QTest::keyClick(w->MainGrid, Qt::Key_Insert);
    ASSERT_EQ(amounts.Shown.size(), 2);
    EXPECT_EQ(amounts.Shown[0].Text, QStringLiteral("借方金额和贷方金额不能同时为零！"));
    EXPECT_EQ(amounts.Shown[1].Text, QStringLiteral("借方金额和贷方金额不能同时有值！"));

    // Delete on a day total does nothing; on the second entry it asks and deletes.
    w->MainGrid->SetRow(2);
    // Row 2 is the first day's total. Delete there shows nothing and removes nothing.
    TMessageFormScript nothing;
    QTest::keyClick(w->MainGrid, Qt::Key_Delete);
    EXPECT_TRUE(nothing.Shown.isEmpty());
    // Row 3 is the second entry. After the confirmed delete the rows close up, so row 3 becomes
    // the grand total and one row remains in AAAAAHX.
    w->MainGrid->SetRow(3);
    TMessageFormScript confirm({QStringLiteral("myok")});
    QTest::keyClick(w->MainGrid, Qt::Key_Delete);
    ASSERT_EQ(confirm.Shown.size(), 1);
    EXPECT_EQ(confirm.Shown[0].Text, QStringLiteral("删除的数据将不可恢复，是否确定删除该数据？"));
    EXPECT_EQ(cell(*w, F::Summary, 3), QStringLiteral("合计"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM AAAAAHX")), QStringLiteral("1"));
}

TEST_F(CashierWindows, AnEntryTakenFromAVoucherThroughThePickerIsOfferedAgainOnlyWhenAsked)
{
    startCashier(2);
    TfrmDailyAccount *w = openJournal(QStringLiteral("现金日记账录入"));
    ASSERT_NE(w, nullptr);
    QString number, others;
    int offered = 0, offeredAgain = 0, period = 0;
    WhenModalShows<TfrmModifyDaily>([&](TfrmModifyDaily &d) {
        d.chkContinue->setChecked(false);
        // Enter in the empty voucher field opens the picker on the voucher period.
        WhenModalShows<TfrmVoucherSelect>([&](TfrmVoucherSelect &p) {
            EXPECT_EQ(p.Period(), 3);
            // Starting from period 3, Up is pressed on the period combo until row 1 of the link
            // grid holds a bill ID or period 1 is passed. This finds the latest period that has
            // vouchers.
            for (int period = 3; period >= 1 && p.VoucherGrid->LinkGrid()->Cells(TfrmVoucherSelect::linkBillID, 1).isEmpty();
                 --period) {
                p.cbPeriod->setFocus();
                QTest::keyClick(p.cbPeriod, Qt::Key_Up);
            }
            // Vouchers are counted down the link grid until the first row with an empty bill ID.
            for (int r = 1; !p.VoucherGrid->LinkGrid()->Cells(TfrmVoucherSelect::linkBillID, r).isEmpty(); ++r)
                ++offered;
            p.VoucherGrid->SetRow(1);
            number = p.VoucherGrid->Cells(TfrmVoucherSelect::colNumber, 1);
            period = p.Period();
            p.btnSelect->click();
        });
        d.edtVoucherNO->setFocus();
        // Return in the empty voucher field opens the picker. Selecting a voucher fills the
        // number, the bill ID, the summary and the other subject.
        QTest::keyClick(d.edtVoucherNO, Qt::Key_Return);
        others = d.edtOtherSubject->text();
        EXPECT_EQ(d.edtVoucherNO->text(), number);
        EXPECT_NE(d.BillID(), 0);
        EXPECT_FALSE(d.edtSummary->text().isEmpty());
        EXPECT_FALSE(others.isEmpty());
        d.btnOk->click();
    });
    w->tbAdd->trigger();
    ASSERT_GT(offered, 0);
    EXPECT_EQ(cell(*w, F::Other, 1), others);
    // The picker, the dialog and the journal show the voucher alike: type, "_", number.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+_\\d+$")).match(number).hasMatch()) << number.toStdString();
    EXPECT_EQ(cell(*w, F::Voucher, 1), number);

    // The voucher taken is left out until 列出已选择过的凭证 is ticked.
    WhenModalShows<TfrmModifyDaily>([&](TfrmModifyDaily &d) {
        WhenModalShows<TfrmVoucherSelect>([&](TfrmVoucherSelect &p) {
            // The combo index is the period minus one, so this returns to the period where the
            // voucher was taken.
            p.cbPeriod->setCurrentIndex(period - 1);
            int without = 0;
            for (int r = 1; !p.VoucherGrid->LinkGrid()->Cells(TfrmVoucherSelect::linkBillID, r).isEmpty(); ++r)
                ++without;
            p.chkSelected->setFocus();
            // Ticking 列出已选择过的凭证 must add exactly the one voucher taken, so the count rises by one.
            QTest::keyClick(p.chkSelected, Qt::Key_Space);
            for (int r = 1; !p.VoucherGrid->LinkGrid()->Cells(TfrmVoucherSelect::linkBillID, r).isEmpty(); ++r)
                ++offeredAgain;
            EXPECT_EQ(without + 1, offeredAgain);
            p.btnCancel->click();
        });
        // PickVoucher opens the picker directly, without the Return in the voucher field.
        d.PickVoucher();
        d.btnCancel->click();
    });
    w->tbAdd->trigger();
    // With the box ticked, the list matches the count of the first showing, before anything was
    // taken.
    EXPECT_EQ(offeredAgain, offered);
}

TEST_F(CashierWindows, TheCloseLocksEntriesOnOrBeforeItsDateUntilItIsTakenBack)
{
    startCashier(2);
    TfrmDailyAccount *w = openJournal(QStringLiteral("现金日记账录入"));
    ASSERT_NE(w, nullptr);
    WhenModalShows<TfrmModifyDaily>([](TfrmModifyDaily &d) {
        d.chkContinue->setChecked(false);
        addEntry(d, QStringLiteral("80"), QString(), QStringLiteral("收回借款"));
    });
    QTest::keyClick(w->MainGrid, Qt::Key_Insert);
    const QString entryDate = cell(*w, F::Date, 1);
    // Under the default conditions the new entry is dated March 1 of the current year, in ISO
    // form.
    ASSERT_EQ(entryDate, QDate(QDate::currentDate().year(), 3, 1).toString(Qt::ISODate));

    // Closed on the 10th of March: the date offered is the working date within the current
    // period (March), moved back by keyboard.
    const QDate closeDay(QDate::currentDate().year(), 3, 10);
    TMessageFormScript closing({QStringLiteral("myok")});
    WhenModalShows<TfrmRPSettle>([this, closeDay](TfrmRPSettle &d) {
        // The offered close date is the working date clamped into March. Its month is therefore
        // always 3, and the month step computes to zero; the day step is 10 minus the offered day,
        // so from the 22nd that is 12 presses of Down.
        EXPECT_EQ(d.dtpSettleDate->date(), std::clamp(dm().GetWorkingDate(), QDate(closeDay.year(), 3, 1), QDate(closeDay.year(), 3, 31)));
        const QDate from = d.dtpSettleDate->date();
        stepDate(d.dtpSettleDate, 3 - from.month(), closeDay.day() - from.day());
        ASSERT_EQ(d.dtpSettleDate->date(), closeDay);
        QTest::keyClick(d.btnOk, Qt::Key_Space);
    });
    mainWindow().RunCommand(QStringLiteral("出纳轧账"));
    // The close asks once more before it acts, and RPSettleDate then holds the close day in ISO
    // form.
    ASSERT_EQ(closing.Shown.size(), 1);
    EXPECT_EQ(closing.Shown[0].Text, QStringLiteral("再次提醒，轧账后，以前数据不能再修改，是否确定轧账？"));
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDate")), closeDay.toString(Qt::ISODate));

    // The closed entry is neither changed nor deleted.
    w->MainGrid->SetRow(1);
    TMessageFormScript locked({QStringLiteral("myok")});
    // Return and Delete on the closed entry are both refused, each with its own message, so the
    // entry is neither changed nor deleted.
    QTest::keyClick(w->MainGrid, Qt::Key_Return);
    QTest::keyClick(w->MainGrid, Qt::Key_Delete);
    ASSERT_EQ(locked.Shown.size(), 2);
    EXPECT_EQ(locked.Shown[0].Text, QStringLiteral("该行单据已经轧账，不能再修改！"));
    EXPECT_EQ(locked.Shown[1].Text, QStringLiteral("该行单据已经轧账，不能删除！"));

    // A new entry is offered the day after the close; moved onto the close date the server
    // refuses it with the close date, and the editor stays open.
    TMessageFormScript refused;
    WhenModalShows<TfrmModifyDaily>([closeDay](TfrmModifyDaily &d) {
        // New entries are offered the day after the close, March 11. One day back reaches March
        // 10, the close date itself, and the save is refused with that date, leaving AAAAAHX at
        // one row.
        EXPECT_EQ(d.dtpDate->date(), closeDay.addDays(1));
        stepDate(d.dtpDate, 0, -1);
        addEntry(d, QStringLiteral("5"), QString(), QStringLiteral("补记"));
        EXPECT_TRUE(d.isVisible());
        d.btnCancel->click();
    });
    QTest::keyClick(w->MainGrid, Qt::Key_Insert);
    ASSERT_EQ(refused.Shown.size(), 1);
    EXPECT_EQ(refused.Shown[0].Text,
              QStringLiteral("%1年03月10日以前的数据已经轧账，不能再录入数据！").arg(closeDay.year()));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM AAAAAHX")), QStringLiteral("1"));

    // A close before the last one is refused; the reversal unlocks the entry again.
    TMessageFormScript earlier({QStringLiteral("myok"), QStringLiteral("myok")});
    WhenModalShows<TfrmRPSettle>([](TfrmRPSettle &d) {
        // The steps aim at March 5, which is before the close on the 10th, so OK is refused and
        // the dialog stays. btnUnOk then takes the close back.
        stepDate(d.dtpSettleDate, 3 - d.dtpSettleDate->date().month(), 5 - d.dtpSettleDate->date().day());
        d.btnOk->click();
        EXPECT_TRUE(d.isVisible());
        d.btnUnOk->click();
        d.btnCancel->click();
    });
    mainWindow().RunCommand(QStringLiteral("出纳轧账"));
    // Three messages are recorded; only the refusal at index 1 and the success at index 2 are
    // checked. After the reversal RPSettleDate is empty.
    ASSERT_EQ(earlier.Shown.size(), 3);
    EXPECT_EQ(earlier.Shown[1].Text, QStringLiteral("轧账日期不能小于上次轧账日期(%1)").arg(closeDay.toString(Qt::ISODate)));
    EXPECT_EQ(earlier.Shown[2].Text, QStringLiteral("已成功操作反轧账!"));
    EXPECT_TRUE(parameter(QStringLiteral("RPSettleDate")).isEmpty());
    WhenModalShows<TfrmModifyDaily>([](TfrmModifyDaily &d) {
        typeInto(d.edtDebitTotal, QStringLiteral("90"));
        d.btnOk->click();
    });
    // Once the close is taken back, Return opens the entry again, and its debit can be changed to
    // 90.
    QTest::keyClick(w->MainGrid, Qt::Key_Return);
    EXPECT_EQ(cell(*w, F::Debit, 1), QStringLiteral("90.00"));
}

TEST_F(CashierWindows, TheBankJournalListsUnderTheConditionsOfItsAdvancedOptions)
{
    startCashier(2);
    TfrmDailyAccount *w = openJournal(QStringLiteral("银行日记账录入"));
    ASSERT_NE(w, nullptr);
    // The bank journal has 15 columns. Its entry-date column has zero width, because the
    // settlement date is shown instead.
    EXPECT_EQ(w->MainGrid->ColCount(), 15);
    EXPECT_LE(w->MainGrid->ColWidths(w->MainGrid->ColIndexToPos(w->Col(F::Date))), 0) << "the entry date is the settlement date";
    // A deposit and a payment, the second by cheque number.
    WhenModalShows<TfrmModifyDaily>([](TfrmModifyDaily &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("银行日记账"));
        EXPECT_EQ(d.labDate->text(), QStringLiteral("结算日期"));
        // Unlike the cash editor, the bank editor shows the settlement panel and labels its date
        // 结算日期.
        EXPECT_TRUE(d.pnlSettlement->isVisibleTo(&d));
        addEntry(d, QStringLiteral("3000"), QString(), QStringLiteral("存入现金"));
        // The settlement number is typed after the first save, so it belongs to the second entry.
        // That is why it appears in row 2.
        typeInto(d.edtSettlementNo, QStringLiteral("ZP0017"));
        d.chkContinue->setChecked(false);
        addEntry(d, QString(), QStringLiteral("1200.5"), QStringLiteral("支付货款"));
    });
    w->tbAdd->trigger();
    // Both entries fall on one day, so the rows are entry, entry, day total, grand total.
    EXPECT_EQ(cell(*w, F::Summary, 3), QStringLiteral("本日合计")) << "both on one day";
    EXPECT_EQ(cell(*w, F::Summary, 4), QStringLiteral("合计"));
    EXPECT_EQ(cell(*w, F::SettleNo, 2), QStringLiteral("ZP0017"));

    // 查询 with the advanced options: credits only.
    WhenModalShows<TfrmDailyQueryCond>([](TfrmDailyQueryCond &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("银行日记账查询条件"));
        EXPECT_FALSE(d.pnlAdvance->isVisible());
        d.btnAdvance->click();
        EXPECT_TRUE(d.pnlAdvance->isVisible());
        EXPECT_EQ(d.btnAdvance->text(), QStringLiteral("高级选项 <<"));
        EXPECT_TRUE(d.pnlSettlementCond->isVisible());
        // Button 1 of the direction group is the choice that limits the list to credits, so
        // Cond.Direction reads 1 afterwards.
        d.rgrpDirection->button(1)->setFocus();
        QTest::keyClick(d.rgrpDirection->button(1), Qt::Key_Space);
        QTest::keyClick(d.btnOk, Qt::Key_Space);
    });
    w->tbQuery->trigger();
    EXPECT_EQ(w->Cond.Direction, 1);
    EXPECT_EQ(cell(*w, F::Summary, 1), QStringLiteral("支付货款"));
    EXPECT_EQ(cell(*w, F::Summary, 2), QStringLiteral("本日合计"));
    EXPECT_EQ(cell(*w, F::Summary, 3), QStringLiteral("合计"));
    // Only the payment is listed, and its 1200.5 is shown as 1200.50 on the grand total.
    EXPECT_EQ(cell(*w, F::Credit, 3), QStringLiteral("1200.50"));

    // Without the advanced panel the conditions fall back to all entries.
    WhenModalShows<TfrmDailyQueryCond>([](TfrmDailyQueryCond &d) {
        EXPECT_TRUE(d.pnlAdvance->isVisible());
        // Closing the advanced panel before OK sets Direction back to 2. Both entries are listed
        // again, with the grand total back in row 4.
        d.btnAdvance->click();
        d.btnOk->click();
    });
    w->tbQuery->trigger();
    EXPECT_EQ(w->Cond.Direction, 2);
    EXPECT_EQ(cell(*w, F::Summary, 4), QStringLiteral("合计"));

    // The statement counts credits up: the bank's own record.
    TfrmDailyAccount *statement = openJournal(QStringLiteral("银行对账单"));
    ASSERT_NE(statement, nullptr);
    // The statement has 13 columns and hides tbBillMode. Its editor has no voucher panel.
    EXPECT_EQ(statement->MainGrid->ColCount(), 13);
    EXPECT_FALSE(statement->tbBillMode->isVisible());
    WhenModalShows<TfrmModifyDaily>([](TfrmModifyDaily &d) {
        EXPECT_FALSE(d.pnlVoucher->isVisibleTo(&d));
        d.chkContinue->setChecked(false);
        addEntry(d, QString(), QStringLiteral("3000"), QStringLiteral("现金存入"));
    });
    statement->tbAdd->trigger();
    const double prior = statement->labPriorTotal->text().toDouble();
    // A credit of 3000 raises the statement's balance to prior + 3000, whereas in a journal a
    // credit lowers it, as at 308.
    EXPECT_DOUBLE_EQ(cell(*statement, F::Balance, 1).toDouble(), prior + 3000);
}

TEST_F(CashierWindows, TheEditorKeepsDatesInsideTheConditionsAndSerialsWithoutGaps)
{
    startCashier(2);
    TfrmDailyAccount *w = openJournal(QStringLiteral("现金日记账录入"));
    ASSERT_NE(w, nullptr);
    // The two myok answers go to the date refusal and the serial question, in that order.
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    WhenModalShows<TfrmModifyDaily>([](TfrmModifyDaily &d) {
        const QDate offered = d.dtpDate->date();
        // A day before the listed range goes back to the offered day.
        stepDate(d.dtpDate, -1, 0);
        EXPECT_EQ(d.dtpDate->date(), offered);
        // Two above the day's largest serial: renumbered on OK, nothing saved.
        d.edtSerialNO->setFocus();
        // One Up takes the serial from 1 to 2, two above the day's largest serial when the day has
        // no entries. OK renumbers it to 1, saves nothing and keeps the editor; the second Space
        // saves.
        QTest::keyClick(d.edtSerialNO, Qt::Key_Up);
        ASSERT_EQ(d.edtSerialNO->value(), 2);
        d.chkContinue->setChecked(false);
        addEntry(d, QStringLiteral("15"), QString(), QStringLiteral("邮费"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.edtSerialNO->value(), 1);
        QTest::keyClick(d.btnOk, Qt::Key_Space);
    });
    w->tbAdd->trigger();
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[0].Text,
              QStringLiteral("开始日期不能小于查询条件的开始日期(%1)！").arg(QDate(QDate::currentDate().year(), 3, 1).toString(Qt::ISODate)));
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("当日序号2必须连续而且不能被其他用户使用，系统已自动将其改为1！确认吗？"));
    EXPECT_EQ(cell(*w, F::Serial, 1), QStringLiteral("1"));
    EXPECT_EQ(cell(*w, F::Summary, 1), QStringLiteral("邮费"));
}

// A date typed the way the box shows it, separators and all, is that date; the year section
// is selected as in a fresh editor.
TEST_F(CashierWindows, DatesTypedWithSeparatorsAreTheDatesTyped)
{
    startCashier(2);
    TfrmDailyAccount *w = openJournal(QStringLiteral("现金日记账录入"));
    ASSERT_NE(w, nullptr);
    const int year = QDate::currentDate().year();
    const QString y = QString::number(year);
    WhenModalShows<TfrmModifyDaily>([&](TfrmModifyDaily &d) {
        // Each text is typed with the year section selected first: dashes, slashes, unpadded parts
        // and no separators at all must each give the date listed beside it.
        const std::pair<QString, QDate> typings[] = {
            {y + QStringLiteral("-03-25"), QDate(year, 3, 25)}, {y + QStringLiteral("-3-8"), QDate(year, 3, 8)},
            {y + QStringLiteral("-03-08"), QDate(year, 3, 8)},  {y + QStringLiteral("0331"), QDate(year, 3, 31)},
            {y + QStringLiteral("/03/12"), QDate(year, 3, 12)}, {y + QStringLiteral("-1-5"), QDate(year, 1, 5)},
        };
        activate(d.dtpDate);
        for (const auto &[typed, date] : typings) {
            d.dtpDate->setSelectedSection(QDateTimeEdit::YearSection);
            QTest::keyClicks(d.dtpDate, typed);
            EXPECT_EQ(d.dtpDate->date(), date) << typed.toStdString();
        }
        // The editor is closed without saving. Any question raised on the way is answered myno by
        // the script declared before the trigger.
        d.done(QDialog::Rejected);
    });
    TMessageFormScript none({QStringLiteral("myno")});
    w->tbAdd->trigger();
}

// A handler's name typed into 经办人 is looked up by that name: one employee of that name is
// taken without the picker, and saved with the entry.
TEST_F(CashierWindows, AHandlerTypedByNameIsTheEmployeeOfThatName)
{
    // The test needs a row for 王芳 in AAAAADG. Its SelfID is what the saved entry's PersonID must
    // equal.
    const QString wang = Scalar(QStringLiteral("SELECT SelfID FROM AAAAADG WHERE LongName = '王芳' AND NodeSum = 0"));
    ASSERT_FALSE(wang.isEmpty());
    startCashier(2);
    TfrmDailyAccount *w = openJournal(QStringLiteral("现金日记账录入"));
    ASSERT_NE(w, nullptr);
    WhenModalShows<TfrmModifyDaily>([](TfrmModifyDaily &d) {
        d.chkContinue->setChecked(false);
        activate(d.edtHander);
        typeChinese(d.edtHander, QStringLiteral("王芳"));
        // Tab leaves the handler field and runs the lookup by name. With a single match the name
        // stays and no picker opens.
        QTest::keyClick(d.edtHander, Qt::Key_Tab);
        EXPECT_EQ(d.edtHander->text(), QStringLiteral("王芳"));
        addEntry(d, QStringLiteral("30"), QString(), QStringLiteral("差旅费"));
    });
    w->tbAdd->trigger();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PersonID FROM AAAAAHX WHERE Summary = '差旅费'")), wang);
}

TEST_F(CashierWindows, TheConditionDialogCorrectsItsDatesAndCancellingLeavesAnEmptyList)
{
    startCashier(2);
    // The only message, the end-date refusal, is recorded without a scripted answer.
    TMessageFormScript script;
    WhenModalShows<TfrmDailyQueryCond>([](TfrmDailyQueryCond &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("现金日记账查询条件"));
        EXPECT_EQ(d.edtSubject->text(), QStringLiteral("1001 - 库存现金"));
        d.btnAdvance->click();
        // The cash journal has no reconciliation state and no settlement.
        EXPECT_FALSE(d.pnlInState->isVisible());
        EXPECT_FALSE(d.pnlSettlementCond->isVisible());
        EXPECT_FALSE(d.rdoNotInDayCount->isVisible());
        // An end before the start goes back to the end of the period range.
        const QDate end = d.dtpEndDate->date();
        // One month back puts the end before the start, so it is reported and returns to its
        // offered value.
        stepDate(d.dtpEndDate, -1, 0);
        EXPECT_EQ(d.dtpEndDate->date(), end);
        // An amount of 0 stands blank.
        typeInto(d.edtStartTotal, QStringLiteral("0"));
        EXPECT_TRUE(d.edtStartTotal->text().isEmpty());
        typeInto(d.edtEndTotal, QStringLiteral("250"));
        EXPECT_EQ(d.edtEndTotal->text(), QStringLiteral("250.00"));
        // Cancelling the conditions still leaves the journal window open, with 30 empty rows and
        // no entries.
        d.btnCancel->click();
    });
    mainWindow().RunCommand(QStringLiteral("现金日记账录入"));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("结束日期不能小于开始日期！"));
    TfrmDailyAccount *w = activeWindow<TfrmDailyAccount>();
    ASSERT_NE(w, nullptr) << "the window stays open";
    EXPECT_EQ(w->MainGrid->RowCount(), 30);
    EXPECT_TRUE(cell(*w, F::Summary, 1).isEmpty());
}

// The bank openings: each side adjusted at once as it is typed; unequal adjusted openings
// keep the cashier from starting with the subject named, and once started the dialog only
// shows them.
TEST_F(CashierWindows, BankOpeningsMustAgreeBeforeTheStartAndAreFrozenAfterIt)
{
    // Space on OK keeps the offered month as the start month.
    WhenModalShows<TfrmRPOpenMonth>([](TfrmRPOpenMonth &d) { QTest::keyClick(d.btnOk, Qt::Key_Space); });
    mainWindow().RunCommand(QStringLiteral("设置启用月份"));
    // Each side's adjusted total follows its typed amount with ".00" added. No adjusting items are
    // entered here, so nothing changes the amount itself.
    const auto enter = [this](const QString &journal, const QString &statement) {
        WhenModalShows<TfrmIniBankAdjust>([journal, statement](TfrmIniBankAdjust &d) {
            EXPECT_FALSE(d.labPrompt->isVisible());
            typeInto(d.edtBankTotal00, journal);
            EXPECT_EQ(d.edtBankAdjustTotal->text(), journal + QStringLiteral(".00"));
            typeInto(d.edtCheckTotal00, statement);
            EXPECT_EQ(d.edtCheckAdjustTotal->text(), statement + QStringLiteral(".00"));
            EXPECT_TRUE(d.Modified());
            QTest::keyClick(d.btnOk, Qt::Key_Space);
        });
        mainWindow().RunCommand(QStringLiteral("银行期初录入"));
    };
    enter(QStringLiteral("1000"), QStringLiteral("900"));
    // The bank subject is the smallest AccountID among rows of Kind 2. Kind 1 holds the journal
    // side (1000) and Kind 2 the statement side (900), as the two reads below show.
    const QString bank = Scalar(QStringLiteral("SELECT min(AccountID) FROM AAAAAHV WHERE Kind = 2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DebitTotal FROM AAAAAHV WHERE Kind = 1 AND AccountID = '%1'").arg(bank)).toDouble(), 1000);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DebitTotal FROM AAAAAHV WHERE Kind = 2 AND AccountID = '%1'").arg(bank)).toDouble(), 900);
    {
        // The block limits this script to the refused start. Its first answer goes to the question
        // and its second to the refusal.
        TMessageFormScript start({QStringLiteral("myok"), QStringLiteral("myok")});
        WhenModalShows<TfrmRPOpen>([](TfrmRPOpen &d) {
            d.btnOk->click();
            // The refusal leaves the dialog open, so it is cancelled.
            if (d.isVisible())
                d.btnCancel->click();
        });
        mainWindow().RunCommand(QStringLiteral("出纳账启用"));
        ASSERT_EQ(start.Shown.size(), 2);
        const QString name = Scalar(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = '%1'").arg(bank));
        // The refusal names the subject by its LongName in AAAAAGE.
        EXPECT_EQ(start.Shown[1].Text, QStringLiteral("[%1] 期初日记帐与银行对账单不平，不能启用！！").arg(name));
        EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("0"));
    }
    // With both sides at 1000 the start goes through. The dialog then shows the openings
    // read-only, with its prompt label visible.
    enter(QStringLiteral("1000"), QStringLiteral("1000"));
    TMessageFormScript yes({QStringLiteral("myok")});
    WhenModalShows<TfrmRPOpen>([](TfrmRPOpen &d) { d.btnOk->click(); });
    mainWindow().RunCommand(QStringLiteral("出纳账启用"));
    ASSERT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("1"));
    WhenModalShows<TfrmIniBankAdjust>([](TfrmIniBankAdjust &d) {
        EXPECT_TRUE(d.labPrompt->isVisible());
        EXPECT_TRUE(d.edtBankTotal00->isReadOnly());
        EXPECT_EQ(d.edtCheckAdjustTotal->text(), QStringLiteral("1000.00"));
        d.btnCancel->click();
    });
    mainWindow().RunCommand(QStringLiteral("银行期初录入"));
}

// Typed openings are never dropped without a word: 取消, Esc and the window's close each ask
// to save; Cancel keeps the dialog with what was typed, Yes saves.
TEST_F(CashierWindows, EveryRoadOutOfTheOpeningDialogsAsksToSaveTypedBalances)
{
    WhenModalShows<TfrmRPOpenMonth>([](TfrmRPOpenMonth &d) { QTest::keyClick(d.btnOk, Qt::Key_Space); });
    mainWindow().RunCommand(QStringLiteral("设置启用月份"));
    struct Road {
        const char *what;
        std::function<void(QLineEdit *typed, QPushButton *cancel)> leave;
    };
    const QList<Road> roads{
        {"取消", [](QLineEdit *, QPushButton *cancel) { cancel->click(); }},
        {"Esc", [](QLineEdit *typed, QPushButton *) { QTest::keyClick(typed, Qt::Key_Escape); }},
        {"close", [](QLineEdit *typed, QPushButton *) { typed->window()->close(); }},
    };
    // Each road types a fresh amount, 71, 72 and 73, so every save can be told apart from the
    // last.
    int amount = 70;
    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        const QString typed = QString::number(++amount);
        // The same road is taken twice. The first question is answered myignore, which keeps the
        // dialog and the typed text; the second is answered myok, which saves and closes.
        const auto leaveTwice = [&road, typed](QLineEdit *edit, QPushButton *cancel) {
            activate(edit);
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            road.leave(edit, cancel);
            EXPECT_TRUE(edit->window()->isVisible()) << "Cancel stays";
            EXPECT_EQ(edit->text(), typed);
            road.leave(edit, cancel);
            EXPECT_FALSE(edit->window()->isVisible()) << "Yes saves and closes";
        };
        {
            TMessageFormScript ask({QStringLiteral("myignore"), QStringLiteral("myok")});
            WhenModalShows<TfrmIniCash>([&leaveTwice](TfrmIniCash &d) { leaveTwice(d.edtBalance, d.btnCancel); });
            mainWindow().RunCommand(QStringLiteral("现金期初录入"));
            // Each dialog is reached once per road, through its own script. The saved amount is
            // read back from Kind 0 under kCash for cash, and from Kind 2 for the bank.
            ASSERT_EQ(ask.Shown.size(), 2);
            EXPECT_EQ(ask.Shown[0].Text, QStringLiteral("数据已改变，是否存盘？"));
            EXPECT_EQ(Scalar(QStringLiteral("SELECT DebitTotal FROM AAAAAHV WHERE Kind = 0 AND AccountID = '%1'").arg(kCash)).toDouble(),
                      amount);
        }
        {
            TMessageFormScript ask({QStringLiteral("myignore"), QStringLiteral("myok")});
            WhenModalShows<TfrmIniBankAdjust>([&leaveTwice](TfrmIniBankAdjust &d) { leaveTwice(d.edtCheckTotal00, d.btnCancel); });
            mainWindow().RunCommand(QStringLiteral("银行期初录入"));
            ASSERT_EQ(ask.Shown.size(), 2);
            // For the bank dialog only the second recorded text is checked.
            EXPECT_EQ(ask.Shown[1].Text, QStringLiteral("数据已改变，是否存盘？"));
            EXPECT_EQ(Scalar(QStringLiteral("SELECT DebitTotal FROM AAAAAHV WHERE Kind = 2")).toDouble(), amount);
        }
    }
    // Unchanged, Esc closes without a question.
    TMessageFormScript none;
    // With nothing typed, Esc closes the cash dialog and no question is recorded.
    WhenModalShows<TfrmIniCash>([](TfrmIniCash &d) { QTest::keyClick(d.edtBalance, Qt::Key_Escape); });
    mainWindow().RunCommand(QStringLiteral("现金期初录入"));
    EXPECT_TRUE(none.Shown.isEmpty());
}

// An unreconciled opening item is proposed on the cashier's first day, which is the last day
// it may have, and is saved there.
TEST_F(CashierWindows, AnOpeningItemIsProposedOnTheCashierStartDayAndSavedThere)
{
    WhenModalShows<TfrmRPOpenMonth>([](TfrmRPOpenMonth &d) { QTest::keyClick(d.btnOk, Qt::Key_Space); });
    mainWindow().RunCommand(QStringLiteral("设置启用月份"));
    // The start day is the StartDate of the period held in RPOpenMonth, cut to its first 10
    // characters, its ISO date.
    const QDate start = QDate::fromString(
        Scalar(QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE Period = %1").arg(parameter(QStringLiteral("RPOpenMonth")))).left(10),
        Qt::ISODate);
    ASSERT_TRUE(start.isValid());
    TMessageFormScript errors;
    QDate proposed;
    // The handlers are nested in the order the windows open: btnCoNotIn shows an item list, and
    // Insert there opens the editor whose offered date is recorded.
    WhenModalShows<TfrmIniBankAdjust>([&proposed](TfrmIniBankAdjust &d) {
        WhenModalShows<TfrmDailyAccount>([&proposed](TfrmDailyAccount &items) {
            WhenModalShows<TfrmModifyDaily>([&proposed](TfrmModifyDaily &e) {
                proposed = e.dtpDate->date();
                e.chkContinue->setChecked(false);
                addEntry(e, QString(), QStringLiteral("200"), QStringLiteral("银行已收企业未收"));
            });
            QTest::keyClick(items.MainGrid, Qt::Key_Insert);
            EXPECT_EQ(items.MainGrid->Cells(items.Col(F::Summary), 1), QStringLiteral("银行已收企业未收"));
            items.close();
        });
        d.btnCoNotIn->click();
        // The 200 credited in the item list appears in the dialog's edtBankIn as 200.00.
        EXPECT_EQ(d.edtBankIn->text(), QStringLiteral("200.00"));
        d.btnCancel->click();
    });
    mainWindow().RunCommand(QStringLiteral("银行期初录入"));
    EXPECT_EQ(proposed, start);
    EXPECT_TRUE(errors.Shown.isEmpty()) << errors.Shown.value(0).Text.toStdString();
    // The item is saved in AAAAAHT under period 0, with KeepAcntDate equal to the start day.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT KeepAcntDate FROM AAAAAHT WHERE Period = 0")).left(10), start.toString(Qt::ISODate));
}

namespace {

// The demonstration set as a new user gets it: its cashier started in March, closed through
// the 15th.
class DemoCashier : public LoggedInTest {
public:
    // Unlike CashierWindows, no server preparation is given, so the Demo set keeps its cashier
    // data.
    DemoCashier() : LoggedInTest(LoginOn(LoginSet::DemoBooks)) {}
};

} // namespace

TEST_F(DemoCashier, TheBankJournalOfMarchRunsFromItsOpeningAndRefusesClosedEntries)
{
    WhenModalShows<TfrmDailyQueryCond>([](TfrmDailyQueryCond &d) { d.btnOk->click(); });
    mainWindow().RunCommand(QStringLiteral("银行日记账录入"));
    TfrmDailyAccount *w = activeWindow<TfrmDailyAccount>();
    ASSERT_NE(w, nullptr);
    // The first entry moves the balance from 371210.00 to 439010.00, a debit of 67800.00.
    EXPECT_EQ(w->labPriorTotal->text(), QStringLiteral("371210.00"));
    const auto at = [w](F field, int row) { return w->MainGrid->Cells(w->Col(field), row); };
    EXPECT_EQ(at(F::Summary, 1), QStringLiteral("收到货款"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+_\\d+$")).match(at(F::Voucher, 1)).hasMatch()) << at(F::Voucher, 1).toStdString();
    EXPECT_EQ(at(F::Balance, 1), QStringLiteral("439010.00"));
    EXPECT_EQ(at(F::Summary, w->TotalRow()), QStringLiteral("合计"));
    // Every entry through the 15th is closed.
    w->MainGrid->SetRow(1);
    TMessageFormScript locked;
    QTest::keyClick(w->MainGrid, Qt::Key_Return);
    ASSERT_EQ(locked.Shown.size(), 1);
    EXPECT_EQ(locked.Shown[0].Text, QStringLiteral("该行单据已经轧账，不能再修改！"));
}

// The cashier's dates start from the login date within the current period (March), and the
// close refuses a day after it, which the server refuses as well.
TEST_F(DemoCashier, DatesStartInTheCurrentPeriodAndTheCloseStaysInIt)
{
    const QDate first = QDate::fromString(Scalar(QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE Period = 3")).left(10), Qt::ISODate);
    const QDate last = QDate::fromString(Scalar(QStringLiteral("SELECT EndDate FROM AAAAAGH WHERE Period = 3")).left(10), Qt::ISODate);
    ASSERT_TRUE(first.isValid() && last.isValid());
    // The expected date is today clamped into period 3. Both the close and the daily report must
    // offer it.
    const QDate expected = std::clamp(QDate::currentDate(), first, last);

    const QString closed = Scalar(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = 'RPSettleDate'"));
    TMessageFormScript refused;
    WhenModalShows<TfrmRPSettle>([&](TfrmRPSettle &d) {
        EXPECT_EQ(d.dtpSettleDate->date(), expected);
        // The date is set one day past the period's end without the keyboard, so the refusal comes
        // from OK. The dialog stays and RPSettleDate is unchanged.
        d.dtpSettleDate->setDate(last.addDays(1));
        d.btnOk->click();
        EXPECT_TRUE(d.isVisible());
        d.btnCancel->click();
    });
    mainWindow().RunCommand(QStringLiteral("出纳轧账"));
    ASSERT_EQ(refused.Shown.size(), 1);
    EXPECT_EQ(refused.Shown[0].Text,
              QStringLiteral("轧账日期不能大于当前会计期间的结束日期(%1)！").arg(last.toString(Qt::ISODate)));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = 'RPSettleDate'")), closed);

    // The daily report's date offers the same clamped date before the dialog is rejected.
    WhenModalShows<TSCNCashDateReportForm>([&](TSCNCashDateReportForm &d) {
        EXPECT_EQ(d.Cur_DateEdit->date(), expected);
        d.reject();
    });
    mainWindow().RunCommand(QStringLiteral("资金日报表"));
}
