/*
 * Implements the grid's in-place editor, its drop-down list and month calendar, and the grid
 * methods that create, load, place and store it. UpdateEdit creates the editor on first need and,
 * when the current cell changes, stores the old cell's text and loads the new one. PlaceEditor
 * then sets the editor up for the column's ControlType and chooses the popup. Keys pass through
 * event, keyPressEvent, KeyDown (key handling) and KeyPress (character handling) before the base
 * edit box sees them. Text reaches the cell through UpdateText, which runs on textChanged and
 * again, queued, on each CommitPosted; the popups report back through CloseUp.
 */
#include "InplaceEdit.h"

#include "StringExGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTime>

namespace {
constexpr char16_t kEnter = u'\r', kTab = u'\t', kEsc = 27, kBackspace = 8;
// A typed search prefix stops growing at 32 characters, a pause of more than 2000 ms starts a new
// prefix, and the list is at most 6 rows high (more rows scroll).
constexpr int kMaxSearch = 32, kSearchPauseMs = 2000, kMaxListRows = 6;

// The character a key produces, as the edit box sees it.
QChar CharOf(const QKeyEvent *e)
{
    // Named keys map to fixed control codes so Enter, Tab, Esc and Backspace compare alike
    // whatever text the platform attaches; a key without text (such as an arrow) gives a null
    // QChar.
    switch (e->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: return QChar(kEnter);
    case Qt::Key_Tab: case Qt::Key_Backtab: return QChar(kTab);
    case Qt::Key_Escape: return QChar(kEsc);
    case Qt::Key_Backspace: return QChar(kBackspace);
    default: return e->text().isEmpty() ? QChar() : e->text().at(0);
    }
}

// With WA_ShowWithoutActivating set by each popup, these flags give an on-top window that appears
// without taking activation from the editor's window.
constexpr Qt::WindowFlags kPopupFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
} // namespace

// ---- drop-down list ----------------------------------------------------------------------------

TPopupListbox::TPopupListbox(TInplaceEdit *editor) : QListWidget(editor), FEditor(editor)
{
    // The editor is the parent, so the list is deleted with it, yet the window flags make it a
    // separate window; it stays hidden until DropDown.
    setWindowFlags(kPopupFlags);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setUniformItemSizes(true);
    hide();
}

void TPopupListbox::keyPressEvent(QKeyEvent *e)
{
    const QChar ch = CharOf(e);
    // Backspace and Esc only reset the search and are swallowed, so the list never acts on them.
    if (ch == QChar(kBackspace) || ch == QChar(kEsc)) {
        FSearchText.clear();
        return;
    }
    // Non-printing keys, arrows among them, keep the list's own navigation.
    if (ch.isNull() || ch < QChar(u' ')) {
        QListWidget::keyPressEvent(e);
        return;
    }
    // An invalid timer means no character has been typed since the list was made. Example: "b"
    // then "r" within 2 s searches "br"; a "c" typed 3 s later searches "c" alone.
    if (!FLastChar.isValid() || FLastChar.elapsed() > kSearchPauseMs)
        FSearchText.clear();
    FLastChar.start();
    if (FSearchText.size() < kMaxSearch)
        FSearchText += e->text();
    // Matching ignores case and takes the first item that starts with the prefix; with no match
    // the current row stays where it was.
    for (int i = 0; i < count(); ++i)
        if (item(i)->text().startsWith(FSearchText, Qt::CaseInsensitive)) {
            setCurrentRow(i);
            break;
        }
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent *e)
{
    // After the base handling, the item under the pointer becomes current and is accepted; a
    // release over empty space accepts whatever item is current, which may be none.
    QListWidget::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    if (QListWidgetItem *it = itemAt(e->position().toPoint()))
        setCurrentItem(it);
    FEditor->CloseUp(true);
}

// ---- month calendar ----------------------------------------------------------------------------

