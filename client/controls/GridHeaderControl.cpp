/*
 * Keeps a horizontal header view in step with a list of grid columns. A private item model holds
 * one header item per column, and the view's section sizes mirror each column's width. A change to
 * the column list rebuilds the items at once when the widget already has a window, or marks them
 * stale until the first show. Painting is handed to OnDrawSection with a prepared painter, and
 * presses, resizes and releases feed the click, resize and divider-tracking callbacks. FRebuilding
 * keeps the control's own resizes from being reported as the user's.
 */
#include "GridHeaderControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <algorithm>
#include <utility>

TGridHeaderControl::TGridHeaderControl(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), FModel(new QStandardItemModel(this))
{
    setModel(FModel);
    setSectionsClickable(true);
    setSectionResizeMode(QHeaderView::Interactive);
    setStretchLastSection(false);
    setMinimumSectionSize(0);
    connect(this, &QHeaderView::sectionClicked, this, [this](int index) {
        // Section(index) is null for an index with no column, so a click there reports nothing.
        if (OnSectionClick && Section(index))
            OnSectionClick(this, Section(index));
    });
    connect(this, &QHeaderView::sectionResized, this,
            [this](int index, int, int newSize) { SectionResized(index, newSize); });
    // A control without a window (the one a grid owns) keeps no items up to date.
    connect(&FSections, &TGridCols::OnChange, this, [this] {
        if (testAttribute(Qt::WA_WState_Created))
            RebuildSections();
        else
            FStale = true;
    });
    connect(&FSections, &TGridCols::OnUpdate, this, [this] { viewport()->update(); });
}

TGridCol *TGridHeaderControl::Section(int index) const
{
    return index >= 0 && index < FSections.Count() ? FSections[index] : nullptr;
}

void TGridHeaderControl::SetSections(const TGridCols &sections)
{
    // The blocker holds back OnChange for each Clear and Add, so the items are rebuilt once at the
    // end instead of once per column.
    const QSignalBlocker quiet(&FSections);
    FSections.Clear();
    for (int i = 0; i < sections.Count(); ++i)
        FSections.Add()->Assign(*sections[i]);
    RebuildSections();
}

void TGridHeaderControl::showEvent(QShowEvent *e)
{
    // std::exchange clears the flag and returns its old value, so a stale control rebuilds once,
    // on its next show.
    if (std::exchange(FStale, false))
        RebuildSections();
    QHeaderView::showEvent(e);
}

void TGridHeaderControl::SetHotTrack(bool on)
{
    FHotTrack = on;
    setAttribute(Qt::WA_Hover, on);
    setMouseTracking(on);
    viewport()->update();
}

void TGridHeaderControl::RebuildSections()
{
    // While set, the sectionResized signals raised by setColumnCount and resizeSection neither
    // write column widths nor fire OnSectionResize.
    FRebuilding = true;
    // Dropping to zero columns first discards every old item, so no caption or size from a
    // previous list is left behind.
    FModel->setColumnCount(0);
    FModel->setColumnCount(FSections.Count());
    for (int i = 0; i < FSections.Count(); ++i)
        UpdateSection(i);
    FRebuilding = false;
}

void TGridHeaderControl::UpdateSection(int index)
{
    const TGridCol *s = Section(index);
    if (!s)
        return;
    // Any alignment other than right or centre is drawn left-aligned.
    const Qt::Alignment align = s->Alignment == taRightJustify ? Qt::AlignRight
                                : s->Alignment == taCenter     ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
    FModel->setHeaderData(index, Qt::Horizontal, s->Caption(), Qt::DisplayRole);
    FModel->setHeaderData(index, Qt::Horizontal, int(align | Qt::AlignVCenter), Qt::TextAlignmentRole);
    // Restoring the previous value lets UpdateSection run alone or inside RebuildSections without
    // ending the outer rebuild early; a negative width becomes 0.
    const bool was = FRebuilding;
    FRebuilding = true;
    resizeSection(index, std::max(s->Width, 0));
    FRebuilding = was;
}

void TGridHeaderControl::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    TGridCol *s = Section(logicalIndex);
    if (!s)
        return;
    painter->save();
    painter->setFont(font());
    painter->setBrush(palette().color(QPalette::Button));
    painter->setPen(Qt::NoPen);
    // Canvas() exposes the painter only for the length of the handler call. Without a handler,
    // only the button face is filled and no caption is drawn.
    if (OnDrawSection) {
        FCanvas = painter;
        OnDrawSection(const_cast<TGridHeaderControl *>(this), s, rect, logicalIndex == FPressed);
        FCanvas = nullptr;
    } else
        painter->fillRect(rect, palette().color(QPalette::Button));
    painter->restore();
}

void TGridHeaderControl::SectionResized(int index, int newSize)
{
    TGridCol *s = Section(index);
    // Resizes made during a rebuild, and those for indexes without a column, are ignored.
    if (!s || FRebuilding)
        return;
    // A move is reported only for the divider grabbed in mousePressEvent; other resizes only
    // update the width.
    if (FTracked == index && OnSectionTrack)
        OnSectionTrack(this, s, newSize, tsTrackMove);
    // The width is written, and OnSectionResize fired, only on a real change, so the same size
    // repeated does not notify again.
    if (newSize != s->Width) {
        s->Width = newSize;
        if (OnSectionResize)
            OnSectionResize(this, s);
    }
}

int TGridHeaderControl::DividerAt(int x) const
{
    // With a margin of 4 and a section edge at x = 120, any x from 116 to 124 hits that section;
    // the first match in index order wins.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    for (int i = 0; i < count(); ++i) {
        const int edge = sectionViewportPosition(i) + sectionSize(i);
        if (x >= edge - margin && x <= edge + margin)
            return i;
    }
    return -1;
}

void TGridHeaderControl::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        FTracked = DividerAt(e->position().toPoint().x());
        // A press on a divider starts a size drag rather than a press on a section, so FPressed
        // stays -1 and no section is drawn pressed.
        FPressed = FTracked < 0 ? logicalIndexAt(e->position().toPoint()) : -1;
        viewport()->update();
        if (FTracked >= 0 && OnSectionTrack)
            OnSectionTrack(this, FSections[FTracked], sectionSize(FTracked), tsTrackBegin);
    }
    QHeaderView::mousePressEvent(e);
}

void TGridHeaderControl::mouseReleaseEvent(QMouseEvent *e)
{
    // Calling the base first delivers the drag's last sectionResized while FTracked is still set,
    // as tsTrackMove, before tracking ends.
    QHeaderView::mouseReleaseEvent(e);
    FPressed = -1;
    viewport()->update();
    const int tracked = std::exchange(FTracked, -1);
    // The column list may have changed during the drag, so the index is checked again before
    // tsTrackEnd is sent.
    if (tracked >= 0 && OnSectionTrack && Section(tracked))
        OnSectionTrack(this, FSections[tracked], sectionSize(tracked), tsTrackEnd);
}

void TGridHeaderControl::resizeEvent(QResizeEvent *e)
{
    QHeaderView::resizeEvent(e);
    if (OnResize)
        OnResize(this);
}
