#pragma once
// The administration operations with their argument shapes, for tests of the server.

#include "Database.h"
#include "ServerDatabase.h"
#include "ServerTestClient.h"

#include <QDir>

namespace admin_calls {

// The client's folder text: the server's folder, "\", the sub-folder.
inline QString folderText(ServerTestClient &c, const QString &sub)
{
    QVariantList args{0, QVariant()};
    c.invoke(QStringLiteral("GetServerFolder"), args, {1});
    return args[1].toString() + QLatin1Char('\\') + sub;
}

// The same before a login, when GetServerFolder is not yet open to the client.
inline QString folderTextBeforeLogin(const ServerProcess &server, const QString &sub)
{
    return QDir::toNativeSeparators(server.dataFolder()) + QLatin1Char('\\') + sub;
}

inline QStringList listBackups(ServerTestClient &c, const QString &folder)
{
    QVariantList args{QStringLiteral("CW"), folder, QVariant()};
    c.invoke(QStringLiteral("ListBackupFiles"), args, {2});
    return QString::fromUtf8(args[2].toByteArray()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

inline int backup(ServerTestClient &c, const QString &set, const QString &name)
{
    QVariantList args{QStringLiteral("CW"), set, name, QStringLiteral("Backup"), 0};
    c.invoke(QStringLiteral("BackupAccountSet"), args, {4});
    return args[4].toInt();
}

inline int restore(ServerTestClient &c, const QString &dbName, const QString &path, const QString &caption)
{
    QVariantList args{QStringLiteral("CW"), dbName, path, caption, QStringLiteral("Backup"), 0};
    c.invoke(QStringLiteral("RestoreAccountSet"), args, {5});
    return args[5].toInt();
}

// RestoreAccountSet confirmed with the server administrator's login and password.
inline int restoreConfirmed(ServerTestClient &c, const QString &dbName, const QString &path, const QString &caption,
                            const QString &login, const QString &password)
{
    QVariantList args{QStringLiteral("CW"), dbName, path, caption, QStringLiteral("Backup"), login, password, 0};
    c.invoke(QStringLiteral("RestoreAccountSetConfirmed"), args, {7});
    return args[7].toInt();
}

inline int createSet(ServerTestClient &c, const QString &login, const QString &password, const QString &dbName,
                     const QString &caption)
{
    QVariantList args{QStringLiteral("CW"), login, password, dbName, caption, QStringLiteral("CW"), 0};
    c.invoke(QStringLiteral("CreateAccountSet"), args, {6});
    return args[6].toInt();
}

inline int deleteSet(ServerTestClient &c, const QString &login, const QString &password, qint64 id)
{
    QVariantList args{login, password, id, 0};
    c.invoke(QStringLiteral("DeleteAccountSet"), args, {3});
    return args[3].toInt();
}

// The registry id of a set, read from the data folder; -1 when it is not registered.
inline qint64 setId(const ServerProcess &server, const QString &dbName)
{
    server::Database master = openServerDatabase(server, server::DataFolder::kMaster);
    const wire::DataPacket rows =
        master.query(QStringLiteral("SELECT ID FROM FerroDataBaseCW WHERE DBName = ?"), {dbName});
    return rows.rows.isEmpty() ? -1 : rows.rows[0][0].toLongLong();
}

} // namespace admin_calls
