/*
 * A report style editor dialog: a scroll area holds the page control framed by millimetre rulers,
 * with a tab bar for the pages and a status bar below. Each formatting command goes through
 * Change, which saves a serialized snapshot of the shown page on the undo list, runs the edit on
 * the selection, then relays out the page and refreshes the tool bars from the current cell. Undo
 * and redo swap such snapshots, each tagged with the page it came from, so that page is shown
 * before it is restored. The tabs follow m_pages, the main report followed by every page
 * GetAllPages finds under it. Pages other than the main one borrow its data sets and variables
 * while shown.
 */
#include "ZrDesignel.h"

#include "ZrCellEditors.h"
#include "ZrCells.h"
#include "ZrColorBox.h"
#include "ZrFormatForm.h"
#include "ZrKit.h"
#include "ZrKitWidgets.h"
#include "ZrPageDialogs.h"
#include "ZrPgHeadEdForm.h"
#include "ZrPgOptForm.h"
#include "ZrVariables.h"
#include "ZrPickers.h"
#include "ZrReportClass.h"
#include "ZrReportCtrl.h"
#include "ZrSheetEditor.h"
#include "ZrStyleEditors.h"
#include "GbkText.h"
#include "IniFile.h"

#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QGridLayout>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Undo step captions, shown after "撤消-" or "重复-" in the history actions.
const QString BorderStep = QStringLiteral("设置边框");
const QString FontStyleStep = QStringLiteral("设置字体样式");

// Font heights are pixels at ZrScreenDpi; the sign is dropped and the value turned into rounded
// points. If ZrScreenDpi is 96, a height of -16 gives 16 * 72 / 96 = 12 points, the inverse of
// SetFontSize.
int PointsOf(const TZrLogFont &font) { return int(qAbs(font.Height) * 72.0 / ZrScreenDpi + 0.5); }

} // namespace

// With no parent the dialog centres on the active window. The layout runs top to bottom: tool
// bars, the scrolling sheet, the page tabs and the status bar.
TfrmDesignel::TfrmDesignel(QWidget *parent) : QDialog(parent ? parent : QApplication::activeWindow())
{
    setObjectName(QStringLiteral("TfrmDesignel"));
    setWindowTitle(QStringLiteral("报表编辑器"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_scroll = new QScrollArea(this);
    // The rulers sit beside the page and scroll with it, so that their marks stay on it.
    auto *sheet = new QWidget(m_scroll);
    auto *grid = new QGridLayout(sheet);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The sheet takes its layout's full size, so the scroll area scrolls over the whole page and
    // both rulers.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    auto *corner = new QLabel(QStringLiteral("mm"), sheet);
    corner->setAlignment(Qt::AlignCenter);
    TopRuler = new TZrDesigRuler(sheet);
    TopRuler->setObjectName(QStringLiteral("TopRuler"));
    LeftRuler = new TZrDesigRuler(sheet);
    LeftRuler->setObjectName(QStringLiteral("LeftRuler"));
    LeftRuler->Direction = rdLeft;
    for (TZrDesigRuler *ruler : {TopRuler, LeftRuler}) {
        ruler->Units = ruMilli;
        ruler->HairLine = true;
    }
    // Both rulers and the corner get one thickness: the larger of a text line's height and the
    // width of "mm", plus 8 pixels.
    const int depth = qMax(fontMetrics().height(), fontMetrics().horizontalAdvance(QStringLiteral("mm"))) + 8;
    TopRuler->setFixedHeight(depth);
    LeftRuler->setFixedWidth(depth);
    corner->setFixedSize(depth, depth);
    ZrReportCtrl1 = new TZrReportCtrl(sheet);
    ZrReportCtrl1->setObjectName(QStringLiteral("ZrReportCtrl1"));
    ZrReportCtrl1->AutoStretch = true;
    ZrReportCtrl1->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(TopRuler, 0, 1);
    grid->addWidget(LeftRuler, 1, 0);
    grid->addWidget(ZrReportCtrl1, 1, 1);
    m_scroll->setWidget(sheet);
    m_scroll->setBackgroundRole(QPalette::Dark);

    BuildMenus();
    // The tool bars are added to the layout here, before the scroll area, so they sit above the
    // page.
    BuildToolBars(*layout);
    layout->addWidget(m_scroll, 1);
    TabPages = new QTabBar(this);
    TabPages->setObjectName(QStringLiteral("TabPages"));
    // South tabs sit under the page.
    TabPages->setShape(QTabBar::RoundedSouth);
    TabPages->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(TabPages);
    PagePopup = new QMenu(this);
    PagePopup->addAction(QStringLiteral("新增一页"), this, &TfrmDesignel::AddPage);
    // Index 0 is the main report, first in m_pages, and is never deleted; any other page is
    // deleted only after a confirmation whose default is No.
    PagePopup->addAction(QStringLiteral("删除当前页"), this, [this] {
        const int index = TabPages->currentIndex();
        if (index == 0)
            ZrShowInfo(QStringLiteral("主页面不能删除!"));
        else if (ZrConfirmDefNo(QStringLiteral("确定要删除页面") + m_pages[index]->PageName() + QStringLiteral("吗?")))
            DeletePage(index);
    });
    // The tab text is read back from the page after the rename, so the tab shows the name as the
    // page stored it.
    PagePopup->addAction(QStringLiteral("重命名..."), this, [this] {
        TZrReport *page = ZrReportCtrl1->Report();
        TDlgPgRename dialog(this);
        dialog.Ed->setText(page->PageName());
        if (dialog.exec() == QDialog::Accepted) {
            page->SetPageName(dialog.Ed->text());
            TabPages->setTabText(TabPages->currentIndex(), page->PageName());
        }
    });
    connect(TabPages, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PagePopup->popup(TabPages->mapToGlobal(pos)); });
    // removeTab, addTab and setCurrentIndex all emit currentChanged; while m_fillingTabs is set
    // that is ignored, so rebuilding the tabs does not show pages midway and ShowPage does not
    // call itself.
    connect(TabPages, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_fillingTabs)
            ShowPage(index);
    });
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    PointerPos = new QLabel(status);
    PointerPos->setObjectName(QStringLiteral("PointerPos"));
    status->addWidget(PointerPos, 1);
    PageStatus = new QLabel(status);
    PageStatus->setObjectName(QStringLiteral("PageStatus"));
    status->addWidget(PageStatus, 1);
    layout->addWidget(status);

    // The selection passed in is ignored; SelectionChanged reads the current cell itself.
    ZrReportCtrl1->OnSelectChange = [this](TZrReportCtrl &, const std::vector<TZrReportCell *> &) {
        SelectionChanged();
    };
    // The control reports its own edits before they happen. With a caption a step is saved; with
    // an empty caption none is.
    ZrReportCtrl1->BeforeDocChanged = [this](TZrReportCtrl &, const QString &caption, bool &) {
        if (!caption.isEmpty())
            PushUndo(caption);
    };
    // A click at another zoom sets it back to 100: the rulers and the zoom box follow.
    ZrReportCtrl1->OnZoomChange = [this](TZrReportCtrl &) { FollowZoom(); };
    ZrReportCtrl1->OnMouseDrag = [this](TZrReportCtrl &, int x, int y) { ScrollWhileDragging(QPoint(x, y)); };
    connect(ZrReportCtrl1, &QWidget::customContextMenuRequested, this, &TfrmDesignel::ShowCellPopup);
    TextEd->installEventFilter(this);
    ZrReportCtrl1->installEventFilter(this);
    // The working folder is read from the settings file and stays empty when it has no entry.
    m_workDir = TIniFile(ZrSettingsFileName()).ReadString(QStringLiteral("WorkDir"), QStringLiteral("Dir"), QString());
    // m_report is taken from the control afterwards, so with nullptr it is the report the control
    // then holds. With both history lists empty, undo and redo start disabled.
    SetReport(nullptr);
    UpdateHistoryActions();
    resize(1000, 700);
    setWindowState(Qt::WindowMaximized);
}

