#pragma once
// A VornServerAll served from a thread of this process on an ephemeral loopback port, with a
// temporary data folder holding one account set and one ledger-like table of ten columns
// (ID, Code, Name, Debit, Credit, Qty, Dept, Memo, Period, BillDate), in SQLite files or,
// given a cluster's connection, in its databases. Header-only: each benchmark is its own
// program.

#include "BenchFill.h"
#include "DataFolder.h"
#include "Frame.h"
#include "Server.h"
#include "Subsystems.h"

#include <QTemporaryDir>
#include <QThread>

// Makes the data folder: the registry, the account set and its ledger-like table (one script
// for both engines); without a table's name, the set alone.
inline void prepareBenchFolder(server::DataFolder &storage, const QString &accountSet, const QString &table, int rows)
{
    storage.prepare();
    storage.createAccountSet(accountSet, QStringLiteral("基准账套"));
    if (table.isEmpty())
        return;
    const server::Database set = storage.openAccountSet(accountSet);
    set.executeScript(
        QStringLiteral("CREATE TABLE %1 (ID INTEGER, Code TEXT, Name TEXT, Debit REAL, Credit REAL, Qty REAL, "
                       "Dept TEXT, Memo TEXT, Period INTEGER, BillDate TEXT);"
                       "%2 INSERT INTO %1 SELECT i, '1002' || substr(CAST(10000 + i % 1000 AS TEXT), 2), '银行存款-工商银行', i * 1.25, 0.0, "
                       "3.0, '00001', '摘要 ' || i, i % 12 + 1, '2026-12-14' FROM n;")
            .arg(table, numberRows(set, QStringLiteral("n"), 0, rows - 1)));
}

class InProcessServer
{
public:
    // postgres: the cluster's libpq connection, or empty for SQLite files.
    InProcessServer(const QString &accountSet, const QString &table, int rows, const QString &postgres = {})
        : m_storage(m_dir.path(), postgres)
    {
        prepareBenchFolder(m_storage, accountSet, table, rows);
        start();
    }
    // Another server over the cluster's databases that a first one made: as a second server
    // process on the same cluster.
    explicit InProcessServer(const QString &postgres) : m_storage(m_dir.path(), postgres)
    {
        m_storage.prepare();
        start();
    }
    ~InProcessServer()
    {
        QMetaObject::invokeMethod(&m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    InProcessServer(const InProcessServer &) = delete;
    InProcessServer &operator=(const InProcessServer &) = delete;

    quint16 port() const { return m_port; }
    QString accountSetPath(const QString &accountSet) const { return m_storage.storage().location(accountSet); }
    const server::DataFolder &storage() const { return m_storage; }

private:
    void start()
    {
        // As VornServerAll's start does: a large answer's memory is kept between requests.
        wire::keepHeapForLargePackets();
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_server = new server::Server(m_storage, server::catalogue());
                m_server->start(QHostAddress::LocalHost, 0);
                m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }

    QTemporaryDir m_dir;
    server::DataFolder m_storage;
    QThread m_thread;
    QObject m_context;
    server::Server *m_server = nullptr;
    quint16 m_port = 0;
};
