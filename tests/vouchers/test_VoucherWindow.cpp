// The voucher window from the main window's 凭证录入: typing a voucher with the keyboard,
// saving it through the server, reopening and saving it again, and the refusals.

#include "VoucherWindowFixture.h"

#include "DecimalLiteral.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "QStringPrint.h"
#include "SetFileWrite.h"
#include "QueryDataSet.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "SystemOptions.h"
#include "VoucherGrid.h"
#include "uAccBasicCInfo.h"
#include "uAccBasicEInfo.h"
#include "uAccountVoucherMessageBox.h"
#include "uAsstAcnt.h"
#include "uCurBalance.h"
#include "uMessageForm.h"

#include <QAction>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

// A foreign-currency subject: 1012 其他货币资金 kept in US dollars at 6.5 all year.
void AddDollarAccount(VoucherWindowTest &, const std::function<void(const QString &)> &exec)
{
    exec(QStringLiteral("INSERT INTO AAAAAGV (ForeignId, ShortName, Flat) SELECT 1, '美元', 'USD' "
                        "WHERE NOT EXISTS (SELECT 1 FROM AAAAAGV WHERE ForeignId = 1)"));
    for (int period = 1; period <= 12; ++period)
        exec(QStringLiteral("INSERT INTO AAAAAGW (SelfID, ForeignID, Year, Period, Rate) SELECT %1, 1, '%2', %1, %3 "
                            "WHERE NOT EXISTS (SELECT 1 FROM AAAAAGW WHERE SelfID = %1)")
                 .arg(period)
                 .arg(QDate::currentDate().year())
                 .arg(exactLiteral("6.5", 8)));
    exec(QStringLiteral("UPDATE AAAAAGE SET CheckWaiBi = 1, CheckWaiBiID = 1 WHERE SelfID = '0000100005'"));
    exec(QStringLiteral("UPDATE AAAAAHK SET Stats = 1 WHERE ConID = 88"));
}

QStringList Texts(const TMessageFormScript &script)
{
    QStringList texts;
    for (const TShownMessage &m : script.Shown)
        texts << m.Text;
    return texts;
}

} // namespace

class VoucherWindow : public VoucherWindowTest
{
protected:
    void SetUp() override
    {
        VoucherWindowTest::SetUp();
        AddDollarAccount(*this, [this](const QString &sql) { Exec(sql); });
    }

    static void PutLine(TfrmBill_AccountForm &w, int row, const QString &subjectId, const QString &code, double debit,
                        double credit)
    {
        PutVoucherLine(w, row, subjectId, code, debit, credit);
    }

    // 合同号 as custom item 1 of the cash subject, required or not, and taken away again.
    void PutContractItemOnCash(bool required)
    {
        Exec(QStringLiteral("DELETE FROM AAAAAGS WHERE ItemId = 1"));
        Exec(QStringLiteral("INSERT INTO AAAAAGS (ItemId, DataType, MaxLength, ItemName, NotNeed) VALUES (1, '文本', 20, '合同号', %1)")
                 .arg(required ? 1 : 0));
        Exec(QStringLiteral("UPDATE AAAAAGE SET CustomItemSelect = '000000000000000000000000000001' WHERE SelfID = '0000100003'"));
    }
    void TakeContractItemFromCash()
    {
        Exec(QStringLiteral("UPDATE AAAAAGE SET CustomItemSelect = '000000000000000000000000000000' WHERE SelfID = '0000100003'"));
        Exec(QStringLiteral("DELETE FROM AAAAAGS WHERE ItemId = 1"));
    }

    // The main window active and the voucher window's date box with the keyboard.
    void Activate(TfrmBill_AccountForm &w)
    {
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        w.date_edit->setFocus();
        static_cast<void>(QTest::qWaitFor([&w] { return w.date_edit->hasFocus(); }, 2000));
    }

    // From the date box by the keyboard past the attachments into the grid's first cell.
    bool EnterTheGrid(TfrmBill_AccountForm &w)
    {
        TVNAccountGrid *g = w.normal_grid;
        Activate(w);
        if (!QTest::qWaitFor([&w] { return QApplication::focusWidget() == w.date_edit; }, 5000))
            return false;
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        return QTest::qWaitFor([g] { return g->InPlaceEditor()->isVisible(); }, 5000);
    }

    // Into the grid, a summary and the cash subject typed on line 1: the debit cell has the
    // keyboard.
    bool TypeCashLineUpToItsAmount(TfrmBill_AccountForm &w)
    {
        TVNAccountGrid *g = w.normal_grid;
        if (!EnterTheGrid(w))
            return false;
        Type(QStringLiteral("收到货款"));
        Key(Qt::Key_Return);
        Type(QStringLiteral("1001"));
        Key(Qt::Key_Return);
        return g->Col() == 3;
    }

