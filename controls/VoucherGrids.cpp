/*
 * Provides the voucher-entry controls and the grid of accounting lines that holds them.
 * TTovVoucherEdit keeps an amount as a string of digits drawn into twelve cells, with a blinking
 * cursor counted in cells from the right. TVNAccountGrid keeps every line as numbered text fields
 * in FLines, indexed from 1, and shows a window of VisibleRows lines starting at FTopRow through
 * fixed child widgets. Amounts typed by the user reach the lines through each editor's OnChange,
 * which enforces the one-side rule and keeps the totals. Programmatic setters go the other way:
 * they store a field and then push it to the screen with ShowCell, which sets FShowing so the
 * change handlers do not write back. Navigation keeps FRow, FCol and FCurVisRow in step, mirrors
 * FRow on the scroll bar, and edits text cells with one shared TTovBtnEdit moved over the current
 * cell.
 */
#include "VoucherGrids.h"

#include "MoneyStyle.h"
#include "core/NumberRoutines.h"
#include "core/uMessageForm.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Shown by AcceptAmount and AmountChanging when a debit amount is refused because the credit side
// of the line already holds one; CreditRefusedText is the mirror case.
const QString DebitRefusedText = QStringLiteral("贷方栏已经录有金额数据，\r\n不可再在借方栏输入数据。");
const QString CreditRefusedText = QStringLiteral("借方栏已经录有金额数据，\r\n不可再在贷方栏输入数据。");
// Shown by CheckRow when a line lacks a subject or has no amount on either side.
const QString RowInvalidText = QStringLiteral("本行的数据无效，请重新输入! \r\n其中：会计科目和金额都不可为空。");
// Shown in detail field 18 while the current line leaves that field empty.
const QString PartnerCaption = QStringLiteral("客　户");

// Writes up to 15 significant digits with no trailing zeros, so 12.5 becomes "12.5" and not
// "12.50".
QString ShortestText(double x)
{
    if (x == 0)
        x = 0;  // no "-0"
    return QString::number(x, 'g', 15);
}

// The amount a money editor holds for a value: two decimals as "%.2f" writes them.
double EditorAmount(double v)
{
    // Rounds through the same "%.2f" text that TakeValue stores, so the one-side checks compare
    // what the cells would show: 3.14159 gives 3.14, and -0.001 gives "-0.00", which is folded to
    // a plain 0.
    const double r = QString::asprintf("%.2f", v).toDouble();
    return r == 0 ? 0 : r;
}

QFont SongFont()
{
    QFont f(QStringLiteral("宋体"));
    // A pixel size rather than a point size keeps the grid's fixed pixel layout independent of
    // screen DPI.
    f.setPixelSize(12);
    return f;
}

void SetTextColor(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    // QLabel draws its text in the WindowText role, so this is the one colour that needs changing.
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

TInputRateHook &RateHook()
{
    // A function-local static, so the hook exists on first use whatever order globals start in.
    static TInputRateHook hook;
    return hook;
}

} // namespace

// ---- Number texts ----------------------------------------------------------------------

QString AmountText(double x) { return ShortestText(RoundTo(x, 2)); }
// Each text rounds before formatting: amounts to 2 places, prices to 4 and rates to 5, so
// RateText(6.123456) gives "6.12346".
QString PriceText(double x) { return ShortestText(RoundTo(x, 4)); }
QString RateText(double x) { return ShortestText(RoundTo(x, 5)); }

// Reads any of these texts back. Empty text, text that does not parse, and infinite or NaN results
// all read as 0.
double ParseAmount(const QString &text)
{
    QString t = text;
    // Spaces are dropped first, so "1 234.50" reads as 1234.5.
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A failed parse returns 0 and never throws, so callers treat unreadable text as no amount.
    return (ok && std::isfinite(v)) ? v : 0;
}

// True when the magnitude prints as at most 13 characters in "%4.2f" form: ten integer digits, the
// point and two decimals, which fill the twelve cells.
bool FitsMoneyCells(double x)
{
    // For example, 9999999999.99 is 13 characters and fits. 12345678901 is 14 characters and is
    // refused, and so is 9999999999.995, which rounds up to 11 integer digits.
    return std::isfinite(x) && QString::asprintf("%4.2f", std::fabs(x)).size() <= 13;
}

// ---- Warnings and the rate dialog ------------------------------------------------------

void ShowVoucherWarning(const QString &text)
{
    // Every refusal in this file goes through this one informational message box.
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info2"));
}

// An installed hook replaces the dialog entirely, so non-interactive callers can answer the rate
// prompt.
void SetInputRateDialogHook(TInputRateHook hook) { RateHook() = std::move(hook); }

bool InputRateDialog(const QString &caption, const QString &prompt, QString &text)
{
    // The hook's return value and its changes to text are passed through unchanged.
    if (RateHook())
        return RateHook()(caption, prompt, text);
    QDialog dlg(QApplication::activeWindow());
    dlg.setFont(SongFont());
    dlg.setWindowTitle(caption);
    // Measures in dialog units of the dialog's font.
    const QFontMetrics fm(dlg.font());
    // The average character width, taken over the 52 Latin letters, is the base of dialog units.
    const int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int cy = fm.height();
    // A horizontal unit is a quarter of that average width and a vertical unit an eighth of the
    // font height. With cx 6 and cy 12, the fixed size below is 270 by 94 pixels.
    auto ux = [cx](int n) { return n * cx / 4; };
    auto uy = [cy](int n) { return n * cy / 8; };
    dlg.setFixedSize(ux(180), uy(63));
    auto *label = new QLabel(prompt, &dlg);
    label->move(ux(8), uy(8));
    label->adjustSize();
    auto *edit = new QLineEdit(text, &dlg);
    // The edit starts with the current text selected, so typing replaces it.
    edit->setMaxLength(255);
    edit->setGeometry(ux(8), uy(19), ux(164), edit->sizeHint().height());
    edit->selectAll();
    auto *ok = new QPushButton(QStringLiteral("确定"), &dlg);
    ok->setGeometry(ux(38), uy(41), ux(50), uy(14));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), &dlg);
    cancel->setGeometry(ux(92), uy(41), ux(50), uy(14));
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    edit->setFocus();
    // Cancel or close leaves text untouched; only an accepted dialog writes the edited text back.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    text = edit->text();
    return true;
}

// ---- TVoucherLabel ---------------------------------------------------------------------

TVoucherLabel::TVoucherLabel(QWidget *parent) : QLabel(parent) {}

void TVoucherLabel::mousePressEvent(QMouseEvent *e)
{
    // The base handler runs first, so QLabel's own press handling is kept.
    QLabel::mousePressEvent(e);
    if (!OnClick)
        return;  // a plain label leaves the click to its parent
    // With a handler set, the press is accepted for every button but reported only for the left
    // one.
    e->accept();
    if (e->button() == Qt::LeftButton)
        OnClick(this);
}

// ---- TLedgerCellBox --------------------------------------------------------------------

void TLedgerCellBox::SetBorderColor(const QColor &c) { FBorderColor = c; update(); }
void TLedgerCellBox::SetSpliterColor(const QColor &c) { FSpliterColor = c; update(); }
void TLedgerCellBox::SetKiloBitColor(const QColor &c) { FKiloBitColor = c; update(); }
void TLedgerCellBox::SetDecimalColor(const QColor &c) { FDecimalColor = c; update(); }
void TLedgerCellBox::SetColor(const QColor &c) { FColor = c; update(); }

// Draws the background, the one-pixel border and the rules of the twelve digit cells, shared by
// the amount editors and the money header.
void TLedgerCellBox::PaintCells(QPainter &p) const
{
    const QRect r = rect();
    p.fillRect(r, FColor);
    p.setPen(FBorderColor);
    p.setBrush(Qt::NoBrush);
    // The border is shrunk by one pixel on the right and bottom, so those edges fall inside the
    // widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const TMoneyRuleColors rules{QColor(), FDecimalColor, FSpliterColor, FKiloBitColor};
    // Each cell is a twelfth of the width, and the rules stop one pixel short of the top and
    // bottom border lines.
    DrawMoneyRules(p, r, r.width() / 12.0, 2, rules, r.top() + 1, r.bottom() - 1);
}

// ---- TTovVoucherEdit -------------------------------------------------------------------

TTovVoucherEdit::TTovVoucherEdit(QWidget *parent) : TLedgerCellBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // PaintCells fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(110, 42);
    FTimer.setInterval(int(FFlashTime));
    // Each tick flips the cursor bar, so it blinks at FFlashTime intervals while the timer runs.
    connect(&FTimer, &QTimer::timeout, this, [this] {
        FBarOn = !FBarOn;
        update();
    });
}

// Refusals are silent here; TakeValue's result tells the keyboard paths whether to move the
// cursor.
void TTovVoucherEdit::SetValue(double v) { TakeValue(v); }

bool TTovVoucherEdit::TakeValue(double v)
{
    // An amount beyond the twelve cells is refused before anyone is asked, so that a
    // refused amount changes nothing anywhere (the negative flag included).
    if (!FitsMoneyCells(v))
        return false;
    // OnChange may veto; the grid uses this for its one-side rule and to copy the amount into its
    // line.
    bool canChange = true;
    if (OnChange)
        OnChange(this, v, canChange);
    if (!canChange)
        return false;
    // Stored rounded to two decimals, with the sign kept in FRedWord and the digits kept unsigned.
    FValue = EditorAmount(v);
    FRedWord = FValue < 0;
    // 12.34 becomes "1234", and 0 becomes "000", so FDigits always has at least one integer digit.
    FDigits = QString::asprintf("%4.2f", std::fabs(FValue)).remove(QLatin1Char('.'));
    update();
    return true;
}

QString TTovVoucherEdit::Caption() const
{
    // Puts the point back before the last two digits: digits "1234" read as "12.34", or "-12.34"
    // when negative.
    const int l = Length();
    return (FRedWord ? QStringLiteral("-") : QString()) + FDigits.left(l - 2) + QLatin1Char('.') + FDigits.right(2);
}

void TTovVoucherEdit::SetCaption(const QString &text) { SetValue(ParseAmount(text)); }

