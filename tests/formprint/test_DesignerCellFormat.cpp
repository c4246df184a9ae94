// 单元格属性 from the designer: kind, kind settings, alignment, font, borders and fill reach
// every selected cell on OK, and nothing changes without a change or on Cancel.

#include "DesignerTest.h"

#include "StyleReports.h"
#include "ZrCells.h"
#include "ZrColorBox.h"
#include "ZrFormatForm.h"
#include "ZrKitWidgets.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Serialised bytes of the whole report, compared before and after the designer to prove that
// nothing changed.
QByteArray Saved(TZrReport &report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    report.SaveToStream(buffer);
    return buffer.data();
}

// Adds the cell to the selection with a shift-click.
void ShiftClickCell(TfrmDesignel &designer, int line, int cell)
{
    const TZrRect &r = designer.ZrReportCtrl1->Report()->GetCell(line, cell)->CellRect();
    const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QTest::mouseMove(designer.ZrReportCtrl1, middle);
    QTest::mouseClick(designer.ZrReportCtrl1, Qt::LeftButton, Qt::ShiftModifier, middle);
}

// Selects the block between two cells by dragging.
void DragOver(TfrmDesignel &designer, int line1, int cell1, int line2, int cell2)
{
    const auto middle = [&](int line, int cell) {
        const TZrRect &r = designer.ZrReportCtrl1->Report()->GetCell(line, cell)->CellRect();
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    // Move, press, move, release: the press and release sit on the two cells' centres, so the
    // selection spans the block between them. Four cells are selected for (0,0) to (1,1).
    QTest::mouseMove(designer.ZrReportCtrl1, middle(line1, cell1));
    QTest::mousePress(designer.ZrReportCtrl1, Qt::LeftButton, {}, middle(line1, cell1));
    QTest::mouseMove(designer.ZrReportCtrl1, middle(line2, cell2));
    QTest::mouseRelease(designer.ZrReportCtrl1, Qt::LeftButton, {}, middle(line2, cell2));
}

// A border of width 1 in the given style, with colour 0.
TZrBorder Line(quint8 style) { return TZrBorder{1, style, 0}; }

} // namespace

class DesignerCellFormat : public DesignerTest
{
};

