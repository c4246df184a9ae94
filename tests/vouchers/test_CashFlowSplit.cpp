// The voucher window's 流量 (the cash-flow split dialog) and the voucher picker of a subject and
// period, from the real login road on the demonstration set.

#include "LoggedInTest.h"
#include "VoucherTestClient.h"
#include "VoucherWindowFixture.h"

#include "InplaceEdit.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "SetFileWrite.h"
#include "StringExGrid.h"
#include "uAccountBillVoucherForm.h"
#include "uMessageForm.h"
#include "uMoneySAllot.h"
#include "uVoucherSelect.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QPushButton>

namespace {

// Tests the voucher window's cash-flow split dialog and the voucher picker through their real
// dialogs, answering each modal from a callback registered before the action that opens it. Each
// test starts from the fixture's SetUp server settings. Split reads what the server stored for a
// voucher, and Show reopens a saved voucher in a fresh window. The first test runs in a fixed
// order: the split of a new voucher waits for the voucher's save, then a saved voucher's split is
// written on the dialog's save, then a mismatch and a concurrent change are each refused. The
// picker tests save vouchers through a second session and check every value the picker hands back.
const QString kCash = QStringLiteral("0000100003");
const QString kIncome = QStringLiteral("0000300001");
const QString kCost = QStringLiteral("0000600001");

// An amount typed into an empty cell of the grid, as the operator types it (F2 opens the editor).
void TypeInto(TStringExGrid &grid, int col, int row, const QString &text)
{
    // Waits until the grid's window is active so the focus, the cell choice and the F2 press reach
    // the grid rather than another window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.window()));
    grid.setFocus();
    grid.FocusCell(col, row, true);
    QTest::keyClick(&grid, Qt::Key_F2);
    // F2 must have opened a visible inplace editor. The keys are typed into that editor, not into
    // the grid.
    TInplaceEdit *editor = grid.InplaceEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClicks(editor, text);
}

int ItemRow(const TMoneySAllot &d, const QString &code)
{
    // Finds the item by its code column. The tests assert the result is above 0, since row 0 is
    // the caption row.
    return d.MainGrid->LocateRow(TMoneySAllot::colCode, code);
}

} // namespace

class CashFlowWindows : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        // Sets these three named settings to '1' in AAAAAHJ before every test, so each test starts
        // from the same server state.
        ExecAsServer(QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'OpenPeriod', 'period');"));
    }

    // A separate client on the same server. Vouchers and split rows written through it are not
    // made by this window, which is what the concurrency step needs.
    std::unique_ptr<VoucherTestClient> OtherSession() { return demoVoucherClient(server(), QStringLiteral("00000")); }

    // The stored split as "code:input:output" in code order.
    QString Split(int id)
    {
        QStringList rows;
        TClientDataSet *ds = dm().QueryDataSet2;
        if (OpenSqlIntoDataSet(QStringLiteral("SELECT g.CodeName, s.input, s.output FROM CashFlowSplit s JOIN AAAAAGJ g "
                                              "ON g.id = s.msdType WHERE s.BillID = %1 ORDER BY g.CodeName")
                                   .arg(id),
                               ds)) {
            for (ds->First(); !ds->Eof(); ds->Next())
                rows << QStringLiteral("%1:%2:%3")
                            .arg(ds->FieldByName(QStringLiteral("CodeName")).AsString())
                            .arg(ds->FieldByName(QStringLiteral("input")).AsFloat())
                            .arg(ds->FieldByName(QStringLiteral("output")).AsFloat());
            // Closes the shared QueryDataSet2 so later queries can reopen it.
            ds->Close();
        }
        return rows.join(QLatin1Char(' '));
    }

    TfrmBill_AccountForm *Show(int id)
    {
        // Closes every MDI window first, so activeWindow returns the window ShowVoucherForm just
        // opened and not an older one.
        mainWindow().MdiArea->closeAllSubWindows();
        ShowVoucherForm(1000, id, u'D', u'E');
        return activeWindow<TfrmBill_AccountForm>();
    }
};