void TTovVoucherEdit::SetRedWord(bool v)
{
    // Goes through SetValue, so the sign change can be vetoed like any other change.
    if (v != FRedWord)
        SetValue(v ? -std::fabs(FValue) : std::fabs(FValue));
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

// Updates the blink interval on the running timer; focusInEvent restarts it with the same value.
void TTovVoucherEdit::SetFlashTime(unsigned ms)
{
    FFlashTime = ms;
    FTimer.setInterval(int(ms));
}

bool TTovVoucherEdit::TakeDigits(const QString &digits)
{
    QString d = digits;
    // Turns a digit string back into an amount by putting the point before the last two digits, so
    // the cells are rebuilt from a normalised value and leading zeros vanish.
    d.insert(d.size() - 2, QLatin1Char('.'));
    return TakeValue(ParseAmount(d));
}

void TTovVoucherEdit::TypeDigit(QChar digit)
{
    QString d = FDigits;
    const int l = Length();
    int cursor = FCursor;
    // Cursor 1 is the hundredths cell: the digit there is replaced.
    if (FCursor == 1) {
        d[l - 1] = digit;
    } else if (FCursor == 2) {
        d[l - 1] = d[l - 2];
        d[l - 2] = digit;
        cursor = 1;
    } else if (l >= 12) {
        d[l - FCursor] = digit;  // the digit under the cursor
    } else {
        // Otherwise the digit is inserted, pushing the higher digits left. With "1234" and the
        // cursor at 3, typing 5 gives "12534" (125.34), and the new digit sits in cell 3. On
        // "000", typing 5 gives "0500", which normalises to 5.00.
        d.insert(std::max(0, l - FCursor + 1), digit);  // lands in the cursor's cell
    }
    // The cursor moves only when the new value is accepted; a vetoed digit changes nothing.
    if (TakeDigits(d))
        FCursor = cursor;
}

void TTovVoucherEdit::BackspaceKey()
{
    const int l = Length();
    // Nothing lies left of the leftmost digit, so backspace there does nothing.
    if (FCursor >= l)
        return;
    QString d = FDigits;
    int cursor = FCursor;
    // In the integer part, the digit left of the cursor is removed: "12534" with the cursor at 3
    // becomes "1534" (15.34).
    if (FCursor > 2) {
        d.remove(l - FCursor - 1, 1);  // the digit left of the cursor
    } else if (FCursor == 1) {
        d[l - 2] = d[l - 1];
        d[l - 1] = QLatin1Char('0');
        cursor = 2;
    }
    if (TakeDigits(d))
        FCursor = cursor;
    // An empty amount puts the cursor back on the units cell.
    if (FValue == 0)
        FCursor = 3;
}

void TTovVoucherEdit::DeleteKey()
{
    const int l = Length();
    // The cursor may stand one cell left of the digits, where there is nothing to delete.
    if (FCursor > l)
        return;
    QString d = FDigits;
    // A single integer digit is zeroed rather than removed, since at least one integer digit must
    // remain.
    if (FCursor > 2 && l == 3) {
        d[0] = QLatin1Char('0');
    } else if (FCursor > 2) {
        d.remove(l - FCursor, 1);  // the digit under the cursor
    } else if (FCursor == 2) {
        d[l - 2] = d[l - 1];
        d[l - 1] = QLatin1Char('0');
    } else {
        // At hundredths, that digit is zeroed.
        d[l - 1] = QLatin1Char('0');
    }
    TakeDigits(d);
    // The number may have lost a digit, so the cursor is pulled back inside it; in the example
    // above it goes from 4 to 3.
    FCursor = std::min(FCursor, Length());
}

bool TTovVoucherEdit::event(QEvent *e)
{
    // These keys are caught before QWidget::event, which would otherwise use Tab for focus
    // navigation before keyPressEvent saw it.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        switch (k->key()) {
        // Left moves the cursor one cell toward higher digits. It stops one cell past the leftmost
        // digit and never goes beyond the twelfth cell.
        case Qt::Key_Left:
            FCursor = std::min({FCursor + 1, Length() + 1, 12});
            update();
            return true;
        case Qt::Key_Right:
            FCursor = std::max(FCursor - 1, 1);
            update();
            return true;
        // Navigation keys are offered to the owner first; they fall through to the default
        // handling only when no handler marks them handled.
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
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
    // QWidget::event is called directly, so unhandled keys still reach keyPressEvent.
    return QWidget::event(e);
}

void TTovVoucherEdit::keyPressEvent(QKeyEvent *e)
{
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
        // Home goes to the first free cell left of the digits, capped at the twelfth.
        FCursor = std::min(Length() + 1, 12);
        update();
        return;
    case Qt::Key_End:
        // End goes to the hundredths cell.
        FCursor = 1;
        update();
        return;
    case Qt::Key_Space:
        if (!FReadOnly && OnSpaceKey)
            OnSpaceKey(this);
        return;
    default:
        break;
    }
    const QString t = e->text();
    // Read-only editors and non-printing or multi-character input are ignored, so the key goes on
    // to the parent.
    if (FReadOnly || t.size() != 1 || !t[0].isPrint()) {
        e->ignore();
        return;
    }
    const QChar ch = t[0];
    // '=' and space are left to the owner; the grid balances on '=' and swaps sides on space.
    if (ch == QLatin1Char('=')) {
        if (OnEqualKey)
            OnEqualKey(this);
    } else if (ch == QLatin1Char('.')) {
        // '.' jumps to the tenths cell, as after typing a point.
        if (FCursor != 2) {
            FCursor = 2;
            update();
        }
    } else if (ch == QLatin1Char('-')) {
        // Minus negates through SetValue, so it can be vetoed; negating zero stays zero after
        // EditorAmount.
        SetValue(-FValue);
    } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
        TypeDigit(ch);
    }
}

void TTovVoucherEdit::mousePressEvent(QMouseEvent *e)
{
    setFocus(Qt::MouseFocusReason);
    FPressed = true;
    // Maps the x position to a cell counted from the right. At width 120, x 115 gives 11.5,
    // truncated to 11, so cell 1; x 5 gives cell 12.
    const int k = 12 - int(e->position().x() * 12 / std::max(1, width()));
    // The cursor moves only onto digits or onto the single free cell left of them.
    if (k != FCursor && k >= 1 && k <= Length() + 1) {
        FCursor = k;
        update();
    }
}

void TTovVoucherEdit::mouseReleaseEvent(QMouseEvent *e)
{
    // A click counts only when press and release both happen on this editor and the release is
    // inside it.
    const bool click = FPressed && rect().contains(e->position().toPoint());
    FPressed = false;
    if (click && OnClick)
        OnClick(this);
}

void TTovVoucherEdit::focusInEvent(QFocusEvent *)
{
    // Focus restarts the blink and puts the cursor on the units cell; the bar first shows on the
    // next tick.
    FTimer.start(int(FFlashTime));
    FCursor = 3;
    FBarOn = false;
    update();
}

void TTovVoucherEdit::focusOutEvent(QFocusEvent *)
{
    FTimer.stop();
    FBarOn = false;
    update();
}

void TTovVoucherEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintCells(p);
    const QRect r = rect();
    const double w = r.width() / 12.0;
    // A zero amount shows empty cells unless zeros are wanted or the editor has the focus.
    if (FNeedDrawZero || FValue != 0 || hasFocus())
        DrawMoneyDigits(p, r, w, FDigits, FRedWord ? QColor(Qt::red) : QColor(Qt::black), QString(), 0);
    if (FBarOn && hasFocus()) {
        const int dh = QFontMetrics(font()).height();
        // The bar spans the cursor's cell, inset 2 pixels on the left. At width 120, cursor 1
        // gives x from 112 to 119.
        int x1 = int(std::lround(r.width() - FCursor * w));
        const int x2 = int(std::lround(x1 + w)) - 1;
        x1 += 2;
        // The bar sits 2 pixels below half the height plus half the font height, that is below the
        // digits.
        const int y = int(std::lround((r.height() + dh) / 2.0 + 2));
        // Heights under 2 draw a one-pixel line; larger heights draw a filled bar.
        if (FCursorHeight < 2) {
            p.setPen(FCursorColor);
            p.drawLine(x1, y, x2, y);
        } else {
            p.fillRect(x1, y, x2 - x1, FCursorHeight, FCursorColor);
        }
    }
}

// ---- TTovBtnEdit -----------------------------------------------------------------------

TTovBtnEdit::TTovBtnEdit(QWidget *parent) : QWidget(parent)
{
    FEdit = new QLineEdit(this);
    FEdit->setFrame(false);
    // Placeholder geometry; resizeEvent sets the real layout from the widget size.
    FEdit->setGeometry(0, 0, 144, 18);
    FButton = new QToolButton(this);
    FButton->setAutoRaise(true);
    FButton->setCursor(Qt::ArrowCursor);
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setGeometry(145, 1, 15, 16);
    // The edit is lowered so the button, which overlaps its right end, stays on top.
    FEdit->lower();
    // Focus given to this widget goes to the line edit, and the filter on the edit sees its keys
    // and focus changes.
    setFocusProxy(FEdit);
    FEdit->installEventFilter(this);
    connect(FButton, &QToolButton::clicked, this, [this] {
        if (OnButtonClick)
            OnButtonClick(this);
    });
    resize(160, 19);
}

QString TTovBtnEdit::Text() const { return FEdit->text(); }
void TTovBtnEdit::SetText(const QString &text) { FEdit->setText(text); }

void TTovBtnEdit::SetBKColor(const QColor &c)
{
    FBKColor = c;
    QPalette pal = FEdit->palette();
    pal.setColor(QPalette::Base, c);
    FEdit->setPalette(pal);
    update();
}

void TTovBtnEdit::SetBottomLineColor(const QColor &c)
{
    FBottomLineColor = c;
    update();
}

bool TTovBtnEdit::ButtonEnabled() const { return FButton->isEnabled(); }
void TTovBtnEdit::SetButtonEnabled(bool v) { FButton->setEnabled(v); }
void TTovBtnEdit::SetGlyph(const QPixmap &glyph) { FButton->setIcon(QIcon(glyph)); }
void TTovBtnEdit::SetBtnCaption(const QString &caption) { FButton->setText(caption); }
bool TTovBtnEdit::TextReadOnly() const { return FEdit->isReadOnly(); }
void TTovBtnEdit::SetTextReadOnly(bool v) { FEdit->setReadOnly(v); }

bool TTovBtnEdit::eventFilter(QObject *watched, QEvent *e)
{
    // Only the inner edit is filtered; everything else passes through.
    if (watched != FEdit)
        return false;
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        switch (k->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Escape:
            // Navigation keys go to OnCtrlKeyDown first; a non-zero Result consumes them.
            if (OnCtrlKeyDown) {
                TChildKeyMessage m{k->key(), this, 0};
                OnCtrlKeyDown(m);
                if (m.Result)
                    return true;
            }
            break;
        default:
            break;
        }
        // OnEditKeyDown sees every other key and may set it to 0 to swallow it; otherwise the edit
        // handles it.
        if (OnEditKeyDown) {
            int key = k->key();
            OnEditKeyDown(FEdit, key, k->modifiers());
            if (key == 0)
                return true;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // A double-click acts like the button, but reports the edit rather than this widget as
        // sender.
        if (OnButtonClick)
            OnButtonClick(FEdit);
        return false;
    case QEvent::FocusOut: {
        // Only a real focus move counts as leaving; window deactivation and popups are ignored.
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // Switching to another program is not leaving the editor.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && OnExit)
            OnExit(this);
        return false;
    }
    default:
        return false;
    }
}

void TTovBtnEdit::resizeEvent(QResizeEvent *)
{
    // The last 17 pixels hold the 15-pixel button, and the bottom 2 pixels hold the line painted
    // below the edit. At 160 by 19, the edit is 143 by 17 and the button starts at x 144.
    const int editWidth = width() - 17;
    const int editHeight = height() - 2;
    FEdit->setGeometry(0, 0, editWidth, editHeight);
    FButton->setGeometry(editWidth + 1, 1, 15, std::max(1, editHeight - 1));
}

void TTovBtnEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FBKColor);
    // The bottom line is drawn just below the edit.
    p.fillRect(0, FEdit->height() + 1, width(), 2, FBottomLineColor);
}

