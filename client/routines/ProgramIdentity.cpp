/*
 * Answers who this build is and where it runs: version texts built from kMajor and kMinor, the
 * product code, the deployment mode and its display name, and the executable's folders, icon and
 * host. The mode letter lives in g_mode, which starts as 'w' and changes only through
 * SetDeploymentMode. DeploymentMode, GetModeName() and ProductLineText all read it, so the mode
 * must be set before the title text is built.
 */
#include "ProgramIdentity.h"

#include "NumberRoutines.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QFileInfo>
#include <QHostInfo>

namespace {

const QString kMakerWord = QStringLiteral("Ferro");
const QString kProductName = QStringLiteral("Ledra");
constexpr int kMajor = 9;
constexpr int kMinor = 23;

QChar g_mode = u'w';

} // namespace

QString GetVersionText()
{
    return QStringLiteral("Build %1.%2").arg(kMajor).arg(kMinor);
}

QString ProductCode()
{
    return QStringLiteral("CW");
}

QString ClientDBVersion()
{
    return ProductCode() + QStringLiteral("%1.%2").arg(kMajor).arg(kMinor);
}

QChar DeploymentMode()
{
    return g_mode;
}

void SetDeploymentMode(QChar mode)
{
    g_mode = mode;
}

QChar ModeFromArguments(const QStringList &arguments)
{
    // arguments[0] is the program itself, so ["client", "-D"] gives 'd', and a bare "-" or no
    // second argument gives 'w'. The letter is not checked here; an unknown one later yields an
    // empty mode name.
    if (arguments.size() >= 2 && arguments[1].size() >= 2 && arguments[1].startsWith(u'-'))
        return arguments[1].at(1).toLower();
    return u'w';
}

QString GetModeName(QChar mode)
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
    case 'y':
        return kMakerWord + QStringLiteral("云");
    default:
        return QString();
    }
}

QString GetModeName()
{
    return GetModeName(g_mode);
}

QString ProductLineText()
{
    return QStringLiteral("《") + kMakerWord + kProductName + QStringLiteral("》") + GetModeName() + u'('
           + GetVersionText() + u')';
}

bool IsNewerVersion(const QString &version)
{
    // Drops the first two characters, the product code, without checking them: "CW9.30" leaves
    // "9.30", which gives major 9 and minor 30, and 30 > 23 makes it newer. The minor part is
    // compared as a whole number, so "9.3" reads as minor 3 and is older than 9.23; an unreadable
    // minor counts as 0.
    const QString number = version.mid(2);
    const int dot = number.indexOf(u'.');
    const int major = StrToIntLead(dot < 0 ? number : number.left(dot));
    bool ok = false;
    int minor = dot < 0 ? 0 : number.mid(dot + 1).toInt(&ok);
    if (!ok)
        minor = 0;
    return major > kMajor || (major == kMajor && minor > kMinor);
}

QString GetExeName()
{
    return QCoreApplication::applicationFilePath();
}

QString GetExeDir()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

QString GetSystemDir()
{
    return QDir::tempPath() + u'/';
}

QString AppIconFileName()
{
    return GetExeDir() + QStringLiteral("FerroClient") + ProductCode() + QStringLiteral(".ico");
}

void LoadAppIcon()
{
    const QString file = AppIconFileName();
    QIcon icon(QFileInfo::exists(file) ? file : QStringLiteral(":/icon/FerroClientCW.png"));
    if (!icon.isNull())
        QGuiApplication::setWindowIcon(icon);
}

QDateTime GetFileDate(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.exists() ? info.lastModified() : QDateTime();
}

QString GetLocalComputerName()
{
    return QHostInfo::localHostName();
}

QString GetLocalIP()
{
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        return QString();
    return info.addresses().constLast().toString();
}