TPopupMonthCalendar::TPopupMonthCalendar(TInplaceEdit *editor) : QCalendarWidget(editor), FEditor(editor)
{
    setWindowFlags(kPopupFlags);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setGridVisible(false);
    // The date is set only here, when the calendar is first created.
    setSelectedDate(QDate::currentDate());
    // A day chosen with the mouse or the keyboard is taken; moving between months is not.
    connect(this, &QCalendarWidget::clicked, this, [this] { FEditor->CloseUp(true); });
    connect(this, &QCalendarWidget::activated, this, [this] { FEditor->CloseUp(true); });
    hide();
}

void TPopupMonthCalendar::keyPressEvent(QKeyEvent *e)
{
    // Enter and Return are handled here before the base widget sees them: they accept, and Esc
    // closes without a date.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        FEditor->CloseUp(e->key() != Qt::Key_Escape);
        return;
    }
    QCalendarWidget::keyPressEvent(e);
}

void TPopupMonthCalendar::showEvent(QShowEvent *e)
{
    QCalendarWidget::showEvent(e);
    // The application-wide filter is in place only while the calendar is shown, so outside presses
    // are watched only then.
    qApp->installEventFilter(this);
}

void TPopupMonthCalendar::hideEvent(QHideEvent *e)
{
    qApp->removeEventFilter(this);
    QCalendarWidget::hideEvent(e);
}

bool TPopupMonthCalendar::eventFilter(QObject *watched, QEvent *e)
{
    // A press anywhere outside the calendar (its button included) closes it without a
    // date; focus moving to a window that is neither the calendar nor its editor does too.
    if (e->type() == QEvent::MouseButtonPress) {
        const QPoint global = static_cast<QMouseEvent *>(e)->globalPosition().toPoint();
        // A press can be filtered once for each widget it passes through, so CloseUp may be queued
        // more than once; the later calls find the calendar hidden and do nothing. Queuing lets
        // the press reach its target first.
        if (watched->isWidgetType() && !rect().contains(mapFromGlobal(global)) &&
            !FEditor->rect().contains(FEditor->mapFromGlobal(global)))
            QMetaObject::invokeMethod(FEditor, [this] { FEditor->CloseUp(false); }, Qt::QueuedConnection);
    } else if (e->type() == QEvent::FocusIn) {
        // Focus moving into the calendar's own child widgets keeps it open.
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w != FEditor && w != this && !isAncestorOf(w))
            QMetaObject::invokeMethod(FEditor, [this] { FEditor->CloseUp(false); }, Qt::QueuedConnection);
    }
    // Returning false passes every event on, so an outside press still acts on what it hit.
    return false;
}

// ---- the editor ----------------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TStringExGrid *grid) : TCustomExEdit(grid->viewport()), FGrid(grid)
{
    // As a child of the viewport, the editor scrolls and clips with the cells. ClickFocus keeps
    // Tab from landing on it, and the filled background hides the cell text beneath. The size is
    // only a start until PlaceEditor sets the geometry.
    setFrame(false);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    resize(110, 42);
    Button().SetVisible(false);
    hide();
    connect(this, &TCustomExEdit::OnButtonClick, this, &TInplaceEdit::ButtonClicked);
    // The grid's own presses are remembered for the double click on the editor.
    grid->viewport()->installEventFilter(this);
}

TGridCol *TInplaceEdit::Column() const
{
    const int col = FGrid->Col();
    // Null when the grid's column index is outside GridCols; callers treat that as a default
    // column.
    return col >= 0 && col < FGrid->GridCols().Count() ? FGrid->GridCols()[col] : nullptr;
}

bool TInplaceEdit::CanEditModify() const
{
    const TGridCol *c = Column();
    // Without a column, only the grid's goEditing option and its read-only state decide.
    return FGrid->HasOption(goEditing) && !FGrid->ReadOnly() && !(c && (c->ReadOnly() || c->EditReadOnly));
}

TPopupListbox *TInplaceEdit::ListBox()
{
    if (!FList)
        FList = new TPopupListbox(this);
    return FList;
}

TPopupMonthCalendar *TInplaceEdit::Calendar()
{
    if (!FCalendar) {
        FCalendar = new TPopupMonthCalendar(this);
        FCalendar->adjustSize();
    }
    return FCalendar;
}

