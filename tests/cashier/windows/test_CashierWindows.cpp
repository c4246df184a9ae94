// The cashier's windows from the main window's menu on the demonstration books, logged in as
// the login wizard does: the gates before the start, the start month, the cash openings, the
// start and its stop; journal entries added, changed and deleted by keyboard with their running
// balances and day totals; an entry taken from a voucher through the picker; a query under a
// condition; the close that locks entries, the server's refusal of one, and its reversal.

#include "LoggedInTest.h"
#include "WhenModalShows.h"

#include "StringExGrid.h"
#include "uDailyAccount.h"
#include "uDailyQueryCond.h"
#include "uIniCash.h"
#include "uMessageForm.h"
#include "uModifyDaily.h"
#include "uRPOpen.h"
#include "uRPOpenMonth.h"
#include "uRPSettle.h"
#include "uVoucherSelect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

using F = TJournalField;

const QString kCash = QStringLiteral("0000100003");

class CashierWindows : public LoggedInTest {
public:
    CashierWindows() : LoggedInTest([] {
        LoginOptions options = LoginOn(LoginSet::DemoBooks);
        options.serverPerTest = true;   // each test moves the cashier's state from the start
        return options;
    }()) {}

protected:
    QString parameter(const QString &name)
    {
        return Scalar(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = '%1'").arg(name));
    }
    // Chinese comes from an input method, as on a desktop.
    static void typeChinese(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(box, &typed);
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // A day typed section by section.
    static void typeDate(QDateEdit *edit, const QDate &day)
    {
        edit->setFocus();
        const std::pair<QDateTimeEdit::Section, QString> sections[] = {
            {QDateTimeEdit::YearSection, day.toString(QStringLiteral("yyyy"))},
            {QDateTimeEdit::MonthSection, day.toString(QStringLiteral("MM"))},
            {QDateTimeEdit::DaySection, day.toString(QStringLiteral("dd"))}};
        for (const auto &[section, digits] : sections) {
            edit->setCurrentSection(section);
            QTest::keyClicks(edit, digits);
        }
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // 设置启用月份 on the month, then 出纳账启用 with 启用 answered Yes.
    void startCashier(int month)
    {
        WhenModalShows<TfrmRPOpenMonth>([month](TfrmRPOpenMonth &d) {
            d.cbOpenMonth->setFocus();
            while (d.cbOpenMonth->currentIndex() + 1 > month)
                QTest::keyClick(d.cbOpenMonth, Qt::Key_Up);
            d.btnOk->click();
        });
        mainWindow().RunCommand(QStringLiteral("设置启用月份"));
        TMessageFormScript yes({QStringLiteral("myok")});
        WhenModalShows<TfrmRPOpen>([](TfrmRPOpen &d) { d.btnOk->click(); });
        mainWindow().RunCommand(QStringLiteral("出纳账启用"));
        ASSERT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("1"));
    }
    // The journal of the command under its default conditions.
    TfrmDailyAccount *openJournal(const QString &command)
    {
        WhenModalShows<TfrmDailyQueryCond>([](TfrmDailyQueryCond &d) {
            d.btnOk->setFocus();
            QTest::keyClick(d.btnOk, Qt::Key_Space);
        });
        mainWindow().RunCommand(command);
        return activeWindow<TfrmDailyAccount>();
    }
    static QString cell(TfrmDailyAccount &w, F field, int row) { return w.MainGrid->Cells(w.Col(field), row); }
    // The editor for a new entry: a debit or a credit with its summary, saved with 确定.
    static void addEntry(TfrmModifyDaily &d, const QString &debit, const QString &credit, const QString &summary)
    {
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
    TMessageFormScript refusals;
    mainWindow().RunCommand(QStringLiteral("现金日记账录入"));
    mainWindow().RunCommand(QStringLiteral("银行对账单"));
    mainWindow().RunCommand(QStringLiteral("出纳轧账"));
    EXPECT_EQ(activeWindow<TfrmDailyAccount>(), nullptr);
    ASSERT_EQ(refusals.Shown.size(), 3);
    EXPECT_EQ(refusals.Shown[0].Text, QStringLiteral("出纳账还没有启用，不能使用该模块！"));
    EXPECT_EQ(refusals.Shown[1].Text, QStringLiteral("出纳账还没有启用，不能使用该模块！"));
    EXPECT_EQ(refusals.Shown[2].Text, QStringLiteral("出纳还未启用，不能使用该模块！"));
    EXPECT_EQ(refusals.Shown[2].Caption, QStringLiteral("错误"));

    // Without a start month the start is refused and the dialog stays.
    TMessageFormScript start({QStringLiteral("myok")});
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
        QTest::keyClicks(d.edtBalance, QStringLiteral("1234.5.6-"));   // no second point, no sign
        QTest::keyClick(d.edtBalance, Qt::Key_Return);
        EXPECT_EQ(d.edtBalance->text(), QStringLiteral("1234.56"));
        QTest::keyClick(d.btnOk, Qt::Key_Space);
    });
    mainWindow().RunCommand(QStringLiteral("现金期初录入"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DebitTotal FROM AAAAAHV WHERE Kind = 0 AND AccountID = '%1'").arg(kCash)).toDouble(),
              1234.56);

    TMessageFormScript yes({QStringLiteral("myok")});
    WhenModalShows<TfrmRPOpen>([](TfrmRPOpen &d) { d.btnOk->click(); });
    mainWindow().RunCommand(QStringLiteral("出纳账启用"));
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("1"));

    // Started: the opening and the month are read-only.
    WhenModalShows<TfrmIniCash>([](TfrmIniCash &d) {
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
        d.chkContinue->setChecked(false);
        addEntry(d, QStringLiteral("10"), QString(), QStringLiteral("备用金"));
    });
    journal->tbAdd->trigger();
    ASSERT_FALSE(cell(*journal, F::Serial, 1).isEmpty());
    TMessageFormScript stop({QStringLiteral("myok"), QStringLiteral("myok")});
    bool stayed = false;
    WhenModalShows<TfrmRPOpen>([&stayed](TfrmRPOpen &d) {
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

    journal->MainGrid->SetRow(1);
    TMessageFormScript remove({QStringLiteral("myok")});
    QTest::keyClick(journal->MainGrid, Qt::Key_Delete);
    TMessageFormScript stopNow({QStringLiteral("myok")});
    WhenModalShows<TfrmRPOpen>([](TfrmRPOpen &d) {
        d.bbCancel->click();
        if (d.isVisible())
            d.reject();
    });
    mainWindow().RunCommand(QStringLiteral("出纳账启用"));
    EXPECT_TRUE(stopNow.Shown.size() == 1) << stopNow.Shown.value(1).Text.toStdString();
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("0"));
}
