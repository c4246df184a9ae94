// A cashier reconciles the demonstration set's first bank account from the menu: automatic
// matching pairs March's movements that both sides have, the saved reconciliation leaves the
// cheque the bank has not paid and the interest the books lack outstanding, and the balance
// reconciliation statement lists exactly those and balances. Hand ticks that do not agree
// fail the manual reconciliation and cannot be saved. The ledger check and the funds daily
// report read the demonstration books.

#include "FreshDemoCashier.h"
#include "GridColumnSetUp.h"
#include "WhenModalShows.h"

#include "CashierCommon.h"
#include "ExEdit.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "uCashBankDateReport.h"
#include "uBankBalanceAdjust.h"
#include "uBankCheck.h"
#include "uBankCheckDialogs.h"
#include "uDailyQueryCond.h"
#include "uMessageForm.h"
#include "uRPAndAccountCheck.h"

#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

const QString kBank = QStringLiteral("000010000400001");

class BankReconciliationWindows : public FreshDemoCashierTest {
protected:
    QString marchEnd() { return Scalar(QStringLiteral("SELECT EndDate FROM AAAAAGH WHERE period = 3")); }
    // The grid's rows with data: their summaries and marks.
    static QStringList marked(const TStringExGrid *grid)
    {
        QStringList rows;
        for (int r = 1; r < grid->RowCount() && !grid->LinkGrid()->Cells(TfrmBankCheck::linkID, r).isEmpty(); ++r)
            rows << grid->Cells(TfrmBankCheck::colSummary, r) + u':' + grid->Cells(TfrmBankCheck::colMark, r);
        return rows;
    }
    static void doubleClick(TStringExGrid *grid, int row)
    {
        grid->SetRow(row);   // scrolled into view
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(TfrmBankCheck::colSummary, row).center());
    }
    static void trigger(QAction *item)
    {
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
    }
};

} // namespace

TEST_F(BankReconciliationWindows, AutomaticMatchingSavedLeavesTheOutstandingItemsAndTheStatementBalances)
{
    mainWindow().RunCommand(QStringLiteral("银行对账"));
    TfrmBankCheck *w = activeWindow<TfrmBankCheck>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->edtSubject->text(), Scalar(QStringLiteral("SELECT CodeName FROM AAAAAGE WHERE SelfID = '%1'").arg(kBank)) + QStringLiteral(" - ")
                                         + Scalar(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = '%1'").arg(kBank)));
    ASSERT_EQ(marked(w->MainGrid).size(), 5);
    ASSERT_EQ(marked(w->CheckGrid).size(), 5);
    EXPECT_EQ(w->MainGrid->RowCount(), 30);

    {
        TMessageFormScript done;
        trigger(w->tbCheck);
        ASSERT_EQ(done.Shown.size(), 1);
        EXPECT_EQ(done.Shown[0].Text, QStringLiteral("自动对账成功！"));
    }
    EXPECT_EQ(marked(w->MainGrid), (QStringList{QStringLiteral("收到货款:自"), QStringLiteral("发放上月工资:自"), QStringLiteral("支付货款:"),
                                                QStringLiteral("缴纳上月增值税:自"), QStringLiteral("收到货款:自")}));
    EXPECT_EQ(marked(w->CheckGrid), (QStringList{QStringLiteral("收到货款:自"), QStringLiteral("发放上月工资:自"),
                                                 QStringLiteral("缴纳上月增值税:自"), QStringLiteral("活期存款利息:"), QStringLiteral("收到货款:自")}));
    EXPECT_TRUE(w->Balanced());
    trigger(w->tbSave);
    EXPECT_FALSE(w->Changed());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHU WHERE IsCheck = 1 AND AccountID = '%1'").arg(kBank)), QStringLiteral("4"));
    w->close();

    // The reopened window lists only what is left.
    mainWindow().RunCommand(QStringLiteral("银行对账"));
    w = activeWindow<TfrmBankCheck>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(marked(w->MainGrid), QStringList{QStringLiteral("支付货款:")});
    EXPECT_EQ(marked(w->CheckGrid), QStringList{QStringLiteral("活期存款利息:")});
    w->close();

    mainWindow().RunCommand(QStringLiteral("余额调节表"));
    TfrmBankBalanceAdjust *a = activeWindow<TfrmBankBalanceAdjust>();
    ASSERT_NE(a, nullptr);
    a->dtpEndDate->setDate(QDate::fromString(marchEnd(), Qt::ISODate));
    const auto cell = [a](int col, int row) { return a->MainGrid->Cells(col, row); };
    EXPECT_EQ(cell(TfrmBankBalanceAdjust::colCoItem, 1), QStringLiteral("银行日记账余额"));
    EXPECT_EQ(cell(TfrmBankBalanceAdjust::colCoTotal, 1), QStringLiteral("421540.00"));
    EXPECT_EQ(cell(TfrmBankBalanceAdjust::colBankTotal, 1), QStringLiteral("425055.60"));
    EXPECT_EQ(cell(TfrmBankBalanceAdjust::colCoTotal, 2), QStringLiteral("125.60"));
    EXPECT_TRUE(cell(TfrmBankBalanceAdjust::colCoItem, 3).endsWith(QStringLiteral("活期存款利息")));
    EXPECT_TRUE(cell(TfrmBankBalanceAdjust::colBankItem, 5).endsWith(QStringLiteral("支付货款")));
    EXPECT_EQ(cell(TfrmBankBalanceAdjust::colBankTotal, 5), QStringLiteral("3390.00"));
    EXPECT_EQ(cell(TfrmBankBalanceAdjust::colCoItem, 6), QStringLiteral("调整后余额"));
    EXPECT_EQ(cell(TfrmBankBalanceAdjust::colCoTotal, 6), QStringLiteral("421665.60"));
    EXPECT_EQ(cell(TfrmBankBalanceAdjust::colBankTotal, 6), QStringLiteral("421665.60"));
    EXPECT_TRUE(a->labEQ->isVisible());
    EXPECT_FALSE(a->labNotEQ->isVisible());
}

// Matches made in 银行对账 but not saved are not in 余额调节表: it says so, and never that it
// balances, until they are saved.
TEST_F(BankReconciliationWindows, TheBalanceStatementSaysWhenMatchesAreNotSaved)
{
    mainWindow().RunCommand(QStringLiteral("银行对账"));
    TfrmBankCheck *w = activeWindow<TfrmBankCheck>();
    ASSERT_NE(w, nullptr);
    {
        TMessageFormScript done;
        trigger(w->tbCheck);
    }
    ASSERT_TRUE(w->Balanced());
    const auto statement = [this] {
        mainWindow().RunCommand(QStringLiteral("余额调节表"));
        TfrmBankBalanceAdjust *a = activeWindow<TfrmBankBalanceAdjust>();
        if (a)
            a->dtpEndDate->setDate(QDate::fromString(marchEnd(), Qt::ISODate));
        return a;
    };
    TfrmBankBalanceAdjust *a = statement();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->labPending->isVisible());
    EXPECT_FALSE(a->labEQ->isVisible());
    EXPECT_FALSE(a->labNotEQ->isVisible());
    a->close();

    w->activateWindow();
    trigger(w->tbSave);
    a = statement();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->labPending->isVisible());
    EXPECT_TRUE(a->labEQ->isVisible());
    EXPECT_EQ(a->MainGrid->Cells(TfrmBankBalanceAdjust::colCoTotal, 6), QStringLiteral("421665.60"));
}

