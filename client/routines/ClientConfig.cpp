/*
 * Reads and writes the client settings through TIniFile, opening the file anew on each call.
 * ClientConfigFile gives the path set by SetClientConfigFile or, when none is set, the program's
 * base name plus ".dat" in the per-user application data folder, which it creates first.
 * ReadClientConfig without a default takes one from ClientConfigDefault, which looks up
 * "section/key" in a fixed table without regard to case.
 */
#include "ClientConfig.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace {

// Empty until SetClientConfigFile gives a path; while empty, ClientConfigFile builds the default
// path on each call.
QString g_fileName;

// Keys are "section/key" and are compared without regard to case, so ("clientconfig",
// "gridusezebra") finds "False".
const QHash<QString, QString> &Defaults()
{
    static const QHash<QString, QString> defaults = {
        {QStringLiteral("ClientConfig/SERVERNAME"), QStringLiteral("本地计算机")},
        {QStringLiteral("ClientConfig/LoginUserMode"), QStringLiteral("True")},
        {QStringLiteral("ClientConfig/GridUseCurrency"), QStringLiteral("False")},
        {QStringLiteral("ClientConfig/GridUseFixDecimal"), QStringLiteral("False")},
        {QStringLiteral("ClientConfig/GridUseZebra"), QStringLiteral("False")},
        {QStringLiteral("ClientConfig/GridBodyColor"), QStringLiteral("clWindow")},
        {QStringLiteral("ClientConfig/GridFooterColor"), QStringLiteral("$00F5EFF0")},
        {QStringLiteral("ClientConfig/GridZebraColor"), QStringLiteral("$00FFFBFB")},
        {QStringLiteral("ClientConfig/EditFlatStyle"), QStringLiteral("1")},
        {QStringLiteral("ClientConfig/AutoMaxWindows"), QStringLiteral("True")},
        {QStringLiteral("ClientConfig/NoBaseTree"), QStringLiteral("False")},
        {QStringLiteral("ClientConfig/UseWebNavigate"), QStringLiteral("True")},
        {QStringLiteral("LoginServerLog/LoginServerCount"), QStringLiteral("0")},
    };
    return defaults;
}

} // namespace

QString ClientConfigFile()
{
    if (!g_fileName.isEmpty())
        return g_fileName;
    // mkpath runs on every call so the first write finds the folder; it does nothing when the
    // folder exists.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                 + QStringLiteral(".dat"));
}

void SetClientConfigFile(const QString &fileName)
{
    g_fileName = fileName;
}

QString ClientConfigDefault(const QString &section, const QString &key)
{
    // The operator chosen last in a set's list starts at the top.
    if (section.compare(kLoginConfig, Qt::CaseInsensitive) == 0 && key.endsWith(QLatin1String("_SelectUser")))
        return QStringLiteral("0");
    // A linear scan rather than a hash lookup, because the keys must match without regard to case.
    for (auto it = Defaults().cbegin(); it != Defaults().cend(); ++it)
        if (it.key().compare(section + u'/' + key, Qt::CaseInsensitive) == 0)
            return it.value();
    return QString();
}

QString ReadClientConfig(const QString &key, const QString &section)
{
    // Missing keys and a missing file both give the table's default, or an empty string for keys
    // not in the table.
    return ReadClientConfig(key, ClientConfigDefault(section, key), section);
}

QString ReadClientConfig(const QString &key, const QString &defaultValue, const QString &section)
{
    return TIniFile(ClientConfigFile()).ReadString(section, key, defaultValue);
}

void WriteClientConfig(const QString &key, const QString &value, const QString &section)
{
    TIniFile(ClientConfigFile()).WriteString(section, key, value);
}

// "true" or "TRUE" count as false.
bool IsTrueText(const QString &text)
{
    return text == QLatin1String("True");
}
