#pragma once
// Looks of a string grid that follow its data. Text columns that show only numbers (amounts,
// quantities, rates) are right-aligned. While no saved layout applies (LoadColSetup found
// none), the columns are sized to their captions and the first screen of rows once the rows
// are there, each at most a third of the grid; free width stays after the last one. Both
// happen just before the grid's viewport paints, so a window fills its rows first.

#include <QObject>
#include <QSet>

class TStringExGrid;

class TGridContentLook : public QObject
{
    Q_OBJECT
public:
    explicit TGridContentLook(TStringExGrid *grid);
    // The grid's own (every string grid makes one).
    static TGridContentLook &Of(const TStringExGrid &grid);
    void SetFitPending(bool on) { m_fitPending = on; }
    bool FitPending() const { return m_fitPending; }
    // Sizes the shown columns to their contents now; false while the sampled rows are empty.
    bool FitColsToContent();
    void AlignNumberColumns();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int LastSampleRow() const;

    TStringExGrid *m_grid;
    bool m_fitPending = false;
    QSet<int> m_numberAligned;  // ColIndex of the text columns right-aligned for their numbers
};
