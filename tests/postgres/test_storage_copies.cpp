// Account sets moving between the engines: a backup taken on SQLite restores on the
// throw-away PostgreSQL cluster and back with the same rows (new rows then get fresh ids), a
// damaged file or a restore that stops or fails half way changes nothing there, a backup of
// an older schema is stepped forward there and on SQLite, and --migrate-to copies a data
// folder into the cluster and its check finds a changed row.

#include "AdminCalls.h"
#include "Database.h"
#include "Decimal.h"
#include "CashierRegistersStepBack.h"
#include "FixedAssetChangesStepBack.h"
#include "StatementChecksStepBack.h"
#include "MultiColumnStepBack.h"
#include "CashFlowLockStepBack.h"
#include "CashFlowRowsStepBack.h"
#include "JournalCarryStepBack.h"
#include "PayrollVoucherStepBack.h"
#include "PieceWageStepBack.h"
#include "SchemaSteps.h"
#include "ServerHooks.h"
#include "PgTestSession.h"
#include "ClusterDatabase.h"
#include "RowCopy.h"
#include "ServerProcess.h"
#include "TestPaths.h"
#include "TsqlEngine.h"
#include "VoucherTestClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

using namespace admin_calls;
using server::Database;

namespace {

const QString kCash = QStringLiteral("0000100003");   // 1001 库存现金 of the standard chart
const QString kBank = QStringLiteral("0000100004");   // 1002 银行存款
const QString kAdminPassword = QStringLiteral("管理员-Pass1");

Database openSetFile(const ServerProcess &server, const QString &set)
{
    Database db;
    db.open(server.dataFolder() + QStringLiteral("/sets/") + set + QStringLiteral(".db"), false);
    tsql::install(db);
    return db;
}

bool clusterHas(const QString &database)
{
    PgTestSession cluster(clusterConnection());
    return cluster.value(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(database)) == "1";
}

// Every table alike but the set's log (AAAAAHL): the original logs its backup after the
// copy was taken, the restored set the restore.
void expectRestoredRows(const Database &original, const Database &restored)
{
    for (const server::TableComparison &t : server::compareRows(original, restored))
        EXPECT_TRUE(t.same() || t.table.compare(QStringLiteral("AAAAAHL"), Qt::CaseInsensitive) == 0)
            << qPrintable(t.table) << ": " << qPrintable(t.difference);
}

// The first row's values as texts.
QStringList firstRow(const Database &db, const QString &sql)
{
    QStringList texts;
    for (const QVariant &v : db.query(sql).rows.value(0))
        texts << v.toString();
    return texts;
}

QString moneyOf(const Database &db, const QString &sql)
{
    return server::exactValue(db.query(sql).rows.value(0).value(0), 4).toString();
}

// The backup file `bytes` with its database changed by `change` (in a scratch file) and no
// signature: a backup that another server, or an older one, wrote.
QByteArray changedBackup(const QByteArray &bytes, const QString &scratch, const std::function<void(const Database &)> &change)
{
    const QByteArray magic = QByteArrayLiteral("LEDRABAK");
    const qsizetype headerLength = qFromBigEndian<quint32>(bytes.constData() + magic.size());
    QJsonObject header = QJsonDocument::fromJson(bytes.mid(magic.size() + 4, headerLength)).object();
    QFile image(scratch);
    if (!image.open(QIODevice::WriteOnly))
        return {};
    image.write(bytes.mid(magic.size() + 4 + headerLength, bytes.size() - magic.size() - 4 - headerLength - 32));
    image.close();
    {
        Database db;
        db.open(scratch, false);
        tsql::install(db);
        change(db);
        header[QStringLiteral("schema")] = db.userVersion();
    }
    if (!image.open(QIODevice::ReadOnly))
        return {};
    const QByteArray changed = image.readAll();
    header.remove(QStringLiteral("keyId"));
    header.remove(QStringLiteral("signature"));
    header[QStringLiteral("size")] = QString::number(changed.size());
    const QByteArray json = QJsonDocument(header).toJson(QJsonDocument::Compact);
    QByteArray length(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(json.size()), length.data());
    const QByteArray file = magic + length + json + changed;
    return file + QCryptographicHash::hash(file, QCryptographicHash::Sha256);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class StorageCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PostgresCluster::shared()->isRunning())
            GTEST_SKIP() << qPrintable(PostgresCluster::shared()->skipReason());
        onPostgres.storageArguments = clusterStorageArguments();
    }

    // A set on SQLite with two vouchers, an opening figure of four decimals, Chinese text,
    // text with a backslash and control characters, and a NULL, backed up as `backupName`.
    void backUpSqliteSet(const QString &set, const QString &backupName)
    {
        ASSERT_TRUE(onSqlite.createAccountSet(set, QStringLiteral("跨库账套")));
        ASSERT_TRUE(onSqlite.setAdminPassword(kAdminPassword));
        {
            const Database db = openSetFile(onSqlite, set);
            db.execute(QStringLiteral("UPDATE AAAAAGE SET DEBIT00 = ? WHERE SelfID = ?"),
                       {QVariant::fromValue(Decimal(12345678, 4)), kCash});
            // A number that SQLite keeps as written in a money column, not as units.
            db.execute(QStringLiteral("UPDATE AAAAAGE SET LEND00 = ? WHERE SelfID = ?"), {0.25, kBank});
            db.execute(QStringLiteral("INSERT INTO AAAAAHB (Abstract, CodeName) VALUES ('收到货款（含税）', 'skhk')"));
            db.execute(QStringLiteral("INSERT INTO AAAAAHB (Abstract, CodeName) VALUES (?, '\\N')"),
                       {QStringLiteral("路径 C:\\账\t套\n第二行\r\\N")});
            db.execute(QStringLiteral("INSERT INTO AAAAADG (SelfID, LongName, IndexID) VALUES ('E900', '张三丰', NULL)"));
            // The last abstract deleted: its id is never given again.
            db.execute(QStringLiteral("INSERT INTO AAAAAHB (Abstract, CodeName) VALUES ('作废', 'zf')"));
            deletedAbstract = db.lastInsertId();
            db.execute(QStringLiteral("DELETE FROM AAAAAHB WHERE Id = ?"), {deletedAbstract});
        }
        ASSERT_TRUE(onSqlite.start());
        VoucherTestClient client;
        ASSERT_TRUE(client.connectTo(onSqlite));
        ASSERT_TRUE(client.logIn(set));
        for (double amount : {1234.56, 0.01}) {
            const SaveResult saved = client.saveVoucher(dayIn(3), {{kCash, amount, 0}, {kBank, 0, amount}});
            ASSERT_EQ(saved.result, 0) << qPrintable(saved.message);
        }
        ASSERT_EQ(backup(client, set, backupName), 0);
    }

    // The server on the cluster, with a set of its own to log in to and the server
    // administrator's password (files of another server need it).
    bool startPostgres(const QString &desk)
    {
        return onPostgres.createAccountSet(desk, QStringLiteral("工作账套")) && onPostgres.setAdminPassword(kAdminPassword)
               && onPostgres.start();
    }

    std::unique_ptr<VoucherTestClient> logInOnPostgres(const QString &set)
    {
        auto client = std::make_unique<VoucherTestClient>();
        if (!client->connectTo(onPostgres) || !client->logIn(set))
            return nullptr;
        return client;
    }

    static bool copyFile(const QString &from, const QString &to)
    {
        QFile::remove(to);
        return QFile::copy(from, to);
    }

    // The file of a backup name in the server's folder (made when missing).
    static QString backupFileOf(const ServerProcess &server, const QString &name)
    {
        QDir().mkpath(server.dataFolder() + QStringLiteral("/Backup"));
        return server.dataFolder() + QStringLiteral("/Backup/") + name + QStringLiteral(".bak");
    }

    static int restoreFile(ServerTestClient &client, const ServerProcess &server, const QString &set, const QString &name)
    {
        return restoreConfirmed(client, set, folderTextBeforeLogin(server, QStringLiteral("Backup")) + '\\' + name,
                                QStringLiteral("恢复的账套"), QStringLiteral("sa"), kAdminPassword);
    }

    ServerProcess onSqlite;
    ServerProcess onPostgres;
    qint64 deletedAbstract = 0;   // by backUpSqliteSet
};

