// The column model: captions, data kinds, decimals and lookups.
#include "StringExGrid.h"

#include <gtest/gtest.h>

TEST(GridColumns, CaptionSplitsAtFirstBar)
{
    // Holds a caption given as UTF-8 together with the top and bottom lines it is expected to
    // split into.
    struct Case { const char *caption, *top, *bottom; };
    const Case cases[] = {
        {"借方金额|出纳账", "借方金额", "出纳账"},
        {"摘要", "", "摘要"},
        {"a|b|c", "a", "b|c"},
    };
    // SetCaption splits at the first bar only. The text before the bar becomes Caption1 and
    // everything after it, later bars included, becomes Caption2. With no bar, Caption1 is empty
    // and the whole text is Caption2. For example, "a|b|c" gives "a" and "b|c".
    for (const Case &c : cases) {
        TGridCol col;
        col.SetCaption(QString::fromUtf8(c.caption));
        // Streaming the caption into the expectation labels the failing case in the test output.
        EXPECT_EQ(col.Caption1(), QString::fromUtf8(c.top)) << c.caption;
        EXPECT_EQ(col.Caption2(), QString::fromUtf8(c.bottom)) << c.caption;
    }
}

// Setting either line rebuilds Caption as top|bottom, or as the bottom line alone while the top is
// empty.
TEST(GridColumns, CaptionLinesRebuildTheCaption)
{
    TGridCol col;
    col.SetCaption(QStringLiteral("借方|金额"));
    // A top line of only spaces counts as empty and leaves the existing two-line caption
    // untouched.
    col.SetCaption1(QStringLiteral("   "));
    EXPECT_EQ(col.Caption(), QStringLiteral("借方|金额"));  // a blank top line changes nothing

    TGridCol plain;
    plain.SetCaption2(QStringLiteral("数量"));
    EXPECT_EQ(plain.Caption(), QStringLiteral("数量"));
    plain.SetCaption1(QStringLiteral("存货"));
    EXPECT_EQ(plain.Caption(), QStringLiteral("存货|数量"));
}

// For a currency column, DataWidth and DataDec limit each other. A width that is too small is
// raised. A DataDec larger than DataWidth - 1 falls to 0 instead of being clamped.
TEST(GridColumns, DecimalsFollowKindAndWidth)
{
    TGridCol money;
    money.SetDataTypePro(dpCurrency);
    money.SetDataDec(6);
    EXPECT_EQ(money.DataDec(), 6);
    money.SetDataWidth(5);  // below DataDec + 1: becomes 6
    EXPECT_EQ(money.DataWidth(), 6);
    money.SetDataDec(7);  // above DataWidth - 1
    EXPECT_EQ(money.DataDec(), 0);

    // Order matters here: the width of 5 is set first, so a later DataDec of 6 exceeds 5 - 1 = 4
    // and becomes 0.
    TGridCol narrow;
    narrow.SetDataTypePro(dpCurrency);
    narrow.SetDataWidth(5);
    narrow.SetDataDec(6);
    EXPECT_EQ(narrow.DataDec(), 0);

    // A column left at the default data kind keeps no decimals, whatever is asked.
    TGridCol text;
    text.SetDataWidth(20);
    text.SetDataDec(3);
    EXPECT_EQ(text.DataDec(), 0);

    // A width of 2 also comes out as 6, the same result as a width of 5 gave above.
    TGridCol two;
    two.SetDataTypePro(dpCurrency);
    two.SetDataWidth(2);
    EXPECT_EQ(two.DataWidth(), 6);
}

// While the grid's DecimalSUM is set, it replaces DataDec on its currency columns. Setting it to
// -1 brings back each column's own value, here 4. Quantity columns are governed by DecimalQTY
// instead.
TEST(GridColumns, GridDecimalsOverrideTheColumns)
{
    TStringExGrid grid;
    grid.SetColCount(3);
    TGridCol *money = grid.GridCols()[1];
    money->SetDataTypePro(dpCurrency);
    money->SetDataDec(4);
    TGridCol *qty = grid.GridCols()[2];
    qty->SetDataTypePro(dpQuantity);
    grid.SetDecimalSUM(3);
    EXPECT_EQ(money->DataDec(), 3);
    EXPECT_EQ(qty->DataDec(), 4);  // quantity follows DecimalQTY, still unset
    grid.SetDecimalSUM(-1);
    EXPECT_EQ(money->DataDec(), 4);
}