// ---- TOutMoneyEdit ---------------------------------------------------------------------

TOutMoneyEdit::TOutMoneyEdit(QWidget *parent) : QWidget(parent)
{
    // The top half holds the amount editor; the lower half holds the currency label on the left
    // and the rate label on the right.
    FEdit = new TTovVoucherEdit(this);
    FKind = new QLabel(this);
    FRate = new TVoucherLabel(this);
    FKind->setFont(SongFont());
    FRate->setFont(SongFont());
    // The rate is blue, with a hand cursor, because clicking it is how the rate is changed.
    SetTextColor(FRate, Qt::blue);
    FRate->setCursor(Qt::PointingHandCursor);
    FRate->setText(QStringLiteral("0.00"));
    // Keyboard focus and every handler are routed through this widget, so owners see it as the
    // sender.
    setFocusProxy(FEdit);
    FEdit->OnChange = [this](QObject *, double v, bool &canChange) {
        if (OnChange)
            OnChange(this, v, canChange);
    };
    FEdit->OnClick = [this](QObject *) {
        if (OnClick)
            OnClick(this);
    };
    FEdit->OnControlKeyDown = [this](TChildKeyMessage &m) {
        if (OnCtrlKeyDown)
            OnCtrlKeyDown(m);
    };
    FRate->OnClick = [this](QObject *) {
        if (OnLabelClick)
            OnLabelClick(this);
    };
    resize(110, 48);
}

QString TOutMoneyEdit::Caption() const { return FEdit->Caption(); }
void TOutMoneyEdit::SetCaption(const QString &text) { FEdit->SetCaption(text); }
QString TOutMoneyEdit::OutKind() const { return FKind->text(); }

void TOutMoneyEdit::SetOutKind(const QString &kind)
{
    FKind->setText(kind);
    PlaceLabels();
}

// Reads the rate back from the label text, so an empty label reads as 0.
double TOutMoneyEdit::OutRate() const { return ParseAmount(FRate->text()); }

void TOutMoneyEdit::SetOutRate(double rate)
{
    FRate->setText(RateText(rate));
    PlaceLabels();
}

bool TOutMoneyEdit::Enabled() const { return FEdit->isEnabled(); }
void TOutMoneyEdit::SetEnabled(bool v) { FEdit->setEnabled(v); }
bool TOutMoneyEdit::ReadOnly() const { return FEdit->ReadOnly(); }
void TOutMoneyEdit::SetReadOnly(bool v) { FEdit->SetReadOnly(v); }

void TOutMoneyEdit::Clear()
{
    // An empty caption parses to 0, so clearing also goes through the amount's OnChange.
    FEdit->SetCaption(QString());
    FKind->clear();
    FRate->clear();
    PlaceLabels();
}

void TOutMoneyEdit::PlaceLabels()
{
    const int w = width(), h = height();
    // Splits at a quarter of the width, which is where paintEvent draws the divider.
    const int split = w * 3 / 12;
    const int e = h / 2;
    FEdit->setGeometry(0, 0, w, e);
    FKind->adjustSize();
    FRate->adjustSize();
    // Both labels are centred vertically in the lower half. At 110 by 48, the split is at 27 and
    // the lower half starts at 24.
    const int top = e + (h - e - FKind->height()) / 2;
    // The currency label is centred in the left quarter, then shifted 5 pixels left; the rate
    // starts 5 pixels right of the divider.
    FKind->move((split - FKind->width()) / 2 - 5, top);
    FRate->move(split + 5, top);
}

void TOutMoneyEdit::resizeEvent(QResizeEvent *) { PlaceLabels(); }

void TOutMoneyEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height(), e = h / 2;
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(Qt::black);
    // Frames only the lower half and draws the divider there; the editor paints its own cells
    // above.
    p.drawRect(0, e - 1, w - 1, h - e);
    p.drawLine(w * 3 / 12, e - 1, w * 3 / 12, h - 1);
}

// ---- TTovVCHHeader ---------------------------------------------------------------------

TTovVCHHeader::TTovVCHHeader(QWidget *parent) : TLedgerCellBox(parent), FFontName(QStringLiteral("宋体"))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Disabled for input because it only shows the captions of the cells.
    resize(110, 21);
}

// The two and ten passed to MoneyHeadText match the editor's two decimal and ten integer cells.
QString TTovVCHHeader::HeadWords() { return MoneyHeadText(2, 10); }

void TTovVCHHeader::SetFontColor(const QColor &c) { FFontColor = c; update(); }

void TTovVCHHeader::SetFontName(const QString &name)
{
    // An empty name means the default font; an unchanged name returns before any font lookup.
    const QString wanted = name.isEmpty() ? QStringLiteral("宋体") : name;
    if (wanted == FFontName)
        return;
    // A family counts as usable when installed or when it has substitutes; other names are ignored
    // and the current font stays.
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
    // The character width is pixels times the cell width plus 2, over twice the height. At 110 by
    // 21, pixels is 16 and the cell is about 9.17 wide, so the width is about 4.25, rounded to 4.
    const int charWidth = int(std::lround(pixels / std::fabs(h / (w + 2)) / 2));
    QFont base(FFontName);
    return NarrowFont(base, pixels, charWidth);
}

void TTovVCHHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintCells(p);
    // The font is rebuilt from the current size on every paint, so resizing needs no extra step.
    DrawMoneyHeads(p, rect(), width() / 12.0, HeadWords(), HeadFont(), FFontColor);
}

// ---- TVNAccountGrid: construction and layout -------------------------------------------

TVNAccountGrid::TVNAccountGrid(QWidget *parent) : QWidget(parent)
{
    // Default captions; the caption setters replace them later.
    FTotalText = QStringLiteral("合   计");
    FSubjectText = QStringLiteral("会  计  科  目");
    FAbstractText = QStringLiteral("摘   要");
    FDebitText = QStringLiteral("借方金额");
    FLendText = QStringLiteral("贷方金额");
    setFont(SongFont());
    // The grid hands the keyboard to its cells; it never keeps the focus itself.
    setFocusPolicy(Qt::NoFocus);
    FLines.resize(2);
    // The children must exist before RebuildLayout places them.
    CreateChildren();
    RebuildLayout();
    // SetReadOnly(false) runs ApplyReadOnly, so the cells start in step with the lines' editable
    // flags; SetRowCount and RefreshVisibleRows then set up and fill the rows.
    SetReadOnly(false);
    SetRowCount(1);
    ApplyDetailLabels();
    RefreshVisibleRows();
}

TVNAccountGrid::~TVNAccountGrid()
{
    // Children go with the grid; their handlers must not reach back into it meanwhile.
    FEditor->OnExit = nullptr;
}

void TVNAccountGrid::CreateChildren()
{
    // The panel gives the scroll bar a white backing over its whole column.
    FScrollPanel = new QWidget(this);
    FScrollPanel->setAutoFillBackground(true);
    QPalette white = FScrollPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    FScrollPanel->setPalette(white);
    FScrollBar = new QScrollBar(Qt::Vertical, FScrollPanel);
    // The scroll bar's value is the current line number, starting at 1; SetScrollMaximum grows its
    // range as lines are added.
    FScrollBar->setRange(1, 1);
    FScrollBar->setSingleStep(1);
    FScrollBar->setPageStep(4);
    FScrollBar->setValue(1);
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    // Only user scrolling should reach ScrollBarScrolled; code moves the bar through
    // SetScrollPosition, which blocks this signal.
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int p) { ScrollBarScrolled(p); });

    // The headers sit in the lower half of the header row and take no input.
    FDebitHeader = new TTovVCHHeader(this);
    FCreditHeader = new TTovVCHHeader(this);
    FDebitHeader->setEnabled(false);
    FCreditHeader->setEnabled(false);

    // Each closure captures a screen row, not a line; the line is worked out from FTopRow when the
    // handler runs.
    for (int side : {int(DebitSide), int(CreditSide)}) {
        for (int v = 1; v <= VisibleRows; ++v) {
            auto *ed = new TTovVoucherEdit(this);
            (side == DebitSide ? FRows[v].debit : FRows[v].credit) = ed;
            // Every change, typed or shown, passes AmountChanging for the one-side check.
            ed->OnChange = [this, v, side](QObject *, double nv, bool &can) { AmountChanging(v, side, nv, can); };
            // Tab, Return, Enter, Up and Down from an amount cell are handled by the grid.
            ed->OnControlKeyDown = [this](TChildKeyMessage &m) {
                if (CellKey(m.CharCode, m.Control, true))
                    m.Result = 1;
            };
            // Space swaps the line's amount to the other side; '=' balances the voucher on this
            // side.
            ed->OnSpaceKey = [this, v, side](QObject *) { SwapAmount(v, side); };
            ed->OnEqualKey = [this, v, side](QObject *) { BalanceAmount(v, side); };
            ed->OnClick = [this, v, side](QObject *) { MoneyCellEntered(v, side); };
        }
    }
    for (int v = 1; v <= VisibleRows; ++v) {
        auto *fc = new TOutMoneyEdit(this);
        FRows[v].foreign = fc;
        // Column 5 is the foreign-money cell throughout the navigation code.
        fc->OnChange = [this, v](QObject *, double nv, bool &can) { ForeignChanging(v, nv, can); };
        // Tab in a foreign cell is left to the form's focus order.
        fc->OnCtrlKeyDown = [this, fc](TChildKeyMessage &m) {
            if (m.CharCode != Qt::Key_Tab && CellKey(m.CharCode, fc->AmountEdit(), false))
                m.Result = 1;
        };
        fc->OnClick = [this, v](QObject *) { MoneyCellEntered(v, 5); };
        // Clicking the rate opens the rate dialog for that row.
        fc->OnLabelClick = [this, v](QObject *) { EditRate(v); };
    }

    // Totals are display only: disabled, and zero is always drawn.
    FDebitTotal = new TTovVoucherEdit(this);
    FCreditTotal = new TTovVoucherEdit(this);
    for (auto *t : {FDebitTotal, FCreditTotal}) {
        t->SetNeedDrawZero(true);
        t->setEnabled(false);
    }

    // The one text editor the grid moves over whichever summary or subject cell is current; the
    // object names let tests find it.
    FEditor = new TTovBtnEdit(this);
    FEditor->setObjectName(QStringLiteral("VoucherCellEditor"));
    FEditor->Edit()->setObjectName(QStringLiteral("VoucherCellEditorEdit"));
    // Draws three dots on a transparent 11-pixel square as the button glyph.
    QPixmap glyph(11, 11);
    glyph.fill(Qt::transparent);
    {
        QPainter gp(&glyph);
        gp.setPen(Qt::black);
        for (int x : {1, 5, 9})
            gp.drawRect(x - 1, 7, 1, 1);
    }
    FEditor->SetGlyph(glyph);
    FEditor->SetBKColor(Qt::white);
    FEditor->setFont(SongFont());
    FEditor->SetBottomLineColor(Qt::black);
    FEditor->hide();
    // The button is reported to the owner; the grid itself does nothing with it.
    FEditor->OnButtonClick = [this](QObject *sender) {
        if (OnButtonClick)
            OnButtonClick(sender);
    };
    // Setting key to 0 tells TTovBtnEdit the key was used, so the line edit never sees it.
    FEditor->OnEditKeyDown = [this](QObject *sender, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            EnterKey(sender);
        else if (key == Qt::Key_Up)
            PriorRow();
        else if (key == Qt::Key_Down)
            NextRow();
        else
            return;
        key = 0;
    };
    // Tab from the editor moves to the next cell instead of the next widget in focus order.
    FEditor->OnCtrlKeyDown = [this](TChildKeyMessage &m) {
        if (m.CharCode == Qt::Key_Tab) {
            NextCell();
            m.Result = 1;
        }
    };
    FEditor->OnExit = [this](QObject *) { EditorExited(); };

    // Each detail label has its field number, its starting text and, optionally, a member handler
    // called on click.
    struct DetailDef {
        int field;
        const char *text;
        TVoucherNotifyEvent TVNAccountGrid::*event;
    };
    // Field 18 has no handler, so its label stays plain and leaves clicks to the grid.
    const DetailDef defs[] = {
        {12, "xiang", &TVNAccountGrid::OnItemClick},   {17, "dep", &TVNAccountGrid::OnDepClick},
        {14, "person", &TVNAccountGrid::OnPersonClick}, {15, "btype", &TVNAccountGrid::OnClientClick},
        {18, "客　户", nullptr},                         {16, "yewu", &TVNAccountGrid::OnYeWuClick},
        {8, "qty", &TVNAccountGrid::OnQtyClick},       {9, "price", &TVNAccountGrid::OnPriceClick},
        {10, "ticket", &TVNAccountGrid::OnTicketClick}, {11, "date", &TVNAccountGrid::OnDateClick},
    };
    for (const DetailDef &d : defs) {
        auto *label = new TVoucherLabel(this);
        label->setText(QString::fromUtf8(d.text));
        label->setFont(SongFont());
        if (d.event) {
            label->setCursor(Qt::PointingHandCursor);
            // The member pointer is read at click time, so a handler assigned after construction
            // still works.
            label->OnClick = [this, ev = d.event](QObject *sender) {
                if (this->*ev)
                    (this->*ev)(sender);
            };
        }
        // Sized to the starting text; RefreshDetail later sets each label to the current line's
        // field and resizes it.
        label->adjustSize();
        FDetail[d.field] = label;
    }
}

