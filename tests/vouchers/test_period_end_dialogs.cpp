// The period-end dialogs against a real server, logged in through the data module as the
// login does: carry-forward, period close and reopen, year close, exchange gain and loss,
// the internal check and the system rebuild, with the messages they show.

#include "ServerProcess.h"
#include "VoucherTestClient.h"

#include "PeriodEndDialogs.h"
#include "ServerParams.h"
#include "SetFileWrite.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uAccSystemReBuild.h"
#include "uCheckMessage.h"
#include "uCheckOut.h"
#include "uDataModule1.h"
#include "uHDSY.h"
#include "uInterCheckAccount.h"
#include "uJZSY.h"
#include "uMessageForm.h"
#include "uYearClose.h"
#include "StoredParameter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

const QString kCash = QStringLiteral("0000100003");
const QString kCapital = QStringLiteral("0000500001");
const QString kIncome = QStringLiteral("0000300001");

// Fixture for every test below except the two plain TESTs. Each test gets a freshly started server
// seeded with demo master data and two wire sessions, the maker as operator 00000 and the auditor
// as 00002. It also gets a data module logged in the way the login does, so the dialogs a test
// builds work on the same Demo account set that the sessions change.
class PeriodEndDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.extraArguments = {QStringLiteral("--demo-master-data")};
        ASSERT_TRUE(server.start());
        // Runs before any session opens, so the sessions and the data module read these three
        // stored parameters at '1' from their first query; the period tests below start from
        // period 1, and the rebuild test expects INIOVER to fall back to '0'.
        OnFile(QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'period', 'OpenPeriod');"));
        maker = Wire(QStringLiteral("00000"));
        auditor = Wire(QStringLiteral("00002"));
        dm.SetServer(QStringLiteral("127.0.0.1"), server.port());
        dm.SetAccountSet(QStringLiteral("Demo"), QStringLiteral("演示账套"));
        // The reconnect must succeed before CheckPassword and SetOperator, because both go through
        // the connection it opens; operator 00000 logs in with an empty password.
        ASSERT_TRUE(dm.ReconnectServer(false));
        ASSERT_TRUE(CheckPassword(QStringLiteral("00000"), QString()));
        dm.SetOperator(QStringLiteral("00000"), QStringLiteral("系统管理员"), true);
        dm.SetWorkingDate(QDate::currentDate());
        LoadSystemOptions();
        // Dialogs that would open a voucher now only record its id in viewed, so a test reads
        // viewed[0] as the voucher a run produced and no viewer window blocks the test.
        VoucherViewer() = [this](qint64 id) { viewed << id; };
    }

    // Clears the global hook because its lambda captures this, which dangles once the fixture is
    // destroyed and would be called by a later test.
    void TearDown() override { VoucherViewer() = nullptr; }

    // Sends SQL straight to the Demo set through the server process, bypassing both wire sessions;
    // the tests use it to plant rows and states that no dialog can make.
    void OnFile(const QString &sql) { ExecOnSet(server, QStringLiteral("Demo"), sql); }

    // Uses EXPECT rather than ASSERT, so a failed step is reported and the client is still
    // returned; the && chain skips the later steps once one returns nonzero.
    std::unique_ptr<VoucherTestClient> Wire(const QString &operatorId)
    {
        auto c = std::make_unique<VoucherTestClient>();
        EXPECT_TRUE(c->connectTo(server));
        EXPECT_TRUE(c->openProductSession() == 0 && c->openAccountSet(QStringLiteral("Demo")) == 0
                    && c->checkPassword(operatorId, QString()) == 0);
        return c;
    }

    // Saves through the maker, sets state O through the auditor's session, then sets state P
    // through the maker's. Each result is checked without stopping the test, and the id is
    // returned even if a step failed.
    qint64 Post(const QString &date, const QList<TestLine> &lines)
    {
        const SaveResult saved = maker->saveVoucher(date, lines);
        EXPECT_EQ(saved.result, 0) << saved.message.toStdString();
        EXPECT_EQ(auditor->setState(QStringLiteral("O"), saved.id), 0);
        EXPECT_EQ(maker->setState(QStringLiteral("P"), saved.id), 0);
        return saved.id;
    }

    // Returns the first column of the first row as text, or an empty string when there are no
    // rows, so a missing row and an empty value read the same.
    QString Scalar(const QString &sql)
    {
        const wire::DataPacket rows = maker->queryRows(sql);
        return rows.rows.isEmpty() ? QString() : rows.rows[0][0].toString();
    }

    // Text of the latest message form the script recorded, or empty when none was shown.
    static QString LastText(const TMessageFormScript &script)
    {
        return script.Shown.isEmpty() ? QString() : script.Shown.last().Text;
    }

    // Members are destroyed in reverse declaration order, so the sessions and the data module go
    // before the server they talk to.
    ServerProcess server;
    TDataModule1 dm;
    std::unique_ptr<VoucherTestClient> maker, auditor;
    QList<qint64> viewed;
};

