#pragma once
// TZrRichForm (Rich文本编辑): the rich-text editor of the kit with its toolbar and a ruler
// whose markers show and set the paragraph's first, left and right indents. The header and
// footer editor and the rich-text cell editor build on it.

#include <QDialog>
#include <QTextEdit>

class QToolButton;
class QPushButton;
class TZrFontBox;
class TZrFontSizeBox;

// A marker on the ruler, dragged sideways; Released gives its new x.
class TZrRulerMarker : public QWidget
{
    Q_OBJECT
public:
    TZrRulerMarker(bool pointsDown, QWidget *parent);
    // The x the marker points at.
    int Position() const { return x() + width() / 2; }
    void SetPosition(int position) { move(position - width() / 2, y()); }

signals:
    void Released(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pointsDown;
    int m_grab = 0;
};

class TZrRichForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrRichForm(QWidget *parent = nullptr);

    // The ruler's gutter left of the text, in pixels.
    static constexpr int Gutter = 6;

    QToolButton *OpenButton, *SaveButton, *UndoButton, *BoldButton, *ItalicButton, *UnderlineButton;
    QToolButton *LeftAlign, *CenterAlign, *RightAlign, *BulletsButton, *SpeedButton1, *ExprBtn;
    QPushButton *OkBtn, *CancBtn;
    TZrFontBox *FontName;
    TZrFontSizeBox *FontSize;
    QWidget *Ruler;
    TZrRulerMarker *FirstInd, *LeftInd, *RightInd;
    QTextEdit *RichEdit1;

    // The current paragraph's indents in points: first line, the others relative to it, right.
    int FirstIndent() const;
    int LeftIndent() const;
    int RightIndent() const;
    void SetIndents(int first, int left, int right);

    // Loads or saves a file: .rtf as rich text, .txt as plain text.
    bool LoadFile(const QString &fileName);
    bool SaveFile(const QString &fileName);

protected:
    // The ruler paints its tab stops and keeps the markers in place when it is resized.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PaintRuler();
    void ShowSelection();
    void PlaceMarkers();
    void MarkerReleased();
    void Open();
    void Save();
    void ChooseFont();
};

// The kit's one hidden rich-text form: made on first use, it stays hidden and lives until
// the application ends, as the parent window of the kit's rich-text holders.
TZrRichForm &ZrRichForm();

// A hidden holder of rich text on the kit's shared form: the header and footer editor keeps
// the header's and the footer's text in two of them while it switches between them.
class TZrRichEdit : public QTextEdit
{
    Q_OBJECT
public:
    TZrRichEdit();
};
