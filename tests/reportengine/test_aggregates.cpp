#include "ReportFixture.h"

namespace {

class Aggregates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FillDetail(ds, {{1, 10, QStringLiteral("a")}, {2, 0, QStringLiteral("b")}, {3, 5, QStringLiteral("c")}});
        r.DataSets().AddDataSet(QStringLiteral("明细数据"), &ds);
        ds.First();
    }
    TZrVariant Calc(const char *f) { return r.Calc(QString::fromUtf8(f)); }

    TestReport r;
    TZrMemoryDataSet ds{QStringLiteral("cdsDetail")};
};

} // namespace

TEST_F(Aggregates, PlainAndConditional)
{
    const std::pair<const char *, TZrVariant> cases[] = {
        {"sum(明细数据, 明细数据.金额)", 15.0}, {"avg(明细数据, 明细数据.金额)", 5.0}, {"count(明细数据)", 3},
        {"max(明细数据, 明细数据.金额)", 10}, {"min(明细数据, 明细数据.金额)", 0}, {"get(明细数据, 明细数据.金额)", 10},
        {"countIf(明细数据, 明细数据.金额>6)", 1}, {"sumIf(明细数据, 明细数据.金额<6, 明细数据.金额)", 5.0},
        {"avgIf(明细数据, 明细数据.单号>1, 明细数据.金额)", 2.5}, {"maxIf(明细数据, 明细数据.单号>1, 明细数据.备注)", "c"},
        {"getIf(明细数据, 明细数据.单号=2, 明细数据.备注)", "b"}, {"sum(cdsDetail, 1)", 3.0},
        {"sum( 明细数据 , 明细数据.金额*2)", 30.0},
    };
    for (const auto &[f, expected] : cases)
        EXPECT_TRUE(Calc(f) == expected) << f << " gave " << Calc(f).ToText().toStdString();
    EXPECT_TRUE(Calc("sum(不存在, 1)").IsEmpty());
    EXPECT_TRUE(Calc("minIf(明细数据, 0, 1)").IsNull());
}

TEST_F(Aggregates, EmptyValuesAreSkippedButCountForTheAverage)
{
    TZrMemoryDataSet d(QStringLiteral("d"));
    FillDetail(d, {{1, QString(), QString()}, {2, 4, QString()}, {3, 2, QString()}});
    r.DataSets().AddDataSet(QStringLiteral("空值"), &d);
    EXPECT_TRUE(Calc("sum(空值, 空值.金额$)") == TZrVariant(6.0));
    EXPECT_TRUE(Calc("avg(空值, 空值.金额$)") == TZrVariant(2.0));
    EXPECT_TRUE(Calc("max(空值, 空值.金额$)") == TZrVariant("4"));
    EXPECT_TRUE(Calc("min(空值, 空值.金额$)") == TZrVariant("2"));
}

TEST_F(Aggregates, CursorIsRestoredAndControlsReenabled)
{
    ds.Next();
    EXPECT_TRUE(Calc("sum(明细数据, 明细数据.金额)") == TZrVariant(15.0));
    EXPECT_TRUE(Calc("明细数据.单号") == TZrVariant(2));
    EXPECT_THROW(Calc("sum(明细数据, 明细数据.备注+1)"), EZrError);
    EXPECT_TRUE(Calc("明细数据.单号") == TZrVariant(2));
    EXPECT_EQ(ds.ControlsDisabled(), 0);
}

TEST_F(Aggregates, IterationMarkStopsAtTheCurrentRecord)
{
    TZrDataItem &item = *r.DataSets().FindItem(QStringLiteral("明细数据"));
    item.IterationMark = true;
    ds.Next();
    EXPECT_TRUE(Calc("sum(明细数据, 明细数据.金额)") == TZrVariant(10.0));
    EXPECT_TRUE(Calc("明细数据.单号") == TZrVariant(2));
    // From a remembered position through the current one.
    item.RememberPosition();
    ds.Next();
    EXPECT_TRUE(Calc("sum(明细数据, 明细数据.金额)") == TZrVariant(5.0));
}

TEST_F(Aggregates, FilteredBindingWalksItsPositions)
{
    TZrDataItem &item = *r.DataSets().FindItem(QStringLiteral("明细数据"));
    item.SetFilter(r.Parser(), QStringLiteral("明细数据.金额>1"), TZrVariant::Null());
    ASSERT_EQ(item.FilterCount(), 2);
    item.GoToFilterIndex(1);
    EXPECT_TRUE(Calc("sum(明细数据, 明细数据.金额)") == TZrVariant(15.0));
    EXPECT_TRUE(Calc("count(明细数据)") == TZrVariant(2));
    EXPECT_EQ(item.FilterIndex(), 1);
    EXPECT_TRUE(Calc("明细数据.单号") == TZrVariant(3));
}

TEST_F(Aggregates, NestedAggregatesOfOneKindKeepTheirOwnTotals)
{
    // For each record: its amount times the total of all amounts.
    EXPECT_TRUE(Calc("sum(明细数据, 明细数据.金额*sum(明细数据, 明细数据.金额))") == TZrVariant(225.0));
    EXPECT_TRUE(Calc("count(明细数据)+countIf(明细数据, count(明细数据)=3)") == TZrVariant(6));
}
