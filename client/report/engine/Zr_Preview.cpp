// The print preview window and TZrReport::Preview, which opens it.

#include "Zr_Preview.h"

#include "ZrExportManager.h"
#include "ZrExportXls.h"
#include "ZrKit.h"
#include "ZrPgOptForm.h"
#include "ZrPrinter.h"
#include "ZrPageStream.h"
#include "ZrReportCtrl.h"
#include "ZrStyle.h"
#include "Zr_zrr_RW.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Property set on the scale combo while CentreView changes its selection itself; the combo's text
// handler skips ApplyZoomText while it is 1, which would otherwise call CentreView again.
const char *const ZoomTag = "zoomTag";
// Pixels scrolled per wheel notch of 120 angle units.
constexpr int WheelStep = 24;

// The first cell whose width differs between the shown page and a stored one while the
// cells before it agree: its right edge in the stored page and in the shown one.
bool FindMovedBorder(const TZrReport &shown, const TZrReport &stored, int &oldX, int &newX)
{
    // Lines are paired by index up to the shorter report, and a pair with different cell counts is
    // skipped. Within a pair the scan stops at the first cell whose left edge differs. Example: a
    // cell stored at Left 100, Width 40 and shown at Left 100, Width 55 gives oldX 140 and newX
    // 155.
    const int lines = qMin(shown.LineCount(), stored.LineCount());
    for (int i = 0; i < lines; ++i) {
        const TZrReportLine *s = shown.Line(i), *p = stored.Line(i);
        if (s->CellCount() != p->CellCount())
            continue;
        for (int j = 0; j < s->CellCount(); ++j) {
            const TZrReportCell *a = s->Cell(j), *b = p->Cell(j);
            if (a->Left() != b->Left())
                break;
            if (a->Width() != b->Width()) {
                oldX = b->Left() + b->Width();
                newX = a->Left() + a->Width();
                return true;
            }
        }
    }
    // False when no such cell exists; oldX and newX are then left untouched.
    return false;
}

} // namespace