// The columns, then both money columns and the 17-pixel scroll bar.
int TVNAccountGrid::DesignWidth() const { return FA + FS + ForeignWidth() + 2 * FM + 17; }
// The new format adds one more row of height for the remark area.
int TVNAccountGrid::DesignHeight() const { return (FNewFormat ? 11 : 10) * FH - 1; }

// Text cells are inset one pixel in the row band, and row 0 is the header.
QRect TVNAccountGrid::SummaryCellRect(int v) const { return {1, v * FH, FA - 2, FH - 2}; }
QRect TVNAccountGrid::SubjectCellRect(int v) const { return {FA, v * FH, FS - 2, FH - 2}; }
QRect TVNAccountGrid::TextCellRect(int v, int c) const { return c == 1 ? SummaryCellRect(v) : SubjectCellRect(v); }

QLabel *TVNAccountGrid::DetailLabel(int field) const
{
    // Any field outside 0 to FieldCount gives null.
    return (field >= 0 && field <= FieldCount) ? FDetail[field] : nullptr;
}

void TVNAccountGrid::RebuildLayout()
{
    // FF becomes 105 with foreign money on and 0 with it off, so SetOutMoney takes effect only
    // through a later RebuildLayout.
    FF = FOutMoney ? 105 : 0;
    const int H = FH, A = FA, S = FS, M = FM, F = ForeignWidth();
    // Repaints are held back while every child moves, then done once.
    setUpdatesEnabled(false);
    for (int k = 1; k <= VisibleRows; ++k) {
        // Cells are placed one pixel up and made one pixel taller, so neighbouring borders overlap
        // and read as single lines.
        FRows[k].debit->setGeometry(A + S + F - 2, k * H - 1, M + 1, H + 1);
        FRows[k].credit->setGeometry(A + S + F + M - 2, k * H - 1, M, H + 1);
        FRows[k].foreign->setGeometry(A + S - 2, k * H - 1, F + 1, H + 1);
        // Lowered so the debit cell's border, which overlaps it, is drawn on top.
        FRows[k].foreign->lower();
    }
    // The scroll column covers the header and the line rows, to the right of the credit column.
    FScrollPanel->setGeometry(A + S + F + 2 * M - 2, 0, 17, 10 * H - 1);
    FScrollBar->setGeometry(FScrollPanel->rect());
    FDebitHeader->setGeometry(A + S + F - 2, H / 2, M + 1, H / 2 + 1);
    FCreditHeader->setGeometry(A + S + F + M - 2, H / 2, M, H / 2 + 1);
    FDebitTotal->setGeometry(A + S + F - 2, 9 * H - 1, M + 1, H);
    FCreditTotal->setGeometry(A + S + F + M - 2, 9 * H - 1, M, H);
    // The editor is half a row tall and sits on top of everything; ShowTextEditor moves it over
    // the current cell.
    FEditor->setGeometry(1, H, A - 2, H / 2 - 1);
    FEditor->raise();
    // y1 and y2 lie below the tenth row, so only the taller new-format grid shows those labels; y3
    // and y4 fall inside the totals row.
    const int y1 = 10 * H + 4, y2 = 10 * H + 21, y3 = 9 * H + 5, y4 = 9 * H + 23;
    const std::pair<int, QPoint> places[] = {{12, {88, y1}},  {17, {280, y1}}, {14, {440, y1}}, {15, {88, y2}},
                                             {18, {50, y2}},  {16, {280, y2}}, {8, {200, y3}},  {9, {200, y4}},
                                             {10, {40, y3}},  {11, {40, y4}}};
    for (const auto &[field, at] : places)
        FDetail[field]->move(at);
    // Resized last, so the size reflects the new widths and height.
    resize(DesignWidth(), DesignHeight());
    setUpdatesEnabled(true);
    update();
}

void TVNAccountGrid::ApplyDetailLabels()
{
    // Only the height follows the format; the width is set by RebuildLayout.
    resize(width(), DesignHeight());
    // Quantity and price show only with FNeedQty, ticket and date only with FNeedTicket.
    for (int f : {8, 9})
        FDetail[f]->setVisible(FNeedQty);
    for (int f : {10, 11})
        FDetail[f]->setVisible(FNeedTicket);
    for (int f : {8, 9, 10, 11, 12, 14, 15, 16, 17})
        SetTextColor(FDetail[f], FLabelColor);
    // The partner label stays black whatever label colour is set.
    SetTextColor(FDetail[18], Qt::black);
}

void TVNAccountGrid::paintEvent(QPaintEvent *)
{
    const int H = FH, A = FA, S = FS, M = FM, F = ForeignWidth();
    const int W = DesignWidth(), T = DesignHeight();
    QPainter p(this);
    p.fillRect(rect(), FBKColor);
    p.setPen(FBorderColor);
    p.setBrush(FBKColor);
    // Draws rectangles within the given size, so each shape's right and bottom edges land on its
    // last pixel.
    auto shape = [&p](int x, int y, int w, int h) { p.drawRect(x, y, w - 1, h - 1); };
    // The ruling shapes in the order they lie over each other.
    shape(A + S + F + M - 2, 0, M, FNewFormat ? T - H : T - 1);
    // Header of the money columns, then the foreign header, then each row's summary and subject
    // frames, the base line and the header frames.
    shape(A + S + F - 2, 0, M + 1, H / 2 + 1);
    shape(A + S - 2, 0, F + 1, H);
    for (int k = 1; k <= VisibleRows; ++k)
        shape(0, k * H - 1, A, H + 1);
    for (int k = 1; k <= VisibleRows; ++k)
        shape(A - 1, k * H - 1, S, H + 1);
    // A one-pixel-high box that draws the base line across the design width.
    shape(0, T - 3, W - 3, 1);
    shape(0, 0, A, H);
    shape(A - 1, 0, S, H);
    // The new format frames only the totals from x 420; the old one frames the whole total caption
    // cell.
    if (FNewFormat)
        shape(420, 9 * H - 1, A + S + F - 421, H);
    else
        shape(0, 9 * H - 1, A + S - 1, H);

    // Text cells: grey text on the grid's colour; the edited cell hides under the editor.
    p.setFont(SongFont());
    p.setPen(QColor(0x6D, 0x6D, 0x6D));
    // The cell under the editor is filled but left without text; the editor is only half a row
    // tall, so old text would show beneath it.
    const bool editing = !FEditor->isHidden();
    for (int v = 1; v <= VisibleRows; ++v) {
        for (int c : {1, 2}) {
            const QRect r = TextCellRect(v, c);
            // Each text cell is refilled before its text is drawn, so changed text never overlaps
            // the old.
            p.fillRect(r, FBKColor);
            if (editing && v == FEditedV && c == FEditedC)
                continue;
            p.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       c == 1 ? FRows[v].summary : FRows[v].subject);
        }
    }

    // Captions.
    p.setFont(font());
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    auto textOut = [&](int x, int y, const QString &text) { p.drawText(x, y + fm.ascent(), text); };
    const int th = fm.height();
    auto tw = [&fm](const QString &t) { return fm.horizontalAdvance(t); };
    // Captions are centred in the header row: with a column of 200 and a caption 40 wide, the
    // caption starts at x 80.
    const int top = (H - th) / 2;
    textOut((A - tw(FAbstractText)) / 2, top, FAbstractText);
    textOut(A + (S - tw(FSubjectText)) / 2, top, FSubjectText);
    if (F > 0) {
        const QString foreign = QStringLiteral("外　币");
        textOut(A + S + (F - tw(foreign)) / 2, top, foreign);
    }
    // Money captions are centred in the upper half-row, above the TTovVCHHeader cells.
    const int moneyTop = (H / 2 - th + 1) / 2;
    textOut(A + S + F + (M - tw(FDebitText)) / 2, moneyTop, FDebitText);
    textOut(A + S + F + M + 2 + (M - tw(FLendText)) / 2, moneyTop, FLendText);
    if (FNewFormat)
        textOut(430, top + 9 * H, QStringLiteral("合计"));
    else
        textOut((A - tw(FTotalText)) / 2, top + 9 * H, FTotalText);

    // Everything below belongs to the new format's remark area.
    if (!FNewFormat)
        return;
    const int w = width(), t = height();
    // Frames the remark area and separates its caption column.
    p.drawLine(0, 200, 0, t - 1);
    p.drawLine(0, t - 1, w - 1, t - 1);
    p.drawLine(w - 1, t - 1, w - 1, t - 42);
    p.drawLine(0, 10 * H - 2, 420, 10 * H - 2);
    p.drawLine(40, 10 * H - 2, 40, t - 1);
    const int y1 = 10 * H + 4, y3 = 9 * H + 5, y4 = 9 * H + 23;
    textOut(10, 10 * H + (H - 13) / 2 - 2, QStringLiteral("备注"));
    textOut(50, y1, QStringLiteral("项　目"));
    textOut(240, y1, QStringLiteral("部　门"));
    textOut(400, y1, QStringLiteral("个　人"));
    if (FNeedTicket) {
        textOut(10, y3, QStringLiteral("票号"));
        textOut(9, y4, QStringLiteral("日期"));
    }
    if (FNeedQty) {
        textOut(170, y3, QStringLiteral("数量"));
        textOut(170, y4, QStringLiteral("单价"));
    }
}

