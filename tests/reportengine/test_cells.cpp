// Cell evaluation, the cell kinds and their formats, painting, header and footer, paper.

#include "ReportFixture.h"
#include "ZrCells.h"
#include "ZrFormat.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>

namespace {

// A one-line report whose cell 0 can be replaced by a cell of any kind.
struct OneCell
{
    TZrReport report;
    OneCell() { report.NewTable(2, 2); }
    template <class Kind> Kind *Make()
    {
        Kind prototype;
        return static_cast<Kind *>(report.ChangeCellClass(0, 0, prototype));
    }
    TZrReportCell *Plain() { return report.GetCell(0, 0); }
};

QImage Canvas(QColor fill = Qt::gray)
{
    QImage image(794, 300, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

} // namespace

TEST(CellEvaluation, WhatCountsAsFormulaOrFieldReference)
{
    TZrMemoryDataSet ds(QStringLiteral("cds"));
    FillDetail(ds, {{7, QVariant(12.5), QStringLiteral("注")}});
    const struct
    {
        const char *source, *shown;
    } cases[] = {
        {"=1", "=1"}, {"'ab", "'ab"}, {"'ab.", "'ab."}, {" '明细.金额", " '明细.金额"},
        {"'明细.金额", "12.5"}, {"'明细.备注", "注"}, {"=明细.单号*2", "14"}, {"=0", "=0"}, {"=1-1", ""},
        {"='0'", "0"}, {"'明细.金额$", "12.5"},
    };
    for (const auto &c : cases) {
        OneCell one;
        one.report.DataSets().AddDataSet(QStringLiteral("明细"), &ds);
        ds.First();
        one.Plain()->SetText(QString::fromUtf8(c.source));
        EXPECT_EQ(one.Plain()->GetDisplayText(), QString::fromUtf8(c.shown)) << c.source;
    }
}

TEST(CellEvaluation, FailingFormulaNamesItsCell)
{
    OneCell one;
    one.report.NewTable(3, 3);
    try {
        one.report.GetCell(2, 1)->SetText(QStringLiteral("=1+没有的名字"));
        FAIL();
    } catch (const EZrError &e) {
        EXPECT_TRUE(e.Message.endsWith(QStringLiteral("\r\n单元格[3行,2格] 表达式: 1+没有的名字")))
            << e.Message.toStdString();
    }
    // A value a number cell cannot take sets the error flag; the cell paints nothing.
    auto *number = one.Make<TZrNumeric>();
    number->SetText(QStringLiteral("='abc'"));
    EXPECT_TRUE(number->HasError());
}

TEST(CellEvaluation, GeneratingFreezesAllButPageNumberFormulas)
{
    OneCell one;
    one.report.SetState(rsGenerating);
    one.Plain()->SetText(QStringLiteral("=1+2"));
    EXPECT_EQ(one.Plain()->SourceText(), QStringLiteral("3"));
    TZrReportCell *pages = one.report.GetCell(0, 1);
    pages->SetText(QStringLiteral("=总页数#"));
    EXPECT_EQ(pages->SourceText(), QStringLiteral("=总页数#"));
    one.report.SetState(rsGenerating | rsSecondPass);
    ZrGlobalVar().TotalPages = 5;
    pages->Evaluate();
    ZrGlobalVar().Reset();
    EXPECT_EQ(pages->SourceText(), QStringLiteral("5"));
}

TEST(CellKinds, NumbersAndDates)
{
    OneCell one;
    auto *number = one.Make<TZrNumeric>();
    EXPECT_EQ(number->GetDisplayText(), QString());
    number->SetFormat(QStringLiteral("0.00"));
    EXPECT_EQ(number->GetDisplayText(), QStringLiteral("0.00"));
    number->SetAsFloat(1);
    number->SetValue(TZrVariant(1.0000004));
    EXPECT_EQ(number->GetAsFloat(), 1.0);
    number->SetFormat(QStringLiteral(",0.00"));
    number->SetAsFloat(-1233.03);
    EXPECT_EQ(number->GetDisplayText(), QStringLiteral("-1,233.03"));
    number->SetValueText(QString());
    EXPECT_EQ(number->GetAsFloat(), 0.0);
    EXPECT_THROW(number->SetValueText(QStringLiteral("不是数")), EZrError);

    auto *date = static_cast<TZrDateTime *>(one.report.ChangeCellClass(1, 0, TZrDateTime()));
    date->SetFormat(QStringLiteral("YYYY-MM-DD"));
    EXPECT_EQ(date->GetDisplayText(), QString());
    date->SetValue(TZrVariant::DateTime(ZrTexts::TextToDate(QStringLiteral("2003-07-18"))));
    EXPECT_EQ(date->GetDisplayText(), QStringLiteral("2003-07-18"));
    date->SetValueText(QStringLiteral("2003-07-18 12:01:00"));
    date->SetFormat(QStringLiteral("YY-M-D HH:MM"));
    EXPECT_EQ(date->GetDisplayText(), QStringLiteral("03-7-18 12:01"));
}

TEST(CellKinds, FormatRegistry)
{
    TZrFormatManager &formats = ZrFormatManager();
    QStringList names;
    formats.GetKindNames(names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("常规"), QStringLiteral("数值"), QStringLiteral("日期/时间"),
                                  QStringLiteral("Rich文本"), QStringLiteral("图像"), QStringLiteral("条形码"),
                                  QStringLiteral("图表对象"), QStringLiteral("中式帐薄"), QStringLiteral("子报表"),
                                  QStringLiteral("OLE对象")}));
    QStringList list, samples;
    formats.GetFormats(QStringLiteral("数值"), list, samples);
    EXPECT_EQ(list, (QStringList{QStringLiteral("无"), QStringLiteral("0.00"), QStringLiteral(",0.00"),
                                 QStringLiteral(",0.000"), QStringLiteral("#.##"), QStringLiteral(",#.##"),
                                 QStringLiteral(",0.##")}));
    EXPECT_EQ(samples.value(1), QStringLiteral("12.10/总是固定两位小数点，有利于对齐。"));
    formats.GetFormats(QStringLiteral("日期/时间"), list, samples);
    EXPECT_EQ(samples.last(), QStringLiteral(" 2003/07/19"));
    EXPECT_THROW(formats.GetFormats(QStringLiteral("没有"), list, samples), EZrError);
    // Kinds are found by the byte sum of their class names.
    EXPECT_STREQ(formats.CellClassById(ZrCellKindId("TZrMoney"))->ClassName(), "TZrMoney");
    EXPECT_EQ(formats.CellClassById(0x1234), nullptr);
}