TZrPreviewForm::TZrPreviewForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("增强报表打印预览"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);
    // Each button gets its object name, its caption as text and tool tip, a place on the bar and
    // its clicked handler.
    const auto button = [&](const char *name, const QString &caption, auto handler) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(caption);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    PrintBtn = button("PrintBtn", QStringLiteral("打印"), [this] { PrintBtnClick(); });
    PrintThisCmd = button("PrintThisCmd", QStringLiteral("打印本页"), [this] { PrintThisCmdClick(); });
    CancelPrnCmd = button("CancelPrnCmd", QStringLiteral("中止打印"), [this] {
        if (Report)
            Report->CancelPrint();
    });
    // Enabled only while PrintRange runs.
    CancelPrnCmd->setEnabled(false);
    bar->addSeparator();
    But1 = button("But1", QStringLiteral("第一页"), [this] { GoToPage(1); });
    PrevPageBtn = button("PrevPageBtn", QStringLiteral("上一页"), [this] { GoToPage(CurrentPage - 1); });
    NextPageBtn = button("NextPageBtn", QStringLiteral("下一页"), [this] { GoToPage(CurrentPage + 1); });
    But2 = button("But2", QStringLiteral("最后一页"), [this] { GoToPage(PageCount); });
    GotoEd = new QLineEdit(QStringLiteral("1"), this);
    GotoEd->setObjectName(QStringLiteral("GotoEd"));
    GotoEd->setToolTip(QStringLiteral("输入页码后按Enter键快速转到指定的页面"));
    GotoEd->setValidator(new QIntValidator(1, INT_MAX, GotoEd));
    GotoEd->setFixedWidth(60);
    bar->addWidget(GotoEd);
    bar->addSeparator();
    // The combo lists zooms from largest to smallest, so zooming in steps the index back by one.
    ZoomInCmd = button("ZoomInCmd", QStringLiteral("放大"), [this] { StepZoom(-1); });
    ZoomOutCmd = button("ZoomOutCmd", QStringLiteral("缩小"), [this] { StepZoom(1); });
    SpeedButton3 = button("SpeedButton3", QStringLiteral("最适合的缩放比例"), [this] { FitHeight(); });
    ScaleComboBox = new QComboBox(this);
    ScaleComboBox->setObjectName(QStringLiteral("ScaleComboBox"));
    ScaleComboBox->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"),
                             QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%")});
    // Index 2 selects 100%.
    ScaleComboBox->setCurrentIndex(2);
    connect(ScaleComboBox, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (ScaleComboBox->property(ZoomTag).toInt() != 1)
            ApplyZoomText(text);
    });
    bar->addWidget(ScaleComboBox);
    bar->addSeparator();
    SaveCmd = button("SaveCmd", QStringLiteral("另存为..."), [this] { SaveCmdClick(); });
    SpeedButton1 = button("SpeedButton1", QStringLiteral("打开文件"), [this] { SpeedButton1Click(); });
    ExpExcelCmd = button("ExpExcelCmd", QStringLiteral("导出到Excel..."), [this] { ExpExcelCmdClick(); });
    PgSetupBtn = button("PgSetupBtn", QStringLiteral("页面设置"), [this] { PgSetupBtnClick(); });
    SaveEditBtn = button("SaveEditBtn", QStringLiteral("应用对本页面文字所做的修改"), [this] { SaveEditBtnClick(); });
    // The long hint stays the tool tip; the short caption keeps 关闭 on a 1200-pixel bar.
    SaveEditBtn->setText(QStringLiteral("应用修改"));
    bar->addSeparator();
    CloseBtn = button("CloseBtn", QStringLiteral("关闭"), [this] { close(); });

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Not resizable: CentreView sizes the holder itself so the page can sit centred with a margin.
    ScrollBox1->setWidgetResizable(false);
    m_pageHolder = new QWidget;
    QPalette grey = m_pageHolder->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    m_pageHolder->setPalette(grey);
    m_pageHolder->setAutoFillBackground(true);
    ScrollBox1->viewport()->setPalette(grey);
    ReportCtrlView = new TZrReportCtrl(m_pageHolder);
    ReportCtrlView->setObjectName(QStringLiteral("ReportCtrlView"));
    ScrollBox1->setWidget(m_pageHolder);
    // The viewport's wheel, resize and press events and the page box's keys all pass through
    // eventFilter.
    ScrollBox1->viewport()->installEventFilter(this);
    GotoEd->installEventFilter(this);
    layout->addWidget(ScrollBox1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 2, 6, 2);
    PageLabel = new QLabel(QStringLiteral("第0页/共0页"), this);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    prgBar = new QProgressBar(this);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    prgBar->hide();
    bottom->addWidget(PageLabel);
    bottom->addWidget(prgBar, 1);
    bottom->addStretch();
    layout->addLayout(bottom);

    // Resizes of the control recentre the page, and a change of its document is carried to every
    // stored page as a moved column border.
    ReportCtrlView->OnResize = [this](TZrReportCtrl &) { CentreView(); };
    ReportCtrlView->AfterDocChanged = [this](TZrReportCtrl &, const QString &) { ApplyToAllPages(amGrid); };
    SetPreviewMode(true);
    resize(1024, 768);
}

TZrPreviewForm::~TZrPreviewForm()
{
    // The callbacks are cleared first because the control, a child, outlives this destructor body
    // and could otherwise call into the half-destroyed form.
    ReportCtrlView->OnResize = nullptr;
    ReportCtrlView->AfterDocChanged = nullptr;
}

void TZrPreviewForm::SetPreviewMode(bool flag)
{
    ReportCtrlView->PreviewMode = flag;
    ReportCtrlView->update();
}

void TZrPreviewForm::ShowReport(TZrReport *report)
{
    // With no report or no pages the window stays as it was.
    if (!report || report->PageCount() == 0)
        return;
    // Texts can be edited only when the report allows it; the control stays enabled for grid
    // changes even when it is read-only.
    ReportCtrlView->ReadOnly = !report->AllowEditInPreview;
    ReportCtrlView->GridReset = report->GetOption(1);
    ReportCtrlView->setEnabled(!ReportCtrlView->ReadOnly || ReportCtrlView->GridReset);
    Report = report;
    PageCount = report->PageCount();
    // The page box then accepts only 1 to PageCount.
    static_cast<QIntValidator *>(const_cast<QValidator *>(GotoEd->validator()))->setTop(PageCount);
    GoToPage(1);
    // Only the first call opens the modal loop; OpenDocument calls this while the window is shown,
    // which just refreshes it.
    if (!isVisible()) {
        setWindowState(windowState() | Qt::WindowMaximized);
        exec();
    }
}

