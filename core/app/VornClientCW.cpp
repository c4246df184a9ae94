// VornClientCW: reads the deployment mode, creates the data module, reaches the application
// server (in single-machine mode starting the local one when none answers) and shows the
// main window. The login wizard takes over the connection step once it exists.

#include "ClientApplication.h"
#include "ClientLog.h"
#include "Fonts.h"
#include "Frame.h"
#include "IVornServerAllDisp.h"
#include "uBaseForm.h"
#include "uDataModule1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>

namespace {

const QString kLocalHost = QStringLiteral("127.0.0.1");
constexpr quint16 kDefaultPort = 2211;

// The second command-line argument "-x" gives the mode letter x; "w" (network) otherwise.
QChar DeploymentMode(const QStringList &args)
{
    if (args.size() >= 2 && args[1].startsWith(u'-') && args[1].size() >= 2)
        return args[1].at(1).toLower();
    return u'w';
}

QString ModeName(QChar mode)
{
    switch (mode.unicode()) {
    case 'd':
        return QStringLiteral("单机版");
    case 'w':
        return QStringLiteral("网络版");
    case 'o':
        return QStringLiteral("远程版");
    case 'e':
        return QStringLiteral("WEB版");
    default:
        return QString();
    }
}

bool ServerAnswers(const QString &host, quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(host, port);
    return probe.waitForConnected(300);
}

// Starts VornServerAll from the client's folder on the default data folder and waits until
// it answers.
bool LaunchLocalServer()
{
    if (ServerAnswers(kLocalHost, kDefaultPort))
        return true;
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VornServerAll"));
    if (!QFileInfo(program).isExecutable()) {
        qCWarning(lcAppServer) << "local server program not found:" << program;
        return false;
    }
    // The server logs to its own data folder; it outlives the client and must not hold its terminal.
    QProcess launcher;
    launcher.setProgram(program);
    launcher.setArguments({QStringLiteral("--port"), QString::number(kDefaultPort)});
    launcher.setStandardOutputFile(QProcess::nullDevice());
    launcher.setStandardErrorFile(QProcess::nullDevice());
    if (!launcher.startDetached()) {
        qCWarning(lcAppServer) << "could not start" << program;
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        if (ServerAnswers(kLocalHost, kDefaultPort))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Connects the data module and opens the registry database; messages as the login shows them.
bool ConnectToServer(TDataModule1 &dm, const QString &host, quint16 port)
{
    dm.SetServer(host, port);
    dm.ComConnect->Close();
    dm.ComConnect->Address = host;
    dm.ComConnect->Port = port;
    try {
        dm.ComConnect->Open();
    } catch (const std::exception &e) {
        qCWarning(lcAppServer) << "connection failed:" << e.what();
        QMessageBox::critical(nullptr, QStringLiteral("错误"), QStringLiteral("连接失败，请确认输入正确的服务器名！"));
        return false;
    }
    try {
        IVornServerAllDisp server = dm.GetAppServer();
        int result = 0;
        server.OpenProductSession(QStringLiteral("CW"), result);
        if (result >= 0)
            server.OpenAccountSet(QStringLiteral("Master"), result, QStringLiteral("CW9.23"));
        if (result < 0) {
            QMessageBox::critical(nullptr, QStringLiteral("错误"),
                                  QStringLiteral("读取账套出错，请检查服务端是否启动或服务端是否正确设置SQLServer登陆密码。"));
            return false;
        }
    } catch (const std::exception &e) {
        qCWarning(lcAppServer) << "session failed:" << e.what();
        QMessageBox::critical(nullptr, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    TClientApplication app(argc, argv);
    InstallFontSubstitutes();
    // Large data packets are fetched again and again; keep their memory instead of
    // returning it to the system after each one.
    wire::keepHeapForLargePackets();
    QApplication::setApplicationName(QStringLiteral("VornClientCW"));
    QApplication::setOrganizationName(QStringLiteral("Ledra"));
    InstallClientLog();

    const QChar mode = DeploymentMode(QApplication::arguments());
    const QString title = QStringLiteral("《FerroLedra》") + ModeName(mode) + QStringLiteral("(Build 9.23)");
    QApplication::setApplicationDisplayName(QString());
    QApplication::setFont(TfrmBaseForm::DesignFont());

    TDataModule1 dataModule;
    if (mode == u'd' && !LaunchLocalServer())
        qCWarning(lcAppServer) << "no local server answers on" << kLocalHost << kDefaultPort;
    ConnectToServer(dataModule, kLocalHost, kDefaultPort);

    QMainWindow mainWindow;
    mainWindow.setObjectName(QStringLiteral("frmMainWindow"));
    mainWindow.setWindowTitle(title);
    mainWindow.resize(1024, 700);
    mainWindow.show();
    return app.exec();
}