void TInplaceEdit::UpdateContents()
{
    // With signals blocked, the textChanged connection made in UpdateEdit does not write the
    // loading text back into the cell.
    const bool blocked = blockSignals(true);  // loading is no change of the cell
    clear();
    ResetMoneyDigits();
    const int limit = FGrid->GetEditLimit();
    // A limit of 0 or less means no limit of the grid's own: 32767 is QLineEdit's default maximum.
    setMaxLength(limit > 0 ? limit : 32767);
    SetAsString(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
    blockSignals(blocked);
    // Recorded after loading, so Esc returns to exactly what the editor showed.
    FLoadedText = text();
}

void TInplaceEdit::SetEditMask(const QString &mask)
{
    FEditMask = mask;
    const TGridCol *c = Column();
    // Money entry takes its digits calculator-style; a mask would fight it.
    const bool money = FGrid->DrawsMoney() && c && c->ControlType() == ctCurrency;
    // FEditMask keeps the requested mask even in money mode; FMask is the one applied.
    const TEditMask next = money ? TEditMask() : TEditMask(mask);
    // The text is read under the old mask before it is replaced. When the input mask stays the
    // same, the text is not touched.
    const QString kept = CellText();
    const bool changed = next.InputMask() != FMask.InputMask();
    FMask = next;
    if (!changed)
        return;
    const bool blocked = blockSignals(true);  // a new mask is no change of the cell
    setInputMask(FMask.InputMask());
    // The plain text is put back under the new mask, and FLoadedText follows so Esc does not
    // return to the old masked form.
    setText(kept);
    blockSignals(blocked);
    FLoadedText = text();
}

void TInplaceEdit::SetModes()
{
    const TGridCol *c = Column();
    const TControlType kind = c ? c->ControlType() : ctDefault;
    const bool money = FGrid->DrawsMoney() && kind == ctCurrency;
    // The money colors and digits are copied from the grid's CurrencyStyle on each call, so
    // changes to the style show at the next placement or focus.
    if (money) {
        const TMoneyStyle *style = FGrid->CurrencyStyle();
        Currency().SetCurrencySymbol(style->CurrencySymbol());
        Currency().SetKiloBitColor(style->KilobitColor());
        Currency().SetSpliterColor(style->CompartColor());
        Currency().SetDecimalColor(style->RadixColor());
        Currency().SetDigits(style->DrawDigits());
        SetColor(FGrid->Color());
    }
    if (money != Currency().DrawCurrency()) {
        // The money display is switched only when it changes, with signals blocked so the switch
        // does not read as an edit.
        const bool blocked = blockSignals(true);
        Currency().SetDrawCurrency(money);
        blockSignals(blocked);
    }
    // A check cell is read-only as text: only ToggleCheck changes it.
    FCheckMode = kind == ctCheck;
    SetReadOnly(FCheckMode || !CanEditModify());
    setCursor(FCheckMode ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void TInplaceEdit::PlaceEditor(const QRect &rect, bool redraw)
{
    // An empty rectangle hides the editor instead of placing it.
    if (rect.isEmpty()) {
        HideEditorWindow();
        return;
    }
    const TGridCol *c = Column();
    FPopupKind = c ? c->ControlType() : ctDefault;
    // The popup kind is chosen again at each placement, and the list or calendar is created the
    // first time a column needs it.
    FActivePopup = FPopupKind == ctCombo ? static_cast<QWidget *>(ListBox())
                   : FPopupKind == ctDate ? static_cast<QWidget *>(Calendar()) : nullptr;
    SetModes();
    setGeometry(rect);
    if (FPopupKind == ctButton || FPopupKind == ctCombo || FPopupKind == ctDate) {
        const bool search = FPopupKind == ctButton && FGrid->ButtonGlyphMode == bmSEARCH;
        // List and date cells show a down arrow; button cells show the search glyph when the
        // grid's ButtonGlyphMode asks for it, otherwise the detail glyph. Only the search glyph is
        // transparent.
        Button().SetGlyphMode(FPopupKind != ctButton ? bmDOWN : search ? bmSEARCH : bmDETAIL);
        Button().SetTransparent(search);
        Button().SetNumGlyphs(1);
        Button().SetVisible(true);
        PreparePopup();
    } else {
        Button().SetVisible(false);
    }
    show();
    if (redraw)
        update();
    // Focus is taken only from the grid, so placing the editor never pulls focus from another
    // control.
    if (FGrid->hasFocus())
        setFocus();
}

void TInplaceEdit::PreparePopup()
{
    if (FPopupKind != ctCombo)
        return;
    TPopupListbox *list = ListBox();
    list->setPalette(palette());
    list->setFont(font());
    list->clear();
    // Column() is not null here: FPopupKind can be ctCombo only when PlaceEditor read it from a
    // column.
    list->addItems(Column()->ComboItems);
    const int rowHeight = list->count() > 0 ? list->sizeHintForRow(0) : fontMetrics().height();
    // Example: 10 items of 18 px give 6 * 18 + 4 = 112 px; no items give 4 px.
    list->setFixedHeight(std::min(list->count(), kMaxListRows) * rowHeight + 4);
    SelectListItem(text());
    int widest = 0;
    for (const QString &item : Column()->ComboItems)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(item) + 8);
    // Each item's width gets 8 px, and the scroll bar's width is added only when there are more
    // than 6 items.
    list->setMinimumWidth(widest + (list->count() > kMaxListRows ? list->verticalScrollBar()->sizeHint().width() : 0));
}

void TInplaceEdit::SelectListItem(const QString &text)
{
    const QList<QListWidgetItem *> found =
        text.isEmpty() ? QList<QListWidgetItem *>() : FList->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        FList->setCurrentRow(-1);
    else
        FList->setCurrentItem(found.first());
}

void TInplaceEdit::ButtonClicked()
{
    if (FPopupKind == ctButton) {
        // A button cell raises the grid's OnButtonClick; list and date cells open or close their
        // popup.
        emit FGrid->OnButtonClick();
    } else if (FPopupKind == ctCombo || FPopupKind == ctDate) {
        if (FActivePopup && FActivePopup->isVisible())
            CloseUp(false);
        else
            DropDown();
    }
}

void TInplaceEdit::HideEditorWindow()
{
    // The button is hidden even when the editor is already hidden.
    Button().SetVisible(false);
    if (!isVisible())
        return;
    update();
    // An open popup is closed without taking its value, before the editor hides.
    if (FActivePopup && FActivePopup->isVisible())
        CloseUp(false);
    const bool hadFocus = hasFocus();
    hide();
    // The grid gets the focus only when the editor had it.
    if (hadFocus)
        FGrid->setFocus();
}

void TInplaceEdit::DropDown()
{
    if (!FActivePopup)
        return;
    // The popups show without activation, so the editor keeps the focus and its keys still reach
    // KeyDown.
    if (!hasFocus())
        setFocus();
    if (FPopupKind == ctCombo) {
        SelectListItem(text());
        // The list is at least as wide as the editor.
        FList->setFixedWidth(std::max(width(), FList->minimumWidth()));
    }
    // The popup is a separate window, so it is placed in global coordinates just below the
    // editor's bottom-left corner.
    FActivePopup->move(mapToGlobal(QPoint(0, height())));
    FActivePopup->show();
    FActivePopup->raise();
}

void TInplaceEdit::CloseUp(bool accept)
{
    if (FPopupKind == ctCombo && FList && FList->isVisible()) {
        if (accept && FList->currentItem()) {
            const QString value = FList->currentItem()->text();
            if (!value.isEmpty()) {
                // setText fires textChanged, which stores the text at once; PostCommit stores it
                // again after the current event.
                setText(value);
                PostCommit();
            }
        }
        // Clearing the row makes the next DropDown start from SelectListItem.
        FList->setCurrentRow(-1);
        FList->hide();
    } else if (FPopupKind == ctDate && FCalendar && FCalendar->isVisible()) {
        if (accept) {
            const QDate d = FCalendar->selectedDate();
            const TGridCol *c = Column();
            // Without a column the date is written as a plain dpDate.
            const TDataTypePro kind = c ? c->DataTypePro() : dpDate;
            // A month column takes year/month only. A date-time column adds the current clock
            // time, not a time chosen in the calendar.
            const QString value =
                kind == dpDateMonth ? d.toString(QStringLiteral("yyyy/MM"))
                : kind == dpDateTime
                    ? d.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char(' ') +
                          QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))
                    : d.toString(QStringLiteral("yyyy/MM/dd"));
            setText(value);
            PostCommit();
        }
        // Focus goes back to the editor only when the calendar held it.
        const bool hadFocus = FCalendar->hasFocus();
        FCalendar->hide();
        if (hadFocus)
            setFocus();
    }
}

