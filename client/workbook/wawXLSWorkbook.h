#pragma once

// In-memory workbook that the grid and report exports fill cell by cell and that the
// .xls and HTML writers turn into files. It knows nothing of reports: sheets hold
// rectangular cell blocks with values and formats, column widths, row heights,
// pictures, page breaks and the page setup.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <QVariant>
#include <QList>
#include <array>
#include <deque>
#include <memory>
#include <vector>

class TwawXLSWorkbook;
class TwawXLSWorksheet;

// A colour in four bytes (ranges are many); converts from and to QColor.
class TwawColor {
public:
    TwawColor() = default;
    TwawColor(const QColor &c) : m_rgb(c.isValid() ? c.rgb() & 0xFFFFFF : 0) {}
    TwawColor(Qt::GlobalColor c) : TwawColor(QColor(c)) {}
    operator QColor() const { return QColor(QRgb(m_rgb)); }
    QRgb Rgb() const { return m_rgb; }
    bool operator==(const TwawColor &o) const = default;

private:
    QRgb m_rgb = 0; // 0xRRGGBB; black by default, made without a QColor as styles are many
};

// Font of a range. Pitch: 0 default, 1 fixed, 2 variable (the logical font's pitch byte).
struct TwawFont {
    QString Name = QStringLiteral("Arial");
    int Size = 10; // points
    TwawColor Color; // black
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    quint8 Charset = 1; // DEFAULT_CHARSET
    quint8 Pitch = 0;
    bool operator==(const TwawFont &o) const = default;
};

struct TwawXLSBorder {
    TwawColor Color; // black
    // 0 none, 1 thin, 2 medium, 3 dashed, 4 dotted, 5 thick, 6 double, 7 hair,
    // 8 medium dashed, 9 dash-dot, 10 medium dash-dot, 11 dash-dot-dot,
    // 12 medium dash-dot-dot, 13 slanted dash-dot (the .xls line styles).
    int LineStyle = 0;
    bool operator==(const TwawXLSBorder &o) const = default;
};

// Edges in the order the .xls cell format uses them.
enum TwawBorderEdge {
    wawDiagonalDown = 0, // top-left to bottom-right
    wawDiagonalUp = 1,   // bottom-left to top-right
    wawEdgeBottom = 2,
    wawEdgeLeft = 3,
    wawEdgeRight = 4,
    wawEdgeTop = 5
};

struct TwawXLSBorders {
    std::array<TwawXLSBorder, 6> Edge;
    TwawXLSBorder &operator[](int i) { return Edge[i]; }
    const TwawXLSBorder &operator[](int i) const { return Edge[i]; }
    bool operator==(const TwawXLSBorders &o) const = default;
};

// How a range looks. A sheet keeps each distinct style once and its ranges refer to it,
// so that a sheet of many cells in few styles stays small and the writers work each
// style out once.
struct TwawCellStyle {
    TwawXLSBorders Borders;
    TwawFont Font;
    int HorizontalAlignment = 0; // 0 general, 1 left, 2 centre, 3 right, 4 fill, 5 justify, 6 centre across
    int VerticalAlignment = 2;   // 0 top, 1 centre, 2 bottom, 3 justify
    bool WrapText = false;
    quint8 Rotation = 0;
    QString NumberFormat; // empty: general
    int FillPattern = 0;  // 0 none, 17 solid
    TwawColor ForegroundFillPatternColor; // black
    TwawColor BackgroundFillPatternColor; // black
    bool operator==(const TwawCellStyle &o) const = default;
};
size_t qHash(const TwawCellStyle &style, size_t seed = 0);

enum TwawCellType { wawCellNumber = 0, wawCellText = 1, wawCellFormula = 2 };

// One cell, or one merged block of cells when its bounds span more than one cell.
class TwawXLSRange {
public:
    TwawXLSRange(TwawXLSWorksheet *sheet, int left, int top, int right, int bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom), m_sheet(sheet) {}

    TwawXLSWorksheet *Worksheet() const { return m_sheet; }
    bool IsMerged() const { return Left != Right || Top != Bottom; }

    // Texts get CR LF pairs folded to LF; other values are kept as they are.
    void SetValue(const QVariant &value);
    QVariant Value() const;
    // The value as the cell shows it when it is written as text.
    QString ValueText() const;
    // The same without a copy of a text value: a view of the sheet's text, valid until the
    // sheet changes, or of `buffer`, which receives the text of any other value.
    QStringView ValueText(QString &buffer) const;
    TwawCellType CellType() const;

