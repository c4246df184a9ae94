#include "RowCopy.h"

#include "DatabaseConnection.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <thread>

namespace server {

namespace {

DatabaseEngine &engineOf(const Database &db)
{
    return *connectionOf(db).engine;
}

// The tables in an order that puts those a foreign key points at before the tables that
// point at them (else in the order given).
QStringList parentsFirst(const Database &db, const QStringList &tables)
{
    QHash<QString, QString> byKey;
    for (const QString &t : tables)
        byKey.insert(t.toLower(), t);
    QStringList ordered;
    QSet<QString> placed;
    std::function<void(const QString &)> place = [&](const QString &key) {
        if (placed.contains(key))
            return;
        placed.insert(key);
        for (const QString &parent : engineOf(db).referencedTables(byKey.value(key)))
            if (byKey.contains(parent))
                place(parent);
        ordered << byKey.value(key);
    };
    for (const QString &t : tables)
        place(t.toLower());
    return ordered;
}

// The tables of `from` with their names in `to` (the engines spell them in other cases);
// a table that `to` lacks is refused.
QList<QPair<QString, QString>> matchingTables(const Database &from, const Database &to)
{
    QHash<QString, QString> inTo;
    for (const QString &t : to.tableNames())
        inTo.insert(t.toLower(), t);
    QList<QPair<QString, QString>> tables;
    for (const QString &t : from.tableNames()) {
        const QString there = inTo.value(t.toLower());
        if (there.isEmpty())
            throw DbError(QStringLiteral("the copy has no table %1: the schemas differ").arg(t));
        tables.append({t, there});
    }
    return tables;
}

// One table's columns as the copy reads and writes them.
QList<CopyColumn> copiedColumns(const Database &from, const Database &to, const QString &table, const QString &toTable)
{
    QHash<QString, QByteArray> target;
    for (const Database::Column &c : to.columns(toTable))
        target.insert(c.name.toLower(), c.declaredType);
    QList<CopyColumn> columns;
    for (const Database::Column &c : from.columns(table)) {
        const auto found = target.constFind(c.name.toLower());
        if (found == target.constEnd())
            throw DbError(QStringLiteral("the copy of %1 has no column %2: the schemas differ").arg(table, c.name));
        const QString declared = QString::fromUtf8(*found);
        columns.append({c.name, exactDeclaration(QString::fromUtf8(c.declaredType)), exactDeclaration(declared),
                        fieldTypeForDeclared(declared)});
    }
    return columns;
}

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << quotedName(name);
    return quoted.join(QStringLiteral(", "));
}

QString selectAll(const QString &table, const QStringList &columns)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(quotedList(columns), quotedName(table));
}

// An exact column's value as a Decimal of toScale: units of fromScale as SQLite keeps them
// (and PostgreSQL's scaled numerics read), a Decimal, or a number SQLite kept as it was
// written; null and anything else as it is.
QVariant exactAt(const QVariant &value, int fromScale, int toScale)
{
    if (value.typeId() == QMetaType::LongLong)
        return QVariant::fromValue(Decimal(value.toLongLong(), fromScale).rescaled(toScale));
    if (value.typeId() == QMetaType::Double)
        return QVariant::fromValue(Decimal::fromDouble(value.toDouble(), toScale));
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return QVariant::fromValue(value.value<Decimal>().rescaled(toScale));
    return value;
}

// Copies one table's rows, passing them between the engines in COPY's text form: read on a
// thread of its own, written on this one.
qint64 copyTable(const Database &from, const Database &to, const QString &table, const QString &toTable)
{
    const QList<CopyColumn> columns = copiedColumns(from, to, table, toTable);
    if (columns.isEmpty())
        return 0;
    const std::unique_ptr<CopyTextSink> sink = engineOf(to).copyTextInto(toTable, columns);
    CopyTextQueue queue;
    std::thread reader([&] {
        try {
            engineOf(from).readCopyText(table, columns, queue);
            queue.finish();
        } catch (...) {
            queue.fail(std::current_exception());
        }
    });
    try {
        while (const std::optional<QByteArray> rows = queue.take())
            sink->write(*rows);
    } catch (...) {
        queue.abandon();
        reader.join();
        throw;
    }
    reader.join();
    return sink->finish();
}

