#pragma once
// The string grid's in-place editor: an edit box placed over the current cell that
// offers what the column's ControlType asks for: plain text, a button, a check box, a
// drop-down list of the column's ComboItems, a month calendar, or ledger money entry.

#include "CustomExGrid.h"
#include "EditMask.h"
#include "ExEdit.h"

#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QListWidget>

class TStringExGrid;
class TInplaceEdit;

// The drop-down list: a tool window that stays on top and never takes the focus; typed
// characters search its items by their start.
class TPopupListbox : public QListWidget {
    Q_OBJECT
public:
    explicit TPopupListbox(TInplaceEdit *editor);
    const QString &SearchText() const { return FSearchText; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    TInplaceEdit *FEditor;
    QString FSearchText;
    QElapsedTimer FLastChar;
};

// The drop-down month calendar: a tool window that stays on top.
class TPopupMonthCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit TPopupMonthCalendar(TInplaceEdit *editor);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    TInplaceEdit *FEditor;
};

class TInplaceEdit : public TCustomExEdit {
    Q_OBJECT
public:
    explicit TInplaceEdit(TStringExGrid *grid);

    TStringExGrid *Grid() const { return FGrid; }
    // The cell whose text the editor holds; (-1, -1) when none.
    TGridCoord EditCell() const { return FEditCell; }
    void SetEditCell(int col, int row) { FEditCell = {col, row}; }
    TControlType PopupKind() const { return FPopupKind; }
    bool CheckMode() const { return FCheckMode; }
    // Created on first need.
    TPopupListbox *ListBox();
    TPopupMonthCalendar *Calendar();
    // The list for ctCombo, the calendar for ctDate, none otherwise.
    QWidget *ActivePopup() const { return FActivePopup; }

    // Loads the current cell's text (the money digits start again).
    virtual void UpdateContents();
    // The mask typing follows (none in money mode); the text is kept.
    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString &mask);
    // The text the cell gets: under a mask without its blanks (and without its literals
    // when the mask says so), so that a masked editor left untouched stores nothing.
    QString CellText() const { return FMask.IsMasked() ? FMask.Text(displayText()) : text(); }
    // Puts the editor on a cell's rectangle (an empty one hides it) and sets it up for
    // the current column.
    void PlaceEditor(const QRect &rect, bool redraw);
    void MoveEditor(const QRect &rect) { PlaceEditor(rect, false); }
    void UpdateLoc(const QRect &rect) { PlaceEditor(rect, true); }
    void HideEditorWindow();
    void DropDown();
    void CloseUp(bool accept);
    void ToggleCheck();
    void Deselect();
    // The deferred store of the editor's text into the cell, after the current event.
    void PostCommit() { emit CommitPosted(); }
    // The grid's last left-button press, for turning a quick press on the editor into a
    // double click.
    void NoteGridPress() { FGridPress.start(); }

signals:
    void CommitPosted();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    bool HasBorder() const override { return false; }

private:
    TGridCol *Column() const;
    bool CanEditModify() const;
    void SetModes();
    void PreparePopup();
    void ButtonClicked();
    void SelectListItem(const QString &text);
    // The grid's key handling; false when the key was consumed.
    bool KeyDown(int key, Qt::KeyboardModifiers mods);
    // The grid's character handling; a dropped character comes back as 0.
    void KeyPress(QChar &ch);

    TStringExGrid *FGrid;
    TGridCoord FEditCell{-1, -1};
    TControlType FPopupKind = ctDefault;
    TPopupListbox *FList = nullptr;
    TPopupMonthCalendar *FCalendar = nullptr;
    QWidget *FActivePopup = nullptr;
    bool FCheckMode = false;
    QString FLoadedText;  // what Esc goes back to
    QString FEditMask;
    TEditMask FMask;
    QElapsedTimer FGridPress;
};