QIODevice *TZrPreviewForm::PageStream(int n) const
{
    // Page numbers are 1-based, and anything outside 1 to the page count gives null.
    return Report && n >= 1 && n <= int(Report->Pages().size()) ? Report->Pages()[n - 1].get() : nullptr;
}

void TZrPreviewForm::GoToPage(int n)
{
    if (!Report || n < 1 || n > PageCount)
        return;
    // The zoom is read before the page loads and set again afterwards, so every page shows at the
    // zoom in use; painting is held off meanwhile.
    const int zoom = ReportCtrlView->GetZoom();
    setUpdatesEnabled(false);
    // A pending cell edit is ended before the shown report is overwritten.
    ReportCtrlView->EndEdit();
    TZrReport &page = *ReportCtrlView->Report();
    ReportCtrlView->Sheet().SetReport(&page);
    Report->ReadPage(n - 1, page);
    // Header and footer copies are applied only as far as their lists reach; a page beyond them
    // keeps what ReadPage set.
    if (n - 1 < int(Report->HeaderCopies().size()))
        page.Header().Assign(*Report->HeaderCopies()[n - 1]);
    if (n - 1 < int(Report->FooterCopies().size()))
        page.Footer().Assign(*Report->FooterCopies()[n - 1]);
    ReportCtrlView->SetZoom(zoom);
    setUpdatesEnabled(true);
    CurrentPage = n;
    PageLabel->setText(QStringLiteral("第%1页/共%2页").arg(n).arg(PageCount));
    GotoEd->setText(QString::number(n));
    // At the first or last page, the buttons that would leave the range are disabled.
    PrevPageBtn->setEnabled(n != 1);
    But1->setEnabled(n != 1);
    NextPageBtn->setEnabled(n != PageCount);
    But2->setEnabled(n != PageCount);
}

// ---- zoom

void TZrPreviewForm::ApplyZoomText(const QString &text)
{
    // Example: "75%" sets zoom 75, while "%" or "0%" falls back to 100.
    if (!text.endsWith(QLatin1Char('%')))
        return;
    bool ok = false;
    int zoom = text.chopped(1).toInt(&ok);
    if (!ok || zoom <= 0)
        zoom = 100;
    ReportCtrlView->SetZoom(zoom);
    CentreView();
}

void TZrPreviewForm::StepZoom(int step)
{
    // Steps outside the list are ignored; changing the index fires the combo's handler, which
    // applies the zoom.
    const int index = ScaleComboBox->currentIndex() + step;
    if (index >= 0 && index < ScaleComboBox->count())
        ScaleComboBox->setCurrentIndex(index);
}

void TZrPreviewForm::FitHeight()
{
    const int zoom = ReportCtrlView->GetZoom();
    const int available = ScrollBox1->viewport()->height();
    // A page that already fits at 100% or more stays as it is. Example: at zoom 100, an 1100-pixel
    // page in a 700-pixel viewport has a full height of 1100, so the new zoom is int(700 / 1100 *
    // 100) = 63. At zoom 50, a 300-pixel page has a full height of 600, so the zoom grows to 116.
    if (ReportCtrlView->height() < available && zoom >= 100)
        return;
    const double fullHeight = ReportCtrlView->height() / (zoom / 100.0);
    ReportCtrlView->SetZoom(qMax(1, int(available / fullHeight * 100)));
    CentreView();
}

void TZrPreviewForm::CentreView()
{
    // A zoom that lands on 100 some other way, such as FitHeight, is shown in the combo; the
    // ZoomTag guard keeps the selection from applying the zoom again.
    if (ReportCtrlView->GetZoom() == 100 && ScaleComboBox->currentText() != QLatin1String("100%")) {
        ScaleComboBox->setProperty(ZoomTag, 1);
        ScaleComboBox->setCurrentIndex(ScaleComboBox->findText(QStringLiteral("100%")));
        ScaleComboBox->setProperty(ZoomTag, 0);
    }
    const int client = ScrollBox1->viewport()->width();
    const int w = ReportCtrlView->width(), h = ReportCtrlView->height();
    // Example: a 1000-pixel viewport and an 800-pixel page give left 100 and a holder 1000 wide. A
    // page 990 wide leaves no room to centre, so it sits at 10 and the holder grows to 1010 for
    // scrolling.
    const int left = w + 20 < client ? (client - w) / 2 : 10;
    m_pageHolder->resize(qMax(client, left + w + 10), qMax(ScrollBox1->viewport()->height(), h + 20));
    ReportCtrlView->move(left, 10);
}

void TZrPreviewForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    CentreView();
}

void TZrPreviewForm::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = ScrollBox1->verticalScrollBar();
    // One notch (120) scrolls 24 pixels; the integer division drops deltas under 120, so partial
    // steps do not scroll.
    bar->setValue(bar->value() - event->angleDelta().y() / 120 * WheelStep);
    event->accept();
}

bool TZrPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    // Wheel events are consumed here so the scroll area does not scroll them a second time.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    }
    // Scroll bars coming and going change the room the page is centred in.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize)
        CentreView();
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::MouseButtonPress)
        setWindowTitle(TZrSysWords::GetPreviewDesignTitle() + QStringLiteral("打印预览"));
    // Enter is consumed only when it leads to a valid page; otherwise the key goes on to the line
    // edit.
    if (watched == GotoEd && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return GotoEdEnter();
    }
    return QDialog::eventFilter(watched, event);
}

bool TZrPreviewForm::GotoEdEnter()
{
    // Text that is not a number gives 0 and is rejected.
    const int n = GotoEd->text().toInt();
    if (n < 1 || n > PageCount)
        return false;
    GoToPage(n);
    return true;
}

// ---- printing

void TZrPreviewForm::PrintRange(int start, int end, int copies)
{
    // PrintPages finishes before the buttons come back, so while it runs only 中止打印 is usable and
    // the close button is disabled.
    CancelPrnCmd->setEnabled(true);
    PrintThisCmd->setEnabled(false);
    CloseBtn->setEnabled(false);
    Report->PrintPages(start, end, copies);
    CancelPrnCmd->setEnabled(false);
    PrintThisCmd->setEnabled(true);
    CloseBtn->setEnabled(true);
}

void TZrPreviewForm::PrintBtnClick()
{
    // AskPrintRange fills in the range and copies; a cancelled request prints nothing.
    int start = 0, end = 0, copies = 1;
    if (Report && Report->AskPrintRange(start, end, copies))
        PrintRange(start, end, copies);
}

void TZrPreviewForm::PrintThisCmdClick()
{
    // The current page is passed as a 0-based index for both ends of the range.
    if (Report && ZrConfirm(QStringLiteral("您确认要打印当前页吗？")))
        PrintRange(CurrentPage - 1, CurrentPage - 1, 1);
}

// ---- files

bool TZrPreviewForm::SaveAs(const QString &typedName, int filterIndex)
{
    // filterIndex 1 is the report document and 2 upward are the exporters; anything outside that
    // range, including 0 from an unmatched filter, saves nothing.
    if (!Report || filterIndex < 1 || filterIndex > ZrExportManager().Count() + 1)
        return false;
    // A name typed without an extension takes the chosen type's: a document or the exporter's first.
    QString fileName = typedName;
    // Example: "sales" with filter 1 takes "*.zrr" and becomes "sales.zrr"; a pattern such as
    // "*.*" yields a suffix containing '*', so nothing is appended.
    if (QFileInfo(fileName).suffix().isEmpty()) {
        const QString pattern = filterIndex == 1
            ? QStringLiteral("*.zrr")
            : ZrExportManager().Items(filterIndex - 2).ExtName.section(QLatin1Char(';'), 0, 0).trimmed();
        const QString suffix = pattern.section(QLatin1Char('.'), 1);
        if (!suffix.isEmpty() && !suffix.contains(QLatin1Char('*')))
            fileName += QLatin1Char('.') + suffix;
    }
    // The exporter is created for the report, writes the file and is destroyed at the end of the
    // block.
    if (filterIndex >= 2) {
        const std::unique_ptr<TZrExport> exporter = ZrExportManager().Items(filterIndex - 2).Create(Report);
        exporter->Execute(fileName);
        return true;
    }
    if (TZrZrrRW(Report).SaveToFile(fileName))
        return true;
    ZrShowWarning(QStringLiteral("保存文件失败!"));
    return false;
}

void TZrPreviewForm::SaveCmdClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Filter positions map to SaveAs indices by adding one, so the first entry of FileFilter
    // stands for the document type.
    const QStringList filters = ZrExportManager().FileFilter().split(QStringLiteral(";;"));
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveAs(dialog.selectedFiles().constFirst(), int(filters.indexOf(dialog.selectedNameFilter())) + 1);
}