TEST(CellKinds, ChartTopNAndNumbers)
{
    EXPECT_EQ(TZrChart::ParseNumber(QStringLiteral("-1,234.5")), 1234.5);
    EXPECT_EQ(TZrChart::ParseNumber(QStringLiteral("约 12 元")), 12.0);
    OneCell one;
    auto *chart = one.Make<TZrChart>();
    chart->DataRows = {QStringLiteral("a;b;c;"), QStringLiteral("5;1;3;")};
    chart->Settings.TopN = 2;
    chart->OthersLabel = QStringLiteral("其它");
    ASSERT_TRUE(chart->BuildChart());
    ASSERT_EQ(chart->Series().size(), 1u);
    EXPECT_EQ(chart->Series()[0].Labels, (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("其它")}));
    EXPECT_EQ(chart->Series()[0].Values, (std::vector<double>{5, 3, 1}));
    EXPECT_FALSE(chart->Rendered.isEmpty());
    chart->DataRows = {QStringLiteral("a;b;"), QStringLiteral("5;")};
    EXPECT_FALSE(chart->BuildChart());

    // Copying a chart keeps the target's others label.
    auto *target = static_cast<TZrChart *>(one.report.ChangeCellClass(1, 0, TZrChart()));
    target->OthersLabel = QStringLiteral("剩余");
    target->Assign(*chart, true, false, true);
    EXPECT_EQ(target->OthersLabel, QStringLiteral("剩余"));
    EXPECT_EQ(target->DataRows, chart->DataRows);

    // From a data binding: one point per record.
    TZrMemoryDataSet ds(QStringLiteral("cds"));
    FillDetail(ds, {{1, QVariant(10), QStringLiteral("甲")}, {2, QVariant(30), QStringLiteral("乙")}});
    one.report.DataSets().AddDataSet(QStringLiteral("明细"), &ds);
    target->DataName = QStringLiteral("明细");
    target->LabelFormula = QStringLiteral("明细.备注");
    target->ValueFormula = QStringLiteral("明细.金额");
    target->Settings.TopN = 0;
    target->Evaluate();
    EXPECT_EQ(target->DataRows, (QStringList{QStringLiteral("甲;乙;"), QStringLiteral("10;30;")}));
}

TEST(CellKinds, RichTextPlaceholders)
{
    OneCell one;
    auto *rich = one.Make<TZrRichText>();
    rich->RichEdit().setPlainText(QStringLiteral("共&[总页数#]页 &[没有的名字] &[1+1"));
    ZrGlobalVar().TotalPages = 5;
    rich->Evaluate();
    ZrGlobalVar().Reset();
    EXPECT_EQ(rich->RichEdit().toPlainText(), QStringLiteral("共5页 &[没有的名字] &[1+1"));
}