    const TwawCellStyle &Style() const;
    void SetStyle(const TwawCellStyle &style);
    // Position of the style among the sheet's styles.
    int StyleIndex() const { return m_style; }

    // No leading "=", arguments separated by ";"; empty: no formula.
    QString Formula() const;
    void SetFormula(const QString &formula);

    const int Left, Top, Right, Bottom;

private:
    // Sheets hold many ranges: numbers stay in the range, texts go to the sheet's text
    // store and other values to its list.
    enum class Kind : quint8 { Empty, Number, Text, Other };
    QStringView text() const;

    TwawXLSWorksheet *m_sheet;
    union {
        double m_number = 0;
        qint64 m_at; // position in the text store or the list
    };
    int m_length = 0; // of the text
    Kind m_kind = Kind::Empty;
    int m_style = 0;
    int m_formula = -1; // into the sheet's formulas
};

// Column widths in 1/256 of the default character width.
class TwawXLSCol {
public:
    explicit TwawXLSCol(int index) : Index(index) {}
    const int Index;
    int Width = 2304;
    int WidthPixels() const;
    void SetWidthPixels(int pixels);
};

// Row heights in twips.
class TwawXLSRow {
public:
    explicit TwawXLSRow(int index) : Index(index) {}
    const int Index;
    int Height = 285;
    int HeightPixels() const;
    void SetHeightPixels(int pixels);
};

struct TwawXLSPageSetup {
    bool BlackAndWhite = false;
    bool Draft = false;
    bool PrintNotes = false;
    bool PrintGridLines = false;
    bool PrintHeadings = false;
    bool CenterHorizontally = false;
    bool CenterVertically = false;
    QString LeftHeader, CenterHeader, RightHeader;
    QString LeftFooter, CenterFooter, RightFooter;
    int FirstPageNumber = 1;
    int FitToPagesTall = 1;
    int FitToPagesWide = 1;
    int Zoom = 100;
    int Copies = 0;
    int Order = 0;       // 1: across then down
    int Orientation = 0; // 0 portrait, 1 landscape
    int PaperSize = 9;   // Windows paper code, 9 = A4
    // Margins in inches.
    double LeftMargin = 2.0, RightMargin = 2.0, TopMargin = 2.5, BottomMargin = 2.5;
    double HeaderMargin = 0, FooterMargin = 0;
};

// A picture anchored to the cell grid from (Col1, Row1) to (Col2, Row2).
// QImage is shared on copy, so the image always holds the picture for as long as it lives.
struct TwawImage {
    int Col1 = 0, Row1 = 0, Col1Offset = 0, Row1Offset = 0;
    int Col2 = 0, Row2 = 0, Col2Offset = 0, Row2Offset = 0;
    QImage Picture;
    TwawColor LineColor = Qt::white;
    int LineStyle = 0;
    int LineWeight = 0;
};

class TwawXLSWorksheet {
public:
    explicit TwawXLSWorksheet(TwawXLSWorkbook *workbook) : m_workbook(workbook) {}
    TwawXLSWorksheet(const TwawXLSWorksheet &) = delete;
    TwawXLSWorksheet &operator=(const TwawXLSWorksheet &) = delete;

    TwawXLSWorkbook *Workbook() const { return m_workbook; }
    int IndexInWorkbook() const;

    const QString &Name() const { return m_name; }
    void SetName(const QString &name); // first 31 characters, trimmed

    TwawXLSPageSetup PageSetup;

    // The range of exactly these bounds: an existing one is reused with its attributes,
    // ranges overlapping the block are dropped.
    TwawXLSRange *AddRange(int left, int top, int right, int bottom);
    int RangeCount() const { return int(m_ranges.size()); }
    TwawXLSRange *Range(int index) const { return m_ranges[index]; }
    // Position of the first range whose Top is at least the given row.
    int FirstRangeFrom(int top) const;

    TwawXLSCol *Col(int index);
    TwawXLSCol *FindCol(int index) const;
    int ColCount() const { return int(m_cols.size()); }
    TwawXLSCol *ColAt(int position) const { return m_cols[size_t(position)].get(); }
    TwawXLSRow *Row(int index);
    TwawXLSRow *FindRow(int index) const;
    int RowCount() const { return int(m_rows.size()); }
    TwawXLSRow *RowAt(int position) const { return m_rows[size_t(position)].get(); }

