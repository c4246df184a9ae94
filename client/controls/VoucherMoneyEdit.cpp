/*
 * Draws and edits a money amount across twelve ruled cells. TLedgerCellBox paints the bordered,
 * ruled background that both the editor and the header share. TTovVoucherEdit keeps the amount in
 * three parts: FValue at two places, its sign in FRedWord, and the magnitude's digits without a
 * point in FDigits. Its caret FCursor counts cells from the right: 1 and 2 are the decimals and 3
 * is the units. Each key edit builds a new digit string and passes it through TakeDigits to
 * TakeValue, which alone stores a value, after the range check and the OnChange veto.
 * TTovVCHHeader paints the column heads over the same ruling, in a font squeezed to the cell
 * width.
 */
#include "VoucherEditors.h"

#include "MoneyStyle.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

// ---- TLedgerCellBox --------------------------------------------------------------------

void TLedgerCellBox::SetBorderColor(const QColor &c) { FBorderColor = c; update(); }
void TLedgerCellBox::SetSpliterColor(const QColor &c) { FSpliterColor = c; update(); }
void TLedgerCellBox::SetKiloBitColor(const QColor &c) { FKiloBitColor = c; update(); }
void TLedgerCellBox::SetDecimalColor(const QColor &c) { FDecimalColor = c; update(); }
void TLedgerCellBox::SetColor(const QColor &c) { FColor = c; update(); }

void TLedgerCellBox::PaintCells(QPainter &p) const
{
    const QRect r = rect();
    p.fillRect(r, FColor);
    p.setPen(FBorderColor);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const TMoneyRuleColors rules{QColor(), FDecimalColor, FSpliterColor, FKiloBitColor};
    // Each of the twelve cells is a twelfth of the width, and the 2 gives two decimal cells.
    DrawMoneyRules(p, r, r.width() / 12.0, 2, rules, r.top() + 1, r.bottom() - 1);
}

// ---- TTovVoucherEdit -------------------------------------------------------------------

TTovVoucherEdit::TTovVoucherEdit(QWidget *parent) : TLedgerCellBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(110, 42);
    FTimer.setInterval(int(FFlashTime));
    // Each tick flips FBarOn, which makes the caret blink while the editor has focus.
    connect(&FTimer, &QTimer::timeout, this, [this] {
        FBarOn = !FBarOn;
        update();
    });
}

void TTovVoucherEdit::SetValue(const Decimal &v) { TakeValue(v); }

bool TTovVoucherEdit::TakeValue(const Decimal &v)
{
    // An amount beyond the twelve cells is refused before anyone is asked, so that a
    // refused amount changes nothing anywhere (the negative flag included).
    if (!FitsMoneyCells(v))
        return false;
    bool canChange = true;
    if (OnChange)
        OnChange(this, v, canChange);
    if (!canChange)
        return false;
    // For example, -12.3 is stored as FValue -12.30 with FRedWord set and FDigits "1230";
    // EditorAmount rounds only values with more than two places, and rescaled(2) pads the rest.
    FValue = EditorAmount(v).rescaled(2);
    FRedWord = FValue < Decimal();
    FDigits = (FRedWord ? -FValue : FValue).toString().remove(QLatin1Char('.'));
    update();
    return true;
}

QString TTovVoucherEdit::Caption() const
{
    const int l = Length();
    // Puts the point back before the last two digits, so "1230" becomes "12.30", with a leading
    // "-" for a red amount.
    return (FRedWord ? QStringLiteral("-") : QString()) + FDigits.left(l - 2) + QLatin1Char('.') + FDigits.right(2);
}

void TTovVoucherEdit::SetCaption(const QString &text) { SetValue(ParseAmount(text)); }

void TTovVoucherEdit::SetRedWord(bool v)
{
    if (v == FRedWord)
        return;
    const Decimal magnitude = FValue < Decimal() ? -FValue : FValue;
    // The sign is changed through SetValue, so the OnChange veto and the range check still apply.
    SetValue(v ? -magnitude : magnitude);
}

void TTovVoucherEdit::SetReadOnly(bool v)
{
    FReadOnly = v;
    update();
}

void TTovVoucherEdit::SetNeedDrawZero(bool v)
{
    FNeedDrawZero = v;
    update();
}

