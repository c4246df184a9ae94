// The report-to-workbook exporter and its dialog.

#include "ZrExportXls.h"

#include "ZrColorBox.h"
#include "ZrFloatEdit.h"
#include "ZrKit.h"
#include "ZrReportClass.h"
#include "ZrStyle.h"
#include "wawXLSWorkbook.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The kit's pen styles as .xls line styles; the kit's own dash patterns draw thin.
int LineStyleOf(int penStyle)
{
    // Kinds 1 to 4 get their own codes; every other kind, solid 0 and double 6 among them, gives
    // 1.
    switch (penStyle) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 9;
    case 4: return 11;
    default: return 1;
    }
}

bool IsPictureCell(const TZrReportCell &cell)
{
    // Pictures, charts and bar codes are found by class name and exported as images instead of
    // text.
    const QLatin1String name(cell.ClassName());
    return name == QLatin1String("TZrPicture") || name == QLatin1String("TZrChart") || name == QLatin1String("TZrBarC");
}

} // namespace

TZrExportXls::TZrExportXls(TZrReport *report) : TZrExport(report), m_workbook(std::make_unique<TwawXLSWorkbook>())
{
    Caption = QStringLiteral("导出Zr Report 报表为Excel文档");
}

TZrExportXls::~TZrExportXls() = default;

void TZrExportXls::Execute(const QString &fileName)
{
    if (!Report)
        return;
    TDlgZrExportXls dialog(QApplication::activeWindow());
    dialog.FileEd->setText(fileName);
    dialog.SetPageCount(Report->PageCount());
    // A cancelled dialog exports nothing; the page range is set only when "选定页面" is chosen,
    // otherwise FromPage and ToPage keep their values.
    if (dialog.exec() != QDialog::Accepted)
        return;
    OpenAfterExport = dialog.CBOpenExcel->isChecked();
    MultiSheet = dialog.CBMultSheet->isChecked();
    if (dialog.RB2->isChecked()) {
        FromPage = dialog.Ud1->value();
        ToPage = dialog.Ud2->value();
    }
    ExportTo(dialog.FileEd->text().trimmed());
}

// Spans between the distinct right edges of the cells, from the left margin on: each
// next edge is the nearest right edge beyond the current one among the lines' first
// cells that reach past it.
void TZrExportXls::BuildColumns(TZrReport &source)
{
    // Left margin 20, one line with cells ending at 60 and 120, another at 90 and 120: the columns
    // are 20-60, 60-90, 90-120.
    m_columns.clear();
    int edge = source.MarginPixels.Left;
    for (;;) {
        int next = INT_MAX;
        for (const TZrReportLine *line : source.Lines())
            for (const TZrReportCell *cell : line->Cells())
                if (cell->CellRect().Right > edge) {
                    next = qMin(next, cell->CellRect().Right);
                    // The break keeps each line's first cell past the edge, which is its nearest
                    // only when cells are ordered left to right.
                    break;
                }
        // No cell past the edge ends the walk; an empty report gives no columns, and ExportCell
        // then drops every cell.
        if (next == INT_MAX)
            break;
        m_columns.push_back({edge, next});
        edge = next;
    }
}

void TZrExportXls::PrepareSheet()
{
    // Each call adds a sheet: one per page with MultiSheet, else one for the whole export.
    m_sheet = m_workbook->AddSheet();
    // A cross-tab widens its lines and page columns rearrange them: the first page shows
    // the real layout.
    const bool fromPage = QLatin1String(Report->Style().ClassName()).compare(QLatin1String("TZrStyleCross"),
                                                                            Qt::CaseInsensitive) == 0
                          || Report->PageColumns >= 2;
    TZrReport firstPage;
    // No page, or a page that cannot be read, falls back to the report's own lines.
    if (fromPage && Report->PageCount() > 0 && Report->ReadPage(0, firstPage))
        BuildColumns(firstPage);
    else
        BuildColumns(*Report);
    TwawXLSPageSetup &setup = m_sheet->PageSetup;
    // Paper size and fitting to one page are set only for codes below 66; other codes leave the
    // sheet's values.
    if (Report->PaperCode < 66) {
        setup.PaperSize = Report->PaperCode;
        setup.FitToPagesWide = 1;
        setup.FitToPagesTall = 1;
    }
    // The converted value is rounded to hundredths: 0.756 becomes 0.76.
    const auto inches = [](int pixels) { return qRound(ZrPixelsToUnit(pixels, 1) * 100) / 100.0; };
    setup.LeftMargin = inches(Report->MarginPixels.Left);
    setup.TopMargin = inches(Report->MarginPixels.Top);
    setup.RightMargin = inches(Report->MarginPixels.Right);
    setup.BottomMargin = inches(Report->MarginPixels.Bottom);
    setup.HeaderMargin = 0;
    setup.FooterMargin = 0;
    setup.Orientation = Report->Orientation == 1 ? 1 : 0;
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_sheet->Col(int(i))->SetWidthPixels(qRound((m_columns[i].Right - m_columns[i].Left) * 0.535));
}