    // The window from the main window with a voucher of cash paid to the office's department.
    TfrmBill_AccountForm *OpenWithCashToOffice(double amount)
    {
        TfrmBill_AccountForm *w = OpenFromMainWindow();
        if (w) {
            PutLine(*w, 1, QStringLiteral("0000100003"), "1001", amount, 0);
            PutLine(*w, 2, QStringLiteral("000040000700001"), "560201", 0, amount);
            w->Lines[2].DeptID = QStringLiteral("00002");
        }
        return w;
    }
    int VoucherCount() { return Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2")).toInt(); }
    int LastVoucherId() { return Scalar(QStringLiteral("SELECT max(BillID) FROM AAAAAHR WHERE Draft = 2")).toInt(); }
    // "subject debit credit" of each stored line in order.
    QStringList StoredLines(int id)
    {
        QStringList lines;
        TClientDataSet *ds = dm->QueryDataSet;
        EXPECT_TRUE(OpenSqlIntoDataSet(QStringLiteral("SELECT AccountID, DEBITTOTAL, LENDTOTAL, ClientID, PROJECTID, "
                                                      "PersonID, DebitForeignTotal, ForeignRate FROM AAAAAHO "
                                                      "WHERE BillID = %1 ORDER BY BillSerial")
                                           .arg(id),
                                       ds));
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QStringList fields;
            for (int i = 0; i < ds->FieldCount(); ++i)
                fields << (i == 1 || i == 2 || i >= 6 ? PlainNumberText(ds->Fields(i).AsFloat()) : ds->Fields(i).AsString());
            lines << fields.join(QLatin1Char(' '));
        }
        ds->Close();
        return lines;
    }
    // Answers the auxiliary dialog by keyboard: the code into the box, Enter picks, Alt+O.
    void AnswerAuxDialog(TExEdit *TfrmAsstAcnt::*box, const QString &code)
    {
        WhenModalShows<TfrmAsstAcnt>([box, code](TfrmAsstAcnt &dialog) {
            MakeActive(dialog);
            (dialog.*box)->setFocus();
            QTest::keyClicks(dialog.*box, code);
            QTest::keyClick(dialog.*box, Qt::Key_Return);
            QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
        });
    }
    // A modal window's shortcuts answer only once it is the active window, which a loaded
    // offscreen run may not have made it yet.
    static void MakeActive(QWidget &modal)
    {
        QApplication::setActiveWindow(&modal);
        static_cast<void>(QTest::qWaitFor([&modal] { return modal.isActiveWindow(); }, 5000));
    }
    // The window from the main window, a summary typed on line 1 and its subject cell with the
    // keyboard.
    TfrmBill_AccountForm *OpenAtTheSubjectCell(const QString &summary)
    {
        TfrmBill_AccountForm *w = OpenFromMainWindow();
        if (!w || !EnterTheGrid(*w))
            return nullptr;
        Type(summary);
        Key(Qt::Key_Return);
        return w->normal_grid->Col() == 2 ? w : nullptr;
    }
    // The offscreen platform gives the window its keyboard back only when asked.
    void BackToMainWindow()
    {
        QApplication::setActiveWindow(main.get());
        static_cast<void>(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
    }
};

TEST_F(VoucherWindow, OpensFromTheMainWindowOnANewVoucher)
{
    EXPECT_TRUE(main->EnabledCommands().contains(QStringLiteral("凭证录入")));
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Head.BillID, 0);
    EXPECT_EQ(w->Head.State, u'B');
    EXPECT_EQ(w->Mode, u'E');
    EXPECT_EQ(w->date_edit->text(), dm->GetWorkingDateText());
    // The demonstration set keeps the scheme 收/付/转.
    EXPECT_EQ(w->cbCountType->count(), 3);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("收款凭证"));
    EXPECT_EQ(w->lblVoucherType->text(), QStringLiteral("收"));
    EXPECT_EQ(w->input_edit->text(), QStringLiteral("系统管理员"));
    EXPECT_FALSE(w->tbRecordoneVch->isEnabled());
    EXPECT_FALSE(w->Modified);
}

// What is typed goes into the window's document as it is typed and the cursor moves on.
TEST_F(VoucherWindow, TypedBoxesAndLinesGoIntoTheDocumentAsTheCursorMoves)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(TypeCashLineUpToItsAmount(*w));
    Type(QStringLiteral("800"));
    Key(Qt::Key_Return);
    ASSERT_EQ(w->normal_grid->Col(), 4);
    const TVoucherLine &line = w->Document.Lines.At(1);
    EXPECT_EQ(line.AccountID, QStringLiteral("0000100003"));
    EXPECT_EQ(line.Comment, QStringLiteral("收到货款"));
    EXPECT_EQ(line.DebitTotal, Decimal(800, 0));
    EXPECT_TRUE(line.LendTotal.isZero());
    EXPECT_EQ(w->Document.DebitTotal(), Decimal(800, 0));

    Activate(*w);
    Key(Qt::Key_Return);   // to the attachments
    Type(QStringLiteral("3"));
    EXPECT_EQ(w->Head.Attachments, 3);
}

