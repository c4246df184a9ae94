// The kit's widgets under QTest: number edit, colour box and button, pop-up panel,
// line-style box, ruler, font pick lists and the new-table and split dialogs.

#include "ZrColorBox.h"
#include "ZrFloatEdit.h"
#include "ZrKitWidgets.h"
#include "ZrReportClass.h"
#include "ZrRichForm.h"
#include "uMessageForm.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void SendFocus(QWidget *widget, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &event);
}

void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(widget, c.toLatin1());
}

} // namespace

TEST(FloatEdit, TypingKeepsANumberWithinDigitsAndSign)
{
    struct Case
    {
        int digits;
        double min;
        QString typed, expected;
    };
    const Case cases[] = {
        {2, 0, QStringLiteral("12.345"), QStringLiteral("12.34")}, // a third decimal is refused
        {2, 0, QStringLiteral("-5"), QStringLiteral("5")},         // no sign when Min is 0 or more
        {2, -10, QStringLiteral("5-"), QStringLiteral("5")},       // a sign only first
        {0, 0, QStringLiteral("7.5"), QStringLiteral("75")},       // no separator without decimals
        {3, 0, QStringLiteral("1.2.3"), QStringLiteral("1.23")},   // one separator
        {1, 0, QStringLiteral("4a b"), QStringLiteral("4")},       // letters refused
    };
    for (const Case &c : cases) {
        TZrFloatEdit edit;
        edit.SetDigits(c.digits);
        edit.SetMin(c.min);
        edit.clear();
        Type(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.expected) << c.typed.toStdString();
    }
    // A lone sign or separator grows into a number with its zero selected for overtyping.
    TZrFloatEdit edit;
    edit.SetMin(-100);
    edit.clear();
    Type(&edit, QStringLiteral("-"));
    EXPECT_EQ(edit.text(), QStringLiteral("-0"));
    Type(&edit, QStringLiteral("7"));
    EXPECT_EQ(edit.text(), QStringLiteral("-7"));
    edit.clear();
    Type(&edit, QStringLiteral("."));
    EXPECT_EQ(edit.text(), QStringLiteral("0.0"));
    Type(&edit, QStringLiteral("5"));
    EXPECT_EQ(edit.text(), QStringLiteral("0.5"));
}

TEST(FloatEdit, ValueLimitsMessagesAndLeaving)
{
    TMessageFormScript script;
    TZrFloatEdit edit;
    edit.SetDigits(2);
    edit.SetMax(3);
    edit.SetMin(5);
    EXPECT_EQ(edit.Min(), 3);
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("Min-Value has to be less than or equal to Max-Value !"));
    edit.SetMin(0);
    edit.SetMax(-1);
    EXPECT_EQ(edit.Max(), 0);
    EXPECT_EQ(script.Shown.last().Text, QStringLiteral("Max-Value has to be greater than or equal to Min-Value !"));
    edit.SetMax(100);

    // Clamping shows the message only when one is set.
    edit.SetValue(250);
    EXPECT_EQ(edit.text(), QStringLiteral("100.00"));
    EXPECT_EQ(script.Shown.size(), 2);
    edit.ErrorMessage = QStringLiteral("数值超出范围");
    edit.SetValue(-3);
    EXPECT_EQ(edit.text(), QStringLiteral("0.00"));
    EXPECT_EQ(script.Shown.last().Text, QStringLiteral("数值超出范围"));

    // Reading: a lone sign counts as 0, a text that is no number gives Min.
    edit.setText(QStringLiteral("-"));
    EXPECT_EQ(edit.GetValue(), 0);
    edit.SetMin(2);
    edit.setText(QStringLiteral("x1"));
    EXPECT_EQ(edit.GetValue(), 2);

    // Leaving with a number out of range restores the value it had on entering.
    edit.SetValue(42);
    SendFocus(&edit, QEvent::FocusIn);
    edit.setText(QStringLiteral("500"));
    const int shown = int(script.Shown.size());
    SendFocus(&edit, QEvent::FocusOut);
    EXPECT_EQ(edit.text(), QStringLiteral("42.00"));
    EXPECT_EQ(script.Shown.size(), shown + 1);
    // A good number is shown with its decimals; Esc brings back the remembered value.
    SendFocus(&edit, QEvent::FocusIn);
    edit.setText(QStringLiteral("7.5"));
    SendFocus(&edit, QEvent::FocusOut);
    EXPECT_EQ(edit.text(), QStringLiteral("7.50"));
    SendFocus(&edit, QEvent::FocusIn);
    edit.setText(QStringLiteral("9"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), QStringLiteral("7.50"));
}

