// The in-memory workbook: sheets, ranges and their ordering, values, sizes.

#include "wawXLSWorkbook.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Lists each range's bounds as left, top, right, bottom, in the sheet's own range order, so a test
// can compare the whole layout in one check.
std::vector<std::array<int, 4>> boundsOf(const TwawXLSWorksheet &s)
{
    std::vector<std::array<int, 4>> out;
    for (int i = 0; i < s.RangeCount(); ++i)
        out.push_back({s.Range(i)->Left, s.Range(i)->Top, s.Range(i)->Right, s.Range(i)->Bottom});
    return out;
}

} // namespace

TEST(WorkbookModel, SheetNamesAndAuthor)
{
    TwawXLSWorkbook wb;
    EXPECT_EQ(wb.Author(), "wawReport");
    wb.SetAuthor("  " + QString(70, 'x'));
    EXPECT_EQ(wb.Author(), QString(64, 'x')); // first 66 characters, then trimmed
    // New sheets are named "Sheet" plus their number counted from 1.
    EXPECT_EQ(wb.AddSheet()->Name(), "Sheet1");
    TwawXLSWorksheet *second = wb.AddSheet();
    EXPECT_EQ(second->Name(), "Sheet2");
    second->SetName("sheet3");
    EXPECT_EQ(wb.AddSheet()->Name(), "Sheet4"); // "Sheet3" is taken, whatever the case
    // The 40-character name comes back as its leading 30 characters, with the blank after them
    // dropped.
    second->SetName(QString(30, u'表') + " " + QString(9, 'y'));
    EXPECT_EQ(second->Name(), QString(30, u'表'));
    // IndexOfSheet matches names exactly, including case, unlike the name-collision check used
    // when naming new sheets.
    EXPECT_EQ(wb.IndexOfSheet("Sheet4"), 2);
    EXPECT_EQ(wb.IndexOfSheet("sheet4"), -1);
    EXPECT_EQ(second->IndexInWorkbook(), 1);
    wb.Clear();
    EXPECT_EQ(wb.SheetCount(), 0);
}

TEST(WorkbookModel, AddRangeReusesIdenticalBlocks)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *s = wb.AddSheet();
    TwawXLSRange *r = s->AddRange(1, 2, 3, 4);
    r->SetValue(QStringLiteral("合计"));
    TwawCellStyle bold;
    bold.Font.Bold = true;
    r->SetStyle(bold);
    TwawXLSRange *again = s->AddRange(1, 2, 3, 4);
    // Adding the same bounds again returns the existing range, with its value and style kept,
    // instead of a new one.
    EXPECT_EQ(again, r);
    EXPECT_EQ(again->Value().toString(), QStringLiteral("合计"));
    EXPECT_TRUE(again->Style().Font.Bold);
    EXPECT_EQ(s->RangeCount(), 1);
    // A range covering more than one cell reports itself as merged.
    EXPECT_TRUE(r->IsMerged());
    EXPECT_EQ(r->Worksheet(), s);
}

TEST(WorkbookModel, AddRangeDropsOverlapsAndKeepsTopOrder)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *s = wb.AddSheet();
    s->AddRange(1, 1, 1, 1);
    s->AddRange(3, 3, 3, 3);
    // The block covering columns 0-2, rows 0-1 contains the cell at (1,1), so that cell is dropped
    // while (3,3) stays. The tallest remaining range is 2 rows high.
    s->AddRange(0, 0, 2, 1);
    EXPECT_EQ(boundsOf(*s), (std::vector<std::array<int, 4>>{{0, 0, 2, 1}, {3, 3, 3, 3}}));
    EXPECT_EQ(s->MaxRangeHeight(), 2);

    // Out-of-order additions land by top row, equal tops in the order added.
    s->AddRange(5, 3, 5, 3);
    s->AddRange(4, 2, 4, 2);
    // Ranges are ordered by top row, so (4,2) lands before every range with top 3. Among those,
    // (0,3) comes last despite its lower column, because equal tops keep the order they were added
    // in.
    s->AddRange(0, 3, 0, 3);
    EXPECT_EQ(boundsOf(*s), (std::vector<std::array<int, 4>>{
                                {0, 0, 2, 1}, {4, 2, 4, 2}, {3, 3, 3, 3}, {5, 3, 5, 3}, {0, 3, 0, 3}}));

    // A tall block started rows above is found through the greatest range height.
    TwawXLSWorksheet *t = wb.AddSheet();
    t->AddRange(0, 0, 0, 9);
    for (int row = 0; row < 10; ++row)
        t->AddRange(1, row, 1, row);
    // This cell lies inside the column-0 block that starts at row 0, so the block is dropped. That
    // leaves the ten column-1 cells plus this one, 11 in all, with column 1 first.
    t->AddRange(0, 6, 0, 6);
    EXPECT_EQ(t->RangeCount(), 11);
    EXPECT_EQ(t->Range(0)->Left, 1);
    EXPECT_EQ(t->MaxRangeHeight(), 1); // recomputed after the removal
    EXPECT_EQ(t->FirstRow(), 0);
    EXPECT_EQ(t->LastRow(), 9);
    EXPECT_EQ(t->LastCol(), 1);
}