// ---- TVNAccountGrid: properties --------------------------------------------------------

void TVNAccountGrid::ApplyChildColors()
{
    // Only the ruled cells take the grid's border and background colours.
    ForRuledCells([this](auto *cell) {
        cell->SetBorderColor(FBorderColor);
        cell->SetColor(FBKColor);
    });
    update();
}

void TVNAccountGrid::SetBorderColor(const QColor &c)
{
    // Unchanged colours return early, so no child is repainted.
    if (c == FBorderColor)
        return;
    FBorderColor = c;
    ApplyChildColors();
}

void TVNAccountGrid::SetBKColor(const QColor &c)
{
    if (c == FBKColor)
        return;
    FBKColor = c;
    ApplyChildColors();
}

void TVNAccountGrid::SetDefaultRowHeight(int h)
{
    // Heights of zero or less are ignored.
    if (h <= 0 || h == FH)
        return;
    FH = h;
    RebuildLayout();
}

// All ruled cells share these colours, so the first row's debit cell is read as representative.
QColor TVNAccountGrid::SpliterColor() const { return FRows[1].debit->SpliterColor(); }
QColor TVNAccountGrid::KiloBitColor() const { return FRows[1].debit->KiloBitColor(); }
QColor TVNAccountGrid::DecimalColor() const { return FRows[1].debit->DecimalColor(); }

void TVNAccountGrid::SetSpliterColor(const QColor &c)
{
    // Each setter applies to every ruled cell; the grid keeps no copy.
    ForRuledCells([&c](auto *cell) { cell->SetSpliterColor(c); });
}

void TVNAccountGrid::SetKiloBitColor(const QColor &c)
{
    ForRuledCells([&c](auto *cell) { cell->SetKiloBitColor(c); });
}

void TVNAccountGrid::SetDecimalColor(const QColor &c)
{
    ForRuledCells([&c](auto *cell) { cell->SetDecimalColor(c); });
}

void TVNAccountGrid::SetCaptionFont(const QFont &f)
{
    setFont(f);
    update();  // the captions are centred anew when painted
}

void TVNAccountGrid::SetAutoCalcTotal(bool v)
{
    if (v == FAutoCalcTotal)
        return;
    FAutoCalcTotal = v;
    // Turning totals on recomputes and shows them at once, since the sums are not kept while the
    // option is off.
    if (v)
        CalcTotals();
}

// The shared setter behind the three width setters; it takes the field by reference and lays out
// again only on change.
void TVNAccountGrid::SetColumnWidth(int &width, int w)
{
    if (w == width)
        return;
    width = w;
    RebuildLayout();
}

void TVNAccountGrid::SetAbstractWidth(int w) { SetColumnWidth(FA, w); }
void TVNAccountGrid::SetSubjectWidth(int w) { SetColumnWidth(FS, w); }
void TVNAccountGrid::SetMoneyWidth(int w) { SetColumnWidth(FM, w); }

// Repaints only when the caption changes; paintEvent centres captions again each time.
static void SetCaptionText(QString &field, const QString &text, TVNAccountGrid *grid)
{
    if (field == text)
        return;
    field = text;
    grid->update();
}

void TVNAccountGrid::SetTotalText(const QString &t) { SetCaptionText(FTotalText, t, this); }
void TVNAccountGrid::SetSubjectText(const QString &t) { SetCaptionText(FSubjectText, t, this); }
void TVNAccountGrid::SetAbstractText(const QString &t) { SetCaptionText(FAbstractText, t, this); }
void TVNAccountGrid::SetDebitText(const QString &t) { SetCaptionText(FDebitText, t, this); }
void TVNAccountGrid::SetLendText(const QString &t) { SetCaptionText(FLendText, t, this); }

void TVNAccountGrid::SetReadOnly(bool v)
{
    // Every editor follows the grid's flag first; ApplyReadOnly then locks the lines marked not
    // editable.
    FReadOnly = v;
    FEditor->SetTextReadOnly(v);
    ForMoneyEditors([v](TTovVoucherEdit *e) { e->SetReadOnly(v); });
    for (int k = 1; k <= VisibleRows; ++k)
        FRows[k].foreign->SetReadOnly(v);
    // Locked lines stay locked when the grid becomes editable again.
    ApplyReadOnly();
}

// Only stored; RebuildLayout reads it the next time the layout is built.
void TVNAccountGrid::SetOutMoney(bool v) { FOutMoney = v; }

void TVNAccountGrid::SetLabelColor(const QColor &c)
{
    FLabelColor = c;
    ApplyDetailLabels();
}

void TVNAccountGrid::SetNewFormat(bool v)
{
    // The layout and then the detail labels follow the format, since the labels' visibility and
    // the height depend on it.
    FNewFormat = v;
    RebuildLayout();
    ApplyDetailLabels();
}

void TVNAccountGrid::SetNeedQty(bool v)
{
    FNeedQty = v;
    ApplyDetailLabels();
    update();
}

void TVNAccountGrid::SetNeedTicket(bool v)
{
    FNeedTicket = v;
    ApplyDetailLabels();
    update();
}

void TVNAccountGrid::setVisible(bool visible)
{
    // Recorded so ShowCell and ClearCell can skip screen updates while the grid is hidden.
    FVisibleFlag = visible;
    QWidget::setVisible(visible);
}

// ---- TVNAccountGrid: the line table ----------------------------------------------------

QString TVNAccountGrid::Field(int line, int field) const
{
    // Out-of-range reads give an empty text here, while GetCells throws instead.
    if (line < 1 || line > RowCount() || field < 1 || field > FieldCount)
        return QString();
    return FLines[line].f[field];
}

// Throws std::out_of_range for lines outside 1 to RowCount, as do the public setters that call it.
void TVNAccountGrid::CheckLine(int line) const
{
    if (line < 1 || line > RowCount())
        throw std::out_of_range(QStringLiteral("行数=%1 不在有效范围。").arg(line).toStdString());
}

// Checks both the field and the line, for the text accessors.
static void CheckField(int field, int line, int rowCount)
{
    if (field < 1 || field > TVNAccountGrid::FieldCount || line < 1 || line > rowCount)
        throw std::out_of_range(QStringLiteral("列数=%1,行数=%2 不在有效范围。").arg(field).arg(line).toStdString());
}

double TVNAccountGrid::GetQty(int line) const
{
    bool ok = false;
    // Parses field 8 without dropping spaces; text that does not parse reads as 0.
    const double v = Field(line, 8).toDouble(&ok);
    return (ok && std::isfinite(v)) ? v : 0;
}

QString TVNAccountGrid::GetCells(int field, int line) const
{
    CheckField(field, line, RowCount());
    return FLines[line].f[field];
}

bool TVNAccountGrid::GetRowEditable(int line) const
{
    CheckLine(line);
    // Only the exact text "0" locks a line, so new and empty lines are editable.
    return FLines[line].f[7] != QLatin1String("0");
}

double TVNAccountGrid::GetDebitTotal()
{
    // With auto-calculation off the sums are not kept, so they are recomputed on each read.
    if (!FAutoCalcTotal)
        SumDebit();
    return FDebitSum;
}

double TVNAccountGrid::GetLendTotal()
{
    if (!FAutoCalcTotal)
        SumCredit();
    return FCreditSum;
}

void TVNAccountGrid::StoreField(int line, int field, const QString &text)
{
    TLine &l = FLines[line];
    // The only writer of the text fields; it keeps the numeric debit and credit copies, which the
    // sums use, in step with fields 3 and 4.
    l.f[field] = text;
    // Fields 3 and 4 are parsed as they are written, so text that does not parse counts as 0 in
    // the totals.
    if (field == DebitSide)
        l.debit = ParseAmount(text);
    else if (field == CreditSide)
        l.credit = ParseAmount(text);
}

bool TVNAccountGrid::AcceptAmount(int line, int field, double value)
{
    // Checks the cell fit for fields 3, 4 and 21, and applies the one-side rule to 3 and 4 only.
    if (!FitsMoneyCells(value))
        return false;
    if (field == DebitSide || field == CreditSide) {
        const TLine &l = FLines[line];
        const double other = field == DebitSide ? l.credit : l.debit;
        // Both amounts are rounded first, so a leftover 0.001 on the other side does not block.
        // With credit 50, a debit of 10 is refused with a warning, while a debit of 0 is accepted.
        if (EditorAmount(value) != 0 && EditorAmount(other) != 0) {
            ShowVoucherWarning(field == DebitSide ? DebitRefusedText : CreditRefusedText);
            return false;
        }
    }
    return true;
}

void TVNAccountGrid::SetShownField(int line, int field, const QString &text)
{
    CheckLine(line);
    // Stores the field, then shows it on screen if the line is visible.
    StoreField(line, field, text);
    ShowCell(line, field);
}

void TVNAccountGrid::SetAbstract(int line, const QString &text) { SetShownField(line, 1, text); }
void TVNAccountGrid::SetSubject(int line, const QString &text) { SetShownField(line, 2, text); }
void TVNAccountGrid::SetSubjectDetail(int line, const QString &text) { SetShownField(line, 6, text); }

void TVNAccountGrid::SetSubjectCode(int line, const QString &text)
{
    CheckLine(line);
    // Stored without showing it; the subject cell, which shows the code, is rebuilt only when
    // field 2 or 6 is shown.
    StoreField(line, 5, text);
}

void TVNAccountGrid::SetAmountField(int line, int field, double value)
{
    CheckLine(line);
    // A refused amount leaves both the line and the screen unchanged.
    if (!AcceptAmount(line, field, value))
        return;
    SetShownField(line, field, AmountText(value));
    // Only the sum for the side is recomputed; field 21 goes to the debit sum.
    if (FAutoCalcTotal)
        field == CreditSide ? SumCredit() : SumDebit();
}

void TVNAccountGrid::SetDebit(int line, double value) { SetAmountField(line, DebitSide, value); }
void TVNAccountGrid::SetLend(int line, double value) { SetAmountField(line, CreditSide, value); }

void TVNAccountGrid::SetCells(int field, int line, const QString &text)
{
    CheckField(field, line, RowCount());
    // Amount fields get the same fit and one-side checks as SetDebit, but the text is stored as
    // given and not reformatted.
    if ((field == DebitSide || field == CreditSide || field == 21) && !AcceptAmount(line, field, ParseAmount(text)))
        return;
    // Other fields are stored as given, then shown and summed as needed.
    StoreField(line, field, text);
    ShowCell(line, field);
    if (FAutoCalcTotal && field == DebitSide)
        SumDebit();
    else if (FAutoCalcTotal && field == CreditSide)
        SumCredit();
}

void TVNAccountGrid::SetRowEditable(int line, bool editable)
{
    CheckLine(line);
    const QString flag = editable ? QStringLiteral("1") : QStringLiteral("0");
    // Unchanged flags return early, and off-screen lines need no redisplay.
    if (FLines[line].f[7] == flag)
        return;
    StoreField(line, 7, flag);
    // RefreshVisibleRows ends with ApplyReadOnly, so the new lock reaches the cells.
    if (OnScreen(line))
        RefreshVisibleRows();
}