// The page control is a child widget and is destroyed only after this body ends. Clearing its
// callbacks, which capture this, keeps it from calling back into a dialog already being torn down.
TfrmDesignel::~TfrmDesignel()
{
    ZrReportCtrl1->OnSelectChange = nullptr;
    ZrReportCtrl1->BeforeDocChanged = nullptr;
    ZrReportCtrl1->OnZoomChange = nullptr;
    ZrReportCtrl1->OnMouseDrag = nullptr;
}

// ---- the document

void TfrmDesignel::SetReport(TZrReport *report)
{
    // Cleared first so SelectionChanged cannot write the formula box into a cell of the previous
    // document. An empty report gets an 8 by 6 table, keeping its file name across NewTable.
    m_currentCell = nullptr;
    if (report && report->LineCount() == 0) {
        const QString fileName = report->FileName;
        report->NewTable(8, 6);
        report->FileName = fileName;
    }
    ZrReportCtrl1->SetReport(report);
    m_report = ZrReportCtrl1->Report();
    // The page list and the tabs must be rebuilt before ShowPage(0), which indexes m_pages.
    RebuildPages();
    ShowPage(0);
    UpdateCaption();
}

void TfrmDesignel::RebuildPages()
{
    // m_pages and the tabs are filled in the same order, so a tab's index is the page's index in
    // m_pages.
    m_pages.clear();
    m_report->GetAllPages(m_pages);
    m_fillingTabs = true;
    while (TabPages->count() > 0)
        TabPages->removeTab(0);
    for (const TZrReport *page : m_pages)
        TabPages->addTab(page->PageName());
    m_fillingTabs = false;
}

