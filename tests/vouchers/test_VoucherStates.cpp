// The voucher window's state operations with two operators on the demonstration set: the
// maker enters vouchers, the auditor signs, marks, audits and posts them. Every rule is the
// server's; the window shows its answer.

#include "TwoOperatorsTest.h"

#include "ExEdit.h"
#include "QStringPrint.h"
#include "QueryDataSet.h"
#include "uAccSysCheck.h"
#include "uGetVoucher.h"
#include "uSearchVoucher.h"
#include "uAccAllQueryIf.h"
#include "uBrowscwWindow.h"
#include "uAccountVoucherMessageBox.h"
#include "StringExGrid.h"
#include <QMdiArea>
#include <QTabWidget>
#include <QTest>
#include "uAccountBillVoucherForm.h"
#include "uMessageForm.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Tests the voucher window's state commands, the search window and the drafts window against the
// server, with the maker and the auditor provided by TwoOperatorsTest. As these tests use them,
// Enter makes a stored voucher and returns its id, SwitchTo changes the session's operator, Show
// opens a window on a voucher, and Head reads a column of the stored head. A test drives an
// action, collects what the window shows through TMessageFormScript, whose list of answers replies
// to the questions in turn, and then checks the stored columns rather than the window's own state.
// The cases within a test depend on their order, because each one starts from the state the
// previous one left.
class VoucherStates : public TwoOperatorsTest
{
};

