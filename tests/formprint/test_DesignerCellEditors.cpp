// The editors that double-clicking a chart, picture, rich-text or sub-report cell opens in
// the designer: a confirmed change reaches the generated pages, a cancelled one changes
// nothing; pictures load through Qt's image readers and a file that is no picture is refused.

#include "DesignerTest.h"

#include "ReportFixture.h"
#include "StyleReports.h"
#include "ZrCellEditors.h"
#include "ZrCells.h"
#include "ZrPickers.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Lines: a picture, a rich text, a chart and a sub-report cell in the first column.
struct CellKindsReport
{
    // Two rows, 甲 at 30 and 乙 at 50. The later expectations rest on these values: the sum is 80,
    // the count is 2, and doubled they give 60 and 100.
    TZrMemoryDataSet sales{QStringLiteral("销售")};
    TZrReport report;
    // Kept as a pointer so that the constructor can fill it after handing it to AddSubPage.
    TZrReport *annex = new TZrReport;

    CellKindsReport()
    {
        sales.AddField(QStringLiteral("类别"));
        sales.AddField(QStringLiteral("金额"), TZrFieldKind::fkNumber);
        sales.AppendRow({QStringLiteral("甲"), 30});
        sales.AppendRow({QStringLiteral("乙"), 50});
        report.DataSets().AddDataSet(QStringLiteral("销售"), &sales);
        // Four lines of two cells each. Column 0 is turned into the special kinds below, and
        // column 1 keeps plain text, including 第四行 on the sub-report's line.
        FillLines(report, {{QStringLiteral("图"), QStringLiteral("第一行")},
                           {QString(), QStringLiteral("第二行")},
                           {QString(), QStringLiteral("第三行")},
                           {QString(), QStringLiteral("第四行")}});
        report.ChangeCellClass(0, 0, TZrPicture());
        report.ChangeCellClass(0, 1, TZrRichText());
        report.ChangeCellClass(0, 2, TZrChart());
        report.ChangeCellClass(0, 3, TZrSubReport());
        // Each line gets a fixed height of 60, and RelayoutAll recomputes the cell rectangles that
        // EditCell aims its double-click at.
        for (int line = 0; line < 4; ++line)
            report.Line(line)->SetFixedHeight(60);
        report.RelayoutAll();
        // 其他 is added before 附表, so the sub-report dialog lists two pages with 附表 at index 1.
        auto *other = new TZrReport;
        report.AddSubPage(other);
        other->SetPageName(QStringLiteral("其他"));
        report.AddSubPage(annex);
        annex->SetPageName(QStringLiteral("附表"));
        FillLines(*annex, {{QStringLiteral("附表内容")}});
    }
    // Dereferences the cast result, so callers must ask for the kind that line was given.
    template <typename T> T &Cell(int line) { return *dynamic_cast<T *>(report.GetCell(line, 0)); }
    // Serialises the whole report. Comparing these bytes with an earlier copy shows that a
    // cancelled editor left every cell unchanged.
    QByteArray Saved()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        report.SaveToStream(buffer);
        return buffer.data();
    }
};

// The first generated page read back.
std::unique_ptr<TZrReport> FirstPage(TZrReport &report)
{
    // Prepare generates the pages. EXPECT is used because an ASSERT cannot sit in a function that
    // returns a value; with no pages an empty report comes back and the caller's later asserts
    // fail.
    report.Prepare();
    auto page = std::make_unique<TZrReport>();
    EXPECT_GT(report.PageCount(), 0);
    if (report.PageCount() > 0)
        report.ReadPage(0, *page);
    return page;
}

} // namespace

class DesignerCellEditors : public DesignerTest
{
};

