/*
 * Runs start-up after the main window appears. Showing the window starts a one-shot timer and
 * closes the splash. The timer's handler runs the login wizard, fills in missing module switches
 * and puts the company name in the caption. It then checks the database version, which may restart
 * the timer or close the window.
 */
#include "uMainWindow.h"

#include "ClientLog.h"
#include "ProgramIdentity.h"
#include "ServerParams.h"
#include "uDataModule1.h"
#include "uLogin.h"
#include "uMessageForm.h"

TfrmMainWindow::TfrmMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainWindow"));
    setWindowTitle(ProductLineText());
    resize(1024, 700);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A 1 ms single shot defers the login until after the show event returns, so the wizard runs
    // from the event loop.
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TfrmMainWindow::Timer1Timer);
}

void TfrmMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    Timer1->start();
    // m_splash is a QPointer, so a splash already deleted elsewhere reads as null here.
    if (m_splash) {
        m_splash->close();
        m_splash->deleteLater();
    }
}

void TfrmMainWindow::Timer1Timer()
{
    Timer1->stop();
    DataModule1->ComConnect->Close();
    if (!RunLoginWizard(this)) {
        m_closing = true;
        close();
        return;
    }
    SetModuleSwitches();
    setWindowTitle(ProductLineText());
    // The caption gets 【company】 appended only when CO_LongName can be read and is not empty.
    if (const auto company = ReadParameter(QStringLiteral("CO_LongName")); company && !company->isEmpty())
        setWindowTitle(windowTitle() + QStringLiteral("【") + *company + QStringLiteral("】"));
    CheckDatabaseVersion();
}

std::optional<QString> TfrmMainWindow::ReadParameter(const QString &name) const
{
    try {
        return GetServerParam(name);
    } catch (const std::exception &e) {
        qCWarning(lcAppServer) << "system parameter" << name << "not read:" << e.what();
        return std::nullopt;
    }
}

void TfrmMainWindow::SetModuleSwitches()
{
    // The initial set-up chooses the modules; login only fills in a switch that is missing.
    for (const char *name : {"SYS_GD_IN", "SYS_GZ_IN", "SYS_CW_IN", "SYS_CN_IN"}) {
        const auto value = ReadParameter(QLatin1String(name));
        // A failed read means no parameters are reachable, so the remaining switches are not
        // tried.
        if (!value)
            return;
        try {
            // Only an empty switch is written, as "1"; an existing value, including "0", is left
            // alone.
            if (value->isEmpty() && !SetServerParam(QLatin1String(name), QStringLiteral("1")))
                qCWarning(lcAppServer) << "module switch" << name << "not written";
        } catch (const std::exception &e) {
            qCWarning(lcAppServer) << "module switch" << name << "not written:" << e.what();
        }
    }
}

void TfrmMainWindow::CheckDatabaseVersion()
{
    const auto version = ReadParameter(QStringLiteral("TabVersion"));
    if (!version || *version == ClientDBVersion())
        return;
    // A different product prefix means another product's database, so the timer restarts the login
    // instead of closing the window.
    if (!version->startsWith(ProductCode())) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("您连接的不是") + ProductLineText() + QStringLiteral("的数据库！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        Timer1->start();   // the wizard again
        return;
    }
    if (IsNewerVersion(*version))
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("您连接的数据库版本比当前客户端更新，不能升级！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
    else
        // This client carries no database upgrade: an older database cannot be worked on.
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("您连接的数据库版本比当前客户端旧，请先升级数据库！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
    // Both version mismatches end here: the window closes after the message.
    close();
}
