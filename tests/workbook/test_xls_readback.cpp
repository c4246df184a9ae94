// Workbooks written by our .xls writer and read back by an independent reader (xlrd).

#include "wawXLSWorkbook.h"
#include "xlsfile.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Scans the reader's cell list for the given row and column. A missing cell gives an empty object,
// so checks on its type or value fail instead of crashing.
QJsonObject cellAt(const QJsonObject &sheet, int row, int col)
{
    for (const QJsonValue &v : sheet["cells"].toArray()) {
        const QJsonObject c = v.toObject();
        if (c["row"].toInt() == row && c["col"].toInt() == col)
            return c;
    }
    return {};
}

// Saves the workbook to book.xls in the temporary folder, runs read_xls.py on it, and returns its
// JSON object. Save and read failures are recorded, and the test continues with whatever came
// back.
QJsonObject readBack(const TwawXLSWorkbook &wb, const QTemporaryDir &dir)
{
    const QString path = dir.filePath("book.xls");
    QString error;
    EXPECT_TRUE(wb.SaveAsXLS(path, &error)) << error.toStdString();
    const QJsonDocument doc = RunPythonCheck("read_xls.py", {path}, &error);
    EXPECT_FALSE(doc.isNull()) << error.toStdString();
    return doc.object();
}

} // namespace

TEST(XlsReadBack, TextsNumbersDatesAndFormats)
{
    QTemporaryDir dir;
    TwawXLSWorkbook wb;
    wb.SetAuthor("会计 Zhang");
    TwawXLSWorksheet *s = wb.AddSheet();
    s->SetName("资产负债表");
    s->AddRange(0, 0, 0, 0)->SetValue(QStringLiteral("货币资金"));
    s->AddRange(1, 0, 1, 0)->SetValue(12345.67);
    s->AddRange(2, 0, 2, 0)->SetValue(42);
    s->AddRange(3, 0, 3, 0)->SetValue(QDate(2026, 12, 14)); // dates are written as text
    TwawXLSRange *serial = s->AddRange(4, 0, 4, 0);
    serial->SetValue(46370.0); // 2026-12-14 as a serial day number
    TwawCellStyle serialStyle;
    serialStyle.NumberFormat = "yyyy-mm-dd";
    // With a date number format, the reader reports the serial number as a date. The QDate cell in
    // column 3 stays a plain text.
    serial->SetStyle(serialStyle);
    TwawXLSRange *money = s->AddRange(5, 0, 5, 0);
    money->SetValue(-1234.5);
    TwawCellStyle moneyStyle;
    moneyStyle.NumberFormat = "#,##0.00";
    money->SetStyle(moneyStyle);
    s->AddRange(0, 1, 0, 1)->SetValue(QStringLiteral("第一行\r\n第二行"));
    s->AddRange(1, 1, 1, 1)->SetValue(QString()); // empty text: a formatted blank

    const QJsonObject book = readBack(wb, dir);
    EXPECT_EQ(book["author"].toString(), "会计 Zhang");
    const QJsonObject sheet = book["sheets"].toArray().at(0).toObject();
    EXPECT_EQ(sheet["name"].toString(), "资产负债表");
    // Rows 0-1 and columns 0-5 are in use, hence 2 rows and 6 columns.
    EXPECT_EQ(sheet["nrows"].toInt(), 2);
    EXPECT_EQ(sheet["ncols"].toInt(), 6);

    struct Case {
        int row, col;
        const char *type;
        QJsonValue value;
    } cases[] = {
        {0, 0, "text", QStringLiteral("货币资金")},
        {0, 1, "number", 12345.67},
        {0, 2, "number", 42},
        {0, 3, "text", "2026-12-14"},
        {0, 4, "date", "2026-12-14"},
        {0, 5, "number", -1234.5},
        {1, 0, "text", QStringLiteral("第一行\n第二行")},
        {1, 1, "blank", ""},
    };
    // The CR LF in the row-1 text is read back as a single LF, and the empty string as a blank
    // cell.
    for (const Case &c : cases) {
        const QJsonObject cell = cellAt(sheet, c.row, c.col);
        EXPECT_EQ(cell["type"].toString(), c.type) << c.row << "," << c.col;
        EXPECT_EQ(cell["value"], c.value) << c.row << "," << c.col;
    }
    EXPECT_EQ(cellAt(sheet, 0, 5)["format"].toString(), "#,##0.00");
}

