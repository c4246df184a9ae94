// The report document: measuring, geometry editing, border propagation, merging, copying
// and deleting lines, sub-pages.

#include "ZrReportClass.h"
#include "uMessageForm.h"

#include <QFontMetrics>
#include <QImage>

namespace {

int TextHeight(const TZrReportCell &cell, const QString &text)
{
    QImage device(4, 4, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(96 / 0.0254));
    device.setDotsPerMeterY(qRound(96 / 0.0254));
    const QFontMetrics metrics(cell.CreateFont(), &device);
    return metrics.boundingRect(QRect(0, 0, cell.Width() - 2 * cell.Indent(), 100000),
                                Qt::AlignTop | Qt::TextWordWrap, text).height();
}

int RightEdge(const TZrReportLine *line)
{
    const TZrReportCell *last = line->Cells().back();
    return last->Left() + last->Width();
}

} // namespace

TEST(Document, NewTableLaysCellsFromTheMargins)
{
    TZrReport report;
    report.NewTable(4, 3);
    ASSERT_EQ(report.LineCount(), 3);
    EXPECT_EQ(report.PageWidth, 794);
    EXPECT_EQ(report.MarginPixels.Left, 76);
    const TZrReportLine *line = report.Line(1);
    EXPECT_EQ(line->Cell(0)->Left(), 76);
    EXPECT_EQ(line->Cell(1)->Left(), 76 + line->Cell(0)->Width());
    EXPECT_EQ(line->Top(), report.Line(0)->Top() + report.Line(0)->GetHeight());
    // An empty cell is one line of its font ("汉") plus its borders plus 2.
    const TZrReportCell *cell = line->Cell(0);
    EXPECT_EQ(cell->RequiredHeight(), 1 + TextHeight(*cell, QStringLiteral("汉")) + 1 + 2);
}

TEST(Document, WidthsIndentsAndWrapping)
{
    TZrReport report;
    report.NewTable(3, 1);
    TZrReportLine *line = report.Line(0);
    const int right = RightEdge(line);
    TZrReportCell *first = line->Cell(0), *second = line->Cell(1);
    const int secondRight = second->Left() + second->Width();
    first->SetWidth(4);
    EXPECT_EQ(first->Width(), 10);
    EXPECT_EQ(second->Left(), first->Left() + 10);
    EXPECT_EQ(second->Left() + second->Width(), secondRight);
    EXPECT_EQ(RightEdge(line), right);

    for (int bad : {31, -1})
        first->SetIndent(bad);
    EXPECT_EQ(first->Indent(), 5);
    first->SetIndent(30);
    EXPECT_EQ(first->Indent(), 30);

    // Wrapping text grows the line; a one-line mode does not.
    TZrReportCell *third = line->Cell(2);
    const int oneLine = line->GetHeight();
    third->SetText(QStringLiteral("很长的一段文字，它在一个单元格里放不下，只好折成好几行才能全部显示出来。"));
    report.RelayoutAll();
    EXPECT_GT(line->GetHeight(), 2 * oneLine - 6);
    third->SetWrapMode(3);
    report.RelayoutAll();
    EXPECT_EQ(line->GetHeight(), oneLine);
}

TEST(Document, BordersPassToTheFacingSideOfExactNeighbours)
{
    TZrReport report;
    report.NewTable(2, 3);
    report.GetCell(2, 0)->SetWidth(50);   // line 2 no longer lines up with line 1
    report.RelayoutAll();
    const TZrBorder thick{3, 1, 0x0000FF};
    report.GetCell(1, 0)->SetSideBorder(bsTop, thick);
    EXPECT_EQ(report.GetCell(0, 0)->GetBorder(bsBottom), thick);
    report.GetCell(1, 0)->SetSideBorder(bsBottom, thick);
    EXPECT_NE(report.GetCell(2, 0)->GetBorder(bsTop), thick);
    report.GetCell(1, 0)->SetSideBorder(bsRight, thick);
    EXPECT_EQ(report.GetCell(1, 1)->GetBorder(bsLeft), thick);
    EXPECT_EQ(report.GetCell(1, 0)->GetContentRect().top(), report.GetCell(1, 0)->CellRect().Top + 3);
}

TEST(Document, MergingCells)
{
    TZrReport report;
    report.NewTable(3, 3);
    report.GetCell(0, 0)->SetText(QStringLiteral("甲"));
    report.GetCell(1, 0)->SetText(QStringLiteral("乙"));
    const int w0 = report.GetCell(0, 0)->Width(), w1 = report.GetCell(0, 1)->Width();
    // Two cells of one line become one wider cell.
    TZrReportCell *wide = report.MergeCells({report.GetCell(2, 0), report.GetCell(2, 1)});
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->Width(), w0 + w1);
    EXPECT_EQ(wide->GetSlaveCount(), 0);
    EXPECT_EQ(report.Line(2)->CellCount(), 2);
    // A 2 x 2 block: a master with one slave in the second line, the slave's text moved up.
    TZrReportCell *master = report.MergeCells(
        {report.GetCell(0, 0), report.GetCell(0, 1), report.GetCell(1, 0), report.GetCell(1, 1)});
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(master->GetSlaveCount(), 1);
    const TZrReportCell *slave = master->Slaves()[0];
    EXPECT_EQ(slave->Line()->Index(), 1);
    EXPECT_EQ(slave->Width(), master->Width());
    EXPECT_EQ(master->SourceText(), QStringLiteral("甲乙"));
    EXPECT_TRUE(slave->SourceText().isEmpty());
    EXPECT_EQ(master->CellRect().Bottom, report.Line(1)->GetRect().Bottom);

    // Cells that do not form a rectangle are not merged.
    TZrReport other;
    other.NewTable(3, 2);
    EXPECT_EQ(other.MergeCells({other.GetCell(0, 0), other.GetCell(1, 0), other.GetCell(1, 1)}), nullptr);
    EXPECT_EQ(other.Line(1)->CellCount(), 3);
}

