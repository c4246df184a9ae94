#include "Cbor.h"
#include "Messages.h"
#include "PacketColumns.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace wire;

namespace {

// Exactly the same value: same type, same content.
void ExpectSame(const QVariant &got, const QVariant &want, const QString &where)
{
    EXPECT_EQ(got.metaType(), want.metaType()) << where.toStdString();
    EXPECT_EQ(got, want) << where.toStdString();
}

void ExpectRows(const PacketColumns &columns, const QList<QVariantList> &rows)
{
    ASSERT_EQ(columns.rowCount(), rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            ExpectSame(columns.value(r, c), rows[r][c], QStringLiteral("row %1 column %2").arg(r).arg(c));
}

Answer AnswerWith(const QList<QVariantList> &rows)
{
    Answer a;
    a.id = 1;
    DataPacket p;
    for (qsizetype c = 0; c < rows.value(0).size(); ++c)
        p.fields.append({QStringLiteral("F%1").arg(c), FieldType::Text, 0});
    p.rows = rows;
    a.packet = p;
    return a;
}

const QDateTime kMade(QDate(2026, 12, 14), QTime(9, 30), Qt::OffsetFromUTC, 8 * 3600);

} // namespace

// Each column below is one case: what a column of that kind, with nulls and with cells of
// another kind among them, reads back when decoded into columns.
TEST(PacketColumns, DecodedIntoColumnsReadsBackAsDecodedIntoValues)
{
    const QVariant dec = QVariant::fromValue(Decimal(123450, 2));
    const QList<QVariantList> rows = {
        // integer, text, double, decimal, date-time, Boolean, bytes, null first, mixed
        {qint64(1), QStringLiteral("现金"), 12.5, dec, kMade, true, QByteArray("\x01\x02", 2), QVariant(), qint64(7)},
        {qint64(-9'000'000'000), QString(""), -0.25, QVariant(), QVariant(), false, QByteArray(), qint64(3),
         QStringLiteral("seven")},
        {QVariant(), QVariant(), QVariant(), QVariant::fromValue(Decimal(-5, 4)), kMade.addDays(1), QVariant(),
         QVariant(), QVariant(), 7.5},
        {std::numeric_limits<qint64>::max(), QStringLiteral("O'Brien 银行存款"), 1e300, QVariant(), QVariant(), true,
         QByteArray("z"), qint64(4), QVariant()},
    };
    const QByteArray body = encodeAnswer(AnswerWith(rows));
    const Answer values = decodeAnswer(body);
    const Answer columns = decodeAnswer(body, RowForm::Columns);
    ASSERT_TRUE(columns.packet.has_value());
    EXPECT_TRUE(columns.packet->rows.isEmpty());
    EXPECT_EQ(columns.packet->fields, values.packet->fields);
    ExpectRows(columns.packet->columns, values.packet->rows);
    ExpectRows(columns.packet->columns, rows);
}

TEST(PacketColumns, TextsInChunksAndMalformedRowsAsInValues)
{
    // One row of two texts, the second in indefinite-length chunks.
    QByteArray body;
    CborWriter w(body);
    w.map(2);
    w.key("id");
    w.integer(1);
    w.key("packet");
    w.map(2);
    w.key("fields");
    w.array(2);
    for (const char *name : {"A", "B"}) {
        w.array(3);
        w.key(name);
        w.key("text");
        w.integer(0);
    }
    w.key("rows");
    w.array(1);
    w.array(2);
    w.text(QStringLiteral("往来"));
    body.append(char(0x7f));
    w.text(QStringLiteral("单"));
    w.text(QStringLiteral("位"));
    body.append(char(0xff));
    const Answer a = decodeAnswer(body, RowForm::Columns);
    ExpectRows(a.packet->columns, {{QStringLiteral("往来"), QStringLiteral("单位")}});

    // Rows of another width than the fields are refused in either form.
    for (const QList<QVariantList> &bad : {QList<QVariantList>{{qint64(1), qint64(2)}, {qint64(3)}},
                                           QList<QVariantList>{{qint64(1)}, {qint64(2), qint64(3)}}}) {
        const QByteArray badBody = encodeAnswer(AnswerWith(bad));
        EXPECT_THROW(decodeAnswer(badBody, RowForm::Columns), WireError);
        EXPECT_THROW(decodeAnswer(badBody), WireError);
    }
}

TEST(PacketColumns, EditsKeepEveryCellExact)
{
    PacketColumns t(3);
    QList<QVariantList> want = {{qint64(1), QStringLiteral("a"), QVariant()},
                                {qint64(2), QStringLiteral("bb"), 2.5},
                                {qint64(3), QVariant(), 3.5}};
    for (const QVariantList &row : want)
        t.appendRow(row);
    ExpectRows(t, want);

    // A value of the column's own kind, a null, and values of other kinds (the column then
    // keeps values as they are, the earlier ones too).
    const struct {
        qsizetype row, column;
        QVariant value;
    } edits[] = {
        {1, 1, QStringLiteral("长一些的文字")},
        {0, 1, QVariant()},
        {2, 1, QStringLiteral("")},
        {0, 0, 42},                      // an int in a column of qint64
        {1, 2, QVariant::fromValue(Decimal(15, 1))},
        {0, 2, 1.0},
    };
    for (const auto &e : edits) {
        t.setValue(e.row, e.column, e.value);
        want[e.row][e.column] = e.value;
        ExpectRows(t, want);
    }

    t.removeRow(1);
    want.removeAt(1);
    ExpectRows(t, want);
    EXPECT_EQ(t.row(1), want[1]);

    qsizetype size = -1;
    EXPECT_EQ(t.utf8(0, 1, size), nullptr);   // null
    ASSERT_NE(t.utf8(1, 1, size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(t.utf8(0, 0, size), nullptr);   // no text
}

TEST(PacketColumns, AppendJoinsTablesOfLikeAndUnlikeKinds)
{
    const QList<QVariantList> first = {{qint64(1), QStringLiteral("甲"), QVariant()}, {qint64(2), QStringLiteral("乙"), QVariant()}};
    const QList<QVariantList> second = {{qint64(3), QStringLiteral("丙"), 1.5}, {QStringLiteral("4"), QVariant(), QVariant()}};
    const QList<QVariantList> third = {{QVariant(), QStringLiteral("丁"), QVariant()}};
    PacketColumns all(3), b(3), c(3);
    for (const QVariantList &row : first)
        all.appendRow(row);
    for (const QVariantList &row : second)
        b.appendRow(row);
    for (const QVariantList &row : third)
        c.appendRow(row);
    all.append(std::move(b));
    all.append(std::move(c));
    ExpectRows(all, first + second + third);
    EXPECT_EQ(b.rowCount(), 0);

    PacketColumns empty(3);
    PacketColumns more(3);
    more.appendRow(third[0]);
    empty.append(std::move(more));
    ExpectRows(empty, third);
    EXPECT_EQ(more.rowCount(), 0);
    EXPECT_EQ(more.columnCount(), 3);
}
