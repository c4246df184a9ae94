// HTML workbooks, parsed back by an HTML parser (BeautifulSoup).

#include "wawHTMLWriter.h"
#include "xlsfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Saves the workbook as HTML and runs the read_html.py check on the result, returning its JSON
// object. A failed save or parse is recorded as a non-fatal expectation, so the test goes on with
// an empty object and its own checks fail instead of crashing.
QJsonObject parse(const TwawXLSWorkbook &wb, const QString &path)
{
    QString error;
    EXPECT_TRUE(wb.SaveAsHTML(path, &error)) << error.toStdString();
    const QJsonDocument doc = RunPythonCheck("read_html.py", {path}, &error);
    EXPECT_FALSE(doc.isNull()) << error.toStdString();
    return doc.object();
}

// Returns the cell array of one table row of a parsed sheet. A row index past the end gives an
// empty array, because QJsonArray::at returns an undefined value there.
QJsonArray rowCells(const QJsonObject &sheet, int row)
{
    return sheet["rows"].toArray().at(row).toObject()["cells"].toArray();
}

} // namespace

TEST(HtmlWriter, FramesetTabsAndPlainSheet)
{
    QTemporaryDir dir;
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *s = wb.AddSheet();
    s->SetName(QStringLiteral("科目余额<表>"));
    s->AddRange(0, 0, 0, 0)->SetValue(QStringLiteral("库存现金"));
    s->AddRange(1, 0, 1, 0)->SetValue(1500.25);
    s->AddRange(0, 1, 0, 1)->SetValue(QStringLiteral("a  b\r\nc <&> \"q\""));
    s->Col(1)->SetWidthPixels(120);
    // A second, empty sheet still gets a tab of its own, which is why two tabs are expected below.
    wb.AddSheet();

    // The frameset title is the output path without its extension. The frame list holds the tab
    // header page first, then the first sheet's page, both inside a "rep_files" folder named after
    // the output file.
    const QJsonObject html = parse(wb, dir.filePath("rep.html"));
    EXPECT_EQ(html["title"].toString(), dir.filePath("rep"));
    EXPECT_EQ(html["frames"].toArray(), QJsonArray({"rep_files/header.htm", "rep_files/Sheet0.htm"}));
    EXPECT_TRUE(html["charset"].toArray().contains("text/html; charset=utf-8"));
    const QJsonArray tabs = html["tabs"].toArray();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs.at(0).toArray().at(0).toString(), "Sheet0.htm");
    EXPECT_EQ(tabs.at(0).toArray().at(1).toString(), QStringLiteral("科目余额<表>")); // escaped in the markup
    EXPECT_EQ(tabs.at(1).toArray().at(0).toString(), "Sheet1.htm");

    const QJsonObject sheet = html["sheets"].toArray().at(0).toObject();
    EXPECT_EQ(sheet["title"].toString(), QStringLiteral("科目余额<表>"));
    EXPECT_TRUE(sheet["charset"].toArray().contains("text/html; charset=utf-8"));
    EXPECT_TRUE(sheet["crlf"].toBool());
    EXPECT_EQ(sheet["classes"].toObject()["c0"].toString(), "border-collapse:collapse");
    // Without merged blocks the table starts with row 0, whose cells carry the widths.
    const QJsonArray row0 = rowCells(sheet, 0);
    ASSERT_EQ(row0.size(), 2);
    EXPECT_EQ(row0.at(0).toObject()["text"].toString(), QStringLiteral("库存现金"));
    EXPECT_EQ(row0.at(1).toObject()["text"].toString(), "1500.25");
    // Only column 1 was given a width (120 pixels), so only the second cell of row 0 carries an
    // inline width style.
    EXPECT_EQ(row0.at(1).toObject()["style"].toString(), "width:120px");
    // Equal fonts share one class.
    EXPECT_EQ(row0.at(0).toObject()["font"], row0.at(1).toObject()["font"]);
    // The CR LF pair becomes one <br/>, and <, & and > are escaped, while the double quote stays
    // literal in the markup.
    EXPECT_EQ(rowCells(sheet, 1).at(0).toObject()["html"].toString(),
              QStringLiteral("a \u00a0b<br/>c &lt;&amp;&gt; \"q\"")); // a blank after a blank is &nbsp;
    // The parser's list of CSS problems must be empty for a sheet written without merged blocks.
    EXPECT_EQ(html["css_problems"].toArray(), QJsonArray());
}

