// Services of the application core after a real login: the server's clock and backup folder,
// the program's icon, the about box, and print items that cannot print yet.

#include "LoggedInTest.h"

#include "PrintButton.h"
#include "ProgramIdentity.h"
#include "ServerMachine.h"
#include "UFromPrint.h"
#include "uAbout.h"
#include "uAccBasicInfoList.h"
#include "uLoginFace.h"
#include "XpPrintButton.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

// LoggedInTest provides the server, mainWindow and activeWindow helpers used below.
class ClientServices : public LoggedInTest {};

} // namespace

TEST_F(ClientServices, TheServersClockAndBackupFolder)
{
    // Allows the server clock to differ from the local clock by up to a minute either way.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    const QDateTime now = ServerNow();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime().addSecs(60));
    // Canonical paths are compared, so links or a trailing separator in either path do not matter.
    EXPECT_EQ(QDir(GetBackupRootFolder()).canonicalPath(), QDir(server().dataFolder()).canonicalPath());
    EXPECT_TRUE(GetSystemDir().endsWith(u'/'));
    EXPECT_TRUE(QDir(GetSystemDir()).exists());
}

TEST_F(ClientServices, TheProgramsIconIsItsOwnUnlessOneLiesBesideIt)
{
    // The icon is cleared first, so a non-null icon afterwards proves that LoadAppIcon set it.
    QGuiApplication::setWindowIcon(QIcon());
    LoadAppIcon();
    ASSERT_FALSE(QGuiApplication::windowIcon().isNull());
    const QImage builtIn = QGuiApplication::windowIcon().pixmap(32, 32).toImage();
    EXPECT_GT(builtIn.width(), 0);

    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // An ICO file at AppIconFileName replaces the built-in icon on the next LoadAppIcon.
    ASSERT_TRUE(red.save(AppIconFileName(), "ICO"));
    LoadAppIcon();
    // Removed at once so later tests load the built-in icon again.
    QFile::remove(AppIconFileName());
    const QImage replaced = QGuiApplication::windowIcon().pixmap(32, 32).toImage();
    EXPECT_EQ(QColor(replaced.pixel(16, 16)), QColor(Qt::red));
    EXPECT_NE(builtIn, replaced);
}

TEST_F(ClientServices, TheAboutBoxShowsTheSplashPictureAndAClickClosesIt)
{
    bool shown = false;
    // The about box is modal and RunCommand blocks until it closes; the zero-delay timer fires
    // inside the box's event loop to inspect and close it.
    QTimer::singleShot(0, [&shown] {
        auto *about = qobject_cast<TfrmAbout *>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        shown = true;
        EXPECT_EQ(about->windowTitle(), QStringLiteral("关于信息"));
        EXPECT_EQ(about->Image1->pixmap().size(), TfrmLoginFace::SplashPicture().size());
        QTest::mouseClick(about->Image1, Qt::LeftButton);
        if (about->isVisible()) {
            ADD_FAILURE() << "a click on the picture did not close the box";
            // Closes the box anyway so RunCommand returns and the test can finish.
            about->reject();
        }
    });
    mainWindow().RunCommand(QStringLiteral("关于信息"));
    // Fails if the timer never found a modal TfrmAbout.
    EXPECT_TRUE(shown);
}

TEST_F(ClientServices, PrintItemsThatCannotPrintAreDisabledWithTheirTip)
{
    // Start-up installs the report engine's bridge; without it the windows say why.
    ASSERT_TRUE(FormPrintAvailable());
    // With no bridge, windows opened afterwards disable their print items and give the reason as a
    // tooltip.
    SetFormPrintBridge(nullptr);
    mainWindow().RunCommand(QStringLiteral("部门资料"));
    auto *list = activeWindow<TfrmAccBasicInfoList>();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->tbPrint->isEnabled());
    EXPECT_EQ(list->tbPrint->toolTip(), QStringLiteral("报表打印组件尚未安装，暂不能打印"));
    TPrintButton button;
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.toolTip(), QStringLiteral("报表打印组件尚未安装，暂不能打印"));

    // Once the report engine installs its bridge, windows opened after that print.
    SetFormPrintBridge([](const TFormPrintRequest &) {});
    mainWindow().RunCommand(QStringLiteral("职员资料"));
    auto *employees = activeWindow<TfrmAccBasicInfoList>();
    ASSERT_NE(employees, nullptr);
    EXPECT_TRUE(employees->tbPrint->isEnabled());
    EXPECT_TRUE(TPrintButton().isEnabled());
    // Puts back the bridge that start-up installs, so later tests see printing available.
    InstallFormPrintBridge();
}
