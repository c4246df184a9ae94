#pragma once
// The report document: a page of paper with margins on which lines of cells are laid out
// from top to bottom, a page header and footer, the data bindings and variables the
// cells' formulas read, a style that turns it into generated pages, optional sub-pages
// and, after generation, the generated pages as one-page template streams.
//
// Lengths of lines, cells, page and margins are pixels of the kit's fixed 96-dpi screen
// unit (so a layout measured on one machine prints the same on another); paper and
// margins are also kept in tenths of a millimetre.

#include "ZrDataList.h"
#include "ZrFuncManager.h"
#include "ZrParser.h"
#include "ZrVariables.h"

#include <QColor>
#include <QFont>
#include <QIODevice>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QTextDocument;
class TZrReader;
class TZrWriter;
class TZrReport;
class TZrReportLine;
class TZrStyle;

// The kit's screen resolution (LOGPIXELSX and LOGPIXELSY).
constexpr int ZrScreenDpi = 96;
// tenths of a millimetre to pixels: truncate(dpi × tenths / 254 + 0.5).
int ZrTenthsToPixels(int tenths, int dpi = ZrScreenDpi);

// A Windows rectangle: right and bottom lie just outside.
struct TZrRect
{
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool operator==(const TZrRect &) const = default;
};

// One side of a cell: width in pixels, line kind (0 solid .. 5 none, 6 double, higher the
// kit's dash patterns) and a Windows colour (0x00BBGGRR).
struct TZrBorder
{
    quint8 Width = 1;
    quint8 Style = 0;
    qint32 Color = 0;
    bool operator==(const TZrBorder &) const = default;
};

enum TZrSide { bsLeft, bsTop, bsRight, bsBottom };

// The 60-byte Windows LOGFONTA record the files keep; the face name is GBK.
struct TZrLogFont
{
    qint32 Height = 0, Width = 0, Escapement = 0, Orientation = 0, Weight = 0;
    quint8 Italic = 0, Underline = 0, StrikeOut = 0, CharSet = 1, OutPrecision = 0, ClipPrecision = 0, Quality = 0,
           PitchAndFamily = 0;
    QByteArray FaceName;   // at most 31 bytes
    // 宋体 at 12 points on the screen.
    static TZrLogFont Default();
    // A pixel-sized font, so that it scales with the page when printed.
    QFont ToFont() const;
    static TZrLogFont FromFont(const QFont &font);
    void Read(TZrReader &reader);
    void Write(TZrWriter &writer) const;
    bool operator==(const TZrLogFont &) const = default;
};

// Windows colours (system colours read as black) to Qt and back.
QColor ZrColor(qint32 color);
qint32 ZrColorRef(const QColor &color);
constexpr qint32 ZrWhite = 0xFFFFFF;

class TZrReportCell
{
public:
    TZrReportCell();
    virtual ~TZrReportCell();
    TZrReportCell(const TZrReportCell &) = delete;
    TZrReportCell &operator=(const TZrReportCell &) = delete;

    // The class name that identifies the kind in files, and a new cell of the same kind.
    virtual const char *ClassName() const { return "TZrReportCell"; }
    virtual TZrReportCell *Create() const { return new TZrReportCell; }

