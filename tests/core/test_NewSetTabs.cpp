// The window tabs of a new account set as its first user works them: a closed window's tab
// leaves the window of the tab beside it in front, not the home page under a tab that
// no longer answers a click.

#include "LoggedInTest.h"

#include "MdiTabs.h"
#include "QStringPrint.h"
#include "uMainWindow.h"
#include "uWebNavigate.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

class NewSetTabs : public LoggedInTest
{
public:
    NewSetTabs() : LoggedInTest(LoginOnOwnServer(LoginSet::NewStandard)) {}

protected:
    void ShowHomePageInFront()
    {
        for (QMdiSubWindow *sub : mainWindow().MdiArea->subWindowList())
            if (sub->widget() == HomePage())
                mainWindow().MdiArea->setActiveSubWindow(sub);
    }
    QString ActiveTitle()
    {
        const QMdiSubWindow *active = mainWindow().MdiArea->activeSubWindow();
        return active ? active->windowTitle() : QString();
    }
};

} // namespace

TEST_F(NewSetTabs, ClosingATabShowsTheWindowOfTheTabLeft)
{
    mainWindow().RunCommand(QStringLiteral("部门资料"));
    // A link of the home page used between the two, as the walk does.
    ShowHomePageInFront();
    mainWindow().RunCommand(QStringLiteral("职员资料"));
    QCoreApplication::processEvents();
    TMDITabs &tabs = *mainWindow().tabModule;
    ASSERT_EQ(tabs.count(), 2);
    const QString departments = tabs.tabText(0);
    ASSERT_EQ(ActiveTitle(), tabs.tabText(1));

    mainWindow().MdiArea->activeSubWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_EQ(tabs.count(), 1);
    EXPECT_EQ(ActiveTitle(), departments) << "the home page came forward under the tab";

    // With the home page in front again, a click on the one tab shows its window.
    ShowHomePageInFront();
    ASSERT_NE(ActiveTitle(), departments);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
    EXPECT_EQ(ActiveTitle(), departments);
}
