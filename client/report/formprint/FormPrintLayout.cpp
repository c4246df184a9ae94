// The default print layout: a template built from the window itself when it has neither a
// saved style nor a shipped template. A title line, one line of caption and value cells per
// row of controls, a table per grid (header, detail and footer lines), a separator and the
// page line.

#include "UFromPrint.h"

#include "GbkText.h"
#include "StringExGrid.h"
#include "ZrCells.h"
#include "ZrReportClass.h"
#include "ZrSheetEditor.h"
#include "ZrStyle.h"

#include <QLabel>
#include <QLocale>

#include <map>
#include <numeric>

namespace {

constexpr qint32 kHeaderFill = 0xE0E0D8;   // RGB(216, 224, 224) as a Windows colour
constexpr qint32 kFooterFill = 0xE0E0C8;   // RGB(200, 224, 224)
constexpr quint8 kSolid = 0, kDotted = 2, kNone = 5;

int TagOf(const QObject *o) { return o->property("Tag").toInt(); }
bool IsValueLabel(const QWidget *w) { return qobject_cast<const QLabel *>(w) && (TagOf(w) == 88 || TagOf(w) == 113); }

TZrLogFont SongTi(int points, bool bold)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(points);
    font.setBold(bold);
    return TZrLogFont::FromFont(font);
}

// An amount as AmountCell's format prints it ("#,##0.00"); a text that is no number as it is.
QString PrintedAmount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? QLocale(QLocale::English).toString(value, 'f', 2) : text;
}

void SetSides(TZrReportCell *cell, int sides, quint8 style)
{
    cell->SetBorders(sides, TZrBorder{1, style, 0});
}

// One placed control of the window: where it sits and which row of the layout it joins.
struct TLayoutItem
{
    QWidget *Control;
    QPoint At;   // left edge and vertical middle, in the window's coordinates
    int Row = -1;
};

class TLayoutBuilder
{
public:
    TLayoutBuilder(TFormPrintClass &print, TZrReport &report, TFormMode mode)
        : m_print(print), m_report(report), m_sheet(&report), m_bill(mode == fmBill), m_card(mode == fmInfo)
    {
        for (const auto &[control, name] : print.MasterFields())
            m_fields.emplace(control, name);
    }

    // The layout on the report's paper; a grid too wide for a portrait page even in the
    // smallest font turns the page to landscape and is laid out again.
    void Build();

private:
    void BuildOnce();
    std::vector<TLayoutItem> LayoutItems() const;
    // The cell made a number cell, right-aligned, amounts with group separators and zero
    // left blank.
    TZrReportCell *AmountCell(int line, int cellIndex);
    // Appends a line at the end; the spare line becomes the current line, split in parts.
    int NewLine(int parts);
    void PlaceControl(QWidget *control, int cellIndex);
    // Widens the cells of the control row whose value is wider than the cell, taking the
    // width from cells with room to spare, so that a value prints whole on one line.
    void FitControlRow();
    void LayOutGrid(TStringExGrid &grid);
    // When a column's text does not fit the even widths: the columns as wide as their text on
    // one line, the page's spare width shared out in proportion; text wider than the page
    // takes a smaller font first.
    void FitGridColumns(const TStringExGrid &grid, const std::vector<int> &columns, const std::vector<int> &lines, int detail);
    void FitDetailRows();
    void FinishPage();

    TFormPrintClass &m_print;
    TZrReport &m_report;
    TZrSheetEditor m_sheet;
    bool m_bill;
    bool m_card;   // a record card prints as a fixed table, never as a list
    int m_current = 0;
    int m_lastDetail = -1;
    QString m_detailName;
    int m_detailRowsPerPage = 0;
    std::map<const QWidget *, QString> m_fields;
    // The width each placed cell of the current control row needs.
    std::vector<int> m_rowNeeds;
    bool m_tooWide = false;   // a grid's text did not fit the page's width
};