    virtual void LoadFromStream(TZrReader &reader, int version);
    virtual void SaveToStream(TZrWriter &writer) const;
    virtual void Draw(QPainter &painter);
    virtual void Clear();
    virtual void SetValue(const TZrVariant &value);
    virtual void SetValueText(const QString &text);
    virtual void SetAsFloat(double) {}
    virtual void SetAsDateTime(double) {}
    virtual TZrVariant GetValue() const { return TZrVariant(m_displayText); }
    virtual QString GetValueText() const { return m_displayText; }
    virtual double GetAsFloat() const { return 0; }
    virtual double GetAsDateTime() const { return 0; }
    virtual QString GetDisplayText() const;
    virtual void Evaluate();
    virtual void PaintContent(const QRect &rect, QPainter &painter);
    virtual void StartEdit() {}
    // Copies the format (always), the geometry unless keepGeometry, the text with copyText;
    // the copy of a slave joins the same master.
    virtual void Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry);

    // Content.
    QString SourceText() const { return m_sourceText; }
    QString DisplayText() const { return m_displayText; }
    void SetDisplayText(const QString &text) { m_displayText = text; }
    // Stores a changed source text, re-measures and evaluates.
    void SetText(const QString &text);
    // Stores the source text as it is (the reader and the merging of cells).
    void SetSourceText(const QString &text) { m_sourceText = text; }
    QString Format() const { return m_format; }
    void SetFormat(const QString &format);
    bool HasError() const { return m_error; }
    bool IsFieldReference() const;
    TZrParser *GetParser() const;

    // Format.
    int Indent() const { return m_indent; }
    void SetIndent(int indent);
    int WrapMode() const { return m_wrapMode; }
    void SetWrapMode(int mode);
    qint32 TextColor() const { return m_textColor; }
    void SetTextColor(qint32 color) { m_textColor = color; }
    qint32 FillColor() const { return m_fillColor; }
    void SetFillColor(qint32 color) { m_fillColor = color; }
    int HorzAlign() const { return m_horzAlign; }
    int VertAlign() const { return m_vertAlign; }
    void SetHorzAlign(int align);
    void SetVertAlign(int align);
    const TZrLogFont &LogFont() const { return m_font; }
    void SetLogFont(const TZrLogFont &font);
    void SetFont(const QFont &font) { SetLogFont(TZrLogFont::FromFont(font)); }
    QFont CreateFont() const { return m_font.ToFont(); }

    TZrBorder GetBorder(int side) const { return m_borders[side]; }
    bool HasBorder(int side) const { return m_borders[side].Style != 5; }
    // Stores, re-measures and passes the border on to the neighbour's facing side.
    void SetSideBorder(int side, const TZrBorder &border);
    // Sides whose bit 0..3 is set (0 left, 1 top, 2 right, 3 bottom).
    void SetBorders(int sideSet, const TZrBorder &border);
    qint32 DiagonalMask = 0;
    qint32 DiagonalColor = 0;
    quint8 DiagonalWidth = 1;
    quint8 DiagonalStyle = 0;

    // Geometry.
    TZrReportLine *Line() const { return m_line; }
    TZrReport *Report() const;
    int Index() const { return m_index; }
    int Left() const { return m_left; }
    int Width() const { return m_width; }
    void SetWidth(int width);
    void SetLeft(int left);
    const TZrRect &CellRect() const { return m_cellRect; }
    const TZrRect &TextRect() const { return m_textRect; }
    int MinHeight() const { return m_minHeight; }
    int RequiredHeight() const { return m_requiredHeight; }
    int GetRequiredHeight() const { return qMax(m_requiredHeight, m_minHeight); }
    int MergedTextHeight() const { return m_mergedHeight; }
    QRect GetContentRect() const;
    QRect GetOuterRect() const;
    // 0 left, 1 up, 2 right, 3 down; above and below only a cell of the same left and width.
    TZrReportCell *GetNeighbour(int direction) const;
    int GetTextWidth() const;
    // The cell width that shows the text on one line in the cell's font, with its indents.
    int OneLineWidth(const QString &text) const;

    // Merging.
    TZrReportCell *Master() const { return m_master; }
    bool IsSlave() const { return m_master != nullptr; }
    const std::vector<TZrReportCell *> &Slaves() const { return m_slaves; }
    int GetSlaveCount() const { return int(m_slaves.size()); }
    void AddSlave(TZrReportCell *cell);
    void InsertSlave(int position, TZrReportCell *cell);
    void RemoveSlave(TZrReportCell *cell);
    void ReleaseSlaves();

    void Measure();
    void Layout();
    // mode 1 while printing: only sides with a border are drawn.
    void PaintCell(QPainter &painter, int mode);
    void CopyFormat(const TZrReportCell &source, bool insertAtSameIndex) { Assign(source, false, insertAtSameIndex, true); }
    bool Selected = false;
    int PaintMode() const { return m_paintMode; }