TEST_F(VoucherWindow, TypesAFourLineVoucherWithTheKeyboardAndSavesItTwice)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    TVNAccountGrid *g = w->normal_grid;
    Activate(*w);
    ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::focusWidget() == w->date_edit; }, 5000));
    Key(Qt::Key_Return);   // to the attachments
    Type(QStringLiteral("2"));
    Key(Qt::Key_Return);   // into the grid
    ASSERT_TRUE(QTest::qWaitFor([g] { return g->InPlaceEditor()->isVisible(); }, 5000));

    // Line 1: a summary of the list, the cash subject by its code, a debit.
    Type(QStringLiteral("收到货款"));
    Key(Qt::Key_Return);
    ASSERT_EQ(g->Col(), 2);
    Type(QStringLiteral("1001"));
    Key(Qt::Key_Return);
    ASSERT_EQ(g->Col(), 3);
    Type(QStringLiteral("800"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    ASSERT_EQ(g->Row(), 2);

    // Line 2: the dollar account; the foreign amount gives the local one at the period's rate.
    Key(Qt::Key_Return);
    Type(QStringLiteral("1012"));
    Key(Qt::Key_Return);
    ASSERT_EQ(g->Col(), 5);
    Type(QStringLiteral("100"));
    Key(Qt::Key_Return);
    EXPECT_EQ(g->GetDebit(2), 650_d);
    EXPECT_EQ(g->GetOutRate(2), 6.5_d);
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);

    // Line 3: a subject by its pinyin initials that asks for an employee.
    Key(Qt::Key_Return);
    AnswerAuxDialog(&TfrmAsstAcnt::edtEmp, QStringLiteral("002"));
    Type(QStringLiteral("QTYSK"));
    Key(Qt::Key_Return);
    BackToMainWindow();
    ASSERT_EQ(g->Col(), 3);
    EXPECT_EQ(g->GetPerson(3), QStringLiteral("李娜"));
    Key(Qt::Key_Return);
    Type(QStringLiteral("300"));
    Key(Qt::Key_Return);

    // Line 4: office costs with their department, balanced with "=".
    Key(Qt::Key_Return);
    AnswerAuxDialog(&TfrmAsstAcnt::edtDept, QStringLiteral("02"));
    Type(QStringLiteral("560201"));
    Key(Qt::Key_Return);
    BackToMainWindow();
    EXPECT_EQ(g->GetDep(4), QStringLiteral("财务部"));
    Key(Qt::Key_Return);
    Type(QStringLiteral("="));
    EXPECT_EQ(g->GetLend(4), 1150_d);
    EXPECT_EQ(g->GetDebitTotal(), g->GetLendTotal());
    EXPECT_TRUE(w->Modified);

    const int before = VoucherCount();
    TMessageFormScript script;
    Key(Qt::Key_F6);
    EXPECT_TRUE(script.Shown.isEmpty()) << Texts(script).join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(VoucherCount(), before + 1);
    const int id = LastVoucherId();
    EXPECT_EQ(w->Head.BillID, 0);   // 保存 goes on to a new voucher
    EXPECT_EQ(Scalar(QStringLiteral("SELECT AdjunctCount FROM AAAAAHR WHERE BillID = %1").arg(id)), QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT AuditingMan FROM AAAAAHR WHERE BillID = %1").arg(id)), QStringLiteral("00000"));
    EXPECT_EQ(StoredLines(id), (QStringList{QStringLiteral("0000100003 800 0    0 0"),
                                            QStringLiteral("0000100005 650 0    100 6.5"),
                                            QStringLiteral("0000100012 0 300   00002 0 0"),
                                            QStringLiteral("000040000700001 0 1150  00002  0 0")}));

    // Reopened, one line changed, saved again: the stored voucher is replaced.
    ASSERT_EQ(ShowVoucherForm(1000, id, u'D', u'E'), 0);
    TfrmBill_AccountForm *again = nullptr;
    for (QMdiSubWindow *sub : main->MdiArea->subWindowList())
        if (auto *f = qobject_cast<TfrmBill_AccountForm *>(sub->widget()); f && f->Head.BillID == id)
            again = f;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->normal_grid->RowCount(), 4);
    EXPECT_EQ(again->normal_grid->GetAbstract(1), QStringLiteral("收到货款"));
    EXPECT_EQ(again->normal_grid->GetPerson(3), QStringLiteral("李娜"));
    EXPECT_EQ(again->normal_grid->GetOutAmount(2), 100_d);
    again->Lines[3].LendTotal = Decimal(400, 0);
    again->ShowLine(3);
    again->normal_grid->SetRow(4);
    again->normal_grid->SetCol(4);
    Type(QStringLiteral("="));
    EXPECT_EQ(again->normal_grid->GetLend(4), 1050_d);
    again->acSave->trigger();
    EXPECT_TRUE(script.Shown.isEmpty()) << Texts(script).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(VoucherCount(), before + 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID = %1").arg(id)), QStringLiteral("0"));
    const int replaced = LastVoucherId();
    EXPECT_EQ(StoredLines(replaced).value(2), QStringLiteral("0000100012 0 400   00002 0 0"));
    EXPECT_EQ(StoredLines(replaced).value(3), QStringLiteral("000040000700001 0 1050  00002  0 0"));
}

TEST_F(VoucherWindow, HomeAndEndInsideACellMoveTheCaretNotTheVoucher)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    TVNAccountGrid *g = w->normal_grid;
    ASSERT_TRUE(EnterTheGrid(*w));
    TMessageFormScript script;
    Type(QStringLiteral("收到货款"));
    Key(Qt::Key_Home);
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    Type(QStringLiteral("1001"));
    Key(Qt::Key_Return);
    ASSERT_EQ(g->Col(), 3);
    Type(QStringLiteral("800"));
    Key(Qt::Key_Home);
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    // Still the same new voucher, with what was typed, and nothing asked.
    EXPECT_TRUE(script.Shown.isEmpty()) << Texts(script).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(g->GetAbstract(1), QStringLiteral("收到货款"));
    EXPECT_EQ(g->GetDebit(1), 800_d);
    EXPECT_TRUE(w->Modified);
    EXPECT_EQ(w->Head.BillID, 0);
}

// The amount cell as a ledger user types into it: Backspace takes back the digit typed last
// and clears the cell, a digit after Left takes the caret's cell, ctrl+a or coming into the
// cell by the keyboard selects the amount so that typing replaces it.
TEST_F(VoucherWindow, AmountCellsTakeBackspaceLeftAndReplacement)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    TVNAccountGrid *g = w->normal_grid;
    ASSERT_TRUE(TypeCashLineUpToItsAmount(*w));
    TMessageFormScript script;
    ASSERT_EQ(g->Col(), 3);

    Type(QStringLiteral("800"));
    Key(Qt::Key_Backspace);
    EXPECT_EQ(g->GetDebit(1), 80_d);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(g->GetDebit(1), 0_d);

    Type(QStringLiteral("11700"));
    Key(Qt::Key_Left);
    Type(QStringLiteral("5"));
    EXPECT_EQ(g->GetDebit(1), 11750_d);

    Key(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("900"));
    EXPECT_EQ(g->GetDebit(1), 900_d);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(g->GetDebit(1), 0_d);

    // On to the next line and back into the amount by the keyboard.
    Type(QStringLiteral("800"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    ASSERT_EQ(g->Row(), 2);
    Key(Qt::Key_Up);
    ASSERT_EQ(g->Row(), 1);
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    ASSERT_EQ(g->Col(), 3);
    Type(QStringLiteral("6"));
    EXPECT_EQ(g->GetDebit(1), 6_d);

    EXPECT_TRUE(script.Shown.isEmpty()) << Texts(script).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->Head.BillID, 0);
}

TEST_F(VoucherWindow, EscapeThenCancelKeepsTheGridCell)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    TVNAccountGrid *g = w->normal_grid;
    ASSERT_TRUE(TypeCashLineUpToItsAmount(*w));
    Type(QStringLiteral("800"));
    // 取消 by the mouse, then by the keyboard's Esc.
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Esc" : "取消");
        int asked = 0;
        WhenModalShows<Tthreebutton_window>([&asked, byKey](Tthreebutton_window &question) {
            ++asked;
            if (byKey) {
                MakeActive(question);
                Key(Qt::Key_Escape);
            } else {
                question.btnCancel->click();
            }
        });
        Key(Qt::Key_Escape);
        EXPECT_EQ(asked, 1);
        BackToMainWindow();
        EXPECT_EQ(g->Row(), 1);
        EXPECT_EQ(g->Col(), 3);
        EXPECT_TRUE(g->isAncestorOf(QApplication::focusWidget()));
        EXPECT_NE(QApplication::focusWidget(), w->date_edit);
        EXPECT_EQ(g->GetDebit(1), 800_d);
    }
}

TEST_F(VoucherWindow, SavingTellsTheTypeAndNumberInTheStatusLine)
{
    TfrmBill_AccountForm *w = OpenWithCashToOffice(100);
    ASSERT_NE(w, nullptr);
    Activate(*w);
    TMessageFormScript script;
    Key(Qt::Key_F6);
    EXPECT_TRUE(script.Shown.isEmpty()) << Texts(script).join(QLatin1Char('|')).toStdString();
    const int number = Scalar(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(LastVoucherId())).toInt();
    ASSERT_GT(number, 0);
    // A date outside the current period adds where the voucher went.
    EXPECT_TRUE(main->statusBar()->currentMessage().startsWith(QStringLiteral("已保存 收字第%1号凭证").arg(number, 4, 10, QLatin1Char('0'))))
        << main->statusBar()->currentMessage().toStdString();
}