void TfrmDesignel::ShowPage(int index)
{
    // Out-of-range indexes, such as the -1 a tab bar reports once emptied, change nothing.
    if (index < 0 || index >= int(m_pages.size()))
        return;
    TZrReport *page = m_pages[index];
    // A sub-page is given the main report's data sets and variables, so fields and variables
    // resolve the same on every page.
    if (page != m_report) {
        page->SetDataSets(&m_report->DataSets());
        page->SetVariants(&m_report->Variants());
    }
    ZrReportCtrl1->SetReport(page);
    ZrReportCtrl1->Relayout();
    FollowZoom();
    m_currentCell = nullptr;
    PageStatus->setText(page->Parent() ? QStringLiteral("当前页从属于:") + page->Parent()->PageName()
                                       : QStringLiteral("当前为主页面"));
    m_fillingTabs = true;
    TabPages->setCurrentIndex(index);
    m_fillingTabs = false;
}

// The dialog works on a copy of the page list and on success appends the new page to it. An empty
// new page gets an 8 by 5 table. Its index is looked up in the rebuilt list; if it is not there,
// find yields the list size and ShowPage ignores it.
void TfrmDesignel::AddPage()
{
    TDlgPgNew dialog(this);
    QString name;
    std::vector<TZrReport *> pages = m_pages;
    if (!dialog.Execute(pages, TabPages->currentIndex(), name))
        return;
    TZrReport *page = pages.back();
    if (page->LineCount() == 0)
        page->NewTable(8, 5);
    RebuildPages();
    ShowPage(int(std::find(m_pages.begin(), m_pages.end(), page) - m_pages.begin()));
}

// The control goes back to the main report before the page is deleted, so it never holds a deleted
// page.
void TfrmDesignel::DeletePage(int index)
{
    if (index < 1 || index >= int(m_pages.size()))
        return;
    ZrReportCtrl1->SetReport(m_report);
    // The steps of the page and of its sub-pages go with them.
    std::vector<TZrReport *> gone;
    // A step kept for a deleted page would be loaded into whatever page is then shown, since
    // ShowPageOf would not find its page.
    m_pages[index]->GetAllPages(gone);
    for (std::vector<TDocSave> *list : {&m_undo, &m_redo})
        std::erase_if(*list, [&gone](const TDocSave &step) {
            return std::find(gone.begin(), gone.end(), step.Page) != gone.end();
        });
    UpdateHistoryActions();
    delete m_pages[index];
    RebuildPages();
    ShowPage(0);
}

TZrReport &TfrmDesignel::ShownPage() const { return *ZrReportCtrl1->Report(); }

TZrReportCell *TfrmDesignel::CurrentCell() const
{
    // The current cell is the last cell of the selection; with nothing selected it is nullptr.
    const auto &selection = ZrReportCtrl1->Sheet().Selection();
    return selection.empty() ? nullptr : selection.back();
}

void TfrmDesignel::UpdateCaption()
{
    // A document with no file name is titled "无标题".
    setWindowTitle(TZrSysWords::GetDesignTitle() + QStringLiteral("报表编辑器-[")
                   + (m_report->FileName.isEmpty() ? QStringLiteral("无标题") : m_report->FileName) + QLatin1Char(']'));
}

// With needsSelection and nothing selected, nothing happens and no step is saved. Otherwise the
// step is saved before the change runs, so undo restores the state from before it. A change that
// stops early, as SetFontSize does on bad input, still leaves a step holding the same content.
void TfrmDesignel::Change(const QString &caption, bool needsSelection, const std::function<void()> &change)
{
    if (needsSelection && !ZrReportCtrl1->Sheet().HasSelection())
        return;
    PushUndo(caption);
    change();
    DocumentChanged();
}

void TfrmDesignel::DocumentChanged()
{
    ZrReportCtrl1->Relayout();
    SelectionChanged();
}

// ---- undo and redo

namespace {

// A page's sub-pages taken off it while its own content is saved or replaced: they are not
// part of its undo steps, and stay the objects that the page list and the tabs hold.
class TSubPagesAside
{
public:
    // Sub-pages are always taken from index 0 until none remain, so m_pages keeps their order and
    // the destructor adds them back in that order.
    explicit TSubPagesAside(TZrReport &page) : m_page(page)
    {
        while (m_page.GetSubPageCount() > 0) {
            m_pages.push_back(m_page.GetSubPage(0));
            m_page.RemoveSubPage(m_pages.back());
        }
    }
    ~TSubPagesAside()
    {
        for (TZrReport *page : m_pages)
            m_page.AddSubPage(page);
    }
    // Not copyable: two copies would put the same sub-pages back twice.
    TSubPagesAside(const TSubPagesAside &) = delete;
    TSubPagesAside &operator=(const TSubPagesAside &) = delete;

private:
    TZrReport &m_page;
    std::vector<TZrReport *> m_pages;
};

} // namespace

// EndEdit first, so a cell being edited is committed and included in the snapshot. The step
// records the shown page. Past MaxSnapshots the oldest step is dropped.
void TfrmDesignel::SaveSnapshot(const QString &caption, std::vector<TDocSave> &list)
{
    ZrReportCtrl1->EndEdit();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TZrReport &page = ShownPage();
    {
        TSubPagesAside aside(page);
        page.SaveToStream(buffer);
    }
    list.push_back({caption, buffer.data(), &page});
    if (int(list.size()) > MaxSnapshots)
        list.erase(list.begin());
}