protected:
    // Kinds whose content is no text draw into the content rectangle.
    void DrawContentRect(QPainter &painter) { PaintContent(GetContentRect(), painter); }
    void SetError(bool error) { m_error = error; }
    void SetDisplayTextChecked(const QString &text);

private:
    friend class TZrReportLine;
    friend class TZrReport;
    friend class TZrSheetEditor;
    void ReadRecord(TZrReader &reader, int version);
    void ApplyBorder(int side, const TZrBorder &border);
    int MeasureText(const QString &text) const;
    void MeasureSlave();

    int m_indent = 5;
    TZrReportLine *m_line = nullptr;
    TZrReportCell *m_master = nullptr;
    std::vector<TZrReportCell *> m_slaves;
    int m_index = -1;
    int m_left = 0, m_width = 0;
    TZrRect m_cellRect, m_textRect;
    int m_minHeight = 0, m_requiredHeight = 0, m_mergedHeight = 0;
    TZrBorder m_borders[4];
    qint32 m_textColor = 0, m_fillColor = ZrWhite;
    quint8 m_horzAlign = 0, m_vertAlign = 1;
    QString m_sourceText, m_displayText, m_format;
    bool m_error = false;
    quint8 m_wrapMode = 0;
    TZrLogFont m_font = TZrLogFont::Default();
    int m_paintMode = 0;
};

class TZrReportLine
{
public:
    explicit TZrReportLine(TZrReport *report = nullptr) : m_report(report) {}
    ~TZrReportLine();
    TZrReportLine(const TZrReportLine &) = delete;
    TZrReportLine &operator=(const TZrReportLine &) = delete;

    TZrReport *Report() const { return m_report; }
    void SetReport(TZrReport *report) { m_report = report; }
    const std::vector<TZrReportCell *> &Cells() const { return m_cells; }
    int CellCount() const { return int(m_cells.size()); }
    TZrReportCell *Cell(int index) const
    {
        return index >= 0 && index < int(m_cells.size()) ? m_cells[index] : nullptr;
    }
    int Index() const { return m_index; }
    int ContentHeight() const { return m_contentHeight; }
    int FixedHeight() const { return m_fixedHeight; }
    int Top() const { return m_top; }
    int GetHeight() const { return qMax(m_fixedHeight, m_contentHeight); }
    const TZrRect &GetRect() const { return m_rect; }

    // Plain cells of width round(width / count) from left.
    void AddCells(int left, int count, int width);
    // As AddCells, cell i of the kind of prototypes[i] when given.
    void AddCellsOfKinds(const std::vector<const TZrReportCell *> &prototypes, int left, int width, int count);
    void AppendCell(TZrReportCell *cell);
    void InsertCell(int position, TZrReportCell *cell);
    // Takes the cell out of the line without freeing it.
    void RemoveCell(TZrReportCell *cell);
    void SetFixedHeight(int pixels);
    void SetTop(int pixels) { m_top = pixels; }
    void Recalc();
    void EvaluateCells();
    void ClearCells();
    // Replaces the cell by a new cell of prototype's kind; the cell itself when it already is.
    TZrReportCell *ChangeCellClass(int index, const TZrReportCell &prototype);
    void Assign(const TZrReportLine &source, bool sameKinds, bool copyText, bool insertAtSameIndex);
    void LoadFromStream(TZrReader &reader, int version);
    void SaveToStream(TZrWriter &writer) const;

private:
    friend class TZrReport;
    TZrReport *m_report;
    std::vector<TZrReportCell *> m_cells;
    int m_index = 0;
    int m_contentHeight = 0;
    int m_fixedHeight = 0;
    int m_top = 0;
    TZrRect m_rect;
    bool m_retired = false;
};

