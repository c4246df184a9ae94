#pragma once
// Small controls of the report kit: the line-style picker, the ruler, an up-down for an
// edit box, the font pick lists, and the new-table and cell-split dialogs.

#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class QLineEdit;
class QPushButton;
class TZrFloatEdit;

// A line kind (0 solid .. 6 double, 5 none) and a width.
struct TZrLineStyle
{
    int Kind = 5;
    int Width = 1;
    bool operator==(const TZrLineStyle &) const = default;
};

class TZrLineStyleBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int EntryCount = 13;
    static const TZrLineStyle Entries[EntryCount];

    explicit TZrLineStyleBox(QWidget *parent = nullptr);
    // The selected entry's kind and width.
    TZrLineStyle GetLineStyle() const { return Entries[m_selected]; }
    int Selected() const { return m_selected; }
    void SetSelected(int entry);
    qint32 LineColor() const { return m_lineColor; }
    void SetLineColor(qint32 color);
    // Where the sample of an entry starts; the entries fill columns from the top.
    QPoint EntryOrigin(int entry) const;
    // The entry whose area holds the point; -1 for none.
    int EntryAt(const QPoint &point) const;

signals:
    void Change();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_selected = 0;
    qint32 m_lineColor = 0;
};

enum TZrRulerDirection { rdTop, rdLeft, rdRight, rdBottom };
enum TZrRulerUnits { ruCenti, ruMilli, ruInch, ruNone };
enum TZrHairLineStyle { hlsLine, hlsRect };

// A ruler along the edge of the design area, with labels every twenty positions and an
// optional hair line that follows the mouse.
class TZrDesigRuler : public QWidget
{
    Q_OBJECT
public:
    explicit TZrDesigRuler(QWidget *parent = nullptr);

    TZrRulerDirection Direction = rdTop;
    TZrRulerUnits Units = ruCenti;
    bool Flat = false;
    bool HairLine = false;
    TZrHairLineStyle HairLineStyle = hlsLine;
    int Scale() const { return m_scale; }
    // Per cent, above 0.
    void SetScale(int scale);
    int HairLinePos() const { return m_hairLinePos; }
    // -1 removes the hair line.
    void SetHairLinePos(int position);
    // The label step of the last painting (1 before the first).
    double Step() const { return m_step; }
    // The pixels between two positions: a tenth of an inch or a millimetre, scaled, times the step.
    double Distance() const;
    // The step for a scale; above 1000 the previous step stays.
    static double StepForScale(int scale, double previous);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double UnitLength() const;
    int m_scale = 100;
    int m_hairLinePos = -1;
    double m_step = 1;
};

// The up-down arrows beside an edit box: they step the number in the box within Min .. Max.
class TZrUpDown : public QWidget
{
    Q_OBJECT
public:
    TZrUpDown(QLineEdit *associate, int min, int max, QWidget *parent = nullptr);
    int Position() const;
    void SetPosition(int position);
    QPushButton *UpButton() const { return m_up; }
    QPushButton *DownButton() const { return m_down; }

private:
    QLineEdit *m_associate;
    int m_min, m_max;
    QPushButton *m_up, *m_down;
};

// 请输入表格的行列数目: rows (Edit1) and columns (Edit2) of a new table.
class TfrmZrNewTable : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZrNewTable(QWidget *parent = nullptr);
    TZrFloatEdit *Edit1, *Edit2;
    TZrUpDown *UpDown1, *UpDown2;
    QPushButton *BitBtn1, *BitBtn2;
};

// 横向拆分单元格: into how many cells a cell is split (SlitCount).
class TZrVSplitForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrVSplitForm(QWidget *parent = nullptr);
    QLineEdit *Edit1;
    TZrUpDown *SlitCount;
    QPushButton *OkBtn, *CancelBtn;
};

// An editable combo box that completes typed text with the first item beginning with it.
class TZrPickList : public QComboBox
{
    Q_OBJECT
public:
    explicit TZrPickList(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Complete(const QString &typed);
    bool m_deleting = false;
};

class TZrFontBox;

// Font sizes; only digits can be typed.
class TZrFontSizeBox : public TZrPickList
{
    Q_OBJECT
public:
    explicit TZrFontSizeBox(QWidget *parent = nullptr);
    int FontSize() const { return m_size; }
    // At least 1; shown and given to the linked font box's font.
    void SetFontSize(int size);
    QPointer<TZrFontBox> FontBox;

private:
    int m_size = 9;
};

// Regular, Bold, Italic, Bold Italic. Styles: bit 0 bold, 1 italic, 2 underline, 3 strike-out.
class TZrFontOutlineBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TZrFontOutlineBox(QWidget *parent = nullptr);
    int FontStyles() const { return m_styles; }
    void SetFontStyles(int styles);
    QPointer<TZrFontBox> FontBox;

private:
    int m_styles = 0;
};

// The screen's font names, sorted, once per run; scalable fonts stand for TrueType ones.
const QStringList &ZrFontNames();
bool ZrIsTrueTypeFont(const QString &family);

// The mark of a TrueType (scalable) font in the font lists: two overlapping T's on a
// transparent ground, 16 pixels square.
const QPixmap &ZrTrueTypePicture();

// A font list's item: the mark at the left for a TrueType font and the name 20 pixels in,
// written in its own face.
class TZrFontItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int TextIndent = 20;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The face the item's name is written in: the family at the list's own size.
    static QFont ItemFont(const QString &family, const QFont &listFont);
};

class TZrFontBox : public TZrPickList
{
    Q_OBJECT
public:
    explicit TZrFontBox(QWidget *parent = nullptr);
    const QFont &SelFont() const { return m_font; }
    // Shows the name, gives the styles and the size to the linked boxes, signals FontChange.
    void SetSelFont(const QFont &font);
    bool TTOnly() const { return m_ttOnly; }
    void SetTTOnly(bool only);
    QPointer<TZrFontOutlineBox> OutlineBox;
    QPointer<TZrFontSizeBox> SizeBox;

signals:
    void FontChange();

private:
    void FillItems();
    QFont m_font;
    bool m_ttOnly = false;
};

// The font's styles as the outline box keeps them.
int ZrFontStyles(const QFont &font);
void ZrSetFontStyles(QFont &font, int styles);
