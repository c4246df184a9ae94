#pragma once
// Statement definitions built from a chart for the tests and benchmarks: a balance sheet with
// one line per first-level subject and the totals of both sides, and a profit statement with
// one line per income and expense subject. Header-only, so that the benchmarks use it too.

#include <QList>
#include <QStringList>

struct ChartLine {
    QString selfId, code;
    bool credit = false;   // a credit subject
};

namespace statementdefs {

inline QString figure(const char *function, const QString &code, const char *item)
{
    return QStringLiteral("=%1(%2,%3)").arg(QString::fromLatin1(function), code, QString::fromUtf8(item));
}

// Balance sheet: a row per first-level subject (A its code, C 年初, D 期末 in its own
// direction, by user code), then a row with the totals: C and D of 资产 + 成本 + 共同, G and H
// of 负债 + 所有者权益 + the income and expense not yet carried forward, and one row with their
// difference through cell references.
inline QList<QStringList> balanceSheetRows(const QList<ChartLine> &lines)
{
    QList<QStringList> rows;
    for (const ChartLine &l : lines) {
        if (l.selfId.size() != 10)
            continue;
        rows << QStringList{l.code, QString::number(rows.size() + 1),
                            figure("ZCFZ", l.code, l.credit ? "期初贷方" : "期初借方"),
                            figure("zcfz", l.code, l.credit ? "期末贷方" : "期末借方"),
                            QString(), QString(), QString(), QString()};
    }
    // The classes by their user codes 1..7: 资产, 负债, 收入, 支出, 所有者权益, 成本, 共同.
    const auto side = [](const char *when) {
        const QString b = QString::fromUtf8(when);
        return QStringLiteral("=ZCFZ(1,%1借方)+ZCFZ(6,%1借方)+ZCFZ(7,%1借方)").arg(b);
    };
    const auto other = [](const char *when) {
        const QString b = QString::fromUtf8(when);
        return QStringLiteral("=ZCFZ(2,%1贷方)+ZCFZ(5,%1贷方)+ZCFZ(3,%1贷方)-ZCFZ(4,%1借方)").arg(b);
    };
    const int total = int(rows.size()) + 1;
    rows << QStringList{QStringLiteral("资产总计"), QString(), side("期初"), side("期末"),
                        QStringLiteral("负债和所有者权益总计"), QString(), other("期初"), other("期末")};
    rows << QStringList{QStringLiteral("差额"), QString(), QStringLiteral("=C%1-G%1").arg(total),
                        QStringLiteral("=D%1-H%1").arg(total), QString(), QString(), QString(), QString()};
    return rows;
}

// Profit statement: a row per first-level income or expense subject (C 本月数, D 本年累计数 on
// its own side).
inline QList<QStringList> profitRows(const QList<ChartLine> &lines)
{
    QList<QStringList> rows;
    for (const ChartLine &l : lines) {
        if (l.selfId.size() != 10 || !(l.selfId.startsWith(QLatin1String("00003")) || l.selfId.startsWith(QLatin1String("00004"))))
            continue;
        rows << QStringList{l.code, QString::number(rows.size() + 1),
                            figure("SY", l.code, l.credit ? "本期贷方累计" : "本期借方累计"),
                            figure("SY", l.code, l.credit ? "本年贷方累计" : "本年借方累计")};
    }
    return rows;
}

} // namespace statementdefs