TEST_F(VoucherStates, MakerAndAuditorEachAllowedAndRefusedWithTheServersMessage)
{
    // Type 0 for 100; the later checks expect 100 debited to 0000100003.
    const int id = Enter(0, 100);
    ASSERT_GT(id, 0);
    using Action = void (TfrmBill_AccountForm::*)();
    struct Step {
        const char *what;
        QString who;
        Action action;
        QString message;             // "" when nothing is said
        const char *column, *value;  // the head's column afterwards (an operator's id, or "")
    };
    // The order is part of the test: for example, the audit in the ninth step needs the mark
    // cleared in the eighth, and unposting needs the post before it; moving a step changes what
    // the server answers.
    const Step steps[] = {
        {"the maker cannot audit his own", kMaker, &TfrmBill_AccountForm::acAuditingExecute,
         QStringLiteral("审核与制单不能为同一人！"), "CHECKE", ""},
        {"posting waits for the audit", kAuditor, &TfrmBill_AccountForm::tbRecordoneVchExecute,
         QStringLiteral("记账时凭证还未审核，请先审核！"), "ACCOUNTE", ""},
        {"the auditor signs as cashier", kAuditor, &TfrmBill_AccountForm::acRPSignExecute, QString(), "CASHERID", "00004"},
        {"only the signer removes the signature", kMaker, &TfrmBill_AccountForm::acRPSignExecute,
         QStringLiteral("不能对别的操作员的签字进行取消！"), "CASHERID", "00004"},
        {"the auditor marks an error", kAuditor, &TfrmBill_AccountForm::acAuditingErrorExecute, QString(), "CHECKERROR",
         "00004"},
        {"only the marker clears the mark", kMaker, &TfrmBill_AccountForm::acAuditingErrorExecute,
         QStringLiteral("不是您标的错，您不能取消！"), "CHECKERROR", "00004"},
        {"a marked voucher is not audited", kAuditor, &TfrmBill_AccountForm::acAuditingExecute,
         QStringLiteral("凭证已经被标记为审核出错误，不能进行审核、记账等凭证操作！"), "CHECKE", ""},
        {"the marker clears it", kAuditor, &TfrmBill_AccountForm::acAuditingErrorExecute, QString(), "CHECKERROR", ""},
        {"another operator audits", kAuditor, &TfrmBill_AccountForm::acAuditingExecute, QString(), "CHECKE", "00004"},
        {"only the auditor or a supervisor unaudits", kMaker, &TfrmBill_AccountForm::acUnAuditingExecute,
         QStringLiteral("反审核一张凭证时必须为同一人！"), "CHECKE", "00004"},
        {"an audited voucher is not deleted", kMaker, &TfrmBill_AccountForm::acDeleteExecute,
         QStringLiteral("对不起，这张凭证已经审核，不能删除！"), "CHECKE", "00004"},
        {"an unposted voucher is not reversed", kAuditor, &TfrmBill_AccountForm::acRedExecute,
         QStringLiteral("这张凭证还未记账，不能进行红字反冲！"), "OldAbolish", "F"},
        {"the audited voucher is posted", kAuditor, &TfrmBill_AccountForm::tbRecordoneVchExecute, QString(), "ACCOUNTE",
         "00004"},
        {"a posted voucher is not unaudited", kAuditor, &TfrmBill_AccountForm::acUnAuditingExecute,
         QStringLiteral("反审核时凭证已记账，请先反记账"), "CHECKE", "00004"},
        {"unposting", kMaker, &TfrmBill_AccountForm::tbUnRecordoneVchExecute, QString(), "ACCOUNTE", ""},
        {"posting again", kMaker, &TfrmBill_AccountForm::tbRecordoneVchExecute, QString(), "ACCOUNTE", "00001"},
        {"the red reversal", kAuditor, &TfrmBill_AccountForm::acRedExecute, QStringLiteral("红字反冲完毕，按确认继续!"),
         "OldAbolish", "T"},
        {"a reversed voucher is not reversed again", kAuditor, &TfrmBill_AccountForm::acRedExecute,
         QStringLiteral("这张凭证已被红冲过，不能再次被红冲！"), "OldAbolish", "T"},
        {"a reversed voucher is not deleted", kMaker, &TfrmBill_AccountForm::acDeleteExecute,
         QStringLiteral("该凭证已被红冲,不能删除!"), "OldAbolish", "T"},
        {"a reversed voucher is not unposted", kMaker, &TfrmBill_AccountForm::tbUnRecordoneVchExecute,
         QStringLiteral("被红冲凭证的不能进行反记账操作！"), "ACCOUNTE", "00001"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // The window is reopened after each operator switch so it shows the head as the server
        // stored it, not as the last action left it.
        SwitchTo(step.who);
        TfrmBill_AccountForm *w = Show(id);
        ASSERT_NE(w, nullptr);
        // 记账 is offered only where the server would post: audited, unposted, not marked.
        const bool postable = !Head(id, QStringLiteral("CHECKE")).isEmpty() && Head(id, QStringLiteral("ACCOUNTE")).isEmpty()
                              && Head(id, QStringLiteral("CHECKERROR")).isEmpty();
        EXPECT_EQ(w->tbRecordoneVch->isEnabled(), postable);
        // Two yes answers cover a question followed by a result message.
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        (w->*step.action)();
        QStringList said;
        for (const TShownMessage &m : script.Shown)
            said << m.Text;
        // An empty message means the step must show nothing; otherwise only the last message is
        // compared, as a question may come before it.
        if (step.message.isEmpty()) {
            EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
        } else {
            // value returns an empty string when nothing was shown, so a missing message fails the
            // comparison instead of crashing.
            EXPECT_EQ(said.value(said.size() - 1), step.message);
        }
        // The column is checked after refused steps too, to show that a refusal changed nothing.
        EXPECT_EQ(Head(id, QString::fromLatin1(step.column)), QString::fromLatin1(step.value));
    }
    // The labels follow without a reload: the last window shows who did what.
    TfrmBill_AccountForm *w = Show(id);
    ASSERT_NE(w, nullptr);
    // The maker entered the voucher and posted it again in the sixteenth step; the auditor audited
    // it and signed it.
    EXPECT_EQ(w->input_edit->text(), kMaker);
    EXPECT_EQ(w->check_edit->text(), kAuditor);
    EXPECT_EQ(w->casher_edit->text(), kAuditor);
    EXPECT_EQ(w->account_edit->text(), kMaker);
    EXPECT_EQ(w->lblFlag->text(), QStringLiteral("红 冲"));

    // The reversal books the opposite: the same lines with the amounts negated, the working
    // date, the next number of the type, and the pair linked both ways.
    const QString red = Head(id, QStringLiteral("AbolishID"));
    ASSERT_FALSE(red.isEmpty());
    EXPECT_EQ(Head(red.toInt(), QStringLiteral("Abolish")), QStringLiteral("T"));
    EXPECT_EQ(Head(red.toInt(), QStringLiteral("AbolishID")), QString::number(id));
    EXPECT_EQ(Head(red.toInt(), QStringLiteral("[DATE]")), dm().GetWorkingDateText());
    // Summing over the line of 0000100003 gives -100, the original debit of 100 negated.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT sum(DEBITTOTAL) FROM AAAAAHO WHERE BillID = %1 AND AccountID = '0000100003'")
                         .arg(red))
                  .toDouble(),
              -100.0);
    // The reversing voucher goes only as a pair, never alone from the window.
    w = Show(red.toInt());
    ASSERT_NE(w, nullptr);
    TMessageFormScript script({QStringLiteral("myok")});
    // Calling the action directly skips whatever the window disables, so the refusal shown must
    // come from the check.
    w->acDeleteExecute();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("该凭证为红冲凭证,不能删除!"));
}

TEST_F(VoucherStates, TheOperatorTheClientNamesIsIgnored)
{
    const int id = Enter(2, 50);
    ASSERT_GT(id, 0);
    // The maker names the auditor as the one who audits: the server takes the session's operator.
    int result = 0;
    // As the maker, mode "O" is asked with the auditor's id; the server answers -113 and leaves
    // CHECKE empty.
    dm().GetAppServer().SetVoucherState(QStringLiteral("O"), id, kAuditorId, result);
    EXPECT_EQ(result, -113);
    EXPECT_EQ(Head(id, QStringLiteral("CHECKE")), QString());
    // A transfer voucher has no cashier to sign.
    TfrmBill_AccountForm *w = Show(id);
    ASSERT_NE(w, nullptr);
    // The action is disabled, but calling its handler directly still gives the refusal message.
    EXPECT_FALSE(w->acRPSign->isEnabled());
    TMessageFormScript script;
    w->acRPSignExecute();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("不是收付款凭证，不用出纳签字！"));
}