// The exporter asks for the file itself.
void TZrPreviewForm::ExpExcelCmdClick()
{
    if (Report)
        TZrExportXls(Report).Execute(QString());
}

bool TZrPreviewForm::OpenDocument(const QString &fileName)
{
    // On success the report holds the document's pages and header and footer copies; ShowReport
    // then rereads the count and shows page 1 without a new modal loop.
    if (!Report || !TZrZrrRW(Report).LoadFromFile(fileName)) {
        ZrShowWarning(QStringLiteral("打开文件失败!"));
        return false;
    }
    CurrentPage = -1;
    ShowReport(Report);
    return true;
}

void TZrPreviewForm::SpeedButton1Click()
{
    const QString name = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("报表文件(*.zrr);;所有文件 (*.*)"));
    if (!name.isEmpty())
        OpenDocument(name);
}

// ---- page setup and edits

void TZrPreviewForm::PgSetupBtnClick()
{
    TZrPgOptForm dialog(this);
    // When the page options are accepted, the control recomputes its size and the paper settings
    // are copied to every stored page.
    if (dialog.Execute(ReportCtrlView->Report(), true)) {
        ReportCtrlView->CalcSize();
        ApplyToAllPages(amPaper);
    }
}

void TZrPreviewForm::SaveEditBtnClick()
{
    // Only the current page's stream is rewritten; the other pages keep their texts.
    QIODevice *stream = PageStream(CurrentPage);
    if (!stream || ReportCtrlView->ReadOnly)
        return;
    if (!ZrConfirm(QStringLiteral("确定要应用对当前页面所做的修改吗?")))
        return;
    ReportCtrlView->EndEdit();
    ZrRewritePage(*stream, *ReportCtrlView->Report());
}

void TZrPreviewForm::ApplyToAllPages(TApplyMode mode)
{
    // With fewer than two pages nothing is rewritten.
    if (!Report || PageCount < 2)
        return;
    TZrReport &shown = *ReportCtrlView->Report();
    // Each stored page is read into this scratch report, changed and written back to its own
    // stream; the shown report serves only as the pattern.
    TZrReport scratch;
    prgBar->setRange(0, PageCount);
    prgBar->show();
    // However the loop ends, this destructor reloads the current page from its rewritten stream
    // and resets the progress bar.
    struct TRestore
    {
        TZrPreviewForm &form;
        ~TRestore()
        {
            form.GoToPage(form.CurrentPage);
            form.prgBar->hide();
            form.prgBar->setValue(0);
        }
    } restore{*this};
    for (int i = 1; i <= PageCount; ++i) {
        Report->ReadPage(i - 1, scratch);
        // Each page is measured against the shown page; the first page with no moved border ends
        // the loop, and later pages stay unchanged.
        if (mode == amGrid) {
            int oldX = 0, newX = 0;
            if (!FindMovedBorder(shown, scratch, oldX, newX))
                break;
            // Every cell whose right edge sat on the old border gets it on the new one: with oldX
            // 140 and newX 155, a cell at Left 100 becomes 55 wide.
            for (TZrReportLine *line : scratch.Lines())
                for (TZrReportCell *cell : line->Cells())
                    if (cell->Left() + cell->Width() == oldX)
                        TZrSheetEditor::SetCellWidth(cell, newX - cell->Left());
            scratch.RelayoutAll();
        } else {
            // Paper mode copies the paper size, orientation and margins, then recomputes the page
            // size from them.
            scratch.PaperCode = shown.PaperCode;
            scratch.PaperWidth = shown.PaperWidth;
            scratch.PaperHeight = shown.PaperHeight;
            scratch.Orientation = shown.Orientation;
            scratch.MarginTenths = shown.MarginTenths;
            scratch.UpdatePageSize();
        }
        ZrRewritePage(*PageStream(i), scratch);
        prgBar->setValue(i);
    }
}

// ---- the report's preview

void TZrReport::Preview()
{
    // Prepare generates the pages; with none, no preview is shown.
    Prepare();
    if (PageCount() == 0)
        return;
    if (BeforePreview)
        BeforePreview(*this);
    {
        // The form lives in its own block, so it is destroyed before ClearPages frees the pages it
        // shows.
        TZrPreviewForm form(QApplication::activeWindow());
        form.ShowReport(this);
    }
    ClearPages();
}
