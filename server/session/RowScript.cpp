/*
 * Runs a row script one line at a time. bind turns each line into SQL with a ? for every literal,
 * keeping each value and the quoted column it belongs to. runRowScript then rewrites the values of
 * exact columns as Decimals of the column's scale and executes the statement. Exact columns are
 * read from the declared types once per table. Any unreadable line or failing statement ends the
 * script with a DbError.
 */
#include "RowScript.h"

#include "Database.h"
#include "Decimal.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace server {

namespace {

// The scale of each exact column of a table, by its name in lower case.
using ExactColumns = QHash<QString, int>;

// Columns that exactDeclaration does not call exact are left out, so their values are bound
// unchanged.
ExactColumns exactColumns(const Database &db, const QString &table)
{
    ExactColumns exact;
    for (const Database::Column &c : db.columns(table))
        if (const ExactDeclaration d = exactDeclaration(QString::fromUtf8(c.declaredType)); d.isExact())
            exact.insert(c.name.toLower(), d.scale);
    return exact;
}

[[noreturn]] void unreadable(const QString &line)
{
    throw DbError(QStringLiteral("cannot read the script line: %1").arg(line.left(120)));
}

// One statement with its literals taken out as values.
struct BoundStatement {
    QString sql;
    QStringList names;        // the quoted names in order: the table first
    QVariantList values;
    QStringList valueColumns; // the column each value belongs to
};

BoundStatement bind(const QString &line)
{
    // A fraction or an exponent makes the literal real: "-12.5" and "3e2" bind as doubles, while
    // "42" binds as a 64-bit integer.
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?"));
    const bool insert = line.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive);
    BoundStatement s;
    qsizetype i = 0;
    const auto value = [&](const QVariant &v) {
        // In an INSERT the values follow its column list; elsewhere each is compared with or
        // given to the quoted column just before it.
        const qsizetype k = s.values.size() + 1;
        // In an INSERT the k-th value goes to names[k], since names[0] is the table: in INSERT
        // INTO "T" ("a","b") VALUES (1,'x'), 1 goes to a and 'x' to b, and a third value would be
        // refused. Elsewhere a literal must directly follow `" = `, and any other position is
        // refused.
        if (insert ? k >= s.names.size() : !s.sql.endsWith(QLatin1String("\" = ")))
            unreadable(line);
        s.valueColumns << (insert ? s.names.at(k) : s.names.last());
        s.values << v;
        s.sql += u'?';
    };
    while (i < line.size()) {
        const QChar c = line.at(i);
        if (c == u'"') {
            const qsizetype end = line.indexOf(u'"', i + 1);
            if (end < 0) unreadable(line);
            s.names << line.mid(i + 1, end - i - 1);
            s.sql += line.mid(i, end - i + 1);
            i = end + 1;
        } else if (c == u'\'' || ((c == u'X' || c == u'x') && line.mid(i + 1, 1) == QLatin1String("'"))) {
            const bool bytes = c != u'\'';
            QString text;
            qsizetype j = i + (bytes ? 2 : 1);
            for (;; ++j) {
                if (j >= line.size()) unreadable(line);
                if (line.at(j) == u'\'') {
                    // A doubled quote inside the literal stands for one quote and a single quote
                    // closes it; reaching the end of the line first is refused.
                    if (line.mid(j + 1, 1) != QLatin1String("'")) break;
                    ++j;
                }
                text += line.at(j);
            }
            value(bytes ? QVariant(QByteArray::fromHex(text.toLatin1())) : QVariant(text));
            i = j + 1;
        } else if (line.mid(i, 4).compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
                   && !(i > 0 && line.at(i - 1).isLetterOrNumber())) {
            value(QVariant());
            i += 4;
        } else if ((c.isDigit() || c == u'-') && !(i > 0 && (line.at(i - 1).isLetterOrNumber() || line.at(i - 1) == u'_'))) {
            const QRegularExpressionMatch m =
                number.match(line, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (!m.hasMatch()) unreadable(line);
            const bool real = !m.captured(1).isEmpty() || !m.captured(2).isEmpty();
            value(real ? QVariant(m.captured().toDouble()) : QVariant(m.captured().toLongLong()));
            i += m.capturedLength();
        } else {
            s.sql += c;
            ++i;
        }
    }
    if (s.names.isEmpty()) unreadable(line);
    return s;
}

} // namespace

void runRowScript(const Database &db, const QString &script)
{
    QHash<QString, ExactColumns> tables;
    for (const QString &line : script.split(u'\n')) {
        const QString statement = line.trimmed();
        if (statement.isEmpty() || statement.startsWith(QLatin1String("--")))
            continue;
        BoundStatement s = bind(statement);
        const QString table = s.names.first();
        // The cache is keyed by the table name as quoted, but its columns are looked up in lower
        // case.
        if (!tables.contains(table))
            tables.insert(table, exactColumns(db, table));
        const ExactColumns &exact = tables[table];
        for (qsizetype k = 0; k < s.values.size(); ++k) {
            const auto scale = exact.constFind(s.valueColumns.at(k).toLower());
            if (scale == exact.cend() || s.values.at(k).isNull())
                continue;
            // A non-null value for an exact column must be a plain integer of units; a text, bytes
            // or real literal there is refused.
            if (s.values.at(k).typeId() != QMetaType::LongLong)
                unreadable(statement);
            s.values[k] = QVariant::fromValue(Decimal(s.values.at(k).toLongLong(), *scale));
        }
        db.execute(s.sql, s.values);
    }
}

} // namespace server