TEST_F(CashFlowWindows, ASplitIsTypedSavedWithTheVoucherChangedAndRefusedWhenItDoesNotFit)
{
    mainWindow().MdiArea->closeAllSubWindows();
    mainWindow().RunCommand(QStringLiteral("凭证录入"));
    TfrmBill_AccountForm *w = activeWindow<TfrmBill_AccountForm>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->acCashFlow->isEnabled());
    {
        // With no lines yet, 流量 only shows a message, answered with myok.
        TMessageFormScript script({QStringLiteral("myok")});
        w->acCashFlow->trigger();
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("该凭证没有需要核算现金流量的科目，不用进行分配！"));
    }
    w->SelectVoucherType(0);
    // A balanced pair: 100 debit on 1001 and 100 credit on 5001, so the dialog has cash to split.
    PutVoucherLine(*w, 1, kCash, QStringLiteral("1001"), 100, 0);
    PutVoucherLine(*w, 2, kIncome, QStringLiteral("5001"), 0, 100);

    // A new voucher: the split waits for the save.
    WhenModalShows<TMoneySAllot>([](TMoneySAllot &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("现金流量金额分配"));
        EXPECT_EQ(d.MainGrid->RowCount(), 20) << "the nineteen items of the standard list";
        EXPECT_EQ(d.MainGrid->GridCols()[TMoneySAllot::colName]->Caption(), QStringLiteral("现金流量名称"));
        const int sales = ItemRow(d, QStringLiteral("0101"));
        ASSERT_GT(sales, 0);
        d.MainGrid->FocusCell(TMoneySAllot::colName, sales, true);
        // Pressed while the name column has focus, 取借方现金 must leave the cell as it is. Pressed on
        // the input column, it fills in the 100 debited to cash.
        d.btnDebitCash->click();
        EXPECT_EQ(d.MainGrid->Cells(TMoneySAllot::colName, sales), QStringLiteral("销售产成品、商品、提供劳务收到的现金"))
            << "取借方现金 off the amount columns does nothing";
        d.MainGrid->FocusCell(TMoneySAllot::colInput, sales, true);
        d.btnDebitCash->click();
        EXPECT_EQ(StrToFloatKind(dkAmount, d.MainGrid->Cells(TMoneySAllot::colInput, sales)), 100.0);
        d.btnSave->click();
    });
    w->acCashFlow->trigger();
    // The voucher is not saved yet, so the dialog's save only holds the split in
    // Document.CashFlow, marked pending with mode 0.
    EXPECT_TRUE(w->Document.CashFlow.Pending);
    EXPECT_EQ(w->Document.CashFlow.Mode, 0);
    w->Head.Number = 0;
    {
        TMessageFormScript script({QStringLiteral("myok")});
        // The split must go out with SaveVoucher. Any message shown while saving fails the test.
        ASSERT_TRUE(w->SaveVoucher());
        for (const TShownMessage &m : script.Shown)
            ADD_FAILURE() << "saving said " << m.Text.toStdString();
    }
    const int id = w->Head.BillID;
    EXPECT_EQ(Split(id), QStringLiteral("0101:100:0"));
    // The stored split takes the voucher's date as it stands in the date box.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"DATE\" FROM CashFlowSplit WHERE BillID = %1").arg(id)), w->date_edit->text());

    // A saved voucher: the split is read from the server and written at once.
    w = Show(id);
    ASSERT_NE(w, nullptr);
    WhenModalShows<TMoneySAllot>([](TMoneySAllot &d) {
        const int sales = ItemRow(d, QStringLiteral("0101")), other = ItemRow(d, QStringLiteral("0102"));
        EXPECT_EQ(StrToFloatKind(dkAmount, d.MainGrid->Cells(TMoneySAllot::colInput, sales)), 100.0);
        // Cleared first because TypeInto types into an empty cell, and the old 100 would otherwise
        // stay.
        d.MainGrid->SetCells(TMoneySAllot::colInput, sales, QString());
        TypeInto(*d.MainGrid, TMoneySAllot::colInput, sales, QStringLiteral("60"));
        TypeInto(*d.MainGrid, TMoneySAllot::colInput, other, QStringLiteral("40"));
        d.btnSave->click();
    });
    {
        TMessageFormScript script;
        w->acCashFlow->trigger();
        // For a saved voucher the dialog's save writes at once and shows no message, so nothing is
        // left pending.
        EXPECT_TRUE(script.Shown.isEmpty()) << script.Shown.value(0).Text.toStdString();
    }
    EXPECT_EQ(Split(id), QStringLiteral("0101:60:0 0102:40:0"));
    EXPECT_FALSE(w->Document.CashFlow.Pending);

    // Less than the cash received: the server's message, and the stored split stays.
    WhenModalShows<TMoneySAllot>([](TMoneySAllot &d) {
        // 0101 becomes 50 while 0102 keeps 40. The total of 90 falls short of the 100 received, so
        // the server refuses with 不符.
        d.MainGrid->SetCells(TMoneySAllot::colInput, ItemRow(d, QStringLiteral("0101")), QString());
        TypeInto(*d.MainGrid, TMoneySAllot::colInput, ItemRow(d, QStringLiteral("0101")), QStringLiteral("50"));
        d.btnSave->click();
    });
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->acCashFlow->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_TRUE(script.Shown[0].Text.contains(QStringLiteral("不符"))) << script.Shown[0].Text.toStdString();
    }
    EXPECT_EQ(Split(id), QStringLiteral("0101:60:0 0102:40:0"));

    // Changed by another session while the dialog was open: refused, the other's split stays.
    w = Show(id);
    ASSERT_NE(w, nullptr);
    auto other = OtherSession();
    // While this dialog is open, the other session rewrites the split through its own prepare, a
    // Mode -2 call, an ItemID 3 row of 100, and a finish that returns 0. The final check expects
    // that to leave 0102:100:0.
    WhenModalShows<TMoneySAllot>([&other, id](TMoneySAllot &d) {
        other->invoke(QStringLiteral("PrepareVoucherCashFlow"), {{"BillID", id}});
        other->invoke(QStringLiteral("CashFlowAssignmentRows"),
                      {{"Mode", -2},
                                                                                       {"Date", QString()},
                                                                                       {"BillID", id},
                                                                                       {"Inflow", 0},
                                                                                       {"Outflow", 0}});
        other->invoke(QStringLiteral("CashFlowAssignmentRows"),
                      {{"Date", QString()},
                                                                                       {"BillID", id},
                                                                                       {"ItemID", 3},
                                                                                       {"Inflow", 100},
                                                                                       {"Outflow", 0}});
        EXPECT_EQ(other->invoke(QStringLiteral("FinishCashFlowAssignment"), {{"BillID", id}}).result().toInt(), 0);
        d.MainGrid->SetCells(TMoneySAllot::colInput, ItemRow(d, QStringLiteral("0101")), QString());
        d.MainGrid->SetCells(TMoneySAllot::colInput, ItemRow(d, QStringLiteral("0102")), QString());
        // This window then tries 100 on 0101 from the data it read before the other session's
        // change.
        TypeInto(*d.MainGrid, TMoneySAllot::colInput, ItemRow(d, QStringLiteral("0101")), QStringLiteral("100"));
        d.btnSave->click();
    });
    {
        // The save is refused as changed by another operator, and the other session's split stays
        // stored.
        TMessageFormScript script({QStringLiteral("myok")});
        w->acCashFlow->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_TRUE(script.Shown[0].Text.contains(QStringLiteral("已被其他操作员修改"))) << script.Shown[0].Text.toStdString();
    }
    EXPECT_EQ(Split(id), QStringLiteral("0102:100:0"));
}