// The working date is the login's: a new voucher takes it, and when it lies outside the
// current period the window says so as it opens.
TEST_F(VoucherWindow, AWorkingDateOutsideTheCurrentPeriodIsToldAsTheWindowOpens)
{
    const QString kept = Scalar(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = 'period'"));
    const int month = dm->GetWorkingDate().month();
    const int other = month % 12 + 1;
    Exec(QStringLiteral("UPDATE AAAAAHJ SET Value = '%1' WHERE Name = 'period'").arg(month));
    TfrmBill_AccountForm *inside = OpenFromMainWindow();
    ASSERT_NE(inside, nullptr);
    EXPECT_FALSE(main->statusBar()->currentMessage().contains(QStringLiteral("登录日期")));

    Exec(QStringLiteral("UPDATE AAAAAHJ SET Value = '%1' WHERE Name = 'period'").arg(other));
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    Exec(QStringLiteral("UPDATE AAAAAHJ SET Value = '%1' WHERE Name = 'period'").arg(kept));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->date_edit->text(), dm->GetWorkingDateText());
    const QString start = Scalar(QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = %1").arg(other));
    const QString end = Scalar(QStringLiteral("SELECT EndDate FROM AAAAAGH WHERE period = %1").arg(other));
    ASSERT_FALSE(start.isEmpty());
    EXPECT_EQ(main->statusBar()->currentMessage(),
              QStringLiteral("新凭证的日期取登录日期 %1，不在当前会计期间（第%2期：%3 至 %4）内；登录日期在登录时设定。")
                  .arg(dm->GetWorkingDateText(), QStringLiteral("%1").arg(other, 2, 10, QLatin1Char('0')), start, end));
    // Typing a date of his own makes the hint go.
    w->date_edit->setFocus();
    QTest::keyClick(w->date_edit, Qt::Key_Home);
    QTest::keyClicks(w->date_edit, start);
    EXPECT_EQ(w->date_edit->text(), start);
    EXPECT_EQ(main->statusBar()->currentMessage(), QString());
}

TEST_F(VoucherWindow, EveryCheckRefusesWithItsMessage)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char *name;
        std::function<void(TfrmBill_AccountForm &)> fill;
        QString message;
    };
    const QString cash = QStringLiteral("0000100003"), bank = QStringLiteral("000010000400001");
    const QString office = QStringLiteral("000040000700001"), receivable = QStringLiteral("0000100008");
    const QList<Case> cases{
        {"line without an amount",
         [&](TfrmBill_AccountForm &f) {
             PutLine(f, 1, cash, "1001", 100, 0);
             PutLine(f, 2, office, "560201", 0, 0);
         },
         QStringLiteral("第 2 行录入错误!")},
        {"unbalanced",
         [&](TfrmBill_AccountForm &f) {
             PutLine(f, 1, cash, "1001", 100, 0);
             PutLine(f, 2, office, "560201", 0, 99.99);
         },
         QStringLiteral("借贷方不等，不能保存!")},
        // The set asks for amounts on both sides (option 31).
        {"no line", [](TfrmBill_AccountForm &f) { f.SelectVoucherType(2); }, QStringLiteral("借贷方必须都要有金额才能保存!")},
        {"debit of a receipt without cash or bank",
         [&](TfrmBill_AccountForm &f) {
             PutLine(f, 1, office, "560201", 100, 0);
             PutLine(f, 2, cash, "1001", 0, 100);
         },
         QStringLiteral("收款凭证的借方必须包含下列科目之一\r   库存现金\r   银行存款\r   工商银行海淀支行\r   建设银行中关村支行")},
        {"unreadable date",
         [&](TfrmBill_AccountForm &f) {
             f.Head.Date = QStringLiteral("2026-13-45");
             f.ShowHeadBoxes();
             PutLine(f, 1, cash, "1001", 100, 0);
             PutLine(f, 2, bank, "100201", 0, 100);
         },
         QStringLiteral("输入日期错误！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w->LoadVoucher(1000, 0, u'B');
        w->SelectVoucherType(0);
        c.fill(*w);
        TMessageFormScript script;
        const int before = VoucherCount();
        w->acSave->trigger();
        ASSERT_EQ(script.Shown.size(), 1) << Texts(script).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(script.Shown[0].Text, c.message);
        EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("错误"));
        EXPECT_EQ(VoucherCount(), before);
        EXPECT_EQ(w->Mode, u'E');
    }

    // With option 31 on, sums of zero on both sides are refused; with it off, no line is.
    w->LoadVoucher(1000, 0, u'B');
    w->SelectVoucherType(2);
    PutLine(*w, 1, office, "560201", 100, 0);
    PutLine(*w, 2, QStringLiteral("000040000700002"), "560202", -100, 0);
    {
        TMessageFormScript script;
        EXPECT_TRUE(w->CheckVoucherEntries());
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("借贷方必须都要有金额才能保存!"));
    }
    Exec(QStringLiteral("UPDATE AAAAAHK SET Stats = 0 WHERE ConID = 31"));
    LoadSystemOptions();
    w->LoadVoucher(1000, 0, u'B');
    {
        TMessageFormScript script;
        EXPECT_TRUE(w->CheckVoucherEntries());
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("没有有效数据!"));
    }
    Exec(QStringLiteral("UPDATE AAAAAHK SET Stats = 1 WHERE ConID = 31"));
    LoadSystemOptions();
}

