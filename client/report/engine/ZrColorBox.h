#pragma once
// The kit's 56-colour palette, the colour box that picks from it, the drop-down panel that
// shows such a box under a button, and the colour tool button.

#include <QColor>
#include <QToolButton>
#include <QWidget>
#include <functional>

// Colours are kept as colour references (red in the low byte), like the cells' colours.
constexpr qint32 ZrColorNone = 0x1FFFFFFF;
constexpr int ZrPaletteCount = 56;
// The kit palette's colour of an index; ZrColorNone outside 0 .. 55.
qint32 ZrPaletteColor(int index);

class TZrColorBox : public QWidget
{
    Q_OBJECT
public:
    explicit TZrColorBox(QWidget *parent = nullptr);

    bool ShowAuto() const { return m_showAuto; }
    // Grows or shrinks the box by the height of the "Auto" button.
    void SetShowAuto(bool show);
    bool Global() const { return m_global; }
    // While set, the box's colours are the kit palette's.
    void SetGlobal(bool global);
    // -1 is "Auto"; values below -1 are ignored, values above 55 become -1.
    int ActiveIndex() const { return m_activeIndex; }
    void SetActiveIndex(int index);
    // ZrColorNone while "Auto" is active.
    qint32 GetActiveColor() const { return Color(m_activeIndex); }
    // Activates the first entry holding the colour, or "Auto".
    void SetActiveColor(qint32 color);
    qint32 Color(int index) const { return index >= 0 && index < ZrPaletteCount ? m_colors[index] : ZrColorNone; }
    void SetColor(int index, qint32 color);

    // Where index (or -1, the "Auto" button) is painted; an empty rectangle when nowhere.
    QRect CellRect(int index) const;
    // The index under a point: -1 for "Auto", -2 for none.
    int IndexAt(const QPoint &point) const;

signals:
    void Change();
    void Clicked();
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int AutoHeight() const;

    bool m_showAuto = true;
    bool m_global = true;
    int m_activeIndex = -1;
    qint32 m_colors[ZrPaletteCount];
};

// A hidden holder of controls that pops them up in a window under another control.
class TZrPopupPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TZrPopupPanel(QWidget *parent = nullptr);
    ~TZrPopupPanel() override;
    // Alignment 0: left edges together; 1: right edges together; 2: centred under control.
    void Popup(QWidget *control, int alignment);
    void ClosePopup();
    bool IsPopupOpen() const { return m_popup != nullptr; }
    QWidget *PopupWindow() const { return m_popup; }

signals:
    void Close();

private:
    void GiveBackChildren();
    QWidget *m_popup = nullptr;
};

// A tool button with a bar of its colour under its picture; its drop-down arrow always
// asks for a colour through DropDown.
class TZrColorToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TZrColorToolButton(QWidget *parent = nullptr);
    qint32 Color() const { return m_color; }
    void SetColor(qint32 color);

signals:
    void DropDown();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qint32 m_color = 0;
};
