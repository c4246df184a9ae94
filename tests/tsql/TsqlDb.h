#pragma once
// An account-set database with the T-SQL layer installed: in memory on SQLite, or in the
// suites' PostgreSQL pass (teststorage::onPostgres) a database of its own in the run's
// cluster, dropped again at the end.

#include "PostgresSchema.h"
#include "QStringPrint.h"
#include "TsqlEngine.h"

#include <QHash>
#include <functional>

class TsqlDb {
public:
    // On SQLite whatever the pass says, for the tests that hold PostgreSQL's answers
    // against SQLite's.
    enum class Engine { OfThePass, SQLite };
    explicit TsqlDb(Engine engine = Engine::OfThePass);
    ~TsqlDb();
    TsqlDb(const TsqlDb &) = delete;
    TsqlDb &operator=(const TsqlDb &) = delete;

    // Plain SQL for building fixtures, not through the T-SQL layer: written for SQLite, it
    // runs on PostgreSQL translated as the server's schema scripts are (PostgresSchema).
    void plain(const char *sql);
    QVariant plainValue(const char *sql);

    tsql::BatchResult run(const QString &text, tsql::Access access = tsql::Access::ReadWrite,
                          tsql::ProcedureHost *procedures = nullptr);
    // "SELECT <expression>" through the translator; its single value.
    QVariant value(const QString &expression);

    // The tables, trimmed to the columns the client's texts use, with their text
    // columns under the server's collation as the real schema has them.
    void createAccountSchema();

    server::Database db;

private:
    QString m_postgresDatabase;   // empty on SQLite
    server::PostgresSchema m_schema;
};

// Coded procedures for tests: each name runs its script and every call is recorded.
class ScriptedProcedures : public tsql::ProcedureHost {
public:
    using Script = std::function<int(const QVariantList &args, tsql::ResultSet *rows)>;
    void add(const QString &name, Script script) { m_scripts.insert(name.toUpper(), std::move(script)); }

    bool hasProcedure(const QString &name) const override { return m_scripts.contains(name.toUpper()); }
    int execProcedure(const QString &name, const QVariantList &args, tsql::ResultSet *rows) override
    {
        calls << name;
        lastArgs = args;
        return m_scripts.value(name.toUpper())(args, rows);
    }

    QStringList calls;
    QVariantList lastArgs;

private:
    QHash<QString, Script> m_scripts;
};

// Rows as "a|b;c|d" (NULL as NULL, dates as stored, bits as 0/1, exact numbers with
// every digit of their scale), for compact checks.
QString renderRows(const tsql::ResultSet &rows, int columns = -1);