// The page header or footer: four flags and rich text with the placeholders &[页码],
// &[总页数] and &[日期].
class TZrPgHeadFoot
{
public:
    explicit TZrPgHeadFoot(TZrReport *report = nullptr);
    ~TZrPgHeadFoot();
    bool Printed = false;
    bool NotOnFirstPage = false;
    bool NotOnLastPage = false;
    bool Separator = false;
    QTextDocument &RichEdit() { return *m_document; }
    const QTextDocument &RichEdit() const { return *m_document; }
    bool HasText() const;
    void Assign(const TZrPgHeadFoot &source);
    void ReplaceFields(int pageNo, int pageCount);
    void Paint(bool isHeader, QPainter &painter, const QRect &rect);
    void LoadFromStream(TZrReader &reader);
    void SaveToStream(TZrWriter &writer) const;

private:
    TZrReport *m_report;
    std::unique_ptr<QTextDocument> m_document;
};

enum TZrPaperSize {
    zrDefault, zrLetter, zrLetterSmall, zrTabloid, zrLedger, zrLegal, zrStatement, zrExecutive, zrA3, zrA4,
    zrA4Small, zrA5, zrB4, zrB5, zrFolio, zrQuarto, zr10X14, zr11X17, zrNote, zrEnv9, zrEnv10, zrEnv11, zrEnv12,
    zrEnv14, zrCSheet, zrDSheet, zrESheet, zrCustom
};

// The published view of a report's paper settings.
class TZrPaperInfo
{
public:
    explicit TZrPaperInfo(TZrReport *report) : m_report(report) {}
    TZrPaperSize PaperSize() const;
    void SetPaperSize(TZrPaperSize size);
    int PaperWidth() const;
    void SetPaperWidth(int tenths);
    int PaperHeight() const;
    void SetPaperHeight(int tenths);
    bool Landscape() const;
    void SetLandscape(bool landscape);
    // index 0 left, 1 top, 2 right, 3 bottom, in tenths of a millimetre.
    int Margin(int index) const;
    void SetMargin(int index, int tenths);

private:
    void WriteBack(int code, int width, int height, bool landscape, const TZrRect &margins);
    TZrReport *m_report;
};

enum TZrReportState : quint8 { rsGenerating = 2, rsPageCopy = 4, rsSecondPass = 8 };

using TZrReportEvent = std::function<void(TZrReport &)>;
using TZrOnNewPageEvent = std::function<void(TZrReport &, int &)>;

// A field of a data set that holds a template.
struct TZrBlobField
{
    TZrDataSet *DataSet = nullptr;
    int Field = -1;
};

class TZrReport : public TZrFunctionContext
{
public:
    explicit TZrReport(TZrReport *owner = nullptr);
    ~TZrReport() override;
    TZrReport(const TZrReport &) = delete;
    TZrReport &operator=(const TZrReport &) = delete;

    // TZrFunctionContext.
    TZrParser &Parser() override { return m_parser; }
    TZrDataList &DataSets() override { return *m_dataSets; }
    bool CellValue(int row, int column, TZrVariant &value) override;

    TZrVariants &Variants() { return *m_variants; }
    // Shares another report's lists; the report's own are freed.
    void SetDataSets(TZrDataList *list);
    void SetVariants(TZrVariants *list);
    // The parser's callbacks.
    bool ResolveName(const QString &name, TZrVariant &result);
    void CallFunction(const QString &name, TZrVariant &result, const QString &a1, const QString &a2,
                      const QString &a3);
    bool FindVariable(const QString &name, TZrVariant &result);

    // Life and content.
    void Loaded();
    void Clear();
    void NewTable(int columns, int rows);
    void CopyFrom(TZrReport &report);
    int FormatVersion = 8;
    quint8 State() const { return m_state; }
    // Sets the state on the report and all its sub-pages.
    void SetState(quint8 state);
    bool IsGenerating() const { return m_state & rsGenerating; }
    bool GetOption(int n) const;
    void SetOption(int n, bool value);
    void CancelPrepare() { m_cancelPrepare = true; }
    void CancelPrint() { m_abortPrint = true; }
    bool PrepareCancelled() const { return m_cancelPrepare; }
    bool PrintAborted() const { return m_abortPrint; }