TEST_F(VoucherWindow, TheServersRefusalsAndATakenNumberAreShown)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    // A line on a subject with sub-subjects passes the window's checks; the server refuses it.
    PutLine(*w, 1, QStringLiteral("0000100004"), "1002", 100, 0);
    PutLine(*w, 2, QStringLiteral("0000100003"), "1001", 0, 100);
    const int before = VoucherCount();
    {
        TMessageFormScript script;
        w->acSave->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("保存错误"));
        EXPECT_FALSE(script.Shown[0].Text.isEmpty());
        EXPECT_EQ(VoucherCount(), before);
        EXPECT_TRUE(w->Modified);
    }

    // A number another voucher of the period and type holds: a new number, saved on the next try.
    PutLine(*w, 1, QStringLiteral("000010000400001"), "100201", 100, 0);
    w->Lines[1].SettleID = QStringLiteral("00003");
    {
        TMessageFormScript script;
        ASSERT_TRUE(w->SaveVoucher());
        EXPECT_TRUE(script.Shown.isEmpty()) << Texts(script).join(QLatin1Char('|')).toStdString();
    }
    const QString taken = Scalar(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(w->Head.BillID));
    w->LoadVoucher(1000, 0, u'B');
    PutLine(*w, 1, QStringLiteral("000010000400001"), "100201", 100, 0);
    w->Lines[1].SettleID = QStringLiteral("00003");
    PutLine(*w, 2, QStringLiteral("0000100003"), "1001", 0, 100);
    w->Head.Number = taken.toInt();
    TMessageFormScript script;
    EXPECT_FALSE(w->SaveVoucher());
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("凭证编号重复，点确定生成新的编号!"));
    EXPECT_EQ(w->number_edit->text(), QString::number(taken.toInt() + 1));
    EXPECT_TRUE(w->SaveVoucher());
}

// A date outside the year is refused once, naming the year, before anything is sent, and
// leaves nothing behind that the next save would carry.
TEST_F(VoucherWindow, ARefusedHeadIsToldOnceAndTheNextSaveHoldsItsOwnLinesAlone)
{
    TfrmBill_AccountForm *w = OpenWithCashToOffice(80);
    ASSERT_NE(w, nullptr);
    const QString inTheYear = w->Head.Date;
    w->Head.Date = QStringLiteral("1999-01-15");   // outside the set's year
    const int before = VoucherCount();
    {
        TMessageFormScript script;
        EXPECT_FALSE(w->SaveVoucher());
        ASSERT_EQ(script.Shown.size(), 1) << Texts(script).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("提示信息"));
        EXPECT_TRUE(script.Shown[0].Text.startsWith(QStringLiteral("凭证日期 1999-01-15 不在本会计年度")))
            << script.Shown[0].Text.toStdString();
        EXPECT_EQ(VoucherCount(), before);
        EXPECT_TRUE(w->Modified);
    }
    w->Head.Date = inTheYear;
    TMessageFormScript script;
    ASSERT_TRUE(w->SaveVoucher());
    EXPECT_TRUE(script.Shown.isEmpty()) << Texts(script).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(VoucherCount(), before + 1);
    EXPECT_EQ(StoredLines(w->Head.BillID),
              (QStringList{QStringLiteral("0000100003 80 0    0 0"), QStringLiteral("000040000700001 0 80  00002  0 0")}));
}

TEST_F(VoucherWindow, SavingTwiceFromTheWindowReplacesTheVoucherItSaved)
{
    TfrmBill_AccountForm *w = OpenWithCashToOffice(100);
    ASSERT_NE(w, nullptr);
    const int before = VoucherCount();
    TMessageFormScript script;
    ASSERT_TRUE(w->SaveVoucher());
    const int first = w->Head.BillID;
    EXPECT_GT(first, 0);
    EXPECT_EQ(w->Head.State, u'D');
    w->Lines[1].DebitTotal = w->Lines[2].LendTotal = Decimal(120, 0);
    ASSERT_TRUE(w->SaveVoucher());
    EXPECT_NE(w->Head.BillID, first);
    EXPECT_EQ(VoucherCount(), before + 1);
    EXPECT_EQ(StoredLines(w->Head.BillID).value(0), QStringLiteral("0000100003 120 0    0 0"));
}

TEST_F(VoucherWindow, RequiredCustomItemsAreCheckedOnEveryLine)
{
    PutContractItemOnCash(true);
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    w->SelectVoucherType(1);   // 付款凭证
    PutLine(*w, 1, QStringLiteral("000040000700001"), "560201", 100, 0);
    w->Lines[1].DeptID = QStringLiteral("00002");
    PutLine(*w, 2, QStringLiteral("0000100003"), "1001", 0, 100);
    TMessageFormScript script;
    EXPECT_TRUE(w->CheckVoucherEntries());
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("第 2 行录入错误,必须输入自定义项合同号！"));
    w->Lines[2].CustomItems[0] = QStringLiteral("HT-7");
    EXPECT_FALSE(w->CheckVoucherEntries());
    TakeContractItemFromCash();
}

// The picture button beside the grid opens the current line's auxiliary dialog, also for a
// subject that carries custom items only.
TEST_F(VoucherWindow, ThePictureButtonOpensTheAuxiliaryDialogOfASubjectWithCustomItemsOnly)
{
    PutContractItemOnCash(false);
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    PutLine(*w, 1, QStringLiteral("0000100003"), "1001", 100, 0);
    w->normal_grid->SetRow(1);
    ASSERT_TRUE(w->btnAuxItems->isVisible());
    QString shown;
    WhenModalShows<TfrmAsstAcnt>([&shown](TfrmAsstAcnt &dialog) {
        shown = dialog.windowTitle();
        dialog.reject();
    });
    w->btnAuxItems->click();
    EXPECT_FALSE(shown.isEmpty()) << "the auxiliary dialog of the line";
    TakeContractItemFromCash();
}