// Switches to the snapshot's page only when that page is still listed and not already shown.
void TfrmDesignel::ShowPageOf(const TDocSave &snapshot)
{
    const auto page = std::find(m_pages.begin(), m_pages.end(), snapshot.Page);
    if (page != m_pages.end() && *page != &ShownPage())
        ShowPage(int(page - m_pages.begin()));
}

void TfrmDesignel::LoadSnapshot(const TDocSave &snapshot)
{
    // QBuffer needs a modifiable array, so the stored bytes are copied.
    QByteArray bytes = snapshot.Document;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TZrReport *shown = ZrReportCtrl1->Report();
    // The control lets go of the old cells before they are replaced.
    ZrReportCtrl1->SetReport(shown);
    // Loading replaces the page name and file name too. Restoring them means undo never changes
    // the title or the tab texts.
    const QString fileName = shown->FileName, pageName = shown->PageName();
    {
        TSubPagesAside aside(*shown);
        shown->LoadFromStream(buffer);
    }
    shown->FileName = fileName;
    shown->SetPageName(pageName);
    m_currentCell = nullptr;
    ZrReportCtrl1->SetReport(shown);
    DocumentChanged();
}

// Any new step empties the redo list.
void TfrmDesignel::PushUndo(const QString &caption)
{
    SaveSnapshot(caption, m_undo);
    m_redo.clear();
    UpdateHistoryActions();
}

// The page is shown before the redo step is saved, because SaveSnapshot saves the shown page; the
// step's caption carries over to the other list. Redo mirrors this.
void TfrmDesignel::Undo()
{
    if (m_undo.empty())
        return;
    TDocSave last = std::move(m_undo.back());
    m_undo.pop_back();
    ShowPageOf(last);
    SaveSnapshot(last.Caption, m_redo);
    LoadSnapshot(last);
    UpdateHistoryActions();
}

void TfrmDesignel::Redo()
{
    if (m_redo.empty())
        return;
    TDocSave last = std::move(m_redo.back());
    m_redo.pop_back();
    ShowPageOf(last);
    SaveSnapshot(last.Caption, m_undo);
    LoadSnapshot(last);
    UpdateHistoryActions();
}

void TfrmDesignel::UpdateHistoryActions()
{
    // The texts name the next step, e.g. "撤消-设置边框". With none left they fall back to the texts
    // with mnemonics.
    const QString undo = m_undo.empty() ? QStringLiteral("撤消&U") : QStringLiteral("撤消-") + m_undo.back().Caption;
    const QString redo = m_redo.empty() ? QStringLiteral("重复&R") : QStringLiteral("重复-") + m_redo.back().Caption;
    MenuUndo->setText(undo);
    MenuRedo->setText(redo);
    BUnDo->setToolTip(undo);
    BReDo->setToolTip(redo);
    for (QAction *action : {MenuUndo, BUnDo})
        action->setEnabled(!m_undo.empty());
    for (QAction *action : {MenuRedo, BReDo})
        action->setEnabled(!m_redo.empty());
}

// ---- following the selection

void TfrmDesignel::SelectionChanged()
{
    // A formula typed for the cell left behind is written before the box shows the next one.
    if (m_formulaPending && m_currentCell && TextEd->hasFocus())
        WriteFormulaBox();
    // At this point m_currentCell still holds the previous cell, so a pending formula goes to that
    // cell before it is replaced.
    TZrReportCell *cell = CurrentCell();
    TZrSheetEditor &sheet = ZrReportCtrl1->Sheet();
    for (QAction *action : {BCut, BCopy, BClear})
        action->setEnabled(sheet.HasSelection());
    BPaste->setEnabled(sheet.CanPaste());
    m_currentCell = cell;
    if (!cell)
        return;
    // WriteFormulaBox does nothing while m_updating is set. m_formulaPending is cleared after the
    // box is filled, so the text placed there is not taken as typed.
    m_updating = true;
    PanelPos->setText(QStringLiteral("第%1行第%2格").arg(cell->Line()->Index() + 1).arg(cell->Index() + 1));
    TextEd->setText(cell->SourceText());
    m_formulaPending = false;
    BLeftBorder->setChecked(cell->HasBorder(bsLeft));
    BRightBorder->setChecked(cell->HasBorder(bsRight));
    BTopBorder->setChecked(cell->HasBorder(bsTop));
    BBottomBorder->setChecked(cell->HasBorder(bsBottom));
    const TZrLogFont &font = cell->LogFont();
    FontSelector->setCurrentFont(QFont(FromGbk(font.FaceName)));
    SizeSelector->setEditText(QString::number(PointsOf(font)));
    // Weight 600 and over counts as bold; SetFontStyle writes 700 or 400.
    BBold->setChecked(font.Weight >= 600);
    BItalic->setChecked(font.Italic);
    BUnderline->setChecked(font.Underline);
    (cell->HorzAlign() == 2 ? BRight : cell->HorzAlign() == 1 ? BCenter : BLeft)->setChecked(true);
    (cell->VertAlign() == 2 ? BBottom : cell->VertAlign() == 1 ? BVCenter : BTop)->setChecked(true);
    BStretch->setChecked(cell->WrapMode() == 1);
    BTextColor->SetColor(cell->TextColor());
    // A cell with no fill shows white on the fill button.
    BCellColor->SetColor(cell->FillColor() == ZrColorNone ? ZrWhite : cell->FillColor());
    m_updating = false;
}