TEST(WorkbookModel, RangesAddedInAnyOrderAreFoundAgain)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *s = wb.AddSheet();
    std::vector<TwawXLSRange *> made;
    for (int i = 0; i < 300; ++i) {
        // Because 37 and 100 share no factor, (i*37)%100 visits every row 0-99 once per hundred
        // values of i. With the column i/100, that gives 300 distinct, non-overlapping cells.
        const int row = (i * 37) % 100, col = i / 100; // rows jump back and forth
        made.push_back(s->AddRange(col, row, col, row));
    }
    ASSERT_EQ(s->RangeCount(), 300);
    for (int i = 1; i < s->RangeCount(); ++i)
        ASSERT_LE(s->Range(i - 1)->Top, s->Range(i)->Top);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(s->AddRange(i / 100, (i * 37) % 100, i / 100, (i * 37) % 100), made[size_t(i)]);
    // The results fit "index of the first range whose top is at or after the row". There are three
    // ranges per row, so row 50 starts at index 150. Row 100 lies past the last row and gives the
    // count 300, and a negative row gives 0.
    EXPECT_EQ(s->FirstRangeFrom(50), 150);
    EXPECT_EQ(s->FirstRangeFrom(100), 300);
    EXPECT_EQ(s->FirstRangeFrom(-5), 0);
}

TEST(WorkbookModel, ValuesAndCellTypes)
{
    TwawXLSWorkbook wb;
    TwawXLSRange *r = wb.AddSheet()->AddRange(0, 0, 0, 0);
    // Each case gives the value stored, the cell type expected, and the ValueText expected; an
    // empty text leaves the text unchecked, as for the uchar case.
    struct Case {
        QVariant value;
        TwawCellType type;
        QString text;
    } cases[] = {
        {QStringLiteral("a\r\nb"), wawCellText, "a\nb"},
        {QDate(2026, 12, 14), wawCellText, "2026-12-14"},
        {QDateTime(QDate(2026, 12, 14), QTime(9, 5)), wawCellText, "2026-12-14 09:05:00"},
        {true, wawCellText, "True"},
        {QVariant(), wawCellText, ""},
        {12.5, wawCellNumber, "12.5"},
        {100000.0, wawCellNumber, "100000"},
        {-0.125, wawCellNumber, "-0.125"},
        {1e20, wawCellNumber, "1e+20"},
        {7, wawCellNumber, "7"},
        {qint64(1) << 40, wawCellNumber, "1099511627776"},
        {QVariant::fromValue<uchar>(200), wawCellNumber, ""},
        {1.5f, wawCellNumber, "1.5"},
    };
    // Value keeps the stored variant type. Dates, booleans and a null variant are text cells,
    // while doubles, ints, 64-bit ints, uchar and float are number cells.
    for (const Case &c : cases) {
        r->SetValue(c.value);
        EXPECT_EQ(r->CellType(), c.type) << c.value.typeName();
        EXPECT_EQ(r->Value().typeId(), c.value.typeId()) << c.value.typeName();
        if (!c.text.isEmpty()) {
            EXPECT_EQ(r->ValueText(), c.text) << c.value.typeName();
        }
    }
    // Setting a formula switches the cell's type to formula.
    r->SetFormula("A2+1");
    EXPECT_EQ(r->CellType(), wawCellFormula);
}

