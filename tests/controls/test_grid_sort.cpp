// Sorting: the comparisons, the stable merge sort and header-click sorting of a grid,
// with row looks and the companion grid travelling with their rows.
#include "GridSort.h"
#include "stringgrid_fixture.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

namespace {
QStringList Sorted(const QStringList &texts, TSortStyle style, TSortDirection dir = sdAscending,
                   bool caseSensitive = false)
{
    QStringList out;
    for (int i : SortOrder(texts, style, caseSensitive, dir))
        out << texts[i];
    return out;
}
} // namespace

TEST(GridSortOrder, StylesGiveTheirOrder)
{
    struct Case {
        TSortStyle style;
        QStringList in, want;
    } cases[] = {
        {ssNumeric, {"10", "2", "-5.5", "100.00", "99.99", "0"}, {"-5.5", "0", "2", "10", "99.99", "100.00"}},
        {ssNormal, {"10", "2", "b", "A", "a"}, {"10", "2", "A", "a", "b"}},  // case-blind, equal keep order
        // Plain texts compare as GBK bytes, so Chinese names come in pinyin order.
        {ssNormal, {"中国银行", "阿里", "北京"}, {"阿里", "北京", "中国银行"}},
        {ssDateTime, {"2024-02-01", "2023-12-31", "2024-01-15 10:00", "2024-01-15"},
         {"2023-12-31", "2024-01-15", "2024-01-15 10:00", "2024-02-01"}},
        {ssTime, {"10:05", "9:30", "23:59:59", "00:00"}, {"00:00", "9:30", "10:05", "23:59:59"}},
        {ssNumericExtended, {"A-12", "B1", "A-9", "A2"}, {"A-9", "A-12", "A2", "B1"}},
        // Texts that do not read under the style fall back to the plain comparison.
        {ssNumeric, {"x", "10", "2"}, {"2", "10", "x"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Sorted(c.in, c.style), c.want) << c.in.join(',').toStdString();
    EXPECT_EQ(Sorted({"b", "B", "a"}, ssNormal, sdAscending, true), (QStringList{"B", "a", "b"}));
}

TEST(GridSortOrder, EqualKeysKeepTheirOrderInBothDirections)
{
    const QStringList keys{"5", "1", "5", "3", "1", "5"};
    EXPECT_EQ(SortOrder(keys, ssNumeric, false, sdAscending), (std::vector<int>{1, 4, 3, 0, 2, 5}));
    EXPECT_EQ(SortOrder(keys, ssNumeric, false, sdDescending), (std::vector<int>{0, 2, 5, 3, 1, 4}));
}

TEST(GridSortOrder, InconsistentComparisonsStillGiveAPermutation)
{
    // Numbers and words mixed: numeric where both read, bytes otherwise, which is no
    // consistent ordering. The sort must still return every row exactly once.
    QStringList keys;
    auto *rng = QRandomGenerator::global();
    for (int i = 0; i < 5000; ++i)
        keys << (rng->bounded(3) == 0 ? QStringLiteral("w%1").arg(rng->bounded(100)) : QString::number(rng->bounded(1000)));
    std::vector<int> order = SortOrder(keys, ssNumeric, false, sdAscending);
    std::sort(order.begin(), order.end());
    for (int i = 0; i < keys.size(); ++i)
        ASSERT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(CompareMixedText("", "A"), -1);
    EXPECT_EQ(CompareMixedText("A-9", "A-9"), 0);
}

TEST(GridSortOrder, DetectsTheStyleFromAllTexts)
{
    EXPECT_EQ(DetectSortStyle({"1", "2.5", "-3"}), ssNumeric);
    EXPECT_EQ(DetectSortStyle({"2024-01-01", "2024-01-02 10:00"}), ssDateTime);
    EXPECT_EQ(DetectSortStyle({"10:00", "9:15:00"}), ssDateTime);  // a time alone reads as a date-time
    EXPECT_EQ(DetectSortStyle({"1", ""}), ssNormal);  // an empty text reads as nothing
    EXPECT_EQ(DetectSortStyle({"1", "x"}), ssNormal);
}

namespace {
class GridSorting : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpColumns(grid, {{"Name", "名称", dpString}, {"Amount", "金额", dpCurrency}, {"Day", "日期", dpDate}});
        Fill(grid, {{"b", "10", "2024-03-01"},
                    {"a", "2", "2024-01-01"},
                    {"c", "10", "2023-12-31"},
                    {"a", "-1.5", "2024-02-01"}},
             2);  // two empty rows at the end
        for (int r = 1; r <= 4; ++r)
            grid.SetCellAt(0, r, QString::number(r));
    }
    TStringExGrid grid;
};
} // namespace