// Carry-forward is refused while a voucher is neither audited nor posted, succeeds once it is, and
// is then refused a second time.
TEST_F(PeriodEndDialogs, CarryForwardShowsTheRefusalThenTheVoucherMade)
{
    // Saved only, with no state changes, so it is the voucher the first refusal names.
    const SaveResult pending = maker->saveVoucher(dayIn(1), {{kCash, 300, 0}, {kIncome, 0, 300}});
    ASSERT_EQ(pending.result, 0);
    // The script answers the next two message forms with myok, in order, and records each form it
    // shows in Shown.
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    TJZSYForm form;
    EXPECT_TRUE(form.HintLabels[2]->text().contains(QStringLiteral("当前的会计期间：1月")));
    EXPECT_FALSE(form.Jzsy_CheckBox->isChecked());
    form.btnOKClick();
    EXPECT_EQ(LastText(script), QStringLiteral("有未记账凭证（记字第0001号），不能结转损益。"));
    EXPECT_EQ(script.Shown.last().Caption, QStringLiteral("提示信息"));
    // After the refusal the OK button stays enabled, so the same form can run again once the
    // voucher is fixed.
    EXPECT_TRUE(form.btnOK->isEnabled());

    ASSERT_EQ(auditor->setState(QStringLiteral("O"), pending.id), 0);
    ASSERT_EQ(maker->setState(QStringLiteral("P"), pending.id), 0);
    form.Jzsy_CheckBox->setChecked(true);
    form.btnOKClick();
    EXPECT_EQ(LastText(script), QStringLiteral("结转损益成功，请退出！"));
    // Exactly one voucher reached the viewer hook; its id is the carry-forward voucher queried
    // next.
    ASSERT_EQ(viewed.size(), 1);
    // Ticked: the voucher is posted at once.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CarryForward FROM AAAAAHR WHERE BillID = %1 AND ACCOUNTE <> ''").arg(viewed[0])),
              QStringLiteral("1"));
    // A third click after the success must meet the already-done refusal rather than make a second
    // voucher.
    form.btnOKClick();
    EXPECT_EQ(LastText(script), QStringLiteral(" 已经结转损益,不能结转损益。"));
    EXPECT_TRUE(form.btnCancel->isEnabled());
}

// Known codes map to fixed texts: -184 gets its own text and caption, while -101 passes the
// server's text through. An unlisted code gets an empty caption and keeps the server text as
// given.
TEST_F(PeriodEndDialogs, CarryForwardRefusalTexts)
{
    EXPECT_EQ(CarryForwardRefusal(-101, QStringLiteral("本年利润不存在")).Text, QStringLiteral("本年利润不存在"));
    EXPECT_EQ(CarryForwardRefusal(-184, QString()).Text, QStringLiteral("凭证辅助核算项目--\"部门\"所需数据未输入，不能进行审核！"));
    EXPECT_EQ(CarryForwardRefusal(-184, QString()).Caption, QStringLiteral("过账凭证错误"));
    // Unlisted and without a text: the result-code check speaks.
    EXPECT_TRUE(CarryForwardRefusal(-7, QString()).Caption.isEmpty());
    EXPECT_EQ(CarryForwardRefusal(-7, QStringLiteral("x")).Text, QStringLiteral("x"));
}

