#pragma once
// Buttons that drop a menu: the print button with its arrow part, and a button that drops
// any popup menu.

#include "PrintButton.h"
#include "uXpButton.h"

#include <QPointer>

class QMenu;
class TSocketConnection;

// The arrow part: "↓", 13 pixels wide; a press drops its print menu.
class TCustomMenuButton : public TXpButton
{
    Q_OBJECT
public:
    explicit TCustomMenuButton(QWidget *parent = nullptr);

    TPrintPopupMenu *Menu() const { return m_menu; }
    void SetMenu(TPrintPopupMenu *menu) { m_menu = menu; }
    // Shift of the menu's left edge from the arrow's.
    int DropDownOffset = 0;

    virtual void DropDown();
    virtual void SetPressed(bool on);

signals:
    void OnDropDown(QMenu *menu);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<TPrintPopupMenu> m_menu;
};

// A 65 x 24 main button that keeps its arrow glued to its right edge.
class TCustomMenuButtonEx : public TXpBitBtn
{
    Q_OBJECT
public:
    explicit TCustomMenuButtonEx(QWidget *parent = nullptr);
    ~TCustomMenuButtonEx() override;

    TCustomMenuButton *Arrow() const { return m_arrow; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    void PlaceArrow();

    QPointer<TCustomMenuButton> m_arrow;
};

class TPrintButton : public TCustomMenuButtonEx
{
    Q_OBJECT
public:
    explicit TPrintButton(QWidget *parent = nullptr);

    TPrintPopupMenu *DropDownMenu() const;
    void SetDropDownMenu(TPrintPopupMenu *menu);
    void SetSotcketConnet(TSocketConnection *connection);

    // Its own click: prints with the menu's stored style (windows usually replace it).
    void ButtonClick();
    // The base windows connect the toolbar item's handler instead of ButtonClick.
    void DisconnectOwnClick();

private:
    TSocketConnection *m_connection = nullptr;
    QMetaObject::Connection m_ownClick;
};

// Drops its popup menu under itself when clicked.
class TPopMenuButton : public TXpBitBtn
{
    Q_OBJECT
public:
    explicit TPopMenuButton(QWidget *parent = nullptr);

    QMenu *GetDropMenu() const { return m_menu; }
    void SetDropMenu(QMenu *menu) { m_menu = menu; }
    // Called instead of the popup when the button has no menu.
    std::function<void()> OnPlainClick;

private:
    QPointer<QMenu> m_menu;
};