TEST(WorkbookModel, TextsReplacedByShorterAndLongerOnes)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *s = wb.AddSheet();
    TwawXLSRange *a = s->AddRange(0, 0, 0, 0);
    TwawXLSRange *b = s->AddRange(1, 0, 1, 0);
    a->SetValue(QStringLiteral("应收账款"));
    b->SetValue(QStringLiteral("预付账款"));
    // Replacing a text by a shorter one and then by a longer one must leave the neighbouring range
    // b's text untouched.
    a->SetValue(QStringLiteral("现金"));
    EXPECT_EQ(a->ValueText(), "现金");
    a->SetValue(QStringLiteral("其他应收款项"));
    EXPECT_EQ(a->ValueText(), "其他应收款项");
    EXPECT_EQ(b->Value(), QVariant(QStringLiteral("预付账款")));
    a->SetValue(QDate(2026, 1, 31));
    a->SetValue(QStringLiteral("a\r\nb"));
    // The buffer form of ValueText returns the text and also leaves it in the buffer, as the
    // "False" check shows.
    QString buffer;
    EXPECT_EQ(a->ValueText(buffer), u"a\nb");
    b->SetValue(false);
    EXPECT_EQ(b->ValueText(buffer), u"False");
    EXPECT_EQ(buffer, "False");
}

TEST(WorkbookModel, RangesShareEqualStyles)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *s = wb.AddSheet();
    TwawCellStyle boxed;
    for (int edge : {wawEdgeLeft, wawEdgeRight, wawEdgeTop, wawEdgeBottom})
        boxed.Borders[edge].LineStyle = 1;
    TwawCellStyle red = boxed;
    red.Font.Color = Qt::red;
    TwawCellStyle format;
    format.NumberFormat = "0.00";
    const TwawCellStyle plain;
    // The expected indexes 1, 2, 1, 0, 3, 2 show how styles are numbered. The plain style takes
    // index 0, each new distinct style takes the next index, and an equal style reuses its index,
    // so the table ends with 4 entries.
    const std::vector<const TwawCellStyle *> looks = {&boxed, &red, &boxed, &plain, &format, &red};
    for (size_t i = 0; i < looks.size(); ++i)
        s->AddRange(int(i), 0, int(i), 0)->SetStyle(*looks[i]);
    std::vector<int> indexes;
    for (int i = 0; i < s->RangeCount(); ++i)
        indexes.push_back(s->Range(i)->StyleIndex());
    EXPECT_EQ(indexes, (std::vector<int>{1, 2, 1, 0, 3, 2}));
    ASSERT_EQ(s->StyleCount(), 4);
    EXPECT_EQ(s->Range(1)->Style(), red);
    EXPECT_EQ(s->Style(3).NumberFormat, "0.00");
    // The red style taken from range 5 matches entry 2, so range 0 points there and the table does
    // not grow.
    s->Range(0)->SetStyle(s->Range(5)->Style()); // from the sheet's own table
    EXPECT_EQ(s->Range(0)->StyleIndex(), 2);
    EXPECT_EQ(s->StyleCount(), 4);
}

TEST(WorkbookModel, FormulasStayWithTheirRanges)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *s = wb.AddSheet();
    TwawXLSRange *a = s->AddRange(0, 0, 0, 0);
    TwawXLSRange *b = s->AddRange(1, 0, 1, 0);
    a->SetFormula("A2+1");
    b->SetFormula("SUM(A1:A3)");
    a->SetFormula("A3*2");
    EXPECT_EQ(a->Formula(), "A3*2");
    EXPECT_EQ(b->Formula(), "SUM(A1:A3)");
    // An empty formula turns the cell back into a text cell with no formula.
    b->SetFormula(QString());
    EXPECT_EQ(b->CellType(), wawCellText);
    EXPECT_TRUE(b->Formula().isEmpty());
    // A range that an overlapping block drops loses its formula with it.
    s->AddRange(0, 0, 1, 1);
    ASSERT_EQ(s->RangeCount(), 1);
    EXPECT_TRUE(s->Range(0)->Formula().isEmpty());
}