TEST_F(CashFlowWindows, ThePickerListsThePeriodsVouchersOfTheSubjectAndReturnsTheChosenOne)
{
    auto c = OtherSession();
    // Four lines whose sides balance: debits 60+30+10 and a credit of 100. kIncome sits on one
    // line only, on the credit side.
    const SaveResult saved = c->saveVoucher(dayIn(5), {{kCash, 60, 0}, {kIncome, 0, 100}, {kCost, 30, 0}, {kCost, 10, 0}});
    ASSERT_EQ(saved.result, 0) << saved.message.toStdString();
    // Shown as every window shows a voucher: its type's short name, "_" and its number.
    const QString number =
        Scalar(QStringLiteral("SELECT t.vtShortName FROM AAAAAHR h JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE WHERE h.BillID = %1").arg(saved.id))
            .trimmed()
        + u'_' + Scalar(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(saved.id));

    int period = 6, billId = 0;
    QString voucherNo, others, summary;
    // Set to -1 so a cancel that writes nothing to debit and credit would show.
    Decimal debit(-1, 0), credit(-1, 0);
    // An empty period: thirty empty rows, 选中 does nothing; then 取消.
    WhenModalShows<TfrmVoucherSelect>([](TfrmVoucherSelect &d) {
        EXPECT_EQ(d.cbPeriod->currentText(), QStringLiteral("06  六月"));
        EXPECT_FALSE(d.chkSelected->isChecked());
        // An empty period still shows 30 rows, all blank.
        EXPECT_EQ(d.VoucherGrid->RowCount(), 30);
        EXPECT_TRUE(d.VoucherGrid->Cells(TfrmVoucherSelect::colNumber, 1).isEmpty());
        d.btnSelect->click();
        EXPECT_TRUE(d.isVisible()) << "an empty row is no choice";
        d.btnCancel->click();
    });
    // On 取消 the picker returns false and leaves period and billId as they were passed in.
    EXPECT_FALSE(SelectVoucher(kIncome, period, billId, voucherNo, debit, credit, others, summary));
    EXPECT_EQ(period, 6);
    EXPECT_EQ(billId, 0);

    // Period 05 chosen in the window: its voucher, the amounts on the subject, the other
    // subjects' codes in the order of the lines.
    WhenModalShows<TfrmVoucherSelect>([number](TfrmVoucherSelect &d) {
        // Index 4 is period 05, as the check on period after the choice confirms.
        d.cbPeriod->setCurrentIndex(4);
        EXPECT_EQ(d.VoucherGrid->Cells(TfrmVoucherSelect::colNumber, 1), number);
        EXPECT_TRUE(d.VoucherGrid->Cells(TfrmVoucherSelect::colNumber, 2).isEmpty());
        d.VoucherGrid->SetRow(1);
        d.btnSelect->click();
    });
    ASSERT_TRUE(SelectVoucher(kIncome, period, billId, voucherNo, debit, credit, others, summary));
    EXPECT_EQ(period, 5);
    EXPECT_EQ(billId, saved.id);
    EXPECT_EQ(voucherNo, number);
    // Only kIncome's own line counts: no debit and a credit of 100. The other lines' subjects go
    // into others in line order.
    EXPECT_EQ(debit, Decimal());
    EXPECT_EQ(credit, Decimal(100, 0));
    EXPECT_EQ(others, QStringLiteral("1001,4001,4001"));
    EXPECT_EQ(summary, QStringLiteral("备注"));
}