TEST(XlsReadBack, MergedCellsWidthsHeightsAndBreaks)
{
    QTemporaryDir dir;
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *s = wb.AddSheet();
    // The block covers rows 0-1 and columns 0-2. The reader lists it as {0, 2, 0, 3}: start and
    // end-exclusive rows, then start and end-exclusive columns.
    s->AddRange(0, 0, 2, 1)->SetValue(QStringLiteral("合并标题"));
    s->AddRange(0, 2, 0, 2)->SetValue(1.0);
    s->Col(0)->Width = 5000;
    // A width of 0 must come back as 0, not as the default.
    s->Col(2)->Width = 0;
    s->Row(2)->Height = 600;
    s->AddPageBreak(2);
    wb.AddSheet()->AddRange(1, 1, 1, 1)->SetValue(QStringLiteral("second"));

    const QJsonObject book = readBack(wb, dir);
    const QJsonArray sheets = book["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject sheet = sheets.at(0).toObject();
    EXPECT_EQ(sheet["merged"].toArray(), QJsonArray({QJsonArray{0, 2, 0, 3}}));
    EXPECT_EQ(cellAt(sheet, 0, 0)["value"].toString(), "合并标题");
    EXPECT_EQ(cellAt(sheet, 1, 2)["type"].toString(), "blank"); // inside the block
    EXPECT_EQ(sheet["widths"].toObject()["0"].toInt(), 5000);
    EXPECT_EQ(sheet["widths"].toObject()["2"].toInt(), 0);
    EXPECT_EQ(sheet["heights"].toObject()["2"].toInt(), 600);
    EXPECT_EQ(sheet["page_breaks"].toArray().at(0).toArray().at(0).toInt(), 2);
    // The second sheet, never renamed, is named Sheet2 because it is the second sheet added.
    EXPECT_EQ(sheets.at(1).toObject()["name"].toString(), "Sheet2");
    EXPECT_EQ(cellAt(sheets.at(1).toObject(), 1, 1)["value"].toString(), "second");
}

TEST(XlsReadBack, FontsBordersFillsAndAlignment)
{
    QTemporaryDir dir;
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *s = wb.AddSheet();
    TwawXLSRange *title = s->AddRange(0, 0, 0, 0);
    title->SetValue(QStringLiteral("利润表"));
    TwawCellStyle titleStyle;
    titleStyle.Font.Name = QStringLiteral("黑体");
    titleStyle.Font.Size = 16;
    titleStyle.Font.Bold = true;
    titleStyle.Font.Color = QColor(0x12, 0x34, 0x56); // not in the default palette
    titleStyle.HorizontalAlignment = 2;
    titleStyle.VerticalAlignment = 1;
    titleStyle.WrapText = true;
    title->SetStyle(titleStyle);
    TwawXLSRange *boxed = s->AddRange(1, 0, 1, 0);
    boxed->SetValue(3.5);
    TwawCellStyle boxedStyle;
    boxedStyle.Font.Italic = true;
    boxedStyle.Font.Underline = true;
    for (int edge : {wawEdgeLeft, wawEdgeRight, wawEdgeTop, wawEdgeBottom})
        boxedStyle.Borders[edge].LineStyle = 1;
    // The bottom edge is changed from the 1 set in the loop to 6, in red. The other edges keep the
    // default black, read back as #000000.
    boxedStyle.Borders[wawEdgeBottom].LineStyle = 6;
    boxedStyle.Borders[wawEdgeBottom].Color = Qt::red;
    boxedStyle.FillPattern = 17;
    boxedStyle.ForegroundFillPatternColor = QColor(0xFF, 0xFF, 0x99);
    boxed->SetStyle(boxedStyle);

    const QJsonObject sheet = readBack(wb, dir)["sheets"].toArray().at(0).toObject();
    const QJsonObject t = cellAt(sheet, 0, 0);
    const QJsonObject tf = t["font"].toObject();
    EXPECT_EQ(tf["name"].toString(), "黑体");
    // Font size 16 is read back as height 320, that is 20 units per point.
    EXPECT_EQ(tf["height"].toInt(), 320);
    EXPECT_EQ(tf["weight"].toInt(), 700); // bold
    EXPECT_EQ(tf["colour"].toString(), "#123456");
    EXPECT_EQ(t["halign"].toInt(), 2);
    EXPECT_EQ(t["valign"].toInt(), 1);
    EXPECT_EQ(t["wrap"].toInt(), 1);

    const QJsonObject b = cellAt(sheet, 0, 1);
    const QJsonObject bf = b["font"].toObject();
    EXPECT_TRUE(bf["italic"].toBool());
    EXPECT_EQ(bf["underline"].toInt(), 1);
    EXPECT_EQ(bf["weight"].toInt(), 400);
    const QJsonObject border = b["border"].toObject();
    EXPECT_EQ(border["left"].toInt(), 1);
    EXPECT_EQ(border["right"].toInt(), 1);
    EXPECT_EQ(border["top"].toInt(), 1);
    EXPECT_EQ(border["bottom"].toInt(), 6);
    EXPECT_EQ(border["left_colour"].toString(), "#000000");
    EXPECT_EQ(border["bottom_colour"].toString(), "#ff0000");
    // Fill pattern 17 with a foreground colour is read back as pattern 1, with that colour.
    EXPECT_EQ(b["fill"].toObject()["pattern"].toInt(), 1);
    EXPECT_EQ(b["fill"].toObject()["colour"].toString(), "#ffff99");
}

TEST(XlsReadBack, LargeSheetCrossesSectorAndRecordLimits)
{
    // Thousands of strings: SST continued over many records, FAT in several sectors.
    QTemporaryDir dir;
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *s = wb.AddSheet();
    // There are 3000 distinct texts plus a number on each row, so the shared strings span many
    // records.
    for (int r = 0; r < 3000; ++r) {
        s->AddRange(0, r, 0, r)->SetValue(QStringLiteral("科目%1").arg(r));
        s->AddRange(1, r, 1, r)->SetValue(r * 0.5);
    }
    // One 5000-character text must also be reassembled whole by the reader.
    s->AddRange(2, 0, 2, 0)->SetValue(QString(5000, QChar(u'长')));

    const QJsonObject sheet = readBack(wb, dir)["sheets"].toArray().at(0).toObject();
    EXPECT_EQ(sheet["nrows"].toInt(), 3000);
    EXPECT_EQ(cellAt(sheet, 2999, 0)["value"].toString(), "科目2999");
    EXPECT_EQ(cellAt(sheet, 2999, 1)["value"].toDouble(), 1499.5);
    EXPECT_EQ(cellAt(sheet, 0, 2)["value"].toString(), QString(5000, QChar(u'长')));
}
