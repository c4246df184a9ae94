// The voucher window on a new account set, set up from nothing through the login road: a
// set opened in February, vouchers typed with dates before, in and after the periods that
// take them.

#include "ChooseInPicker.h"
#include "LoggedInTest.h"
#include "NewSetStart.h"
#include "VoucherWindowFixture.h"

#include "CheckListBox.h"
#include "ExEdit.h"
#include "uAccSysCheck.h"
#include "uCheckEAForm.h"
#include "StringExGrid.h"
#include "uAccountBillVoucherForm.h"
#include "uAccountVoucherMessageBox.h"
#include "uAddGroup.h"
#include "uGroupCheck.h"
#include "uJZSY.h"
#include "uLimitGroup.h"
#include "uSetUserLimit.h"
#include "uUserMightLimit.h"
#include "uMessageForm.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const int kYear = QDate::currentDate().year();

QString Day(int year, int month, int day)
{
    return QDate(year, month, day).toString(Qt::ISODate);
}

class NewSetVouchers : public LoggedInTest
{
public:
    NewSetVouchers()
        : LoggedInTest([] {
              LoginOptions options = LoginOn(LoginSet::NewStandard);
              options.workingDate = QDate(kYear, 2, 10);
              return options;
          }())
    {
    }

protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartNewSet(QStringLiteral("华北机电设备有限公司"), 2));
    }

    QString SubjectId(const QString &code)
    {
        return Scalar(QStringLiteral("select SelfID from AAAAAGE where CodeName = '%1'").arg(code));
    }

    // 凭证录入 from the main window.
    TfrmBill_AccountForm *OpenVoucher()
    {
        mainWindow().RunCommand(QStringLiteral("凭证录入"));
        return activeWindow<TfrmBill_AccountForm>();
    }

    // A February voucher of two lines typed and saved through 凭证录入: its BillID, 0 when
    // it was not saved.
    int SaveVoucher(int day, const QString &debit, const QString &credit, double amount)
    {
        TfrmBill_AccountForm *w = OpenVoucher();
        if (!w)
            return 0;
        TypeDate(*w, Day(kYear, 2, day));
        PutVoucherLine(*w, 1, SubjectId(debit), debit, amount, 0);
        PutVoucherLine(*w, 2, SubjectId(credit), credit, 0, amount);
        TMessageFormScript script;
        w->acSave->trigger();
        EXPECT_TRUE(script.Shown.isEmpty()) << script.Shown.value(0).Text.toStdString();
        w->close();
        return Scalar(QStringLiteral("select max(BillID) from AAAAAHR where Period = 2")).toInt();
    }

    // The date typed over the box's text and left with Enter, as the keyboard does.
    static void TypeDate(TfrmBill_AccountForm &w, const QString &date)
    {
        QApplication::setActiveWindow(w.window());
        static_cast<void>(QTest::qWaitFor([&w] { return w.window()->isActiveWindow(); }, 5000));
        w.date_edit->setFocus();
        w.date_edit->selectAll();
        QTest::keyClicks(w.date_edit, QString(date).remove(QLatin1Char('-')));
        QTest::keyClick(w.date_edit, Qt::Key_Return);
    }

    QString Status() { return mainWindow().statusBar()->currentMessage(); }
};

} // namespace