TEST_F(PeriodEndDialogs, PeriodCloseAndReopen)
{
    // Reopening from period 1 yields period 0, which the reopen label below shows; reopening from
    // period 12 with "1" yields 12.
    EXPECT_EQ(CheckOutPeriodNumber(QLatin1Char('U'), 1, QStringLiteral("0")), 0);
    EXPECT_EQ(CheckOutPeriodNumber(QLatin1Char('U'), 12, QStringLiteral("1")), 12);
    TMessageFormScript script;
    {
        // Scoped so the reopen dialog is destroyed before the close dialogs are built; even the
        // refusal leaves it accepted.
        TCheckOutForm reopen(QLatin1Char('U'));
        EXPECT_EQ(reopen.windowTitle(), QStringLiteral("会计反结账"));
        EXPECT_EQ(reopen.RecordLabel3->text(), QStringLiteral("（上月的会计期间：0月）"));
        EXPECT_TRUE(reopen.RecordLabel4->isHidden());
        reopen.btnOKClick();
        EXPECT_EQ(LastText(script), QStringLiteral("在本年的一月份，不能反结账！"));
        EXPECT_EQ(reopen.result(), QDialog::Accepted);
    }
    // Left unaudited and unposted, so the first close finds it and refuses.
    const SaveResult pending = maker->saveVoucher(dayIn(1), {{kCash, 5, 0}, {kCapital, 0, 5}});
    ASSERT_EQ(pending.result, 0);
    TCheckOutForm close(QLatin1Char('C'));
    EXPECT_EQ(close.RecordLabel3->text(), QStringLiteral("（当前的会计期间：1月）"));
    close.btnOKClick();
    EXPECT_EQ(LastText(script), QStringLiteral("发现未记账凭证，请您先检查所有的凭证是否已审核和记账！"));
    ASSERT_EQ(auditor->setState(QStringLiteral("O"), pending.id), 0);
    ASSERT_EQ(maker->setState(QStringLiteral("P"), pending.id), 0);
    // A fresh form is built after posting, and the stored period goes 1 to 2 on close, then back
    // to 1 on reopen.
    TCheckOutForm again(QLatin1Char('C'));
    again.btnOKClick();
    EXPECT_EQ(LastText(script), QStringLiteral("会计结账已经完成！"));
    EXPECT_EQ(StoredParameter(QStringLiteral("period")), QStringLiteral("2"));
    TCheckOutForm back(QLatin1Char('U'));
    EXPECT_EQ(back.RecordLabel3->text(), QStringLiteral("（上月的会计期间：1月）"));
    back.btnOKClick();
    EXPECT_EQ(LastText(script), QStringLiteral("会计反结账已经完成！"));
    EXPECT_EQ(StoredParameter(QStringLiteral("period")), QStringLiteral("1"));
}

