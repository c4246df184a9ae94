// VornClientCW: reads the deployment mode, shows the splash, creates the data module and the
// main window, whose start-up timer runs the login wizard.

#include "ClientApplication.h"
#include "ClientLog.h"
#include "CommandWindows.h"
#include "Fonts.h"
#include "Frame.h"
#include "ProgramIdentity.h"
#include "ShutDown.h"
#include "ZrKit.h"
#include "uBaseForm.h"
#include "uDataModule1.h"
#include "uLogin.h"
#include "uLoginFace.h"
#include "uMainWindow.h"

int main(int argc, char **argv)
{
    TClientApplication app(argc, argv);
    InstallFontSubstitutes();
    // Large data packets are fetched again and again; keep their memory instead of
    // returning it to the system after each one.
    wire::keepHeapForLargePackets();
    QApplication::setApplicationName(QStringLiteral("VornClientCW"));
    QApplication::setOrganizationName(QStringLiteral("Ledra"));
    LoadAppIcon();
    InstallClientLog();
    // Page files of a report left by a run that ended without clearing its pages.
    ZrCleanTempPages();

    SetDeploymentMode(ModeFromArguments(QApplication::arguments()));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setFont(TfrmBaseForm::DesignFont());

    auto *splash = new TfrmLoginFace;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TDataModule1 dataModule;
    RegisterCommandWindows();
    TfrmMainWindow mainWindow;
    dataModule.OnOfflineLogin = [&mainWindow] { return mainWindow.OfflineLogin(); };
    // Closing the main window ends the program even while another window is still up.
    EndProgramHook = [] { QCoreApplication::quit(); };
    mainWindow.SetSplash(splash);
    mainWindow.show();
    return app.exec();
}
