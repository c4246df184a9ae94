#pragma once
// The report grid control: a report shown as a sheet of paper, zoomed, with the mouse work
// on its cells (selection, in-place editing, dragging column edges and line bottoms). The
// operations themselves are those of TZrSheetEditor, which the control exposes as Sheet().

#include "ZrSheetEditor.h"

#include <QPlainTextEdit>
#include <QWidget>
#include <functional>
#include <memory>

// The in-place editor of a cell: a borderless multi-line box.
class TZrEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TZrEdit(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TZrReportCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit TZrReportCtrl(QWidget *parent = nullptr);
    ~TZrReportCtrl() override;

    TZrReport *Report() const { return m_report; }
    // nullptr gives a new empty report owned by the control.
    void SetReport(TZrReport *report);
    bool OwnsReport() const { return m_ownedReport != nullptr; }
    TZrSheetEditor &Sheet() { return m_sheet; }
    bool HasLines() const { return m_report->LineCount() > 0; }

    void SetZoom(int percent);
    int GetZoom() const { return m_report->Zoom; }
    void CalcSize();
    // Relays the lines out and repaints.
    void Relayout();

    bool PreviewMode = false;
    bool AutoStretch = false;
    bool Stretched = false;
    bool ReadOnly = false;
    bool GridReset = true;

    // In-place editing.
    void StartEditCell(TZrReportCell *cell);
    void EndEdit();
    // Escape: ends the edit (what was typed is already the cell's) and selects the cell again.
    void CancelEdit();
    TZrEdit *Editor() const { return m_editor; }
    TZrReportCell *EditCell() const { return m_editCell; }

    // Prints the control's content as one page.
    void PrintDesign();

    // Events. BeforeDocChanged may set abort to stop the change.
    std::function<void(TZrReportCtrl &, const std::vector<TZrReportCell *> &)> OnSelectChange;
    std::function<void(TZrReportCtrl &, const QString &, bool &abort)> BeforeDocChanged;
    std::function<void(TZrReportCtrl &, const QString &)> AfterDocChanged;
    std::function<void(TZrReportCtrl &, int x, int y)> OnMouseDrag;
    std::function<void(TZrReportCtrl &)> OnMouseEnter, OnMouseLeave, OnResize, OnZoomChange;

    // The page in page pixels from a point of the control (they are the same at zoom 100).
    QSize PagePixels() const { return QSize(m_report->PageWidth, m_report->PageHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class TDrag { None, Select, Column, Row };
    void FitToContent();
    void PaintPage(QPainter &painter, int cellMode);
    void EditorChanged();
    void PlaceEditor();
    bool NearRightEdge(const TZrReportCell *cell, const QPoint &p) const;
    bool NearBottomEdge(const TZrReportCell *cell, const QPoint &p) const;
    void StartBorderDrag(TZrReportCell *cell, const QPoint &p);
    void FinishBorderDrag();

    std::unique_ptr<TZrReport> m_ownedReport;
    TZrReport *m_report = nullptr;
    TZrSheetEditor m_sheet;
    TZrEdit *m_editor = nullptr;
    TZrReportCell *m_editCell = nullptr;
    QPoint m_downPoint;
    bool m_keepSelection = false;
    TDrag m_drag = TDrag::None;
    TZrEdgeDrag m_edgeDrag;
    TZrReportCell *m_rowCell = nullptr;
    int m_rowMin = 0, m_rowMax = 0;
    int m_guide = -1;
};