void TZrExportXls::BeginExport()
{
    // Exactly one of BeginExport and BeginPage calls PrepareSheet, so a sheet exists before the
    // first ExportCell.
    if (!MultiSheet)
        PrepareSheet();
}

void TZrExportXls::BeginPage(TZrReport &)
{
    if (MultiSheet)
        PrepareSheet();
}

void TZrExportXls::ExportCell(int lineIndex, TZrReportCell &cell)
{
    const TZrRect &r = cell.CellRect();
    int first = 0;
    // first is the first column whose left edge is not left of the cell's; with columns 20-60,
    // 60-90 and 90-120, a cell from 60 to 120 spans columns 1 to 2.
    while (first < int(m_columns.size()) && m_columns[size_t(first)].Left < r.Left)
        ++first;
    // A cell starting right of the last column's left edge is not exported.
    if (first == int(m_columns.size()))
        return;
    int last = first;
    while (last + 1 < int(m_columns.size()) && m_columns[size_t(last + 1)].Right <= r.Right)
        ++last;
    // RowCount rises only after a whole line, so every cell of a line gets the same row.
    const int row = MultiSheet ? lineIndex : RowCount;
    // The range reaches down by the cell's slave count.
    const int lastRow = row + cell.GetSlaveCount();
    TwawXLSRange *range = m_sheet->AddRange(first, row, last, lastRow);
    TwawCellStyle style = range->Style();
    if (IsPictureCell(cell)) {
        const QRect content = cell.GetContentRect();
        QImage picture(content.width(), content.height(), QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        cell.PaintContent(QRect(0, 0, content.width(), content.height()), painter);
        painter.end();
        // The image covers the range; its end column and row are one past the range's last.
        m_sheet->AddImage(first, row, last + 1, lastRow + 1, picture);
    } else {
        const QString text = cell.GetValueText();
        range->SetValue(text.isEmpty() ? QStringLiteral(" ") : text);
        style.Rotation = 0;
        style.NumberFormat = cell.Format();
        style.WrapText = cell.WrapMode() == 1;
        const QFont font = cell.CreateFont();
        style.Font.Name = font.family();
        // LogFont height in pixels becomes points at screen DPI: height -16 at 96 DPI gives 12;
        // the least is 1.
        style.Font.Size = qMax(1, qRound(qAbs(cell.LogFont().Height) * 72.0 / ZrScreenDpi));
        style.Font.Bold = font.bold();
        style.Font.Italic = font.italic();
        style.Font.Underline = font.underline();
        style.Font.StrikeOut = font.strikeOut();
        style.Font.Color = ZrColor(cell.TextColor());
    }
    // White and no colour leave the fill unset.
    if (cell.FillColor() != ZrWhite && cell.FillColor() != ZrColorNone) {
        style.ForegroundFillPatternColor = ZrColor(cell.FillColor());
        style.BackgroundFillPatternColor = Qt::white;
        style.FillPattern = 17;
    }
    style.HorizontalAlignment = cell.HorzAlign() + 1;
    style.VerticalAlignment = cell.VertAlign();
    const TwawBorderEdge edges[4] = {wawEdgeLeft, wawEdgeTop, wawEdgeRight, wawEdgeBottom};
    // edges is indexed by side, so bsLeft to bsBottom must be 0 to 3 in the order left, top,
    // right, bottom; kind 5 leaves the edge unset.
    for (int side = bsLeft; side <= bsBottom; ++side) {
        const TZrBorder border = cell.GetBorder(side);
        if (border.Style == 5)
            continue;
        style.Borders[edges[side]].Color = ZrColor(border.Color);
        style.Borders[edges[side]].LineStyle = LineStyleOf(border.Style);
    }
    range->SetStyle(style);
}

void TZrExportXls::EndPage(TZrReport &page)
{
    const int lastRow = MultiSheet ? page.LineCount() - 1 : RowCount - 1;
    m_sheet->AddPageBreak(lastRow + 1);
    for (int l = page.LineCount() - 1, row = lastRow; l >= 0 && row >= 0; --l, --row)
        m_sheet->Row(row)->SetHeightPixels(page.Line(l)->GetHeight());
}

void TZrExportXls::EndExport()
{
    if (FileName.isEmpty())
        return;
    // A suffix of xls in any case saves the binary workbook; anything else saves HTML.
    const bool xls = QFileInfo(FileName).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0;
    Saved = xls ? m_workbook->SaveAsXLS(FileName) : m_workbook->SaveAsHTML(FileName);
    // On failure the file is not opened.
    if (!Saved) {
        ZrShowWarning(QStringLiteral("保存文件失败!"));
        return;
    }
    if (OpenAfterExport)
        ZrOpenFile(FileName);
}

// ---- the dialog

TDlgZrExportXls::TDlgZrExportXls(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("报表导出为Excel文件"));
    auto *layout = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("文件"), this));
    FileEd = new QLineEdit(this);
    FileEd->setObjectName(QStringLiteral("FileEd"));
    FileEd->setMinimumWidth(280);
    fileRow->addWidget(FileEd, 1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("..."));
    connect(SpeedButton1, &QToolButton::clicked, this, &TDlgZrExportXls::SpeedButton1Click);
    fileRow->addWidget(SpeedButton1);
    layout->addLayout(fileRow);

    auto *options = new QGroupBox(QStringLiteral("选项"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    CBOpenExcel = new QCheckBox(QStringLiteral("完成后打开文件"), options);
    CBMultSheet = new QCheckBox(QStringLiteral("使用多工作表"), options);
    optionsLayout->addWidget(CBOpenExcel);
    optionsLayout->addWidget(CBMultSheet);
    layout->addWidget(options);

    auto *range = new QGroupBox(QStringLiteral("导出范围"), this);
    auto *rangeLayout = new QGridLayout(range);
    RB1 = new QRadioButton(QStringLiteral("所有页面"), range);
    RB2 = new QRadioButton(QStringLiteral("选定页面"), range);
    RB1->setChecked(true);
    rangeLayout->addWidget(RB1, 0, 0, 1, 5);
    rangeLayout->addWidget(RB2, 1, 0);
    // Each page field is a number box with a narrow spin box beside it, both starting at 1;
    // Execute reads the spin boxes.
    const auto pageField = [&](int column, TZrFloatEdit *&edit, QSpinBox *&spin) {
        edit = new TZrFloatEdit(range);
        edit->SetDigits(0);
        edit->SetMin(1);
        edit->SetMax(10000);
        edit->setText(QStringLiteral("1"));
        edit->setFixedWidth(60);
        spin = new QSpinBox(range);
        spin->setRange(1, 10000);
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        spin->setFixedWidth(22);
        // The spin buttons step the number in the box and follow what is typed.
        connect(spin, &QSpinBox::valueChanged, edit, [edit](int value) { edit->setText(QString::number(value)); });
        connect(edit, &QLineEdit::textEdited, spin, [spin, edit] { spin->setValue(int(edit->GetValue())); });
        auto *box = new QHBoxLayout;
        box->setSpacing(0);
        box->addWidget(edit);
        box->addWidget(spin);
        rangeLayout->addLayout(box, 1, column);
    };
    rangeLayout->addWidget(new QLabel(QStringLiteral("从"), range), 1, 1);
    pageField(2, Ed1, Ud1);
    rangeLayout->addWidget(new QLabel(QStringLiteral("至"), range), 1, 3);
    pageField(4, Ed2, Ud2);
    rangeLayout->addWidget(new QLabel(QStringLiteral("页"), range), 1, 5);
    layout->addWidget(range);
    // Radio buttons with one parent exclude each other, so choosing RB2 toggles RB1 and updates
    // the fields.
    connect(RB1, &QRadioButton::toggled, this, &TDlgZrExportXls::RB1Click);
    // Called once so the page fields start disabled while "所有页面" is checked.
    RB1Click();

    auto *buttons = new QDialogButtonBox(this);
    BitBtn1 = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    BitBtn2 = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &TDlgZrExportXls::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TDlgZrExportXls::SetPageCount(int pages)
{
    for (TZrFloatEdit *edit : {Ed1, Ed2})
        edit->SetMax(qMax(1, pages));
    for (QSpinBox *spin : {Ud1, Ud2})
        spin->setMaximum(qMax(1, pages));
    // The "to" field starts on the last page, so choosing "选定页面" starts with all pages selected.
    Ud2->setValue(qMax(1, pages));
}

void TDlgZrExportXls::SpeedButton1Click()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Exel文档(*.xls)"), QStringLiteral("Html文档(*.html)")});
    // The suffix is added when the chosen name has none.
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        FileEd->setText(dialog.selectedFiles().constFirst());
}

void TDlgZrExportXls::RB1Click()
{
    const bool chosen = RB2->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{Ed1, Ed2, Ud1, Ud2})
        w->setEnabled(chosen);
}

void TDlgZrExportXls::BitBtn1Click()
{
    if (FileEd->text().trimmed().isEmpty()) {
        ZrShowWarning(QStringLiteral("请输入文件名!"));
        return;
    }
    // Either warning keeps the dialog open for correction.
    if (RB2->isChecked() && Ud2->value() < Ud1->value()) {
        ZrShowWarning(QStringLiteral("请正确输入选定页面"));
        return;
    }
    accept();
}