TEST_F(PeriodEndDialogs, YearCloseBacksUpThenCloses)
{
    // The name is 'Y', the set name and the date as yyyyMMdd; 2024-12-31 gives YDemo20241231.
    EXPECT_EQ(YearCloseBackupName(QStringLiteral("Demo"), QDate(2024, 12, 31)), QStringLiteral("YDemo20241231"));
    Post(dayIn(1), {{kCash, 12.5, 0}, {kCapital, 0, 12.5}});
    // Closes all twelve months through the app server, with no dialog, so the year close finds
    // CheckOut12 set; each close must return 0.
    for (int month = 1; month <= 12; ++month) {
        int result = 1;
        dm.GetAppServer().CloseAccountingPeriod(QStringLiteral("C"), result);
        ASSERT_EQ(result, 0);
    }
    TYearCloseForm form;
    {
        // Cancelling at the first confirm shows one form and changes nothing, since CheckOut12
        // still reads '1' afterwards.
        TMessageFormScript cancelled({QStringLiteral("mycancel")});
        form.btnOKClick();
        EXPECT_EQ(cancelled.Shown.size(), 1);
    }
    EXPECT_EQ(StoredParameter(QStringLiteral("CheckOut12")), QStringLiteral("1"));
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    form.btnOKClick();
    EXPECT_EQ(LastText(script), QStringLiteral("年结存已正确完成, 确认退出!"));
    // The backup lands in the server's data folder under Backup, named with today's date; after
    // the close the period is 1 and AAAAAHR is empty.
    EXPECT_TRUE(QFile::exists(server.dataFolder() + QStringLiteral("/Backup/") +
                              YearCloseBackupName(QStringLiteral("Demo"), QDate::currentDate()) + QStringLiteral(".bak")));
    EXPECT_EQ(StoredParameter(QStringLiteral("period")), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR")), QStringLiteral("0"));
    EXPECT_TRUE(form.btnOK->isEnabled());
    // The same day again: the backup of that name is there; the new year is not at its end.
    TMessageFormScript again({QStringLiteral("myok"), QStringLiteral("myok")});
    form.btnOKClick();
    EXPECT_EQ(LastText(again), QStringLiteral("数据库操作失败，或查询不到相应的数据！"));
}

TEST_F(PeriodEndDialogs, ExchangeGainLossNeedsBothRatesThenRunsAndReverses)
{
    // Plants by SQL a currency with id 1 and marks account 000010000400002 as carried in it.
    // Options are reloaded next because SetUp loaded them before this change.
    OnFile(QStringLiteral("UPDATE AAAAAHK SET Stats = 1 WHERE ConID = 88;"
                          "INSERT INTO AAAAAGV (ForeignId, ShortName, Flat) VALUES (1, '美元', 'USD');"
                          "UPDATE AAAAAGE SET CheckWaiBi = 1, CheckWaiBiID = 1 WHERE SelfID = '000010000400002';"));
    LoadSystemOptions();
    const QString year = QString::number(QDate::currentDate().year());
    TMessageFormScript script({QStringLiteral("myok")});
    THDSYForm form;
    // With FPeriod at 1, the check reads rates for period 1 as this month and period 2 as next
    // month.
    form.FPeriod = QStringLiteral("1");
    // The checks run in a fixed order: next month's rate missing, then this month's, then two
    // equal rates; only a changed rate (7 to 6.9) passes.
    EXPECT_FALSE(form.CheckExchangeRates());
    EXPECT_EQ(LastText(script), QStringLiteral("必须先录入下月汇率，以便本模块调用。"));
    OnFile(QStringLiteral("INSERT INTO AAAAAGW (SelfID, ForeignID, Year, Period, Rate) VALUES (2, 1, '%1', 2, %2);").arg(year, exactLiteral("7", 8)));
    EXPECT_FALSE(form.CheckExchangeRates());
    EXPECT_EQ(LastText(script), QStringLiteral("必须先录入本月汇率，以便本模块调用。"));
    OnFile(QStringLiteral("INSERT INTO AAAAAGW (SelfID, ForeignID, Year, Period, Rate) VALUES (1, 1, '%1', 1, %2);").arg(year, exactLiteral("7", 8)));
    EXPECT_FALSE(form.CheckExchangeRates());
    EXPECT_EQ(LastText(script), QStringLiteral("本月与下月的汇率没有变化，不用进行汇兑损益。"));
    OnFile(QStringLiteral("UPDATE AAAAAGW SET Rate = %1 WHERE Period = 2;").arg(exactLiteral("6.9", 8)));
    EXPECT_TRUE(form.CheckExchangeRates());

    // The bank line carries 7,000 against 1,000 foreign units, which is 7 per unit, with settle
    // code 00003.
    TestLine bank{QStringLiteral("000010000400002"), 7000, 0};
    bank.settle = QStringLiteral("00003");
    bank.debitForeign = 1000;
    Post(dayIn(1), {bank, {kCapital, 0, 7000}});
    // Eight myok replies, enough for the confirms and results of the runs below.
    TMessageFormScript run(QStringList(8, QStringLiteral("myok")));
    // Reversing before any run is refused, because nothing has been done this month.
    form.btnReverseClick();
    EXPECT_EQ(LastText(run), QStringLiteral("本月没有汇兑损益不能进行反汇兑损益。"));
    form.btnOKClick();
    EXPECT_EQ(LastText(run), QStringLiteral("汇兑损益成功，请退出！"));
    ASSERT_EQ(viewed.size(), 1);
    // After a successful run only Cancel stays usable; IsExchangeDone then follows the run and the
    // reversal.
    EXPECT_FALSE(form.btnOK->isEnabled());
    EXPECT_TRUE(form.btnCancel->isEnabled());
    // 1,000 × 6.90 = 6,900.00: a loss of 100.00 on the bank's credit side.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT LENDTOTAL FROM AAAAAHO WHERE BillID = %1 AND AccountID = '000010000400002'").arg(viewed[0]))
                  .toDouble(),
              100.0);
    EXPECT_TRUE(form.IsExchangeDone());
    form.btnOKClick();
    EXPECT_EQ(LastText(run), QStringLiteral("本月已经汇兑损益不能再进行汇兑损益了。"));
    form.btnReverseClick();
    EXPECT_EQ(LastText(run), QStringLiteral("反汇兑损益成功，请退出！"));
    EXPECT_FALSE(form.IsExchangeDone());
    // Reversed, the dollar balance still moves at the next rate: the month does not close.
    TMessageFormScript close;
    TCheckOutForm checkOut(QLatin1Char('C'));
    checkOut.btnOKClick();
    EXPECT_EQ(LastText(close), QStringLiteral("本期外币科目还有汇兑差额，请先进行汇兑损益并记账，再结账！"));
    EXPECT_EQ(StoredParameter(QStringLiteral("period")), QStringLiteral("1"));
}