void TTovVoucherEdit::SetCursorColor(const QColor &c) { FCursorColor = c; update(); }

void TTovVoucherEdit::SetCursorHeight(int h)
{
    FCursorHeight = h;
    update();
}

void TTovVoucherEdit::SetFlashTime(unsigned ms)
{
    FFlashTime = ms;
    FTimer.setInterval(int(ms));
}

bool TTovVoucherEdit::TakeDigits(const QString &digits)
{
    QString d = digits;
    // For example, "12305" becomes "123.05".
    d.insert(d.size() - 2, QLatin1Char('.'));
    // The digits are the magnitude: a red amount stays red while it is edited.
    const Decimal v = ParseAmount(d);
    return TakeValue(FRedWord ? -v : v);
}

void TTovVoucherEdit::SelectAll()
{
    // Nothing can be selected in a read-only editor or on a zero amount.
    if (FReadOnly || FValue.isZero())
        return;
    FAllSelected = true;
    update();
}

void TTovVoucherEdit::Deselect()
{
    if (!FAllSelected)
        return;
    FAllSelected = false;
    update();
}

void TTovVoucherEdit::MoveCursor(int c)
{
    Deselect();
    // Moving the caret switches to overwrite mode, while ReplaceSelection returns to insert mode.
    FOverwrite = true;
    FCursor = c;
    update();
}

void TTovVoucherEdit::ReplaceSelection(const Decimal &v, int cursor)
{
    Deselect();
    if (TakeValue(v)) {
        FCursor = cursor;
        FOverwrite = false;
    }
}

void TTovVoucherEdit::TypeDigit(QChar digit)
{
    if (FAllSelected) {
        // The typed digit becomes the whole amount, and the caret goes to the units.
        ReplaceSelection(Decimal(digit.digitValue(), 0), 3);
        return;
    }
    QString d = FDigits;
    const int l = Length();
    int cursor = FCursor;
    if (FOverwrite) {
        // The digit takes the caret's cell (left of the highest digit it becomes the new
        // highest) and the caret steps on to the next lower cell.
        if (FCursor > l)
            d.prepend(digit);
        else
            d[l - FCursor] = digit;
        cursor = std::max(FCursor - 1, 1);
    } else if (FCursor == 1) {
        // Insert mode on the last decimal simply replaces it.
        d[l - 1] = digit;
    } else if (FCursor == 2) {
        // On the first decimal, that digit moves down to the second and the typed digit takes its
        // place, e.g. "1230" plus 5 gives "1253", 12.53, and the caret moves to cell 1.
        d[l - 1] = d[l - 2];
        d[l - 2] = digit;
        cursor = 1;
    } else if (l >= 12) {
        d[l - FCursor] = digit;  // the digit under the cursor
    } else {
        d.insert(std::max(0, l - FCursor + 1), digit);  // lands in the cursor's cell
    }
    // The caret moves only if the new amount was accepted; a refused one leaves both digits and
    // caret as they were.
    if (TakeDigits(d))
        FCursor = cursor;
}

void TTovVoucherEdit::BackspaceKey()
{
    if (FAllSelected) {
        ReplaceSelection(Decimal(), 3);
        return;
    }
    const int l = Length();
    if (FCursor == 2) {
        // Back over the point: the next Backspace takes the units.
        FCursor = 3;
        update();
        return;
    }
    if (FCursor > l)
        return;  // no digit in the caret's cell
    QString d = FDigits;
    int cursor = FCursor;
    if (FCursor == 1) {
        // On the last decimal, the second decimal moves up into the first and a zero fills in
        // behind it, e.g. "1234" becomes "1240". The caret then moves to cell 2.
        d[l - 2] = d[l - 1];
        d[l - 1] = QLatin1Char('0');
        cursor = 2;
    } else if (l == 3 && d[0] == QLatin1Char('0')) {
        d = QStringLiteral("000");  // no units left: the decimals go, so Backspace always ends at 0
    } else {
        // The digit in the caret's cell, the one typed last; the higher digits close up.
        d.remove(l - FCursor, 1);
    }
    if (TakeDigits(d))
        FCursor = cursor;
    // Once the amount reaches zero, the caret goes back to the units.
    if (FValue.isZero())
        FCursor = 3;
}

