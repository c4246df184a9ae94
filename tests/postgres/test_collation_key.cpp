// The PostgreSQL key of the account sets' collation (server/schema/postgresql): its byte
// order must be the order the SQLite backend's collation gives, character by character and
// for whole texts, and it must serve an index.

#include "Collation.h"
#include "PgTestSession.h"

#include <QStringList>

namespace {

class CollationKey : public PostgresTest {};

TEST_F(CollationKey, OrdersEveryCharacterAsTheServersCollation)
{
    // every character of the Basic Multilingual Plane (NUL and the surrogates are no text; a
    // blank alone is the empty text), but the private use characters U+E766 to U+E864, which
    // the server's GBK table scatters over unassigned GBK cells: they sort after GBK here
    const QList<QStringList> rows = pg().rows(QStringLiteral(
        "SELECT cp, ledra_text_key(chr(cp)) FROM generate_series(1, 65535) cp "
        "WHERE cp NOT BETWEEN 55296 AND 57343 AND cp <> 32 AND cp NOT BETWEEN 59238 AND 59492 ORDER BY 2, 1"));
    ASSERT_EQ(rows.size(), 65535 - 2048 - 1 - 255);
    QStringList wrong;
    for (qsizetype i = 1; i < rows.size() && wrong.size() < 10; ++i) {
        const char32_t before = rows[i - 1][0].toUInt(), after = rows[i][0].toUInt();
        const quint32 weightBefore = tsql::collationWeight(before), weightAfter = tsql::collationWeight(after);
        const bool sameKey = rows[i - 1][1] == rows[i][1];
        if (sameKey ? weightBefore != weightAfter : weightBefore >= weightAfter)
            wrong << QStringLiteral("U+%1 %2 (weight %3), then U+%4 %5 (weight %6)")
                         .arg(uint(before), 4, 16, QLatin1Char('0')).arg(rows[i - 1][1]).arg(weightBefore, 0, 16)
                         .arg(uint(after), 4, 16, QLatin1Char('0')).arg(rows[i][1]).arg(weightAfter, 0, 16);
    }
    EXPECT_TRUE(wrong.isEmpty()) << qPrintable(wrong.join(u'\n'));
}

TEST_F(CollationKey, ComparesWholeTextsAsTheServersCollation)
{
    // case, width, trailing (not leading) blanks, prefixes, GBK's two levels and its
    // extension, and characters beyond GBK
    const QStringList texts{
        QStringLiteral(""), QStringLiteral(" "), QStringLiteral("abc"), QStringLiteral("ABC  "), QStringLiteral("ＡｂＣ"),
        QStringLiteral(" abc"), QStringLiteral("ab"), QStringLiteral("abcd"), QStringLiteral("ab c"), QStringLiteral("1001"),
        QStringLiteral("100101"), QStringLiteral("现金"), QStringLiteral("现金 "), QStringLiteral("银行存款"), QStringLiteral("啊"),
        QStringLiteral("阿"), QStringLiteral("亍"), QStringLiteral("丂"), QStringLiteral("a€"), QStringLiteral("a😀"),
        QStringLiteral("aé"), QStringLiteral("AÉ"), QStringLiteral("Ωmega"), QStringLiteral("ωMEGA"), QStringLiteral("z"),
        QStringLiteral("_x"), QStringLiteral("[x"), QStringLiteral("~"), QStringLiteral("ıſ"), QStringLiteral("IS"),
        QStringLiteral("ᾀ"), QStringLiteral("ᾈ"), QStringLiteral("\uE000"), QStringLiteral("\uE765")};
    QStringList values;
    for (int i = 0; i < texts.size(); ++i)
        values << QStringLiteral("(%1, '%2')").arg(i).arg(texts[i]);
    const QList<QStringList> rows = pg().rows(QStringLiteral(
        "WITH t(i, x) AS (VALUES %1) "
        "SELECT a.i, b.i, CASE WHEN ledra_text_key(a.x) < ledra_text_key(b.x) THEN -1 "
        "WHEN ledra_text_key(a.x) = ledra_text_key(b.x) THEN 0 ELSE 1 END FROM t a, t b").arg(values.join(u',')));
    ASSERT_EQ(rows.size(), texts.size() * texts.size());
    for (const QStringList &row : rows) {
        const QByteArray a = texts[row[0].toInt()].toUtf8(), b = texts[row[1].toInt()].toUtf8();
        const int server = tsql::collationCompare(a.constData(), int(a.size()), b.constData(), int(b.size()));
        EXPECT_EQ(row[2].toInt(), (server > 0) - (server < 0)) << a.constData() << " against " << b.constData();
    }
}

TEST_F(CollationKey, ServesAnIndexForEqualityAndOrder)
{
    pg().exec(QStringLiteral(
        "CREATE TABLE subject (code text);"
        "CREATE INDEX subject_code ON subject (ledra_text_key(code));"
        "INSERT INTO subject SELECT 'S' || n FROM generate_series(1, 2000) n;"
        "INSERT INTO subject VALUES ('cash  '), ('银行');"
        "ANALYZE subject;"));
    EXPECT_EQ(pg().value(QStringLiteral("SELECT code FROM subject WHERE ledra_text_key(code) = ledra_text_key('ＣＡＳＨ')")),
              QStringLiteral("cash  "));
    const QString plan = pg().rows(QStringLiteral("EXPLAIN SELECT code FROM subject WHERE ledra_text_key(code) = ledra_text_key('CASH')"))
                             .value(0).value(0);
    EXPECT_TRUE(plan.contains(QStringLiteral("Index"))) << qPrintable(plan);
    EXPECT_EQ(pg().value(QStringLiteral("SELECT string_agg(code, ',' ORDER BY ledra_text_key(code)) FROM subject "
                                        "WHERE code NOT LIKE 'S%' OR code IN ('S1', 'S10', 'S2')")),
              QStringLiteral("cash  ,S1,S10,S2,银行"));
}

} // namespace
