// The report grid control: painting the paper, the cells and the marks; the mouse work.

#include "ZrReportCtrl.h"

#include "ZrKit.h"
#include "ZrPrinter.h"
#include "ZrStyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>

namespace {

// How close, in unzoomed page pixels, the pointer must come to a cell's right or bottom edge to
// count as on it. The edge is the cell rectangle's Right or Bottom, which lies just outside the
// cell, so with Right 200 any x from 197 to 203 counts.
constexpr int EdgeReach = 3;
// EditorChanged cuts the in-place editor's text to this many characters before passing it to the
// sheet.
constexpr int EditLimit = 3000;
// The change description given to BeforeDocChanged and AfterDocChanged for a row or column border
// drag.
const QString SizeChange = QStringLiteral("改变单元格大小");

// Page pixels to widget pixels at a zoom percentage, rounded half up: 794 at zoom 75 gives 595.5 +
// 0.5, so 596.
int Scaled(int pixels, int zoom) { return int(pixels * zoom / 100.0 + 0.5); }

} // namespace

TZrEdit::TZrEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setToolTip(QStringLiteral("按ESC键退出编辑状态"));
}

// Escape is passed to the owning control's CancelEdit and not to the text edit; StartEditCell
// makes the control this editor's parent.
void TZrEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (auto *ctrl = qobject_cast<TZrReportCtrl *>(parentWidget()))
            ctrl->CancelEdit();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Routes the sheet editor's callbacks to this widget. SetReport(nullptr) gives the control an
// empty report of its own, so m_report is set before any event arrives.
TZrReportCtrl::TZrReportCtrl(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_sheet.OnDocChanged = [this] {
        if (AutoStretch)
            CalcSize();
        PlaceEditor();
        update();
    };
    m_sheet.OnSelectChange = [this](const std::vector<TZrReportCell *> &cells) {
        update();
        if (OnSelectChange)
            OnSelectChange(*this, cells);
    };
    m_sheet.BeforeChange = [this] { EndEdit(); };
    SetReport(nullptr);
}

// Each callback lambda captures this, so they are cleared before the members, m_sheet among them,
// are destroyed.
TZrReportCtrl::~TZrReportCtrl()
{
    m_sheet.BeforeChange = nullptr;
    m_sheet.OnSelectChange = nullptr;
    m_sheet.OnDocChanged = nullptr;
}

// EndEdit comes first so that a running edit is committed into the current report's cell. Passing
// the report the control already owns changes nothing.
void TZrReportCtrl::SetReport(TZrReport *report)
{
    EndEdit();
    if (report && report == m_ownedReport.get())
        return;
    // The previously owned report lives in old until return, so it is freed only after the sheet
    // has been pointed at the new report. A report passed in is not owned; null makes a fresh
    // owned one.
    std::unique_ptr<TZrReport> old = std::move(m_ownedReport);
    if (!report) {
        m_ownedReport = std::make_unique<TZrReport>();
        report = m_ownedReport.get();
    }
    m_report = report;
    m_sheet.SetReport(report);
    CalcSize();
    if (HasLines())
        Relayout();
    update();
}

// Non-positive percentages are ignored. The zoom is stored on the report, not on the control.
void TZrReportCtrl::SetZoom(int percent)
{
    if (percent <= 0)
        return;
    m_report->Zoom = percent;
    CalcSize();
    update();
    if (OnZoomChange)
        OnZoomChange(*this);
}

// A page size still unset is computed first. The widget is fixed to the zoomed page, for example
// 794 pixels wide at zoom 150 gives 1191. Stretched is reset, then FitToContent may enlarge the
// widget again.
void TZrReportCtrl::CalcSize()
{
    if (m_report->PageWidth <= 0 || m_report->PageHeight <= 0)
        m_report->UpdatePageSize();
    const int zoom = GetZoom();
    setFixedSize(Scaled(m_report->PageWidth, zoom), Scaled(m_report->PageHeight, zoom));
    Stretched = false;
    if (AutoStretch)
        FitToContent();
    update();
}