// Lines by keyboard: with option 17 Enter after a credit carries the summary into the new
// line; the unit price follows the quantity when the amount is left; Ctrl+I inserts an empty
// line before a line with a subject and Ctrl+D deletes the current line, the records moving
// with their rows; a read-only line is not deleted.
// Figures typed into the window reach the stored line exactly: the foreign amount times the
// rate, the quantity times the unit price, the price from the amount, and the largest amount
// the cells hold. The products end on half a cent, which a binary product falls short of.
TEST_F(VoucherWindow, TypedFiguresAreStoredExactly)
{
    Exec(QStringLiteral("UPDATE AAAAAGE SET CheckQty = 1 WHERE SelfID = '0000100015'"));   // 1403 原材料
    struct Case {
        const char *subject;
        const char *foreign;         // typed into the foreign cell, or nullptr
        const char *qty, *price, *total;   // typed into the auxiliary dialog, or nullptr
        const char *amount;          // typed into the debit cell, or nullptr
        const char *stored;          // DEBITTOTAL Quantity DebitForeignTotal ForeignRate
        const char *gridPrice;       // the unit price the grid shows after the debit
    };
    const Case cases[] = {
        {"1012", "0.29", nullptr, nullptr, nullptr, nullptr, "1.89 0 0.29 6.5", ""},          // 1.885
        {"1012", "1.13", nullptr, nullptr, nullptr, nullptr, "7.35 0 1.13 6.5", ""},          // 7.345
        {"1403", nullptr, "6.9375", "66.8", nullptr, nullptr, "463.43 6.9375 0 0", "66.8007"},  // 463.425
        {"1403", nullptr, "1.5611", "50", nullptr, nullptr, "78.06 1.5611 0 0", "50.0032"},     // 78.055
        {"1403", nullptr, "1.6", nullptr, "0.09", nullptr, "0.09 1.6 0 0", "0.0563"},           // 0.05625
        {"1121", nullptr, nullptr, nullptr, nullptr, "9999999999.99", "9999999999.99 0 0 0", ""},
    };
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    TVNAccountGrid *g = w->normal_grid;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.subject) + " " + c.stored);
        w->SelectVoucherType(2);   // 转账凭证: each figure is balanced by 3001 实收资本
        ASSERT_TRUE(EnterTheGrid(*w));
        Type(QStringLiteral("采购"));
        Key(Qt::Key_Return);
        if (c.qty) {
            WhenModalShows<TfrmAsstAcnt>([&c](TfrmAsstAcnt &dialog) {
                MakeActive(dialog);
                // Each box left in turn works out the others, as the operator's Tab does.
                for (auto [box, text] : {std::pair{dialog.edtQty, c.qty}, {dialog.edtPrice, c.price},
                                         {dialog.edtTotal, c.total}}) {
                    box->setFocus();
                    if (text) {
                        box->selectAll();
                        QTest::keyClicks(box, QString::fromLatin1(text));
                    }
                }
                // A new line's figure goes to the credit unless the debit is chosen; Enter goes
                // on past the last box, which answers the dialog.
                dialog.rbDebit->setFocus();
                QTest::keyClick(dialog.rbDebit, Qt::Key_Space);
                for (int boxes = 0; boxes < 8 && dialog.isVisible(); ++boxes)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
        }
        Type(QString::fromLatin1(c.subject));
        Key(Qt::Key_Return);
        BackToMainWindow();
        if (c.foreign) {
            ASSERT_EQ(g->Col(), 5);
            Type(QString::fromLatin1(c.foreign));
            Key(Qt::Key_Return);
        }
        ASSERT_EQ(g->Col(), 3);
        if (c.amount)
            Type(QString::fromLatin1(c.amount));
        Key(Qt::Key_Return);
        EXPECT_EQ(g->GetCells(TVNAccountGrid::lfPrice, 1), QString::fromLatin1(c.gridPrice));
        EXPECT_EQ(w->Lines[1].Price, ParseAmount(QString::fromLatin1(c.gridPrice)));
        Key(Qt::Key_Return);
        ASSERT_EQ(g->Row(), 2);
        Key(Qt::Key_Return);
        Type(QStringLiteral("3001"));
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        Type(QStringLiteral("="));

        TMessageFormScript script;
        Key(Qt::Key_F6);
        EXPECT_TRUE(script.Shown.isEmpty()) << Texts(script).join(QLatin1Char('|')).toStdString();
        const QString figures = QStringLiteral("SELECT %1 FROM AAAAAHO WHERE BillID = %2 ORDER BY BillSerial");
        TClientDataSet *ds = dm->QueryDataSet;
        ASSERT_TRUE(OpenSqlIntoDataSet(figures.arg(QStringLiteral("DEBITTOTAL, Quantity, DebitForeignTotal, ForeignRate"))
                                           .arg(LastVoucherId()),
                                       ds));
        QStringList stored;
        for (int i = 0; i < ds->FieldCount(); ++i)
            stored << ds->Fields(i).AsCurrency().toShortString();
        ds->Close();
        EXPECT_EQ(stored.join(QLatin1Char(' ')), QString::fromLatin1(c.stored));
        EXPECT_EQ(Scalar(figures.arg(QStringLiteral("LENDTOTAL")).arg(LastVoucherId()) + QStringLiteral(" DESC")),
                  Scalar(figures.arg(QStringLiteral("DEBITTOTAL")).arg(LastVoucherId())))
            << "balanced by =";
    }
    Exec(QStringLiteral("UPDATE AAAAAGE SET CheckQty = 0 WHERE SelfID = '0000100015'"));
}

TEST_F(VoucherWindow, LinesAreInsertedDeletedAndCarryTheSummaryByKeyboard)
{
    Exec(QStringLiteral("UPDATE AAAAAHK SET Stats = 1 WHERE ConID = 17"));
    ASSERT_TRUE(LoadSystemOptions());
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    TVNAccountGrid *g = w->normal_grid;
    ASSERT_TRUE(TypeCashLineUpToItsAmount(*w));
    g->SetQty(1, 4_d);
    Type(QStringLiteral("100"));
    Key(Qt::Key_Return);
    EXPECT_EQ(g->GetPrice(1), 25_d) << "100.00 for 4";
    Key(Qt::Key_Return);
    ASSERT_EQ(g->Row(), 2);
    EXPECT_EQ(g->GetAbstract(2), QStringLiteral("收到货款")) << "option 17";

    Key(Qt::Key_Up);
    ASSERT_EQ(g->Row(), 1);
    Key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(w->Lines[1].AccountID.isEmpty());
    EXPECT_EQ(w->Lines[2].AccountID, QStringLiteral("0000100003"));
    EXPECT_EQ(g->GetAbstract(2), QStringLiteral("收到货款"));
    EXPECT_EQ(g->GetDebit(2), 100_d);
    EXPECT_TRUE(g->GetAbstract(1).isEmpty());

    g->SetRow(1);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(w->Lines[1].AccountID, QStringLiteral("0000100003"));
    EXPECT_EQ(g->GetDebit(1), 100_d);

    g->SetRowEditable(1, false);
    g->SetRow(1);
    {
        TMessageFormScript refused;
        Key(Qt::Key_D, Qt::ControlModifier);
        ASSERT_EQ(refused.Shown.size(), 1);
        EXPECT_EQ(refused.Shown[0].Text, QStringLiteral("只读分录不能进行删分!"));
    }
    EXPECT_EQ(w->Lines[1].AccountID, QStringLiteral("0000100003"));
    w->Modified = false;
    Exec(QStringLiteral("UPDATE AAAAAHK SET Stats = 0 WHERE ConID = 17"));
    ASSERT_TRUE(LoadSystemOptions());
}