void TInplaceEdit::ToggleCheck()
{
    const TGridCol *c = Column();
    if (!c || !CanEditModify())
        return;  // a read-only check cell keeps its value
    const QString t = text();
    // Only the pair named by CheckValue flips: "1"/"0", "True"/"False" or "T"/"F". Any text other
    // than the checked value becomes the checked value, so "" under CheckValue "1" becomes "1".
    // Any other CheckValue leaves the text as it is.
    if (c->CheckValue == QLatin1String("1"))
        setText(t == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
    else if (c->CheckValue == QLatin1String("True"))
        setText(t == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True"));
    else if (c->CheckValue == QLatin1String("T"))
        setText(t == QLatin1String("T") ? QStringLiteral("F") : QStringLiteral("T"));
    // The value is written into the cell at once instead of waiting for a commit.
    FGrid->SetEditText(FGrid->Col(), FGrid->Row(), text());
    update();
}

void TInplaceEdit::Deselect()
{
    deselect();
    // The caret goes to the end of the text.
    setCursorPosition(text().size());
}

// ---- keys ----------------------------------------------------------------------------------------

bool TInplaceEdit::KeyDown(int key, Qt::KeyboardModifiers mods)
{
    if (FCheckMode && key == Qt::Key_Space) {
        ToggleCheck();
        return false;
    }
    if (FPopupKind == ctCombo && FActivePopup) {
        const bool shown = FList->isVisible();
        // Enter, Return and Esc close an open list but go on to the rest of the handling, so Esc
        // also restores the loaded text below.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && shown)
            CloseUp(key != Qt::Key_Escape);
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && !(mods & Qt::AltModifier)) {
            if (FList->count() > 0) {
                if (!shown)
                    SelectListItem(text());
                const int row = FList->currentRow();
                // Up stops at the first row and Down wraps: with 5 items, Down from row 4 gives (4
                // + 1) % 5 = 0. From no current row (-1), both keys give row 0.
                FList->setCurrentRow(key == Qt::Key_Up ? std::max(row - 1, 0) : (row + 1) % FList->count());
                if (!shown) {
                    // With the list closed, Up and Down step through the values right in the
                    // editor and store each one.
                    setText(FList->currentItem()->text());
                    PostCommit();
                }
            }
            return false;
        }
    }
    if (FPopupKind == ctDate && FActivePopup && FCalendar->isVisible() &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape))
        CloseUp(key != Qt::Key_Escape);

    const bool ctrl = mods & Qt::ControlModifier;
    const bool always = FGrid->HasOption(goAlwaysShowEditor);
    // Selecting the whole text counts as being at both ends. Example: with "abc" and the caret at
    // 3, Right under goAlwaysShowEditor moves to the next cell.
    const bool allSelected = selectedText().size() == text().size() && hasSelectedText();
    const bool atStart = (cursorPosition() == 0 && !hasSelectedText()) || allSelected;
    const bool atEnd = (cursorPosition() == text().size() && !hasSelectedText()) || allSelected;
    bool toGrid = false;
    switch (key) {
    case Qt::Key_Tab: case Qt::Key_Backtab: toGrid = !(mods & Qt::AltModifier); break;
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_F3:
        toGrid = true;
        break;
    // Shift+Insert stays with the edit box as paste, unless the cell cannot be modified (below).
    case Qt::Key_Insert: toGrid = !(mods & Qt::ShiftModifier); break;
    case Qt::Key_Home: case Qt::Key_Left: toGrid = always && (ctrl || atStart); break;
    case Qt::Key_End: case Qt::Key_Right: toGrid = always && (ctrl || atEnd); break;
    case Qt::Key_Escape:
        // Back to the text the cell had when the editor loaded it.
        setText(FLoadedText);
        return false;
    case Qt::Key_F2:
        // F2 acts as the button only while the button is shown.
        if ((FPopupKind == ctButton || FPopupKind == ctCombo || FPopupKind == ctDate) && Button().Visible())
            ButtonClicked();
        return false;
    default: break;
    }
    if (toGrid) {
        // The grid handles moves between cells, and the edit box never sees these keys.
        FGrid->KeyDown(key, mods);
        return false;
    }
    if (((key == Qt::Key_Insert && (mods & Qt::ShiftModifier)) || key == Qt::Key_Delete) && !CanEditModify())
        return false;
    if (FGrid->OnKeyDown) {
        FGrid->OnKeyDown(key, mods);
        // A key of 0 after the handler counts as consumed.
        if (key == 0)
            return false;
    }
    return true;
}