TEST(WorkbookModel, RowByRowAdditionsStillMeetOverlapsAndRepeats)
{
    // Each case adds its blocks in order; the last column lists the bounds left behind.
    struct Case {
        const char *what;
        std::vector<std::array<int, 4>> added;
        std::vector<std::array<int, 4>> kept;
    } cases[] = {
        {"a repeat in the last row", {{0, 0, 0, 0}, {1, 0, 1, 0}, {3, 0, 3, 0}, {1, 0, 1, 0}},
         {{0, 0, 0, 0}, {1, 0, 1, 0}, {3, 0, 3, 0}}},
        {"a block across the last row", {{0, 0, 0, 0}, {2, 0, 2, 0}, {4, 0, 4, 0}, {1, 0, 2, 0}},
         {{0, 0, 0, 0}, {4, 0, 4, 0}, {1, 0, 2, 0}}},
        {"left of the last row's cells", {{5, 0, 5, 0}, {0, 1, 0, 1}, {3, 1, 3, 1}, {1, 1, 1, 1}},
         {{5, 0, 5, 0}, {0, 1, 0, 1}, {3, 1, 3, 1}, {1, 1, 1, 1}}},
        {"a row above the last one", {{0, 0, 0, 0}, {0, 2, 0, 2}, {0, 1, 0, 1}, {1, 2, 1, 2}},
         {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 2, 0, 2}, {1, 2, 1, 2}}},
        {"a tall block, then a cell inside it", {{0, 0, 0, 0}, {0, 1, 1, 2}, {1, 2, 1, 2}, {2, 2, 2, 2}},
         {{0, 0, 0, 0}, {1, 2, 1, 2}, {2, 2, 2, 2}}},
    };
    // The cases check that an overlapping block drops the ranges it covers, and that a repeated
    // cell is not added twice. They also check that cells stay in insertion order within a row,
    // and that a cell added for an earlier row is placed before later rows.
    for (const Case &c : cases) {
        TwawXLSWorkbook wb;
        TwawXLSWorksheet *s = wb.AddSheet();
        for (const auto &[left, top, right, bottom] : c.added)
            s->AddRange(left, top, right, bottom);
        EXPECT_EQ(boundsOf(*s), c.kept) << c.what;
    }
}

TEST(WorkbookModel, ColumnsRowsBreaksAndPixels)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *s = wb.AddSheet();
    EXPECT_EQ(s->FirstCol(), -1);
    EXPECT_EQ(s->LastRow(), -1);
    // FindCol returns null for a column never touched. Col creates the column with the default
    // width 2304 and returns that same object on later calls.
    EXPECT_EQ(s->FindCol(4), nullptr);
    TwawXLSCol *c = s->Col(4);
    EXPECT_EQ(c->Width, 2304);
    EXPECT_EQ(s->Col(4), c);
    EXPECT_EQ(s->FindCol(4), c);
    EXPECT_EQ(s->FirstCol(), 4);
    EXPECT_EQ(s->LastCol(), 4);
    TwawXLSRow *r = s->Row(7);
    EXPECT_EQ(r->Height, 285);
    EXPECT_EQ(s->FirstRow(), 7);
    ASSERT_EQ(wawScreenPixelsPerInch(), 96);
    // At 96 pixels per inch, 20 pixels is 20*1440/96 = 300 height units. The default 285 units
    // gives 285*96/1440 = 19 pixels.
    r->SetHeightPixels(20);
    EXPECT_EQ(r->Height, 300);
    EXPECT_EQ(r->HeightPixels(), 20);
    EXPECT_EQ(s->DefaultRowHeightPixels(), 19);
    const int charWidth = wawDefaultCharWidth();
    // Widths count 256 units per default character width, so 12 characters give 3072. The default
    // 2304 is 9*256, which is why the default column is 9 characters wide.
    c->SetWidthPixels(charWidth * 12);
    EXPECT_EQ(c->Width, 12 * 256);
    EXPECT_EQ(c->WidthPixels(), charWidth * 12);
    EXPECT_EQ(s->DefaultColWidthPixels(), 9 * charWidth);
    EXPECT_EQ(s->ColWidthPixels(5), 9 * charWidth);

    // Page breaks keep the order they were added in, and the second break at row 10 is ignored.
    s->AddPageBreak(10);
    s->AddPageBreak(3);
    s->AddPageBreak(10);
    ASSERT_EQ(s->PageBreakCount(), 2);
    EXPECT_EQ(s->PageBreak(0), 10);
    EXPECT_EQ(s->PageBreak(1), 3);

    // wawMulDiv rounds the exact quotient: 96*285/1440 is exactly 19, while 3*1/2 = 1.5 gives 2
    // and -1.5 gives -2.
    EXPECT_EQ(wawMulDiv(96, 285, 1440), 19);
    EXPECT_EQ(wawMulDiv(3, 1, 2), 2); // halves round away from zero
    EXPECT_EQ(wawMulDiv(-3, 1, 2), -2);
}
