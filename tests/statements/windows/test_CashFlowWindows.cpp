// The cash-flow windows from the main window's menu on the demonstration set with its books,
// logged in as the login wizard does: an item added through its dialog, an opening amount
// typed for a month before the books began, January's vouchers prepared (the one left
// unassigned split in its dialog, a voucher locked and unlocked) and the statement computed.

#include "LoggedInTest.h"
#include "StatementComputeCalls.h"
#include "WhenModalShows.h"

#include "ExEdit.h"
#include "StringExGrid.h"
#include "uAddMoneyStreamItem.h"
#include "uBalanceSheetReport.h"
#include "uEditMoneyStreamItem.h"
#include "uMessageForm.h"
#include "uMoneySAllot.h"
#include "uMoneyStreamDataFilter.h"
#include "uMoneyStreamDataReady.h"
#include "uMoneyStreamInitData.h"
#include "uReportPeriod.h"
#include "uSelectDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class CashFlowWindows : public LoggedInTest {
public:
    CashFlowWindows() : LoggedInTest(LoginOn(LoginSet::DemoBooks)) {}

protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        ASSERT_TRUE(seeded::logIn(client, server().port(), setName(), QStringLiteral("00000")));
    }
    template <class T> T *open(const QString &command)
    {
        mainWindow().RunCommand(command);
        return activeWindow<T>();
    }
    static int rowOf(TStringExGrid &grid, int col, const QString &text)
    {
        for (int r = 1; r < grid.RowCount(); ++r)
            if (grid.Cells(col, r) == text)
                return r;
        return -1;
    }
    // Answers the period dialog with January, vouchers already complete included.
    static void answerJanuary()
    {
        WhenModalShows<TMoneyStreamFilter>([](TMoneyStreamFilter &d) {
            d.cbxTo->setCurrentIndex(0);
            d.cbxFrom->setCurrentIndex(0);
            d.chkComplete->setChecked(true);
            QTest::keyClick(&d, Qt::Key_Return);
        });
    }

    wire::WireClient client;
};

TEST_F(CashFlowWindows, AnItemIsAddedThroughItsDialogUntilTheOperatorLeavesIt)
{
    auto *list = open<TEMoneySTform>(QStringLiteral("现金流量代码设置"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->MainGrid->Cells(TEMoneySTform::colCode, 2), QStringLiteral("0101"));
    EXPECT_EQ(list->MainGrid->Cells(TEMoneySTform::colDirection, 4), QStringLiteral("流出"));
    QStringList captions;
    // First an odd code, refused by the dialog itself; then the item; then 退出 ends the series.
    WhenModalShows<TAddMoneyStreamform>([&](TAddMoneyStreamform &d) {
        captions << d.windowTitle();
        d.edtName->setText(QStringLiteral("支付的罚款"));
        QTest::keyClicks(d.edtCode, QStringLiteral("010-7"));
        EXPECT_EQ(d.edtCode->text(), QStringLiteral("0107")) << "a sign is no code character";
        d.edtCode->setText(QStringLiteral("010"));
        d.rbOut->click();
        {
            TMessageFormScript script({QStringLiteral("myok")});
            d.rbOut->setFocus();
            QTest::keyClick(d.rbOut, Qt::Key_Return);
            ASSERT_EQ(script.Shown.size(), 1);
            EXPECT_EQ(script.Shown[0].Text, QStringLiteral("代码的位数应为偶数"));
        }
        QTest::keyClick(d.edtCode, Qt::Key_7);
        d.rbOut->setFocus();
        QTest::keyClick(d.rbOut, Qt::Key_Return);
        WhenModalShows<TAddMoneyStreamform>([&](TAddMoneyStreamform &again) {
            captions << again.windowTitle();
            EXPECT_TRUE(again.edtCode->text().isEmpty()) << "the next item starts empty";
            QTest::keyClick(&again, Qt::Key_Escape);
        });
    });
    QTest::keyClick(list->MainGrid, Qt::Key_Insert);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("增加现金流量项目"), QStringLiteral("增加现金流量项目")}));
    const int row = rowOf(*list->MainGrid, TEMoneySTform::colCode, QStringLiteral("0107"));
    ASSERT_GT(row, 0);
    EXPECT_EQ(list->MainGrid->Cells(TEMoneySTform::colName, row), QStringLiteral("支付的罚款"));
    EXPECT_EQ(list->MainGrid->Cells(TEMoneySTform::colDirection, row), QStringLiteral("流出"));
    EXPECT_EQ(Scalar(QStringLiteral("select Direction from AAAAAGJ where CodeName = '0107'")), QStringLiteral("-"));

    // A parent keeps its children: deleting it is refused before the server is asked.
    list->MainGrid->SetRow(1);
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    QTest::keyClick(list->MainGrid, Qt::Key_Delete);
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("该项目有下级项目，不能删除！"));
    list->close();
}

