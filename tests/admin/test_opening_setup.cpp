// The set-up windows of a new account set against a real server: the initial set-up wizard,
// 开账 and 反开账 with the server's refusals, the entry rules of master data and the
// automatic numbering of vouchers.

#include "LoggedInTest.h"

#include "ClientConfig.h"
#include "Database.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "StoredParameter.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "TsqlEngine.h"
#include "uAccInitAccount.h"
#include "uAccSetBasicConfig.h"
#include "uAccountSerialNumber.h"
#include "uDataModule1.h"
#include "uEditInputBox.h"
#include "uInitSetup.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A new standard set, on a server of its own for each test (they set the set up), in February.
class OpeningSetup : public LoggedInTest
{
public:
    // The options are built in a lambda that runs at once, because the base constructor needs them
    // before the body runs.
    OpeningSetup()
        : LoggedInTest([] {
              LoginOptions options = LoginOn(LoginSet::NewStandard);
              // The working date is fixed to 10 February of the current year; the inidate the test
              // reads after 开账 is compared with this date's text.
              options.workingDate = QDate(QDate::currentDate().year(), 2, 10);
              // A server for each test, because every test writes parameters, the chart or modes.
              options.serverPerTest = true;
              return options;
          }())
    {
    }

protected:
    // 开账 through the window with the period typed; the texts shown.
    QStringList StartBooks(const QString &period)
    {
        // The first two message forms are answered with myok and each one shown is recorded; the
        // callers read the second text as the outcome of 开账.
        TMessageFormScript answers({QStringLiteral("myok"), QStringLiteral("myok")});
        // The input box hook types the period and presses OK; period is captured by value, so the
        // hook keeps its own copy.
        SetEditInputBoxHook([period](TfrmEditInputBox &box) {
            box.Edit1->setText(period);
            box.ok_button->click();
        });
        TfrmAccInitAccount form;
        form.bbStartAcc->click();
        // The hook is cleared, so an input box later in the same test is not answered with this
        // period.
        SetEditInputBoxHook({});
        QStringList texts;
        for (const TShownMessage &shown : answers.Shown)
            texts << shown.Text;
        return texts;
    }
};

} // namespace

TEST_F(OpeningSetup, TheWizardWritesOnlyWhenFinished)
{
    // The new set starts with JXCAndCW at '1', the value the wizard writes when it finishes.
    ASSERT_EQ(Scalar(QStringLiteral("select Value from AAAAAHJ where Name = 'JXCAndCW'")), QStringLiteral("1"));
    // The server sets it to '0', so any write by the wizard would show as '1' again.
    ExecAsServer(QStringLiteral("update AAAAAHJ set Value = '0' where Name = 'JXCAndCW'"));
    {
        TfrmInitSetup wizard;
        wizard.LoadValues();
        // Up is disabled on the first page.
        EXPECT_FALSE(wizard.bbUp->isEnabled());
        EXPECT_EQ(wizard.cbcAccVocation->currentText(), QStringLiteral("小企业会计准则"));
        // Cell (4,1) holds the first-level code length: 4 for 小企业会计准则.
        EXPECT_EQ(wizard.gdSetupA->Cells(4, 1), QStringLiteral("4"));
        wizard.bbClose->click();
    }
    // After closing without finishing the value is still '0', so nothing was written.
    EXPECT_EQ(Scalar(QStringLiteral("select Value from AAAAAHJ where Name = 'JXCAndCW'")), QStringLiteral("0"));
}

