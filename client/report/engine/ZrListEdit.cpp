/*
 * A line edit with a drop button that looks a value up through a client data set and writes a
 * chosen record's result field into the box. Lookup fills the query's parameter from the typed
 * text and opens the query. No record only beeps, one record is written at once, and several open
 * a TfrmAcEdList popup grid under the box. The popup writes the chosen row's text and reports back
 * through ListClosed, which clears m_list and hands the chosen record to OnAfterGetData. m_typed
 * tells apart text the user edited from text the box set itself, and it steers both the parameter
 * value and whether Enter looks up again.
 */
#include "ZrListEdit.h"

#include "ClientDataSet.h"
#include "ZrKit.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSizeGrip>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fixed height of the drop button; PlaceButton centres it vertically in the box.
constexpr int ButtonHeight = 17;

} // namespace

// ---- the list under the box

TfrmAcEdList::TfrmAcEdList(TZrListEdit &edit, TClientDataSet &query)
    : QWidget(&edit, Qt::Popup | Qt::FramelessWindowHint), m_edit(edit)
{
    setObjectName(QStringLiteral("TfrmAcEdList"));
    // The popup deletes itself after closing; closeEvent reports to the box first, so m_list is
    // cleared before that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    Grid = new QTableWidget(panel);
    Grid->setObjectName(QStringLiteral("Grid"));
    panelLayout->addWidget(Grid);
    layout->addWidget(panel);
    // The grip lets the user resize the list; only then does ListClosed keep the new size for the
    // next popup.
    if (edit.GridResize)
        layout->addWidget(new QSizeGrip(this), 0, Qt::AlignRight | Qt::AlignBottom);

    const int options = edit.GridOptions;
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setVisible(options & goTitles);
    Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    Grid->horizontalHeader()->setSectionResizeMode(options & goColSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
    // Grid lines are shown when either the column or the row option bit is set.
    Grid->setShowGrid(options & (goColLines | goRowLines));
    Grid->setTabKeyNavigation(options & goTabs);
    // With DefaultFont, DlgFont is used for both the cells and the titles.
    Grid->setFont(edit.DefaultFont ? edit.DlgFont : edit.GridFont);
    Grid->horizontalHeader()->setFont(edit.DefaultFont ? edit.DlgFont : edit.TitleFont);
    QPalette colours = Grid->palette();
    colours.setColor(QPalette::Base, edit.GridColor);
    colours.setColor(QPalette::Button, edit.FixColor);
    if (edit.vHighSel)
        colours.setColor(QPalette::Highlight, edit.vSelColor);
    Grid->setPalette(colours);

    Grid->setColumnCount(query.FieldCount());
    QStringList titles;
    for (int column = 0; column < query.FieldCount(); ++column) {
        titles << query.Fields(column).FieldName;
        // The result column is matched without regard to case; if several fields match, the last
        // one wins.
        if (query.Fields(column).FieldName.compare(edit.ResultFieldName(), Qt::CaseInsensitive) == 0)
            m_resultColumn = column;
    }
    Grid->setHorizontalHeaderLabels(titles);
    // Rows are sized from RecordCount up front, and the walk below fills them in record order, so
    // a grid row maps straight to a record number.
    Grid->setRowCount(query.RecordCount());
    int start = -1;
    const bool seek = edit.ParamName().isEmpty();
    int row = 0;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        for (int column = 0; column < query.FieldCount(); ++column) {
            auto *item = new QTableWidgetItem(query.Fields(column).AsString());
            QColor colour = edit.GridColor;
            // The handler may change the colour per cell; a background is set only when it
            // differs, so other cells keep the palette's Base.
            if (edit.OnGridSetColor) {
                edit.OnGridSetColor(query, row, column, colour);
                if (colour != edit.GridColor)
                    item->setBackground(colour);
            }
            Grid->setItem(row, column, item);
        }
        // Without a parameter the whole table is there: the list starts on the row the text begins.
        if (seek && start < 0 && m_resultColumn >= 0 && !edit.text().isEmpty()
            && query.Fields(m_resultColumn).AsString().startsWith(edit.text(), Qt::CaseInsensitive))
            start = row;
    }
    Grid->resizeColumnsToContents();
    // A single click chooses only in owSgClick mode; owDbClick is handled in eventFilter instead.
    if (edit.OpWay == owSgClick)
        connect(Grid, &QTableWidget::cellClicked, this, &TfrmAcEdList::Choose);
    // A double click reaches a popup's list without the press before it: the row is found here.
    Grid->viewport()->installEventFilter(this);
    // The grid itself is filtered for Enter and Escape, which would otherwise be taken by the
    // table.
    Grid->installEventFilter(this);
    // For example, with text "ab" and result values "aa", "abc", "abd", start is 1. With no match,
    // or with a parameter, the list starts at row 0.
    Grid->setCurrentCell(qMax(start, 0), 0);
}