TEST_F(DesignerCellEditors, PicturesLoadThroughTheImageReadersAndBadFilesAreRefused)
{
    QTemporaryDir dir;
    QImage image(24, 12, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The names give no extension to 另存, so the saved file's type comes from the editor's default.
    const QString png = dir.filePath(QStringLiteral("红.png")), bad = dir.filePath(QStringLiteral("坏.png"));
    const QString saved = dir.filePath(QStringLiteral("另存"));
    ASSERT_TRUE(image.save(png));
    // A text file with a .png name, so that refusal has to come from the content and not the
    // extension.
    QFile text(bad);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture here");
    text.close();

    CellKindsReport kinds;
    const QByteArray before = kinds.Saved();
    DesignReport(kinds.report, [&](TfrmDesignel &designer) {
        // Loaded and cleared, then cancelled: nothing changes.
        EditCell<TZrPicEditor>(designer, 0, [&](TZrPicEditor &editor) {
            WhenFileChosen(png);
            // BitBtn1 opens the file dialog that WhenFileChosen has just armed; the handler must
            // be in place before each click.
            QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
            EXPECT_EQ(editor.Image1->pixmap().size(), QSize(24, 12));
            // BitBtn3 clears the picture.
            QTest::mouseClick(editor.BitBtn3, Qt::LeftButton);
            EXPECT_TRUE(editor.Image1->pixmap().isNull());
            WhenFileChosen(png);
            QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
            // BitBtn5 closes without taking the picture, so the saved bytes must still equal
            // before.
            QTest::mouseClick(editor.BitBtn5, Qt::LeftButton);
        });
        EXPECT_EQ(kinds.Saved(), before);

        EditCell<TZrPicEditor>(designer, 0, [&](TZrPicEditor &editor) {
            WhenFileChosen(png);
            QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
            {
                // The braces limit the scripted answer myok to the single refusal message expected
                // here.
                TMessageFormScript script({QStringLiteral("myok")});
                WhenFileChosen(bad);
                QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
                ASSERT_EQ(script.Shown.size(), 1);
                EXPECT_EQ(script.Shown[0].Text, QStringLiteral("无法装入图像文件坏.png，它不是可以识别的图像。"));
            }
            // The refused file leaves the earlier 24×12 picture in place.
            EXPECT_EQ(editor.Image1->pixmap().size(), QSize(24, 12));
            // Saved as a bitmap by default.
            WhenFileChosen(saved);
            // BitBtn2 saves to the chosen name, and .bmp is appended to it. BitBtn4 then confirms
            // the editor.
            QTest::mouseClick(editor.BitBtn2, Qt::LeftButton);
            QTest::mouseClick(editor.BitBtn4, Qt::LeftButton);
        });
    });
    EXPECT_EQ(QImage(saved + QStringLiteral(".bmp")).size(), QSize(24, 12));
    auto page = FirstPage(kinds.report);
    auto *picture = dynamic_cast<TZrPicture *>(page->GetCell(0, 0));
    ASSERT_NE(picture, nullptr);
    // Pixel (3,3) lies inside the 24×12 red fill.
    EXPECT_EQ(picture->Picture().Graphic.Image.size(), QSize(24, 12));
    EXPECT_EQ(picture->Picture().Graphic.Image.pixelColor(3, 3), QColor(Qt::red));
}

TEST_F(DesignerCellEditors, RichTextTakesExpressionsInItsMarks)
{
    CellKindsReport kinds;
    const QByteArray before = kinds.Saved();
    // Arms a handler for the next expression builder: it checks the builder's starting text, types
    // the expression and presses Button1. It has to be called before every ExprBtn click.
    const auto builder = [](const QString &start, const QString &typed) {
        WhenModalShows<TZrExprForm>([start, typed](TZrExprForm &form) {
            EXPECT_EQ(form.ExprMemo->toPlainText(), start);
            form.ExprMemo->setPlainText(typed);
            QTest::mouseClick(form.Button1, Qt::LeftButton);
        });
    };
    DesignReport(kinds.report, [&](TfrmDesignel &designer) {
        EditCell<TZrRichEdForm>(designer, 1, [&](TZrRichEdForm &form) {
            form.RichEdit1->insertPlainText(QStringLiteral("不要"));
            QTest::mouseClick(form.CancBtn, Qt::LeftButton);
        });
        EXPECT_EQ(kinds.Saved(), before);

        EditCell<TZrRichEdForm>(designer, 1, [&](TZrRichEdForm &form) {
            ASSERT_TRUE(form.ExprBtn->isVisible());
            form.RichEdit1->insertPlainText(QStringLiteral("合计"));
            // With no selection the builder opens empty, and the typed expression is inserted
            // wrapped as &[...]. The next one, typed already wrapped as &[count(销售)], is not
            // wrapped a second time.
            builder(QString(), QStringLiteral("sum(销售, 销售.金额)"));
            QTest::mouseClick(form.ExprBtn, Qt::LeftButton);
            form.RichEdit1->insertPlainText(QStringLiteral("，笔数"));
            builder(QString(), QStringLiteral("&[count(销售)]"));
            QTest::mouseClick(form.ExprBtn, Qt::LeftButton);
            EXPECT_EQ(form.RichEdit1->toPlainText(), QStringLiteral("合计&[sum(销售, 销售.金额)]，笔数&[count(销售)]"));
            // The selection opens the builder and is replaced.
            QTextCursor cursor = form.RichEdit1->textCursor();
            // Selects the first two characters, 合计. The builder opens with them, and the typed
            // '总额' replaces them.
            cursor.setPosition(0);
            cursor.setPosition(2, QTextCursor::KeepAnchor);
            form.RichEdit1->setTextCursor(cursor);
            builder(QStringLiteral("合计"), QStringLiteral("'总额'"));
            QTest::mouseClick(form.ExprBtn, Qt::LeftButton);
            QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        });
    });
    auto page = FirstPage(kinds.report);
    auto *rich = dynamic_cast<TZrRichText *>(page->GetCell(1, 0));
    ASSERT_NE(rich, nullptr);
    // On the generated page the marks are evaluated: '总额' gives 总额, sum 30+50 gives 80, and count
    // gives 2 rows.
    EXPECT_EQ(rich->RichEdit().toPlainText(), QStringLiteral("总额80，笔数2"));
}

TEST_F(DesignerCellEditors, ChartSettingsAndFormulasAreTakenOnOk)
{
    CellKindsReport kinds;
    const QByteArray before = kinds.Saved();
    DesignReport(kinds.report, [&](TfrmDesignel &designer) {
        EditCell<TZrChartForm>(designer, 2, [&](TZrChartForm &form) {
            // SB[0] and RB[0] are the chart's defaults.
            EXPECT_TRUE(form.SB[0]->isChecked());
            EXPECT_TRUE(form.RB[0]->isChecked());
            form.SB[5]->click();
            form.E1->setText(QStringLiteral("销售.类别"));
            // The builder on an empty value box opens empty; cancelling it keeps the box.
            WhenModalShows<TZrExprForm>([](TZrExprForm &builder) {
                EXPECT_TRUE(builder.ExprMemo->toPlainText().isEmpty());
                QTest::mouseClick(builder.Button2, Qt::LeftButton);
            });
            QTest::mouseClick(form.B2, Qt::LeftButton);
            EXPECT_TRUE(form.E2->text().isEmpty());
            QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
        });
        EXPECT_EQ(kinds.Saved(), before);

        EditCell<TZrChartForm>(designer, 2, [&](TZrChartForm &form) {
            // SB[3], RB[2] and CB[2] unchecked end up as Kind 3, MarksStyle 2 and Legend 0 after
            // OK.
            form.SB[3]->click();
            form.RB[2]->setChecked(true);
            form.CB[2]->setChecked(false);
            // Row 0 of the table list is the only dataset, 销售, and Button1 writes its name into
            // E5.
            WhenModalShows<TZrGetTableForm>([](TZrGetTableForm &tables) {
                tables.CategoryLB->setCurrentRow(0);
                QTest::mouseClick(tables.Button1, Qt::LeftButton);
            });
            QTest::mouseClick(form.B5, Qt::LeftButton);
            EXPECT_EQ(form.E5->text(), QStringLiteral("销售"));
            form.E1->setText(QStringLiteral("销售.类别"));
            WhenModalShows<TZrExprForm>([](TZrExprForm &builder) {
                builder.ExprMemo->setPlainText(QStringLiteral("销售.金额*2"));
                QTest::mouseClick(builder.Button1, Qt::LeftButton);
            });
            QTest::mouseClick(form.B2, Qt::LeftButton);
            form.E3->setFocus();
            // Typing over the selection keeps only the digit: x1 becomes 1, which OK stores as
            // TopN 1.
            form.E3->selectAll();
            QTest::keyClicks(form.E3, QStringLiteral("x1"));
            EXPECT_EQ(form.E3->text(), QStringLiteral("1"));
            QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        });
    });
    TZrChart &chart = kinds.Cell<TZrChart>(2);
    EXPECT_EQ(chart.Settings.Kind, 3);
    EXPECT_EQ(chart.Settings.MarksStyle, 2);
    EXPECT_EQ(chart.Settings.Legend, 0);
    EXPECT_EQ(chart.Settings.TopN, 1);
    EXPECT_EQ(chart.DataName, QStringLiteral("销售"));
    // New formulas are evaluated at once.
    EXPECT_EQ(chart.DataRows, QStringList({QStringLiteral("甲;乙;"), QStringLiteral("60;100;")}));
    auto page = FirstPage(kinds.report);
    auto *generated = dynamic_cast<TZrChart *>(page->GetCell(2, 0));
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->LabelFormula, QStringLiteral("销售.类别"));
    EXPECT_EQ(generated->ValueFormula, QStringLiteral("销售.金额*2"));
    EXPECT_EQ(generated->Settings.Kind, 3);
    EXPECT_FALSE(generated->Rendered.isEmpty());
    // The rendered bytes must decode as an image.
    EXPECT_FALSE(QImage::fromData(generated->Rendered).isNull());
}