void TInplaceEdit::KeyPress(QChar &ch)
{
    // The grid's character handler runs first and may change the character or clear it.
    FGrid->KeyPress(ch);
    if (ch.isNull())
        return;
    const char16_t k = ch.unicode();
    if (k >= u' ' && !FGrid->CanEditAcceptKey(ch)) {
        ch = QChar();
        return;
    }
    // Characters that edit the text, among them Backspace and codes 22 and 24, are dropped when
    // the cell cannot be modified.
    if ((k == kBackspace || k == 22 || k == 24 || k >= u' ') && !CanEditModify()) {
        ch = QChar();
        return;
    }
    if (k == kEnter) {
        // Enter toggles the selection. With no selection (selectionStart is -1) or a selection not
        // starting at 0, all text is selected; with all text selected, the selection is cleared
        // and the caret goes to the end.
        if (selectionStart() != 0)
            selectAll();
        else if (selectedText().size() == text().size())
            Deselect();
        else
            selectAll();
    }
    // Enter, Tab and Esc never reach the edit box as characters.
    if (k == kEnter || k == kTab || k == kEsc)
        ch = QChar();
}

bool TInplaceEdit::event(QEvent *e)
{
    // With goTabs the grid moves between cells on Tab, so the editor keeps the key;
    // otherwise Tab leaves the grid as it would from the grid itself.
    if (e->type() == QEvent::KeyPress) {
        // Tab is caught in event() because the base event handling moves focus on Tab before
        // keyPressEvent would see it.
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & Qt::AltModifier)) {
            if (FGrid->HasOption(goTabs)) {
                keyPressEvent(k);
            } else {
                const bool forward = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
                QWidget *w = FGrid;
                // The walk along the focus chain skips widgets that refuse Tab focus, are disabled
                // or hidden, or lie inside the grid, this editor among them. When it comes back to
                // the grid, the focus stays where it is.
                do
                    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
                while (w != FGrid && !((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
                                        w->isVisibleTo(FGrid->window()) && !FGrid->isAncestorOf(w)));
                if (w != FGrid)
                    w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            }
            return true;
        }
    }
    return TCustomExEdit::event(e);
}