std::vector<TLayoutItem> TLayoutBuilder::LayoutItems() const
{
    std::vector<TLayoutItem> items;
    QWidget *form = m_print.Form();
    if (!form)
        return items;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || !TFormPrintClass::IsPrintable(w))
            continue;
        if (!qobject_cast<TStringExGrid *>(w) && !qobject_cast<QLabel *>(w) && !TFormPrintClass::ControlText(w))
            continue;
        items.push_back({w, w->mapTo(form, QPoint(0, w->height() / 2))});
    }
    std::stable_sort(items.begin(), items.end(), [](const TLayoutItem &a, const TLayoutItem &b) {
        return a.At.y() != b.At.y() ? a.At.y() < b.At.y() : a.At.x() < b.At.x();
    });
    // Rows: a control joins the row when its middle lies at most 5 below the row's first
    // control's and it shares that control's parent; a grid always begins a row of its own.
    int row = 0;
    const TLayoutItem *first = nullptr;
    for (TLayoutItem &item : items) {
        const bool grid = qobject_cast<TStringExGrid *>(item.Control);
        if (!first || grid || qobject_cast<TStringExGrid *>(first->Control) || item.At.y() - first->At.y() > 5
            || item.Control->parentWidget() != first->Control->parentWidget()) {
            ++row;
            first = &item;
        }
        item.Row = row;
    }
    std::stable_sort(items.begin(), items.end(), [](const TLayoutItem &a, const TLayoutItem &b) {
        return a.Row != b.Row ? a.Row < b.Row : a.At.x() < b.At.x();
    });
    return items;
}

int TLayoutBuilder::NewLine(int parts)
{
    m_report.AddLine();
    ++m_current;
    m_sheet.ClearSelection();
    m_sheet.SelectCell(m_report.GetCell(m_current, 0));
    m_sheet.SplitCell(parts);
    m_sheet.ClearSelection();
    return m_current;
}

TZrReportCell *TLayoutBuilder::AmountCell(int line, int cellIndex)
{
    TZrReportCell *cell = m_report.ChangeCellClass(cellIndex, line, TZrNumeric());
    cell->SetFormat(QStringLiteral("#,##0.00;-#,##0.00;' '"));
    cell->SetHorzAlign(2);
    return cell;
}

void TLayoutBuilder::PlaceControl(QWidget *control, int cellIndex)
{
    TZrReportCell *cell = m_report.GetCell(m_current, cellIndex);
    if (!cell)
        return;   // more controls in the row than the line holds cells
    cell->SetLogFont(TZrLogFont::FromFont(control->font()));
    cell->SetHorzAlign(0);
    SetSides(cell, 0xF, m_bill ? kSolid : kNone);
    if (auto *label = qobject_cast<QLabel *>(control); label && !IsValueLabel(control)) {
        const QString text = label->text().remove(QLatin1Char('&'));
        cell->SetText(text);
        // Room for the caption on one line in its font.
        cell->SetWidth(std::max(6 * GbkLength(label->text()) + 12, cell->OneLineWidth(text)));
        m_rowNeeds.push_back(cell->Width());
        return;
    }
    if (const auto field = m_fields.find(control); field != m_fields.end()) {
        // A control without a caption has no field to show.
        cell->SetText(QStringLiteral("=主项数据.") + field->second);
    }
    m_rowNeeds.push_back(cell->OneLineWidth(TFormPrintClass::ControlText(control).value_or(QString())));
}

void TLayoutBuilder::FitControlRow()
{
    std::vector<int> need = std::move(m_rowNeeds);
    m_rowNeeds.clear();
    TZrReportLine *line = m_report.Line(m_current);
    const int n = line ? line->CellCount() : 0;
    if (n < 2)
        return;
    need.resize(n, 10);   // cells beyond the placed controls stay empty
    std::vector<int> width(n);
    int deficit = 0, room = 0;
    for (int i = 0; i < n; ++i) {
        width[i] = line->Cell(i)->Width();
        deficit += std::max(0, need[i] - width[i]);
        room += std::max(0, width[i] - need[i]);
    }
    // A row whose values together are wider than the page keeps its cells and wraps.
    if (deficit == 0 || deficit > room)
        return;
    // Every cell with room gives its share of the deficit; the remainder goes one unit at a
    // time to the first cells that still have room.
    std::vector<int> target(n);
    int taken = 0;
    for (int i = 0; i < n; ++i) {
        const int spare = width[i] - need[i];
        const int take = spare > 0 ? int(qint64(spare) * deficit / room) : 0;
        target[i] = spare > 0 ? width[i] - take : need[i];
        taken += take;
    }
    for (int i = 0; i < n && taken < deficit; ++i)
        if (target[i] > need[i]) {
            --target[i];
            ++taken;
        }
    // Setting a width moves the right neighbour, so the last cell takes what remains.
    for (int i = 0; i + 1 < n; ++i)
        line->Cell(i)->SetWidth(target[i]);
}