TEST_F(PeriodEndDialogs, InternalCheckMarksEachCheckAndListsItsMessages)
{
    Post(dayIn(1), {{kCash, 40, 0}, {kCapital, 0, 40}});
    TfrmInterCheckAccount form;
    // Every check box starts ticked.
    for (QCheckBox *box : form.CheckBoxes)
        EXPECT_TRUE(box->isChecked());
    // Starting shows the Prior button and writes each check's result in column 2, one grid row per
    // check.
    form.btnStartClick();
    EXPECT_TRUE(form.btnPrior->isVisibleTo(&form));
    EXPECT_EQ(form.MainGrid->Cells(2, 1), QStringLiteral("正确"));
    EXPECT_EQ(form.MainGrid->Cells(2, 2), QStringLiteral("正确"));

    // A balance row that no posted line supports.
    OnFile(QStringLiteral("UPDATE PeriodBalance SET Debit = Debit + 10000 WHERE AccountID = '%1'").arg(kCash));
    // Only ticked checks get rows, so with the first unticked, row 1 holds the second check,
    // marked as an error whose single message names the cash account.
    form.CheckBoxes[0]->setChecked(false);
    form.btnStartClick();
    EXPECT_EQ(form.MainGrid->Cells(1, 1), form.CheckBoxes[1]->text());
    EXPECT_EQ(form.MainGrid->Cells(2, 1), QStringLiteral("错误"));
    EXPECT_TRUE(form.MainGrid->Cells(1, 2).isEmpty());
    ASSERT_EQ(form.Messages.size(), 1);
    EXPECT_TRUE(form.Messages[0].contains(kCash));

    QStringList listed;
    QString title;
    // The message list opens modally and blocks the double-click. A zero-delay timer runs inside
    // its event loop, reads the first message and the title, then rejects the list so the call
    // returns.
    QTimer::singleShot(0, [&] {
        if (auto *list = qobject_cast<TfrmCheckMessage *>(QApplication::activeModalWidget())) {
            listed << list->MessageGrid->Cells(1, 1);
            title = list->lblTitle->text();
            list->reject();
        }
    });
    // Row 1 must be selected first, because the double-click lists the messages of the selected
    // row.
    form.MainGrid->SetRow(1);
    form.MainGridDblClick();
    EXPECT_EQ(listed, form.Messages);
    EXPECT_EQ(title, form.CheckBoxes[1]->text());

    // With nothing ticked, a start leaves the first row blank.
    for (QCheckBox *box : form.CheckBoxes)
        box->setChecked(false);
    form.btnStartClick();
    EXPECT_TRUE(form.MainGrid->Cells(1, 1).isEmpty());
}