// Takes each line's last cell as its rightmost one. Content wider than the page widens only the
// widget. Content taller than the page also grows the report's PageHeight and PaperHeight, so the
// paper itself lengthens.
void TZrReportCtrl::FitToContent()
{
    int right = 0, bottom = 0;
    for (const TZrReportLine *line : m_report->Lines()) {
        if (line->CellCount() > 0) {
            const TZrReportCell *last = line->Cell(line->CellCount() - 1);
            right = qMax(right, last->Left() + last->Width());
        }
        bottom = qMax(bottom, line->Top() + line->GetHeight());
    }
    QSize size = this->size();
    if (right > m_report->PageWidth) {
        size.setWidth(right + m_report->MarginPixels.Right);
        Stretched = true;
    }
    if (bottom > m_report->PageHeight) {
        m_report->PageHeight = bottom + m_report->MarginPixels.Bottom;
        // Pixels back to tenths of a millimetre: PageHeight 1200 gives 1199.5 / 96 × 254 + 0.5 =
        // 3174.18, so 3174.
        m_report->PaperHeight = int((m_report->PageHeight - 0.5) / ZrScreenDpi * 254 + 0.5);
        size.setHeight(m_report->PageHeight);
        Stretched = true;
    }
    setFixedSize(size);
}

void TZrReportCtrl::Relayout()
{
    m_report->RelayoutAll();
    if (AutoStretch)
        CalcSize();
    PlaceEditor();
    update();
}

// ---- painting

void TZrReportCtrl::PaintPage(QPainter &painter, int cellMode)
{
    // Only cells that are not slaves paint themselves.
    for (TZrReportLine *line : m_report->Lines())
        for (TZrReportCell *cell : line->Cells())
            if (!cell->IsSlave())
                cell->PaintCell(painter, cellMode);
}

// The window is the page in its own pixels and the viewport is its zoomed size, so everything
// below draws in unzoomed page coordinates.
void TZrReportCtrl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int pw = qMax(1, m_report->PageWidth), ph = qMax(1, m_report->PageHeight);
    painter.setWindow(0, 0, pw, ph);
    painter.setViewport(0, 0, Scaled(pw, GetZoom()), Scaled(ph, GetZoom()));
    const TZrRect &m = m_report->MarginPixels;
    if (AutoStretch && Stretched) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(0, 0, width() - 1, height() - 1);
    } else {
        painter.setPen(QPen(Qt::black, 1));
    }
    painter.drawRect(0, 0, pw - 1, ph - 1);
    // Corner marks of the printable area.
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    // Each corner of the area inside the margins gets two 25-pixel marks pointing outward.
    const int l = m.Left, t = m.Top, r = pw - m.Right, b = ph - m.Bottom;
    painter.drawLine(l, t, l, t - 25);
    painter.drawLine(l, t, l - 25, t);
    painter.drawLine(r, t, r, t - 25);
    painter.drawLine(r, t, r + 25, t);
    painter.drawLine(l, b, l, b + 25);
    painter.drawLine(l, b, l - 25, b);
    painter.drawLine(r, b, r, b + 25);
    painter.drawLine(r, b, r + 25, b);
    PaintPage(painter, PreviewMode ? 1 : 0);
    if (PreviewMode) {
        m_report->Header().Paint(true, painter, TZrRect{l + 1, t / 4, r, m.Bottom}.ToQRect());
        // The footer takes the lower seven eighths of the bottom margin: a 76-pixel margin gives f
        // = 66, from ph − 66 to ph.
        const int f = m.Bottom * 7 / 8;
        m_report->Footer().Paint(false, painter, TZrRect{l + 1, ph - f, r, ph}.ToQRect());
    } else {
        // Band marks and column guides follow the zoomed page.
        m_report->Style().PaintBandMarks(painter);
        const int n = m_report->PageColumns;
        if (n >= 2) {
            painter.setPen(QPen(Qt::blue, 1, Qt::DotLine));
            for (int d = 1; d < n; ++d) {
                // Column guides split the width between the margins evenly: l = 76, inner width
                // 642 and three columns give a step of 214, with lines at 290 and 504.
                const int x = l + d * ((pw - m.Left - m.Right) / n);
                painter.drawLine(x, 0, x, ph);
            }
        }
    }
    // While a border is dragged, m_guide marks the new edge: a vertical line for a column drag, a
    // horizontal one for a row drag.
    if (m_guide >= 0) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        if (m_drag == TDrag::Column)
            painter.drawLine(m_guide, 0, m_guide, ph);
        else
            painter.drawLine(0, m_guide, pw, m_guide);
    }
}

