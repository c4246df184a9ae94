// The cheque book from the menu on the demonstration set: a range of numbers bought keeps its
// width across a carry, a range out of order is refused; a cheque handed out, then written
// off, offers only the write-off again; only an unused cheque is deleted, and a deleted one
// leaves the list.

#include "FreshDemoCashier.h"
#include "WhenModalShows.h"

#include "StringExGrid.h"
#include "uCheckManage.h"
#include "uMessageForm.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kBank = QStringLiteral("000010000400001");

class ChequeWindows : public FreshDemoCashierTest {
protected:
    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    static QString cell(TFrm_checkmanage *w, int col, int row) { return w->MainGrid->Cells(col, row); }
    static int rows(TFrm_checkmanage *w)
    {
        int n = 0;
        while (w->MainGrid->LinkGrid()->Cells(1, n + 1).toLongLong() != 0)
            ++n;
        return n;
    }
};

} // namespace

TEST_F(ChequeWindows, ARangeIsBoughtInOrderAndACheckMovesForwardOnly)
{
    mainWindow().RunCommand(QStringLiteral("支票管理"));
    TFrm_checkmanage *w = activeWindow<TFrm_checkmanage>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rows(w), 0);
    EXPECT_FALSE(w->tbEdit->isEnabled());

    WhenModalShows<TFrm_buycheck>([](TFrm_buycheck &d) {
        TMessageFormScript refused;
        d.b_ok->click();
        d.BankID = kBank;   // as the bank picker leaves it
        d.TovPickEdit1->setText(QStringLiteral("工商银行"));
        type(d.Edit1, QStringLiteral("100"));
        type(d.Edit2, QStringLiteral("99"));
        d.b_ok->click();
        type(d.Edit1, QStringLiteral("099"));
        type(d.Edit2, QStringLiteral("0100"));
        d.b_ok->click();
        ASSERT_EQ(refused.Shown.size(), 3);
        EXPECT_EQ(refused.Shown[0].Text, QStringLiteral("必须选择银行名称！！"));
        EXPECT_EQ(refused.Shown[1].Text, QStringLiteral("支票起始号不能大于支票结束号！"));
        EXPECT_EQ(refused.Shown[2].Text, QStringLiteral("支票起始号和结束号位数不相同！"));
        type(d.Edit1, QStringLiteral("0095"));
        type(d.Edit2, QStringLiteral("0105"));
        d.ComboBox1->setCurrentIndex(1);
        d.b_ok->click();
    });
    w->tbAdd->trigger();
    ASSERT_EQ(rows(w), 11);
    EXPECT_EQ(cell(w, TFrm_checkmanage::colNumber, 5), QStringLiteral("0099"));
    EXPECT_EQ(cell(w, TFrm_checkmanage::colNumber, 6), QStringLiteral("0100"));
    EXPECT_EQ(cell(w, TFrm_checkmanage::colStatus, 1), QStringLiteral("未使用"));
    EXPECT_EQ(cell(w, TFrm_checkmanage::colKind, 1), QStringLiteral("转账支票"));
    EXPECT_TRUE(w->tbEdit->isEnabled());

    // The first handed out with a limit and an amount.
    w->MainGrid->SetRow(1);
    WhenModalShows<TFrm_checkuse>([](TFrm_checkuse &d) {
        EXPECT_EQ(d.Edit2->text(), QStringLiteral("0095"));
        EXPECT_TRUE(d.b_hx->isEnabled() && d.b_zf->isEnabled() && d.b_whx->isEnabled());
        d.Edit3->setText(QStringLiteral("李四"));
        type(d.Edit4, QStringLiteral("500"));
        type(d.Edit5, QStringLiteral("300"));
        d.b_hx->click();
    });
    w->tbEdit->trigger();
    EXPECT_EQ(cell(w, TFrm_checkmanage::colStatus, 1), QStringLiteral("领用"));
    EXPECT_EQ(cell(w, TFrm_checkmanage::colAmount, 1), QStringLiteral("300.00"));
    {
        TMessageFormScript used;
        w->tbDel->trigger();
        ASSERT_EQ(used.Shown.size(), 1);
        EXPECT_EQ(used.Shown[0].Text, QStringLiteral("该支票已经使用，不能删除！"));
    }

    // Written off; opened again it offers only the write-off.
    WhenModalShows<TFrm_checkuse>([](TFrm_checkuse &d) {
        d.TovPickEdit3->setText(QStringLiteral("王五"));
        d.b_zf->click();
    });
    w->tbEdit->trigger();
    EXPECT_EQ(cell(w, TFrm_checkmanage::colStatus, 1), QStringLiteral("核销"));
    WhenModalShows<TFrm_checkuse>([](TFrm_checkuse &d) {
        EXPECT_FALSE(d.b_hx->isEnabled());
        EXPECT_TRUE(d.b_zf->isEnabled());
        EXPECT_FALSE(d.b_whx->isEnabled());
        d.b_out->click();
    });
    w->tbEdit->trigger();

    // An unused one is deleted after the question, and leaves the list.
    w->MainGrid->SetRow(2);
    TMessageFormScript confirm({QStringLiteral("myok")});
    w->tbDel->trigger();
    ASSERT_EQ(confirm.Shown.size(), 1);
    EXPECT_EQ(confirm.Shown[0].Text, QStringLiteral("真的要删除吗？"));
    EXPECT_EQ(rows(w), 10);
    EXPECT_EQ(cell(w, TFrm_checkmanage::colNumber, 2), QStringLiteral("0097"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHW WHERE checknum = '0096' AND deleted = 1")), QStringLiteral("1"));
}