// Any bank account is reconciled: the subject box's button picks another one in 银行对账 and
// in 余额调节表 alike.
TEST_F(BankReconciliationWindows, AnyBankAccountIsPickedInReconciliationAndItsStatement)
{
    const QString other = Scalar(QStringLiteral("SELECT min(SelfID) FROM AAAAAGE WHERE SelfID LIKE '0000100004%' AND NodeSum = 0 "
                                                "AND SelfID <> '%1'").arg(kBank));
    ASSERT_FALSE(other.isEmpty());
    const QString shown = Scalar(QStringLiteral("SELECT CodeName FROM AAAAAGE WHERE SelfID = '%1'").arg(other)) + QStringLiteral(" - ")
                          + Scalar(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = '%1'").arg(other));
    const auto pick = [other](TExEdit *box) {
        EXPECT_TRUE(box->Button().Visible());
        WhenModalShows<TfrmSubjectSelect>([other](TfrmSubjectSelect &picker) {
            picker.tvSubject->setCurrentItem(picker.NodeOfSelfID(other));
            picker.btnOkClick();
        });
        box->findChild<QToolButton *>()->click();
    };
    mainWindow().RunCommand(QStringLiteral("银行对账"));
    TfrmBankCheck *w = activeWindow<TfrmBankCheck>();
    ASSERT_NE(w, nullptr);
    pick(w->edtSubject);
    EXPECT_EQ(w->edtSubject->text(), shown);
    EXPECT_EQ(marked(w->MainGrid).size(),
              Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHU WHERE AccountID = '%1' AND IsCheck = 0").arg(other)).toInt());
    w->close();

    mainWindow().RunCommand(QStringLiteral("余额调节表"));
    TfrmBankBalanceAdjust *a = activeWindow<TfrmBankBalanceAdjust>();
    ASSERT_NE(a, nullptr);
    pick(a->edtSubject);
    EXPECT_EQ(a->edtSubject->text(), shown);
}

TEST_F(BankReconciliationWindows, HandTicksThatDoNotAgreeFailAndCannotBeSaved)
{
    mainWindow().RunCommand(QStringLiteral("银行对账"));
    TfrmBankCheck *w = activeWindow<TfrmBankCheck>();
    ASSERT_NE(w, nullptr);
    w->parentWidget()->showMaximized();
    {
        TMessageFormScript nothing;
        trigger(w->tbBalance);
        ASSERT_EQ(nothing.Shown.size(), 1);
        EXPECT_EQ(nothing.Shown[0].Text, QStringLiteral("请先选择(双击数据行)日记账和对账单中需要对账的行！"));
    }
    // The unpaid cheque against the interest: 3390 paid, 125.60 received.
    doubleClick(w->MainGrid, 3);
    doubleClick(w->CheckGrid, 4);
    EXPECT_EQ(w->MainGrid->Cells(TfrmBankCheck::colMark, 3), QStringLiteral("√"));
    EXPECT_EQ(w->CheckGrid->Cells(TfrmBankCheck::colMark, 4), QStringLiteral("√"));
    doubleClick(w->MainGrid, 29);   // below the data: nothing
    QString verdict;
    WhenModalShows<TfrmMultiMsgBox>([&verdict](TfrmMultiMsgBox &box) {
        verdict = box.labCheckHint->text();
        EXPECT_EQ(box.labDailyLend->text(), QStringLiteral("3390.00"));
        EXPECT_EQ(box.labCheckLend->text(), QStringLiteral("125.60"));
        box.btnOk->click();
    });
    trigger(w->tbBalance);
    EXPECT_EQ(verdict, QStringLiteral("日记账与对账单金额不符，对账失败"));
    EXPECT_FALSE(w->Balanced());
    trigger(w->tbSave);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHU WHERE IsCheck = 1")), QStringLiteral("0"));

    // A tick is taken back; the conditions keep the amount on.
    doubleClick(w->MainGrid, 3);
    EXPECT_TRUE(w->MainGrid->Cells(TfrmBankCheck::colMark, 3).isEmpty());
    WhenModalShows<TfrmAutoCheckCond>([](TfrmAutoCheckCond &d) {
        EXPECT_FALSE(d.chkTotal->isEnabled());
        EXPECT_TRUE(d.chkTotal->isChecked());
        d.chkDate->setChecked(true);
        d.btnOk->click();
    });
    trigger(w->tbQuery);
    EXPECT_EQ(w->Conditions(), bcAmount | bcDate);

    // Cancelling a day without reconciliations warns.
    TMessageFormScript cancel({QStringLiteral("myok"), QStringLiteral("myok")});
    WhenModalShows<TfrmCancelCheck>([](TfrmCancelCheck &d) { d.btnOk->click(); });
    trigger(w->tbDel);
    ASSERT_EQ(cancel.Shown.size(), 2);
    EXPECT_EQ(cancel.Shown[0].Text, QStringLiteral("注意！取消对账后不可恢复，只能重新对账，继续吗？"));
    EXPECT_EQ(cancel.Shown[1].Text, QStringLiteral("注意！选择时间区域没有对账记录不能取消对账！"));
}

namespace {

// The demonstration set as a new user gets it, read only.
class CashierReportWindows : public LoggedInTest {
public:
    CashierReportWindows() : LoggedInTest(LoginOn(LoginSet::DemoBooks)) {}
};

} // namespace

// 会计对账 of the cash subject over the current period: the journal follows the vouchers, so
// every day's difference is nil, and the balances run back from the end date's.
TEST_F(CashierReportWindows, LedgerCheckShowsNoDifferenceWhereTheJournalFollowsTheVouchers)
{
    WhenModalShows<TfrmDailyQueryCond>([](TfrmDailyQueryCond &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("会计对账查询条件"));
        d.btnOk->click();
    });
    mainWindow().RunCommand(QStringLiteral("会计对账"));
    TfrmRPAndAccountCheck *w = activeWindow<TfrmRPAndAccountCheck>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MainGrid->GridCols()[TfrmRPAndAccountCheck::colMonth]->Caption1(), w->Cond.StartDate.left(4));
    int rows = 0;
    while (!w->MainGrid->Cells(TfrmRPAndAccountCheck::colDay, rows + 1).isEmpty())
        ++rows;
    ASSERT_GE(rows, 2);
    for (int r = 1; r <= rows; ++r) {
        EXPECT_TRUE(w->MainGrid->Cells(TfrmRPAndAccountCheck::colDebitDiff, r).isEmpty()) << r;
        EXPECT_EQ(w->MainGrid->Cells(TfrmRPAndAccountCheck::colBalanceDiff, r), QStringLiteral("0.00")) << r;
    }
    EXPECT_EQ(w->MainGrid->Cells(TfrmRPAndAccountCheck::colRPBalance, rows), AmountFieldText(w->CashierBalance()));
    EXPECT_EQ(w->MainGrid->Cells(TfrmRPAndAccountCheck::colBalance, rows), AmountFieldText(w->LedgerBalance()));
    // A day's balance is the next day's less its debits plus its credits.
    const auto amount = [w](int col, int row) { return ReadAmountText(w->MainGrid->Cells(col, row)).value_or(Decimal(0, 4)); };
    EXPECT_EQ(amount(TfrmRPAndAccountCheck::colRPBalance, rows - 1),
              amount(TfrmRPAndAccountCheck::colRPBalance, rows) - amount(TfrmRPAndAccountCheck::colRPDebit, rows)
                  + amount(TfrmRPAndAccountCheck::colRPCredit, rows));
}