void TInplaceEdit::keyPressEvent(QKeyEvent *e)
{
    // The grid's key handlers may destroy the editor; the guard stops any use of it afterwards.
    QPointer<TInplaceEdit> self(this);
    const bool keyLeft = KeyDown(e->key(), e->modifiers());
    if (!self)
        return;
    QChar ch = CharOf(e);
    // Keys the grid took still give their character when they have one of their own.
    if (!keyLeft && !(ch == QChar(kEnter) || ch == QChar(kTab) || ch == QChar(kEsc)))
        ch = QChar();
    if (!ch.isNull()) {
        const QChar typed = ch;
        KeyPress(ch);
        if (!self)
            return;
        // When KeyPress changed the character, the edit box gets a copy of the event carrying the
        // new text.
        if (!ch.isNull() && keyLeft) {
            if (ch == typed) {
                TCustomExEdit::keyPressEvent(e);
            } else {
                QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString(ch));
                TCustomExEdit::keyPressEvent(&changed);
            }
        }
    } else if (keyLeft) {
        TCustomExEdit::keyPressEvent(e);
    }
    // In money display each key, consumed or not, posts a commit.
    if (Currency().DrawCurrency())
        PostCommit();
    // Accepted, so the key does not travel on to the parent.
    e->accept();
}

