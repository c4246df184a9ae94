#include "StatementComputeCalls.h"

#include <gtest/gtest.h>

Decimal ComputedStatement::amount(QChar column, int row) const
{
    return seeded::exact(values.value(row - 1).value(column.unicode() - 'A'));
}

ComputedStatement computeStatement(wire::WireClient &client, const QList<QStringList> &rows, int kind, int month,
                                   bool yearMode)
{
    QStringList lines;
    for (const QStringList &row : rows)
        lines << row.join(QLatin1Char('\t'));
    QVariantList args{0, lines.join(QLatin1Char('\n')), kind, month, yearMode ? 1 : 0, QString(), QString(), 0};
    ComputedStatement s;
    try {
        const wire::Answer a = client.invoke(QStringLiteral("ComputeStatement"), args, {5, 6, 7});
        if (!a.ok())
            s.failure = a.error;
    } catch (const std::exception &e) {
        s.failure = QString::fromUtf8(e.what());
    }
    if (!s.failure.isEmpty())
        return s;
    s.result = args[7].toLongLong();
    s.missing = args[5].toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    s.errors = args[6].toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const wire::DataPacket packet = client.dataRequest(QStringLiteral("QueryProvider"));
    for (const QVariantList &r : packet.rows) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString();
        s.values << cells;
    }
    return s;
}

QList<ChartLine> chartLines(wire::WireClient &client, int level)
{
    QList<ChartLine> lines;
    const wire::DataPacket p = seeded::queryRows(
        client, QStringLiteral("SELECT SelfID, CodeName, DIRECTION FROM AAAAAGE WHERE len(SelfID) = %1 AND Deleted = 0 "
                               "ORDER BY SelfID")
                    .arg(level * 5));
    for (const QVariantList &r : p.rows)
        lines << ChartLine{r[0].toString(), r[1].toString(), r[2].toString().trimmed() == QLatin1String("l")};
    return lines;
}

