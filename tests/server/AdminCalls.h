/*
 * Wraps each administration operation the server tests need in an inline function that sends one
 * named call through ServerTestClient::invoke, with the argument names that operation expects, and
 * returns the answer's Result as an int or one of its fields parsed. Most calls fix ProductCode to
 * "CW". folderText and the backup, restore, create and delete helpers go through a client, while
 * folderTextBeforeLogin and setId read the server process's data folder directly. setId therefore
 * gives the registry id that deleteSet needs without any client call.
 */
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
    // GetServerFolder takes no arguments and answers with the folder in its Folder field.
    const wire::OperationCall call = c.invoke(QStringLiteral("GetServerFolder"), {});
    return call.value("Folder").toString() + QLatin1Char('\\') + sub;
}

// The same before a login, when GetServerFolder is not yet open to the client.
inline QString folderTextBeforeLogin(const ServerProcess &server, const QString &sub)
{
    // toNativeSeparators only changes slashes to backslashes on Windows; the separator before the
    // sub-folder is a backslash everywhere.
    return QDir::toNativeSeparators(server.dataFolder()) + QLatin1Char('\\') + sub;
}

inline QStringList listBackups(ServerTestClient &c, const QString &folder)
{
    const wire::OperationCall answered = c.invoke(QStringLiteral("ListBackupFiles"), {{"ProductCode", QStringLiteral("CW")},
                                                                                      {"Folder", folder}});
    // The list comes back as UTF-8 bytes with CRLF after each entry; SkipEmptyParts drops the
    // empty piece after the last CRLF and turns an empty answer into an empty list.
    return QString::fromUtf8(answered.value("List").toByteArray()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

inline int backup(ServerTestClient &c, const QString &set, const QString &name)
{
    const wire::OperationCall answered = c.invoke(QStringLiteral("BackupAccountSet"), {{"ProductCode", QStringLiteral("CW")},
                                                                                       {"DBName", set},
                                                                                       {"FileName", name},
                                                                                       {"Kind", QStringLiteral("Backup")}});
    // The Result code is passed back as is for the test to compare.
    return answered.value("Result").toInt();
}

inline int restore(ServerTestClient &c, const QString &dbName, const QString &path, const QString &caption)
{
    const wire::OperationCall answered = c.invoke(QStringLiteral("RestoreAccountSet"), {{"ProductCode", QStringLiteral("CW")},
                                                                                        {"DBName", dbName},
                                                                                        {"FilePath", path},
                                                                                        {"Caption", caption},
                                                                                        {"Kind", QStringLiteral("Backup")}});
    return answered.value("Result").toInt();
}

// RestoreAccountSet confirmed with the server administrator's login and password.
inline int restoreConfirmed(ServerTestClient &c, const QString &dbName, const QString &path, const QString &caption,
                            const QString &login, const QString &password)
{
    // The same arguments as restore plus the administrator's Login and Password.
    const wire::OperationCall call = c.invoke(QStringLiteral("RestoreAccountSetConfirmed"), {{"ProductCode", QStringLiteral("CW")},
                                                                                             {"DBName", dbName},
                                                                                             {"FilePath", path},
                                                                                             {"Caption", caption},
                                                                                             {"Kind", QStringLiteral("Backup")},
                                                                                             {"Login", login},
                                                                                             {"Password", password}});
    return call.value("Result").toInt();
}

inline int createSet(ServerTestClient &c, const QString &login, const QString &password, const QString &dbName,
                     const QString &caption)
{
    // The product code is sent twice, as ProductCode and as ProductCode2.
    const wire::OperationCall answered = c.invoke(QStringLiteral("CreateAccountSet"), {{"ProductCode", QStringLiteral("CW")},
                                                                                       {"Login", login},
                                                                                       {"Password", password},
                                                                                       {"DBName", dbName},
                                                                                       {"Caption", caption},
                                                                                       {"ProductCode2", QStringLiteral("CW")}});
    return answered.value("Result").toInt();
}

inline int deleteSet(ServerTestClient &c, const QString &login, const QString &password, qint64 id)
{
    // Unlike the other calls, no ProductCode is sent; the set is named only by its registry id, as
    // setId gives it.
    const wire::OperationCall answered = c.invoke(QStringLiteral("DeleteAccountSet"), {{"Login", login},
                                                                                       {"Password", password},
                                                                                       {"SetID", id}});
    return answered.value("Result").toInt();
}

// The registry id of a set, read from the data folder; -1 when it is not registered.
inline qint64 setId(const ServerProcess &server, const QString &dbName)
{
    // Opens the master database in the server's data folder directly, without going through a
    // client.
    server::Database master = openServerDatabase(server, server::DataFolder::kMaster);
    const wire::DataPacket rows =
        master.query(QStringLiteral("SELECT ID FROM FerroDataBaseCW WHERE DBName = ?"), {dbName});
    // The first column of the first matching row; if no row matches, the result is -1.
    return rows.rows.isEmpty() ? -1 : rows.rows[0][0].toLongLong();
}

} // namespace admin_calls
