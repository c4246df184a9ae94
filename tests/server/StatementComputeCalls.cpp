/*
 * Test helpers that send the ComputeStatement operation, either with inline definition rows or
 * with a stored definition key, and read definitions and chart subjects from the set's tables.
 * Both compute entry points share the anonymous compute step. That step turns a failed answer or a
 * thrown exception into the failure text, and otherwise reads the call's outputs and the
 * QueryProvider packet. textRows flattens every packet into text, so the tests compare values,
 * stored definitions and query results as strings.
 */
#include "StatementComputeCalls.h"

#include <algorithm>

#include <gtest/gtest.h>

// This converts the spreadsheet-style address to zero-based indices, so "C5" reads values[4][2].
// QList::value yields an empty string for a row or column past the end, and that empty text goes
// to seeded::exact.
Decimal ComputedStatement::amount(QChar column, int row) const
{
    return seeded::exact(values.value(row - 1).value(column.unicode() - 'A'));
}

namespace {

QList<QStringList> textRows(const wire::DataPacket &packet)
{
    QList<QStringList> rows;
    // Each cell goes through QVariant::toString, so numbers arrive as their text.
    for (const QVariantList &r : packet.rows) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString();
        rows << cells;
    }
    return rows;
}

ComputedStatement compute(wire::WireClient &client, wire::OperationCall call)
{
    ComputedStatement s;
    try {
        const wire::Answer &a = client.invoke(call);
        if (!a.ok())
            s.failure = a.error;
    } catch (const std::exception &e) {
        s.failure = QString::fromUtf8(e.what());
    }
    // Any failure text returns at once, with result 0 and empty lists. An answer that is not ok
    // but carries an empty error falls through and reads the outputs.
    if (!s.failure.isEmpty())
        return s;
    s.result = call.value("Result").toLongLong();
    // SkipEmptyParts makes an empty output an empty list rather than one empty line.
    s.missing = call.value("MissingCodes").toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    s.errors = call.value("Errors").toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    s.values = textRows(client.dataRequest(QStringLiteral("QueryProvider")));
    return s;
}

} // namespace

ComputedStatement computeStatement(wire::WireClient &client, const QList<QStringList> &rows, int kind, int month,
                                   bool yearMode)
{
    QStringList lines;
    // Cells are joined by tabs and rows by newlines, so {{"a","b"},{"c"}} is sent as "a\tb\nc".
    for (const QStringList &row : rows)
        lines << row.join(QLatin1Char('\t'));
    return compute(client, wire::OperationCall::named(QStringLiteral("ComputeStatement"), {{"Rows", lines.join(QLatin1Char('\n'))},
                                                                                           {"Kind", kind},
                                                                                           {"Month", month},
                                                                                           {"YearMode", yearMode ? 1 : 0}}));
}

ComputedStatement computeStoredStatement(wire::WireClient &client, qint64 key, int month)
{
    return compute(client, wire::OperationCall::named(QStringLiteral("ComputeStatement"), {{"Key", key}, {"Month", month}}));
}

QList<QStringList> storedDefinition(wire::WireClient &client, qint64 key, int columns)
{
    QStringList letters;
    // With columns 3 the query selects A,B,C, and the rows come back in ID order.
    for (int c = 0; c < columns; ++c)
        letters << QString(QChar(u'A' + c));
    return textRows(seeded::queryRows(
        client, QStringLiteral("SELECT %1 FROM AAAAAGK WHERE SelfID = %2 ORDER BY ID").arg(letters.join(u','), QString::number(key))));
}

QList<ChartLine> chartLines(wire::WireClient &client, int level)
{
    QList<ChartLine> lines;
    // Level n matches SelfIDs of length 5·n, so level 2 reads ten-character subjects. A subject
    // whose trimmed DIRECTION is "l" gets the flag set.
    const wire::DataPacket p = seeded::queryRows(
        client, QStringLiteral("SELECT SelfID, CodeName, DIRECTION FROM AAAAAGE WHERE len(SelfID) = %1 AND Deleted = 0 "
                               "ORDER BY SelfID")
                    .arg(level * 5));
    for (const QVariantList &r : p.rows)
        lines << ChartLine{r[0].toString(), r[1].toString(), r[2].toString().trimmed() == QLatin1String("l")};
    return lines;
}


QList<QStringList> filledLines(QList<QStringList> rows)
{
    // Only trailing rows whose cells are all empty are dropped. A row with no cells counts as
    // empty, and empty rows between filled ones stay.
    while (!rows.isEmpty() && std::all_of(rows.last().cbegin(), rows.last().cend(), [](const QString &c) { return c.isEmpty(); }))
        rows.removeLast();
    return rows;
}
