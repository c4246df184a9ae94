// The kit's rich-text editor form: toolbar state from the selection, styles, alignment,
// bullets, the ruler's indent markers and files.

#include "ZrKitWidgets.h"
#include "ZrRichForm.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

void Select(QTextEdit *edit, int from, int to)
{
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

} // namespace

TEST(RichForm, ToolbarFollowsTheSelectionAndSetsStyles)
{
    TZrRichForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Rich文本编辑"));
    EXPECT_TRUE(form.ExprBtn->isHidden());
    EXPECT_TRUE(form.OkBtn->isHidden() && form.CancBtn->isHidden());
    EXPECT_EQ(form.FontSize->currentText(), QStringLiteral("9"));
    form.RichEdit1->setPlainText(QStringLiteral("凭证摘要 正文"));
    Select(form.RichEdit1, 0, 4);
    QTest::mouseClick(form.BoldButton, Qt::LeftButton);
    QTest::mouseClick(form.UnderlineButton, Qt::LeftButton);
    Select(form.RichEdit1, 6, 6);
    EXPECT_FALSE(form.BoldButton->isChecked());
    Select(form.RichEdit1, 2, 2);
    EXPECT_TRUE(form.BoldButton->isChecked());
    EXPECT_TRUE(form.UnderlineButton->isChecked());
    EXPECT_FALSE(form.ItalicButton->isChecked());

    QTest::mouseClick(form.CenterAlign, Qt::LeftButton);
    EXPECT_EQ(form.RichEdit1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(form.CenterAlign->isChecked());
    EXPECT_FALSE(form.LeftAlign->isChecked());
    QTest::mouseClick(form.BulletsButton, Qt::LeftButton);
    EXPECT_NE(form.RichEdit1->textCursor().currentList(), nullptr);
    QTest::mouseClick(form.BulletsButton, Qt::LeftButton);
    EXPECT_EQ(form.RichEdit1->textCursor().currentList(), nullptr);

    // A size from the size box goes to the selection.
    Select(form.RichEdit1, 5, 7);
    form.FontSize->SetFontSize(20);
    Select(form.RichEdit1, 6, 6);
    EXPECT_EQ(form.RichEdit1->currentCharFormat().font().pointSize(), 20);
    EXPECT_EQ(form.FontSize->currentText(), QStringLiteral("20"));
}

TEST(RichForm, RulerMarkersShowAndSetIndents)
{
    TZrRichForm form;
    form.show();
    form.RichEdit1->setPlainText(QStringLiteral("第一段\n第二段"));
    form.SetIndents(12, 24, 6);
    EXPECT_EQ(form.FirstIndent(), 12);
    EXPECT_EQ(form.LeftIndent(), 24);
    EXPECT_EQ(form.RightIndent(), 6);
    EXPECT_EQ(form.FirstInd->Position(), TZrRichForm::Gutter + 16);
    EXPECT_EQ(form.LeftInd->Position(), TZrRichForm::Gutter + 48);
    // The other paragraph keeps no indent; going back to the first shows its markers again.
    QTextCursor cursor = form.RichEdit1->textCursor();
    cursor.movePosition(QTextCursor::End);
    form.RichEdit1->setTextCursor(cursor);
    EXPECT_EQ(form.FirstInd->Position(), TZrRichForm::Gutter);
    cursor.movePosition(QTextCursor::Start);
    form.RichEdit1->setTextCursor(cursor);
    EXPECT_EQ(form.LeftInd->Position(), TZrRichForm::Gutter + 48);

    // Dragging the first-line marker 30 pixels in sets 22 points (30 x 3/4, fraction dropped).
    const QPoint grip(4, 3);
    QTest::mousePress(form.FirstInd, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(30 - 16, 0)), form.FirstInd->mapToGlobal(QPointF(grip)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.FirstInd, &move);
    QTest::mouseRelease(form.FirstInd, Qt::LeftButton, {}, grip);
    EXPECT_EQ(form.FirstIndent(), 22);
    // The marker then stands at the indent: 22 points are 29 pixels.
    EXPECT_EQ(form.FirstInd->Position(), TZrRichForm::Gutter + 29);
    // The left marker stayed where it was: 36 points in all.
    EXPECT_EQ(form.FirstIndent() + form.LeftIndent(), 36);
}

TEST(RichForm, FilesKeepRichTextOrPlainText)
{
    QTemporaryDir dir;
    TZrRichForm form;
    form.RichEdit1->setPlainText(QStringLiteral("页眉 第1页"));
    Select(form.RichEdit1, 0, 2);
    QTest::mouseClick(form.ItalicButton, Qt::LeftButton);
    const QString rtf = dir.filePath(QStringLiteral("head.rtf")), txt = dir.filePath(QStringLiteral("head.txt"));
    ASSERT_TRUE(form.SaveFile(rtf));
    ASSERT_TRUE(form.SaveFile(txt));

    TZrRichForm other;
    ASSERT_TRUE(other.LoadFile(rtf));
    EXPECT_EQ(other.RichEdit1->toPlainText(), QStringLiteral("页眉 第1页"));
    Select(other.RichEdit1, 1, 1);
    EXPECT_TRUE(other.ItalicButton->isChecked());
    Select(other.RichEdit1, 4, 4);
    EXPECT_FALSE(other.ItalicButton->isChecked());
    ASSERT_TRUE(other.LoadFile(txt));
    EXPECT_EQ(other.RichEdit1->toPlainText(), QStringLiteral("页眉 第1页"));
    EXPECT_FALSE(other.LoadFile(dir.filePath(QStringLiteral("无此文件.rtf"))));
}