TEST_F(VoucherWindow, TypeListsMatchWholeSubjectsFromTheirStart)
{
    // A subject whose id holds the cash subject's id inside, not at its start.
    Exec(QStringLiteral("INSERT INTO AAAAAGE (SelfID, ParentID, CodeName, LongName, Bopomofo, NodeIndex, DIRECTION) "
                        "SELECT '000020000100003', '0000200001', '200103', '测试借款', 'CSJK', 3, 'l' "
                        "WHERE NOT EXISTS (SELECT 1 FROM AAAAAGE WHERE SelfID = '000020000100003')"));
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    w->SelectVoucherType(2);   // 转账凭证: no cash or bank on either side
    ASSERT_EQ(w->Label3->text(), QStringLiteral("转账凭证"));
    PutLine(*w, 1, QStringLiteral("000040000700001"), "560201", 100, 0);
    PutLine(*w, 2, QStringLiteral("000020000100003"), "200103", 0, 100);
    const TVoucherType *type = &w->VoucherTypes[2];
    const auto noFlags = [](const QString &) -> const TSubjectAuxFlags * { return nullptr; };
    EXPECT_FALSE(w->Document.Check(type, noFlags));
    PutLine(*w, 2, QStringLiteral("0000100003"), "1001", 0, 100);
    const auto refusal = w->Document.Check(type, noFlags);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->Text.startsWith(QStringLiteral("转账凭证的贷方不能包含下列任何科目")));
}

TEST_F(VoucherWindow, ANewVoucherStartsWithEmptyLinesAndAnUnreadableDateIsRefused)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    for (int row = 1; row <= 1200; ++row)
        PutLine(*w, row, QStringLiteral("0000100003"), "1001", row % 2 ? 1 : 0, row % 2 ? 0 : 1);
    w->Lines[1200].ClientID = QStringLiteral("0000100001");
    EXPECT_EQ(w->normal_grid->RowCount(), 1200);
    w->LoadVoucher(1000, 0, u'B');
    EXPECT_EQ(w->normal_grid->RowCount(), 1);
    EXPECT_TRUE(w->Lines[1200].ClientID.isEmpty());
    EXPECT_TRUE(w->Lines[1200].AccountID.isEmpty());

    TMessageFormScript script;
    Activate(*w);
    w->date_edit->setFocus();
    w->date_edit->selectAll();
    Type(QStringLiteral("20261345"));
    Key(Qt::Key_Tab);
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("日期录入错误！"));
    EXPECT_EQ(w->date_edit->text(), QStringLiteral("2026-13-45"));
    EXPECT_EQ(w->CurrentEdit, w->date_edit);
}

TEST_F(VoucherWindow, PostingAnUnsavedVoucherIsRefusedWithoutACall)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->tbRecordoneVch->isEnabled());
    TMessageFormScript script;
    w->tbRecordoneVchExecute();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("凭证还没有保存，请先保存凭证！"));
}

TEST_F(VoucherWindow, APayrollVoucherTakesNoNewLines)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    PutLine(*w, 1, QStringLiteral("0000100003"), "1001", 100, 0);
    PutLine(*w, 2, QStringLiteral("000040000700001"), "560201", 0, 100);
    w->Lines[2].DeptID = QStringLiteral("00002");
    TMessageFormScript script;
    ASSERT_TRUE(w->SaveVoucher());
    const int id = w->Head.BillID;
    Exec(QStringLiteral("UPDATE AAAAAHR SET ModeNo = 3 WHERE BillID = %1").arg(id));
    w->LoadVoucher(1000, id, u'D');
    EXPECT_FALSE(w->LinesEditable);
    EXPECT_FALSE(w->acInsertEntry->isEnabled());
    EXPECT_FALSE(w->acDeleteEntry->isEnabled());
    EXPECT_TRUE(w->normal_grid->ReadOnly());
    // Enter on the last credit cell and a click below the rows add nothing.
    w->normal_grid->SetRow(2);
    w->normal_grid->SetCol(4);
    emit w->normal_grid->OnEnterKeyDown(w->normal_grid);
    emit w->normal_grid->OnMouseDown(w->normal_grid, Qt::LeftButton, {}, 5, 5);
    EXPECT_EQ(w->normal_grid->RowCount(), 2);
}

TEST_F(VoucherWindow, ClosingAsksForATypedNewVoucher)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    QPointer<TfrmBill_AccountForm> guard(w);
    PutLine(*w, 1, QStringLiteral("0000100003"), "1001", 100, 0);
    bool asked = false;
    WhenModalShows<Tthreebutton_window>([&asked](Tthreebutton_window &question) {
        asked = true;
        EXPECT_EQ(question.windowTitle(), QStringLiteral("凭证处理"));
        // The dialog's own focus: the window itself may not be active yet on a busy machine.
        EXPECT_EQ(question.focusWidget(), question.btnSave);
        question.btnCancel->click();
    });
    w->close();
    EXPECT_TRUE(asked);
    ASSERT_TRUE(guard);
    EXPECT_EQ(w->CloseAnswer, 0);

    WhenModalShows<Tthreebutton_window>([](Tthreebutton_window &question) { question.btnDiscard->click(); });
    w->close();
    EXPECT_TRUE(QTest::qWaitFor([&guard] { return guard.isNull(); }, 5000));
}

TEST_F(VoucherWindow, TheCurrentBalanceShowsTheSubjectsFigures)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    PutLine(*w, 1, QStringLiteral("0000200003"), "2202", 0, 100);
    QStringList shown;
    WhenModalShows<TfrmCurBalance>([&shown](TfrmCurBalance &window) {
        shown << window.lblSubject->text() << window.grdBalance->Cells(1, 1) << window.grdBalance->Cells(1, 6)
              << window.grdBalance->Cells(2, 2) << window.grdBalance->Cells(3, 6);
        window.btnExit->click();
    });
    w->acCurrentBalance->trigger();
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown.mid(0, 3), (QStringList{QStringLiteral("科  目：应付账款(2202)"), QStringLiteral("贷"), QStringLiteral("贷")}));
    EXPECT_EQ(TextToFloatOrZero(shown[3]), 0);
}

