// The payroll windows of a new account set, set up from nothing through the login road and
// opened in January: 工资费用分配's handler box is a picker, and F2 there picks as Enter does
// instead of reaching the main window's calculator; the tax brackets show their five columns;
// 核算方法 names the item a formula reads but cannot.

#include "LoggedInTest.h"

#include "AnswerMonth.h"
#include "NewSetStart.h"
#include "StringExGrid.h"
#include "WhenModalShows.h"
#include "uAccSelBasicInfo.h"
#include "uCaleMode.h"
#include "uLaborageEmployeeExtend.h"
#include "uMessageForm.h"
#include "uPayAllot.h"
#include "uSetPay.h"
#include "uPersonTaxRate.h"
#include "uPersonTaxSetup.h"

#include <QApplication>
#include <QFile>
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class NewSetPayAllot : public LoggedInTest
{
public:
    NewSetPayAllot()
        : LoggedInTest([] {
              LoginOptions options = LoginOn(LoginSet::NewStandard);
              options.workingDate = QDate(QDate::currentDate().year(), 1, 20);
              return options;
          }())
    {
    }

protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartNewSet(QStringLiteral("华北机电设备有限公司"), 1));
    }
    void TearDown() override
    {
        SelectDateScript = nullptr;
        LoggedInTest::TearDown();
    }
};

} // namespace

TEST_F(NewSetPayAllot, F2InTheHandlerBoxOpensTheEmployeePicker)
{
    AnswerMonth(1);
    mainWindow().RunCommand(QStringLiteral("工资费用分配"));
    auto *w = activeWindow<TfmPayAllot>();
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->window()->isActiveWindow(); }, 5000));
    w->OpEdit->setFocus();

    int pickers = 0;
    WhenModalShows<TfrmSelectBasicInfo>([&pickers](TfrmSelectBasicInfo &picker) {
        ++pickers;
        picker.reject();
    });
    TMessageFormScript script;
    QTest::keyClick(w->OpEdit, Qt::Key_F2);
    EXPECT_TRUE(script.Shown.isEmpty()) << script.Shown.value(0).Text.toStdString();
    EXPECT_EQ(pickers, 1);
}

TEST_F(NewSetPayAllot, TheTaxBracketsShowFiveColumns)
{
    // From the tax set-up and from the salary sheet, as the operator reaches them.
    mainWindow().RunCommand(QStringLiteral("个人所得税"));
    auto *setup = activeWindow<TfrmPersonTaxSetup>();
    ASSERT_NE(setup, nullptr);
    AnswerMonth(1);
    mainWindow().RunCommand(QStringLiteral("工资数据录入"));
    auto *sheet = activeWindow<TfrmInputPay>();
    ASSERT_NE(sheet, nullptr);
    for (QAction *opener : {setup->tbRate, sheet->tbAnalyse}) {
        SCOPED_TRACE(opener->parent()->metaObject()->className());
        QStringList shown;
        int width = 0, room = -1;
        WhenModalShows<TfrmPersonTaxRate>([&](TfrmPersonTaxRate &rates) {
            QApplication::processEvents();
            for (int col = 0; col < rates.MainGrid->columnCount(); ++col)
                if (!rates.MainGrid->isColumnHidden(col) && rates.MainGrid->columnWidth(col) > 0) {
                    shown << rates.MainGrid->horizontalHeaderItem(col)->text();
                    width += rates.MainGrid->columnWidth(col);
                }
            room = rates.MainGrid->viewport()->width();
            // A picture for a look by eye when LEDRA_SCREENSHOTS names a folder (under Xvfb).
            if (const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS"); !folder.isEmpty())
                rates.grab().save(folder + QStringLiteral("/new-set-tax-brackets-%1.png").arg(shown.size()));
            rates.reject();
        });
        opener->trigger();
        EXPECT_EQ(shown, (QStringList{QStringLiteral("序号"), QStringLiteral("最小值(>)"), QStringLiteral("最大值(<=)"),
                                      QStringLiteral("税率"), QStringLiteral("速算扣除数")}));
        // No blank header past the last one that would read as an untitled sixth column.
        EXPECT_GE(width, room);
    }
}

// A new accountant's first formula adds up items of the sheet that a formula cannot read: the
// refusal names the first one and says what a formula may read, and nothing is written.
TEST_F(NewSetPayAllot, TheFormulaEditorNamesAnItemItCannotRead)
{
    const bool heldBefore = QFile::exists(CaleFormulaPath());
    TMessageFormScript said;
    bool kept = false;
    WhenModalShows<TCaleModeForm>([&kept](TCaleModeForm &editor) {
        editor.Memo1->setPlainText(QStringLiteral("岗位工资=基本工资*0.2\n应发合计=基本工资+岗位工资+奖金"));
        editor.btbyes->click();
        kept = editor.isVisible();
        editor.reject();
    });
    mainWindow().RunCommand(QStringLiteral("核算方法"));
    EXPECT_TRUE(kept) << "the editor stays open on a refused formula";
    ASSERT_EQ(said.Shown.size(), 1);
    EXPECT_EQ(said.Shown[0].Text, QStringLiteral("第2行：语法错误，发现未定义项目，请检查：“奖金”不是公式能取值的项目。"
                                                  "公式能取基本工资、计件工资和前面各行算出的项目。"));
    EXPECT_EQ(QFile::exists(CaleFormulaPath()), heldBefore);
}

// 基本工资录入 opens on the first wage, which it reaches while the window is still small: at
// its size the employees' codes and names stay in sight beside their wages.
TEST_F(NewSetPayAllot, TheBaseWagesShowWhoseTheyAre)
{
    mainWindow().resize(1400, 880);
    mainWindow().show();
    mainWindow().RunCommand(QStringLiteral("基本工资录入"));
    auto *w = activeWindow<TfrmSetPay>();
    ASSERT_NE(w, nullptr);
    TStringExGrid &grid = *w->MainGrid;
    ASSERT_TRUE(QTest::qWaitFor([&grid] { return grid.viewport()->width() > 500; }, 5000));
    EXPECT_LE(grid.LeftCol(), grid.ColIndexToPos(TfrmSetPay::cCode)) << "职员编号 and 职员姓名 scrolled out of sight";
    EXPECT_EQ(grid.Col(), grid.ColIndexToPos(TfrmSetPay::cWage)) << "the first wage is still the current cell";
}

// 工资数据录入 asked again for a month whose sheet is open brings that sheet forward: a second
// sheet of the month would save its own figures over the first's. Another month opens anew.
TEST_F(NewSetPayAllot, AMonthsSalarySheetOpensOnce)
{
    const auto sheets = [this](int month) {
        int n = 0;
        for (const TfrmInputPay *open : mainWindow().findChildren<TfrmInputPay *>())
            n += open->Month == month && open->PayType == TfrmInputPay::ptEntry;
        return n;
    };
    AnswerMonth(1);
    mainWindow().RunCommand(QStringLiteral("工资数据录入"));
    auto *first = activeWindow<TfrmInputPay>();
    ASSERT_NE(first, nullptr);
    mainWindow().RunCommand(QStringLiteral("部门资料"));
    mainWindow().RunCommand(QStringLiteral("工资数据录入"));
    EXPECT_EQ(sheets(1), 1);
    EXPECT_EQ(activeWindow<TfrmInputPay>(), first) << "the open sheet comes forward";
    AnswerMonth(2);
    mainWindow().RunCommand(QStringLiteral("工资数据录入"));
    EXPECT_EQ(sheets(1), 1);
    EXPECT_EQ(sheets(2), 1);
}