// Choosing a kind brings its defaults. ctCurrency gives currency data, right alignment, 2 decimals
// and a width of 15. dpOrderNo keeps the column read-only and refuses edit masks even when they
// are set afterwards. dpCode drops a mask set earlier and forces string data.
TEST(GridColumns, KindsBringTheirSettings)
{
    TGridCol col;
    col.SetControlType(ctCurrency);
    EXPECT_EQ(col.DataTypePro(), dpCurrency);
    EXPECT_EQ(col.Alignment, taRightJustify);
    EXPECT_EQ(col.DataDec(), 2);
    EXPECT_EQ(col.DataWidth(), 15);

    TGridCol order;
    order.SetDataTypePro(dpOrderNo);
    order.SetReadOnly(false);
    order.SetEditMask(QStringLiteral("999"));
    EXPECT_TRUE(order.ReadOnly());
    EXPECT_TRUE(order.EditMask().isEmpty());

    TGridCol code;
    code.SetEditMask(QStringLiteral(">aaa"));
    code.SetDataTypePro(dpCode);
    EXPECT_EQ(code.DataType, ftString);
    EXPECT_TRUE(code.EditMask().isEmpty());
}

// ColByName ignores case and gives -1 for an empty or unknown name. ColIndexToPos gives the
// position of the first column whose ColIndex matches, or -1 when none does.
TEST(GridColumns, LookupsByNameCaptionAndIndex)
{
    TStringExGrid grid;
    grid.SetColCount(4);
    grid.GridCols()[1]->ColName = QStringLiteral("SubjectName");
    grid.GridCols()[2]->SetCaption(QStringLiteral("金额"));
    grid.GridCols()[2]->ColIndex = 7;
    grid.GridCols()[3]->ColIndex = 7;
    EXPECT_EQ(grid.ColByName(QStringLiteral("subjectNAME")), 1);
    EXPECT_EQ(grid.ColByName(QString()), -1);
    EXPECT_EQ(grid.ColByName(QStringLiteral("none")), -1);
    EXPECT_EQ(grid.ColByCaption(QStringLiteral("金额")), 2);
    EXPECT_EQ(grid.ColIndexToPos(7), 2);  // the first of two
    EXPECT_EQ(grid.ColIndexToPos(99), -1);
}

// GetCaption2Text with GetUniteHeader joins both lines with nothing between them. Within each
// line, semicolons become the given separator and hyphens become underscores. For example,
// "收入;合计|本-期;数" with a space gives "收入 合计本_期 数". Without GetUniteHeader, only the bottom line is
// given.
TEST(GridColumns, ExportCaptionTexts)
{
    TGridCol col;
    col.SetCaption(QStringLiteral("收入;合计|本-期;数"));
    col.GetUniteHeader = true;
    EXPECT_EQ(col.GetCaption2Text(QStringLiteral(" ")), QStringLiteral("收入 合计本_期 数"));
    col.GetUniteHeader = false;
    EXPECT_EQ(col.GetCaption2Text(QStringLiteral("/")), QStringLiteral("本_期/数"));
    EXPECT_EQ(col.GetCaption1Text(QStringLiteral("/")), QStringLiteral("收入/合计"));
}

// Add emits OnChange once, and only after Count already includes the new column. Each column's
// ColIndex is its position when added.
TEST(GridColumns, AddFiresOnChangeOnceAfterTheColumnExists)
{
    TGridCols cols;
    int fired = 0, countSeen = -1;
    QObject::connect(&cols, &TGridCols::OnChange, [&] { ++fired; countSeen = cols.Count(); });
    TGridCol *col = cols.Add();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(countSeen, 1);
    EXPECT_EQ(col->ColIndex, 0);
    EXPECT_EQ(cols.Add()->ColIndex, 1);
    EXPECT_EQ(cols[1]->LeftPos(), 64);
}