    // Lines and cells.
    const std::vector<TZrReportLine *> &Lines() const { return m_lines; }
    int LineCount() const { return int(m_lines.size()); }
    TZrReportLine *Line(int index) const
    {
        return index >= 0 && index < int(m_lines.size()) ? m_lines[index] : nullptr;
    }
    TZrReportCell *GetCell(int lineIndex, int cellIndex) const;
    TZrReportCell *ChangeCellClass(int cellIndex, int lineIndex, const TZrReportCell &prototype);
    void AddLine();
    void InsertLine(int index);
    void InsertLines(int index, std::vector<TZrReportLine *> &lines);
    void AppendLines(std::vector<TZrReportLine *> &lines);
    void DeleteLines(int first, int last);
    void DetachLines(int first, int last, std::vector<TZrReportLine *> *list);
    void DeleteCells(std::vector<TZrReportCell *> &cells);
    // Takes a line out while its cells are being evaluated (a sub-report cell replacing its
    // own line); it is freed with the report's pages.
    void RetireLine(TZrReportLine *line);
    void ClearLineContents(int first, int last);
    void CopyLinesAbove(int first, int last);
    void CopyLinesBelow(int first, int last);
    // (first cell, first line, last cell, last line).
    void GetRegionCells(std::vector<TZrReportCell *> &cells, const QRect &region, bool skipSlaves) const;
    TZrRect GetRegionRect(const QRect &region, int mode = 0) const;
    void CopyRegionBefore(const QRect &region);
    void InsertCellCopies(std::vector<TZrReportCell *> cells, bool before,
                          std::vector<TZrReportCell *> *copiesOut = nullptr);
    TZrReportCell *MergeCells(std::vector<TZrReportCell *> cells);
    void RelayoutAll() { RelayoutLines(0, LineCount() - 1); }
    void RelayoutLines(int first, int last);
    int ZrLineSpanHeight(const TZrReportLine *first, const TZrReportLine *last) const;

    // Evaluation.
    void EvaluateAll() { EvaluateLines(0, LineCount() - 1); }
    void EvaluateLines(int first, int last);
    void EvaluateCells(const std::vector<TZrReportCell *> &cells);
    virtual void DoNewPage();

    // Sub-pages.
    QString PageName() const { return m_pageName; }
    void SetPageName(const QString &name);
    TZrReport *Parent() const { return m_parent; }
    void AddSubPage(TZrReport *report);
    void RemoveSubPage(TZrReport *report);
    // Raises EZrError for an index out of range.
    TZrReport *GetSubPage(int index) const;
    int GetSubPageCount() const { return int(m_subPages.size()); }
    TZrReport *SubPageByName(const QString &name) const;
    void ClearSubPages();
    void GetAllPages(std::vector<TZrReport *> &list);

    // Paper and margins.
    int PageWidth = 0, PageHeight = 0;
    int PaperWidth = 2100, PaperHeight = 2970;
    int PaperCode = 9;
    int PaperBin = 0xFFFF;
    quint8 Orientation = 0;
    int PageColumns = 1;
    bool ContinuousPaper = false;
    QString PrinterName;
    bool UseDefaultPrinter = false;
    bool AllowEditInPreview = false;
    TZrRect MarginPixels;
    TZrRect MarginTenths{200, 200, 200, 200};
    int Zoom = 100;
    int PrinterMetrics[12] = {};
    TZrPaperInfo &PaperInfo() { return m_paperInfo; }
    void SetMargins(const TZrRect &tenths);
    void UpdatePageSize();
    void SetPaper(int code, int width, int orientation, int bin, int height);
    bool SelectPrinter(int oldIndex, int newIndex);
    void ApplyPrinterSettings();

    TZrStyle &Style() { return *m_style; }
    // Takes the style and builds its bands from its first-line fields.
    void SetStyle(std::unique_ptr<TZrStyle> style);
    TZrPgHeadFoot &Header() { return m_header; }
    TZrPgHeadFoot &Footer() { return m_footer; }
    TZrReport *SourceReport = nullptr;