TEST_F(StorageCopies, BackupOnSqliteRestoresOnPostgresAndBackWithTheSameRows)
{
    backUpSqliteSet(QStringLiteral("Crossing"), QStringLiteral("crossing"));
    ASSERT_TRUE(startPostgres(QStringLiteral("CrossDesk")));
    auto desk = logInOnPostgres(QStringLiteral("CrossDesk"));
    ASSERT_TRUE(desk);
    ASSERT_TRUE(copyFile(backupFileOf(onSqlite, QStringLiteral("crossing")), backupFileOf(onPostgres, QStringLiteral("crossing"))));
    ASSERT_EQ(restoreFile(*desk, onPostgres, QStringLiteral("CrossPg"), QStringLiteral("crossing")), 0);

    qint64 restoredVouchers = 0;
    {
        const Database original = openSetFile(onSqlite, QStringLiteral("Crossing"));
        const Database restored = openOnCluster(QStringLiteral("ledra_set_crosspg"));
        expectRestoredRows(original, restored);
        EXPECT_EQ(moneyOf(restored, QStringLiteral("SELECT DEBIT00 FROM AAAAAGE WHERE SelfID = '0000100003'")),
                  QStringLiteral("1234.5678"));
        EXPECT_EQ(moneyOf(restored, QStringLiteral("SELECT LEND00 FROM AAAAAGE WHERE SelfID = '0000100004'")),
                  QStringLiteral("0.2500"));
        EXPECT_EQ(restored.query(QStringLiteral("SELECT LongName, IndexID FROM AAAAADG WHERE SelfID = 'E900'")).rows,
                  (QList<QVariantList>{{QStringLiteral("张三丰"), QVariant()}}));
        restoredVouchers = restored.query(QStringLiteral("SELECT max(BillID) FROM AAAAAHR")).rows[0][0].toLongLong();
        EXPECT_GT(restoredVouchers, 0);
    }

    // New rows there get fresh ids: identities stand past the restored ones.
    VoucherTestClient restoredClient;
    ASSERT_TRUE(restoredClient.connectTo(onPostgres));
    ASSERT_TRUE(restoredClient.logIn(QStringLiteral("CrossPg")));
    EXPECT_GE(restoredClient.execSql(QStringLiteral("insert into AAAAAHB (Abstract, CodeName) values ('新摘要', 'xzy')")), 0);
    EXPECT_GT(restoredClient.queryRows(QStringLiteral("select Id from AAAAAHB where Abstract = '新摘要'")).rows.value(0).value(0).toLongLong(),
              deletedAbstract);
    const SaveResult saved = restoredClient.saveVoucher(dayIn(4), {{kCash, 99.99, 0}, {kBank, 0, 99.99}});
    ASSERT_EQ(saved.result, 0) << qPrintable(saved.message);
    EXPECT_GT(saved.id, restoredVouchers);
    // The tables' triggers, silent while the rows were copied, fire again: all of those a new set has.
    const QString enabledTriggers = QStringLiteral("SELECT count(*) FILTER (WHERE t.tgenabled <> 'D'), count(*) "
                                                   "FROM pg_trigger t WHERE NOT t.tgisinternal");
    const QStringList desks = firstRow(openOnCluster(QStringLiteral("ledra_set_crossdesk")), enabledTriggers);
    EXPECT_GT(desks.value(1).toInt(), 0);
    EXPECT_EQ(firstRow(openOnCluster(QStringLiteral("ledra_set_crosspg")), enabledTriggers), desks);
    // So are the indexes set aside while they went in.
    const QString clusterIndexes = QStringLiteral("SELECT count(*), string_agg(indexdef, ';' ORDER BY indexname) FROM pg_indexes "
                                                  "WHERE schemaname = current_schema()");
    EXPECT_EQ(firstRow(openOnCluster(QStringLiteral("ledra_set_crosspg")), clusterIndexes),
              firstRow(openOnCluster(QStringLiteral("ledra_set_crossdesk")), clusterIndexes));

    // And back: a backup taken on the cluster restores on SQLite with the cluster's rows.
    ASSERT_EQ(backup(restoredClient, QStringLiteral("CrossPg"), QStringLiteral("returning")), 0);
    ASSERT_TRUE(copyFile(backupFileOf(onPostgres, QStringLiteral("returning")), backupFileOf(onSqlite, QStringLiteral("returning"))));
    VoucherTestClient sqliteClient;
    ASSERT_TRUE(sqliteClient.connectTo(onSqlite));
    ASSERT_TRUE(sqliteClient.logIn(QStringLiteral("Crossing")));
    ASSERT_EQ(restoreFile(sqliteClient, onSqlite, QStringLiteral("Returned"), QStringLiteral("returning")), 0);
    const Database onCluster = openOnCluster(QStringLiteral("ledra_set_crosspg"));
    const Database returned = openSetFile(onSqlite, QStringLiteral("Returned"));
    expectRestoredRows(onCluster, returned);
    const QString triggers = QStringLiteral("SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_schema "
                                            "WHERE type = 'trigger' ORDER BY name)");
    EXPECT_EQ(firstRow(returned, triggers), firstRow(openSetFile(onSqlite, QStringLiteral("Crossing")), triggers));
    // The indexes set aside while the rows went in are all there again.
    const QString indexes = QStringLiteral("SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_schema "
                                           "WHERE type = 'index' ORDER BY name)");
    EXPECT_EQ(firstRow(returned, indexes), firstRow(openSetFile(onSqlite, QStringLiteral("Crossing")), indexes));
    EXPECT_EQ(returned.query(QStringLiteral("SELECT Abstract FROM AAAAAHB WHERE CodeName = ?"), {QStringLiteral("\\N")}).rows,
              (QList<QVariantList>{{QStringLiteral("路径 C:\\账\t套\n第二行\r\\N")}}));
    EXPECT_EQ(moneyOf(returned, QStringLiteral("SELECT DEBIT00 FROM AAAAAGE WHERE SelfID = '0000100003'")),
              QStringLiteral("1234.5678"));
}