// ---- editing

void TZrReportCtrl::StartEditCell(TZrReportCell *cell)
{
    // Commits any edit already running before opening a new one. The editor takes the cell's font,
    // colours and horizontal alignment (1 centre, 2 right, anything else left).
    EndEdit();
    if (!cell)
        return;
    m_sheet.BeginCellText();
    m_editCell = cell;
    m_editor = new TZrEdit(this);
    m_editor->setFont(cell->CreateFont());
    QPalette p = m_editor->palette();
    p.setColor(QPalette::Base, ZrColor(cell->FillColor()));
    p.setColor(QPalette::Text, ZrColor(cell->TextColor()));
    m_editor->setPalette(p);
    m_editor->setPlainText(cell->SourceText());
    QTextOption option = m_editor->document()->defaultTextOption();
    option.setAlignment(cell->HorzAlign() == 1 ? Qt::AlignHCenter : cell->HorzAlign() == 2 ? Qt::AlignRight
                                                                                           : Qt::AlignLeft);
    m_editor->document()->setDefaultTextOption(option);
    PlaceEditor();
    m_editor->show();
    m_editor->setFocus();
    m_editor->moveCursor(QTextCursor::End);
    // The signal is connected after setPlainText, so loading the source text does not call
    // EditorChanged.
    connect(m_editor, &QPlainTextEdit::textChanged, this, &TZrReportCtrl::EditorChanged);
}

void TZrReportCtrl::EditorChanged()
{
    if (!m_editor || !m_editCell)
        return;
    // Each change is passed to the sheet as it is typed. The blocker keeps the write-back of the
    // cut text from calling this method again.
    QString text = m_editor->toPlainText();
    if (text.size() > EditLimit) {
        text.truncate(EditLimit);
        const QSignalBlocker block(m_editor);
        m_editor->setPlainText(text);
        m_editor->moveCursor(QTextCursor::End);
    }
    m_sheet.SetCellText(m_editCell, text);
}

// The editor covers the cell's content rectangle scaled by the zoom, at least 1 by 1 pixel.
void TZrReportCtrl::PlaceEditor()
{
    if (!m_editor || !m_editCell)
        return;
    const QRect r = m_editCell->GetContentRect();
    const int zoom = GetZoom();
    m_editor->setGeometry(Scaled(r.left(), zoom), Scaled(r.top(), zoom), qMax(1, Scaled(r.width(), zoom)),
                          qMax(1, Scaled(r.height(), zoom)));
}

void TZrReportCtrl::EndEdit()
{
    if (!m_editor)
        return;
    // The members are cleared before FinishCellText, so the callbacks it triggers (BeforeChange
    // calling EndEdit, OnDocChanged calling PlaceEditor) find no editor and return.
    TZrEdit *editor = m_editor;
    TZrReportCell *cell = m_editCell;
    m_editor = nullptr;
    m_editCell = nullptr;
    const QString text = editor->toPlainText();
    editor->disconnect(this);
    editor->clearFocus();
    editor->hide();
    // Deferred deletion, because the Escape path reaches here from inside the editor's own key
    // handler.
    editor->deleteLater();
    m_sheet.FinishCellText(cell, text);
    setFocus();
}

// The text typed so far still goes through FinishCellText in EndEdit; afterwards the edited cell
// is left as the only selected cell.
void TZrReportCtrl::CancelEdit()
{
    TZrReportCell *cell = m_editCell;
    EndEdit();
    if (cell) {
        m_sheet.ClearSelection();
        m_sheet.SelectCell(cell);
    }
}

// ---- mouse

bool TZrReportCtrl::NearRightEdge(const TZrReportCell *cell, const QPoint &p) const
{
    return qAbs(p.x() - cell->CellRect().Right) <= EdgeReach;
}