TEST_F(VoucherStates, DeletingAsksAndOnlyTheMakerDeletes)
{
    const int id = Enter(2, 70);
    ASSERT_GT(id, 0);
    SwitchTo(kAuditor);
    TfrmBill_AccountForm *w = Show(id);
    ASSERT_NE(w, nullptr);
    {
        // One yes answers the question; the failure message that follows needs no answer.
        TMessageFormScript script({QStringLiteral("myok")});
        w->acDeleteExecute();
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("该凭证删除了,将不能恢复!您真的要删除这张凭证吗？"));
        EXPECT_EQ(script.Shown[1].Caption, QStringLiteral("删除失败"));
        EXPECT_EQ(script.Shown[1].Text, QStringLiteral("不能修改其他操作员录入的凭证！"));
        EXPECT_EQ(Head(id, QStringLiteral("BillID")), QString::number(id));
    }
    SwitchTo(kMaker);
    w = Show(id);
    ASSERT_NE(w, nullptr);
    {
        // Cancel declines the question, and the voucher is kept.
        TMessageFormScript cancelled({QStringLiteral("mycancel")});
        w->acDeleteExecute();
        EXPECT_EQ(Head(id, QStringLiteral("BillID")), QString::number(id));
    }
    TMessageFormScript script({QStringLiteral("myok")});
    w->acDeleteExecute();
    // After a yes, only the question is shown; a successful delete adds no message.
    EXPECT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(Head(id, QStringLiteral("BillID")), QString());
    // The window goes on with a new voucher.
    EXPECT_EQ(w->Head.BillID, 0);
    EXPECT_EQ(w->Head.State, u'B');
}

TEST_F(VoucherStates, SavingAVoucherTheServerKeepsShowsItsRefusalAndChangesNothing)
{
    const int id = Enter(0, 60);
    ASSERT_GT(id, 0);
    // The lambda returns a value, so it uses EXPECT and guards w, and returns an empty
    // TShownMessage if nothing was shown.
    const auto save = [&](const QString &who) {
        SwitchTo(who);
        TfrmBill_AccountForm *w = Show(id);
        EXPECT_NE(w, nullptr);
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        EXPECT_FALSE(w && w->SaveVoucher());
        return script.Shown.isEmpty() ? TShownMessage{} : script.Shown.last();
    };
    TShownMessage said = save(kAuditor);
    EXPECT_EQ(said.Caption, QStringLiteral("保存错误"));
    EXPECT_EQ(said.Text, QStringLiteral("不能修改其他操作员录入的凭证！"));

    SwitchTo(kAuditor);
    TfrmBill_AccountForm *w = Show(id);
    ASSERT_NE(w, nullptr);
    {
        TMessageFormScript script({QStringLiteral("myok")});
        // The audit is by the auditor, so the maker's later save meets the audited rule instead of
        // the rule on other operators.
        w->acAuditingExecute();
    }
    ASSERT_EQ(Head(id, QStringLiteral("CHECKE")), kAuditorId);
    said = save(kMaker);
    EXPECT_EQ(said.Caption, QStringLiteral("保存错误"));
    EXPECT_EQ(said.Text, QStringLiteral("该凭证已经审核，不能再修改！"));
    // Neither save replaced the stored voucher.
    EXPECT_EQ(Head(id, QStringLiteral("BillID")), QString::number(id));
}

TEST_F(VoucherStates, ARequiredCustomItemLeftEmptyStopsTheAudit)
{
    const int id = Enter(2, 30);
    ASSERT_GT(id, 0);
    // Item 3 becomes required after the voucher was saved, and 4001 carries it. Its row alone
    // is written: PostgreSQL then hands it out after the others unless they are read in order.
    ExecAsServer(QStringLiteral("UPDATE AAAAAGS SET NotNeed = 1 WHERE ItemId = 3; "
                                "UPDATE AAAAAGE SET CustomItemSelect = '000000000000000000000000000100' "
                                "WHERE SelfID = '0000600001';"
                                "INSERT INTO AAAAAHM (BillSerial) SELECT BillSerial FROM AAAAAHO WHERE BillID = %1 "
                                "AND AccountID = '0000600001' AND NOT EXISTS (SELECT 1 FROM AAAAAHM m "
                                "WHERE m.BillSerial = AAAAAHO.BillSerial);")
                     .arg(id));
    SwitchTo(kAuditor);
    TfrmBill_AccountForm *w = Show(id);
    ASSERT_NE(w, nullptr);
    TMessageFormScript script;
    w->acAuditingExecute();
    ASSERT_EQ(script.Shown.size(), 1);
    // The message names the voucher by its type name and the number shown in the window.
    EXPECT_EQ(script.Shown[0].Text,
              QStringLiteral("凭证号为：“转账凭证_%1”的凭证还有必填自定义项没有填写！").arg(w->number_edit->text()));
    EXPECT_EQ(Head(id, QStringLiteral("CHECKE")), QString());
    // Every item is made optional again and the subject's selection is restored, so later tests
    // are not stopped by item 3.
    ExecAsServer(QStringLiteral("UPDATE AAAAAGS SET NotNeed = 0; UPDATE AAAAAGE SET CustomItemSelect = "
                                "'000000000000000000000000000000' WHERE SelfID = '0000600001';"));
}