TEST_F(StorageCopies, DamagedOrStoppedRestoresLeaveTheSetOnPostgresAsItWas)
{
    backUpSqliteSet(QStringLiteral("Intact"), QStringLiteral("intact"));
    ASSERT_TRUE(startPostgres(QStringLiteral("IntactDesk")));
    auto desk = logInOnPostgres(QStringLiteral("IntactDesk"));
    ASSERT_TRUE(desk);
    const auto abstracts = [&] {
        return desk->queryRows(QStringLiteral("select count(*) from AAAAAHB")).rows.value(0).value(0).toInt();
    };
    ASSERT_GE(desk->execSql(QStringLiteral("insert into AAAAAHB (Abstract, CodeName) values ('只在工作账套', 'z')")), 0);
    const int before = abstracts();

    QFile good(backupFileOf(onSqlite, QStringLiteral("intact")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    QByteArray flipped = bytes;
    flipped[bytes.size() / 2] = char(flipped[bytes.size() / 2] ^ 0x10);
    // A sound file with a row that PostgreSQL refuses (text in an integer column, which
    // SQLite keeps): the copy fails half way, and what it made is dropped.
    QTemporaryDir scratch;
    const QByteArray refused = changedBackup(bytes, scratch.filePath(QStringLiteral("image.db")), [](const Database &db) {
        db.execute(QStringLiteral("INSERT INTO AAAAAHB (Abstract, KindId) VALUES ('拒收', 'not a number')"));
    });
    // A sound file whose database the integrity check finds damaged: an index that holds
    // other values than its definition says (the check runs beside the copy into the cluster).
    const QByteArray unsound = changedBackup(bytes, scratch.filePath(QStringLiteral("unsound.db")), [](const Database &db) {
        db.executeScript(QStringLiteral("PRAGMA writable_schema = 1; UPDATE sqlite_schema SET sql = "
                                        "'CREATE INDEX AAAAAHB_Kind ON AAAAAHB (Abstract)' WHERE name = 'AAAAAHB_Kind'; "
                                        "PRAGMA writable_schema = 0"));
    });
    struct Refusal {
        const char *name;
        QByteArray file;
        QString why;
    };
    for (const Refusal &r : {Refusal{"damaged", flipped, QStringLiteral("没有恢复任何数据")},
                             Refusal{"refused", refused, QStringLiteral("not a number")},
                             Refusal{"unsound", unsound, QStringLiteral("中的数据库有错误")}}) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(writeFile(backupFileOf(onPostgres, QString::fromLatin1(r.name)), r.file));
        try {
            restoreFile(*desk, onPostgres, QStringLiteral("IntactDesk"), QString::fromLatin1(r.name));
            ADD_FAILURE() << "restored";
        } catch (const wire::ServerError &e) {
            EXPECT_TRUE(e.text().contains(r.why)) << e.text().toStdString();
        }
        EXPECT_EQ(abstracts(), before);
        EXPECT_FALSE(clusterHas(QStringLiteral("ledra_new_intactdesk")));
    }

    // kill -9 once the copy fills the new database, before it takes the set's place.
    SKIP_WITHOUT_SERVER_HOOKS();
    ASSERT_TRUE(writeFile(backupFileOf(onPostgres, QStringLiteral("intact")), bytes));
    desk.reset();
    ASSERT_EQ(onPostgres.stop(), 0);
    qputenv("VORNSERVER_TEST_CRASH_AT", "checked");
    const bool started = onPostgres.start(onPostgres.port());
    qunsetenv("VORNSERVER_TEST_CRASH_AT");
    ASSERT_TRUE(started);
    desk = logInOnPostgres(QStringLiteral("IntactDesk"));
    ASSERT_TRUE(desk);
    EXPECT_THROW(restoreFile(*desk, onPostgres, QStringLiteral("IntactDesk"), QStringLiteral("intact")), wire::WireError);
    onPostgres.stop();
    ASSERT_TRUE(onPostgres.start(onPostgres.port()));
    EXPECT_FALSE(clusterHas(QStringLiteral("ledra_new_intactdesk"))) << "the copy the crash left, dropped at the start";
    desk = logInOnPostgres(QStringLiteral("IntactDesk"));
    ASSERT_TRUE(desk);
    EXPECT_EQ(abstracts(), before) << "the old set, untouched";

    // The next restore takes the place of the copy that was left.
    ASSERT_EQ(restoreFile(*desk, onPostgres, QStringLiteral("IntactDesk"), QStringLiteral("intact")), 0);
    EXPECT_FALSE(clusterHas(QStringLiteral("ledra_new_intactdesk")));
    EXPECT_FALSE(clusterHas(QStringLiteral("ledra_old_intactdesk")));
    desk = logInOnPostgres(QStringLiteral("IntactDesk"));
    ASSERT_TRUE(desk);
    EXPECT_EQ(desk->queryRows(QStringLiteral("select count(*) from AAAAAHB where Abstract = '只在工作账套'")).rows.value(0).value(0).toInt(), 0);
    EXPECT_EQ(desk->queryRows(QStringLiteral("select count(*) from AAAAAHB where Abstract = '收到货款（含税）'")).rows.value(0).value(0).toInt(), 1);
}

namespace {

constexpr int kMultiColumnOperatorStep = 61;

} // namespace

TEST_F(StorageCopies, ABackupOfAnOlderSchemaRestoresOnEitherEngineAndIsSteppedForward)
{
    backUpSqliteSet(QStringLiteral("Elder"), QStringLiteral("elder"));
    QFile current(backupFileOf(onSqlite, QStringLiteral("elder")));
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    QTemporaryDir scratch;
    // Back before the step that puts the operator into the multi-column books' key (061), and
    // the piece wages' and the cashier's registers after it.
    const QByteArray older = changedBackup(current.readAll(), scratch.filePath(QStringLiteral("image.db")), [](const Database &db) {
        db.executeScript(kUndoCashFlowRowsStep + kUndoJournalCarryStep + kUndoCashFlowLockStep + kUndoPayrollVoucherStep + kUndoFixedAssetChangesStep + kUndoStatementChecksStep + kUndoCashierRegistersStep + kUndoPieceWageStep + kUndoMultiColumnOperatorStep);
        db.setUserVersion(EarlierSetVersion(kMultiColumnOperatorStep));
        // Without the indexes of lookups, as the images that a cluster's backups carry.
        for (const QVariantList &index : db.query(QStringLiteral("SELECT name FROM sqlite_schema s WHERE type = 'index' "
                                                                 "AND sql IS NOT NULL AND NOT (SELECT \"unique\" "
                                                                 "FROM pragma_index_list(s.tbl_name) WHERE name = s.name)"))
                                                 .rows)
            db.execute(QStringLiteral("DROP INDEX \"%1\"").arg(index.value(0).toString()));
    });
    ASSERT_TRUE(writeFile(backupFileOf(onPostgres, QStringLiteral("older")), older));

    ASSERT_TRUE(startPostgres(QStringLiteral("ElderDesk")));
    auto desk = logInOnPostgres(QStringLiteral("ElderDesk"));
    ASSERT_TRUE(desk);
    const int latest = openOnCluster(QStringLiteral("ledra_set_elderdesk")).userVersion();
    ASSERT_EQ(restoreFile(*desk, onPostgres, QStringLiteral("ElderPg"), QStringLiteral("older")), 0);
    EXPECT_EQ(openOnCluster(QStringLiteral("ledra_set_elderpg")).userVersion(), EarlierSetVersion(kMultiColumnOperatorStep));

    // Opening it steps its schema forward, and the set keeps books.
    VoucherTestClient restored;
    ASSERT_TRUE(restored.connectTo(onPostgres));
    ASSERT_TRUE(restored.logIn(QStringLiteral("ElderPg")));
    const SaveResult saved = restored.saveVoucher(dayIn(5), {{kCash, 10.5, 0}, {kBank, 0, 10.5}});
    EXPECT_EQ(saved.result, 0) << qPrintable(saved.message);
    EXPECT_EQ(openOnCluster(QStringLiteral("ledra_set_elderpg")).userVersion(), latest);
    EXPECT_EQ(restored.queryRows(QStringLiteral("select count(*) from AAAAAHB where Abstract = '收到货款（含税）'")).rows.value(0).value(0).toInt(), 1);

    // On SQLite the restored file gets the indexes of its version before it is stepped
    // forward: a set like one made new.
    ASSERT_TRUE(writeFile(backupFileOf(onSqlite, QStringLiteral("older")), older));
    VoucherTestClient lite;
    ASSERT_TRUE(lite.connectTo(onSqlite));
    ASSERT_TRUE(lite.logIn(QStringLiteral("Elder")));
    ASSERT_EQ(restoreFile(lite, onSqlite, QStringLiteral("ElderLite"), QStringLiteral("older")), 0);
    VoucherTestClient restoredLite;
    ASSERT_TRUE(restoredLite.connectTo(onSqlite));
    ASSERT_TRUE(restoredLite.logIn(QStringLiteral("ElderLite")));
    const QString indexes = QStringLiteral("SELECT count(*), group_concat(sql, ';') FROM (SELECT sql FROM sqlite_schema "
                                           "WHERE type = 'index' ORDER BY name)");
    const Database elder = openSetFile(onSqlite, QStringLiteral("Elder"));
    const Database elderLite = openSetFile(onSqlite, QStringLiteral("ElderLite"));
    EXPECT_EQ(elderLite.userVersion(), elder.userVersion());
    EXPECT_EQ(firstRow(elderLite, indexes), firstRow(elder, indexes));
}

struct BinaryRun {
    int exitCode = -1;
    QString out;
    QString err;
};

BinaryRun runBinary(const QStringList &arguments)
{
    QProcess process;
    process.start(ServerProcess::binary(), arguments);
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST_F(StorageCopies, MigrationCopiesADemoFolderAndItsCheckFindsAChangedRow)
{
    // The demonstration folder, with a login's resume ticket (bytes) in its registry.
    onSqlite.extraArguments = {QStringLiteral("--demo")};
    ASSERT_TRUE(onSqlite.start());
    {
        ServerTestClient client;
        ASSERT_TRUE(client.connectTo(onSqlite));
        ASSERT_TRUE(client.logIn(QStringLiteral("Demo")));
    }
    ASSERT_EQ(onSqlite.stop(), 0);
    {
        PgTestSession cluster(clusterConnection());
        for (const char *database : {"ledra_master", "ledra_set_demo"})
            cluster.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QLatin1String(database)));
    }
    const QString target = QStringLiteral("postgresql:") + clusterConnection();
    const QStringList data = {QStringLiteral("--data"), onSqlite.dataFolder()};

    const BinaryRun migrated = runBinary(data + QStringList{QStringLiteral("--migrate-to"), target});
    ASSERT_EQ(migrated.exitCode, 0) << qPrintable(migrated.out + migrated.err);
    EXPECT_TRUE(migrated.out.contains(QStringLiteral("Master -> ledra_master:"))) << qPrintable(migrated.out);
    EXPECT_TRUE(migrated.out.contains(QRegularExpression(QStringLiteral("Demo -> ledra_set_demo: \\d+ tables, \\d+ rows, same"))))
        << qPrintable(migrated.out);
    {
        const Database master = openOnCluster(QStringLiteral("ledra_master"));
        EXPECT_GT(master.query(QStringLiteral("SELECT count(*) FROM ResumeTicket")).rows.value(0).value(0).toInt(), 0);
    }

    const BinaryRun again = runBinary(data + QStringList{QStringLiteral("--migrate-to"), target});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains(QStringLiteral("ledra_set_demo"))) << qPrintable(again.err);

    // A voucher line's amount moved by one ten-thousandth in the copy.
    PgTestSession(PostgresCluster::shared()->connectionString(QStringLiteral("ledra_set_demo")))
        .exec(QStringLiteral("UPDATE aaaaaho SET debittotal = debittotal + 0.0001 "
                             "WHERE debittotal > 0 AND billid = (SELECT min(billid) FROM aaaaaho WHERE debittotal > 0)"));
    const BinaryRun checked = runBinary(data + QStringList{QStringLiteral("--check-copy"), target});
    EXPECT_EQ(checked.exitCode, 2) << qPrintable(checked.out + checked.err);
    EXPECT_TRUE(checked.out.contains(QStringLiteral("Demo -> ledra_set_demo"))) << qPrintable(checked.out);
    EXPECT_TRUE(checked.out.contains(QStringLiteral("DIFFERENT"))) << qPrintable(checked.out);
    EXPECT_TRUE(checked.out.contains(QStringLiteral("AAAAAHO"), Qt::CaseInsensitive)) << qPrintable(checked.out);

    const BinaryRun replaced = runBinary(data + QStringList{QStringLiteral("--migrate-to"), target, QStringLiteral("--replace-existing")});
    EXPECT_EQ(replaced.exitCode, 0) << qPrintable(replaced.out + replaced.err);

    // A password on the command line is refused and never repeated.
    const BinaryRun withPassword = runBinary(data + QStringList{QStringLiteral("--check-copy"),
                                                          QStringLiteral("postgresql:host=localhost password=secret")});
    EXPECT_NE(withPassword.exitCode, 0);
    EXPECT_FALSE((withPassword.out + withPassword.err).contains(QStringLiteral("secret")));
}

} // namespace