void TfrmAcEdList::Choose()
{
    // With no current row or no result column there is no item, and the popup stays open.
    const QTableWidgetItem *item = m_resultColumn >= 0 ? Grid->item(Grid->currentRow(), m_resultColumn) : nullptr;
    if (!item)
        return;
    m_edit.setText(item->text());
    // The row is kept before close() so that closeEvent can pass it to the box.
    m_chosenRow = Grid->currentRow();
    close();
}

bool TfrmAcEdList::eventFilter(QObject *watched, QEvent *event)
{
    // In owDbClick mode every double click on the viewport is swallowed, even one below the last
    // row, where rowAt gives -1 and nothing is chosen.
    if (watched == Grid->viewport() && event->type() == QEvent::MouseButtonDblClick && m_edit.OpWay == owDbClick) {
        const int row = Grid->rowAt(static_cast<QMouseEvent *>(event)->position().toPoint().y());
        if (row >= 0) {
            Grid->setCurrentCell(row, 0);
            Choose();
        }
        return true;
    }
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter chooses in either click mode.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Escape closes the popup even when the focus is outside the grid.
void TfrmAcEdList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void TfrmAcEdList::closeEvent(QCloseEvent *event)
{
    // ListClosed skips OnAfterGetData when chosenRow is below zero.
    m_edit.ListClosed(m_chosenRow, size());
    QWidget::closeEvent(event);
}

// ---- the box

TZrListEdit::TZrListEdit(QWidget *parent)
    : QLineEdit(parent), m_btnWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent))
{
    setToolTip(QStringLiteral("按Insert键可进行输入选择"));
    setMinimumHeight(20);
    // The list's colours and fonts start from the box's own palette and font.
    GridColor = palette().color(QPalette::Base);
    FixColor = palette().color(QPalette::Button);
    vSelColor = palette().color(QPalette::Highlight);
    DlgFont = GridFont = TitleFont = font();
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("Button"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    connect(m_button, &QToolButton::clicked, this, [this] { RunButton(true); });
    // textEdited fires only on user edits, not on setText, so m_typed marks text the user typed.
    connect(this, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    PlaceButton();
}

QIcon TZrListEdit::BtnGlyph() const { return m_button->icon(); }

void TZrListEdit::SetBtnGlyph(const QIcon &glyph)
{
    m_button->setIcon(glyph);
    // The arrow shows only while no icon is set.
    m_button->setArrowType(glyph.isNull() ? Qt::DownArrow : Qt::NoArrow);
}

void TZrListEdit::SetBtnWidth(int width)
{
    // The width never goes below 1.
    m_btnWidth = qMax(1, width);
    PlaceButton();
}

void TZrListEdit::PlaceButton()
{
    const int inset = hasFrame() ? 4 : 1;
    // For example, with a frame, width 100, height 20 and m_btnWidth 16, the button sits at x 80,
    // y 1. The text margin of 22 keeps typed text clear of it.
    m_button->setGeometry(width() - inset - m_btnWidth, (height() - ButtonHeight) / 2, m_btnWidth, ButtonHeight);
    setTextMargins(0, 0, m_btnWidth + inset + 2, 0);
}

void TZrListEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

void TZrListEdit::SetHelpQuery(TClientDataSet *query)
{
    m_query = query;
    if (!query)
        return;
    // A stale field or parameter name is cleared with a warning, so Lookup never uses a name the
    // query lacks.
    if (!m_resultField.isEmpty() && !query->FindField(m_resultField)) {
        m_resultField.clear();
        ZrShowWarning(QStringLiteral("[ResultFieldName]设置错误!"));
    }
    if (!m_paramName.isEmpty() && !query->Params.FindParam(m_paramName)) {
        m_paramName.clear();
        ZrShowWarning(QStringLiteral("[ParamName]设置错误!"));
    }
}

void TZrListEdit::SetResultFieldName(const QString &name)
{
    // Without a query any name is taken; SetHelpQuery checks it later.
    if (m_query && !name.isEmpty() && !m_query->FindField(name)) {
        ZrShowWarning(QStringLiteral("该字段不存在!"));
        return;
    }
    m_resultField = name;
}

void TZrListEdit::SetParamName(const QString &name)
{
    if (m_query && !name.isEmpty() && !m_query->Params.FindParam(name)) {
        ZrShowWarning(QStringLiteral("该参数不存在!"));
        return;
    }
    m_paramName = name;
}

int TZrListEdit::AsInteger() const
{
    bool whole = false;
    // Text that is not a whole number gives 0: " 12 " gives 12, "12a" gives 0.
    const int value = text().trimmed().toInt(&whole);
    return whole ? value : 0;
}

void TZrListEdit::SetAsInteger(int value) { setText(QString::number(value)); }

void TZrListEdit::RunButton(bool byButton)
{
    // While a popup is open m_list is set, so a second one cannot be started.
    if (isReadOnly() || m_list)
        return;
    // A set OnBtnClick replaces the lookup entirely.
    if (OnBtnClick)
        OnBtnClick();
    else
        Lookup(byButton);
}

void TZrListEdit::Lookup(bool byButton)
{
    if (!m_query || m_resultField.isEmpty())
        return;
    // With a parameter, a text that was neither typed nor asked about is taken as it is.
    if (!m_paramName.isEmpty() && !m_typed && !byButton && !text().trimmed().isEmpty())
        return;
    TClientDataSet &query = *m_query;
    // The query is closed before the parameter changes so that Open runs with the new value.
    query.Close();
    if (!m_paramName.isEmpty())
        query.Params.ParamByName(m_paramName).SetAsString(byButton && !m_typed ? QryMask : text() + QryMask);
    if (OnBeforQueryOpen)
        OnBeforQueryOpen(query);
    query.Open();
    // With no match the box keeps the focus and counts as typed, so the next Enter looks up again
    // even under a parameter.
    if (query.IsEmpty()) {
        QApplication::beep();
        setFocus();
        m_typed = true;
        return;
    }
    // A single record is written straight into the box without showing a list.
    if (query.RecordCount() == 1) {
        query.First();
        setText(query.FieldByName(m_resultField).AsString());
        if (OnAfterGetData)
            OnAfterGetData(query);
        return;
    }
    ShowList(query);
}

void TZrListEdit::ShowList(TClientDataSet &query)
{
    m_list = new TfrmAcEdList(*this, query);
    // For example, GridWidth 0 under a box 120 wide gives a list 120 wide, and GridHeight 0 gives
    // 70 high.
    const QSize size(std::max({GridWidth, 50, width()}), qMax(GridHeight, 70));
    QPoint at = mapToGlobal(QPoint(0, height()));
    const QRect screen = this->screen()->availableGeometry();
    // If the list would run past the screen's right edge, its right edge is aligned with the
    // box's, but only while its left edge stays above 1.
    if (at.x() + size.width() > screen.right()) {
        const int left = mapToGlobal(QPoint(width(), 0)).x() - size.width();
        if (left > 1)
            at.setX(left);
    }
    // If the list would run past the bottom, it opens above the box, under the same rule.
    if (at.y() + size.height() > screen.bottom()) {
        const int top = mapToGlobal(QPoint(0, 0)).y() - size.height();
        if (top > 1)
            at.setY(top);
    }
    m_list->setGeometry(QRect(at, size));
    // The last column takes what the columns leave of the list.
    QHeaderView *header = m_list->Grid->horizontalHeader();
    // The last column stretches only when the columns leave room beyond two scroll-bar widths.
    header->setStretchLastSection(header->length() < size.width() - 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_list->show();
    // The grid takes the focus so that its key filter sees Enter and Escape.
    m_list->Grid->setFocus();
}

void TZrListEdit::ListClosed(int chosenRow, const QSize &size)
{
    // Clearing m_list first lets a new lookup start right away.
    m_list = nullptr;
    if (GridResize) {
        GridWidth = size.width();
        GridHeight = size.height();
    }
    // The list's rows are the query's in order: the handler sees the chosen row current.
    if (chosenRow >= 0 && m_query && chosenRow < m_query->RecordCount() && OnAfterGetData) {
        // Record numbers count from 1, grid rows from 0.
        m_query->SetRecNo(chosenRow + 1);
        OnAfterGetData(*m_query);
    }
}

void TZrListEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Insert, Return and Enter look up as not-by-button, so the parameter always gets the text
    // plus QryMask.
    case Qt::Key_Insert:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        RunButton(false);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void TZrListEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    // A double click in the box acts like the drop button.
    RunButton(true);
}

void TZrListEdit::focusInEvent(QFocusEvent *event)
{
    // The list gives the focus back after a choice: the box then holds a chosen text.
    m_typed = false;
    // Clearing m_typed means Enter on a returned choice does not query again while a parameter is
    // set.
    QLineEdit::focusInEvent(event);
}