TEST_F(OpeningSetup, TheWizardSetsUpCompanyLevelsChartAndVoucherTypes)
{
    TfrmInitSetup wizard;
    wizard.LoadValues();
    wizard.Edit1->setText(QStringLiteral("华北机电设备有限公司"));
    wizard.Edit2->setText(QStringLiteral("华北机电"));
    // Moving to the second page enables Up.
    wizard.bbDown->click();
    EXPECT_TRUE(wizard.bbUp->isEnabled());

    // The level cells refuse what a chart cannot hold.
    struct Case {
        const char *typed;
        const char *message;
    };
    // Each case pairs what is typed with the refusal it must bring, or with nullptr when the cell
    // is accepted; CheckLevelCell returns true only for an accepted cell.
    for (const Case &c : {Case{"7", "第一级科目长度只能是[2,3,4,5,6]！"}, Case{"6", "科目长度不能超过5！"}, Case{"3x", nullptr}}) {
        // One myok answer for each case, so a refusal is answered and its text is read from
        // Shown[0].
        TMessageFormScript script({QStringLiteral("myok")});
        wizard.gdSetupA->SetCells(4, 1, QString::fromUtf8(c.typed));
        EXPECT_EQ(wizard.CheckLevelCell(4), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(script.Shown.value(0).Text, QString::fromUtf8(c.message));
        }
    }
    // The accepted "3x" stands in the cell as "3".
    EXPECT_EQ(wizard.gdSetupA->Cells(4, 1), QStringLiteral("3"));

    // Another industry asks first; "行政单位" uses three digits, the enterprise chart four.
    {
        // The answers go in order: the first industry question is cancelled, and the next two are
        // confirmed.
        TMessageFormScript script({QStringLiteral("mycancel"), QStringLiteral("myok"), QStringLiteral("myok")});
        wizard.cbcAccVocation->setCurrentIndex(1);
        // The cancelled change puts the combo back on its earlier entry, index 10.
        EXPECT_EQ(wizard.cbcAccVocation->currentIndex(), 10);
        wizard.cbcAccVocation->setCurrentIndex(1);
        // Confirmed this time, index 1 sets the first-level length to 3.
        EXPECT_EQ(wizard.gdSetupA->Cells(4, 1), QStringLiteral("3"));
        wizard.cbcAccVocation->setCurrentIndex(0);
        // Index 0 asks as well and sets the length back to 4; three questions in all.
        EXPECT_EQ(wizard.gdSetupA->Cells(4, 1), QStringLiteral("4"));
        EXPECT_EQ(script.Shown.size(), 3);
    }
    wizard.bbDown->click();
    // On the last page the next button becomes 完成(&F).
    EXPECT_EQ(wizard.bbDown->text(), QStringLiteral("完成(&F)"));
    // The third voucher class gives five types; its index 2 is stored as vtGroupNo "3".
    wizard.rgVoucherClass[2]->click();
    ASSERT_EQ(wizard.lbxVoucherType->count(), 5);
    EXPECT_EQ(wizard.lbxVoucherType->item(0)->text(), QStringLiteral("现金收款凭证"));
    {
        // A script with no answers: finishing must show no message, and a failure prints the first
        // caption and text.
        TMessageFormScript quiet;
        wizard.bbDown->click();
        EXPECT_TRUE(quiet.Shown.isEmpty()) << quiet.Shown.value(0).Caption.toStdString() << ":" << quiet.Shown.value(0).Text.toStdString();
    }
    EXPECT_EQ(wizard.result(), QDialog::Accepted);

    EXPECT_EQ(StoredParameter(QStringLiteral("CO_LongName")), QStringLiteral("华北机电设备有限公司"));
    EXPECT_EQ(StoredParameter(QStringLiteral("InitSetup")), QStringLiteral("T"));
    EXPECT_EQ(StoredParameter(QStringLiteral("vtGroupNo")), QStringLiteral("3"));
    // AccountVocation stores the combo index (0), and ATypeIDLength1 stores cell (4,1).
    EXPECT_EQ(StoredParameter(QStringLiteral("AccountVocation")), QStringLiteral("0"));
    EXPECT_EQ(StoredParameter(QStringLiteral("ATypeIDLength1")), QStringLiteral("4"));
    EXPECT_EQ(StoredParameter(QStringLiteral("JXCAndCW")), QStringLiteral("1"));
    // The enterprise chart is in place.
    EXPECT_EQ(Scalar(QStringLiteral("select CodeName from AAAAAGE where SelfID = '0000500002'")), QStringLiteral("4103"));
}

TEST_F(OpeningSetup, AnIndustryWithoutAShippedChartKeepsTheChart)
{
    TfrmInitSetup wizard;
    wizard.LoadValues();
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    // Index 3 asks first and gets the first myok; Finish is called directly, with no page
    // stepping.
    wizard.cbcAccVocation->setCurrentIndex(3);   // 工业企业
    wizard.Finish();
    ASSERT_EQ(script.Shown.size(), 2);
    // The second message reports the failed chart import and names the industry.
    EXPECT_TRUE(script.Shown[1].Text.startsWith(QStringLiteral("导入科目失败")));
    EXPECT_NE(script.Shown[1].Text.indexOf(QStringLiteral("工业企业")), -1);
    // The stored industry stays at "10" and row 0000500002 keeps the code 3103, so the existing
    // chart is left in place.
    EXPECT_EQ(StoredParameter(QStringLiteral("AccountVocation")), QStringLiteral("10"));
    EXPECT_EQ(Scalar(QStringLiteral("select CodeName from AAAAAGE where SelfID = '0000500002'")), QStringLiteral("3103"));
}

