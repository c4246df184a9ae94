// The grid save file: exact header bytes, round trips, column order by name and the
// 16-bit limits.
#include "stringgrid_fixture.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class GridSaveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("g.grd");
    }
    // 3 rows, 2 columns: the fixed column "No" and "Nm".
    void SmallGrid(TStringExGrid &g)
    {
        g.SetColCount(2);
        g.SetRowCount(3);
        g.GridCols()[0]->ColName = "No";
        g.GridCols()[1]->ColName = "Nm";
        g.GridCols()[1]->SetCaption("名称");
        g.SetColWidths(0, 30);
        g.SetColWidths(1, 300);
        g.SetCellAt(0, 1, "1");
        g.SetCellAt(1, 1, "中");
        g.SetCellAt(1, 2, "ab");
    }
    QTemporaryDir dir;
    QString path;
};
} // namespace

TEST_F(GridSaveFile, HeaderAndCellsAreByteExact)
{
    TStringExGrid g;
    SmallGrid(g);
    g.SetRow(2);
    ASSERT_TRUE(g.SaveToFile(path));
    const QByteArray bytes = ReadFile(path);
    QByteArray header = path.toLocal8Bit() + '\0';
    header += QByteArray::fromHex("0200" "0300" "0100" "0100" "0000" "0100" "0100" "0100" "0200");
    header += QByteArray("No\0", 3) + QByteArray::fromHex("1e00") + QByteArray("Nm\0", 3) + QByteArray::fromHex("2c01");
    ASSERT_EQ(bytes.size(), 1024 + 15);
    EXPECT_EQ(bytes.left(header.size()).toHex(), header.toHex());
    EXPECT_EQ(bytes.mid(header.size(), 1024 - header.size()), QByteArray(1024 - header.size(), '\0'));
    // Row 0 holds the captions; 中 is D6 D0 in GBK.
    EXPECT_EQ(bytes.mid(1024).toHex(), QByteArray("\0" "\xc3\xfb\xb3\xc6\0" "1\0" "\xd6\xd0\0" "\0" "ab\0", 15).toHex());
}

TEST_F(GridSaveFile, RoundTripRestoresOrderWidthsCaptionsAndCells)
{
    TStringExGrid source;
    SetUpColumns(source, {{"Code", "编码", dpString}, {"Name", "名称", dpString}, {"Memo", "备注", dpString}});
    Fill(source, {{"001", "现金", "a"}, {"002", "银行存款", "b"}, {"003", "", "c"}});
    source.HideCol(1);  // Code goes to the end, width -1
    source.MoveColumn(1, 2, false);
    source.SetColWidths(1, 77);
    ASSERT_TRUE(source.SaveToFile(path));
    const QByteArray bytes = ReadFile(path);
    const qsizetype code = bytes.indexOf(QByteArray("Code\0", 5));
    ASSERT_GT(code, 0);
    EXPECT_EQ(bytes.mid(code + 5, 2).toHex(), "ffff");  // hidden: width 65535

    // The target knows the same columns in another order; names match without case.
    TStringExGrid target;
    SetUpColumns(target, {{"CODE", "x", dpString}, {"Name", "y", dpString}, {"Memo", "z", dpString}});
    ASSERT_TRUE(target.LoadFromFile(path));
    ASSERT_EQ(target.ColCount(), source.ColCount());
    for (int c = 0; c < source.ColCount(); ++c) {
        EXPECT_EQ(target.GridCols()[c]->ColName.toLower(), source.GridCols()[c]->ColName.toLower()) << c;
        EXPECT_EQ(target.ColWidths(c), source.ColWidths(c)) << c;
        for (int r = 0; r < source.RowCount(); ++r)
            EXPECT_EQ(target.GetCellAt(c, r), source.GetCellAt(c, r)) << c << "," << r;
    }
    // Cells are still found by ColIndex: the Name column took its caption from the file.
    EXPECT_EQ(target.Cells(2, 2), "银行存款");
    EXPECT_EQ(target.GridCols()[target.ColIndexToPos(2)]->Caption(), "名称");
}

TEST_F(GridSaveFile, TextsAcrossA1024ByteStretchReadBackWhole)
{
    TStringExGrid g;
    g.SetColCount(2);
    g.SetRowCount(4);
    // The cell data starts with the two captions' zero bytes: a 1021-byte text ends
    // the first 1024 bytes of cell data exactly on its zero byte.
    g.SetCellAt(0, 1, QString(1021, 'x'));
    g.SetCellAt(1, 1, "next");
    g.SetCellAt(0, 2, QString(1500, 'y'));  // longer than a reading buffer
    ASSERT_TRUE(g.SaveToFile(path));
    EXPECT_EQ(ReadFile(path).at(1024 + 2 + 1021), '\0');
    TStringExGrid back;
    back.SetColCount(2);
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.GetCellAt(0, 1), QString(1021, 'x'));
    EXPECT_EQ(back.GetCellAt(1, 1), "next");
    EXPECT_EQ(back.GetCellAt(0, 2), QString(1500, 'y'));
}

TEST_F(GridSaveFile, NamesAndLimits)
{
    TStringExGrid g;
    EXPECT_FALSE(g.SaveToFile());
    EXPECT_FALSE(g.LoadFromFile());
    g.FileNameSaved = path;
    SmallGrid(g);
    EXPECT_TRUE(g.SaveToFile());
    EXPECT_TRUE(QFile::exists(path));

    // A count over 16 bits is refused instead of being written as its low bits.
    const QString big = dir.filePath("big.grd");
    g.SetRowCount(65536);
    EXPECT_THROW(g.SaveToFile(big), EGridError);
    EXPECT_FALSE(QFile::exists(big));
    g.SetRowCount(65535);
    EXPECT_NO_THROW(g.SaveToFile(big));

    TStringExGrid wide;
    wide.SetColCount(400);
    for (int i = 0; i < 400; ++i)
        wide.GridCols()[i]->ColName = QStringLiteral("Column%1").arg(i);
    EXPECT_THROW(wide.SaveToFile(dir.filePath("wide.grd")), EGridError);  // names overflow the header

    EXPECT_THROW(g.LoadFromFile(dir.filePath("missing.grd")), EGridError);
}
