#pragma once
// A thin owner of one SQLite connection: WAL journal, busy timeout, foreign keys, the
// T-SQL collation and functions; plain statements with bound values; transactions.

#include "Messages.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

struct sqlite3;

namespace server {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (and with create, makes) the file. Throws DbError.
    void open(const QString &path, bool create);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }
    QString path() const { return m_path; }

    // Statements with "?" placeholders bound from values; never text joined into SQL.
    // Columns declared money, decimal(p,s) or numeric(p,s) hold units of 10^-scale: they
    // are read as Decimal, and a Decimal binds as its units (rescale it to the column first).
    wire::DataPacket query(const QString &sql, const QVariantList &binds = {}) const;
    qint64 execute(const QString &sql, const QVariantList &binds = {}) const;
    // Several statements without values (schema scripts).
    void executeScript(const QString &sql) const;

    int userVersion() const;
    void setUserVersion(int version) const;

private:
    friend class ServerWrite;
    sqlite3 *m_db = nullptr;
    QString m_path;
    // Read by the SQL function ledra_server_write(), which guards tables that client SQL
    // must not change.
    std::unique_ptr<int> m_serverWrites = std::make_unique<int>(0);
};

// While one lives, the server's own code may write the guarded tables.
class ServerWrite {
public:
    explicit ServerWrite(const Database &db) : m_count(*db.m_serverWrites) { ++m_count; }
    ~ServerWrite() { --m_count; }
    ServerWrite(const ServerWrite &) = delete;
    ServerWrite &operator=(const ServerWrite &) = delete;

private:
    int &m_count;
};

// One transaction per operation: commits on commit(), rolls back when left otherwise.
// A writer takes the write lock at once, so it never fails half-way on a busy database.
class Transaction {
public:
    enum Kind { Read, Write };
    Transaction(const Database &db, Kind kind);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    const Database &m_db;
    bool m_open = false;
};

// The packet field type for an SQLite declared type (INTEGER, REAL, TEXT, ...).
wire::FieldType fieldTypeForDeclared(const QString &declared);

} // namespace server