bool TZrReportCtrl::NearBottomEdge(const TZrReportCell *cell, const QPoint &p) const
{
    return qAbs(p.y() - cell->CellRect().Bottom) <= EdgeReach;
}

// Acts on the left button, or on the right button over an unselected cell. At any zoom other than
// 100 a click only restores 100 and is consumed, since cells are hit-tested in unzoomed
// coordinates.
void TZrReportCtrl::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    TZrReportCell *cell = m_sheet.CellAtPoint(p);
    const bool left = event->button() == Qt::LeftButton;
    if (!left && !(event->button() == Qt::RightButton && cell && !m_sheet.IsSelected(cell)))
        return;
    if (GetZoom() != 100) {
        SetZoom(100);
        return;
    }
    EndEdit();
    // Border drags need GridReset and are checked before ReadOnly, so they work on a read-only
    // grid too.
    if (cell && left && GridReset && (NearBottomEdge(cell, p) || NearRightEdge(cell, p))) {
        StartBorderDrag(cell, p);
        return;
    }
    if (ReadOnly)
        return;
    // With Shift held on a left press, the selection is extended instead of replaced.
    const bool keep = left && event->modifiers() == Qt::ShiftModifier;
    if (!keep)
        m_sheet.ClearSelection();
    m_sheet.SelectCell(cell);
    m_downPoint = p;
    m_keepSelection = keep;
    m_drag = TDrag::Select;
}

// A select drag reports the point and selects a rectangle of at least 1 by 1. Border drags move
// the guide within their limits; the upper limit is raised to the lower one when smaller, so
// qBound gets a valid range.
void TZrReportCtrl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    switch (m_drag) {
    case TDrag::Select: {
        if (OnMouseDrag)
            OnMouseDrag(*this, p.x(), p.y());
        QRect area = QRect(m_downPoint, p).normalized();
        area.setSize(area.size().expandedTo(QSize(1, 1)));
        m_sheet.SelectInRect(area, m_keepSelection || (event->modifiers() & Qt::ShiftModifier));
        return;
    }
    case TDrag::Column:
        m_guide = qBound(m_edgeDrag.MinX, p.x(), qMax(m_edgeDrag.MinX, m_edgeDrag.MaxX));
        update();
        return;
    case TDrag::Row:
        m_guide = qBound(m_rowMin, p.y(), qMax(m_rowMin, m_rowMax));
        update();
        return;
    case TDrag::None:
        break;
    }
    // With no drag running, the cursor hints at what a press would do; the right edge wins over
    // the bottom edge near a corner.
    const TZrReportCell *cell = m_sheet.CellAtPoint(p);
    if (!cell)
        setCursor(Qt::ArrowCursor);
    else if (NearRightEdge(cell, p))
        setCursor(Qt::SplitHCursor);
    else if (NearBottomEdge(cell, p))
        setCursor(Qt::SplitVCursor);
    else
        setCursor(ReadOnly ? Qt::ArrowCursor : Qt::CrossCursor);
}

void TZrReportCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    // A border drag ends only on a left-button release; any release ends a select drag.
    if (m_drag == TDrag::Column || m_drag == TDrag::Row) {
        if (event->button() == Qt::LeftButton)
            FinishBorderDrag();
        return;
    }
    m_drag = TDrag::None;
}

// BeforeDocChanged can veto the drag by setting abort. Near a corner, the bottom edge is taken.
void TZrReportCtrl::StartBorderDrag(TZrReportCell *cell, const QPoint &p)
{
    bool abort = false;
    if (BeforeDocChanged)
        BeforeDocChanged(*this, SizeChange, abort);
    if (abort)
        return;
    if (NearBottomEdge(cell, p)) {
        m_drag = TDrag::Row;
        m_rowCell = cell;
        // A row can shrink to 5 pixels below the top of the line BottomLine returns and grow to 10
        // pixels above the widget's bottom.
        m_rowMin = TZrSheetEditor::BottomLine(cell)->Top() + 5;
        m_rowMax = height() - 10;
        m_guide = qBound(m_rowMin, p.y(), qMax(m_rowMin, m_rowMax));
        setCursor(Qt::SplitVCursor);
    } else {
        m_drag = TDrag::Column;
        m_edgeDrag = m_sheet.BeginEdgeDrag(cell, width());
        m_guide = qBound(m_edgeDrag.MinX, p.x(), qMax(m_edgeDrag.MinX, m_edgeDrag.MaxX));
        setCursor(Qt::SplitHCursor);
    }
    update();
}

