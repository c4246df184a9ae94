#pragma once
// Bottom twins of a window's toolbar: every toolbar item (a QAction named tbXxx) gets a
// button "bb_tbXxx" on a panel, and every sub-item of a submenu item a menu item
// "PopMenu_..." on the twin's menu. Changes of an item reach its twin; the twins are laid
// out from the right, keeping the toolbar's order from left to right.

class QAction;
class QObject;
class QToolBar;
class QWidget;

// Creates the twins on the panel, hides the toolbar and shows the panel. `form` is the
// window that owns the toolbar, its print menu ("PrintPopupMenu"), "pmBarCode" and
// "PopupUnit".
void BuildBottomButtons(QWidget *form, QWidget *panel, QToolBar *toolbar);
// The change notification of an item with a twin.
void SyncBottomButton(QWidget *form, QWidget *panel, QAction *item);
// Places the visible twins on the panel from its right edge.
void LayOutBottomButtons(QWidget *panel);
// True when the sender is the item itself or one of its twins.
bool IsToolbarTwin(const QObject *sender, const QAction *item);