void TLayoutBuilder::LayOutGrid(TStringExGrid &grid)
{
    const QString name = TFormPrintClass::GridDataName(grid);
    const QStringList fields = TFormPrintClass::GridFieldNames(grid);
    std::vector<int> columns;
    for (int p = grid.PrintFixCols; p < fields.size(); ++p)
        if (!fields[p].isEmpty() && grid.GridCols().Items(p)->Width >= 0)
            columns.push_back(p);
    if (columns.empty())
        return;
    const int n = int(columns.size());
    const auto col = [&](int i) { return grid.GridCols().Items(columns[i]); };
    const TZrLogFont font = TZrLogFont::FromFont(grid.font());
    bool twoLines = false;
    for (int p = grid.PrintFixCols; p < grid.GridCols().Count(); ++p)
        twoLines = twoLines || grid.GridCols().Items(p)->Caption().contains(QLatin1Char('|'));

    const int header1 = NewLine(n);
    const int header2 = twoLines ? NewLine(n) : header1;
    const int detail = NewLine(n);
    const int footer = grid.DrawFooter() ? NewLine(n) : -1;
    const TZrBorder solid{1, kSolid, 0};

    for (int i = 0; i < n; ++i) {
        if (!m_report.GetCell(detail, i))
            break;
        const bool number = TFormPrintClass::IsNumberColumn(grid, columns[i]);
        TZrReportCell *cell = number ? AmountCell(detail, i) : m_report.GetCell(detail, i);
        cell->SetText(QStringLiteral("=") + name + QLatin1Char('.') + fields[columns[i]]);
        cell->SetLogFont(font);
        SetSides(cell, 0xF, m_bill ? kDotted : kSolid);
        if (i == 0)
            cell->SetSideBorder(bsLeft, solid);
        if (i == n - 1)
            cell->SetSideBorder(bsRight, solid);

        TZrReportCell *head = m_report.GetCell(header2, i);
        head->SetLogFont(font);
        head->SetFillColor(kHeaderFill);
        SetSides(head, 0x7, kSolid);
        const QString top = col(i)->GetCaption1Text(QString()).trimmed();
        if (!twoLines) {
            head->SetText(col(i)->GetCaption2Text(QString()));
            head->SetHorzAlign(1);
        } else if (!col(i)->SaveColCustom) {
            const QString sizeHeader = name == QLatin1String("明细数据1") ? QStringLiteral("尺码表头1")
                : name == QLatin1String("明细数据2")                       ? QStringLiteral("尺码表头2")
                                                                            : QStringLiteral("尺码表头");
            head->SetText(QStringLiteral("=") + sizeHeader + QLatin1Char('.') + top
                          + QString::number(TFormPrintClass::SizeNumber(grid, columns[i])));
            head->SetVertAlign(0);
        } else if (!top.isEmpty()) {
            head->SetText(col(i)->GetCaption2Text(QStringLiteral("\n")));
            head->SetVertAlign(0);
        }
        if (footer >= 0) {
            const TDataTypePro kind = col(i)->DataTypePro();
            const bool total = number && (kind == dpDecimal || kind == dpCurrency);
            TZrReportCell *foot = total ? AmountCell(footer, i) : m_report.GetCell(footer, i);
            foot->SetLogFont(font);
            foot->SetFillColor(kFooterFill);
            SetSides(foot, 0xF, kSolid);
            if (total)
                foot->SetText(QStringLiteral("=sum(%1,%1.%2)").arg(name, fields[columns[i]]));
        }
    }
    std::vector<int> lines{header1, detail};
    if (header2 != header1)
        lines.push_back(header2);
    if (footer >= 0)
        lines.push_back(footer);
    FitGridColumns(grid, columns, lines, detail);
    if (twoLines) {
        // Bands over the columns that share a top caption line; a column without one takes
        // both header lines.
        for (int i = n - 1; i >= 0; --i) {
            const QString top = col(i)->GetCaption1Text(QString()).trimmed();
            if (top.isEmpty()) {
                TZrReportCell *cell = m_report.MergeCells({m_report.GetCell(header1, i), m_report.GetCell(header2, i)});
                cell->SetText(col(i)->GetCaption2Text(QString()));
                cell->SetLogFont(font);
                cell->SetFillColor(kHeaderFill);
                SetSides(cell, 0x7, kSolid);
                cell->SetSideBorder(bsBottom, TZrBorder{1, m_bill ? kDotted : kSolid, 0});
                cell->SetHorzAlign(1);
                continue;
            }
            int from = i;
            while (from > 0 && col(from - 1)->GetCaption1Text(QString()).trimmed() == top)
                --from;
            std::vector<TZrReportCell *> run;
            for (int k = from; k <= i; ++k)
                run.push_back(m_report.GetCell(header1, k));
            TZrReportCell *band = run.size() > 1 ? m_report.MergeCells(run) : run.front();
            band->SetText(top);
            band->SetHorzAlign(1);
            band->SetVertAlign(1);
            band->SetLogFont(font);
            band->SetFillColor(kHeaderFill);
            SetSides(band, 0xF, kSolid);
            i = from;
        }
    }
    const auto isText = [&](int p) { return p < grid.GridCols().Count() && grid.GridCols().Items(p)->DataTypePro() == dpString; };
    const int totalCell = isText(0) ? 0 : isText(1) ? 1 : -1;
    if (footer >= 0 && totalCell >= 0 && totalCell < n) {
        TZrReportCell *cell = m_report.GetCell(footer, totalCell);
        cell->SetText(QStringLiteral("合　计"));
        cell->SetHorzAlign(1);
    }
    m_lastDetail = detail;
    m_detailName = name;
    // A window that arranges its rows into pages itself (the ruled book pages of 账表打印)
    // names their lines, and the list breaks its pages there.
    m_detailRowsPerPage = grid.property("PrintRowsPerPage").toInt();
}