TEST_F(VoucherStates, MovingThroughThePeriodAndLocatingByTypeAndNumber)
{
    // A type-0 voucher comes before b and c, so the period holds more than one type.
    Enter(0, 10);
    const int b = Enter(2, 20), c = Enter(2, 30);
    ASSERT_GT(c, b);
    // Only %1 is filled here, with the month; each %2 is filled below, with nothing for ascending
    // order or with DESC, which gives the first and the last voucher of the period.
    const QString ordered = QStringLiteral("SELECT TOP 1 BillID FROM AAAAAHR WHERE Draft = 2 AND Period = %1 ORDER BY "
                                           "Period %2, COUNTTYPE %2, VoucherNo %2, BillID %2")
                                .arg(QDate::currentDate().month());
    const int first = Scalar(ordered.arg(QString())).toInt(), last = Scalar(ordered.arg(QStringLiteral("DESC"))).toInt();
    EXPECT_EQ(last, c);

    mainWindow().RunCommand(QStringLiteral("凭证录入"));
    TfrmBill_AccountForm *w = activeWindow<TfrmBill_AccountForm>();
    ASSERT_NE(w, nullptr);
    // From a new voucher: next finds none and shows a new one; previous the last.
    w->acNext->trigger();
    EXPECT_EQ(w->Head.BillID, 0);
    EXPECT_EQ(w->Head.State, u'B');
    w->acPrev->trigger();
    EXPECT_EQ(w->Head.BillID, c);
    // Moving back from c reaches b, the voucher before it in type and number order.
    w->acPrev->trigger();
    EXPECT_EQ(w->Head.BillID, b);
    EXPECT_EQ(w->Head.State, u'D');
    w->acFirst->trigger();
    EXPECT_EQ(w->Head.BillID, first);
    w->acLast->trigger();
    EXPECT_EQ(w->Head.BillID, c);

    // 凭证定位: the type 转账凭证 and b's number.
    const QString number = Scalar(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(b));
    // locate only registers the dialog handler; the trigger that follows opens the dialog, so each
    // call must come before its trigger.
    const auto locate = [](const QString &numberText, bool find) {
        WhenModalShows<TfrmGetVoucher>([numberText, find](TfrmGetVoucher &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("凭证定位"));
            // The test expects three voucher types in the list.
            ASSERT_EQ(dialog.cbVoucherType->count(), 3);
            dialog.cbVoucherType->setCurrentIndex(dialog.cbVoucherType->findText(QStringLiteral("转账凭证")));
            dialog.seNumber->setValue(numberText.toInt());
            (find ? dialog.btnFind : dialog.btnCancel)->click();
        });
    };
    locate(number, true);
    w->acGetVoucher->trigger();
    EXPECT_EQ(w->Head.BillID, b);
    // Moving to c first shows that a cancelled search leaves the window where it was.
    w->acLast->trigger();
    locate(number, false);
    w->acGetVoucher->trigger();
    EXPECT_EQ(w->Head.BillID, c);
    TMessageFormScript script;
    // No voucher 9999 exists, so the window shows a message and stays on c.
    locate(QStringLiteral("9999"), true);
    w->acGetVoucher->trigger();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("这张凭证不存在！"));
    EXPECT_EQ(w->Head.BillID, c);
}

// ---- 凭证查找 and its commands -------------------------------------------------------------

class VoucherSearch : public VoucherStates
{
protected:
    TSearchVoucherForm *OpenSearch()
    {
        // All subwindows are closed so activeWindow returns the new search window and not an
        // earlier one.
        mainWindow().MdiArea->closeAllSubWindows();
        mainWindow().RunCommand(QStringLiteral("凭证查找"));
        return activeWindow<TSearchVoucherForm>();
    }
    // The voucher numbers ("转_3") of the result's first rows of each voucher.
    static QStringList Found(TSearchVoucherForm &s)
    {
        QStringList numbers;
        // Column 3 holds the number only on a voucher's first row, so each voucher is listed once.
        for (int row = 1; row < s.MainGrid->RowCount(); ++row)
            if (!s.MainGrid->Cells(3, row).isEmpty())
                numbers << s.MainGrid->Cells(3, row);
        return numbers;
    }
    QString NumberOf(int id)
    {
        // The prefix is 转_, so NumberOf gives the right text only for the type-2 vouchers these
        // tests make.
        return QStringLiteral("转_") + Scalar(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(id));
    }
};