TEST(Document, MergedTextGrowsOnlyTheLastLine)
{
    TZrReport report;
    report.NewTable(3, 3);
    const int height = report.Line(0)->GetHeight();
    TZrReportCell *master = report.MergeCells({report.GetCell(0, 0), report.GetCell(1, 0), report.GetCell(2, 0)});
    ASSERT_NE(master, nullptr);
    master->SetText(QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"
                                   "一二三四五六七八九十一二三四五六七八九十"));
    report.RelayoutAll();
    EXPECT_EQ(report.Line(0)->GetHeight(), height);
    EXPECT_EQ(report.Line(1)->GetHeight(), height);
    EXPECT_GT(report.Line(2)->GetHeight(), height);
    EXPECT_GE(master->CellRect().Bottom - master->CellRect().Top, master->MergedTextHeight());
}

TEST(Document, DeletingLinesOfMergedAreas)
{
    TZrReport report;
    report.NewTable(2, 4);
    TZrReportCell *master = report.MergeCells({report.GetCell(0, 0), report.GetCell(1, 0), report.GetCell(2, 0)});
    ASSERT_EQ(master->GetSlaveCount(), 2);
    report.DeleteLines(2, 2);
    EXPECT_EQ(master->GetSlaveCount(), 1);
    EXPECT_EQ(master->CellRect().Bottom, report.Line(1)->GetRect().Bottom);
    TZrReportCell *slave = report.GetCell(1, 0);
    report.DeleteLines(0, 0);
    EXPECT_EQ(report.GetCell(0, 0), slave);
    EXPECT_FALSE(slave->IsSlave());
    // Out of range: nothing.
    report.DeleteLines(5, 7);
    EXPECT_EQ(report.LineCount(), 2);
}

TEST(Document, CopyingLines)
{
    TZrReport report;
    report.NewTable(2, 3);
    report.GetCell(0, 1)->SetText(QStringLiteral("上"));
    report.AddLine();
    EXPECT_EQ(report.LineCount(), 4);
    EXPECT_EQ(report.GetCell(3, 0)->Width(), report.GetCell(2, 0)->Width());
    EXPECT_TRUE(report.GetCell(3, 1)->SourceText().isEmpty());

    // A one-line block whose cell is merged with the line below: the copy leads the area.
    TZrReportCell *master = report.MergeCells({report.GetCell(1, 0), report.GetCell(2, 0)});
    ASSERT_NE(master, nullptr);
    report.CopyLinesAbove(1, 1);
    ASSERT_EQ(report.LineCount(), 5);
    TZrReportCell *copy = report.GetCell(1, 0);
    ASSERT_EQ(copy->GetSlaveCount(), 2);
    EXPECT_EQ(copy->Slaves()[0], master);
    EXPECT_EQ(copy->Slaves()[1], report.GetCell(3, 0));

    // Below: text and format copied, merges inside the block rebuilt among the copies.
    TZrReport block;
    block.NewTable(2, 2);
    block.GetCell(0, 1)->SetText(QStringLiteral("文"));
    block.MergeCells({block.GetCell(0, 0), block.GetCell(1, 0)});
    block.CopyLinesBelow(0, 1);
    ASSERT_EQ(block.LineCount(), 4);
    EXPECT_EQ(block.GetCell(2, 1)->SourceText(), QStringLiteral("文"));
    ASSERT_EQ(block.GetCell(2, 0)->GetSlaveCount(), 1);
    EXPECT_EQ(block.GetCell(2, 0)->Slaves()[0], block.GetCell(3, 0));
    EXPECT_EQ(block.GetCell(0, 0)->GetSlaveCount(), 1);
    EXPECT_EQ(block.GetCell(0, 0)->Slaves()[0], block.GetCell(1, 0));
}

TEST(Document, InsertingCellCopiesAndChangingKinds)
{
    TZrReport report;
    report.NewTable(2, 2);
    report.GetCell(0, 0)->SetText(QStringLiteral("左"));
    report.CopyRegionBefore(QRect(QPoint(0, 0), QPoint(0, 1)));
    ASSERT_EQ(report.Line(0)->CellCount(), 3);
    EXPECT_EQ(report.GetCell(0, 0)->SourceText(), QStringLiteral("左"));
    EXPECT_EQ(report.GetCell(0, 1)->SourceText(), QStringLiteral("左"));
    EXPECT_EQ(report.Line(1)->CellCount(), 3);
    EXPECT_EQ(report.ChangeCellClass(9, 0, *report.GetCell(0, 0)), nullptr);
}

TEST(Document, SubPages)
{
    TZrReport report;
    auto *a = new TZrReport;
    auto *b = new TZrReport;
    report.AddSubPage(a);
    report.AddSubPage(b);
    a->SetPageName(QStringLiteral("明细"));
    TMessageFormScript script({QStringLiteral("myok")});
    b->SetPageName(QStringLiteral("明细"));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("已经存在一个名称为明细的页面!"));
    EXPECT_EQ(b->PageName(), QStringLiteral("主页面"));
    EXPECT_EQ(report.SubPageByName(QStringLiteral("明细")), a);
    try {
        report.GetSubPage(2);
        FAIL();
    } catch (const EZrError &e) {
        EXPECT_EQ(e.Message, QStringLiteral("子报表下标超出范围!(下标:2，上限:1)"));
    }
    std::vector<TZrReport *> all;
    report.GetAllPages(all);
    EXPECT_EQ(all.size(), 3u);
    delete a;
    EXPECT_EQ(report.GetSubPageCount(), 1);
}