void TZrReportCtrl::FinishBorderDrag()
{
    // Drag state is reset before the sheet is changed, so repaints during the change show no
    // guide. A row move always counts as a change; a column move counts only when MoveEdge reports
    // one.
    const TDrag drag = m_drag;
    const int at = m_guide;
    m_drag = TDrag::None;
    m_guide = -1;
    bool changed = false;
    if (drag == TDrag::Row) {
        m_sheet.MoveLineBottom(m_rowCell, at);
        changed = true;
    } else {
        changed = m_sheet.MoveEdge(m_edgeDrag, at, PreviewMode);
    }
    m_rowCell = nullptr;
    m_edgeDrag = TZrEdgeDrag();
    Relayout();
    if (changed && AfterDocChanged)
        AfterDocChanged(*this, SizeChange);
}

void TZrReportCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Any drag and the selection are dropped even on a read-only grid. Cells 10 pixels wide or
    // narrower are not edited.
    m_drag = TDrag::None;
    m_sheet.ClearSelection();
    if (ReadOnly)
        return;
    TZrReportCell *cell = m_sheet.CellAtPoint(event->position().toPoint());
    if (!cell || cell->Width() <= 10)
        return;
    // Only cells of exactly the base class get the text editor; other kinds run their own
    // StartEdit.
    if (typeid(*cell) == typeid(TZrReportCell))
        StartEditCell(cell);
    else
        cell->StartEdit();
    update();
}

void TZrReportCtrl::keyPressEvent(QKeyEvent *event)
{
    // Enter or Return, with no editor open, edits the first selected cell.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_editor && m_sheet.HasSelection()) {
        TZrReportCell *cell = m_sheet.Selection().front();
        m_sheet.ClearSelection();
        StartEditCell(cell);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TZrReportCtrl::contextMenuEvent(QContextMenuEvent *event)
{
    // Right-clicking an unselected cell makes it the only selection; a selected cell keeps the
    // current selection.
    TZrReportCell *cell = m_sheet.CellAtPoint(event->pos());
    if (!cell || m_sheet.IsSelected(cell))
        return;
    m_sheet.ClearSelection();
    m_sheet.SelectCell(cell);
}

void TZrReportCtrl::enterEvent(QEnterEvent *event)
{
    // This and the next two handlers only pass the event to the optional hook and then to QWidget.
    if (OnMouseEnter)
        OnMouseEnter(*this);
    QWidget::enterEvent(event);
}

void TZrReportCtrl::leaveEvent(QEvent *event)
{
    if (OnMouseLeave)
        OnMouseLeave(*this);
    QWidget::leaveEvent(event);
}

void TZrReportCtrl::resizeEvent(QResizeEvent *event)
{
    if (OnResize)
        OnResize(*this);
    QWidget::resizeEvent(event);
}

// ---- printing

void TZrReportCtrl::PrintDesign()
{
    // Prints the grid as designed, with mode 1 (only bordered sides) and no header or footer,
    // scaled to fit the printer page.
    std::unique_ptr<QPrinter> printer = ZrPrinter().BeginJob(QStringLiteral("增强报表"));
    if (!printer)
        return;
    QPainter painter;
    if (!painter.begin(printer.get()))
        return;
    // The unzoomed size is recovered from the widget: 1191 pixels at zoom 150 gives 794.
    const int pw = qMax(1, width() * 100 / qMax(1, GetZoom())), ph = qMax(1, height() * 100 / qMax(1, GetZoom()));
    // The smaller ratio keeps the aspect: a 4960 × 7016 printer page and a 794 × 1123 layout give
    // min(6.2469, 6.2475).
    const double scale = qMin(double(printer->width()) / pw, double(printer->height()) / ph);
    painter.setViewport(0, 0, int(pw * scale), int(ph * scale));
    painter.setWindow(0, 0, pw, ph);
    PaintPage(painter, 1);
    painter.end();
}
