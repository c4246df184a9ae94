#pragma once
// A libpq connection to a database of the test cluster (tests/common/PostgresCluster.h),
// with the few calls the PostgreSQL tests need. PostgresTest gives each suite its own
// database in the one cluster of the process, or skips when PostgreSQL is not there.

#include "PostgresCluster.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct pg_conn;

class PgTestSession {
public:
    explicit PgTestSession(const QString &connection);
    ~PgTestSession();
    PgTestSession(const PgTestSession &) = delete;
    PgTestSession &operator=(const PgTestSession &) = delete;

    // What one statement gave: its columns with their type oids and whether each is a
    // table's column as it is, its rows (NULL as a null QString), and the rows it changed.
    struct Result {
        QStringList columns;
        QList<unsigned> types;
        QList<bool> tableColumns;
        QList<QStringList> rows;
        qint64 changed = 0;
    };

    // Runs statements; throws std::runtime_error with PostgreSQL's message.
    void exec(const QString &sql);
    // Runs one statement; throws as exec.
    Result run(const QString &sql);
    // The rows of one query as texts (NULL as "NULL"); throws as exec.
    QList<QStringList> rows(const QString &sql);
    // The first value of the first row.
    QString value(const QString &sql);

private:
    pg_conn *m_conn = nullptr;
};

class PostgresTest : public ::testing::Test {
protected:
    // Connects to the suite's database, made on its first use (named after the suite, in
    // lower case), after running the scripts of server/schema/postgresql in it.
    void SetUp() override;
    PgTestSession &pg() { return *m_session; }

private:
    std::unique_ptr<PgTestSession> m_session;
};