void TTovVoucherEdit::DeleteKey()
{
    if (FAllSelected) {
        ReplaceSelection(Decimal(), 3);
        return;
    }
    const int l = Length();
    if (FCursor > l)
        return;
    QString d = FDigits;
    // When only the units digit is left, it becomes 0 instead of being removed.
    if (FCursor > 2 && l == 3) {
        d[0] = QLatin1Char('0');
    } else if (FCursor > 2) {
        d.remove(l - FCursor, 1);  // the digit under the cursor
    } else if (FCursor == 2) {
        d[l - 2] = d[l - 1];
        d[l - 1] = QLatin1Char('0');
    } else {
        d[l - 1] = QLatin1Char('0');
    }
    TakeDigits(d);
    // A removal can shorten the digits, so the caret is clamped, e.g. "12345" with the caret at 5
    // becomes "2345" and the caret moves to 4.
    FCursor = std::min(FCursor, Length());
}

bool TTovVoucherEdit::event(QEvent *e)
{
    // The cell's editing keys are the cell's: Home and End move the caret here, whatever
    // shortcut the window holds for them (首张/末张 凭证 in the voucher window).
    if (e->type() == QEvent::ShortcutOverride && !FReadOnly) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->matches(QKeySequence::SelectAll)
            || (k->modifiers() == Qt::NoModifier
                && (k->key() == Qt::Key_Home || k->key() == Qt::Key_End || k->key() == Qt::Key_Backspace
                    || k->key() == Qt::Key_Delete))) {
            // Accepting the override stops the window's shortcut, so the key arrives as a
            // KeyPress.
            e->accept();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        switch (k->key()) {
        case Qt::Key_Left:
            // Left moves toward the higher cells, up to one cell past the highest digit and no
            // further than cell 12.
            MoveCursor(std::min({FCursor + 1, Length() + 1, 12}));
            return true;
        case Qt::Key_Right:
            MoveCursor(std::max(FCursor - 1, 1));
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Navigation keys go to OnControlKeyDown first. If it sets Result, the key is
            // consumed; otherwise Qt's default handling sees it.
            if (OnControlKeyDown) {
                TChildKeyMessage m{k->key(), this, 0};
                OnControlKeyDown(m);
                if (m.Result) {
                    k->accept();
                    return true;
                }
            }
            break;
        default:
            break;
        }
    }
    return QWidget::event(e);
}

void TTovVoucherEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Backspace:
        if (!FReadOnly)
            BackspaceKey();
        return;
    case Qt::Key_Delete:
        if (!FReadOnly)
            DeleteKey();
        return;
    case Qt::Key_Home:
        // Home places the caret just left of the highest digit, and End places it on the last
        // decimal.
        MoveCursor(std::min(Length() + 1, 12));
        return;
    case Qt::Key_End:
        MoveCursor(1);
        return;
    case Qt::Key_Space:
        if (!FReadOnly) {
            Deselect();
            emit OnSpaceKey(this);
        }
        return;
    default:
        break;
    }
    const QString t = e->text();
    // Read-only editors and keys with no single printable character are passed on to the parent.
    if (FReadOnly || t.size() != 1 || !t[0].isPrint()) {
        e->ignore();
        return;
    }
    const QChar ch = t[0];
    if (ch == QLatin1Char('=')) {
        Deselect();
        emit OnEqualKey(this);
    } else if (ch == QLatin1Char('.')) {
        if (FAllSelected) {
            ReplaceSelection(Decimal(), 2);  // a new amount that starts with its decimals
        } else if (FCursor != 2) {
            // "." jumps to the first decimal without changing the amount.
            FCursor = 2;
            update();
        }
    } else if (ch == QLatin1Char('-')) {
        SetValue(-FValue);
    } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
        TypeDigit(ch);
    }
}

void TTovVoucherEdit::mousePressEvent(QMouseEvent *e)
{
    setFocus(Qt::MouseFocusReason);
    FPressed = true;
    // Maps the click to a cell counted from the right, e.g. width 110 and x 100 give 100*12/110 =
    // 10, so cell 2.
    const int k = 12 - int(e->position().x() * 12 / std::max(1, width()));
    // Only a cell holding a digit, or the one just left of them, takes the caret; any other click
    // only clears the selection.
    if (k != FCursor && k >= 1 && k <= Length() + 1)
        MoveCursor(k);
    else
        Deselect();
}