// 资金日报表 of the day the first bank account received its first payment: the parent and its
// accounts are listed, the total sums only the leaves; a blank code is refused.
TEST_F(CashierReportWindows, FundsDailyReportTotalsTheLeavesOfTheDay)
{
    const QString day = Scalar(QStringLiteral("SELECT min(KeepAcntDate) FROM AAAAAHU WHERE Period > 0"));
    WhenModalShows<TSCNCashDateReportForm>([day](TSCNCashDateReportForm &d) {
        TMessageFormScript refused;
        d.StartAtype_Edit->clear();
        d.btnOk->click();
        ASSERT_EQ(refused.Shown.size(), 1);
        EXPECT_EQ(refused.Shown[0].Text, QStringLiteral("请输入合法的会计科目编号！"));
        d.StartAtype_Edit->setFocus();
        QTest::keyClicks(d.StartAtype_Edit, QStringLiteral("1002"));
        d.EndAtype_Edit->setFocus();
        d.EndAtype_Edit->selectAll();
        QTest::keyClicks(d.EndAtype_Edit, QStringLiteral("1002"));
        d.EndClass_Edit->setFocus();
        QTest::keyClick(d.EndClass_Edit, Qt::Key_Up);
        d.Cur_DateEdit->setDate(QDate::fromString(day, Qt::ISODate));
        d.btnOk->click();
        EXPECT_EQ(d.Cond.FirstLevel, 2);
        EXPECT_EQ(d.Cond.LastLevel, 3);
    });
    mainWindow().RunCommand(QStringLiteral("资金日报表"));
    auto *w = activeWindow<TCNCashBankDateReportForm>();
    ASSERT_NE(w, nullptr);
    const auto cell = [w](int col, int row) { return w->MainGrid->Cells(col, row); };
    EXPECT_EQ(cell(TCNCashBankDateReportForm::colCode, 1), QStringLiteral("1002"));
    int total = 1;
    while (cell(TCNCashBankDateReportForm::colCode, total) != QStringLiteral("合计"))
        ASSERT_LT(++total, 10);
    EXPECT_EQ(total, 5) << "1002 and its three accounts";
    EXPECT_EQ(cell(TCNCashBankDateReportForm::colDebit, 1), QStringLiteral("67800.00"));
    EXPECT_EQ(cell(TCNCashBankDateReportForm::colDebit, total), QStringLiteral("67800.00")) << "the parent is not summed";
    EXPECT_EQ(cell(TCNCashBankDateReportForm::colBeforeSide, total), QStringLiteral("借"));
    EXPECT_EQ(cell(TCNCashBankDateReportForm::colDebitCount, total), QStringLiteral("1"));
    EXPECT_EQ(cell(TCNCashBankDateReportForm::colBefore, total), cell(TCNCashBankDateReportForm::colBefore, 1));
}