void TInplaceEdit::keyReleaseEvent(QKeyEvent *e)
{
    int key = e->key();
    FGrid->KeyUp(key, e->modifiers());
    // A key of 0 after the grid's KeyUp counts as consumed and is not passed to the base.
    if (key)
        TCustomExEdit::keyReleaseEvent(e);
    else
        e->accept();
}

// ---- focus, mouse, painting ------------------------------------------------------------------------

void TInplaceEdit::focusInEvent(QFocusEvent *e)
{
    SetModes();
    if (FCheckMode) {
        // A check cell takes the focus color and skips the base handling, so it gets no caret or
        // selection.
        SetColor(FocusColor());
        return;
    }
    TCustomExEdit::focusInEvent(e);
}

void TInplaceEdit::focusOutEvent(QFocusEvent *e)
{
    unsetCursor();
    TCustomExEdit::focusOutEvent(e);
    // Focus going to another control ends editing, as leaving the grid does.
    const QWidget *to = QApplication::focusWidget();
    // Window deactivation, popups, no focus widget, or focus going to the grid, inside it or into
    // the open popup all keep editing going.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && to &&
        to != FGrid && !FGrid->isAncestorOf(to) && !(FActivePopup && FActivePopup->isAncestorOf(to)))
        FGrid->HideEditor();
}

void TInplaceEdit::paintEvent(QPaintEvent *e)
{
    if (!FCheckMode) {
        TCustomExEdit::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.fillRect(rect(), Color());
    const TGridCol *c = Column();
    // The box is drawn as enabled unless the column is ReadOnly.
    TCustomExGrid::DrawCheckBox(p, rect(), IsCheckedText(text()) ? 1 : 0, !(c && c->ReadOnly()));
}

void TInplaceEdit::mousePressEvent(QMouseEvent *e)
{
    if (FCheckMode) {
        ToggleCheck();
        e->accept();
        return;
    }
    // A press on the editor soon after the grid's last left press, noted by eventFilter, is
    // treated as the grid's double click. Invalidating the timer keeps a third click from firing
    // again. Money display is left out.
    if (e->button() == Qt::LeftButton && !Currency().DrawCurrency() && FGridPress.isValid() &&
        FGridPress.elapsed() < QApplication::doubleClickInterval()) {
        FGridPress.invalidate();
        emit FGrid->OnDblClick();
    }
    TCustomExEdit::mousePressEvent(e);
}

void TInplaceEdit::mouseReleaseEvent(QMouseEvent *e)
{
    // Any click in the editor closes an open popup without taking its value.
    if (FActivePopup && FActivePopup->isVisible())
        CloseUp(false);
    TCustomExEdit::mouseReleaseEvent(e);
}

void TInplaceEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A check cell ignores double clicks completely, the base handling included.
    if (FCheckMode)
        return;
    emit FGrid->OnDblClick();
    TCustomExEdit::mouseDoubleClickEvent(e);
}

bool TInplaceEdit::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == FGrid->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        NoteGridPress();
        // A press on the button strip of a button, list or date cell reloads the cell.
        const TGridCol *c = Column();
        const QPoint pt = static_cast<QMouseEvent *>(e)->position().toPoint();
        const QRect cell = FGrid->CellRect(FGrid->Col(), FGrid->Row());
        // The strip is the cell's rightmost 20 px, from the cell's top down to the editor's
        // height. Example: with a right edge at 200, x from 180 to 200 reloads the cell's text and
        // FLoadedText.
        if (FGrid->EditorMode() && c &&
            (c->ControlType() == ctButton || c->ControlType() == ctCombo || c->ControlType() == ctDate) &&
            pt.x() >= cell.right() - 20 && pt.x() <= cell.right() && pt.y() >= cell.top() &&
            pt.y() < cell.top() + height())
            UpdateContents();
    }
    return TCustomExEdit::eventFilter(watched, e);
}

// ---- the grid's side of editing ----------------------------------------------------------------------