TEST_F(NewSetVouchers, TheSaveSaysWhichPeriodTheDateFallsIn)
{
    TfrmBill_AccountForm *w = OpenVoucher();
    ASSERT_NE(w, nullptr);
    const QString cash = SubjectId(QStringLiteral("1001")), capital = SubjectId(QStringLiteral("3001"));
    ASSERT_FALSE(cash.isEmpty());
    ASSERT_FALSE(capital.isEmpty());
    const QString number = w->number_edit->text();
    ASSERT_EQ(number, QStringLiteral("1"));
    const auto fill = [&] {
        PutVoucherLine(*w, 1, cash, QStringLiteral("1001"), 100, 0);
        PutVoucherLine(*w, 2, capital, QStringLiteral("3001"), 0, 100);
    };

    // The year before: no period of the set holds it.
    const QString lastYear = Day(kYear - 1, 12, 31);
    TypeDate(*w, lastYear);
    EXPECT_EQ(w->date_edit->text(), lastYear);
    EXPECT_EQ(w->number_edit->text(), number) << "a date in no period keeps the number";
    const QString outside = QStringLiteral("凭证日期 %1 不在本会计年度（%2 至 %3）内").arg(lastYear, Day(kYear, 1, 1), Day(kYear, 12, 31));
    EXPECT_EQ(Status(), outside);
    fill();
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->acSave->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, outside + QStringLiteral("，不能保存！"));
    }
    EXPECT_EQ(w->number_edit->text(), number);

    // January: in the year, before the period the books were opened in.
    const QString january = Day(kYear, 1, 20);
    TypeDate(*w, january);
    EXPECT_EQ(Status(), QStringLiteral("凭证日期 %1 在第01期（%2 至 %3），当前会计期间是第02期").arg(january, Day(kYear, 1, 1), Day(kYear, 1, 31)));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->acSave->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("凭证日期“%1”在第01期，早于当前会计期间第02期，不能保存！").arg(january));
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAHR")), QStringLiteral("0"));

    // April: a later period takes it, and the window says so.
    const QString april = Day(kYear, 4, 8);
    TypeDate(*w, april);
    const QString later = QStringLiteral("凭证日期 %1 在第04期（%2 至 %3），当前会计期间是第02期").arg(april, Day(kYear, 4, 1), Day(kYear, 4, 30));
    EXPECT_EQ(Status(), later);
    {
        TMessageFormScript script;
        w->acSave->trigger();
        EXPECT_TRUE(script.Shown.isEmpty()) << script.Shown.value(0).Text.toStdString();
    }
    EXPECT_EQ(Scalar(QStringLiteral("select Period from AAAAAHR where \"DATE\" = '%1'").arg(april)), QStringLiteral("4"));
    EXPECT_TRUE(Status().startsWith(QStringLiteral("已保存 "))) << Status().toStdString();
    EXPECT_TRUE(Status().endsWith(QStringLiteral("；") + later)) << Status().toStdString();

    // A date of the current period says nothing more.
    TypeDate(*w, Day(kYear, 2, 12));
    EXPECT_FALSE(Status().startsWith(QStringLiteral("凭证日期"))) << Status().toStdString();
}

namespace {

// Runs `run` while answering the modal windows it brings: the voucher's closing question with
// `answer`, 更换用户's dialog with 取消. The captions of those that came, in order.
QStringList AnswerModals(const std::function<void()> &run, QPushButton *Tthreebutton_window::*answer)
{
    QStringList seen;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *question = qobject_cast<Tthreebutton_window *>(modal)) {
            seen << question->windowTitle();
            (question->*answer)->click();
        } else if (auto *change = qobject_cast<TfrmAccSysCheck *>(modal)) {
            seen << QStringLiteral("更换用户");
            change->reject();
        }
    });
    timer.start();
    run();
    return seen;
}

} // namespace

TEST_F(NewSetVouchers, OnlyATypedVoucherAsksBeforeItCloses)
{
    TfrmBill_AccountForm *w = OpenVoucher();
    ASSERT_NE(w, nullptr);
    QPointer<TfrmBill_AccountForm> open(w);
    const auto changeOperator = [this] { mainWindow().RunCommand(QStringLiteral("更换用户")); };

    // Untouched, it stays through 更换用户 and closes without a word.
    EXPECT_EQ(AnswerModals(changeOperator, &Tthreebutton_window::btnCancel), QStringList{QStringLiteral("更换用户")});
    ASSERT_TRUE(open);
    EXPECT_TRUE(AnswerModals([w] { w->close(); }, &Tthreebutton_window::btnCancel).isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&open] { return open.isNull(); }, 5000));

    // Typed, its question comes before 更换用户's dialog: 取消 keeps the voucher and stops the
    // change, 废弃退出 closes it and the change goes on.
    w = OpenVoucher();
    ASSERT_NE(w, nullptr);
    open = w;
    PutVoucherLine(*w, 1, SubjectId(QStringLiteral("1001")), QStringLiteral("1001"), 100, 0);
    EXPECT_EQ(AnswerModals(changeOperator, &Tthreebutton_window::btnCancel), QStringList{QStringLiteral("凭证处理")});
    ASSERT_TRUE(open);
    EXPECT_TRUE(w->Modified);
    EXPECT_EQ(AnswerModals(changeOperator, &Tthreebutton_window::btnDiscard),
              (QStringList{QStringLiteral("凭证处理"), QStringLiteral("更换用户")}));
    EXPECT_TRUE(QTest::qWaitFor([&open] { return open.isNull(); }, 5000));
}