void TTovVoucherEdit::mouseReleaseEvent(QMouseEvent *e)
{
    // It counts as a click only if the press began here and the release falls inside the widget.
    const bool click = FPressed && rect().contains(e->position().toPoint());
    FPressed = false;
    if (click)
        emit OnClick(this);
}

void TTovVoucherEdit::focusInEvent(QFocusEvent *e)
{
    FTimer.start(int(FFlashTime));
    // Focus always starts in insert mode with the caret on the units.
    FCursor = 3;
    FOverwrite = false;
    FBarOn = false;
    // Entered from another cell, a held amount is selected, so that typing replaces it as in
    // any entry box; a click places the caret instead, and coming back from another window
    // or a menu leaves the amount as it was.
    const Qt::FocusReason r = e->reason();
    if (r != Qt::MouseFocusReason && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
        SelectAll();
    update();
}

void TTovVoucherEdit::focusOutEvent(QFocusEvent *)
{
    FTimer.stop();
    FBarOn = false;
    FAllSelected = false;
    update();
}

void TTovVoucherEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintCells(p);
    const QRect r = rect();
    const double w = r.width() / 12.0;
    QColor ink = FRedWord ? QColor(Qt::red) : QColor(Qt::black);
    if (FAllSelected) {
        // The highlight covers only the cells that hold digits, starting at the leftmost digit.
        const int left = int(std::lround(r.width() - Length() * w));
        p.fillRect(QRect(left + 1, r.top() + 1, r.right() - left - 1, r.height() - 2), palette().highlight());
        ink = palette().color(QPalette::HighlightedText);
    }
    // A zero amount stays blank unless zeros are asked for or the editor has focus.
    if (FNeedDrawZero || !FValue.isZero() || hasFocus())
        DrawMoneyDigits(p, r, w, FDigits, ink, QString(), 0);
    if (FBarOn && hasFocus()) {
        const int dh = QFontMetrics(font()).height();
        int x1 = int(std::lround(r.width() - FCursor * w));
        const int x2 = int(std::lround(x1 + w)) - 1;
        x1 += 2;
        // The caret is drawn under the text's vertical middle, spanning the caret's cell less two
        // pixels on the left. A height below 2 gives a line; anything else gives a filled bar.
        const int y = int(std::lround((r.height() + dh) / 2.0 + 2));
        if (FCursorHeight < 2) {
            p.setPen(FCursorColor);
            p.drawLine(x1, y, x2, y);
        } else {
            p.fillRect(x1, y, x2 - x1, FCursorHeight, FCursorColor);
        }
    }
}

// ---- TTovVCHHeader ---------------------------------------------------------------------

TTovVCHHeader::TTovVCHHeader(QWidget *parent) : TLedgerCellBox(parent), FFontName(QStringLiteral("宋体"))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(110, 21);
}

QString TTovVCHHeader::HeadWords() { return MoneyHeadText(2, 10); }

void TTovVCHHeader::SetFontColor(const QColor &c) { FFontColor = c; update(); }

void TTovVCHHeader::SetFontName(const QString &name)
{
    // An empty name means the default font. A family that is neither installed nor substituted is
    // ignored, keeping the current font.
    const QString wanted = name.isEmpty() ? QStringLiteral("宋体") : name;
    if (wanted == FFontName)
        return;
    const bool installed = QFontDatabase::families().contains(wanted, Qt::CaseInsensitive)
                           || !QFont::substitutes(wanted).isEmpty();
    if (!installed)
        return;
    FFontName = wanted;
    update();
}

QFont TTovVCHHeader::HeadFont() const
{
    const int h = height();
    const double w = width() / 12.0;
    // Three quarters of the height, squeezed so that each head fits its narrow cell.
    const int pixels = int(std::nearbyint(3.0 * h / 4));
    const int charWidth = int(std::lround(pixels / std::fabs(h / (w + 2)) / 2));
    QFont base(FFontName);
    return NarrowFont(base, pixels, charWidth);
}

void TTovVCHHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintCells(p);
    DrawMoneyHeads(p, rect(), width() / 12.0, HeadWords(), HeadFont(), FFontColor);
}