void TStringExGrid::UpdateEdit(bool force)
{
    // The editor is created only when it can show or the grid always shows it.
    if (!CanEditShow() && !HasOption(goAlwaysShowEditor))
        return;
    if (!FInplaceEdit) {
        FInplaceEdit = new TInplaceEdit(this);
        FInplaceEdit->SetFocusColor(EditFocusColor());
        connect(FInplaceEdit, &QLineEdit::textChanged, this, [this] { UpdateText(); });
        // Queued, so a commit posted during an event stores the text after that event ends.
        connect(FInplaceEdit, &TInplaceEdit::CommitPosted, this, [this] { UpdateText(); }, Qt::QueuedConnection);
        UpdateEditor();
    } else if (!(FInplaceEdit->EditCell() == TGridCoord{Col(), Row()})) {
        // Moving to another cell first stores the old cell's text, then loads the new cell.
        HideEdit();
        UpdateEditor();
    }
    // Forced, the editor also covers the cell while editing is off, as long as the grid
    // always shows it and is the active control.
    const bool alwaysShown = HasOption(goAlwaysShowEditor) && HasOption(goEditing) &&
                             !HasOption(goRowSelect) && IsActiveControl();
    if (CanEditShow() || (force && alwaysShown))
        FInplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

void TStringExGrid::UpdateEditor()
{
    FInplaceEdit->SetEditCell(Col(), Row());
    // The mask comes first so that the previous cell's mask does not bend the new text.
    FInplaceEdit->SetEditMask(GetEditMask(Col(), Row()));
    FInplaceEdit->UpdateContents();
    // All text is selected so that typing replaces it.
    FInplaceEdit->selectAll();
}

QString TStringExGrid::GetEditMask(int col, int row) const
{
    QString value = col >= 0 && col < GridCols().Count() ? GridCols()[col]->EditMask() : QString();
    // The handler receives the column's mask (empty without a column) and may replace it.
    if (OnGetEditMask)
        OnGetEditMask(col, row, value);
    return value;
}

void TStringExGrid::HideEdit()
{
    if (!FInplaceEdit)
        return;
    // The text is stored before the edit cell is cleared; afterwards, changes from closing popups
    // or hiding the editor store nothing.
    UpdateText();
    FInplaceEdit->SetEditCell(-1, -1);
    FInplaceEdit->HideEditorWindow();
}

void TStringExGrid::UpdateText()
{
    if (!FInplaceEdit)
        return;
    const TGridCoord cell = FInplaceEdit->EditCell();
    // An edit cell of (-1, -1) or one past the current counts, such as after rows are removed, is
    // skipped.
    if (cell.X >= 0 && cell.Y >= 0 && cell.X < ColCount() && cell.Y < RowCount())
        SetEditText(cell.X, cell.Y, FInplaceEdit->CellText());
}

void TStringExGrid::InvalidateEditor()
{
    // With the edit cell cleared, UpdateEdit sees a new cell: the editor's text is dropped
    // unstored and reloaded from the cell.
    if (FInplaceEdit)
        FInplaceEdit->SetEditCell(-1, -1);
    UpdateEdit();
}

void TStringExGrid::HideEditor()
{
    if (!EditorMode())
        return;
    // The cell gets the text before OnEdited; the editing mode ends before the editor
    // hands the focus back, so that the grid does not show it again.
    UpdateText();
    TDrawExGrid::HideEditor();
    HideEdit();
}

void TStringExGrid::ShowEditorChar(QChar ch)
{
    ShowEditor();
    if (!FInplaceEdit || !FInplaceEdit->isVisible())
        return;
    // The character reaches the editor as if typed there.
    const int key = ch == QChar(kBackspace) ? int(Qt::Key_Backspace) : int(ch.toUpper().unicode());
    QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier, ch == QChar(kBackspace) ? QString() : QString(ch));
    // sendEvent delivers it at once through event() and keyPressEvent.
    QApplication::sendEvent(FInplaceEdit, &typed);
}

bool TStringExGrid::HasInplaceEditor() const
{
    // Both queries give false while no editor has been created, so neither is the negation of the
    // other.
    return FInplaceEdit && FInplaceEdit->isVisible();
}

bool TStringExGrid::InplaceEditorHidden() const
{
    return FInplaceEdit && !FInplaceEdit->isVisible();
}
