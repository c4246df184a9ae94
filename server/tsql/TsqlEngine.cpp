#include "TsqlEngine.h"

#include "Functions.h"
#include "Translator.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <memory>

namespace tsql {

namespace {

using Batch = std::vector<Statement>;

// Statements that may write.
int writesOf(const Batch &statements)
{
    int n = 0;
    for (const Statement &s : statements) {
        if (s.kind == Statement::Change || s.kind == Statement::Exec) ++n;
        n += writesOf(s.body) + writesOf(s.otherwise);
    }
    return n;
}

struct Translation {
    Batch statements;
    bool needsSavepoint;   // reads, or one change alone, are atomic in SQLite already
};

// Translations keyed by the text: the client sends the same texts again and again.
std::shared_ptr<const Translation> translated(const QString &text)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const Translation>> cache;
    constexpr int kCapacity = 2000;
    {
        QMutexLocker lock(&mutex);
        if (const auto it = cache.constFind(text); it != cache.constEnd()) return *it;
    }
    Batch statements = translate(text);
    const bool single = statements.size() == 1 && statements[0].kind == Statement::Change;
    const bool needsSavepoint = writesOf(statements) > 0 && !single;
    auto batch = std::make_shared<const Translation>(Translation{std::move(statements), needsSavepoint});
    QMutexLocker lock(&mutex);
    if (cache.size() >= kCapacity) cache.clear();
    cache.insert(text, batch);
    return batch;
}

// Lets through what a translated batch may do: reads always, changes of rows only
// when writing is allowed. Schema changes, ATTACH, PRAGMA and the like never.
bool authorize(Access access, server::SqlAction action, const char *detail)
{
    using server::SqlAction;
    switch (action) {
    case SqlAction::Select:
    case SqlAction::Read:
    case SqlAction::Recursive:
    case SqlAction::Savepoint:
        return true;
    case SqlAction::Function:
        return !(detail && qstricmp(detail, "load_extension") == 0);
    case SqlAction::Insert:
    case SqlAction::Update:
    case SqlAction::Delete:
        return access == Access::ReadWrite;
    case SqlAction::Other:
        return false;
    }
    return false;
}

QMetaType::Type declaredType(const QByteArray &decl)
{
    if (decl.isEmpty()) return QMetaType::UnknownType;
    const QByteArray upper = decl.toUpper();
    auto mentions = [&upper](const char *word) { return upper.contains(word); };
    if (mentions("BIT") || mentions("BOOL")) return QMetaType::Bool;
    if (mentions("INT")) return QMetaType::LongLong;
    if (mentions("DATE") || mentions("TIME")) return QMetaType::QDateTime;
    if (mentions("CHAR") || mentions("TEXT") || mentions("CLOB")) return QMetaType::QString;
    if (mentions("BLOB") || mentions("BINARY") || mentions("IMAGE")) return QMetaType::QByteArray;
    for (const char *word : {"REAL", "FLOA", "DOUB", "DEC", "NUM", "MONEY"})
        if (mentions(word)) return QMetaType::Double;
    return QMetaType::UnknownType;
}

// A column without a declared type (an expression) takes the type of its values.
QMetaType::Type typeOfValues(const QList<QVariantList> &rows, int column)
{
    QMetaType::Type type = QMetaType::UnknownType;
    for (const QVariantList &row : rows) {
        const int id = row[column].typeId();
        if (id == QMetaType::UnknownType) continue;
        if (type == QMetaType::UnknownType) type = QMetaType::Type(id);
        else if (type != id) {
            const bool numbers = (type == QMetaType::LongLong || type == QMetaType::Double)
                              && (id == QMetaType::LongLong || id == QMetaType::Double);
            return numbers ? QMetaType::Double : QMetaType::QString;
        }
    }
    return type == QMetaType::UnknownType ? QMetaType::QString : type;
}

// Gives a value its column's type; a text in a date column that is no date stays text.
void convert(QVariant &v, QMetaType::Type type)
{
    if (v.isNull() || v.typeId() == type) return;
    switch (type) {
    case QMetaType::Bool: v = v.toLongLong() != 0; break;
    case QMetaType::Double: v = v.toDouble(); break;
    case QMetaType::QString: v = v.toString(); break;
    case QMetaType::QDateTime: {
        const QString s = v.toString();
        const QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (dt.isValid()) v = dt;
        else if (s.trimmed().isEmpty()) v = QVariant();   // a blank date is no date
        break;
    }
    default: break;
    }
}

class Runner {
public:
    Runner(const server::Database &db, Access access, ProcedureHost *procedures)
        : m_db(db), m_access(access), m_procedures(procedures)
    {
    }

    void run(const Batch &statements)
    {
        for (const Statement &s : statements) runOne(s);
    }

    // Puts the batch under the authorizer, or takes it off again.
    void guard(bool on)
    {
        if (!on) return m_db.setAuthorizer({});
        m_db.setAuthorizer([access = m_access](server::SqlAction action, const char *detail) {
            return authorize(access, action, detail);
        });
    }