// 查看单位详情 and 查看职员详情 show the current line's unit and employee in their cards.
TEST_F(VoucherWindow, TheLinesUnitAndEmployeeOpenInTheirCards)
{
    TfrmBill_AccountForm *w = OpenFromMainWindow();
    ASSERT_NE(w, nullptr);
    TVNAccountGrid *g = w->normal_grid;
    ASSERT_TRUE(EnterTheGrid(*w));
    // Line 1: a receivable from the customer 0102; line 2: an advance to the employee 002.
    Key(Qt::Key_Return);
    AnswerAuxDialog(&TfrmAsstAcnt::edtClient, QStringLiteral("0102"));
    Type(QStringLiteral("1122"));
    Key(Qt::Key_Return);
    BackToMainWindow();
    Type(QStringLiteral("100"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    AnswerAuxDialog(&TfrmAsstAcnt::edtEmp, QStringLiteral("002"));
    Type(QStringLiteral("QTYSK"));
    Key(Qt::Key_Return);
    BackToMainWindow();
    ASSERT_EQ(w->Lines[1].ClientID, QStringLiteral("0000100002"));
    ASSERT_FALSE(w->Lines[2].PersonID.isEmpty());

    QString shown;
    WhenModalShows<TInfoCForm>([&shown](TInfoCForm &card) {
        shown = card.FullNameEdit->text();
        card.reject();
    });
    g->SetRow(1);
    w->acBTypeDetail->trigger();
    EXPECT_EQ(shown, QStringLiteral("天津海达贸易有限公司"));
    WhenModalShows<TfrmAccBasicEInfo>([&shown](TfrmAccBasicEInfo &card) {
        shown = card.EditFull->text();
        card.reject();
    });
    g->SetRow(2);
    w->acETypeDetail->trigger();
    EXPECT_EQ(shown, QStringLiteral("李娜"));
}

// Typed into the box the dialog opens on, one Enter picks and answers the dialog; the digits
// typed next land in the line's amount.
TEST_F(VoucherWindow, OneEnterAnswersTheAuxiliaryDialogAndTheDigitsAfterItReachTheAmount)
{
    TfrmBill_AccountForm *w = OpenAtTheSubjectCell(QStringLiteral("付办公费"));
    ASSERT_NE(w, nullptr);
    TVNAccountGrid *g = w->normal_grid;
    bool startedOnTheDepartment = false, answered = false;
    WhenModalShows<TfrmAsstAcnt>([&](TfrmAsstAcnt &dialog) {
        MakeActive(dialog);
        startedOnTheDepartment = QApplication::focusWidget() == dialog.edtDept;
        Type(QStringLiteral("02"));
        Key(Qt::Key_Return);
        answered = dialog.result() == QDialog::Accepted && !dialog.isVisible();
        if (!answered)
            dialog.reject();
    });
    Type(QStringLiteral("560201"));
    Key(Qt::Key_Return);
    EXPECT_TRUE(startedOnTheDepartment);
    EXPECT_TRUE(answered);
    BackToMainWindow();
    EXPECT_EQ(g->GetDep(1), QStringLiteral("财务部"));
    ASSERT_EQ(g->Col(), 3);
    Type(QStringLiteral("45"));
    Key(Qt::Key_Return);
    EXPECT_EQ(g->GetDebit(1), 45_d);
    EXPECT_EQ(w->Lines[1].DeptID, QStringLiteral("00002"));
}

// A code that matches no subject opens 选择科目 with the code in its filter box to mend.
TEST_F(VoucherWindow, AnUnmatchedSubjectKeepsItsTextInThePicker)
{
    TfrmBill_AccountForm *w = OpenAtTheSubjectCell(QStringLiteral("收到货款"));
    ASSERT_NE(w, nullptr);
    TVNAccountGrid *g = w->normal_grid;
    QString shownFilter;
    bool filterHasTheKeyboard = false;
    WhenModalShows<TfrmSubjectSelect>([&](TfrmSubjectSelect &picker) {
        MakeActive(picker);
        shownFilter = picker.edtFilter->text();
        filterHasTheKeyboard = QApplication::focusWidget() == picker.edtFilter;
        Key(Qt::Key_End);
        Key(Qt::Key_Backspace);   // 10019 becomes 1001
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        if (picker.isVisible())
            picker.reject();
    });
    Type(QStringLiteral("10019"));
    Key(Qt::Key_Return);
    EXPECT_EQ(shownFilter, QStringLiteral("10019"));
    EXPECT_TRUE(filterHasTheKeyboard);
    BackToMainWindow();
    EXPECT_EQ(w->Lines[1].AccountID, QStringLiteral("0000100003"));
    EXPECT_EQ(g->Col(), 3);
}

TEST_F(VoucherWindow, TheAuxiliaryDialogChecksWhatTheSubjectDemands)
{
    OpenFromMainWindow();
    TSubjectAuxFlags office;
    ASSERT_TRUE(ReadSubjectAuxFlags(QStringLiteral("000040000700001"), office));
    TAsstAcnt rec;
    rec.Total = 250_d;
    TfrmAsstAcnt dialog(office, false, true, rec, 0);
    ASSERT_NE(dialog.gbDept, nullptr);
    EXPECT_EQ(dialog.gbEmp, nullptr);
    EXPECT_FALSE(dialog.gbDept->isEnabled());
    EXPECT_EQ(dialog.edtQty->text(), QStringLiteral("1"));
    TMessageFormScript script;
    EXPECT_FALSE(dialog.CheckAndTake());
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("必须输入部门！"));

    TSubjectAuxFlags cash;
    ASSERT_TRUE(ReadSubjectAuxFlags(QStringLiteral("0000100003"), cash));
    TfrmAsstAcnt plain(cash, true, true, rec, 0);
    ASSERT_TRUE(plain.CheckAndTake());
    EXPECT_EQ(plain.Record().Qty, 1_d);
    EXPECT_EQ(plain.Record().Price, 250_d);
    EXPECT_EQ(plain.Record().IsClient, u'F');
}

TEST(VoucherWindowTitles, EachTypeNameHasItsPicture)
{
    EXPECT_EQ(TfrmBill_AccountForm::TitlePictureIndex(QStringLiteral("记账凭证")), 0);
    EXPECT_EQ(TfrmBill_AccountForm::TitlePictureIndex(QStringLiteral(" 收款凭证 ")), 1);
    EXPECT_EQ(TfrmBill_AccountForm::TitlePictureIndex(QStringLiteral("银行付款凭证")), 6);
    EXPECT_EQ(TfrmBill_AccountForm::TitlePictureIndex(QStringLiteral("转账凭证")), 7);
    EXPECT_EQ(TfrmBill_AccountForm::TitlePictureIndex(QStringLiteral("外币凭证")), 0);
}