// A value in a form that reads alike from either engine, by the kind its column declares.
QString comparable(const QVariant &value, const QByteArray &declared)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("\x01null");
    const QString type = QString::fromUtf8(declared);
    if (const ExactDeclaration exact = exactDeclaration(type); exact.isExact()) {
        const QVariant exactly = exactAt(value, exact.scale, exact.scale);
        return exactly.metaType() == QMetaType::fromType<Decimal>() ? exactly.value<Decimal>().toString() : exactly.toString();
    }
    switch (fieldTypeForDeclared(type)) {
    case wire::FieldType::Integer: return QString::number(value.toLongLong());
    case wire::FieldType::Float: return QString::number(value.toDouble(), 'g', 17);
    case wire::FieldType::Bytes: return QString::fromLatin1(value.toByteArray().toHex());
    default: return value.toString();
    }
}

// The rows of a table in comparable form, sorted.
QStringList comparableRows(const Database &db, const QString &table, const QStringList &names)
{
    QHash<QString, QByteArray> declared;
    for (const Database::Column &c : db.columns(table))
        declared.insert(c.name.toLower(), c.declaredType);
    Statement read(db, selectAll(table, names).toUtf8());
    QStringList rows;
    while (read.step()) {
        QStringList row;
        for (int i = 0; i < names.size(); ++i)
            row << comparable(read.value(i), declared.value(names[i].toLower()));
        rows << row.join(QStringLiteral(" | "));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The first row (in sorted order) that one list holds and the other does not.
QString firstDifference(const QStringList &original, const QStringList &copy)
{
    const auto [inOriginal, inCopy] = std::mismatch(original.cbegin(), original.cend(), copy.cbegin(), copy.cend());
    if (inOriginal == original.cend() && inCopy == copy.cend())
        return {};
    const bool onlyInOriginal = inCopy == copy.cend() || (inOriginal != original.cend() && *inOriginal < *inCopy);
    return (onlyInOriginal ? QStringLiteral("only in the original: ") + *inOriginal
                           : QStringLiteral("only in the copy: ") + *inCopy)
        .left(300);
}

} // namespace

QStringList textsOf(const wire::DataPacket &rows)
{
    QStringList texts;
    for (const QVariantList &row : rows.rows)
        texts << row.value(0).toString();
    return texts;
}

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

qint64 copyRows(const Database &from, const Database &to)
{
    Transaction snapshot(from, Transaction::Read);
    Transaction write(to, Transaction::Write);
    QHash<QString, QString> fromNames;   // by the name in `to`
    QStringList inTo;
    for (const auto &[fromName, toName] : matchingTables(from, to)) {
        fromNames.insert(toName, fromName);
        inTo << toName;
    }
    const QStringList tables = parentsFirst(to, inTo);
    const QStringList triggersAgain = engineOf(to).silenceTriggers(tables);
    const QStringList indexesAgain = engineOf(to).setIndexesAside(tables);
    for (auto t = tables.crbegin(); t != tables.crend(); ++t)
        to.execute(QStringLiteral("DELETE FROM %1").arg(quotedName(*t)));
    qint64 copied = 0;
    for (const QString &t : tables) {
        copied += copyTable(from, to, fromNames.value(t), t);
        engineOf(to).advanceIdentities(t, engineOf(from).identityHighWater(fromNames.value(t)));
    }
    {
        OwnStatements own(to);
        for (const QString &statement : indexesAgain + triggersAgain)
            to.executeScript(statement);
    }
    write.commit();
    return copied;
}

QList<TableComparison> compareRows(const Database &original, const Database &copy)
{
    Transaction originalSnapshot(original, Transaction::Read);
    Transaction copySnapshot(copy, Transaction::Read);
    QHash<QString, QString> inCopy;
    for (const QString &t : copy.tableNames())
        inCopy.insert(t.toLower(), t);
    QList<TableComparison> tables;
    for (const QString &t : original.tableNames()) {
        TableComparison table{t, 0, 0, {}};
        QStringList names;
        for (const Database::Column &c : original.columns(t))
            names << c.name;
        const QStringList originalRows = comparableRows(original, t, names);
        table.rows = originalRows.size();
        if (const QString there = inCopy.value(t.toLower()); there.isEmpty()) {
            table.difference = QStringLiteral("no such table in the copy");
        } else {
            const QStringList copiedRows = comparableRows(copy, there, names);
            table.otherRows = copiedRows.size();
            table.difference = firstDifference(originalRows, copiedRows);
        }
        tables << table;
    }
    return tables;
}

} // namespace server
