#pragma once
// Flat owner-drawn buttons: a gradient face with a rounded outline, an orange frame while
// the mouse is over them and a blue one when they are the default or have the focus.

#include <QPushButton>

class TXpButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TXpButton(QWidget *parent = nullptr);

    bool Hot() const { return m_hot; }
    bool Pressed() const { return m_pressed; }

    // The face as it would be drawn now, at the button's size.
    QImage PaintFace() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

    void SetHot(bool on);
    void SetPressedState(bool on);

private:
    bool m_hot = false;
    bool m_pressed = false;
};

// The bitmap-button kind of the same face (the face shows the caption only). The base
// windows lay out their bottom buttons of this kind.
class TXpBitBtn : public TXpButton
{
    Q_OBJECT
public:
    explicit TXpBitBtn(QWidget *parent = nullptr);
};

// Windows' MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c);
