#pragma once
// An in-memory account-set database with the T-SQL layer installed.

#include "QStringPrint.h"
#include "TsqlEngine.h"

#include <QHash>
#include <functional>

class TsqlDb {
public:
    TsqlDb();
    TsqlDb(const TsqlDb &) = delete;
    TsqlDb &operator=(const TsqlDb &) = delete;

    // Plain SQL, untranslated, for building fixtures.
    void sqlite(const char *sql);
    QVariant sqliteValue(const char *sql);

    tsql::BatchResult run(const QString &text, tsql::Access access = tsql::Access::ReadWrite,
                          tsql::ProcedureHost *procedures = nullptr);
    // "SELECT <expression>" through the translator; its single value.
    QVariant value(const QString &expression);

    // The tables, trimmed to the columns the client's texts use, with their text
    // columns under the server's collation as the real schema has them.
    void createAccountSchema();

    server::Database db;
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