TEST_F(DesignerCellEditors, ATopCountThatIsNoWholeNumberIsRefusedWithAMessage)
{
    CellKindsReport kinds;
    // Preset to 4, so the test can show that refused entries never overwrite it.
    kinds.Cell<TZrChart>(2).Settings.TopN = 4;
    DesignReport(kinds.report, [&](TfrmDesignel &designer) {
        EditCell<TZrChartForm>(designer, 2, [&](TZrChartForm &form) {
            // setText skips the keyboard filtering seen in the chart test, so each bad text
            // reaches OK: 2.5 is not whole, -1 is below zero, 二 is not digits. The tab is reset
            // each round, and after the refusal the box must be visible again.
            for (const QString &bad : {QStringLiteral("2.5"), QStringLiteral("-1"), QStringLiteral("二")}) {
                form.PageControl1->setCurrentIndex(0);
                form.E3->setText(bad);
                TMessageFormScript script({QStringLiteral("myok")});
                QTest::mouseClick(form.OkBtn, Qt::LeftButton);
                ASSERT_EQ(script.Shown.size(), 1) << bad.toStdString();
                EXPECT_EQ(script.Shown[0].Text, QStringLiteral("只显示前N个较大值须是一个不小于0的整数！"));
                EXPECT_TRUE(form.isVisible());
                EXPECT_TRUE(form.E3->isVisible());
            }
            EXPECT_EQ(kinds.Cell<TZrChart>(2).Settings.TopN, 4);
            // Surrounding spaces are accepted and give 3.
            form.E3->setText(QStringLiteral(" 3 "));
            QTest::mouseClick(form.OkBtn, Qt::LeftButton);
            EXPECT_FALSE(form.isVisible());
        });
        EXPECT_EQ(kinds.Cell<TZrChart>(2).Settings.TopN, 3);
        // An empty box means every value.
        EditCell<TZrChartForm>(designer, 2, [&](TZrChartForm &form) {
            form.E3->clear();
            QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        });
        EXPECT_EQ(kinds.Cell<TZrChart>(2).Settings.TopN, 0);
    });
}