TEST(CellPainting, FillsBordersSlavesAndEmptyBarcodes)
{
    OneCell one;
    one.report.NewTable(2, 2);
    TZrReportCell *cell = one.report.GetCell(0, 0);
    for (int side = 0; side < 4; ++side)
        cell->SetSideBorder(side, TZrBorder{1, 5, 0});
    const TZrRect r = cell->CellRect();
    const QPoint inside(r.Left + 3, r.Top + 3), onEdge(r.Left, (r.Top + r.Bottom) / 2);
    for (int mode : {0, 1}) {
        QImage image = Canvas();
        QPainter painter(&image);
        cell->PaintCell(painter, mode);
        painter.end();
        // White is no fill; a side without a border shows the grey grid line on screen only.
        EXPECT_EQ(image.pixelColor(inside), QColor(Qt::gray));
        EXPECT_EQ(image.pixelColor(onEdge), mode == 0 ? QColor(213, 213, 213) : QColor(Qt::gray));
    }
    cell->SetFillColor(0x00FF00);
    QImage filled = Canvas();
    {
        QPainter painter(&filled);
        cell->PaintCell(painter, 1);
    }
    EXPECT_EQ(filled.pixelColor(inside), QColor(0, 255, 0));

    TZrReportCell *master = one.report.MergeCells({one.report.GetCell(0, 1), one.report.GetCell(1, 1)});
    TZrReportCell *slave = master->Slaves()[0];
    slave->SetFillColor(0x0000FF);
    QImage untouched = Canvas();
    {
        QPainter painter(&untouched);
        slave->PaintCell(painter, 0);
    }
    EXPECT_EQ(untouched, Canvas());

    auto *barcode = static_cast<TZrBarC *>(one.report.ChangeCellClass(0, 1, TZrBarC()));
    QImage empty = Canvas();
    {
        QPainter painter(&empty);
        barcode->PaintContent(QRect(0, 0, 100, 40), painter);
    }
    EXPECT_EQ(empty, Canvas());
    barcode->SetText(QStringLiteral("LEDRA"));
    {
        QPainter painter(&empty);
        barcode->PaintContent(QRect(0, 0, 200, 40), painter);
    }
    EXPECT_EQ(empty.pixelColor(199, 39), QColor(Qt::white));
    EXPECT_NE(empty, Canvas());
}

TEST(CellPainting, PicturesShrinkToFitButNeverGrow)
{
    OneCell one;
    auto *cell = one.Make<TZrPicture>();
    TPicture picture;
    picture.Graphic.Class = TZrPictureClass::Bitmap;
    picture.Graphic.Image = QImage(400, 100, QImage::Format_RGB32);
    picture.Graphic.Image.fill(Qt::red);
    cell->SetPicture(&picture);
    cell->KeepProportions = true;
    QImage image = Canvas();
    {
        QPainter painter(&image);
        cell->PaintContent(QRect(0, 0, 199, 199), painter);
    }
    // Width limits: 400 x 100 becomes 200 x 50.
    EXPECT_EQ(image.pixelColor(190, 45), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(190, 60), QColor(Qt::gray));
    cell->AutoStretch = false;
    QImage overflow = Canvas();
    {
        QPainter painter(&overflow);
        cell->PaintContent(QRect(0, 0, 100, 20), painter);
    }
    EXPECT_EQ(overflow.pixelColor(390, 90), QColor(Qt::red));
}

TEST(HeaderFooter, FieldsAndSeparator)
{
    TZrPgHeadFoot header;
    header.RichEdit().setPlainText(QStringLiteral("第&[页码]页 共&[总页数]页"));
    header.ReplaceFields(2, 5);
    EXPECT_EQ(header.RichEdit().toPlainText(), QStringLiteral("第2页 共5页"));
    header.Printed = true;
    header.Separator = true;
    header.RichEdit().clear();
    QImage image = Canvas(Qt::white);
    {
        QPainter painter(&image);
        header.Paint(true, painter, QRect(10, 10, 300, 40));
    }
    // The rectangle's bottom is y = 49; the line lies one pixel above it.
    EXPECT_EQ(image.pixelColor(100, 48), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(100, 49), QColor(Qt::white));
}

TEST(Paper, PaperInfoView)
{
    TZrReport report;
    EXPECT_EQ(report.PaperInfo().PaperSize(), zrA4);
    report.PaperCode = 256;
    EXPECT_EQ(report.PaperInfo().PaperSize(), zrCustom);
    report.PaperInfo().SetPaperSize(zrA4);
    EXPECT_EQ(report.PaperCode, 9);
    report.PaperInfo().SetPaperSize(zrCustom);
    EXPECT_EQ(report.PaperCode, 256);
    report.PaperInfo().SetMargin(0, 100);
    EXPECT_EQ(report.MarginTenths.Left, 100);
    EXPECT_EQ(report.MarginPixels.Left, 38);
}