TEST(HtmlWriter, MergedBlocksStylesAndPictures)
{
    QTemporaryDir dir;
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *s = wb.AddSheet();
    // The bounds are left, top, right, bottom, so this block covers columns 0 to 2 and rows 0 to
    // 1. That is where rowspan 2 and colspan 3 below come from.
    TwawXLSRange *title = s->AddRange(0, 0, 2, 1);
    title->SetValue(QStringLiteral("现金流量表"));
    TwawCellStyle titleStyle;
    titleStyle.Font.Bold = true;
    titleStyle.Font.Size = 14;
    titleStyle.Font.Underline = true;
    titleStyle.Font.StrikeOut = true;
    titleStyle.HorizontalAlignment = 2;
    titleStyle.VerticalAlignment = 1;
    for (int e : {wawEdgeLeft, wawEdgeRight, wawEdgeTop, wawEdgeBottom})
        titleStyle.Borders[e].LineStyle = 1;
    title->SetStyle(titleStyle);
    TwawXLSRange *cell = s->AddRange(0, 2, 0, 2);
    cell->SetValue(7);
    TwawCellStyle cellStyle;
    cellStyle.Borders[wawEdgeBottom].LineStyle = 7;  // hair
    cellStyle.Borders[wawEdgeTop].LineStyle = 13;    // slanted dash-dot
    cellStyle.Borders[wawEdgeTop].Color = QColor(0x12, 0xab, 0xef);
    cellStyle.FillPattern = 17;
    cellStyle.ForegroundFillPatternColor = QColor(255, 255, 153);
    cellStyle.VerticalAlignment = 0;
    cell->SetStyle(cellStyle);
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    s->AddImage(4, 0, 5, 2, picture); // right of the last used column

    const QJsonObject sheet = parse(wb, dir.filePath("flow.htm"))["sheets"].toArray().at(0).toObject();
    const QJsonObject classes = sheet["classes"].toObject();
    // With a merged block the table begins with a sizing row of height 0.
    const QJsonArray rows = sheet["rows"].toArray();
    // Because the sizing row takes table row 0, sheet row 0 is table row 1 and sheet row 2 (the
    // boxed cell) is table row 3.
    EXPECT_EQ(rows.at(0).toObject()["style"].toString(), "height:0px");
    EXPECT_EQ(rowCells(sheet, 0).size(), 5); // table widened to the picture's columns
    const QJsonObject block = rowCells(sheet, 1).at(0).toObject();
    EXPECT_EQ(block["rowspan"].toInt(), 2);
    EXPECT_EQ(block["colspan"].toInt(), 3);
    EXPECT_EQ(classes[block["class"].toString()].toString(),
              "border:.5pt solid #000000;  vertical-align:middle; text-align:center;");
    EXPECT_EQ(classes[block["font"].toString()].toString(),
              "font-family : 'Arial'; font-size : 14pt; font-weight : bold; font-style : normal; "
              "text-decoration : underline line-through; color : #000000");
    // In table row 1, cell 0 is the three-column block, cell 1 an empty cell for column 3, and
    // cell 2 the picture.
    const QJsonObject picCell = rowCells(sheet, 1).at(2).toObject(); // after the block and an empty cell
    EXPECT_EQ(picCell["img"].toString(), "Sheet0_p0.bmp");
    EXPECT_TRUE(picCell["img_exists"].toBool());
    EXPECT_EQ(picCell["rowspan"].toInt(), 2);
    const QJsonObject boxed = rowCells(sheet, 3).at(0).toObject();
    EXPECT_EQ(boxed["text"].toString(), "7");
    // The hair bottom line comes out as .5pt solid, and the slanted dash-dot top as 1.0pt dashed
    // in its own colour. Fill pattern 17 turns the foreground colour into the background colour.
    EXPECT_EQ(classes[boxed["class"].toString()].toString(),
              "border-bottom: .5pt solid #000000;border-top: 1.0pt dashed #12abef; "
              "background-color:#ffff99; vertical-align:top; ");
    EXPECT_EQ(sheet["css_problems"].toArray(), QJsonArray());
    // The picture is written as a BMP file in the folder beside the page, where the img link
    // points.
    EXPECT_TRUE(QFile::exists(dir.filePath("flow_files/Sheet0_p0.bmp")));
}

TEST(HtmlWriter, FrameLinksSurviveUnusualFileNames)
{
    QTemporaryDir dir;
    TwawXLSWorkbook wb;
    wb.AddSheet()->AddRange(0, 0, 0, 0)->SetValue(QStringLiteral("余额"));
    // The frame link percent-encodes the file name: the space becomes %20, # becomes %23 and %
    // becomes %25. The Chinese characters become their UTF-8 bytes in percent form.
    const QJsonObject html = parse(wb, dir.filePath(QStringLiteral("报表 #1%.html")));
    EXPECT_EQ(html["frames"].toArray().at(1).toString(), "%E6%8A%A5%E8%A1%A8%20%231%25_files/Sheet0.htm");
    // The parser followed the links to the pages.
    EXPECT_EQ(html["sheets"].toArray().at(0).toObject()["rows"].toArray().size(), 1);
}

TEST(HtmlWriter, FailureIsReportedWithItsReason)
{
    QTemporaryDir dir;
    TwawXLSWorkbook wb;
    wb.AddSheet()->AddRange(0, 0, 0, 0)->SetValue(QStringLiteral("x"));
    // The pages' folder cannot be made: a file stands where it should go.
    QFile blocker(dir.filePath("out_files"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    // SaveAsHTML returns false, and the error text must name the folder that could not be made.
    EXPECT_FALSE(wb.SaveAsHTML(dir.filePath("out.html"), &error));
    EXPECT_TRUE(error.contains("out_files")) << error.toStdString();
}