    // Storage of templates.
    QString FileName;
    TZrBlobField BlobField;
    bool SaveToStream(QIODevice &stream);
    bool LoadFromStream(QIODevice &stream);
    bool SaveToFile(const QString &fileName);
    bool LoadFromFile(const QString &fileName);
    bool LoadFromBlob(const TZrBlobField &field);
    // Writes the template into the field of the data set's current record, left in edit
    // state: posting is the caller's.
    bool SaveToBlob(const TZrBlobField &field);
    // Into BlobField (posted) when one is set, else to FileName, else where a save dialog says.
    bool Save();

    // Generation and output.
    std::vector<std::unique_ptr<QIODevice>> &Pages() { return m_pages; }
    int PageCount() const { return int(m_pages.size()); }
    QStringList &TempPageFiles() { return m_tempPageFiles; }
    std::vector<std::unique_ptr<TZrPgHeadFoot>> &HeaderCopies() { return m_headerCopies; }
    std::vector<std::unique_ptr<TZrPgHeadFoot>> &FooterCopies() { return m_footerCopies; }
    void Prepare();
    // On the kit's printer; with none installed, to a PDF file the operator names.
    void Print();
    // Generates the pages and writes them to the PDF file (nothing when the name is empty).
    void PrintToPdf(const QString &fileName);
    // The range and copies chosen in a print dialog, from the generated pages.
    void PrintWithDialog();
    // Generates the pages when there are none and shows them in the print preview window.
    void Preview();
    // The print dialog over the generated pages, or with no printer the PDF file dialog:
    // false when cancelled; else the 0-based range and the copies chosen, and a PDF file
    // chosen there is where PrintPages writes next.
    bool AskPrintRange(int &start, int &end, int &copies);
    void PrintPages(int start, int end, int copies);
    void PrintPage(int index, QPainter &painter);
    // Paints generated page index, read into page, with its header and footer copies.
    void PaintPage(QPainter &painter, int index, TZrReport &page);
    void ClearPages();
    // Reads generated page index into report.
    bool ReadPage(int index, TZrReport &report);
    void SetDataControls(bool enable);
    void PrepareSubPages();
    void MergePageColumns();
    void SecondPass();
    void FitPaperHeight();

    TZrReportEvent BeforeDesign, BeforePrepare, BeforePrint, BeforePreview, AfterPrepare, AfterPrint, AfterDesign;
    TZrOnNewPageEvent OnNewPage;

private:
    friend class TZrReportCell;
    void WriteTemplate(TZrWriter &writer);
    void ReadTemplate(TZrReader &reader);
    void FreeLine(TZrReportLine *line);
    void FinishRead();
    void ApplyPagePaper(QPrinter &printer, int index);
    std::vector<TZrReportLine *> CopyLineBlock(int first, int last, bool masterOverSource);


    TZrReport *m_owner;
    quint8 m_state = 0;
    std::vector<TZrReportLine *> m_lines;
    std::vector<TZrReport *> m_subPages;
    TZrReport *m_parent = nullptr;
    QString m_pageName;
    bool m_twoPass = false, m_adjustableGrid = true;
    bool m_cancelPrepare = false, m_abortPrint = false;
    QString m_pdfFileName;   // where the next PrintPages writes instead of the printer
    TZrDataList *m_dataSets;
    TZrVariants *m_variants;
    std::unique_ptr<TZrDataList> m_ownDataSets;
    std::unique_ptr<TZrVariants> m_ownVariants;
    std::unique_ptr<TZrStyle> m_style;
    TZrPgHeadFoot m_header, m_footer;
    TZrPaperInfo m_paperInfo;
    TZrParser m_parser;
    std::vector<std::unique_ptr<QIODevice>> m_pages;
    QStringList m_tempPageFiles;
    std::vector<std::unique_ptr<TZrPgHeadFoot>> m_headerCopies, m_footerCopies;
    std::vector<std::unique_ptr<TZrReportLine>> m_retiredLines;
};