// 资金日报表 opens with the column layout saved by 列配置, as every list does.
TEST_F(CashierReportWindows, FundsDailyReportOpensWithItsSavedColumnLayout)
{
    const TTestGridLayoutFile layouts(files().filePath(QStringLiteral("WinGrid.Dat")));
    const auto open = [this] {
        WhenModalShows<TSCNCashDateReportForm>([](TSCNCashDateReportForm &d) { d.btnOk->click(); });
        mainWindow().RunCommand(QStringLiteral("资金日报表"));
        return activeWindow<TCNCashBankDateReportForm>();
    };
    TCNCashBankDateReportForm *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ColumnShown(*w->MainGrid, TCNCashBankDateReportForm::colName));
    ASSERT_TRUE(HideColumnInSetUp(*w->sb_qz_Setup, QStringLiteral("科目全名")));
    QPointer<TCNCashBankDateReportForm> closing(w);
    w->close();
    QTRY_VERIFY(!closing);

    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(ColumnShown(*w->MainGrid, TCNCashBankDateReportForm::colName));
    EXPECT_TRUE(ColumnShown(*w->MainGrid, TCNCashBankDateReportForm::colCode));
    EXPECT_EQ(w->MainGrid->Cells(TCNCashBankDateReportForm::colCode, 1), QStringLiteral("1001"));
}