TEST(ColorBox, PaletteIndexesAndClicks)
{
    EXPECT_EQ(ZrColor(ZrPaletteColor(0)), QColor(0, 0, 0));
    EXPECT_EQ(ZrColor(ZrPaletteColor(9)), QColor(255, 96, 0));
    EXPECT_EQ(ZrColor(ZrPaletteColor(39)), QColor(255, 255, 255));
    EXPECT_EQ(ZrColor(ZrPaletteColor(46)), QColor(0, 100, 200));
    EXPECT_EQ(ZrColor(ZrPaletteColor(55)), QColor(0, 0, 255));
    EXPECT_EQ(ZrPaletteColor(56), ZrColorNone);
    EXPECT_EQ(ZrPaletteColor(-1), ZrColorNone);

    TZrColorBox box;
    EXPECT_EQ(box.size(), QSize(144, 153));
    EXPECT_EQ(box.ActiveIndex(), -1);
    EXPECT_EQ(box.GetActiveColor(), ZrColorNone);
    QSignalSpy changes(&box, &TZrColorBox::Change);
    box.SetActiveColor(ZrPaletteColor(17));
    EXPECT_EQ(box.ActiveIndex(), 17);
    box.SetActiveColor(ZrColorRef(QColor(1, 2, 3)));
    EXPECT_EQ(box.ActiveIndex(), -1);
    box.SetActiveIndex(-5);
    EXPECT_EQ(box.ActiveIndex(), -1);
    box.SetActiveIndex(60);
    EXPECT_EQ(box.ActiveIndex(), -1);
    EXPECT_EQ(changes.size(), 2);

    // Clicks land on the painted cells: rows 1-5 hold 0-39, rows 6-7 below the gap 40-55.
    box.show();
    for (const int index : {0, 12, 39, 40, 55}) {
        const QRect cell = box.CellRect(index);
        QTest::mouseClick(&box, Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(box.ActiveIndex(), index);
        EXPECT_EQ(box.GetActiveColor(), ZrPaletteColor(index));
        EXPECT_EQ(box.grab().toImage().pixelColor(cell.center()), ZrColor(ZrPaletteColor(index)));
    }
    EXPECT_GE(box.CellRect(40).top() - box.CellRect(32).bottom(), 7);
    QTest::mouseClick(&box, Qt::LeftButton, {}, box.CellRect(-1).center());
    EXPECT_EQ(box.ActiveIndex(), -1);
    // Without "Auto" the box loses the button's height and the cells move up.
    const int height = box.height();
    box.SetShowAuto(false);
    EXPECT_EQ(box.height(), height - box.fontMetrics().height() - 9);
    EXPECT_EQ(box.CellRect(0).top(), 0);
    EXPECT_EQ(box.IndexAt(QPoint(2, 2)), 0);
}

TEST(ColorBox, ToolButtonBarAndPopupPanel)
{
    QWidget window;
    window.setGeometry(300, 200, 300, 200);
    auto *button = new TZrColorToolButton(&window);
    button->setGeometry(20, 20, 40, 26);
    button->SetColor(ZrPaletteColor(16));
    auto *panel = new TZrPopupPanel(&window);
    panel->resize(150, 160);
    auto *box = new TZrColorBox(panel);
    window.show();
    const QImage image = button->grab().toImage();
    EXPECT_EQ(image.pixelColor(10, button->height() - 3), QColor(255, 0, 0));

    QSignalSpy closed(panel, &TZrPopupPanel::Close);
    panel->Popup(button, 1);
    ASSERT_TRUE(panel->IsPopupOpen());
    EXPECT_EQ(box->parentWidget(), panel->PopupWindow());
    // Alignment 1: right edges together, under the button (the window system may shift the
    // window by its frame).
    const QPoint buttonBottomRight = button->mapToGlobal(QPoint(button->width(), button->height()));
    EXPECT_NEAR(panel->PopupWindow()->pos().x() + panel->width(), buttonBottomRight.x(), 2);
    EXPECT_NEAR(panel->PopupWindow()->pos().y(), buttonBottomRight.y(), 2);
    const int rightAligned = panel->PopupWindow()->pos().x();
    panel->ClosePopup();
    panel->Popup(button, 0);
    EXPECT_EQ(panel->PopupWindow()->pos().x() - rightAligned, panel->width() - button->width());
    panel->ClosePopup();
    EXPECT_EQ(closed.size(), 2);
    EXPECT_FALSE(panel->IsPopupOpen());
    EXPECT_EQ(box->parentWidget(), panel);
}

TEST(LineStyleBox, EntriesInColumnsAndClicks)
{
    TZrLineStyleBox box;
    box.resize(130, 100);
    EXPECT_EQ(box.GetLineStyle(), (TZrLineStyle{5, 1}));
    // In a box 100 high the fifth entry begins the second column.
    EXPECT_EQ(box.EntryOrigin(3), QPoint(10, 72));
    EXPECT_EQ(box.EntryOrigin(4), QPoint(72, 10));
    box.show();
    QSignalSpy changes(&box, &TZrLineStyleBox::Change);
    for (const int entry : {4, 6, 12, 0}) {
        QTest::mouseClick(&box, Qt::LeftButton, {}, box.EntryOrigin(entry) + QPoint(20, 0));
        EXPECT_EQ(box.Selected(), entry);
        EXPECT_EQ(box.GetLineStyle(), TZrLineStyleBox::Entries[entry]);
    }
    EXPECT_EQ(changes.size(), 4);
    EXPECT_EQ(TZrLineStyleBox::Entries[12], (TZrLineStyle{6, 1}));
    EXPECT_EQ(TZrLineStyleBox::Entries[7], (TZrLineStyle{0, 2}));
    // A solid sample is drawn in the line colour; the selected frame is yellow.
    box.SetLineColor(ZrColorRef(QColor(0, 0, 255)));
    const QImage image = box.grab().toImage();
    const QPoint solid = box.EntryOrigin(1) + QPoint(20, 0);
    EXPECT_EQ(image.pixelColor(solid), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(box.EntryOrigin(0) + QPoint(45, 3)), QColor(Qt::yellow));
}

TEST(DesigRuler, StepsByScale)
{
    const std::pair<int, double> steps[] = {{1, 100}, {2, 50}, {4, 25}, {7, 20}, {10, 10}, {20, 5}, {30, 4},
                                            {40, 2},  {75, 1}, {100, 0.5}, {350, 0.25}, {450, 0.2}, {1000, 0.1}};
    for (const auto &[scale, step] : steps)
        EXPECT_EQ(TZrDesigRuler::StepForScale(scale, 7), step) << scale;
    // Above 1000 the step of the previous painting stays.
    TZrDesigRuler ruler;
    ruler.SetScale(1500);
    ruler.grab();
    EXPECT_EQ(ruler.Step(), 1);
    ruler.SetScale(1000);
    ruler.grab();
    ruler.SetScale(1500);
    ruler.grab();
    EXPECT_EQ(ruler.Step(), 0.1);
    ruler.SetScale(0);
    EXPECT_EQ(ruler.Scale(), 1500);
    // Millimetres: a tenth of an inch over 2.54, scaled, times the step.
    ruler.SetScale(100);
    ruler.grab();
    const double dpi = ruler.screen()->logicalDotsPerInchX();
    EXPECT_NEAR(ruler.Distance(), dpi / 10 / 2.54 * 0.5, 1e-9);
    ruler.Units = ruInch;
    EXPECT_NEAR(ruler.Distance(), dpi / 10 * 0.5, 1e-9);
    // The hair line shows in blue where it is set.
    ruler.HairLine = true;
    ruler.SetHairLinePos(50);
    const QImage image = ruler.grab().toImage();
    EXPECT_EQ(image.pixelColor(50, ruler.height() - 1 - 12), QColor(Qt::blue));
}

// The hair line inverts what lies under it (not-xor with blue): blue on the white ground,
// the inverse of blue over the labels it crosses; outside its band nothing changes.
TEST(DesigRuler, HairLineInvertsWhatItCrosses)
{
    TZrDesigRuler ruler;
    ruler.resize(400, 24);
    ruler.Units = ruMilli;
    const QImage plain = ruler.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    const int top = ruler.height() - 1 - (QFontMetrics(font).height() + 10), bottom = ruler.height() - 1 - 8;
    // A column where a label's glyph lies inside the band.
    int x = -1;
    for (int c = 0; c < plain.width() && x < 0; ++c)
        for (int y = qMax(0, top); y <= bottom; ++y)
            if (qGray(plain.pixel(c, y)) < 100) {
                x = c;
                break;
            }
    ASSERT_GE(x, 0);
    ruler.HairLine = true;
    ruler.SetHairLinePos(x);
    const QImage lined = ruler.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb blue = qRgb(0, 0, 255);
    int inverted = 0;
    for (int y = 0; y < plain.height(); ++y) {
        const QRgb under = plain.pixel(x, y) & 0xFFFFFF;
        const QRgb expected = y >= top && y <= bottom ? ~(blue ^ under) & 0xFFFFFF : under;
        EXPECT_EQ(lined.pixel(x, y) & 0xFFFFFF, expected) << "row " << y;
        inverted += y >= top && y <= bottom && under != 0xFFFFFF;
    }
    EXPECT_GT(inverted, 0);
    EXPECT_EQ(lined.pixel(x + 3, bottom), plain.pixel(x + 3, bottom));
}

// The font list draws each name in its own face, 20 pixels in, with the TrueType mark at
// the left of a scalable font.
TEST(FontBoxes, NamesInTheirOwnFaceWithTheTrueTypeMark)
{
    TZrFontBox fonts;
    auto *delegate = dynamic_cast<TZrFontItemDelegate *>(fonts.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QFont listFont = fonts.font();
    const QRect rect(0, 0, 300, 24);
    const auto textImage = [&](const QString &text, const QFont &font) {
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(rect.adjusted(TZrFontItemDelegate::TextIndent, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return image.copy(TZrFontItemDelegate::TextIndent, 0, rect.width() - TZrFontItemDelegate::TextIndent,
                          rect.height());
    };
    const auto itemImage = [&](int row) {
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = rect;
        option.font = listFont;
        option.palette.setColor(QPalette::Text, Qt::black);
        option.palette.setColor(QPalette::Base, Qt::white);
        option.state = QStyle::State_Enabled;
        delegate->paint(&p, option, fonts.model()->index(row, 0));
        return image;
    };
    int checked = 0;
    for (int row = 0; row < fonts.count() && checked < 2; ++row) {
        const QString family = fonts.itemText(row);
        const QImage own = textImage(family, TZrFontItemDelegate::ItemFont(family, listFont));
        const QImage other = textImage(family, listFont);
        // Only a face that writes the name otherwise than the list's font shows anything.
        if (own == other)
            continue;
        const QImage item = itemImage(row);
        EXPECT_EQ(item.copy(TZrFontItemDelegate::TextIndent, 0, own.width(), own.height()), own) << family.toStdString();
        bool mark = false;
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < 18; ++x)
                mark = mark || item.pixel(x, y) == qRgb(0, 0, 128);
        EXPECT_EQ(mark, ZrIsTrueTypeFont(family)) << family.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

// One hidden rich-text form for the whole kit holds every rich-text holder.
TEST(RichForm, OneHiddenSharedFormHoldsTheHolders)
{
    TZrRichForm &form = ZrRichForm();
    EXPECT_EQ(&ZrRichForm(), &form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Rich文本编辑"));
    {
        TZrRichEdit header, footer;
        EXPECT_EQ(header.parentWidget(), &form);
        EXPECT_EQ(footer.parentWidget(), &form);
        header.setHtml(QStringLiteral("<b>页眉</b>"));
        footer.setPlainText(QStringLiteral("页脚"));
        EXPECT_EQ(header.toPlainText(), QStringLiteral("页眉"));
        EXPECT_TRUE(header.document()->toHtml().contains(QStringLiteral("font-weight")));
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(header.isVisible());
        EXPECT_EQ(form.findChildren<TZrRichEdit *>().size(), 2);
    }
    EXPECT_TRUE(form.findChildren<TZrRichEdit *>().isEmpty());
}

TEST(KitDialogs, NewTableAndSplitCounts)
{
    TfrmZrNewTable table;
    EXPECT_EQ(table.windowTitle(), QStringLiteral("请输入表格的行列数目"));
    EXPECT_EQ(table.Edit1->text(), QStringLiteral("6"));
    EXPECT_EQ(table.Edit2->text(), QStringLiteral("6"));
    QTest::mouseClick(table.UpDown1->UpButton(), Qt::LeftButton);
    EXPECT_EQ(table.Edit1->GetValue(), 7);
    table.Edit2->SetValue(1);
    QTest::mouseClick(table.UpDown2->DownButton(), Qt::LeftButton);
    EXPECT_EQ(table.Edit2->GetValue(), 1);
    EXPECT_EQ(table.BitBtn1->text(), QStringLiteral("确定"));
    QTest::mouseClick(table.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(table.result(), QDialog::Accepted);

    TZrVSplitForm split;
    EXPECT_EQ(split.windowTitle(), QStringLiteral("横向拆分单元格"));
    EXPECT_EQ(split.SlitCount->Position(), 2);
    split.SlitCount->SetPosition(25);
    EXPECT_EQ(split.SlitCount->Position(), 20);
    QTest::mouseClick(split.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(split.result(), QDialog::Rejected);
}

TEST(FontBoxes, PickListCompletesAndLinkedBoxesFollowTheFont)
{
    TZrPickList list;
    list.addItems({QStringLiteral("Arial"), QStringLiteral("Courier"), QStringLiteral("Courier New")});
    list.show();
    list.lineEdit()->clear();
    QTest::keyClicks(list.lineEdit(), QStringLiteral("co"));
    EXPECT_EQ(list.currentText(), QStringLiteral("courier"));
    EXPECT_EQ(list.lineEdit()->selectedText(), QStringLiteral("urier"));
    QTest::keyClick(list.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(list.currentText(), QStringLiteral("co"));

    TZrFontBox fonts;
    TZrFontSizeBox sizes;
    TZrFontOutlineBox outline;
    fonts.SizeBox = &sizes;
    fonts.OutlineBox = &outline;
    sizes.FontBox = &fonts;
    outline.FontBox = &fonts;
    EXPECT_FALSE(ZrFontNames().contains(QStringLiteral("Default")));
    EXPECT_EQ(fonts.count(), ZrFontNames().size());
    QSignalSpy changes(&fonts, &TZrFontBox::FontChange);
    QFont font(ZrFontNames().value(0));
    font.setPointSize(12);
    font.setItalic(true);
    fonts.SetSelFont(font);
    EXPECT_EQ(fonts.currentText(), font.family());
    EXPECT_EQ(sizes.currentText(), QStringLiteral("12"));
    EXPECT_EQ(outline.currentText(), QStringLiteral("Italic"));
    sizes.SetFontSize(0);
    EXPECT_EQ(sizes.FontSize(), 1);
    EXPECT_EQ(fonts.SelFont().pointSize(), 1);
    // Choosing Bold Italic keeps the underline.
    font = fonts.SelFont();
    font.setUnderline(true);
    fonts.SetSelFont(font);
    outline.SetFontStyles((outline.FontStyles() & ~3) | 3);
    EXPECT_TRUE(fonts.SelFont().bold() && fonts.SelFont().italic() && fonts.SelFont().underline());
    EXPECT_GE(changes.size(), 3);
    // Only digits go into the size box.
    sizes.lineEdit()->clear();
    QTest::keyClicks(sizes.lineEdit(), QStringLiteral("1a4"));
    EXPECT_EQ(sizes.lineEdit()->text(), QStringLiteral("14"));
}