TEST_F(DesignerCellFormat, OkWithoutChangesAndCancelLeaveTheCellsAsTheyAre)
{
    TZrReport report;
    FillLines(report, {{QStringLiteral("甲"), QStringLiteral("12.5")}, {QStringLiteral("乙"), QStringLiteral("7")}});
    // ChangeCellClass takes the cell first, so this is GetCell(0, 1), the 12.5 cell that the
    // dialog later shows as 数值.
    TZrReportCell *number = report.ChangeCellClass(1, 0, TZrNumeric());
    number->SetFormat(QStringLiteral("#,##0.000 元"));   // not among the listed formats
    report.GetCell(0, 0)->SetSideBorder(bsRight, Line(2));
    const QByteArray before = Saved(report);
    DesignReport(report, [&](TfrmDesignel &designer) {
        // A numeric cell and a plain cell are selected together; the list shows 常规, and OK without
        // a change must not turn the numeric cell plain.
        ClickCell(designer, 0, 1);
        ShiftClickCell(designer, 0, 0);
        Format(designer, [](TZrFormatForm &form) {
            EXPECT_EQ(form.CellClasses->currentItem()->text(), QStringLiteral("常规"));
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        ClickCell(designer, 0, 1);
        Format(designer, [](TZrFormatForm &form) {
            EXPECT_EQ(form.CellClasses->currentItem()->text(), QStringLiteral("数值"));
            // A format not in the list must still show as the current text, so that OK writes it
            // back unchanged.
            EXPECT_EQ(form.Formats->currentText(), QStringLiteral("#,##0.000 元"));
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        EXPECT_EQ(Saved(report), before);
        // Alignment, grid and kind are all changed, then BitBtn2 cancels them.
        Format(designer, [](TZrFormatForm &form) {
            form.HAlign->setCurrentIndex(2);
            form.SBGrid->click();
            ChooseKind(form, QStringLiteral("条形码"));
            QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        });
        // The undo entry reads 设置单元格属性 even though no saved byte has changed.
        EXPECT_EQ(designer.MenuUndo->text(), QStringLiteral("撤消-设置单元格属性"));
    });
    EXPECT_EQ(Saved(report), before);
}

TEST_F(DesignerCellFormat, ANewKindReplacesEverySelectedCellWithTheKindPagesSettings)
{
    TZrReport report;
    FillLines(report, {{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}});
    DesignReport(report, [&](TfrmDesignel &designer) {
        ClickCell(designer, 0, 0);
        ShiftClickCell(designer, 0, 1);
        Format(designer, [](TZrFormatForm &form) {
            ChooseKind(form, QStringLiteral("条形码"));
            // Choosing 条形码 switches the settings page to the one named TZrBarC; ckViewText starts
            // checked.
            EXPECT_EQ(form.Notebook1->currentWidget()->objectName(), QStringLiteral("TZrBarC"));
            EXPECT_TRUE(form.ckViewText->isChecked());
            form.rgBarCodeFx->setCurrentText(QStringLiteral("右"));
            form.ckCheckSum->setChecked(true);
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        for (int c = 0; c < 2; ++c) {
            auto *bar = dynamic_cast<TZrBarC *>(report.GetCell(0, c));
            ASSERT_NE(bar, nullptr) << c;
            // The direction 右 is stored as Angle 180.
            EXPECT_EQ(bar->Angle, 180);
            EXPECT_TRUE(bar->Checksum);
        }
        // The third cell was not selected and keeps its kind; the two selected cells stay
        // selected.
        EXPECT_EQ(dynamic_cast<TZrBarC *>(report.GetCell(0, 2)), nullptr);
        EXPECT_EQ(designer.ZrReportCtrl1->Sheet().Selection().size(), 2u);
        // Reopened on one of them the direction shows again.
        ClickCell(designer, 0, 1);
        Format(designer, [](TZrFormatForm &form) {
            EXPECT_EQ(form.CellClasses->currentItem()->text(), QStringLiteral("条形码"));
            EXPECT_EQ(form.rgBarCodeFx->currentText(), QStringLiteral("右"));
        });
        // Two money cells take the money page's settings.
        ClickCell(designer, 0, 0);
        ShiftClickCell(designer, 0, 2);
        Format(designer, [](TZrFormatForm &form) {
            ChooseKind(form, QStringLiteral("中式帐薄"));
            // The money page starts at 12 digit columns; 9 and $ must reach both cells.
            EXPECT_EQ(form.DigitalEd->value(), 12);
            form.DigitalEd->setValue(9);
            form.SymbolEd->setText(QStringLiteral("$"));
            // The decimal line's colour from the palette under its button.
            QTest::mouseClick(form.DecimalColorEd, Qt::LeftButton, {},
                              QPoint(form.DecimalColorEd->width() - 3, form.DecimalColorEd->height() / 2));
            ASSERT_TRUE(form.PopupColors->IsPopupOpen());
            // Picking palette cell 5 closes the popup and sets the decimal line to
            // ZrPaletteColor(5). The group line colour is left at 0.
            QTest::mouseClick(form.Colors2, Qt::LeftButton, {}, form.Colors2->CellRect(5).center());
            EXPECT_FALSE(form.PopupColors->IsPopupOpen());
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        for (int c : {0, 2}) {
            auto *money = dynamic_cast<TZrMoney *>(report.GetCell(0, c));
            ASSERT_NE(money, nullptr) << c;
            EXPECT_EQ(money->DigitColumns, 9);
            EXPECT_EQ(money->CurrencySymbol, QStringLiteral("$"));
            EXPECT_EQ(money->DecimalLineColor, ZrPaletteColor(5));
            EXPECT_EQ(money->GroupLineColor, 0);
        }
    });
}

TEST_F(DesignerCellFormat, AFormatChosenIsKeptWhenOkIsPressedOnAnotherTab)
{
    TZrReport report;
    FillLines(report, {{QStringLiteral("甲"), QStringLiteral("12.5")}});
    report.ChangeCellClass(1, 0, TZrNumeric());
    DesignReport(report, [&](TfrmDesignel &designer) {
        ClickCell(designer, 0, 1);
        Format(designer, [](TZrFormatForm &form) {
            // The format is picked on the first tab, and OK is pressed on tab 1, where the format
            // box is hidden. Both the format and the alignment must be applied.
            form.Formats->setCurrentIndex(form.Formats->findText(QStringLiteral(",0.00")));
            form.PageControl1->setCurrentIndex(1);
            ASSERT_FALSE(form.Formats->isVisible());
            form.HAlign->setCurrentIndex(2);
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        EXPECT_EQ(report.GetCell(0, 1)->Format(), QStringLiteral(",0.00"));
        EXPECT_EQ(report.GetCell(0, 1)->HorzAlign(), 2);
    });
}

TEST_F(DesignerCellFormat, BordersChangeOnlyWhereTheyWereSet)
{
    TZrReport report;
    FillLines(report, {{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")},
                       {QStringLiteral("丁"), QStringLiteral("戊"), QStringLiteral("己")}});
    // The single cell starts with left style 0, top 5, right 2 and bottom 5. Only the sides
    // clicked in the dialog may change.
    TZrReportCell *single = report.GetCell(1, 2);
    single->SetSideBorder(bsLeft, Line(0));
    single->SetSideBorder(bsTop, Line(5));
    single->SetSideBorder(bsRight, Line(2));
    single->SetSideBorder(bsBottom, Line(5));
    DesignReport(report, [&](TfrmDesignel &designer) {
        ClickCell(designer, 1, 2);
        Format(designer, [](TZrFormatForm &form) {
            EXPECT_FALSE(form.SB[1]->isChecked());
            EXPECT_TRUE(form.SB[4]->isChecked());
            // Line entry 1 with SB[1] changes only the top border, to style 0. Left, right and
            // bottom keep the styles set above.
            form.LineStyleBox->SetSelected(1);
            form.SB[1]->click();
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        EXPECT_EQ(single->GetBorder(bsTop).Style, 0);
        EXPECT_EQ(single->GetBorder(bsLeft).Style, 0);
        EXPECT_EQ(single->GetBorder(bsRight).Style, 2);
        EXPECT_EQ(single->GetBorder(bsBottom).Style, 5);

        // The same style again on that border removes it.
        Format(designer, [](TZrFormatForm &form) {
            ASSERT_TRUE(form.SB[1]->isChecked());
            form.LineStyleBox->SetSelected(1);
            form.SB[1]->click();
            EXPECT_FALSE(form.SB[1]->isChecked());
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        EXPECT_FALSE(single->HasBorder(bsTop));

        // Clicks in the preview: the bottom edge's band sets the bottom border, a second click
        // with the same line takes it off again, a click in the middle of nowhere does nothing.
        Format(designer, [](TZrFormatForm &form) {
            form.PageControl1->setCurrentIndex(3);
            form.LineStyleBox->SetSelected(8);
            form.PanelGColor->SetActiveColor(0x0000FF);
            const QRect box = form.BordersBox->rect();
            // bottom lies 5 pixels above the preview's lower edge, at a quarter of its width.
            // inside lies a quarter of the way in both ways, away from every edge band.
            const QPoint bottom(box.center().x() / 2, box.bottom() - 5), inside(box.width() / 4, box.height() / 4);
            QTest::mouseClick(form.BordersBox, Qt::LeftButton, {}, bottom);
            EXPECT_TRUE(form.SB[5]->isChecked());
            // The second click takes the bottom border off again, and the third puts it back, so
            // OK stores it.
            QTest::mouseClick(form.BordersBox, Qt::LeftButton, {}, bottom);
            EXPECT_FALSE(form.SB[5]->isChecked());
            QTest::mouseClick(form.BordersBox, Qt::LeftButton, {}, bottom);
            QTest::mouseClick(form.BordersBox, Qt::LeftButton, {}, inside);
            EXPECT_FALSE(form.SB[1]->isChecked());
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        // The bottom border takes entry 8's kind and width and the colour set in PanelGColor. The
        // top stays absent and the right keeps style 2.
        EXPECT_EQ(single->GetBorder(bsBottom).Style, TZrLineStyleBox::Entries[8].Kind);
        EXPECT_EQ(single->GetBorder(bsBottom).Width, TZrLineStyleBox::Entries[8].Width);
        EXPECT_EQ(single->GetBorder(bsBottom).Color, 0x0000FF);
        EXPECT_FALSE(single->HasBorder(bsTop));
        EXPECT_EQ(single->GetBorder(bsRight).Style, 2);

        // No border at all, inner lines included, over a block.
        DragOver(designer, 0, 0, 1, 1);
        ASSERT_EQ(designer.ZrReportCtrl1->Sheet().Selection().size(), 4u);
        Format(designer, [](TZrFormatForm &form) {
            // SBGrid on a 2×2 block removes every side of all four cells, the inner lines
            // included.
            form.SBGrid->click();
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        for (int l = 0; l < 2; ++l)
            for (int c = 0; c < 2; ++c)
                for (int side : {bsLeft, bsTop, bsRight, bsBottom})
                    EXPECT_FALSE(report.GetCell(l, c)->HasBorder(side)) << l << c << side;
    });
}

TEST_F(DesignerCellFormat, AlignmentFontAndFillReachTheGeneratedPage)
{
    TZrReport report;
    FillLines(report, {{QStringLiteral("标题"), QStringLiteral("其他"), QStringLiteral("1234.5")}});
    DesignReport(report, [&](TfrmDesignel &designer) {
        ClickCell(designer, 0, 2);
        Format(designer, [](TZrFormatForm &form) {
            ChooseKind(form, QStringLiteral("数值"));
            EXPECT_EQ(form.Formats->currentText(), QStringLiteral("无"));
            form.Formats->setFocus();
            // Two Down presses from 无 reach ,0.00. The sample and the explanation follow the
            // choice in the list.
            QTest::keyClick(form.Formats, Qt::Key_Down);
            QTest::keyClick(form.Formats, Qt::Key_Down);
            EXPECT_EQ(form.Formats->currentText(), QStringLiteral(",0.00"));
            EXPECT_EQ(form.FormatSample->text(), QStringLiteral("-1,233.03"));
            EXPECT_EQ(form.ExplaMemo->toPlainText(), QStringLiteral("自动分节"));
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        ClickCell(designer, 0, 0);
        Format(designer, [](TZrFormatForm &form) {
            // The title gets alignment 1. On the font tab, one Down in Outlines, size 20 and the
            // colour 0x00FFFF show up on the page as weight 700 or more, height -27 and fill
            // 0x00FFFF.
            form.HAlign->setCurrentIndex(1);
            form.PageControl1->setCurrentIndex(2);
            form.Outlines->setFocus();
            QTest::keyClick(form.Outlines, Qt::Key_Down);
            form.Sizes->SetFontSize(20);
            form.Colors->SetActiveColor(0x00FFFF);
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
    });
    // Prepared after the designer has closed, so the page reflects only what OK stored.
    report.Prepare();
    ASSERT_EQ(report.PageCount(), 1);
    TZrReport page;
    report.ReadPage(0, page);
    const TZrReportCell *title = page.GetCell(0, 0), *other = page.GetCell(0, 1);
    EXPECT_EQ(title->HorzAlign(), 1);
    EXPECT_GE(title->LogFont().Weight, 700);
    EXPECT_EQ(title->LogFont().Height, -27);   // 20 points
    EXPECT_EQ(title->FillColor(), 0x00FFFF);
    // The middle cell was never selected and keeps alignment 0 and a normal weight. 1234.5 in
    // ,0.00 shows as 1,234.50.
    EXPECT_EQ(other->HorzAlign(), 0);
    EXPECT_EQ(page.GetCell(0, 2)->GetDisplayText(), QStringLiteral("1,234.50"));
    EXPECT_LT(other->LogFont().Weight, 700);
}
