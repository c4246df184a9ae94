// The payroll windows of a new account set, set up from nothing through the login road and
// opened in January: 工资费用分配's handler box is a picker, and F2 there picks as Enter does
// instead of reaching the main window's calculator.

#include "LoggedInTest.h"

#include "AnswerMonth.h"
#include "NewSetStart.h"
#include "WhenModalShows.h"
#include "uAccSelBasicInfo.h"
#include "uMessageForm.h"
#include "uPayAllot.h"

#include <QApplication>
#include <QLineEdit>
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