void TVNAccountGrid::SetOutKind(int line, const QString &text)
{
    // Field 19 also enables or disables the row's foreign cell when shown.
    SetShownField(line, 19, text);
    if (FAutoCalcTotal)
        SumDebit();
}

void TVNAccountGrid::SetOutRate(int line, double value)
{
    // Only the rate is stored; the line's local amount is recomputed only through EditRate or a
    // new foreign amount.
    SetShownField(line, 20, RateText(value));
    if (FAutoCalcTotal)
        SumDebit();
}

void TVNAccountGrid::SetOutAmount(int line, double value) { SetAmountField(line, 21, value); }

void TVNAccountGrid::SetQty(int line, double value)
{
    // Stored in the shortest form that reads back, so 2.5 becomes "2.5".
    SetDetailField(line, 8, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

// Stored with up to four decimals.
void TVNAccountGrid::SetPrice(int line, double value) { SetDetailField(line, 9, PriceText(value)); }

void TVNAccountGrid::SetDetailField(int line, int field, const QString &text)
{
    CheckLine(line);
    StoreField(line, field, text);
    // The labels show the current line only, so a change to another line appears when that line
    // becomes current.
    RefreshDetail();
}

// ---- TVNAccountGrid: lines on screen ---------------------------------------------------

void TVNAccountGrid::ShowCell(int line, int field)
{
    // Skips hidden grids, bad fields, missing lines and lines off screen; the line table stays the
    // record.
    if (!FVisibleFlag || field < 1 || field > FieldCount || line < 1 || line > RowCount() || !OnScreen(line))
        return;
    const int v = line - FTopRow + 1;
    TVisibleRow &r = FRows[v];
    const auto &f = FLines[line].f;
    // FShowing makes AmountChanging and ForeignChanging skip writing back to the line. The
    // one-side check in AmountChanging still runs, which is why RefreshVisibleRows empties both
    // sides first.
    FShowing = true;
    switch (field) {
    case 1:
        r.summary = f[1];
        update(SummaryCellRect(v));
        break;
    case 2:
    case 6:
        // The subject cell shows the code, a space and the name, with the detail after an arrow
        // when it is set.
        r.subject = f[5] + QLatin1Char(' ') + f[2];
        // For code "1001", name "Cash" and detail "Petty", the cell reads "1001 Cash→Petty".
        if (!f[6].isEmpty())
            r.subject += QStringLiteral("→") + f[6];
        update(SubjectCellRect(v));
        break;
    case DebitSide:
        // Shows the amount parsed from the stored text, so malformed text shows as zero.
        r.debit->SetValue(ParseAmount(f[3]));
        break;
    case CreditSide:
        r.credit->SetValue(ParseAmount(f[4]));
        break;
    case 19:
        r.foreign->SetOutKind(f[19]);
        // The foreign cell takes input only for lines with a currency.
        r.foreign->SetEnabled(!f[19].isEmpty());
        break;
    case 20:
        r.foreign->SetOutRate(ParseAmount(f[20]));
        break;
    case 21:
        r.foreign->AmountEdit()->SetValue(ParseAmount(f[21]));
        break;
    default:
        break;
    }
    FShowing = false;
}

void TVNAccountGrid::ClearCell(int line, int field)
{
    // Unlike ShowCell, there is no check that the line exists, so rows whose line is gone can
    // still be emptied.
    if (!FVisibleFlag || !OnScreen(line))
        return;
    const int v = line - FTopRow + 1;
    TVisibleRow &r = FRows[v];
    FShowing = true;
    switch (field) {
    case 1:
        r.summary.clear();
        update(SummaryCellRect(v));
        break;
    case 2:
        r.subject.clear();
        update(SubjectCellRect(v));
        break;
    case DebitSide:
        r.debit->SetValue(0);
        break;
    case CreditSide:
        r.credit->SetValue(0);
        break;
    case 21:
        // Clearing the foreign cell empties its amount, currency and rate together, so fields 19
        // and 20 need no case of their own.
        r.foreign->Clear();
        break;
    default:
        break;
    }
    FShowing = false;
}

void TVNAccountGrid::EnableVisibleRow(int v, bool enabled)
{
    TVisibleRow &r = FRows[v];
    // The text cells are painted by the grid, so their enabled state is a flag that is repainted
    // only when it changes.
    if (r.enabled != enabled) {
        r.enabled = enabled;
        update(SummaryCellRect(v).united(SubjectCellRect(v)));
    }
    // Rows past the last line are disabled.
    r.debit->setEnabled(enabled);
    r.credit->setEnabled(enabled);
    // The foreign cell takes input only for a line with a currency.
    r.foreign->SetEnabled(enabled && !Field(FTopRow + v - 1, 19).isEmpty());
}

void TVNAccountGrid::RefreshVisibleRows()
{
    for (int v = 1; v <= VisibleRows; ++v) {
        const int line = FTopRow + v - 1;
        // The rows below the last line are disabled and left empty.
        const bool shown = line <= RowCount();
        EnableVisibleRow(v, shown);
        // Both sides are emptied first, so that the one-side check does not refuse
        // the new line's amount because of the amount the row showed before.
        for (int f : {1, 2, 3, 4, 21})
            ClearCell(line, f);
        // Shows only fields with a screen form; the subject cell also carries the code and detail.
        if (shown) {
            for (int f : {1, 2, 3, 4, 19, 20, 21})
                ShowCell(line, f);
        }
    }
    // Runs last, so the locks of the newly shown lines override the blanket enabling above.
    ApplyReadOnly();
}

void TVNAccountGrid::ApplyReadOnly()
{
    // The editor stays editable only when the grid is editable and the current line exists and is
    // not locked.
    const bool editable = !FReadOnly && FRow >= 1 && FRow <= RowCount() && GetRowEditable(FRow);
    FEditor->SetTextReadOnly(!editable);
    FEditor->SetButtonEnabled(editable);
    for (int v = 1; v <= VisibleRows; ++v) {
        const int line = FTopRow + v - 1;
        // Rows past the last line are disabled already, so their locks are left alone.
        if (line > RowCount())
            break;
        // Each row's money cells follow its line's flag, and the grid's read-only state overrides
        // all.
        const bool ro = FReadOnly || !GetRowEditable(line);
        FRows[v].debit->SetReadOnly(ro);
        FRows[v].credit->SetReadOnly(ro);
        FRows[v].foreign->SetReadOnly(ro);
    }
}

void TVNAccountGrid::RefreshDetail()
{
    // Without a current line every label reads from empty fields, so all of them empty except the
    // partner caption.
    static const std::array<QString, FieldCount + 1> none;
    const auto &f = (FRow >= 1 && FRow <= RowCount()) ? FLines[FRow].f : none;
    // The quantity is shown followed by field 13, and only when nonzero.
    FDetail[8]->setText(ParseAmount(f[8]) != 0 ? f[8] + QLatin1Char(' ') + f[13] : QString());
    // The price is hidden when zero.
    FDetail[9]->setText(ParseAmount(f[9]) != 0 ? f[9] : QString());
    for (int field : {10, 11, 12, 14, 15, 16, 17})
        FDetail[field]->setText(f[field]);
    // Field 18 falls back to the partner caption when empty.
    FDetail[18]->setText(f[18].isEmpty() ? PartnerCaption : f[18]);
    for (int field : {8, 9, 10, 11, 12, 14, 15, 16, 17, 18})
        FDetail[field]->adjustSize();
    update();
}

// ---- TVNAccountGrid: totals and amounts ------------------------------------------------

void TVNAccountGrid::SumDebit()
{
    FDebitSum = 0;
    // Sums every line, not only those on screen, from the numeric copies StoreField keeps.
    for (int line = 1; line <= RowCount(); ++line)
        FDebitSum += FLines[line].debit;
}

void TVNAccountGrid::SumCredit()
{
    FCreditSum = 0;
    for (int line = 1; line <= RowCount(); ++line)
        FCreditSum += FLines[line].credit;
}

void TVNAccountGrid::ShowTotal(int side)
{
    if (side == DebitSide)
        FDebitTotal->SetValue(FDebitSum);
    else
        FCreditTotal->SetValue(FCreditSum);
}

void TVNAccountGrid::UpdateTotal(int side)
{
    // Recomputes one side and shows it in the matching total cell.
    side == DebitSide ? SumDebit() : SumCredit();
    ShowTotal(side);
}

// Used when totals may be stale on both sides, as after deleting a line or turning
// auto-calculation on.
void TVNAccountGrid::CalcTotals()
{
    SumDebit();
    SumCredit();
    ShowTotal(DebitSide);
    ShowTotal(CreditSide);
}

void TVNAccountGrid::AmountChanging(int v, int side, double value, bool &canChange)
{
    // Compares against the other cell's shown value, not the line, so the screen and the line must
    // agree.
    const TTovVoucherEdit *other = SideEdit(v, side == DebitSide ? CreditSide : DebitSide);
    // Zero amounts always pass, so a side can be cleared while the other holds an amount.
    if (EditorAmount(value) != 0 && other->Value() != 0) {
        ShowVoucherWarning(side == DebitSide ? DebitRefusedText : CreditRefusedText);
        canChange = false;
        return;
    }
    const int line = FTopRow + v - 1;
    // Amounts pushed by ShowCell, and rows with no line, are accepted without touching the table.
    if (FShowing || line > RowCount())
        return;
    // Stored rounded to two decimals, as the editor rounds it.
    StoreField(line, side, AmountText(value));
    if (FAutoCalcTotal)
        UpdateTotal(side);
}

void TVNAccountGrid::ForeignChanging(int v, double amount, bool &canChange)
{
    const int line = FTopRow + v - 1;
    // During ShowCell, or on a row without a line, the amount is accepted without being stored.
    if (FShowing || line > RowCount())
        return;
    if (!ApplyForeignAmount(line, amount))
        canChange = false;
}

bool TVNAccountGrid::ApplyForeignAmount(int line, double amount)
{
    const auto &f = FLines[line].f;
    const bool hasCurrency = !f[19].isEmpty();
    // The local amount is the foreign amount times the stored rate: 100 at rate 6.5 gives 650.
    const double local = amount * ParseAmount(f[20]);
    // A local amount the money cells cannot hold is refused with the foreign amount,
    // so that the line and the screen never disagree.
    if (hasCurrency && !FitsMoneyCells(local))
        return false;
    // Lines without a currency keep only the foreign amount.
    StoreField(line, 21, AmountText(amount));
    if (!hasCurrency)
        return true;
    // The local amount goes to credit when the credit field already holds more than 0.0001, and to
    // debit otherwise.
    const int side = std::fabs(ParseAmount(f[4])) <= 0.0001 ? DebitSide : CreditSide;
    StoreField(line, side, AmountText(local));
    // ShowCell sets FShowing, so the shown amount does not pass back through AmountChanging into
    // the line.
    ShowCell(line, side);
    if (FAutoCalcTotal)
        UpdateTotal(side);
    return true;
}

void TVNAccountGrid::EditRate(int v)
{
    TOutMoneyEdit *cell = FRows[v].foreign;
    const int line = FTopRow + v - 1;
    // Only an enabled, shown and writable foreign cell on an existing line opens the dialog.
    if (!cell->Enabled() || cell->isHidden() || cell->ReadOnly() || line > RowCount())
        return;
    // The dialog starts from the stored rate in RateText form.
    QString text = RateText(ParseAmount(FLines[line].f[20]));
    if (!InputRateDialog(QStringLiteral("修改汇率"), QStringLiteral("请输入新的汇率。"), text))
        return;
    const QString oldRate = FLines[line].f[20];
    // The rate is stored before the amount is recomputed, because ApplyForeignAmount reads it from
    // field 20. Text that does not parse becomes a rate of 0.
    StoreField(line, 20, RateText(ParseAmount(text)));
    // When the new local amount does not fit, the old rate is restored, so the line is unchanged.
    if (!ApplyForeignAmount(line, ParseAmount(FLines[line].f[21]))) {
        StoreField(line, 20, oldRate);
        return;
    }
    // The label shows the stored, rounded rate.
    cell->SetOutRate(ParseAmount(FLines[line].f[20]));
}

void TVNAccountGrid::BalanceAmount(int v, int side)
{
    TTovVoucherEdit *ed = SideEdit(v, side);
    TTovVoucherEdit *other = SideEdit(v, side == DebitSide ? CreditSide : DebitSide);
    if (ed->ReadOnly())
        return;
    // Auto-calculation is turned off so that zeroing the two cells stores zeros without totals
    // work.
    const bool saved = FAutoCalcTotal;
    FAutoCalcTotal = false;
    // Both sides are zeroed first, so the line's own amounts drop out of the sums and the one-side
    // check cannot refuse the new amount.
    ed->SetValue(0);
    other->SetValue(0);
    // Turning auto-calculation back on recomputes and shows both totals without this line.
    SetAutoCalcTotal(true);
    // The difference makes the sides equal: with other debits of 300 and credits of 500, balancing
    // on the debit side enters 200. A negative difference is entered as a red amount.
    ed->SetValue(side == DebitSide ? FCreditSum - FDebitSum : FDebitSum - FCreditSum);
    FAutoCalcTotal = saved;
}

void TVNAccountGrid::SwapAmount(int v, int side)
{
    TTovVoucherEdit *ed = SideEdit(v, side);
    TTovVoucherEdit *other = SideEdit(v, side == DebitSide ? CreditSide : DebitSide);
    if (ed->ReadOnly())
        return;
    const double mine = ed->Value(), others = other->Value();
    // This side is emptied first, so the other side can take the amount without the one-side
    // refusal. A debit of 80 becomes a credit of 80.
    ed->SetValue(0);
    other->SetValue(mine);
    ed->SetValue(others);
    // Focus and the current column follow the amount to the other side.
    other->setFocus();
    SetCol(side == DebitSide ? CreditSide : DebitSide);
    if (OnSelectCells)
        OnSelectCells(this, FRow, FCol);
}

bool TVNAccountGrid::CurrentAmountAllowed() const
{
    // Balance and swap act only on an editable, on-screen debit or credit cell of an existing
    // line.
    return !FReadOnly && FRow >= 1 && FRow <= RowCount() && GetRowEditable(FRow)
           && (FCol == DebitSide || FCol == CreditSide) && OnScreen(FRow);
}

void TVNAccountGrid::BalanceCurrentAmount()
{
    if (CurrentAmountAllowed())
        BalanceAmount(FRow - FTopRow + 1, FCol);
}

void TVNAccountGrid::SwapCurrentAmount()
{
    if (CurrentAmountAllowed())
        SwapAmount(FRow - FTopRow + 1, FCol);
}

bool TVNAccountGrid::CheckCurrentRow() { return CheckRow(FCurVisRow); }

bool TVNAccountGrid::CheckRow(int v)
{
    // Checks the screen row: the subject text must hold more than spaces, since an empty code and
    // name leave only the joining space, and one side must hold an amount.
    if (v >= 1 && v <= VisibleRows && !FRows[v].subject.trimmed().isEmpty()
        && (FRows[v].debit->Value() != 0 || FRows[v].credit->Value() != 0))
        return true;
    ShowVoucherWarning(RowInvalidText);
    return false;
}

// ---- TVNAccountGrid: line count --------------------------------------------------------

void TVNAccountGrid::SetRowCount(int n)
{
    // At least one line is kept, and slot 0 stays unused.
    n = std::max(n, 1);
    // New lines start empty and so are editable.
    FLines.resize(n + 1);
    // Rows whose line is gone are disabled and emptied: they must not go on showing
    // amounts that are no longer in the table.
    for (int v = 1; v <= VisibleRows; ++v) {
        const int line = FTopRow + v - 1;
        // Rows past the new last line are disabled and emptied.
        EnableVisibleRow(v, line <= n);
        if (line > n) {
            for (int f : {1, 2, 3, 4, 21})
                ClearCell(line, f);
        }
    }
    // The current line is pulled back inside the table, and the screen scrolls up if it went off
    // the top.
    if (n < FRow)
        FRow = n;
    if (FRow < FTopRow) {
        SetTopRow(FRow);
        FCurVisRow = 1;
    }
    // Brings the visible row in line with FRow: with FTopRow 3 and FRow 4, a visible row of 5
    // becomes 2.
    if (FCurVisRow + FTopRow > FRow)
        FCurVisRow = FRow - FTopRow + 1;
    // When the current line lands on the bottom row, the screen scrolls one line further.
    if (FCurVisRow == VisibleRows)
        SetTopRow(FTopRow + 1);
    // The range runs two past the last line; ScrollBarScrolled treats any value past the last line
    // as the last line.
    SetScrollMaximum(n + 2);
    SetScrollPosition(FTopRow + FCurVisRow - 1);
}

void TVNAccountGrid::InsertRow(int line)
{
    // Insertion is only before an existing line, so this cannot append.
    CheckLine(line);
    // The new line takes the number given, and later lines move down one.
    FLines.insert(FLines.begin() + line, TLine{});
    // The range grows only when the bar's value is within reach of the new end.
    if (RowCount() + 1 >= FScrollBar->value())
        SetScrollMaximum(RowCount() + 1);
    // The current line's slot now holds the empty new line, so an open text editor is cleared to
    // match.
    if (FRow == line && (FCol == 1 || FCol == 2))
        FEditor->SetText(QString());
    RefreshVisibleRows();
    RefreshDetail();
}

void TVNAccountGrid::DeleteRow(int line)
{
    // The last line is never erased; the grid only returns to the top.
    if (RowCount() == 1) {
        FRow = 1;
        SetTopRow(1);
        RefreshDetail();
        return;
    }
    CheckLine(line);
    // The deleted line's amounts leave the table here; the totals are recomputed below.
    FLines.erase(FLines.begin() + line);
    if (RowCount() + 1 >= FScrollBar->value())
        SetScrollMaximum(RowCount() + 1);
    // Lines below the screen do not change what is shown, so no redisplay is needed.
    if (line < FTopRow + VisibleRows) {
        if (FRow >= line && FRow > 1)
            --FRow;
        // Scrolls up when the current line moved above the top row.
        if (FRow < FTopRow)
            --FTopRow;
        RefreshVisibleRows();
        ShowCurrentCell();
    }
    // The current line may have been the last one, below the screen.
    FRow = std::min(FRow, RowCount());
    // Recomputes and shows both totals, since the deleted amounts are gone.
    CalcTotals();
    RefreshDetail();
}

// ---- TVNAccountGrid: current cell and navigation ---------------------------------------

bool TVNAccountGrid::CanLeaveCell(int line, int c) const
{
    // Every navigation path asks this first; it holds for any existing line and any column up to
    // 19.
    return line >= 1 && line <= RowCount() && c >= 1 && c <= 19;
}

QString TVNAccountGrid::EditText() const { return FEditor->Text(); }
void TVNAccountGrid::SetEditText(const QString &text) { FEditor->SetText(text); }

void TVNAccountGrid::SetScrollPosition(int p)
{
    // Signals are blocked, so code moves never re-enter ScrollBarScrolled.
    const QSignalBlocker block(FScrollBar);
    FScrollBar->setValue(p);
}

void TVNAccountGrid::SetScrollMaximum(int max)
{
    const QSignalBlocker block(FScrollBar);
    // The maximum never drops below 1, the bar's minimum.
    FScrollBar->setMaximum(std::max(1, max));
}

void TVNAccountGrid::GoToCell(int v, int c)
{
    // Columns 1 to 20 pass, but only columns 1 to 5 are handled by FocusCell.
    if (v >= 1 && v <= VisibleRows && c >= 1 && c <= 20)
        FocusCell(v, c);
}

void TVNAccountGrid::FocusCell(int v, int c)
{
    // Text cells go through the shared editor; money cells take the focus themselves.
    switch (c) {
    case 1:
    case 2:
        // The text cell takes the focus from the in-place editor, which is left.
        if (FRows[v].enabled)
            HideEditor();
        TextCellEntered(v, c);
        break;
    case DebitSide:
    case CreditSide:
        // Disabled cells, such as rows past the last line, are skipped.
        if (SideEdit(v, c)->isEnabled()) {
            SideEdit(v, c)->setFocus(Qt::OtherFocusReason);
            MoneyCellEntered(v, c);
        }
        break;
    case 5:
        // The foreign cell's amount editor takes the focus when the line has a currency.
        if (FRows[v].foreign->Enabled()) {
            FRows[v].foreign->AmountEdit()->setFocus(Qt::OtherFocusReason);
            MoneyCellEntered(v, 5);
        }
        break;
    default:
        break;
    }
}

void TVNAccountGrid::TextCellEntered(int v, int c)
{
    // Rows without a line cannot be entered.
    if (!FRows[v].enabled)
        return;
    // Re-entering the current cell shows the editor again without moving or notifying.
    if (c == FCol && FTopRow + v - 1 == FRow) {
        SetEditedCell(v, c);
        ShowTextEditor();
        return;
    }
    // MoveToCell may keep the current cell, and then nothing else happens.
    if (!MoveToCell(v, c))
        return;
    // The scroll bar mirrors the current line.
    SetScrollPosition(FRow);
    SetEditedCell(v, c);
    ShowTextEditor();
    if (OnSelectCells)
        OnSelectCells(this, FRow, FCol);
    RefreshDetail();
}

bool TVNAccountGrid::MoveToCell(int v, int c)
{
    // When the current cell cannot be left it keeps the focus, and the move is refused.
    if (!CanLeaveCell(FRow, FCol)) {
        GoToCell(FCurVisRow, FCol);  // the current cell keeps the focus
        return false;
    }
    FCurVisRow = v;
    FCol = c;
    // The line follows from the screen row and the top row.
    FRow = FTopRow + v - 1;
    return true;
}

void TVNAccountGrid::SetEditedCell(int v, int c)
{
    // The previous cell is repainted so its text, hidden under the editor, shows again.
    if (FEditedV)
        update(TextCellRect(FEditedV, FEditedC));
    FEditedV = v;
    FEditedC = c;
}

void TVNAccountGrid::ShowTextEditor()
{
    // Only summary and subject columns have the editor.
    if (FCol != 1 && FCol != 2)
        return;
    // Without an edited cell, the editor goes to row 1's summary.
    const int v = FEditedV ? FEditedV : 1;
    const int c = FEditedV ? FEditedC : 1;
    const QRect cell = TextCellRect(v, c);
    // Keeps the editor's own half-row height and covers the top of the cell.
    FEditor->setGeometry(cell.left(), cell.top(), cell.width(), FEditor->height());
    // The summary edits the shown text, but the subject column edits the line's code, field 5, not
    // the composite subject shown in the cell.
    FEditor->SetText(FCol == 1 ? FRows[v].summary : Field(FRow, 5));
    // The screen row is stored on the editor as its "Tag" property, for code that gets the editor
    // as sender.
    FEditor->setProperty("Tag", v);
    // The lock is set for the new line before the editor shows.
    ApplyReadOnly();
    FEditor->raise();
    FEditor->show();
    FEditor->Edit()->setFocus(Qt::OtherFocusReason);
    update(cell);
}

void TVNAccountGrid::EditorExited()
{
    // Hiding or clearing the focus below can send another focus-out; FExiting turns that nested
    // call into a no-op.
    if (FExiting || FEditor->isHidden())
        return;
    FExiting = true;
    // The owner is told before the editor hides, while it still holds the edited text.
    if (OnButtonEditExit)
        OnButtonEditExit(FEditor);
    // Drop the focus first, so that hiding the editor does not pass it on.
    if (FEditor->Edit()->hasFocus())
        FEditor->Edit()->clearFocus();
    // The cell's text is repainted once the editor is gone.
    FEditor->hide();
    FExiting = false;
    update(FEditedV ? TextCellRect(FEditedV, FEditedC) : SummaryCellRect(1));
}

void TVNAccountGrid::HideEditor()
{
    // Hiding the editor while it has the keyboard is leaving it: the owner takes the text.
    if (!FEditor->isHidden() && FEditor->Edit()->hasFocus())
        EditorExited();
    else
        FEditor->hide();
}

void TVNAccountGrid::MoneyCellEntered(int v, int c)
{
    // Column 5 means the foreign cell's amount editor; columns 3 and 4 mean the debit and credit
    // editors.
    const QWidget *cell = c == 5 ? static_cast<QWidget *>(FRows[v].foreign->AmountEdit()) : SideEdit(v, c);
    if (!cell->isEnabled())
        return;
    // Clicking the current cell again changes nothing.
    if (c == FCol && FTopRow + v - 1 == FRow)
        return;
    if (!MoveToCell(v, c))
        return;
    // The editor's lock follows the newly current line.
    ApplyReadOnly();
    SetScrollPosition(FRow);
    if (OnSelectCells)
        OnSelectCells(this, FRow, FCol);
    RefreshDetail();
}

void TVNAccountGrid::SelectTextCell(int v, int c)
{
    // A row or column outside the text cells only hides the editor.
    if (v < 1 || v > VisibleRows || c < 1 || c > 2) {
        HideEditor();
        return;
    }
    SetEditedCell(v, c);
    // Sets only the screen row; the caller has already set FRow.
    FCurVisRow = v;
    SetScrollPosition(v + FTopRow - 1);
    ShowTextEditor();
}

void TVNAccountGrid::ShowCurrentCell()
{
    // Money and foreign columns get the widget focus, and text columns get the editor, but only
    // when the line is on screen.
    if (FCol > 2) {
        HideEditor();
        GoToCell(FRow - FTopRow + 1, FCol);
    } else if (OnScreen(FRow)) {
        SelectTextCell(FRow - FTopRow + 1, FCol);
    }
}

void TVNAccountGrid::SetCol(int c)
{
    // Columns 1 to 6 are accepted, and an unchanged column does nothing.
    if (!CanLeaveCell(FRow, FCol) || c == FCol || c < 1 || c > 6)
        return;
    FCol = c;
    ShowCurrentCell();
}

void TVNAccountGrid::SetRow(int line)
{
    if (!CanLeaveCell(FRow, FCol) || line == FRow)
        return;
    // Lines outside the table are ignored, but the detail labels are still refreshed.
    if (line >= 1 && line <= RowCount()) {
        FRow = line;
        ShowCurrentCell();
    }
    RefreshDetail();
}

void TVNAccountGrid::SetTopRow(int t)
{
    // The top line must exist, and moving it redisplays every row.
    if (!CanLeaveCell(FRow, FCol) || t == FTopRow || t < 1 || t > RowCount())
        return;
    FTopRow = t;
    RefreshVisibleRows();
}

void TVNAccountGrid::SetCurrentVisibleRow(int v)
{
    if (v == FCurVisRow || v < 1 || v > VisibleRows)
        return;
    FCurVisRow = v;
    // The current line follows the new screen row.
    FRow = v + FTopRow - 1;
    // GoToCell focuses the cell through FocusCell, and ShowCurrentCell then puts the editor or
    // focus there.
    GoToCell(v, FCol);
    ShowCurrentCell();
    RefreshDetail();
}

void TVNAccountGrid::NextCell()
{
    if (!CanLeaveCell(FRow, FCol))
        return;
    const int w = FRow - FTopRow + 1;
    // Tab order is summary, subject, debit, credit, then the next line's summary; the foreign cell
    // goes to debit.
    switch (FCol) {
    case 5:
        GoToCell(w, DebitSide);
        break;
    case CreditSide:
        // On the last line, credit wraps to its own summary and no line is added.
        if (FRow == RowCount()) {
            GoToCell(w, 1);  // the last line: back to its summary, no line is added
        } else if (FCurVisRow == VisibleRows) {
            // At the bottom row the screen scrolls first, and the new line comes up on the same
            // bottom row.
            SetTopRow(FTopRow + 1);
            GoToCell(VisibleRows, 1);
        } else if (FRow >= FTopRow) {
            GoToCell(w + 1, 1);
        }
        break;
    case 1:
    case 2:
    case DebitSide:
        // Summary, subject and debit step one column right.
        GoToCell(w, FCol + 1);
        break;
    default:
        break;
    }
}

void TVNAccountGrid::NextRow()
{
    if (!CanLeaveCell(FRow, FCol))
        return;
    // Down on the last line appends a new one, but only after AppendRow checks the current line.
    if (FRow == RowCount()) {
        AppendRow();
    } else if (FCurVisRow == VisibleRows) {
        // At the bottom row the screen scrolls one line and the column stays.
        SetTopRow(FTopRow + 1);
        GoToCell(VisibleRows, FCol);
    } else if (FRow >= FTopRow) {
        // Otherwise the cell one row lower takes the focus.
        GoToCell(FRow - FTopRow + 2, FCol);
    }
}

void TVNAccountGrid::PriorRow()
{
    if (!CanLeaveCell(FRow, FCol))
        return;
    if (FRow == FTopRow && FTopRow > 1) {
        SetTopRow(FTopRow - 1);
        GoToCell(1, FCol);
    } else if (FTopRow < FRow) {
        // Otherwise the cell one row higher takes the focus.
        GoToCell(FRow - FTopRow, FCol);
    }
}

void TVNAccountGrid::AppendRow()
{
    // A read-only editor, whether the grid or the line is locked, blocks appending.
    if (FEditor->TextReadOnly())
        return;
    // The current line must have a subject and an amount before another line is added.
    if (!CheckRow(FCurVisRow))
        return;
    // The new line gets empty fields.
    FLines.emplace_back();
    FRow = RowCount();
    // The range grows by one from its current maximum.
    SetScrollMaximum(FScrollBar->maximum() + 1);
    // A new line past the bottom row scrolls the screen; otherwise the next row is enabled and
    // made current.
    if (FCurVisRow == VisibleRows) {
        SetTopRow(FTopRow + 1);
    } else {
        EnableVisibleRow(FCurVisRow + 1, true);
        SetCurrentVisibleRow(FCurVisRow + 1);
    }
    // The cursor then goes to the new line's summary.
    GoToCell(FCurVisRow, 1);
}

void TVNAccountGrid::ScrollBarScrolled(int p)
{
    // When the current cell cannot be left, the bar snaps back to the current line.
    if (!CanLeaveCell(FRow, FCol)) {
        SetScrollPosition(FTopRow + FCurVisRow - 1);
        RefreshDetail();
        return;
    }
    if (p == FRow)
        return;
    // Values past the last line, which the range allows, mean the last line.
    if (p > RowCount()) {
        FRow = RowCount();
    } else {
        HideEditor();
        FRow = p;
    }
    // The screen scrolls so the new current line sits at the top or bottom edge, or only the
    // current row moves when the line is already shown.
    if (FRow < FTopRow) {
        SetTopRow(FRow);
        GoToCell(1, FCol);
    } else if (FTopRow + VisibleRows - 1 < FRow) {
        SetTopRow(FRow - VisibleRows + 1);
        GoToCell(VisibleRows, FCol);
    } else {
        SetCurrentVisibleRow(FRow - FTopRow + 1);
    }
    if (OnSelectCells)
        OnSelectCells(this, FRow, FCol);
    RefreshDetail();
}

void TVNAccountGrid::EnterKey(QObject *sender)
{
    // An owner's Enter handler replaces the default of moving to the next cell.
    if (OnEnterKeyDown)
        OnEnterKeyDown(sender);
    else
        NextCell();
}

bool TVNAccountGrid::CellKey(int key, QObject *sender, bool tab)
{
    // True means the key was used. Tab is used only when allowed, so foreign cells leave it to the
    // focus order.
    switch (key) {
    case Qt::Key_Tab:
        if (!tab)
            return false;
        NextCell();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterKey(sender);
        return true;
    case Qt::Key_Up:
        PriorRow();
        return true;
    case Qt::Key_Down:
        NextRow();
        return true;
    default:
        return false;
    }
}

// ---- TVNAccountGrid: mouse and focus ---------------------------------------------------

int TVNAccountGrid::TextCellAt(const QPoint &pos, int &v) const
{
    // The loop leaves v on the row it matched.
    const bool editing = !FEditor->isHidden();
    for (v = 1; v <= VisibleRows; ++v) {
        for (int c : {1, 2}) {
            // The cell under the editor is skipped, so clicks on its lower half are not taken as
            // entering it again.
            if (editing && v == FEditedV && c == FEditedC)
                continue;
            if (TextCellRect(v, c).contains(pos))
                return c;
        }
    }
    return 0;
}

void TVNAccountGrid::mousePressEvent(QMouseEvent *e)
{
    int v = 0;
    // A click on a text cell enters it through the same path as keyboard navigation.
    if (const int c = TextCellAt(e->position().toPoint(), v)) {
        if (FRows[v].enabled)
            HideEditor();
        TextCellEntered(v, c);
        return;
    }
    // Clicks elsewhere go to the owner with the button, modifiers and position.
    if (OnMouseDown)
        OnMouseDown(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

// A double-click is handled as a second press.
void TVNAccountGrid::mouseDoubleClickEvent(QMouseEvent *e) { mousePressEvent(e); }

void TVNAccountGrid::focusInEvent(QFocusEvent *)
{
    // When the grid itself gets the focus, a money column is set back to the summary and the text
    // editor takes over.
    if (FCol == DebitSide || FCol == CreditSide)
        FCol = 1;
    ShowTextEditor();
}