TEST_F(GridSorting, MoneyColumnSortsAsNumbersAndTheStyleStays)
{
    grid.SortByCol(2);
    EXPECT_EQ(Column(grid, 2), (QStringList{"-1.5", "2", "10", "10", "", ""}));
    EXPECT_EQ(Column(grid, 0), (QStringList{"4", "2", "1", "3", "", ""}));  // equal 10s keep their order
    EXPECT_EQ(grid.SortOptions().SortStyle, ssNumeric);
    EXPECT_EQ(grid.SortOptions().SortCol, 2);
    // The stored style serves the text column too; its texts do not read as numbers.
    grid.SortByCol(1);
    EXPECT_EQ(Column(grid, 1), (QStringList{"a", "a", "b", "c", "", ""}));
    EXPECT_EQ(Column(grid, 0), (QStringList{"4", "2", "1", "3", "", ""}));
}

TEST_F(GridSorting, DateColumnAndDescendingOrder)
{
    grid.SortOptions().SortDirection = sdDescending;
    grid.SortByCol(3);
    EXPECT_EQ(Column(grid, 3), (QStringList{"2024-03-01", "2024-02-01", "2024-01-01", "2023-12-31", "", ""}));
}

TEST_F(GridSorting, SecondaryColumnOrdersTies)
{
    grid.SortOptions().SortStyle = ssAutomatic;
    grid.SortOptions().SecondaryIndex = "3";
    grid.SortByCol(1);
    EXPECT_EQ(Column(grid, 0), (QStringList{"2", "4", "1", "3", "", ""}));  // the two a's by date
}

TEST_F(GridSorting, RowLooksAndCompanionTravelAndTrailingRowsStay)
{
    grid.SetCreateLinkGrid(true);
    for (int r = 1; r <= 4; ++r)
        grid.LinkGrid()->SetCellAt(0, r, QStringLiteral("id%1").arg(r));
    grid.SetRowColor(1, Qt::yellow);
    grid.SetRowSelected(3, true);
    QFont bold = grid.font();
    bold.setBold(true);
    grid.SetRowFont(4, bold);
    grid.SetRowTextColor(1, Qt::red);
    grid.SetCellAt(1, 6, "zz");  // a row after the first empty one keeps its place
    grid.SortByCol(2);
    EXPECT_EQ(Column(grid, 0), (QStringList{"4", "2", "1", "3", "", ""}));
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(grid.LinkGrid()->GetCellAt(0, r), "id" + grid.GetCellAt(0, r));
    EXPECT_EQ(grid.RowColor(3), QColor(Qt::yellow));
    EXPECT_TRUE(grid.RowSelected(4));
    EXPECT_TRUE(grid.RowFont(1).bold());
    EXPECT_FALSE(grid.RowFont(2).bold());
    EXPECT_EQ(grid.RowTextColor(3), QColor(Qt::red));
    EXPECT_FALSE(grid.RowTextColor(2).isValid());
    EXPECT_EQ(grid.GetCellAt(1, 6), "zz");
}

TEST_F(GridSorting, HeaderClicksSortAscendingThenDescending)
{
    grid.SetScrollBars(ssNone);
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    auto click = [&](QPoint at) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    const QRect amount = grid.CellRect(2, 0);
    click(amount.center());
    EXPECT_EQ(Column(grid, 2).first(), "-1.5");
    click(amount.center());
    EXPECT_EQ(Column(grid, 2).first(), "10");
    EXPECT_EQ(grid.SortOptions().SortDirection, sdDescending);
    click(grid.CellRect(1, 0).center());
    EXPECT_EQ(grid.SortOptions().SortDirection, sdAscending);
    EXPECT_EQ(Column(grid, 1).first(), "a");
    // A press on the size line does not sort.
    grid.SortOptions().SortDirection = sdAscending;
    const QStringList before = Column(grid, 0);
    click(QPoint(amount.right() - 1, amount.center().y()));
    EXPECT_EQ(Column(grid, 0), before);
    // Without CanSort a click only turns the direction.
    grid.SortOptions().CanSort = false;
    click(grid.CellRect(3, 0).center());
    EXPECT_EQ(Column(grid, 0), before);
}

TEST_F(GridSorting, AGridSetAsCompanionFollowsSortsButNotRowMoves)
{
    TStringExGrid ids;
    ids.SetRowCount(grid.RowCount());
    for (int r = 1; r <= 4; ++r)
        ids.SetCellAt(0, r, QStringLiteral("id%1").arg(r));
    grid.SetLinkGrid(&ids);
    grid.SortByCol(2);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(ids.GetCellAt(0, r), "id" + grid.GetCellAt(0, r));
    grid.MoveRow(1, 2);  // only a companion the grid made itself follows row moves
    EXPECT_EQ(ids.GetCellAt(0, 1), "id4");
    EXPECT_EQ(grid.GetCellAt(0, 1), "2");
}