TEST_F(VoucherSearch, EachConditionOfThePanelAndACraftedTextRefused)
{
    const int a = Enter(2, 77.5);
    const int b = Enter(2, 12);
    ASSERT_GT(b, 0);
    // The doubled quote stores 办公用品'采购, so the search text 用品'采 must treat its quote as a literal
    // character.
    ExecAsServer(QStringLiteral("UPDATE AAAAAHR SET SUMMARY = '办公用品''采购' WHERE BillID = %1;").arg(a));
    TSearchVoucherForm *s = OpenSearch();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->pnlCondition->isVisible());
    EXPECT_EQ(s->tbOpen->text(), QStringLiteral("调阅凭证"));
    EXPECT_EQ(s->cbVoucherType->itemText(0), QStringLiteral("不限凭证类型"));
    // Index 0 is 不限凭证类型, so a real type is at index 1 or higher.
    const int transfer = s->cbVoucherType->findText(QStringLiteral("转"));
    ASSERT_GT(transfer, 0);
    // mid(2) drops "转_" and leaves the bare number for the number edits.
    const QString numberA = NumberOf(a).mid(2), numberB = NumberOf(b).mid(2);

    struct Case {
        const char *what;
        std::function<void(TSearchVoucherForm &)> set;
        bool findsA, findsB;
    };
    // Each case runs after ResetConditions, so only its own conditions apply: a To number alone
    // sets no limit, so both are found.
    const Case cases[] = {
        {"the summary, a quote searched literally", [](TSearchVoucherForm &f) { f.edtSummary->setText(QStringLiteral("用品'采")); }, true, false},
        {"type and one number", [&](TSearchVoucherForm &f) {
             f.cbVoucherType->setCurrentIndex(transfer);
             f.edtNumberFrom->setText(numberA);
         }, true, false},
        {"a number range", [&](TSearchVoucherForm &f) {
             f.edtNumberFrom->setText(numberA);
             f.edtNumberTo->setText(numberB);
         }, true, true},
        {"only the second number adds nothing", [&](TSearchVoucherForm &f) { f.edtNumberTo->setText(numberA); }, true, true},
        {"the period", [](TSearchVoucherForm &f) { f.cbPeriod->setCurrentIndex(QDate::currentDate().month()); }, true, true},
        {"another period", [](TSearchVoucherForm &f) { f.cbPeriod->setCurrentIndex(QDate::currentDate().month() % 12 + 1); }, false, false},
        {"not audited", [](TSearchVoucherForm &f) { f.cbAudited->setCurrentIndex(2); }, true, true},
        {"audited", [](TSearchVoucherForm &f) { f.cbAudited->setCurrentIndex(1); }, false, false},
        {"posted", [](TSearchVoucherForm &f) { f.cbPosted->setCurrentIndex(1); }, false, false},
        {"not red", [](TSearchVoucherForm &f) { f.cbRed->setCurrentIndex(1); }, true, true},
        {"a debit amount", [](TSearchVoucherForm &f) {
             f.pcCondition->setCurrentIndex(1);
             f.cbDebit->setCurrentIndex(3);
             f.edtDebit->setText(QStringLiteral("77.5"));
         }, true, false},
        {"a credit below", [](TSearchVoucherForm &f) {
             f.cbCredit->setCurrentIndex(1);
             // b's 12 is under 13 and a's 77.5 is not, so only b is found.
             f.edtCredit->setText(QStringLiteral("13"));
         }, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        s->ResetConditions();
        c.set(*s);
        s->ShowConditionPanel();
        s->btnOK->click();
        EXPECT_FALSE(s->pnlCondition->isVisible());
        const QStringList found = Found(*s);
        EXPECT_EQ(found.contains(NumberOf(a)), c.findsA) << found.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(found.contains(NumberOf(b)), c.findsB) << found.join(QLatin1Char(' ')).toStdString();
    }

    // A voucher's further lines show only the line's own columns.
    s->ResetConditions();
    s->edtSummary->setText(QStringLiteral("用品'采"));
    s->btnOK->click();
    // a is the only match and has two lines: row 2 is its second line, which shows only its own
    // columns, and row 3 is empty.
    ASSERT_EQ(s->MainGrid->Cells(0, 2), QStringLiteral("2"));
    EXPECT_EQ(s->MainGrid->Cells(1, 1), dm().GetWorkingDateText());
    EXPECT_EQ(s->MainGrid->Cells(1, 2), QString());
    EXPECT_EQ(s->MainGrid->Cells(3, 2), QString());
    EXPECT_EQ(s->MainGrid->Cells(8, 2), QStringLiteral("5001"));
    EXPECT_EQ(s->MainGrid->Cells(0, 3), QString());
    // The amounts are money columns, summed in the footer.
    EXPECT_EQ(s->MainGrid->ColumnSumText(12), QStringLiteral("77.5"));
    EXPECT_EQ(s->MainGrid->ColumnSumText(13), QStringLiteral("77.5"));

    // A condition text crafted to run SQL of its own is refused, and nothing is touched.
    const QString vouchers = Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR"));
    for (const QString &crafted : {QStringLiteral("[Date]>='2000-01-01'; DELETE FROM AAAAAHR --"),
                                   QStringLiteral("[Date]>='2000-01-01' OR 1=1 UNION SELECT * FROM AAAAAHA"),
                                   QStringLiteral("[Date]>=(SELECT max(Password) FROM AAAAAHA)")}) {
        SCOPED_TRACE(crafted.toStdString());
        // The search procedure is called directly with each crafted text as the main condition,
        // and opening it must throw.
        TQueryDataSet ds;
        ds.SetProcedureName(QStringLiteral("AAAABHD"));
        ds.FetchProcedureParams();
        ds.Params.ParamByName(QStringLiteral("@cMode")).SetAsString(QStringLiteral("S"));
        ds.Params.ParamByName(QStringLiteral("@szMainSQL")).SetAsString(crafted);
        EXPECT_ANY_THROW(ds.Open());
    }
    // The voucher count is the same as before the crafted texts, so none of them ran.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR")), vouchers);
}