void TLayoutBuilder::FitGridColumns(const TStringExGrid &grid, const std::vector<int> &columns, const std::vector<int> &lines,
                                    int detail)
{
    constexpr int kMostRowsMeasured = 500;   // a long book's widths show in its first rows
    constexpr int kSmallestFont = 7;         // pixels: the grid's font shrinks no further
    const int n = int(columns.size());
    TZrReportLine *detailLine = m_report.Line(detail);
    if (n < 2 || !detailLine || detailLine->CellCount() != n)
        return;
    int page = 0;
    for (int i = 0; i < n; ++i)
        page += detailLine->Cell(i)->Width();
    // What each column's widest caption or value needs on one line in the cell's font.
    const auto measure = [&] {
        std::vector<int> need(static_cast<size_t>(n));
        const int last = std::min(grid.RowCount(), grid.FixedRows() + kMostRowsMeasured);
        for (int i = 0; i < n; ++i) {
            const TZrReportCell *cell = detailLine->Cell(i);
            const TGridCol *col = grid.GridCols().Items(columns[size_t(i)]);
            int widest = std::max(cell->OneLineWidth(col->GetCaption1Text(QString()).trimmed()),
                                  cell->OneLineWidth(col->GetCaption2Text(QString())));
            // Amounts print as the amount cells format them: thousands separated, two places.
            const bool number = TFormPrintClass::IsNumberColumn(grid, columns[size_t(i)]);
            for (int r = grid.FixedRows(); r < last; ++r) {
                const QString text = grid.GetCellAt(columns[size_t(i)], r);
                widest = std::max(widest, cell->OneLineWidth(number ? PrintedAmount(text) : text));
            }
            need[size_t(i)] = widest;
        }
        return need;
    };
    std::vector<int> need = measure();
    // Even columns that hold their text stay as they are.
    bool fits = true;
    for (int i = 0; i < n; ++i)
        fits = fits && need[size_t(i)] <= detailLine->Cell(i)->Width();
    if (fits)
        return;
    qint64 needed = std::accumulate(need.begin(), need.end(), qint64(0));
    // Too wide for the page: a smaller font rather than cut or wrapped text.
    TZrLogFont font = detailLine->Cell(0)->LogFont();
    while (needed > page && qAbs(font.Height) > kSmallestFont) {
        font.Height = -std::max<qint32>(kSmallestFont, qint32(qint64(qAbs(font.Height)) * page / needed));
        if (font.Height == detailLine->Cell(0)->LogFont().Height)
            font.Height = -(qAbs(font.Height) - 1);
        for (int line : lines)
            if (TZrReportLine *l = m_report.Line(line))
                for (TZrReportCell *cell : l->Cells())
                    cell->SetLogFont(font);
        need = measure();
        needed = std::accumulate(need.begin(), need.end(), qint64(0));
    }
    if (needed <= 0)
        return;
    m_tooWide = m_tooWide || needed > page;
    // Each column its need and a share of the spare width in proportion to it (on a page
    // still too narrow, a share of the page in proportion to its need).
    std::vector<int> width(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        width[size_t(i)] = int(qint64(need[size_t(i)]) * page / needed);
    for (int line : lines) {
        TZrReportLine *l = m_report.Line(line);
        if (!l || l->CellCount() != n)
            continue;
        for (int i = 0; i + 1 < n; ++i)
            l->Cell(i)->SetWidth(width[size_t(i)]);
    }
}

// A window that arranges its own pages (账表打印's ruled book pages) names how many rows a
// page holds: the detail font shrinks until that many rows fit the printable height beside
// every other line, and each value shrinks further rather than wrap when its cell is narrow.
void TLayoutBuilder::FitDetailRows()
{
    if (m_detailRowsPerPage < 1)
        return;
    m_report.RelayoutAll();
    int others = 0;
    for (int i = 0; i < m_report.LineCount(); ++i)
        if (i != m_lastDetail)
            others += m_report.Line(i)->GetHeight();
    // The list breaks its page when the last line comes within 2 units of the bottom.
    const int room = m_report.PageHeight - m_report.MarginPixels.Top - m_report.MarginPixels.Bottom - others - 3;
    const int rowHeight = room / m_detailRowsPerPage;
    TZrReportLine *detail = m_report.Line(m_lastDetail);
    for (TZrReportCell *cell : detail->Cells())
        cell->SetWrapMode(1);
    if (detail->CellCount() == 0)
        return;
    TZrLogFont font = detail->Cell(0)->LogFont();
    detail->Recalc();
    while (detail->GetHeight() > rowHeight && qAbs(font.Height) > 4) {
        font.Height = -(qAbs(font.Height) - 1);
        for (TZrReportCell *cell : detail->Cells())
            cell->SetLogFont(font);
        detail->Recalc();
    }
}

void TLayoutBuilder::FinishPage()
{
    m_report.AddLine();
    const int separator = m_current + 1;
    const int page = separator + 1;
    TZrReportCell *line = m_report.GetCell(separator, 0);
    line->SetLogFont(SongTi(9, false));
    SetSides(line, 0xF, kNone);
    line->SetSideBorder(bsTop, TZrBorder{1, kSolid, 0});
    TZrReportCell *pageCell = m_report.GetCell(page, 0);
    pageCell->SetLogFont(SongTi(9, false));
    SetSides(pageCell, 0xF, kNone);
    m_sheet.ClearSelection();
    m_sheet.SelectCell(pageCell);
    m_sheet.SplitCell(6);
    m_sheet.ClearSelection();
    const QString texts[6] = {QString(), QStringLiteral("第"), QStringLiteral("=页码#"), QStringLiteral("页　共"),
                              QStringLiteral("=总页数#"), QStringLiteral("页")};
    const int widths[6] = {0, 24, 30, 48, 30, 24};
    TZrReportLine *pageLine = m_report.Line(page);
    for (int i = 0; i < pageLine->CellCount(); ++i) {
        pageLine->Cell(i)->SetText(texts[i]);
        if (i == 2 || i == 4)
            pageLine->Cell(i)->SetHorzAlign(1);
    }
    // Widths from the right: widening the left neighbour narrows the cell by as much, so
    // the line keeps the printable width.
    for (int i = pageLine->CellCount() - 1; i >= 1; --i) {
        TZrReportCell *cell = pageLine->Cell(i);
        TZrReportCell *left = pageLine->Cell(i - 1);
        left->SetWidth(left->Width() + cell->Width() - widths[i]);
    }
    m_report.RelayoutAll();
}

void TLayoutBuilder::Build()
{
    BuildOnce();
    TZrPaperInfo paper(&m_report);
    if (!m_tooWide || paper.Landscape())
        return;
    paper.SetLandscape(true);
    m_current = 0;
    m_lastDetail = -1;
    m_detailName.clear();
    m_detailRowsPerPage = 0;
    m_rowNeeds.clear();
    m_tooWide = false;
    BuildOnce();
}

void TLayoutBuilder::BuildOnce()
{
    m_report.NewTable(1, 2);
    TZrReportCell *title = m_report.GetCell(0, 0);
    title->SetText(m_print.FormName());
    title->SetLogFont(SongTi(16, true));
    title->SetHorzAlign(1);
    title->SetVertAlign(1);
    SetSides(title, 0xF, kNone);
    m_report.Line(0)->SetFixedHeight(30);
    // A book or list names the company whose figures it shows.
    if (!m_bill && m_print.HasCompanyInfo()) {
        TZrReportCell *company = m_report.GetCell(NewLine(1), 0);
        company->SetText(QStringLiteral("=公司信息.公司全名"));
        company->SetLogFont(SongTi(10, false));
        company->SetHorzAlign(1);
        SetSides(company, 0xF, kNone);
    }

    const std::vector<TLayoutItem> items = LayoutItems();
    int lastRow = -1;
    int cellIndex = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const TLayoutItem &item = items[k];
        if (auto *grid = qobject_cast<TStringExGrid *>(item.Control)) {
            if (item.Row > lastRow) {
                FitControlRow();
                LayOutGrid(*grid);
            }
            continue;
        }
        if (item.Row > lastRow) {
            FitControlRow();
            const int members = int(std::count_if(items.begin(), items.end(),
                                                  [&](const TLayoutItem &i) { return i.Row == item.Row; }));
            NewLine(members);
            lastRow = item.Row;
            cellIndex = 0;
        }
        PlaceControl(item.Control, cellIndex++);
    }
    FitControlRow();
    FinishPage();

    if (m_lastDetail >= 0 && !m_card) {
        auto style = std::make_unique<TZrStylerList>(&m_report);
        style->SetLineField(1, 0);
        style->SetLineField(2, m_lastDetail);
        style->SetLineField(4, m_lastDetail + 1);
        style->DataName = m_detailName;
        style->RowsPerPage = m_detailRowsPerPage;
        m_report.SetStyle(std::move(style));
        m_report.Style().ValidateBands();
        FitDetailRows();
    }
    // Without a grid there is no detail to list: every line prints once.
    m_report.SetOption(0, true);
    m_report.RelayoutAll();
}

} // namespace

void TFormPrintClass::BuildDefaultLayout()
{
    TLayoutBuilder(*this, Report(), m_request.FormMode).Build();
}

void TFormPrintClass::BuildBarcodeLayout()
{
    TZrReport &report = Report();
    report.Clear();
    report.SetMargins(TZrRect{10, 10, 10, 10});
    report.NewTable(1, 1);
    TZrReportCell *cell = report.GetCell(0, 0);
    cell->SetLogFont(SongTi(9, false));
    SetSides(cell, 0xF, kNone);
    cell->SetHorzAlign(1);
    cell->SetVertAlign(1);
    cell->SetText(QStringLiteral("=商品条码打印.商品条码"));
    cell->SetWidth(178);
    report.Line(0)->SetFixedHeight(82);
    report.ChangeCellClass(0, 0, TZrBarC());
    report.RelayoutAll();
}