TEST_F(DesignerCellEditors, SubReportCellNamesTheSubPageThatReplacesItsLine)
{
    CellKindsReport kinds;
    const QByteArray before = kinds.Saved();
    DesignReport(kinds.report, [&](TfrmDesignel &designer) {
        EditCell<TDlgSubReportEd>(designer, 3, [&](TDlgSubReportEd &dialog) {
            // Two sub-pages are listed, 其他 and 附表. None is current (-1) while the cell names no
            // page; the choice is then cancelled.
            ASSERT_EQ(dialog.CBSubReport->count(), 2);
            EXPECT_EQ(dialog.CBSubReport->itemText(1), QStringLiteral("附表"));
            EXPECT_EQ(dialog.CBSubReport->currentIndex(), -1);
            dialog.CBSubReport->setCurrentIndex(1);
            QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
        });
        EXPECT_EQ(kinds.Saved(), before);
        EditCell<TDlgSubReportEd>(designer, 3, [&](TDlgSubReportEd &dialog) {
            dialog.CBSubReport->setCurrentIndex(1);
            QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
        });
    });
    EXPECT_EQ(kinds.Cell<TZrSubReport>(3).SubPageName, QStringLiteral("附表"));
    const auto pages = GeneratedPages(kinds.report);
    ASSERT_FALSE(pages.empty());
    // The generated first page shows the sub-page's text in place of the line's own 第四行.
    EXPECT_TRUE(pages[0].join(QLatin1Char('\n')).contains(QStringLiteral("附表内容"))) << pages[0].join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(pages[0].join(QLatin1Char('\n')).contains(QStringLiteral("第四行")));
}