void TfrmDesignel::WriteFormulaBox()
{
    TZrReportCell *cell = m_currentCell;
    m_formulaPending = false;
    // It skips when there is no cell, while the tool bars are being filled, when the cell is no
    // longer on the shown sheet, or when the text is unchanged. The write goes straight to the
    // cell, not through Change.
    if (!cell || m_updating || !ZrReportCtrl1->Sheet().ContainsCell(cell) || cell->SourceText() == TextEd->text())
        return;
    cell->SetText(TextEd->text());
    ZrReportCtrl1->Relayout();
}

// Moves from the first selected cell. Any arrow key returns true even when there is no neighbour,
// so the key is used up; other keys, or an empty selection, return false.
bool TfrmDesignel::MoveSelection(int key)
{
    TZrSheetEditor &editor = ZrReportCtrl1->Sheet();
    if (!editor.HasSelection())
        return false;
    const TZrReportCell *cell = editor.Selection().front();
    const TZrReportLine *line = cell->Line();
    const TZrReportLine *above = ShownPage().Line(line->Index() - 1), *below = ShownPage().Line(line->Index() + 1);
    TZrReportCell *next = nullptr;
    switch (key) {
    case Qt::Key_Left:
        // Left from a line's first cell goes to the last cell of the line above; Right from the
        // last goes to the first cell below; with no such line the move stops.
        next = cell->Index() > 0 ? line->Cell(cell->Index() - 1) : above ? above->Cell(above->CellCount() - 1) : nullptr;
        break;
    case Qt::Key_Right:
        next = cell->Index() + 1 < line->CellCount() ? line->Cell(cell->Index() + 1) : below ? below->Cell(0) : nullptr;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and Down take the first cell of the other line whose left edge is at or right of this
        // cell's left, or whose right edge reaches this cell's right. For a cell spanning 20 to 50
        // over cells 0 to 30 and 30 to 60, the first fails both tests and the second is taken.
        if (const TZrReportLine *other = key == Qt::Key_Up ? above : below)
            for (TZrReportCell *candidate : other->Cells())
                if (candidate->Left() >= cell->Left()
                    || candidate->Left() + candidate->Width() >= cell->Left() + cell->Width()) {
                    next = candidate;
                    break;
                }
        break;
    default:
        return false;
    }
    // A covered cell of a merged block moves to the block's master cell.
    if (next && next->IsSlave())
        next = next->Master();
    if (next) {
        editor.ClearSelection();
        editor.SelectCell(next);
    }
    return true;
}

