#pragma once
// A header strip of sections described by grid columns: each section takes its column's
// width and alignment, is drawn by its owner, and reports clicks, resizes and the
// tracking of its divider.

#include "ExComCtrls.h"

#include <QHeaderView>
#include <functional>

class QStandardItemModel;
class TGridHeaderControl;

enum TSectionTrackState { tsTrackBegin, tsTrackMove, tsTrackEnd };

using TDrawSectionEvent =
    std::function<void(TGridHeaderControl *control, TGridCol *section, const QRect &rect, bool pressed)>;
using TSectionNotifyEvent = std::function<void(TGridHeaderControl *control, TGridCol *section)>;
using TSectionTrackEvent = std::function<void(TGridHeaderControl *control, TGridCol *section, int width,
                                              TSectionTrackState state)>;

class TGridHeaderControl : public QHeaderView {
public:
    explicit TGridHeaderControl(QWidget *parent = nullptr);

    TGridCols &Sections() { return FSections; }
    // Copies every column's caption, width and alignment.
    void SetSections(const TGridCols &sections);
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool on);
    // One item per section, each with its section's width and alignment.
    void RebuildSections();
    void UpdateSection(int index);

    // While OnDrawSection runs: the painter with the control's font and the button-face brush.
    QPainter *Canvas() const { return FCanvas; }

    TDrawSectionEvent OnDrawSection;
    TSectionNotifyEvent OnSectionClick, OnSectionResize;
    TSectionTrackEvent OnSectionTrack;
    std::function<void(TGridHeaderControl *control)> OnResize;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void SectionResized(int index, int newSize);
    // The section whose right divider lies under x, or -1.
    int DividerAt(int x) const;
    TGridCol *Section(int index) const;

    TGridCols FSections;
    QStandardItemModel *FModel;
    bool FHotTrack = false, FRebuilding = false, FStale = false;
    int FTracked = -1, FPressed = -1;
    mutable QPainter *FCanvas = nullptr;
};