// Three hundred trillion and a fen is beyond a double's steps (1/16 there): the picker hands
// the line's amount over to the fen.
TEST_F(CashFlowWindows, ThePickerHandsOverAnAmountBeyondADoublesDigitsExactly)
{
    auto c = OtherSession();
    const SaveResult saved = c->saveVoucher(dayIn(5), {{kCash, 1, 0}, {kIncome, 0, 1}});
    ASSERT_EQ(saved.result, 0) << saved.message.toStdString();
    const QString big = exactLiteral("300000000000000.01", Decimal::kMoneyScale);
    // Raises only the nonzero side of each line to the large amount, written as an exact literal
    // at money scale, so the voucher stays balanced.
    ExecAsServer(QStringLiteral("UPDATE AAAAAHO SET DEBITTOTAL = %2 WHERE BillID = %1 AND DEBITTOTAL <> 0").arg(saved.id).arg(big));
    ExecAsServer(QStringLiteral("UPDATE AAAAAHO SET LENDTOTAL = %2 WHERE BillID = %1 AND LENDTOTAL <> 0").arg(saved.id).arg(big));
    WhenModalShows<TfrmVoucherSelect>([id = saved.id](TfrmVoucherSelect &d) {
        d.cbPeriod->setCurrentIndex(4);
        int row = 1;
        // Searches by the BillID held in the linked grid, because period 05 may list other
        // vouchers saved by the suite.
        while (row < d.VoucherGrid->RowCount() && d.VoucherGrid->LinkGrid()->Cells(TfrmVoucherSelect::linkBillID, row) != QString::number(id))
            ++row;
        ASSERT_LT(row, d.VoucherGrid->RowCount());
        EXPECT_EQ(d.VoucherGrid->Cells(TfrmVoucherSelect::colCredit, row), QStringLiteral("300000000000000.01"));
        d.VoucherGrid->SetRow(row);
        d.btnSelect->click();
    });
    int period = 5, billId = 0;
    QString voucherNo, others, summary;
    Decimal debit, credit;
    ASSERT_TRUE(SelectVoucher(kIncome, period, billId, voucherNo, debit, credit, others, summary));
    EXPECT_EQ(billId, saved.id);
    EXPECT_EQ(debit, Decimal());
    // Compared as a parsed Decimal, so even a one-fen loss would fail.
    EXPECT_EQ(credit, *Decimal::parse(u"300000000000000.01"));
    // Deletes the voucher whose amounts were raised directly in the database, and expects result
    // 0.
    EXPECT_EQ(c->deleteVoucher(saved.id).result, 0);
}