bool TfrmDesignel::eventFilter(QObject *watched, QEvent *event)
{
    // The hairlines follow the pointer; the status bar gives millimetres as pixels / logical DPI *
    // 25.4, so 96 pixels at 96 DPI reads 25.
    if (watched == ZrReportCtrl1 && event->type() == QEvent::MouseMove) {
        const QPointF p = static_cast<QMouseEvent *>(event)->position();
        TopRuler->SetHairLinePos(qRound(p.x()));
        LeftRuler->SetHairLinePos(qRound(p.y()));
        PointerPos->setText(QStringLiteral("光标位置(mm):  X: %1, Y: %2")
                                .arg(qRound(p.x() / logicalDpiX() * 25.4))
                                .arg(qRound(p.y() / logicalDpiY() * 25.4)));
    }
    // The press point is where ScrollWhileDragging measures from.
    if (watched == ZrReportCtrl1 && event->type() == QEvent::MouseButtonPress)
        m_dragPoint = static_cast<QMouseEvent *>(event)->position().toPoint();
    if (watched == ZrReportCtrl1 && event->type() == QEvent::Leave) {
        // -1 hides the hairlines once the pointer leaves the page.
        TopRuler->SetHairLinePos(-1);
        LeftRuler->SetHairLinePos(-1);
    }
    // Only without an open in-cell editor, so arrows and typing inside a cell keep working there.
    if (watched == ZrReportCtrl1 && event->type() == QEvent::KeyPress && !ZrReportCtrl1->Editor()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (MoveSelection(key->key()))
            return true;
        // Typing on a selected cell goes to the formula box, after its text.
        if (CurrentCell() && !key->text().isEmpty() && key->text().front().isPrint()) {
            // The key event is sent on to the box after the cursor is put at the end, so the typed
            // character lands after the cell's text.
            TextEd->setFocus();
            TextEd->end(false);
            QCoreApplication::sendEvent(TextEd, event);
            return true;
        }
    }
    if (watched == TextEd && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter writes the formula at once and gives the keys back to the page.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            WriteFormulaBox();
            ZrReportCtrl1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmDesignel::keyPressEvent(QKeyEvent *event)
{
    // Escape ends an edit in a cell wherever the focus is, instead of closing the window.
    if (event->key() == Qt::Key_Escape && ZrReportCtrl1->Editor()) {
        ZrReportCtrl1->CancelEdit();
        return;
    }
    // With no editor, QDialog handles Escape by calling reject, which asks whether to save.
    QDialog::keyPressEvent(event);
}

void TfrmDesignel::FollowZoom()
{
    const int percent = ZrReportCtrl1->GetZoom();
    // A zoom missing from the list gives index -1, so no entry is chosen.
    ScaleSelector->setCurrentIndex(ScaleSelector->findText(QStringLiteral("%1%").arg(percent)));
    TopRuler->SetScale(percent);
    LeftRuler->SetScale(percent);
}

void TfrmDesignel::ScrollWhileDragging(const QPoint &point)
{
    // Moves within 10 pixels of the last point on both axes do not scroll.
    if (qAbs(point.x() - m_dragPoint.x()) <= 10 && qAbs(point.y() - m_dragPoint.y()) <= 10)
        return;
    // The page scrolls just so far that the pointer is in view again.
    const QPoint inSheet = ZrReportCtrl1->mapTo(m_scroll->widget(), point);
    m_scroll->ensureVisible(inSheet.x(), inSheet.y(), 0, 0);
    m_dragPoint = point;
}

// ---- formatting

void TfrmDesignel::SetFontName(const QString &name)
{
    // The current cell's font with the new face goes to SetLogFont for the whole selection. The
    // name is cut to 31 GBK bytes.
    Change(QStringLiteral("设置字体名称"), false, [this, name] {
        if (TZrReportCell *first = CurrentCell()) {
            TZrLogFont font = first->LogFont();
            font.FaceName = GbkCutBytes(ToGbk(name), 31);
            ZrReportCtrl1->Sheet().SetLogFont(font);
        }
    });
}

void TfrmDesignel::SetFontSize(const QString &size)
{
    Change(QStringLiteral("设置字体大小"), false, [this, size] {
        bool whole = false;
        // Only a positive whole number is taken: "10.5" or "0" brings a warning. At 96 DPI, 12
        // points gives a height of -16.
        const int points = size.trimmed().toInt(&whole);
        if (!whole || points <= 0) {
            ZrShowWarning(QStringLiteral("'%1' 不是有效的整数").arg(size));
            return;
        }
        if (TZrReportCell *first = CurrentCell()) {
            TZrLogFont font = first->LogFont();
            font.Height = -int(points * ZrScreenDpi / 72.0 + 0.5);
            ZrReportCtrl1->Sheet().SetLogFont(font);
        }
    });
}

void TfrmDesignel::SetFontStyle()
{
    // The style buttons are applied to the current cell's font, which is then set on every
    // selected cell.
    Change(FontStyleStep, true, [this] {
        TZrLogFont font = CurrentCell()->LogFont();
        font.Weight = BBold->isChecked() ? 700 : 400;
        font.Italic = BItalic->isChecked();
        font.Underline = BUnderline->isChecked();
        ZrReportCtrl1->Sheet().SetLogFont(font);
    });
}

void TfrmDesignel::SetBorderLines(int mask, bool solid)
{
    // Every border of the setup gets {1, 0 or 5, 0}, 0 for solid; the mask picks which sides
    // SetBorders applies.
    Change(BorderStep, true, [this, mask, solid] {
        TZrBorderSetup setup;
        for (TZrBorder &border : setup.Borders)
            border = TZrBorder{1, quint8(solid ? 0 : 5), 0};
        ZrReportCtrl1->Sheet().SetBorders(setup, mask);
    });
}

// The custom button spans the colour box's width just under it, and the panel is sized to hold
// both with a margin of a few pixels.
void TfrmDesignel::BuildPalette()
{
    ColorPanel = new TZrPopupPanel(this);
    ColorBox = new TZrColorBox(ColorPanel);
    ColorBox->setObjectName(QStringLiteral("ColorBox"));
    ColorBox->move(2, 2);
    auto *custom = new QPushButton(QStringLiteral("自定义颜色"), ColorPanel);
    custom->setObjectName(QStringLiteral("CustomColor"));
    custom->setGeometry(2, ColorBox->height() + 4, ColorBox->width(), custom->sizeHint().height());
    ColorPanel->resize(ColorBox->width() + 4, custom->geometry().bottom() + 3);
    connect(ColorBox, &TZrColorBox::Clicked, this, [this] {
        ColorPanel->ClosePopup();
        // Nothing is applied when no button asked for the palette or no colour is active.
        if (m_paletteButton && ColorBox->ActiveIndex() >= 0) {
            m_paletteButton->SetColor(ColorBox->GetActiveColor());
            ApplyColor(m_paletteButton);
        }
    });
    connect(custom, &QPushButton::clicked, this, [this] {
        ColorPanel->ClosePopup();
        TZrColorToolButton *button = m_paletteButton;
        // With no button, or a cancelled dialog, the colour is invalid and nothing changes.
        const QColor chosen = button ? QColorDialog::getColor(ZrColor(button->Color()), this) : QColor();
        if (chosen.isValid()) {
            button->SetColor(ZrColorRef(chosen));
            ApplyColor(button);
        }
    });
}

void TfrmDesignel::ShowPalette(TZrColorToolButton *button)
{
    // Remembers the asking button so the chosen colour goes to text or fill.
    m_paletteButton = button;
    ColorBox->SetActiveColor(button->Color());
    ColorPanel->Popup(button, 0);
}

void TfrmDesignel::ApplyColor(TZrColorToolButton *button)
{
    // Only BTextColor sets text colour; any other button sets the fill.
    const bool text = button == BTextColor;
    const qint32 color = button->Color();
    Change(text ? QStringLiteral("设置字体颜色") : QStringLiteral("设置填充颜色"), true, [this, text, color] {
        if (text)
            ZrReportCtrl1->Sheet().SetTextColor(color);
        else
            ZrReportCtrl1->Sheet().SetFillColor(color);
    });
}

void TfrmDesignel::SplitIntoParts(int parts)
{
    if (!ZrReportCtrl1->Sheet().HasSelection())
        return;
    // With 0 the user picks the count, starting at 2; cancelling does nothing.
    if (parts == 0) {
        TZrVSplitForm form(this);
        form.SlitCount->SetPosition(2);
        if (form.exec() != QDialog::Accepted)
            return;
        parts = form.SlitCount->Position();
    }
    Change(QStringLiteral("横向拆分单元格"), true, [this, parts] { ZrReportCtrl1->Sheet().SplitCell(parts); });
}

// ---- formulas

void TfrmDesignel::InsertField()
{
    if (!CurrentCell())
        return;
    // A leading apostrophe marks a field; variables, functions and expressions start with "=". An
    // empty result means the picker was cancelled.
    const QString field = TZrDataFieldsForm::Execute(ShownPage());
    if (!field.isEmpty())
        Change(QStringLiteral("插入数据字段"), true, [this, field] { CurrentCell()->SetText(QLatin1Char('\'') + field); });
}

void TfrmDesignel::InsertVariable()
{
    if (!CurrentCell())
        return;
    const QString name = TZrGetVarForm::Execute(ShownPage()).trimmed();
    if (!name.isEmpty())
        Change(QStringLiteral("插入变量"), true, [this, name] { CurrentCell()->SetText(QLatin1Char('=') + name); });
}

void TfrmDesignel::InsertFunction()
{
    if (!CurrentCell())
        return;
    const QString call = TZrGetFuncForm::Execute(ShownPage());
    if (!call.isEmpty())
        Change(QStringLiteral("插入函数"), true, [this, call] { CurrentCell()->SetText(QLatin1Char('=') + call); });
}

void TfrmDesignel::InsertExpression()
{
    TZrReportCell *cell = CurrentCell();
    if (!cell)
        return;
    const QString source = cell->SourceText().trimmed();
    // A field or formula is offered without its leading sign, e.g. "=1+2" as "1+2"; any other text
    // offers an empty start. The result is always stored with "=".
    const QString start = source.startsWith(QLatin1Char('\'')) || source.startsWith(QLatin1Char('=')) ? source.mid(1) : QString();
    const QString expression = TZrExprForm::Execute(start, ShownPage());
    if (!expression.isEmpty())
        Change(QStringLiteral("插入公式"), true, [this, expression] { CurrentCell()->SetText(QLatin1Char('=') + expression); });
}

void TfrmDesignel::ShowCellPopup(const QPoint &pos)
{
    TZrSheetEditor &sheet = ZrReportCtrl1->Sheet();
    TZrReportCell *cell = sheet.CellAtPoint(pos);
    if (!cell)
        return;
    // A right click inside the selection keeps it so the menu acts on all of it; outside, that
    // cell alone is selected.
    if (!sheet.IsSelected(cell)) {
        sheet.ClearSelection();
        sheet.SelectCell(cell);
    }
    CellPopup->popup(ZrReportCtrl1->mapToGlobal(pos));
}

void TfrmDesignel::ReplaceCurrentCell(const TZrReportCell &prototype)
{
    TZrReportCell *cell = CurrentCell();
    TZrSheetEditor &editor = ZrReportCtrl1->Sheet();
    // The old cell is unselected first; the line puts a cell of the prototype's class at the same
    // index and that new cell is selected. A current cell is required.
    editor.UnselectCell(cell);
    editor.SelectCell(cell->Line()->ChangeCellClass(cell->Index(), prototype));
}

void TfrmDesignel::CellProperties()
{
    TZrReportCell *cell = CurrentCell();
    if (!cell)
        return;
    TZrFormatForm form(this);
    // The step is saved only when the form applies, so cancelling leaves none.
    form.BeforeApply = [this] { PushUndo(QStringLiteral("设置单元格属性")); };
    TZrReportCell *result = form.Execute(*ZrReportCtrl1, cell);
    // When the form returns another cell, m_currentCell is cleared so SelectionChanged writes no
    // pending formula into the replaced cell.
    if (result != cell) {
        m_currentCell = nullptr;
        SelectionChanged();
    }
    ZrReportCtrl1->update();
}

void TfrmDesignel::InsertPicture()
{
    TZrReportCell *cell = CurrentCell();
    if (!cell)
        return;
    // A cell that already holds a picture is edited in place within a step.
    if (auto *picture = dynamic_cast<TZrPicture *>(cell)) {
        Change(QStringLiteral("插入图像"), true, [picture] { picture->StartEdit(); });
        ZrReportCtrl1->update();
        return;
    }
    TPicture loaded;
    if (!ZrChoosePicture(this, QStringLiteral("插入图像"), loaded))
        return;
    // Change runs the lambda before returning, while loaded still exists.
    Change(QStringLiteral("插入图像"), true, [this, &loaded] {
        ReplaceCurrentCell(TZrPicture());
        static_cast<TZrPicture *>(CurrentCell())->TakePicture(loaded);
    });
}

// ---- documents

void TfrmDesignel::NewTable()
{
    // A new table is made only on a page with no lines; its two sizes come from the dialog's
    // spinners.
    if (ZrReportCtrl1->HasLines()) {
        ZrShowWarning(QStringLiteral("新建表格前请关闭当前文档，或者删除当前页面的所有单元格!"));
        return;
    }
    TfrmZrNewTable form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    ZrReportCtrl1->Sheet().NewTable(form.UpDown1->Position(), form.UpDown2->Position());
    DocumentChanged();
    UpdateCaption();
}

void TfrmDesignel::OpenReport()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("打开Zr Report文件"), QString(),
                                                      QStringLiteral("报表文件(*.zpt);;所有文件 (*.*)"));
    if (file.isEmpty())
        return;
    try {
        // The file loads into the main report. A false result, or an EZrError shown as a warning,
        // leaves the history as it was.
        if (!m_report->LoadFromFile(file))
            return;
    } catch (const EZrError &error) {
        ZrShowWarning(error.Message);
        return;
    }
    // The history belongs to the document that was shown.
    m_undo.clear();
    m_redo.clear();
    UpdateHistoryActions();
    SetReport(m_report);
}