TEST_F(VoucherSearch, RedReversalCopyAndDeletingThePairTogether)
{
    const int a = Enter(2, 64);
    ASSERT_GT(a, 0);
    SwitchTo(kAuditor);
    for (const char *mode : {"O", "P"}) {
        int result = -1;
        // As the auditor, through the server, mode "O" and then mode "P" must each return 0.
        dm().GetAppServer().SetVoucherState(QString::fromLatin1(mode), a, QString(), result);
        ASSERT_EQ(result, 0) << mode;
    }
    // a's 64 is in this balance once the voucher is posted; after the pair is deleted the test
    // expects 64 less.
    const auto balance = [this] {
        return Scalar(QStringLiteral("SELECT coalesce(sum(DEBIT), 0) FROM PeriodBalance WHERE AccountID = '0000600001'")).toDouble();
    };
    const double posted = balance();

    TSearchVoucherForm *s = OpenSearch();
    ASSERT_NE(s, nullptr);
    s->cbVoucherType->setCurrentIndex(s->cbVoucherType->findText(QStringLiteral("转")));
    s->edtNumberFrom->setText(NumberOf(a).mid(2));
    s->btnOK->click();
    ASSERT_EQ(Found(*s), QStringList{NumberOf(a)});

    // Copy: two lines of one voucher make one draft.
    const QString drafts = Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 1"));
    // Row 1 is a's first line; a voucher of two lines still makes one draft.
    s->MainGrid->SetRow(1);
    {
        TMessageFormScript script({QStringLiteral("myok")});
        s->tbCopy->trigger();
        EXPECT_EQ(script.Shown.value(script.Shown.size() - 1).Text, QStringLiteral("有1张凭证复制操作成功！"));
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 1")).toInt(), drafts.toInt() + 1);

    // 红冲 from the list, then the search runs again and shows the pair in red.
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        s->MainGrid->SetRow(1);
        s->tbRed->trigger();
        EXPECT_EQ(script.Shown.value(script.Shown.size() - 1).Text, QStringLiteral("红字反冲完毕，按确认继续!"));
    }
    const int red = Scalar(QStringLiteral("SELECT AbolishID FROM AAAAAHR WHERE BillID = %1").arg(a)).toInt();
    ASSERT_GT(red, 0);
    EXPECT_DOUBLE_EQ(balance(), posted);   // the red voucher is not posted yet
    s->ResetConditions();
    // Index 2 of the red filter lists the reversed vouchers.
    s->cbRed->setCurrentIndex(2);
    s->btnOK->click();
    EXPECT_TRUE(Found(*s).contains(NumberOf(a)));
    EXPECT_EQ(s->MainGrid->RowLook(1).TextColor, QColor(Qt::red));

    // Only the administrator deletes here.
    {
        TMessageFormScript script({QStringLiteral("myok")});
        s->MainGrid->SetRow(1);
        s->tbDel->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("此项功能只有系统管理员才能使用！"));
    }
    SwitchTo(QStringLiteral("系统管理员"));
    // The search is reopened after the switch, so it runs under the administrator's session.
    s = OpenSearch();
    ASSERT_NE(s, nullptr);
    s->cbRed->setCurrentIndex(2);
    s->btnOK->click();
    int row = 1;
    // Other reversed vouchers can be in the list, so the row of a is looked up by its number.
    while (row < s->MainGrid->RowCount() && s->MainGrid->Cells(3, row) != NumberOf(a))
        ++row;
    ASSERT_LT(row, s->MainGrid->RowCount());
    s->MainGrid->SetRow(row);
    s->LocateRecord(row);
    {
        TMessageFormScript script({QStringLiteral("myok")});
        s->tbDel->trigger();
        // Every message shown must be the confirmation, answered with yes.
        for (const TShownMessage &m : script.Shown)
            EXPECT_EQ(m.Text, QStringLiteral("是否确定删除选中的红冲凭证？"));
    }
    // Both went, in one call; the posted one took its figures out of the balances.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID IN (%1, %2)").arg(a).arg(red)), QStringLiteral("0"));
    // The posted voucher's 64 leaves the balance; the red one was never posted, so nothing else
    // changes.
    EXPECT_DOUBLE_EQ(balance(), posted - 64);
    EXPECT_FALSE(Found(*s).contains(NumberOf(a)));
}

