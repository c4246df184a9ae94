// The bank bills from the menu on the demonstration set: an amount of nought is refused, a
// negative one taken; a finished bill opens read-only and is not deleted; the query dialog
// always starts at 全部 and its filter lists the unfinished bills.

#include "FreshDemoCashier.h"
#include "WhenModalShows.h"

#include "StringExGrid.h"
#include "uMessageForm.h"
#include "uTicket.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Fixture that opens the bank bill window on the demonstration set and drives its dialogs the way
// an operator would.
class TicketWindows : public FreshDemoCashierTest {
protected:
    static void type(QLineEdit *box, const QString &text)
    {
        // Focusing and selecting first makes the keystrokes replace what the box holds instead of
        // adding to it, and they pass through the box's own key handling.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // A bill added through 增加 with the amount typed.
    static void add(TfrmTicket *w, const QString &number, const QString &amount)
    {
        // The handler is registered before the trigger because the dialog is modal and would
        // otherwise block the test.
        WhenModalShows<TfrmTicketEdit>([number, amount](TfrmTicketEdit &d) {
            type(d.edtTicketNo, number);
            d.edtBtype->setText(QStringLiteral("北京华联商厦"));
            type(d.edtTotal, amount);
            d.bbYes->click();
        });
        w->tbAdd->trigger();
    }
    static QString cell(TfrmTicket *w, int col, int row) { return w->MainGrid->Cells(col, row); }
};

} // namespace

TEST_F(TicketWindows, ABillIsFinishedOnceAndThenOnlyShown)
{
    mainWindow().RunCommand(QStringLiteral("银行票据管理"));
    TfrmTicket *w = activeWindow<TfrmTicket>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(cell(w, TfrmTicket::colNumber, 1).isEmpty());

    // The dialog stays open after the refusal, so the same dialog then takes the corrected amount
    // of 1500.
    WhenModalShows<TfrmTicketEdit>([](TfrmTicketEdit &d) {
        TMessageFormScript refused;
        type(d.edtTicketNo, QStringLiteral("HP001"));
        d.edtBtype->setText(QStringLiteral("北京华联商厦"));
        type(d.edtTotal, QStringLiteral("0.00"));
        d.bbYes->click();
        ASSERT_EQ(refused.Shown.size(), 1);
        EXPECT_EQ(refused.Shown[0].Text, QStringLiteral("请填写正确的金额，金额不能为零。"));
        EXPECT_EQ(refused.Shown[0].Caption, QStringLiteral("金额"));
        type(d.edtTotal, QStringLiteral("1500"));
        d.bbYes->click();
    });
    w->tbAdd->trigger();
    // A negative amount is accepted, unlike zero.
    add(w, QStringLiteral("HP002"), QStringLiteral("-20"));
    EXPECT_EQ(cell(w, TfrmTicket::colAmount, 1), QStringLiteral("1500.00"));
    EXPECT_EQ(cell(w, TfrmTicket::colAmount, 2), QStringLiteral("-20.00"));
    EXPECT_EQ(cell(w, TfrmTicket::colFinished, 1), QStringLiteral("未完成"));

    w->MainGrid->SetRow(1);
    // 保存 on the selected row marks that bill finished.
    w->tbSave->trigger();
    EXPECT_EQ(cell(w, TfrmTicket::colFinished, 1), QStringLiteral("完成"));
    // Row 1 is selected again so that 修改 opens the finished bill.
    w->MainGrid->SetRow(1);
    WhenModalShows<TfrmTicketEdit>([](TfrmTicketEdit &d) {
        EXPECT_FALSE(d.bbYes->isEnabled());
        EXPECT_TRUE(d.ckFinish->isChecked());
        d.bbExit->click();
    });
    w->tbEdit->trigger();
    {
        // Scoped to this block so that it records only the refusal to delete.
        TMessageFormScript kept;
        w->tbDel->trigger();
        ASSERT_EQ(kept.Shown.size(), 1);
        EXPECT_EQ(kept.Shown[0].Text, QStringLiteral("已经完成的票据不能删除！"));
    }

    WhenModalShows<TfrmTicketFind>([](TfrmTicketFind &d) {
        EXPECT_TRUE(d.rgp1->button(0)->isChecked());
        EXPECT_EQ(d.rgp1->button(0)->text(), QStringLiteral("全部"));
        EXPECT_TRUE(d.edtTicketNo->text().isEmpty());
        // Button 2 is the filter for unfinished bills, so only HP002 should remain in the grid.
        d.rgp1->button(2)->click();
        d.bbYes->click();
    });
    w->tbQuery->trigger();
    EXPECT_EQ(cell(w, TfrmTicket::colNumber, 1), QStringLiteral("HP002"));
    EXPECT_TRUE(cell(w, TfrmTicket::colNumber, 2).isEmpty());
    // The finished bill is still in the table; the query only hid it from the grid.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM BankBill WHERE Finish = 1")), QStringLiteral("1"));
}