TEST_F(CashFlowWindows, AnOpeningAmountIsStoredAsTheCursorLeavesItsCell)
{
    const QString started = Scalar(QStringLiteral("select Value from AAAAAHJ where Name = 'INIDATE'"));
    ExecAsServer(QStringLiteral("UPDATE AAAAAHJ SET Value = '%1-05-01' WHERE Name = 'INIDATE'").arg(started.left(4)));
    auto *w = open<TMoneyStreamIniform>(QStringLiteral("现金流量初始数据"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cbxMonth->count(), 4);
    EXPECT_EQ(w->cbxMonth->currentText(), QStringLiteral("四月份"));
    const int row = rowOf(*w->MainGrid, TMoneyStreamIniform::colCode, QStringLiteral("0102"));
    ASSERT_GT(row, 0);
    w->MainGrid->setFocus();
    w->MainGrid->FocusCell(TMoneyStreamIniform::colInflow, row, true);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12.5.-"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    w->MainGrid->FocusCell(TMoneyStreamIniform::colOutflow, row, true);
    EXPECT_EQ(seeded::exact(Scalar(QStringLiteral("select D_Ttl04 from AAAAAGJ where CodeName = '0102'"))), Decimal(125, 1))
        << "a second point and a minus sign are not typed";
    EXPECT_EQ(seeded::exact(w->MainGrid->Cells(TMoneyStreamIniform::colInflow, row)), Decimal(125, 1));
    w->close();
    ExecAsServer(QStringLiteral("UPDATE AAAAAHJ SET Value = '%1' WHERE Name = 'INIDATE'").arg(started));
}

// Three hundred trillion and a fen: beyond a double's steps there (1/16), kept to the fen on
// its way to the server and back into the grid.
TEST_F(CashFlowWindows, AnOpeningAmountBeyondADoublesDigitsStaysExact)
{
    const QString started = Scalar(QStringLiteral("select Value from AAAAAHJ where Name = 'INIDATE'"));
    ExecAsServer(QStringLiteral("UPDATE AAAAAHJ SET Value = '%1-05-01' WHERE Name = 'INIDATE'").arg(started.left(4)));
    auto *w = open<TMoneyStreamIniform>(QStringLiteral("现金流量初始数据"));
    ASSERT_NE(w, nullptr);
    const int row = rowOf(*w->MainGrid, TMoneyStreamIniform::colCode, QStringLiteral("0102"));
    ASSERT_GT(row, 0);
    w->MainGrid->setFocus();
    w->MainGrid->FocusCell(TMoneyStreamIniform::colOutflow, row, true);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("300000000000000.01"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    w->MainGrid->FocusCell(TMoneyStreamIniform::colInflow, row, true);
    const Decimal typed = *Decimal::parse(u"300000000000000.01");
    EXPECT_EQ(seeded::exact(Scalar(QStringLiteral("select L_Ttl04 from AAAAAGJ where CodeName = '0102'"))), typed);
    w->close();
    w = open<TMoneyStreamIniform>(QStringLiteral("现金流量初始数据"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MainGrid->Cells(TMoneyStreamIniform::colOutflow, row), QStringLiteral("300000000000000.01"));
    w->close();
    ExecAsServer(QStringLiteral("UPDATE AAAAAGJ SET L_Ttl04 = 0 WHERE CodeName = '0102'"));
    ExecAsServer(QStringLiteral("UPDATE AAAAAHJ SET Value = '%1' WHERE Name = 'INIDATE'").arg(started));
}

TEST_F(CashFlowWindows, JanuaryIsPreparedAndTheStatementShowsWhatTheServerComputes)
{
    answerJanuary();
    auto *w = open<TMoneyStreamReady>(QStringLiteral("现金流量数据准备"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblPeriods->text(), QStringLiteral("会计期间 1 至 1"));
    TStringExGrid &grid = *w->MainGrid;
    TStringExGrid &link = *grid.LinkGrid();
    // Every cash voucher of January not yet complete is split in its dialog to the catch-all item
    // of its direction.
    int split = 0;
    for (int r = 1; r < grid.RowCount() && !grid.Cells(TMoneyStreamReady::colSubject, r).isEmpty(); ++r) {
        if (link.Cells(TMoneyStreamReady::linkComplete, r) != QLatin1String("0") || grid.Cells(TMoneyStreamReady::colNo, r).isEmpty())
            continue;
        const Decimal net = w->VoucherCash(link.Cells(TMoneyStreamReady::linkBill, r).toInt()).difference();
        grid.FocusCell(TMoneyStreamReady::colSubject, r, true);
        WhenModalShows<TMoneySAllot>([net](TMoneySAllot &d) {
            const bool in = net > Decimal();
            const int item = rowOf(*d.MainGrid, TMoneySAllot::colCode, in ? QStringLiteral("0102") : QStringLiteral("0106"));
            ASSERT_GT(item, 0);
            d.MainGrid->SetCells(in ? TMoneySAllot::colInput : TMoneySAllot::colOutput, item, (in ? net : -net).rescaled(2).toString());
            d.btnSave->click();
        });
        QTest::keyClick(&grid, Qt::Key_Return);
        ASSERT_LT(++split, 60) << "a voucher stays unassigned after its split";
        r = 0;   // the grid was loaded again
    }
    for (int r = 1; r < grid.RowCount() && !grid.Cells(TMoneyStreamReady::colSubject, r).isEmpty(); ++r)
        EXPECT_EQ(link.Cells(TMoneyStreamReady::linkComplete, r), QStringLiteral("1")) << "row " << r;
    EXPECT_EQ(Scalar(QStringLiteral("select count(distinct BillID) from CashFlowSplit")).toInt(), split);

    // A lock keeps the split closed until it is taken off again.
    grid.FocusCell(TMoneyStreamReady::colSubject, 1, true);
    w->acLock->trigger();
    EXPECT_TRUE(w->acLock->isChecked());
    EXPECT_FALSE(w->acCashFlow->isEnabled());
    const QString bill = link.Cells(TMoneyStreamReady::linkBill, 1);
    EXPECT_EQ(Scalar(QStringLiteral("select CASHFLOWLOCK from AAAAAHR where BillID = %1").arg(bill)), QStringLiteral("1"));
    w->acLock->trigger();
    EXPECT_FALSE(w->acLock->isChecked());
    EXPECT_TRUE(w->acCashFlow->isEnabled());
    w->close();

    auto *statement = open<TfrmZcfz>(QStringLiteral("现金流量表"));
    ASSERT_NE(statement, nullptr);
    WhenModalShows<TDlgAutoRepData>([](TDlgAutoRepData &period) {
        period.cbMonth->setCurrentIndex(0);   // January
        period.btnOK->click();
    });
    statement->tbRefresh->trigger();
    const ComputedStatement expected = computeStoredStatement(client, -300, 1);
    ASSERT_TRUE(expected.failure.isEmpty()) << expected.failure.toStdString();
    EXPECT_EQ(filledLines(statement->ShownRows(*statement->MainGrid)), filledLines(expected.values));
    EXPECT_EQ(statement->MainGrid->GridCols()[3]->Caption(), QStringLiteral("金额"));
    // Every movement of January assigned: the net increase is the closing less the opening cash.
    EXPECT_EQ(expected.amount(u'C', 23), expected.amount(u'C', 25) - expected.amount(u'C', 24));
    EXPECT_NE(expected.amount(u'C', 23), Decimal(0, 2));
    statement->close();
}

TEST_F(CashFlowWindows, ThePeriodDialogNeverAsksForASpanThatRunsBackwards)
{
    TMoneyStreamFilter dialog(&mainWindow());
    const struct {
        QComboBox *moved;
        int to;
        int from, last;   // what the lists show after
    } cases[] = {
        {dialog.cbxTo, 5, 0, 5},
        {dialog.cbxFrom, 8, 8, 8},    // the last period follows the first
        {dialog.cbxTo, 2, 2, 2},      // the first follows the last
        {dialog.cbxFrom, 1, 1, 2},
    };
    for (const auto &k : cases) {
        k.moved->setCurrentIndex(k.to);
        EXPECT_EQ(dialog.cbxFrom->currentIndex(), k.from);
        EXPECT_EQ(dialog.cbxTo->currentIndex(), k.last);
    }
    // Periods 2 to 3 of the set's own table, their first and last day.
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FromDate, Scalar(QStringLiteral("select StartDate from AAAAAGH where period = 2")).left(10));
    EXPECT_EQ(dialog.ToDate, Scalar(QStringLiteral("select EndDate from AAAAAGH where period = 3")).left(10));
}

// A login dated in another month than today: the preparation's period dialog and the
// statements' report date start from the login date, not from today.
class AtALoginDate : public LoggedInTest {
public:
    static LoginOptions Options()
    {
        LoginOptions options = LoginOn(LoginSet::DemoBooks);
        const QDate today = QDate::currentDate();
        options.workingDate = QDate(today.year(), today.month() == 3 ? 4 : 3, 10);
        return options;
    }
    AtALoginDate() : LoggedInTest(Options()) {}
};

TEST_F(AtALoginDate, ThePreparationAndTheStatementsStartFromTheLoginDate)
{
    const QDate login = Options().workingDate;
    ASSERT_EQ(dm().GetWorkingDate(), login);
    bool asked = false;
    WhenModalShows<TMoneyStreamFilter>([&](TMoneyStreamFilter &d) {
        asked = true;
        EXPECT_EQ(d.edtYear->value(), login.year());
        EXPECT_EQ(d.cbxFrom->currentIndex(), login.month() - 1);
        EXPECT_EQ(d.cbxTo->currentIndex(), login.month() - 1);
        d.btnCancel->click();
    });
    mainWindow().RunCommand(QStringLiteral("现金流量数据准备"));
    EXPECT_TRUE(asked);
    if (auto *ready = activeWindow<TMoneyStreamReady>())
        ready->close();
    mainWindow().RunCommand(QStringLiteral("利润表"));
    auto *statement = activeWindow<TfrmZcfz>();
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->DatePicker->date(), login);
    statement->close();
}

// 选择日期 opens on today's year and month, whatever it is given; a caller that works on a
// month of its own (the payroll's) has it open there. A year of 21930 stays today's.
TEST_F(AtALoginDate, TheYearAndMonthPickerOpensOnTodayUnlessToldToOpenOnItsMonth)
{
    const QDate today = QDate::currentDate(), login = Options().workingDate;
    ASSERT_NE(login.month(), today.month());
    const struct {
        TSelectDateStart start;
        int year, month;
        QDate shown;
        bool yearEditable;
    } cases[] = {
        {TSelectDateStart::Today, login.year(), login.month(), today, true},
        {TSelectDateStart::Given, login.year(), login.month(), login, true},
        {TSelectDateStart::Given, 2100, 5, today, true},   // a year the dialog does not offer
        {TSelectDateStart::Today, 21930, 0, today, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.year).arg(c.month).toStdString());
        SelectDateScript = [&c](TdlgSelectDate &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("选择日期"));
            EXPECT_EQ(d.udYear->value(), c.shown.year());
            EXPECT_EQ(d.cbMonth->currentText(), QString::number(c.shown.month()));
            EXPECT_EQ(d.udYear->isEnabled(), c.yearEditable);
            QTest::keyClick(d.cbMonth, Qt::Key_End);
            d.btnOk->click();
            return d.result();
        };
        int year = c.year, month = c.month;
        EXPECT_TRUE(SelectYearMonth(year, month, c.start));
        EXPECT_EQ(year, c.shown.year());
        EXPECT_EQ(month, 12);
    }
    // 取消 chooses nothing.
    SelectDateScript = [](TdlgSelectDate &d) {
        d.btnCancel->click();
        return d.result();
    };
    int year = login.year(), month = login.month();
    EXPECT_FALSE(SelectYearMonth(year, month));
    EXPECT_EQ(QDate(year, month, 1), QDate(login.year(), login.month(), 1));
    SelectDateScript = nullptr;
}

} // namespace
