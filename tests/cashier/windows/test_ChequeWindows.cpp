// The cheque book from the menu on the demonstration set: a range of numbers bought keeps its
// width across a carry, a range out of order is refused; a cheque handed out, then written
// off, offers only the write-off again; only an unused cheque is deleted, and a deleted one
// leaves the list.

#include "FreshDemoCashier.h"
#include "WhenModalShows.h"

#include "ExEdit.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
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
    // The bank chosen in the subject picker that the box opens.
    static void pickBank(const QString &bank, const std::function<void()> &open)
    {
        WhenModalShows<TfrmSubjectSelect>([bank](TfrmSubjectSelect &picker) {
            picker.tvSubject->setCurrentItem(picker.NodeOfSelfID(bank));
            picker.btnOkClick();
        });
        open();
    }
    QString bankName() { return Scalar(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = '%1'").arg(kBank)); }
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

    const QString bank = bankName();
    WhenModalShows<TFrm_buycheck>([bank](TFrm_buycheck &d) {
        TMessageFormScript refused;
        d.b_ok->click();
        // The bank box takes no typing; Enter, the button and a double click open the picker.
        d.TovPickEdit1->setFocus();
        QTest::keyClicks(d.TovPickEdit1, QStringLiteral("abc"));
        EXPECT_TRUE(d.TovPickEdit1->text().isEmpty());
        pickBank(kBank, [&d] { QTest::keyClick(d.TovPickEdit1, Qt::Key_Return); });
        EXPECT_EQ(d.BankID, kBank);
        EXPECT_EQ(d.TovPickEdit1->text(), bank);
        EXPECT_EQ(d.focusWidget(), d.ComboBox1);
        d.TovPickEdit1->setFocus();
        QTest::keyClick(d.TovPickEdit1, Qt::Key_Delete);
        EXPECT_TRUE(d.BankID.isEmpty() && d.TovPickEdit1->text().isEmpty());
        pickBank(kBank, [&d] { QTest::mouseDClick(d.TovPickEdit1, Qt::LeftButton); });
        EXPECT_EQ(d.BankID, kBank);
        d.BankID.clear();
        pickBank(kBank, [&d] { emit d.TovPickEdit1->OnButtonClick(); });
        EXPECT_EQ(d.BankID, kBank);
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
    // The toolbar follows the keys: the row below the last cheque holds none.
    w->MainGrid->setFocus();
    w->MainGrid->SetRow(11);
    QTest::keyClick(w->MainGrid, Qt::Key_Down);
    ASSERT_EQ(w->MainGrid->Row(), 12);
    EXPECT_FALSE(w->tbEdit->isEnabled());
    EXPECT_FALSE(w->tbDel->isEnabled());
    QTest::keyClick(w->MainGrid, Qt::Key_Up);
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

// Cheque numbers of 20 digits lie beyond every integer type: compared as digit texts, a range
// above 2^64 is bought in order, and one too long is refused, neither hanging the client.
TEST_F(ChequeWindows, TwentyDigitNumbersAreComparedAsDigitTexts)
{
    mainWindow().RunCommand(QStringLiteral("支票管理"));
    TFrm_checkmanage *w = activeWindow<TFrm_checkmanage>();
    ASSERT_NE(w, nullptr);
    // The filter's bank box picks as the purchase's does.
    pickBank(kBank, [w] {
        w->TovPickEdit1->setFocus();
        QTest::keyClick(w->TovPickEdit1, Qt::Key_Return);
    });
    EXPECT_EQ(w->BankFilter, kBank);
    EXPECT_EQ(w->TovPickEdit1->text(), bankName());

    TMessageFormScript said;
    WhenModalShows<TFrm_buycheck>([](TFrm_buycheck &d) {
        pickBank(kBank, [&d] { emit d.TovPickEdit1->OnButtonClick(); });
        type(d.Edit1, QStringLiteral("00000000000000000001"));
        type(d.Edit2, QStringLiteral("99999999999999999999"));
        d.b_ok->click();
        type(d.Edit1, QStringLiteral("18446744073709551617"));
        type(d.Edit2, QStringLiteral("18446744073709551615"));
        d.b_ok->click();
        type(d.Edit1, QStringLiteral("18446744073709551615"));
        type(d.Edit2, QStringLiteral("18446744073709551617"));
        d.b_ok->click();
    });
    w->tbAdd->trigger();
    ASSERT_EQ(said.Shown.size(), 2);
    EXPECT_EQ(said.Shown[0].Text, QStringLiteral("一次购入支票数量不能大于50张，请重新输入购入支票号码段！"));
    EXPECT_EQ(said.Shown[1].Text, QStringLiteral("支票起始号不能大于支票结束号！"));
    w->QueryCheques();
    ASSERT_EQ(rows(w), 3);
    EXPECT_EQ(cell(w, TFrm_checkmanage::colNumber, 1), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(cell(w, TFrm_checkmanage::colNumber, 3), QStringLiteral("18446744073709551617"));
}
