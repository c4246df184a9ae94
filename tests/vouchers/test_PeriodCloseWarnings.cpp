// 期末结账 from the login road on the demonstration books, whose March keeps a draft in
// 凭证草稿: the close asks first, 否 leaves the period as it was and 是 goes on to the close
// (which here still finds March's unposted vouchers).

#include "LoggedInTest.h"

#include "uCheckOut.h"
#include "StoredParameter.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class PeriodCloseWarnings : public LoggedInTest
{
public:
    PeriodCloseWarnings() : LoggedInTest(LoginOnOwnServer(LoginSet::DemoBooks)) {}

protected:
    // 期末结账 through the main window, 确定 pressed in its dialog once it is up.
    void CloseFromTheMenu()
    {
        bool pressed = false;
        QTimer::singleShot(0, [&pressed] {
            ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<TCheckOutForm *>(QApplication::activeModalWidget()); }, 5000));
            auto *form = qobject_cast<TCheckOutForm *>(QApplication::activeModalWidget());
            form->btnOK->setFocus();
            QTest::keyClick(form->btnOK, Qt::Key_Space);
            pressed = true;
            if (form->isVisible())
                form->reject();
        });
        mainWindow().RunCommand(QStringLiteral("期末结账"));
        EXPECT_TRUE(pressed);
    }
};

} // namespace

TEST_F(PeriodCloseWarnings, TheCloseAsksFirstWhileADraftOfThePeriodWaits)
{
    const QString period = StoredParameter(QStringLiteral("period"));
    const QString draftNote = QStringLiteral("凭证草稿中还有本期凭证 1 张");
    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        CloseFromTheMenu();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_TRUE(script.Shown[0].Text.contains(draftNote)) << script.Shown[0].Text.toStdString();
        EXPECT_TRUE(script.Shown[0].Text.endsWith(QStringLiteral("是否仍然结账？")));
        EXPECT_EQ(script.Shown[0].Buttons, QStringLiteral("myyesno"));
    }
    EXPECT_EQ(StoredParameter(QStringLiteral("period")), period) << "否 closes nothing";
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        CloseFromTheMenu();
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[1].Text, QStringLiteral("发现未记账凭证，请您先检查所有的凭证是否已审核和记账！"))
            << "是 goes on to the close";
    }
}