TEST_F(NewSetVouchers, AnAuditorsCarryForwardNamesTheVoucherItCannotOpen)
{
    // A February sale typed by the administrator.
    const int sale = SaveVoucher(11, QStringLiteral("1001"), QStringLiteral("5001"), 500);
    ASSERT_GT(sale, 0);

    // The auditor, an employee the administrator made an operator: he sees every voucher,
    // audits, posts and carries forward, but does not enter vouchers.
    if (Scalar(QStringLiteral("select count(*) from AAAAADG where SelfID = '00001'")) == QLatin1String("0"))
        Exec(QStringLiteral("INSERT INTO AAAAADG (SelfID, ParentID, IndexID, LongName, CodeName) VALUES ('00001', '', 1, '王审核', '00001')"));
    addOperatorInOwnGroup(QStringLiteral("00001"), only({202, 203, 204, 418}));
    ASSERT_NO_FATAL_FAILURE(changeOperator(QStringLiteral("王审核")));
    for (const QString mode : {QStringLiteral("O"), QStringLiteral("P")}) {
        int result = -1;
        dm().GetAppServer().SetVoucherState(mode, sale, dm().GetOperatorID(), result);
        ASSERT_EQ(result, 0) << mode.toStdString();
    }

    // 结转损益 with 立即记账.
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    bool ran = false;
    QTimer::singleShot(0, [&ran] {
        auto *form = qobject_cast<TJZSYForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr) << "结转损益 shows no dialog";
        form->Jzsy_CheckBox->setChecked(true);
        form->btnOK->click();
        ran = true;
        form->reject();
    });
    mainWindow().RunCommand(QStringLiteral("结转损益"));
    ASSERT_TRUE(ran);
    ASSERT_EQ(script.Shown.size(), 2) << script.Shown.value(0).Text.toStdString();
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("结转损益成功，请退出！"));
    EXPECT_EQ(activeWindow<TfrmBill_AccountForm>(), nullptr);

    // The voucher named is the one the run made, as the administrator finds it.
    ASSERT_NO_FATAL_FAILURE(changeOperator(QStringLiteral("系统管理员")));
    const QString made = Scalar(QStringLiteral("select max(BillID) from AAAAAHR where Period = 2"));
    ASSERT_GT(made.toInt(), sale) << "no carry-forward voucher";
    const QString type = Scalar(QStringLiteral("select t.vtShortName from AAAAAHR h join AAAAAHS t on t.vtid = h.COUNTTYPE where h.BillID = %1").arg(made));
    const QString number = Scalar(QStringLiteral("select VoucherNo from AAAAAHR where BillID = %1").arg(made));
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("已生成%1字第%2号凭证。您没有“凭证录入”的权限，不能打开这张凭证查看。").arg(type.trimmed(), number));
}

// A voucher typed in whole yuan is listed by 凭证审核 with its money's two places, as the books
// show it ("800.00", not "800").
TEST_F(NewSetVouchers, TheAuditListShowsMoneyWithItsPlaces)
{
    ASSERT_GT(SaveVoucher(12, QStringLiteral("5602"), QStringLiteral("1001"), 800), 0);
    WhenModalShows<TSCheckForm>([](TSCheckForm &f) {
        f.CheckBox1->setChecked(true);
        f.btnOK->click();
    });
    mainWindow().RunCommand(QStringLiteral("凭证审核"));
    auto *list = activeWindow<TCheckEAForm>();
    ASSERT_NE(list, nullptr);
    TStringExGrid &grid = *list->MainGrid;
    QStringList shown;
    for (int row = 1; row < grid.RowCount(); ++row)
        for (int col : {int(TCheckEAForm::colDebit), int(TCheckEAForm::colCredit)})
            if (!grid.Cells(col, row).isEmpty())
                shown << grid.FormatNumberText(col, grid.Cells(col, row));
    // The suite's other vouchers are listed too: every amount shows its two places.
    EXPECT_EQ(shown.count(QStringLiteral("800.00")), 2) << shown.join(u' ').toStdString();
    for (const QString &text : shown)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(text).hasMatch()) << text.toStdString();
}