    BatchResult result;

private:
    const server::Database &m_db;
    Access m_access;
    ProcedureHost *m_procedures;
    qint64 m_rowcount = 0;
    bool m_answered = false;

    // The batch answers with its first result set, as the client's data set opens the
    // first one: "if not exists (...) Select -100 else Update ... Select @@rowcount"
    // answers -100 or the count. Changes alone answer 0; nothing at all answers -2.
    void answer(int code, std::optional<ResultSet> rows)
    {
        if (m_answered) return;
        m_answered = true;
        result.code = code;
        result.rows = std::move(rows);
    }

    void runOne(const Statement &s)
    {
        switch (s.kind) {
        case Statement::Query: {
            ResultSet rows = query(s.sql);
            m_rowcount = rows.rows.size();
            const int code = s.answer && rows.rows.size() == 1 ? rows.rows[0][0].toInt() : rows.rows.isEmpty() ? -2 : 0;
            answer(code, std::move(rows));
            break;
        }
        case Statement::Change:
            query(s.sql);
            m_rowcount = m_db.changes();
            result.rowsAffected += m_rowcount;
            if (!m_answered) result.code = 0;
            break;
        case Statement::NoOp:
            m_rowcount = 0;
            break;
        case Statement::If: {
            const ResultSet test = query(s.sql);
            run(test.rows.value(0).value(0).toInt() ? s.body : s.otherwise);
            break;
        }
        case Statement::Block:
            run(s.body);
            break;
        case Statement::Exec:
            exec(s);
            break;
        }
    }

    void exec(const Statement &s)
    {
        if (m_access == Access::ReadOnly) throw Error(QStringLiteral("EXEC %1 is not allowed on a read-only channel").arg(s.procedure));
        if (!m_procedures || !m_procedures->hasProcedure(s.procedure))
            throw Error(QStringLiteral("unknown procedure %1").arg(s.procedure));
        ResultSet rows;
        int code;
        {
            // Coded procedures are our own code: they run without the batch's limits.
            guard(false);
            struct Restore {
                Runner *runner;
                ~Restore() { runner->guard(true); }
            } restore{this};
            code = m_procedures->execProcedure(s.procedure, s.args, &rows);
        }
        m_rowcount = rows.rows.size();
        if (rows.columns.isEmpty()) answer(code, std::nullopt);
        else answer(code, std::move(rows));
    }

    [[noreturn]] void fail(const server::DbError &e) const
    {
        if (e.isDenied())
            throw Error(m_access == Access::ReadOnly ? QStringLiteral("only reading is allowed on this channel")
                                                     : QStringLiteral("statement not allowed: %1").arg(e.text()));
        throw Error(e.text());
    }

    ResultSet query(const QByteArray &sql)
    {
        try {
            return select(sql);
        } catch (const server::DbError &e) {
            fail(e);
        }
    }

    ResultSet select(const QByteArray &sql)
    {
        server::Statement st(m_db, sql);
        if (const int p = st.parameterIndex(kRowcountParameter)) st.bind(p, m_rowcount);
        const int cols = st.columnCount();
        ResultSet rs;
        QList<QMetaType::Type> declared;
        for (int i = 0; i < cols; ++i) {
            rs.columns << st.columnName(i);
            declared << declaredType(st.declaredType(i));
        }
        while (st.step()) {
            QVariantList row;
            row.reserve(cols);
            for (int i = 0; i < cols; ++i) {
                row << st.value(i);
                if (declared[i] != QMetaType::UnknownType) convert(row.last(), declared[i]);
            }
            rs.rows << std::move(row);
        }
        rs.types = declared;
        for (int i = 0; i < cols; ++i) {
            if (declared[i] != QMetaType::UnknownType) continue;
            rs.types[i] = typeOfValues(rs.rows, i);
            for (QVariantList &row : rs.rows) convert(row[i], rs.types[i]);
        }
        return rs;
    }
};

} // namespace

void install(const server::Database &db)
{
    registerFunctions(db);
}

BatchResult run(const server::Database &db, const QString &text, Access access, ProcedureHost *procedures)
{
    const std::shared_ptr<const Translation> batch = translated(text);
    Runner runner(db, access, procedures);
    runner.result.code = -2;
    // A transaction of our own (a savepoint inside the caller's): a failing batch takes
    // back its own statements and leaves the caller's transaction as it was.
    std::optional<server::Transaction> own;
    try {
        if (batch->needsSavepoint) own.emplace(db, server::Transaction::Write);
    } catch (const server::DbError &e) {
        throw Error(e.text());
    }
    runner.guard(true);
    try {
        runner.run(batch->statements);
    } catch (...) {
        // Off before the rollback, which the guard would refuse.
        runner.guard(false);
        throw;
    }
    runner.guard(false);
    try {
        if (own) own->commit();
    } catch (const server::DbError &e) {
        throw Error(e.text());
    }
    return runner.result;
}

} // namespace tsql