namespace {

// The rows of the drafts window that start a draft, by draft id.
QMap<int, int> DraftRows(const TBrowscwWindow &b)
{
    QMap<int, int> rows;
    // DraftIdOf is nonzero only on a draft's first row, so the map holds each draft once, with its
    // first row.
    for (int row = 1; row < b.MainGrid->RowCount(); ++row)
        if (const int id = b.DraftIdOf(row))
            rows.insert(id, row);
    return rows;
}

} // namespace

TEST_F(VoucherStates, DraftsAreKeptListedTurnedIntoVouchersAndDeleted)
{
    const QString vouchers = QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2");
    const int before = Scalar(vouchers).toInt();
    // Three drafts from 凭证录入: lines typed, 存为草稿; a draft takes no number.
    QList<int> drafts;
    mainWindow().MdiArea->closeAllSubWindows();
    mainWindow().RunCommand(QStringLiteral("凭证录入"));
    TfrmBill_AccountForm *w = activeWindow<TfrmBill_AccountForm>();
    ASSERT_NE(w, nullptr);
    // The same window makes each draft; after each save it starts a new voucher for the next
    // amount.
    for (double amount : {11.0, 22.0, 33.0}) {
        PutVoucherLine(*w, 1, QStringLiteral("0000100003"), QStringLiteral("1001"), amount, 0);
        PutVoucherLine(*w, 2, QStringLiteral("0000300001"), QStringLiteral("5001"), 0, amount);
        TMessageFormScript script({QStringLiteral("myok")});
        ASSERT_TRUE(w->SaveAsDraft());
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("凭证已经存为草稿！"));
        // The draft just saved has the highest BillID among drafts.
        drafts << Scalar(QStringLiteral("SELECT max(BillID) FROM AAAAAHR WHERE Draft = 1")).toInt();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(drafts.last())), QStringLiteral("0"));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHO WHERE BillID = %1").arg(drafts.last())), QStringLiteral("2"));
    }
    EXPECT_EQ(Scalar(vouchers).toInt(), before) << "a draft is no voucher";
    // The window starts a new voucher after each draft, which leaves without a question.
    mainWindow().MdiArea->closeAllSubWindows();
    // Closing the subwindows can finish later, so the test waits up to 5 seconds for the voucher
    // window to be gone.
    EXPECT_TRUE(QTest::qWaitFor([this] { return activeWindow<TfrmBill_AccountForm>() == nullptr; }, 5000));
    mainWindow().RunCommand(QStringLiteral("凭证草稿"));
    TBrowscwWindow *b = activeWindow<TBrowscwWindow>();
    ASSERT_NE(b, nullptr);
    QMap<int, int> rows = DraftRows(*b);
    for (int id : drafts)
        ASSERT_TRUE(rows.contains(id)) << id;
    // Column 6 of the row after the first draft's row holds its second line's subject.
    EXPECT_EQ(b->MainGrid->Cells(6, rows[drafts[0]] + 1), QStringLiteral("5001")) << "the draft's second line follows it";

    // 查询 narrows the list to the drafts whose summary holds the text typed, the whole year
    // being the dates offered; an empty condition shows them all again.
    const auto query = [b](const QString &summary) {
        WhenModalShows<TfrmAccAllQueryIf>([summary](TfrmAccAllQueryIf &condition) {
            condition.Editzy->setFocus();
            // The text is typed with key clicks into the summary edit, then the dialog is
            // confirmed.
            QTest::keyClicks(condition.Editzy, summary);
            condition.btnOk->click();
        });
        b->tbQuery->trigger();
        return DraftRows(*b);
    };
    EXPECT_TRUE(query(QStringLiteral("zz-no-such-summary")).isEmpty());
    // An empty summary brings back as many drafts as were listed before.
    EXPECT_EQ(query(QString()).size(), rows.size());

    // 修改凭证 opens the first in the voucher window; saving it there makes it a voucher and
    // the draft goes.
    b->MainGrid->SetRow(rows[drafts[0]]);
    b->tbModify->trigger();
    TfrmBill_AccountForm *v = activeWindow<TfrmBill_AccountForm>();
    ASSERT_NE(v, nullptr);
    v->Head.Number = 0;
    {
        TMessageFormScript script({QStringLiteral("myok")});
        ASSERT_TRUE(v->SaveVoucher());
    }
    EXPECT_EQ(Scalar(vouchers).toInt(), before + 1);
    // The saved draft's BillID is gone; the voucher has a new id whose 0000100003 line holds the
    // draft's 11.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID = %1").arg(drafts[0])), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DEBITTOTAL FROM AAAAAHO WHERE BillID = %1 AND AccountID = '0000100003'")
                         .arg(v->Head.BillID))
                  .toDouble(),
              11.0);
    // Saving the voucher again in that window leaves the draft, long gone, alone.
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        ASSERT_TRUE(v->SaveVoucher());
        for (const TShownMessage &m : script.Shown)
            EXPECT_FALSE(m.Text.contains(QStringLiteral("凭证不存在"))) << m.Text.toStdString();
    }
    v->close();

    // 批量过账 on the second: after a yes it is a voucher with its figures.
    rows = DraftRows(*b);
    ASSERT_FALSE(rows.contains(drafts[0]));
    b->MainGrid->SetRow(rows[drafts[1]]);
    {
        // Two yes answers: the question and the result message.
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        b->tbFinish->trigger();
    }
    EXPECT_EQ(Scalar(vouchers).toInt(), before + 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID = %1 AND Draft = 1").arg(drafts[1])),
              QStringLiteral("0"));

    // 删除凭证: a no keeps the third, a yes deletes it with its lines.
    rows = DraftRows(*b);
    ASSERT_TRUE(rows.contains(drafts[2]));
    b->MainGrid->SetRow(rows[drafts[2]]);
    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        b->tbDelete->trigger();
    }
    // After cancel the draft is still there.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID = %1").arg(drafts[2])), QStringLiteral("1"));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        b->tbDelete->trigger();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID = %1").arg(drafts[2])), QStringLiteral("0"));
    // A yes deletes the draft's lines too, and the voucher count does not change.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHO WHERE BillID = %1").arg(drafts[2])), QStringLiteral("0"));
    EXPECT_EQ(Scalar(vouchers).toInt(), before + 2);
}