// The administrator of a new set gives an employee the audit right through the windows (a
// group of his own making, then the operator's membership), and the new operator audits a
// voucher the administrator typed. Before the right he is refused, and told what was refused.
TEST_F(NewSetVouchers, TheAdministratorGivesAnAuditorHisRightThroughTheWindows)
{
    const QString voucher = QString::number(SaveVoucher(13, QStringLiteral("1002"), QStringLiteral("5001"), 3000));
    ASSERT_GT(voucher.toInt(), 0);

    if (Scalar(QStringLiteral("select count(*) from AAAAADG where SelfID = '00002'")) == QLatin1String("0"))
        Exec(QStringLiteral("INSERT INTO AAAAADG (SelfID, ParentID, IndexID, LongName, CodeName) VALUES ('00002', '00000', 2, '张明', '002')"));

    // 登陆用户设置 › 增加: the employee becomes an operator.
    mainWindow().RunCommand(QStringLiteral("登陆用户设置"));
    auto *users = activeWindow<TfrmSetUserLimit>();
    ASSERT_NE(users, nullptr);
    ChooseInPicker(QStringLiteral("002"));
    users->tbAddClick();
    ASSERT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAHA where PersonID = '00002'")), QStringLiteral("1"));
    users->close();

    ASSERT_NO_FATAL_FAILURE(changeOperator(QStringLiteral("张明")));
    {
        TMessageFormScript script;
        mainWindow().RunCommand(QStringLiteral("凭证审核"));
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("对不起，您没有使用此项功能的权限！\r（凭证审核）"));
    }
    ASSERT_NO_FATAL_FAILURE(changeOperator(QStringLiteral("系统管理员")));

    // 分组权限设置: a group 审核组 that may audit.
    mainWindow().RunCommand(QStringLiteral("分组权限设置"));
    auto *groups = activeWindow<TfrmLimitGroup>();
    ASSERT_NE(groups, nullptr);
    WhenModalShows<TAddGroupForm>([](TAddGroupForm &f) {
        f.edtName->setText(QStringLiteral("审核组"));
        f.btOk->click();
    });
    groups->tbAddClick();
    int row = 1;
    while (row < groups->MainGrid->RowCount() && groups->MainGrid->Cells(1, row) != QStringLiteral("审核组"))
        ++row;
    ASSERT_LT(row, groups->MainGrid->RowCount()) << "no group 审核组";
    groups->MainGrid->SetRow(row);
    // An auditor audits others' vouchers: he needs to see them too.
    WhenModalShows<TfrmUserMightLimit_VS>([](TfrmUserMightLimit_VS &f) {
        QStringList ticked;
        for (TCheckListBox *page : f.CheckListBoxes)
            for (int i = 0; i < page->count(); ++i)
                if (page->item(i)->text() == QStringLiteral("凭证审核") || page->item(i)->text() == QStringLiteral("查看他人凭证")) {
                    page->SetChecked(i, true);
                    ticked << page->item(i)->text();
                }
        EXPECT_EQ(ticked.size(), 2) << ticked.join(u',').toStdString();
        f.BitBtn3->click();
    });
    groups->tbCheckClick();
    groups->close();

    // 用户权限设置 › 权限组: 张明 joins it.
    mainWindow().RunCommand(QStringLiteral("用户权限设置"));
    auto *rights = activeWindow<TfrmSetUserLimit>();
    ASSERT_NE(rights, nullptr);
    row = 1;
    while (row < rights->MainGrid->RowCount() && rights->MainGrid->Cells(3, row) != QStringLiteral("张明"))
        ++row;
    ASSERT_LT(row, rights->MainGrid->RowCount());
    rights->MainGrid->SetRow(row);
    WhenModalShows<TGroupCheckForm>([](TGroupCheckForm &f) {
        for (int i = 0; i < f.clbMain->count(); ++i)
            f.clbMain->SetChecked(i, f.clbMain->item(i)->text() == QStringLiteral("审核组"));
        f.btOk->click();
    });
    rights->tbCheckClick();
    rights->close();

    // 张明 audits the administrator's voucher.
    ASSERT_NO_FATAL_FAILURE(changeOperator(QStringLiteral("张明")));
    WhenModalShows<TSCheckForm>([](TSCheckForm &f) { f.btnOK->click(); });
    mainWindow().RunCommand(QStringLiteral("凭证审核"));
    auto *list = activeWindow<TCheckEAForm>();
    ASSERT_NE(list, nullptr);
    TStringExGrid &grid = *list->MainGrid;
    row = 1;
    while (row < grid.RowCount() && list->BillIdOf(row) != voucher.toInt())
        ++row;
    ASSERT_LT(row, grid.RowCount()) << "the voucher is not listed";
    grid.FocusCell(1, row, true);
    {
        TMessageFormScript script({QStringLiteral("myok")});
        list->tbAuditClick();
        // The suite's other vouchers may still wait in the list.
        ASSERT_EQ(script.Shown.size(), 1);
        const QString told = script.Shown[0].Text;
        EXPECT_TRUE(told == QStringLiteral("所有符合审核条件的凭证已经审核完成！") || told.startsWith(QStringLiteral("本次审核了 1 张凭证")))
            << told.toStdString();
    }
    EXPECT_EQ(Scalar(QStringLiteral("select CHECKE from AAAAAHR where BillID = %1").arg(voucher)).trimmed(),
              dm().GetOperatorID());
    list->close();
    ASSERT_NO_FATAL_FAILURE(changeOperator(QStringLiteral("系统管理员")));
}
