// The header strip of grid-column sections: items, owner drawing and its events.
#include "GridHeaderControl.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class GridHeaderControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        TGridCols cols;
        struct Def { const char *caption; int width; TAlignment align; };
        // The widths 60, 80 and 50 put the sections at x 0–59, 60–139 and 140–189 of the 300-pixel
        // header, leaving 110 pixels empty; the clicks at x 100 and x 170 below rely on these
        // spans.
        const Def defs[] = {{"编码", 60, taLeftJustify}, {"金额", 80, taRightJustify}, {"备注", 50, taCenter}};
        for (const Def &d : defs) {
            TGridCol *c = cols.Add();
            c->SetCaption(QString::fromUtf8(d.caption));
            c->Width = d.width;
            c->Alignment = d.align;
        }
        header.SetSections(cols);
        header.resize(300, 24);
        header.show();
        // SetUp fails the test if the header is never exposed, because painting and mouse hit
        // tests need a shown widget.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
    }
    // Drags the right divider of a section by dx pixels.
    void DragDivider(int index, int dx)
    {
        // The divider is at the section's left edge plus its width; for section 0 that is 0 + 60 =
        // 60.
        const int edge = header.sectionViewportPosition(index) + header.sectionSize(index);
        const QPoint from(edge, 10), to(edge + dx, 10);
        QTest::mousePress(header.viewport(), Qt::LeftButton, {}, from);
        // The move event is built by hand so that it carries no button of its own while reporting
        // the left button as held, which is how a drag looks to the viewport.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), header.viewport()->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header.viewport(), &move);
        QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, to);
    }
    TGridHeaderControl header;
};
} // namespace

TEST_F(GridHeaderControl, SectionsAreCopiedIntoItemsWithWidthAndAlignment)
{
    ASSERT_EQ(header.count(), 3);
    ASSERT_EQ(header.Sections().Count(), 3);
    EXPECT_EQ(header.Sections()[1]->Caption(), QStringLiteral("金额"));
    EXPECT_EQ(header.sectionSize(0), 60);
    EXPECT_EQ(header.sectionSize(1), 80);
    EXPECT_EQ(header.sectionSize(2), 50);
    const auto align = [this](int i) {
        // The alignment is read back through the model's TextAlignmentRole, so it checks what the
        // items got, not the section fields.
        return Qt::Alignment(header.model()->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    };
    EXPECT_TRUE(align(1) & Qt::AlignRight);
    EXPECT_TRUE(align(2) & Qt::AlignHCenter);

    // The width is changed on the section directly, and UpdateSection(0) then passes it to the
    // item, which grows to 90.
    header.Sections()[0]->Width = 90;
    header.UpdateSection(0);
    EXPECT_EQ(header.sectionSize(0), 90);
    header.Sections().Add();  // a new section gets an item at once
    EXPECT_EQ(header.count(), 4);
}

TEST_F(GridHeaderControl, OwnerDrawsEverySectionWithPressedState)
{
    QList<QString> drawn;
    QList<bool> pressedOf;
    header.OnDrawSection = [&](TGridHeaderControl *control, TGridCol *section, const QRect &rect, bool pressed) {
        EXPECT_EQ(control, &header);
        ASSERT_NE(control->Canvas(), nullptr);
        EXPECT_EQ(control->Canvas()->brush().color(), header.palette().color(QPalette::Button));
        EXPECT_FALSE(rect.isEmpty());
        drawn << section->Caption();
        pressedOf << pressed;
    };
    header.viewport()->repaint();
    EXPECT_TRUE(drawn.contains(QStringLiteral("编码")) && drawn.contains(QStringLiteral("备注")));
    EXPECT_FALSE(pressedOf.contains(true));

    drawn.clear();
    pressedOf.clear();
    // x 100 lies in the span 60–139, so the pressed section is 金额.
    QTest::mousePress(header.viewport(), Qt::LeftButton, {}, QPoint(100, 10));  // inside 金额
    header.viewport()->repaint();
    ASSERT_EQ(drawn.size(), pressedOf.size());
    for (int i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(pressedOf[i], drawn[i] == QStringLiteral("金额")) << drawn[i].toStdString();
    QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(header.Canvas(), nullptr);
}

TEST_F(GridHeaderControl, ClickResizeTrackAndResizeEvents)
{
    QList<QString> clicked;
    QList<std::pair<TSectionTrackState, int>> track;
    QList<int> resized;
    int resizes = 0;
    header.OnSectionClick = [&](TGridHeaderControl *, TGridCol *s) { clicked << s->Caption(); };
    header.OnSectionTrack = [&](TGridHeaderControl *, TGridCol *s, int width, TSectionTrackState state) {
        EXPECT_EQ(s, header.Sections()[0]);
        track << std::pair{state, width};
    };
    header.OnSectionResize = [&](TGridHeaderControl *, TGridCol *s) { resized << s->Width; };
    header.OnResize = [&](TGridHeaderControl *) { ++resizes; };

    // x 170 lies in 140–189, which is 备注; a plain click gives one click event and no track events.
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(170, 10));
    EXPECT_EQ(clicked, QList<QString>{QStringLiteral("备注")});
    EXPECT_TRUE(track.isEmpty());

    // Dragging divider 0 by 25 pixels gives tsTrackBegin with the old width 60, then tsTrackMove
    // and tsTrackEnd with 60 + 25 = 85, and one resize event that reads 85 from the section.
    DragDivider(0, 25);
    ASSERT_GE(track.size(), 3);
    EXPECT_EQ(track.first(), (std::pair{tsTrackBegin, 60}));
    EXPECT_EQ(track[1], (std::pair{tsTrackMove, 85}));
    EXPECT_EQ(track.last(), (std::pair{tsTrackEnd, 85}));
    EXPECT_EQ(header.Sections()[0]->Width, 85);  // stored in the section
    EXPECT_EQ(resized, QList<int>{85});

    // Going from 300 to 320 pixels wide must raise OnResize exactly once.
    header.resize(320, 24);
    EXPECT_EQ(resizes, 1);
}