TEST_F(VoucherStates, BatchFinishTakesAtMostFiftyDraftsAtATime)
{
    // Existing drafts are removed so the counts below come only from the 51 copies.
    ExecAsServer(QStringLiteral("DELETE FROM AAAAAHR WHERE Draft = 1"));
    const int id = Enter(0, 7.0);
    ASSERT_GT(id, 0);
    // Fifty-one copies in the drafts, as 复制 of the search list makes them.
    for (int i = 0; i < 51; ++i) {
        TQueryDataSet ds;
        ds.SetProcedureName(QStringLiteral("AAAABDW"));
        ds.FetchProcedureParams();
        // Each call copies voucher id into a new draft; a negative first parameter would mean
        // failure.
        ds.Params.ParamByName(QStringLiteral("@BillID")).SetAsInteger(id);
        ds.Execute();
        ASSERT_GE(ds.Params[0].AsInteger(), 0);
    }
    const QString vouchers = QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2");
    const QString drafts = QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 1");
    const int before = Scalar(vouchers).toInt();
    mainWindow().MdiArea->closeAllSubWindows();
    mainWindow().RunCommand(QStringLiteral("凭证草稿"));
    TBrowscwWindow *b = activeWindow<TBrowscwWindow>();
    ASSERT_NE(b, nullptr);
    QList<int> firstRows = DraftRows(*b).values();
    // The rows are sorted so the first and last entries are the top and bottom drafts of the list.
    std::sort(firstRows.begin(), firstRows.end());
    ASSERT_EQ(firstRows.size(), 51);
    // Each draft has two lines: a selection down to the 51st draft's first row holds 51 drafts.
    b->MainGrid->FocusCell(1, firstRows.first(), true);
    b->MainGrid->FocusCell(1, firstRows.last(), false);
    {
        TMessageFormScript script({QStringLiteral("myok")});
        b->tbFinish->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("批量过账一次最多可以操作50张草稿, 请重新选择!"));
    }
    // A selection over the limit leaves the voucher count unchanged.
    EXPECT_EQ(Scalar(vouchers).toInt(), before);
    // Down to the last line of the 50th: fifty, each finished into a voucher.
    b->MainGrid->FocusCell(1, firstRows.first(), true);
    // The row before the 51st draft's first row is the 50th draft's last row; with rows 1, 3, …,
    // 101 it is row 100.
    b->MainGrid->FocusCell(1, firstRows[50] - 1, false);
    {
        TMessageFormScript script({QStringLiteral("myok")});
        b->tbFinish->trigger();
        ASSERT_FALSE(script.Shown.isEmpty());
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("是否将选中的草稿全部过账？"));
        EXPECT_EQ(script.Shown.size(), 1) << script.Shown.value(1).Text.toStdString();
    }
    EXPECT_EQ(Scalar(vouchers).toInt(), before + 50);
    // Only the 51st copy is still a draft.
    EXPECT_EQ(Scalar(drafts), QStringLiteral("1"));
    EXPECT_EQ(DraftRows(*b).size(), 1) << "the list is read again";
}
