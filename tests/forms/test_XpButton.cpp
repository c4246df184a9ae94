// The owner-drawn faces painted into images and read at the colours they must show.

#include "uXpButton.h"
#include "XpPrintButton.h"

#include <QEnterEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QColor At(const QImage &img, int x, int y)
{
    return QColor(img.pixel(x, y));
}

class TestButton : public TXpButton
{
public:
    using TXpButton::SetHot;
    using TXpButton::SetPressedState;
};

} // namespace

TEST(XpButtonFace, GradientOutlineAndStates)
{
    QWidget host;
    TestButton b;
    b.setParent(&host);
    b.setText(QString());
    b.resize(80, 40);
    const int h = 40;
    QImage face = b.PaintFace();
    // Row y of the gradient: top + MulDiv(MulDiv(255, y, h), bottom - top, 255) per channel.
    for (int y : {3, 10, 20, 36}) {
        const int step = MulDiv(255, y, h);
        EXPECT_EQ(At(face, 40, y), QColor(255 + MulDiv(step, 214 - 255, 255), 255 + MulDiv(step, 208 - 255, 255),
                                          255 + MulDiv(step, 197 - 255, 255)))
            << y;
    }
    EXPECT_EQ(At(face, 40, 0), QColor(0, 60, 116));   // the outline over the top edge
    EXPECT_EQ(At(face, 0, 20), QColor(0, 60, 116));

    b.SetHot(true);
    face = b.PaintFace();
    EXPECT_EQ(At(face, 40, 1), QColor(255, 240, 207));   // outer top
    EXPECT_EQ(At(face, 40, 2), QColor(253, 216, 137));   // inner top
    EXPECT_EQ(At(face, 78, 20), QColor(250, 197, 90));   // outer right
    EXPECT_EQ(At(face, 40, 38), QColor(229, 151, 0));    // outer bottom
    EXPECT_EQ(At(face, 2, 20), QColor(251, 202, 106));   // inner left

    b.SetHot(false);
    b.setDefault(true);
    face = b.PaintFace();
    EXPECT_EQ(At(face, 40, 1), QColor(206, 231, 255));
    EXPECT_EQ(At(face, 40, 37), QColor(137, 173, 228));
    b.setDefault(false);

    b.SetPressedState(true);
    face = b.PaintFace();
    EXPECT_EQ(At(face, 40, 20), QColor(227, 227, 219));
    EXPECT_EQ(At(face, 40, 1), QColor(209, 204, 193));
    EXPECT_EQ(At(face, 78, 20), QColor(242, 241, 238));
    b.SetPressedState(false);

    b.setEnabled(false);
    face = b.PaintFace();
    EXPECT_EQ(At(face, 40, 20), QColor(245, 244, 234));
    EXPECT_EQ(At(face, 40, 0), QColor(201, 199, 186));
}

TEST(XpButtonFace, PrintButtonKeepsItsArrowAtItsRightEdge)
{
    QWidget panel;
    TPrintButton b(&panel);
    panel.show();
    EXPECT_EQ(b.text(), QStringLiteral("打　印"));
    EXPECT_EQ(b.size(), QSize(65, 24));
    b.move(100, 5);
    ASSERT_NE(b.Arrow(), nullptr);
    EXPECT_EQ(b.Arrow()->geometry(), QRect(165, 5, 13, 24));
    EXPECT_EQ(b.Arrow()->DropDownOffset, -65);
    EXPECT_EQ(b.Arrow()->text(), QStringLiteral("↓"));
    b.hide();
    EXPECT_TRUE(b.Arrow()->isHidden());
}