void TfrmDesignel::CloseReport()
{
    // The question is asked only when there is content: answer 0 cancels, 1 saves first and stays
    // if saving fails, any other answer discards.
    if (m_report->LineCount() > 0 || m_report->GetSubPageCount() > 0) {
        const int answer = ZrConfirmCancel(QStringLiteral("是否保存当前报表修改?如果不想关闭当前文档请按\"取消\"按扭！"));
        if (answer == 0 || (answer == 1 && !SaveReport()))
            return;
    }
    // The control goes back to the main report before it is cleared, so it holds no cleared
    // sub-page.
    ZrReportCtrl1->SetReport(m_report);
    m_report->Clear();
    m_report->FileName.clear();
    m_report->BlobField = TZrBlobField();
    m_undo.clear();
    m_redo.clear();
    UpdateHistoryActions();
    SetReport(m_report);
}

// ---- saving and closing

bool TfrmDesignel::SaveReport()
{
    QString fileName = m_report->FileName;
    // With no file name the user picks one; cancelling returns false.
    if (fileName.isEmpty())
        fileName = QFileDialog::getSaveFileName(this, QStringLiteral("保存ZrReport文件"), QString(),
                                                QStringLiteral("ZrReport报表文件 (*.zpt);;所有文件(*.*)"));
    return !fileName.isEmpty() && SaveReportTo(fileName);
}