// A started cashier not closed through the month holds the month open, and says so.
TEST_F(PeriodEndDialogs, PeriodCloseWaitsForTheCashierClose)
{
    // Sets the cashier open month to 1 and starts the cashier with an empty subject; both result
    // codes are checked through their sum.
    const wire::OperationCall month = maker->invoke(QStringLiteral("SetCashierOpenMonth"), {{"Month", 1}});
    const wire::OperationCall started = maker->invoke(QStringLiteral("StartCashier"), {{"SubjectID", QString()}});
    ASSERT_EQ(month.value("Result").toInt() + started.value("Result").toInt(), 0);
    TMessageFormScript script;
    TCheckOutForm close(QLatin1Char('C'));
    // The close is refused for the unfinished cashier, and the period stays 1.
    close.btnOKClick();
    EXPECT_EQ(LastText(script), QStringLiteral("出纳还未轧账到本期期末，请先进行出纳轧账，再结账！"));
    EXPECT_EQ(StoredParameter(QStringLiteral("period")), QStringLiteral("1"));
}

TEST_F(PeriodEndDialogs, SystemRebuildSendsItsOptions)
{
    TfrmAccSystemReBuildForm form;
    // A ticked box gives 1 and an unticked one -1. The last value follows the cashier combo: -1
    // with its opening choice and 0 after choosing index 0.
    EXPECT_EQ(form.OptionValues(), (QList<int>{1, 1, 1, 1, 1, -1}));
    EXPECT_EQ(form.CnAtype_Box->currentText(), QStringLiteral("清除当前出纳管理"));
    for (QCheckBox *box : {form.Begin_Box, form.Draft_Box, form.cbx_Fix, form.cbx_Wage})
        box->setChecked(false);
    form.CnAtype_Box->setCurrentIndex(0);
    EXPECT_EQ(form.OptionValues(), (QList<int>{-1, -1, 1, -1, -1, 0}));

    Post(dayIn(1), {{kCash, 40, 0}, {kCapital, 0, 40}});
    {
        // Cancelling the confirm returns false and keeps the one voucher posted below.
        TMessageFormScript cancelled({QStringLiteral("mycancel")});
        EXPECT_FALSE(form.RunSystemRebuild());
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR")), QStringLiteral("1"));
    form.Begin_Box->setChecked(true);
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    EXPECT_TRUE(form.RunSystemRebuild());
    EXPECT_EQ(LastText(script), QStringLiteral("系统重建已正确完成, 确认退出!"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR")), QStringLiteral("0"));
    // A completed rebuild empties AAAAAHR and sets INIOVER back to '0'.
    EXPECT_EQ(StoredParameter(QStringLiteral("INIOVER")), QStringLiteral("0"));
    // Refused without the server's own backup.
    QDir(server.dataFolder()).rename(QStringLiteral("Backup"), QStringLiteral("Backup.old"));
    // A plain file named Backup takes the folder's place, so the server cannot put its backup
    // there.
    QFile blocker(server.dataFolder() + QStringLiteral("/Backup"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TMessageFormScript refused({QStringLiteral("myok"), QStringLiteral("myok")});
    EXPECT_FALSE(form.RunSystemRebuild());
    EXPECT_EQ(LastText(refused), QStringLiteral("系统重建失败，请恢复数据库再次重建或修复数据！"));
}

// One message fills row 1, so rows 2 to 5 are empty. Each empty cell's centre must show the base
// colour, or the zebra colour on even rows when zebra drawing is on.
TEST(CheckMessageList, EmptyRowsShowTheWindowBackground)
{
    TfrmCheckMessage messages({QStringLiteral("科目余额不平")}, QStringLiteral("检查"));
    // Shown before grabbing, so the grid is laid out and painted.
    messages.show();
    TStringExGrid *grid = messages.MessageGrid;
    const QImage img = grid->viewport()->grab().toImage();
    const QColor window = grid->palette().color(QPalette::Base);
    for (int row = 2; row < 6; ++row) {
        const QRect cell = grid->CellRect(1, row);
        const QColor expected = grid->DrawZebra() && row % 2 == 0 ? grid->ZebraColor() : window;
        EXPECT_EQ(img.pixelColor(cell.center()), expected) << row;
    }
}

// Pictures of the dialogs for a look by eye: written only when LEDRA_SCREENSHOTS names a
// folder (run under a display such as Xvfb).
TEST_F(PeriodEndDialogs, Screenshots)
{
    // Only runs when the variable names a folder; otherwise the test is skipped.
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "LEDRA_SCREENSHOTS not set";
    Post(dayIn(1), {{kCash, 40, 0}, {kCapital, 0, 40}});
    // Shows the widget and processes pending events so layout and painting finish, then saves a
    // grab as name.png in the folder.
    const auto save = [&](QWidget &w, const QString &name) {
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    };
    TJZSYForm carry;
    save(carry, QStringLiteral("jzsy"));
    TCheckOutForm close(QLatin1Char('C'));
    save(close, QStringLiteral("checkout"));
    TYearCloseForm year;
    save(year, QStringLiteral("yearclose"));
    THDSYForm exchange;
    save(exchange, QStringLiteral("hdsy"));
    TfrmInterCheckAccount check;
    save(check, QStringLiteral("intercheck1"));
    // Plants a balance that no posted line supports, so the second internal-check picture shows an
    // error row.
    OnFile(QStringLiteral("UPDATE PeriodBalance SET Debit = Debit + 10000 WHERE AccountID = '%1'").arg(kCash));
    check.btnStartClick();
    save(check, QStringLiteral("intercheck2"));
    // Built with the same messages and title the double-click would pass.
    TfrmCheckMessage messages(check.Messages, check.CheckBoxes[1]->text());
    save(messages, QStringLiteral("checkmessage"));
    TfrmAccSystemReBuildForm rebuild;
    save(rebuild, QStringLiteral("rebuild"));
}

} // namespace

// The skins size fonts in pixels: a heading grows from either kind of size, never to a speck.
TEST(PeriodEndHeading, GrowsFromPointAndPixelSizes)
{
    QFont points;
    points.setPointSize(9);
    // With a size of 3, 9 points grows to 12 points and 12 pixels to 16 pixels, a 4/3 ratio both
    // times; the pixel heading is also bold.
    EXPECT_EQ(HeadingFont(points, 3).pointSize(), 12);
    QFont pixels;
    pixels.setPixelSize(12);
    const QFont heading = HeadingFont(pixels, 3);
    EXPECT_EQ(heading.pixelSize(), 16);
    EXPECT_TRUE(heading.bold());
}