TEST_F(OpeningSetup, APublicSectorChartComesWithThreeDigitCodes)
{
    TfrmInitSetup wizard;
    wizard.LoadValues();
    TMessageFormScript script({QStringLiteral("myok")});
    wizard.cbcAccVocation->setCurrentIndex(2);   // 普通事业单位
    // Picking index 2 already sets the first-level length to 3 before Finish.
    EXPECT_EQ(wizard.gdSetupA->Cells(4, 1), QStringLiteral("3"));
    wizard.Finish();
    ASSERT_EQ(script.Shown.size(), 1);   // only the question before the change
    EXPECT_EQ(StoredParameter(QStringLiteral("AccountVocation")), QStringLiteral("2"));
    EXPECT_EQ(StoredParameter(QStringLiteral("ATypeIDLength1")), QStringLiteral("3"));
    // The public-sector chart is loaded: code 401 exists and row 0000500002 becomes 306.
    EXPECT_EQ(Scalar(QStringLiteral("select LongName from AAAAAGE where CodeName = '401'")), QStringLiteral("财政补助收入"));
    EXPECT_EQ(Scalar(QStringLiteral("select CodeName from AAAAAGE where SelfID = '0000500002'")), QStringLiteral("306"));
}

TEST_F(OpeningSetup, OpeningTheBooksIsRefusedUntilTheFiguresBalance)
{
    // A debit of 1000 on one account with no matching credit leaves the figures unbalanced.
    ExecAsServer(QStringLiteral("UPDATE AAAAAGE SET DEBITTTL00 = 1000 WHERE SelfID = '0000100003'"));
    // The period is kept so the test can show that a refused 开账 leaves it unchanged.
    const QString periodBefore = StoredParameter(QStringLiteral("period"));
    QStringList shown = StartBooks(QStringLiteral("2"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], QStringLiteral("账务数据借贷不平，不能开账！"));
    EXPECT_EQ(StoredParameter(QStringLiteral("period")), periodBefore);
    // inidate stays empty after the refusal.
    EXPECT_EQ(StoredParameter(QStringLiteral("inidate")), QString());

    {
        // A period outside 1..12 is refused by the window itself; a single myok answers the range
        // message, which is the first one shown.
        TMessageFormScript script({QStringLiteral("myok")});
        TfrmAccInitAccount form;
        SetEditInputBoxHook([](TfrmEditInputBox &box) {
            box.Edit1->setText(QStringLiteral("13"));
            box.ok_button->click();
        });
        form.bbStartAcc->click();
        SetEditInputBoxHook({});
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("开账期间只能在1到12间，请重新输入！"));
    }

    // A matching credit of 1000 on another account balances the figures.
    ExecAsServer(QStringLiteral("UPDATE AAAAAGE SET LENDTTL00 = 1000 WHERE SelfID = '0000500001'"));
    shown = StartBooks(QStringLiteral("2"));
    EXPECT_EQ(shown.value(1), QStringLiteral("系统期初建账已经结束，可以开始过账了！"));
    EXPECT_EQ(StoredParameter(QStringLiteral("period")), QStringLiteral("2"));
    EXPECT_EQ(StoredParameter(QStringLiteral("OpenPeriod")), QStringLiteral("2"));
    // inidate becomes the working date text and period and OpenPeriod become "2".
    EXPECT_EQ(StoredParameter(QStringLiteral("inidate")), dm().GetWorkingDateText());

    // 反开账 asks first; with nothing posted it goes back.
    TfrmAccInitAccount form;
    // Once the books are open, 开账 is disabled.
    EXPECT_FALSE(form.bbStartAcc->isEnabled());
    {
        // A cancelled 反开账 leaves iniover at "1".
        TMessageFormScript no({QStringLiteral("mycancel")});
        form.bbUnStartAcc->click();
        EXPECT_EQ(StoredParameter(QStringLiteral("iniover")), QStringLiteral("1"));
    }
    // Confirmed, 反开账 shows its result as the second message and sets iniover to "0".
    TMessageFormScript yes({QStringLiteral("myok"), QStringLiteral("myok")});
    form.bbUnStartAcc->click();
    EXPECT_EQ(yes.Shown.value(1).Text, QStringLiteral("系统恢复到期初状态，可以继续修改期初！"));
    EXPECT_EQ(StoredParameter(QStringLiteral("iniover")), QStringLiteral("0"));
}

