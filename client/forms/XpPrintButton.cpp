/*
 * Builds a split print button from two sibling widgets: the main button and a narrow arrow button
 * that shares its parent and sits just to its right. The main button moves the arrow with it on
 * every move, resize, show, reparent and visibility change. It deletes the arrow itself, because
 * the parent rather than the button owns it. The arrow drops the print popup menu, while the main
 * button's own click prints at once with the menu's stored style and the stored connection. A
 * separate button drops any QMenu, or calls a callback when it has none.
 */
#include "XpPrintButton.h"

#include "PrintButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
constexpr int kArrowWidth = 13;
}

TCustomMenuButton::TCustomMenuButton(QWidget *parent) : TXpButton(parent)
{
    setText(QStringLiteral("↓"));
    resize(kArrowWidth, 24);
}

void TCustomMenuButton::DropDown()
{
    if (!m_menu)
        return;
    emit OnDropDown(m_menu);
    // The arrow stays drawn pressed for as long as exec blocks, that is until the menu closes.
    SetPressed(true);
    m_menu->exec(mapToGlobal(QPoint(DropDownOffset, height())));
    SetPressed(false);
}

void TCustomMenuButton::SetPressed(bool on)
{
    SetPressedState(on);
}

void TCustomMenuButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        TXpButton::mousePressEvent(event);
        return;
    }
    // The press drops the menu; the click that would follow is consumed.
    event->accept();
    DropDown();
}

void TCustomMenuButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();   // double clicks are not reported to the arrow
}

void TCustomMenuButton::keyPressEvent(QKeyEvent *event)
{
    if (m_menu && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        DropDown();
        return;
    }
    TXpButton::keyPressEvent(event);
}

TCustomMenuButtonEx::TCustomMenuButtonEx(QWidget *parent) : TXpBitBtn(parent)
{
    resize(65, 24);
    // The arrow is created on the main button's parent so it sits beside the button rather than
    // inside it; PlaceArrow follows the parent if it changes.
    m_arrow = new TCustomMenuButton(parent);
    PlaceArrow();
}

TCustomMenuButtonEx::~TCustomMenuButtonEx()
{
    // The QPointer is null when the parent has already destroyed the arrow, and deleting null does
    // nothing.
    delete m_arrow;
}

void TCustomMenuButtonEx::PlaceArrow()
{
    if (!m_arrow)
        return;
    if (m_arrow->parentWidget() != parentWidget())
        m_arrow->setParent(parentWidget());
    m_arrow->setGeometry(x() + width(), y(), kArrowWidth, height());
    // An offset of minus the main width opens the menu under the main button's left edge, e.g. -65
    // for the default 65-pixel button.
    m_arrow->DropDownOffset = -width();
    m_arrow->setVisible(!isHidden());
}

void TCustomMenuButtonEx::moveEvent(QMoveEvent *event)
{
    TXpBitBtn::moveEvent(event);
    PlaceArrow();
}

void TCustomMenuButtonEx::resizeEvent(QResizeEvent *event)
{
    TXpBitBtn::resizeEvent(event);
    PlaceArrow();
}

void TCustomMenuButtonEx::showEvent(QShowEvent *event)
{
    TXpBitBtn::showEvent(event);
    PlaceArrow();
}

void TCustomMenuButtonEx::hideEvent(QHideEvent *event)
{
    TXpBitBtn::hideEvent(event);
    if (m_arrow)
        m_arrow->hide();
}

bool TCustomMenuButtonEx::event(QEvent *event)
{
    const bool handled = TXpBitBtn::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::ShowToParent
        || event->type() == QEvent::HideToParent)
        PlaceArrow();
    return handled;
}

TPrintButton::TPrintButton(QWidget *parent) : TCustomMenuButtonEx(parent)
{
    setText(QStringLiteral("打　印"));
    ShowPrintAvailability(this);
    // The connection is kept so that DisconnectOwnClick removes exactly this handler.
    m_ownClick = connect(this, &QPushButton::clicked, this, &TPrintButton::ButtonClick);
}

TPrintPopupMenu *TPrintButton::DropDownMenu() const
{
    return m_arrow ? m_arrow->Menu() : nullptr;
}

void TPrintButton::SetDropDownMenu(TPrintPopupMenu *menu)
{
    if (!m_arrow)
        return;
    m_arrow->SetMenu(menu);
    if (menu && m_connection)
        menu->SotcketConnet = m_connection;
}

void TPrintButton::SetSotcketConnet(TSocketConnection *connection)
{
    m_connection = connection;
    if (TPrintPopupMenu *menu = DropDownMenu())
        menu->SotcketConnet = connection;
}

void TPrintButton::DisconnectOwnClick()
{
    disconnect(m_ownClick);
}

void TPrintButton::ButtonClick()
{
    TPrintPopupMenu *menu = DropDownMenu();
    if (!menu)
        return;
    // A style index of 0 makes the menu rebuild itself before the index is read into the request.
    if (menu->StyleIndex == 0)
        menu->RebuildMenu();
    TFormPrintRequest request;
    request.Form = window();
    request.Mode = 0;
    request.StyleIndex = menu->StyleIndex;
    request.PrintIDInfo = menu->PrintIDInfo();
    request.Connection = m_connection;
    request.FormMode = menu->FormMode;
    RunFormPrint(request);
}

TPopMenuButton::TPopMenuButton(QWidget *parent) : TXpBitBtn(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_menu)
            m_menu->exec(mapToGlobal(QPoint(0, height())));
        else if (OnPlainClick)
            OnPlainClick();
    });
}