bool TfrmDesignel::SaveReportTo(const QString &fileName)
{
    // A cell still being edited and any text typed in the formula box are committed first, so they
    // are saved.
    ZrReportCtrl1->EndEdit();
    WriteFormulaBox();
    // Written beside the old style and renamed over it: a failure leaves the old one whole.
    // The document is written unbuffered and its length checked, since a short write of
    // the last buffer is not reported by the commit.
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    QSaveFile file(fileName);
    QString reason;
    if (!m_report->SaveToStream(document))
        reason = QStringLiteral("报表内容不能写出");
    else if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
             || file.write(document.data()) != document.data().size() || !file.commit())
        reason = file.errorString();
    // cancelWriting discards the temporary file; the document and its file name stay as they were.
    if (!reason.isEmpty()) {
        file.cancelWriting();
        ZrShowWarning(QStringLiteral("不能保存打印样式：%1\n%2").arg(fileName, reason));
        return false;
    }
    m_report->FileName = fileName;
    UpdateCaption();
    return true;
}

void TfrmDesignel::reject()
{
    // An empty page closes without asking. Otherwise 1 saves, 2 discards, and any other answer
    // keeps the window open.
    if (!ZrReportCtrl1->HasLines()) {
        QDialog::reject();
        return;
    }
    switch (ZrConfirmCancel(QStringLiteral("退出前保存当前的报表文档吗?"))) {
    case 1:
        // A style that could not be saved keeps the window open, so that the work is not lost.
        if (!SaveReport())
            return;
        m_undo.clear();
        m_redo.clear();
        done(QDialog::Accepted);
        return;
    case 2:
        m_undo.clear();
        m_redo.clear();
        done(QDialog::Rejected);
        return;
    default:
        return;
    }
}