TEST_F(OpeningSetup, EntryRulesAreSavedPerKind)
{
    TfrmAccSetBasicConfig form;
    // ReadModes loads the stored mode of each kind.
    ASSERT_TRUE(form.ReadModes());
    // Button 1 is disabled on the first kind.
    EXPECT_FALSE(form.ConfigButtons->button(1)->isEnabled());   // 会计科目: codes never repeat
    EXPECT_FALSE(form.Back_Label->isVisible());
    // Picking the second top-level kind enables button 1; button 2 gives it mode 2.
    form.Object_TreeView->setCurrentItem(form.Object_TreeView->topLevelItem(1));
    EXPECT_TRUE(form.ConfigButtons->button(1)->isEnabled());
    form.ConfigButtons->button(2)->click();
    // The third kind gets mode 1 by button 1, and OK stores both modes.
    form.Object_TreeView->setCurrentItem(form.Object_TreeView->topLevelItem(2));
    form.ConfigButtons->button(1)->click();
    form.OK_Button->click();
    // The two edited kinds are stored as B = 2 and E = 1, and kind A keeps 0.
    EXPECT_EQ(Scalar(QStringLiteral("select MODE from AAAAAHF where Kind = 'B'")), QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("select MODE from AAAAAHF where Kind = 'E'")), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("select MODE from AAAAAHF where Kind = 'A'")), QStringLiteral("0"));
    // After OK the third kind's button 1 is still checked.
    EXPECT_TRUE(form.ConfigButtons->button(1)->isChecked());
}

TEST_F(OpeningSetup, NumberingWaitsForOpenedBooks)
{
    {
        TMessageFormScript script({QStringLiteral("myok")});
        // Before 开账 the numbering window refuses to open and ShowAccountSerialNumber returns
        // false.
        EXPECT_FALSE(ShowAccountSerialNumber());
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("系统还未开账，不能使用该模块！"));
    }
    // The books are opened at period 1, and the window then shows that period.
    ASSERT_EQ(StartBooks(QStringLiteral("1")).value(1), QStringLiteral("系统期初建账已经结束，可以开始过账了！"));
    TfrmAccountSerialNumber form;
    EXPECT_EQ(form.edtPeriod->text(), QStringLiteral("1"));
    {
        // Cancelling the question shows nothing more.
        TMessageFormScript no({QStringLiteral("mycancel")});
        form.bbYes->click();
        EXPECT_EQ(no.Shown.size(), 1);
    }
    // Confirmed, the renumbering shows its success as the second message.
    TMessageFormScript yes({QStringLiteral("myok"), QStringLiteral("myok")});
    form.bbYes->click();
    EXPECT_EQ(yes.Shown.value(1).Text, QStringLiteral("重写本月编号成功！"));
    // The renumbering leaves an event row under its module name.
    EXPECT_EQ(Scalar(QStringLiteral("select ModuleEvent from AAAAAHL where ModuleName = '凭证自动连续编号'")),
              QStringLiteral("重写本月编号"));
}

// Pictures of the set-up windows for a look by eye: written only when LEDRA_SCREENSHOTS names a
// folder (run under a display such as Xvfb).
TEST_F(OpeningSetup, Screenshots)
{
    // Without the variable the test is skipped rather than passed silently.
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "LEDRA_SCREENSHOTS not set";
    // The helper shows the widget, lets it paint, and saves its grab as name.png in the folder.
    const auto save = [&](QWidget &widget, const QString &name) {
        widget.show();
        QApplication::processEvents();
        EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    };
    TfrmInitSetup wizard;
    wizard.LoadValues();
    // Pages 1 to 3 of the wizard, each saved as its own picture.
    for (int page = 1; page <= 3; ++page) {
        wizard.ShowPage(page);
        save(wizard, QStringLiteral("setup-page%1").arg(page));
    }
    TfrmAccInitAccount open;
    save(open, QStringLiteral("open-books"));
    TfrmAccSetBasicConfig rules;
    // ReadModes fills the tree before the grab.
    rules.ReadModes();
    save(rules, QStringLiteral("entry-rules"));
    TfrmAccountSerialNumber numbering;
    save(numbering, QStringLiteral("numbering"));
}