    TwawImage *AddImage(int col1, int row1, int col2, int row2, const QImage &picture);
    int ImageCount() const { return int(m_images.size()); }
    const TwawImage &Image(int index) const { return m_images[size_t(index)]; }

    void AddPageBreak(int row);
    int PageBreakCount() const { return m_pageBreaks.size(); }
    int PageBreak(int index) const { return m_pageBreaks[index]; }

    int FirstCol() const { return m_firstCol; }
    int FirstRow() const { return m_firstRow; }
    int LastCol() const { return m_lastCol; }
    int LastRow() const { return m_lastRow; }
    int MaxRangeHeight() const { return m_maxRangeHeight; }

    // The distinct styles of the ranges, the default style first.
    int StyleCount() const { return int(m_styles.size()); }
    const TwawCellStyle &Style(int index) const { return m_styles[size_t(index)]; }

    int DefaultColWidthPixels() const;
    int DefaultRowHeightPixels() const;
    // Pixel size of a column or row, the default one when it has no object of its own.
    int ColWidthPixels(int index) const;
    int RowHeightPixels(int index) const;

private:
    friend class TwawXLSRange;
    int styleIndex(const TwawCellStyle &style);
    int lookUpStyle(const TwawCellStyle &style);
    void widenCols(int first, int last);
    void widenRows(int first, int last);

    TwawXLSWorkbook *m_workbook;
    QString m_name;
    // Ranges live in blocks that are filled up to their capacity and never grow, so a
    // range never moves; m_ranges orders them by Top (a QList, which grows in place). A
    // dropped range leaves m_ranges and keeps only its bounds until the sheet goes.
    std::vector<std::vector<TwawXLSRange>> m_store;
    QList<TwawXLSRange *> m_ranges;
    std::deque<TwawCellStyle> m_styles{TwawCellStyle()};
    QHash<TwawCellStyle, int> m_styleIndex{{TwawCellStyle(), 0}};
    int m_lastStyle = 0;
    std::vector<QString> m_formulas;
    QString m_texts;
    std::vector<QVariant> m_otherValues;
    std::vector<std::unique_ptr<TwawXLSCol>> m_cols;
    std::vector<std::unique_ptr<TwawXLSRow>> m_rows;
    QHash<int, TwawXLSCol *> m_colByIndex;
    QHash<int, TwawXLSRow *> m_rowByIndex;
    std::vector<TwawImage> m_images;
    QList<int> m_pageBreaks;
    int m_firstCol = -1, m_firstRow = -1, m_lastCol = -1, m_lastRow = -1;
    int m_maxRangeHeight = 0;
    int m_lastRowRight = -1; // greatest Right of the ranges in the last range's row
};

class TwawXLSWorkbook {
public:
    TwawXLSWorkbook() = default;
    TwawXLSWorkbook(const TwawXLSWorkbook &) = delete;
    TwawXLSWorkbook &operator=(const TwawXLSWorkbook &) = delete;

    const QString &Author() const { return m_author; }
    void SetAuthor(const QString &author); // first 66 characters, trimmed

    TwawXLSWorksheet *AddSheet();
    int SheetCount() const { return int(m_sheets.size()); }
    TwawXLSWorksheet *Sheet(int index) const { return m_sheets[size_t(index)].get(); }
    int IndexOfSheet(const QString &name) const;
    void Clear() { m_sheets.clear(); }

    // Writes the workbook; on failure returns false and, when asked, the reason.
    // An existing file is replaced only once the new one is complete.
    bool SaveAsXLS(const QString &fileName, QString *error = nullptr) const;
    bool SaveAsHTML(const QString &fileName, QString *error = nullptr) const;

private:
    QString m_author = QStringLiteral("wawReport");
    std::vector<std::unique_ptr<TwawXLSWorksheet>> m_sheets;
};

// Base of the file writers.
class TwawCustomWriter {
public:
    virtual ~TwawCustomWriter() = default;
    // False when the file could not be written; ErrorString() then says why.
    virtual bool Save(const TwawXLSWorkbook &workbook, const QString &fileName) = 0;
    const QString &ErrorString() const { return m_error; }

protected:
    QString m_error;
};

// Screen measures the pixel conversions rest on: the default character width of a
// 10-point "Arial" and the screen's pixels per inch.
int wawDefaultCharWidth();
int wawScreenPixelsPerInch();
// a * b / c rounded to the nearest integer, halves away from zero.
int wawMulDiv(int a, int b, int c);
