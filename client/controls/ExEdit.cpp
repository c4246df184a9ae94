/*
 * Implements the form edit box declared in ExEdit.h: its embedded button, typed values kept in
 * step with the text, focus colouring, the underline look and the ledger money mode. TButtonClass
 * and TCurrencyClass keep no widget state of their own; they reach into the box they are built
 * with and relayout or repaint it. Typed values round-trip through ReadTextIntoValue (text to
 * value) and WriteValueAsText (value to text via WriteText), with m_textChanged marking text
 * edited since the last write. In money mode the text holds the amount, m_moneyDigits is rederived
 * from it before each use, and key, mouse and paint handlers work on digit cells counted from the
 * right edge.
 */
#include "ExEdit.h"

#include "MoneyStyle.h"
#include "NumberRoutines.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <climits>
#include <cmath>

namespace {

// Half-period of the money cursor's blink: the bar toggles on each tick, so it is shown for 220 ms
// and hidden for 220 ms.
constexpr int kBlinkMs = 220;
// Largest digit text the box shows (integer and decimal digits together).
constexpr int kMaxMoneyText = 17;

// The glyphs of the embedded button, drawn rather than loaded.
QPixmap MakeGlyph(TButtonGlyphMode mode, bool search)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    // The search flag wins over the mode, so bmSEARCH always draws the lens; bmDOWN draws a filled
    // triangle and any other case draws three dots.
    if (search) {
        p.drawEllipse(QRectF(1.5, 1.5, 6, 6));
        p.drawLine(QPointF(6.8, 6.8), QPointF(10.5, 10.5));
    } else if (mode == bmDOWN) {
        QPainterPath tri;
        tri.moveTo(2, 4);
        tri.lineTo(10, 4);
        tri.lineTo(6, 8.5);
        tri.closeSubpath();
        p.fillPath(tri, Qt::black);
    } else {
        p.setBrush(Qt::black);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(1 + i * 3.7, 7.5, 1.8, 1.8));
    }
    return pm;
}

bool IsDigitChar(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Runs of letters (upper-cased) and of digits; other characters separate them.
QStringList SplitRuns(const QString &text, bool letters)
{
    // Example: "12-Mar-2024" gives ["MAR"] with letters set and ["12", "2024"] without; a run ends
    // where the character kind changes or a separator appears.
    QStringList runs;
    QString cur;
    int kind = 0;  // 1 letters, 2 digits
    const QString up = text.toUpper();
    for (QChar c : up) {
        const int k = c.isLetter() ? 1 : (IsDigitChar(c) ? 2 : 0);
        // A run is kept only when its kind matches the request; separators (kind 0) never add to
        // cur, so only letter and digit runs reach this test.
        if (k != kind && !cur.isEmpty()) {
            if ((kind == 1) == letters)
                runs.append(cur);
            cur.clear();
        }
        kind = k;
        if (k)
            cur += c;
    }
    if (!cur.isEmpty() && (kind == 1) == letters)
        runs.append(cur);
    return runs;
}

// Letters of `wanted` in their order of first appearance in a format.
QString PartOrder(const QString &format, const QString &wanted)
{
    // Example: "dd/MM/yyyy" with wanted "DMY" gives "DMY"; "yyyy-mm-dd" gives "YMD". Repeated
    // letters count once.
    QString order;
    for (QChar c : format.toUpper())
        if (wanted.contains(c) && !order.contains(c))
            order += c;
    return order;
}

int MonthFromName(const QString &run)
{
    // Runs arrive upper-cased, so names are upper-cased too; the default locale, the system locale
    // and US English are tried with long and short names, and 0 means no month matched.
    const QLocale locales[] = {QLocale(), QLocale::system(), QLocale(QLocale::English, QLocale::UnitedStates)};
    for (int m = 1; m <= 12; ++m)
        for (const QLocale &loc : locales)
            if (run == loc.monthName(m, QLocale::LongFormat).toUpper()
                || run == loc.monthName(m, QLocale::ShortFormat).toUpper())
                return m;
    return 0;
}

} // namespace

double ReadTimeTextTolerant(const QString &text)
{
    // Example: a long time format "hh:nn:ss" gives "HNS", so the first number is hours, the second
    // minutes, the third seconds; M and N are both taken as minutes.
    const QString order = PartOrder(FormatSettings.LongTimeFormat, QStringLiteral("HMNSZ"));
    // An AM word changes nothing; a PM word moves the morning hours to the afternoon.
    bool pm = false;
    // Any letter run equal to the program's PM word, "PM" or "P" sets the flag; other words are
    // ignored.
    for (const QString &run : SplitRuns(text, true))
        if (run == FormatSettings.TimePMString.toUpper() || run == QLatin1String("PM") || run == QLatin1String("P"))
            pm = true;
    int h = 0, m = 0, s = 0, ms = 0;
    const QStringList numbers = SplitRuns(text, false);
    // At most four numbers are read; a run that toInt cannot read (too many digits) makes the
    // whole text 0.
    for (int k = 0; k < numbers.size() && k < 4; ++k) {
        bool ok = false;
        const int v = numbers[k].toInt(&ok);
        if (!ok)
            return 0;
        // Numbers past the end of the format's part order fill the milliseconds.
        const QChar part = k < order.size() ? order[k] : QLatin1Char('Z');
        if (part == QLatin1Char('H'))
            h = v;
        else if (part == QLatin1Char('M') || part == QLatin1Char('N'))
            m = v;
        else if (part == QLatin1Char('S'))
            s = v;
        else
            ms = v;
    }
    // Example: "2:30 pm" gives h 2 plus 12 = 14, m 30, so the result is 14.5 / 24 = 0.6041...; "12
    // PM" stays 12 because only hours below 12 move.
    if (pm && h < 12)
        h += 12;
    h %= 24;
    // Extra digits are cut from the right: 4567 becomes 456.
    while (ms >= 1000)
        ms /= 10;
    // Out-of-range minutes and seconds become 0 instead of failing the whole time.
    if (m >= 60)
        m = 0;
    if (s >= 60)
        s = 0;
    const QTime t(h, m, s, ms);
    // The time as a fraction of a day (noon is 0.5); an invalid QTime gives 0.
    return t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0;
}

double ReadDateTextTolerant(const QString &text)
{
    // Blank text is 0, the value WriteValueAsText shows as an empty date.
    if (IsBlankStr(text))
        return 0;
    QString order = PartOrder(FormatSettings.ShortDateFormat, QStringLiteral("DMY"));
    const QDate today = QDate::currentDate();
    // Parts the text does not give keep today's day, month or year.
    int day = today.day(), month = today.month(), year = today.year();
    QString used;
    for (const QString &run : SplitRuns(text, true)) {
        // A month name fills the month and marks M used, so numbers then go to the remaining
        // parts.
        if (const int m = MonthFromName(run)) {
            month = m;
            used += QLatin1Char('M');
        }
    }
    // Hands out the format's parts in order, skipping those already filled; a null QChar means all
    // three are used.
    auto nextUnused = [&]() -> QChar {
        for (QChar c : order)
            if (!used.contains(c))
                return c;
        return QChar();
    };
    const QStringList numbers = SplitRuns(text, false);
    for (int k = 0; k < numbers.size() && k < 3; ++k) {
        bool ok = false;
        const int v = numbers[k].toInt(&ok);
        if (!ok)
            return 0;
        // A number of four or more digits is always the year, wherever it stands.
        if (v >= 1000) {
            year = v;
            used += QLatin1Char('Y');
            continue;
        }
        const QChar part = nextUnused();
        // With every part filled, any further numbers are ignored.
        if (part.isNull())
            break;
        used += part;
        // A number above 12 cannot be a month, so outside the year slot it is taken as the day.
        // Example with order "DMY": "14 Mar 24" gives month 3 from the name, 14 to D, 24 to Y and
        // so year 2024.
        if (part != QLatin1Char('Y') && v > 12)
            day = v;
        else if (part == QLatin1Char('D'))
            day = v;
        else if (part == QLatin1Char('M'))
            month = v;
        else
            year = v;
    }
    if (month > 12) {
        if (day <= 12)
            std::swap(day, month);
        else
            month = 1;
    }
    if (year < 100)
        year += year < 30 ? 2000 : 1900;  // the usual two-digit window 1930..2029
    const QDate d(year, month, day);
    // An impossible date such as 31 February gives 0 rather than a day number.
    return d.isValid() ? DateToDays(d) : 0;
}

// ---- TButtonClass ----------------------------------------------------------------------

QString TButtonClass::Caption() const { return m_edit.m_button->text(); }

// The button shows the text alone when a caption is set and the icon alone when it is empty; the
// layout is redone because the button's width depends on the search glyph and the caption.
void TButtonClass::SetCaption(const QString &caption)
{
    m_edit.m_button->setText(caption);
    if (!caption.isEmpty())
        m_edit.m_button->setIcon(QIcon());
    m_edit.m_button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    m_edit.LayoutButton();
}

// isVisibleTo reports the button's own show/hide state even while the box itself is hidden.
bool TButtonClass::Visible() const { return m_edit.m_button->isVisibleTo(&m_edit); }

void TButtonClass::SetVisible(bool visible)
{
    m_edit.m_button->setVisible(visible);
    m_edit.LayoutButton();
}

bool TButtonClass::Enabled() const { return m_edit.m_button->isEnabledTo(&m_edit); }
void TButtonClass::SetEnabled(bool enabled) { m_edit.m_button->setEnabled(enabled); }
QString TButtonClass::Hint() const { return m_hint; }

void TButtonClass::SetHint(const QString &hint)
{
    m_hint = hint;
    // The hint is kept in m_hint while hidden, so turning ShowHint on later restores the tool tip.
    m_edit.m_button->setToolTip(m_showHint ? hint : QString());
}

void TButtonClass::SetShowHint(bool show)
{
    m_showHint = show;
    m_edit.m_button->setToolTip(show ? m_hint : QString());
}

QPixmap TButtonClass::Glyph() const { return m_edit.m_button->icon().pixmap(12, 12); }

// A custom pixmap ends the search-glyph case, so LayoutButton gives the button the narrower slot.
void TButtonClass::SetGlyph(const QPixmap &glyph)
{
    m_edit.m_button->setIcon(QIcon(glyph));
    m_searchGlyph = false;
    m_edit.LayoutButton();
}

void TButtonClass::SetGlyphMode(TButtonGlyphMode mode)
{
    // Setting the same mode again does not redraw, so a glyph set by SetGlyph survives it.
    if (mode == m_glyphMode)
        return;
    m_glyphMode = mode;
    m_searchGlyph = mode == bmSEARCH;
    m_edit.ApplyGlyph();
}

bool TButtonClass::Flat() const { return m_edit.m_button->autoRaise(); }
void TButtonClass::SetFlat(bool flat) { m_edit.m_button->setAutoRaise(flat); }

void TButtonClass::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    m_edit.m_button->setAutoFillBackground(!transparent);
}

// ---- TCurrencyClass --------------------------------------------------------------------

bool TCurrencyClass::DrawCurrency() const { return m_edit.m_drawCurrency; }

void TCurrencyClass::SetDrawCurrency(bool on)
{
    // Turning money mode on hides the embedded button; turning it off leaves the button hidden
    // until shown again.
    if (on == m_edit.m_drawCurrency)
        return;
    m_edit.m_drawCurrency = on;
    if (on)
        m_edit.m_button->hide();
    m_edit.LayoutButton();
    m_edit.update();
}

QString TCurrencyClass::CurrencySymbol() const { return m_edit.m_symbol; }
void TCurrencyClass::SetCurrencySymbol(const QString &s) { m_edit.m_symbol = s, m_edit.update(); }
int TCurrencyClass::Digits() const { return m_edit.m_digits; }

void TCurrencyClass::SetDigits(int digits)
{
    // Refused values leave the digits and the cursor unchanged.
    if (digits < 1 || digits > 4)
        return;
    m_edit.m_digits = digits;
    // Cell 1 is the last decimal, so digits + 1 is the units place: with 2 digits the cursor goes
    // to cell 3.
    m_edit.m_moneyCursor = digits + 1;
    m_edit.update();
}

QColor TCurrencyClass::BorderColor() const { return m_edit.m_borderColor; }
void TCurrencyClass::SetBorderColor(const QColor &c) { m_edit.m_borderColor = c, m_edit.update(); }
QColor TCurrencyClass::SpliterColor() const { return m_edit.m_spliterColor; }
void TCurrencyClass::SetSpliterColor(const QColor &c) { m_edit.m_spliterColor = c, m_edit.update(); }
QColor TCurrencyClass::DecimalColor() const { return m_edit.m_decimalColor; }
void TCurrencyClass::SetDecimalColor(const QColor &c) { m_edit.m_decimalColor = c, m_edit.update(); }
QColor TCurrencyClass::KiloBitColor() const { return m_edit.m_kiloBitColor; }
void TCurrencyClass::SetKiloBitColor(const QColor &c) { m_edit.m_kiloBitColor = c, m_edit.update(); }
QColor TCurrencyClass::CursorColor() const { return m_edit.m_cursorColor; }
void TCurrencyClass::SetCursorColor(const QColor &c) { m_edit.m_cursorColor = c, m_edit.update(); }

// ---- TCustomExEdit ---------------------------------------------------------------------

TCustomExEdit::TCustomExEdit(QWidget *parent)
    : QLineEdit(parent), m_buttonSettings(*this), m_currencySettings(*this)
{
    // The button is a child of the box, so it is deleted with it; it starts hidden and has no
    // layout slot until shown.
    m_button = new QToolButton(this);
    m_button->setAutoRaise(true);
    m_button->setAutoFillBackground(true);
    m_button->setCursor(Qt::ArrowCursor);
    // NoFocus keeps a click on the button from taking focus away from the text, so focusOutEvent
    // does not run.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->hide();
    ApplyGlyph();
    connect(m_button, &QToolButton::clicked, this, &TCustomExEdit::OnButtonClick);

    // The blink timer only runs while money mode has focus; focusInEvent starts it and
    // focusOutEvent stops it.
    m_blink = new QTimer(this);
    m_blink->setInterval(kBlinkMs);
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_cursorShown = !m_cursorShown;
        update();
    });

    // Only text set outside WriteText marks the value as needing a reread; m_formatting is set
    // during WriteText's own setText.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_formatting)
            m_textChanged = true;
    });
    setFocusPolicy(Qt::StrongFocus);
    SetColor(Qt::white);
    LayoutButton();
}

TCustomExEdit::~TCustomExEdit()
{
    // Cuts the button's signals and stops the timer so neither calls back into this box while it
    // and its children are destroyed.
    disconnect(m_button, nullptr, this, nullptr);
    m_blink->stop();
}

void TCustomExEdit::ApplyGlyph()
{
    m_button->setIcon(QIcon(MakeGlyph(m_buttonSettings.m_glyphMode, m_buttonSettings.m_searchGlyph)));
    m_button->setIconSize(QSize(12, 12));
    LayoutButton();
}

void TCustomExEdit::LayoutButton()
{
    // Hidden: the button is parked just past the right edge with no size and the text gets back
    // the full width.
    const bool shown = m_button->isVisibleTo(this);
    if (!shown) {
        m_button->setGeometry(width() + 1, 0, 0, 0);
        setTextMargins(0, 0, 0, 0);
        return;
    }
    const bool searchGlyph = m_buttonSettings.m_searchGlyph && m_button->text().isEmpty();
    QRect r;
    // Without a frame the search glyph (no caption) gets 16 px, anything else 13 px; a 3D border
    // inset 19 px from the right gets 15 px; a flat frame gets 14 px.
    if (!HasBorder())
        r = searchGlyph ? QRect(width() - 16, 1, 16, height() - 2) : QRect(width() - 14, 1, 13, height() - 2);
    else if (Border3D())
        r = QRect(width() - 19, 0, 15, height() - 4);
    else
        r = QRect(width() - 16, 2, 14, height() - 4);
    m_button->setGeometry(r);
    // The right text margin is the button's width plus 2, e.g. 14 + 2 = 16 px for the flat frame,
    // so typed text never runs under the button.
    setTextMargins(0, 0, r.width() + 2, 0);
}

void TCustomExEdit::resizeEvent(QResizeEvent *e)
{
    QLineEdit::resizeEvent(e);
    LayoutButton();
}

void TCustomExEdit::changeEvent(QEvent *e)
{
    QLineEdit::changeEvent(e);
    // A new font changes the money cell widths and the cursor position, so the whole box is
    // repainted.
    if (e->type() == QEvent::FontChange)
        update();
}

QColor TCustomExEdit::Color() const
{
    return palette().color(QPalette::Base);
}

void TCustomExEdit::SetColor(const QColor &c)
{
    // Base and Window are both set so the text area and the auto-filled background show the same
    // colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
    setAutoFillBackground(true);
}

void TCustomExEdit::SetParentColor(bool on)
{
    m_parentColor = on;
    // The parent's colour is copied once; later changes to the parent's palette are not followed.
    if (on && parentWidget())
        SetColor(parentWidget()->palette().color(QPalette::Window));
}

void TCustomExEdit::SetShowDownLine(bool on)
{
    m_showDownLine = on;
    // The underline look drops the frame and takes the parent's colour; FixNoDownLine forces the
    // framed white look while keeping m_showDownLine as it was.
    if (on && !m_fixNoDownLine) {
        setFrame(false);
        SetParentColor(true);
    } else {
        setFrame(true);
        m_parentColor = false;
        SetColor(Qt::white);
    }
    LayoutButton();
    update();
}

void TCustomExEdit::SetFixNoDownLine(bool on)
{
    m_fixNoDownLine = on;
    // Re-applies the stored underline choice so the new fix setting takes effect at once.
    SetShowDownLine(m_showDownLine);
}

void TCustomExEdit::SetReadOnly(bool on)
{
    setReadOnly(on);
    update();
}

// ---- Typed values ----------------------------------------------------------------------

void TCustomExEdit::WriteText(const QString &t)
{
    // The guard keeps the textChanged handler from flagging this write; the flag is then cleared
    // so value and text count as in step.
    m_formatting = true;
    setText(t);
    m_formatting = false;
    m_textChanged = false;
}

void TCustomExEdit::SetEditType(TEditType type)
{
    m_editType = type;
    if (type != etString)
        Synchronize();
}

void TCustomExEdit::SetFormat(const QString &format)
{
    // Pending edits are read with the old format first, then the value is shown again with the new
    // one.
    ReadTextIntoValue();
    m_format = format;
    WriteValueAsText();
}

void TCustomExEdit::SetAsString(const QString &value)
{
    // clear() empties the text before the new kind is stored, so each setter below starts from
    // blank text.
    clear();
    m_editType = etString;
    setText(value);
}

void TCustomExEdit::SetAsInteger(int value)
{
    clear();
    m_editType = etInteger;
    m_intValue = value;
    WriteValueAsText();
}

void TCustomExEdit::SetAsFloat(double value)
{
    clear();
    m_editType = etFloat;
    m_floatValue = value;
    WriteValueAsText();
}

double TCustomExEdit::AsDate() const
{
    // Whole days only; the time of day in the fraction is dropped.
    return std::trunc(m_dateTimeValue);
}

void TCustomExEdit::SetAsDate(double days)
{
    clear();
    m_editType = etDate;
    m_dateTimeValue = days;
    WriteValueAsText();
}

void TCustomExEdit::SetAsDate(const QDate &date)
{
    SetAsDate(date.isValid() ? double(DateToDays(date)) : 0.0);
}

QDate TCustomExEdit::AsQDate() const
{
    // Day 0 is treated as no date and gives a null QDate.
    return AsDate() == 0 ? QDate() : DaysToDate(int(AsDate()));
}

double TCustomExEdit::AsTime() const
{
    // For a value with a date part this leaves only the time of day, e.g. 45000.75 gives 0.75
    // (18:00).
    return m_dateTimeValue - std::trunc(m_dateTimeValue);
}

void TCustomExEdit::SetAsTime(double dayFraction)
{
    clear();
    m_editType = etTime;
    m_dateTimeValue = dayFraction;
    WriteValueAsText();
}

void TCustomExEdit::SetAsTime(const QTime &time)
{
    SetAsTime(time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0);
}

void TCustomExEdit::Synchronize()
{
    if (m_editType == etString)
        return;
    // Reads the text and writes it back, so the text takes the format CurrentFormat picks for the
    // current focus.
    ReadTextIntoValue();
    WriteValueAsText();
}

void TCustomExEdit::ReadTextIntoValue()
{
    // Text not edited since the last write is not parsed again; the stored value stays exact.
    // Money mode always rereads, since its keys change the text directly.
    if (!m_textChanged && !m_drawCurrency)
        return;
    const QString t = text();
    switch (m_editType) {
    case etString:
        break;
    case etInteger: {
        int i = 0;
        double f = 0;
        // Reset first so text that reads as neither integer nor float gives 0.
        m_intValue = 0;
        if (TextToInt(t, i))
            m_intValue = i;
        else if (TextToFloat(t, f) && std::fabs(f) < double(INT_MAX))
            m_intValue = int(RoundTo(f, 0));
        break;
    }
    case etFloat:
        m_floatValue = TextToFloatOrZero(t);
        break;
    case etTime:
        m_dateTimeValue = ReadTimeTextTolerant(t);
        break;
    case etDate:
        m_dateTimeValue = ReadDateTextTolerant(t);
        break;
    }
}

QString TCustomExEdit::CurrentFormat() const
{
    // The display format applies only while the box is unfocused; while editing, or when no format
    // is set, the plain format of the kind below is used.
    if (!hasFocus() && !m_format.isEmpty())
        return m_format;
    switch (m_editType) {
    case etInteger:
        return QStringLiteral("0");
    case etFloat:
        // With 2 money digits this builds "0.##".
        return QStringLiteral("0.") + QString(m_digits, QLatin1Char('#'));
    case etTime:
        return QStringLiteral("t");
    case etDate:
        return QStringLiteral("ddddd");
    case etString:
        break;
    }
    return QString();
}

void TCustomExEdit::WriteValueAsText()
{
    const QString fmt = CurrentFormat();
    switch (m_editType) {
    case etString:
        return;
    case etInteger:
        WriteText(FormatFloatText(fmt, m_intValue));
        break;
    case etFloat:
        WriteText(FormatFloatText(fmt, m_floatValue));
        break;
    case etTime:
        WriteText(FormatDateTimeText(fmt, DaysToDateTime(m_dateTimeValue)));
        break;
    case etDate:
        // A blank date stays blank rather than turning into today's date.
        WriteText(m_dateTimeValue == 0 ? QString() : FormatDateTimeText(fmt, DaysToDateTime(m_dateTimeValue)));
        break;
    }
}

// ---- Keys, focus, mouse ----------------------------------------------------------------

bool TCustomExEdit::AcceptsChar(QChar c) const
{
    // Backspace, Enter, line feed and Escape always pass so editing and dialog keys keep working
    // in every kind.
    if (c == QLatin1Char('\b') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(27))
        return true;
    switch (m_editType) {
    case etInteger:
        return IsDigitChar(c) || c == QLatin1Char('-');
    case etFloat:
        return IsDigitChar(c) || QStringLiteral("-+Ee.").contains(c);
    case etTime:
        // Time text takes any non-letter plus the letters of AM and PM in either case.
        return !c.isLetter() || QStringLiteral("AaMmPp").contains(c);
    case etString:
    case etDate:
        break;
    }
    return true;
}

void TCustomExEdit::keyPressEvent(QKeyEvent *e)
{
    // Money mode takes keys first; MoneyKey returns false only for keys it leaves to the normal
    // handling below.
    if (m_drawCurrency && !isReadOnly() && MoneyKey(e)) {
        e->accept();
        update();
        return;
    }
    const QString t = e->text();
    // Only single-character input is filtered; keys with no text or several characters go straight
    // to the base handler.
    if (t.size() == 1 && !AcceptsChar(t[0])) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
    const QKeySequence shortcut = m_buttonSettings.m_shortCut;
    // Only the first key combination of the shortcut is compared, after the base handler has seen
    // the key.
    if (!shortcut.isEmpty() && shortcut[0] == e->keyCombination()) {
        e->accept();
        emit OnButtonClick();
    }
}

void TCustomExEdit::focusInEvent(QFocusEvent *e)
{
    // The colour before focus is kept so focusOutEvent can restore it.
    m_savedColor = Color();
    const QColor parentColor = parentWidget() ? parentWidget()->palette().color(QPalette::Window) : QColor();
    // In the underline look with ParentColor set, the parent's window colour is kept while
    // focused, unless it equals the palette's Button colour; every other case takes the focus
    // colour.
    if (m_showDownLine && m_parentColor && parentColor.isValid()
        && parentColor != palette().color(QPalette::Button))
        SetColor(parentColor);
    else
        SetColor(m_focusColor);
    // The underline look shows its button only while focused; focusOutEvent hides it again.
    if (m_showDownLine && !m_drawCurrency) {
        m_button->show();
        LayoutButton();
    }
    if (m_drawCurrency) {
        // Each focus gain starts at the units place with the bar visible at once.
        m_moneyCursor = m_digits + 1;
        m_cursorShown = true;
        m_blink->start();
    }
    QLineEdit::focusInEvent(e);
}

void TCustomExEdit::focusOutEvent(QFocusEvent *e)
{
    // The underline look goes back to the parent's colour; other looks get back the colour saved
    // at focus in.
    if (m_showDownLine && m_parentColor && !m_fixNoDownLine)
        SetParentColor(true);
    else if (m_savedColor.isValid())
        SetColor(m_savedColor);
    // Commits the edited text into the value and rewrites it.
    Synchronize();
    if (m_showDownLine) {
        m_button->hide();
        LayoutButton();
    }
    m_blink->stop();
    m_cursorShown = false;
    QLineEdit::focusOutEvent(e);
}

void TCustomExEdit::mousePressEvent(QMouseEvent *e)
{
    const bool blinking = m_blink->isActive();
    // While money mode is focused and blinking, the base handler is skipped so the hidden text
    // cursor and selection do not move; the first click, before focus, still reaches it to take
    // focus.
    if (!(m_drawCurrency && blinking))
        QLineEdit::mousePressEvent(e);
    if (m_drawCurrency && e->button() == Qt::LeftButton) {
        DeriveMoneyDigits();
        const int cell = MoneyCellWidth();
        // Cells are counted from the right edge: with width 200 and cell 10, a click at x 185
        // gives 15 / 10 + 1, truncated to 2. Clicks outside 1 to digits + 1 leave the cursor where
        // it was.
        const int p = cell > 0 ? int((width() - e->position().x()) / cell + 1) : 0;
        if (p >= 1 && p <= m_moneyDigits.size() + 1)
            m_moneyCursor = p;
        update();
    }
}

void TCustomExEdit::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (m_drawCurrency)
        update();
}

// ---- Money mode --------------------------------------------------------------------------

int TCustomExEdit::MoneyCellWidth() const
{
    return MeasureMoneyCells(font(), font()).CHNWidth;
}

double TCustomExEdit::MoneyAmount() const
{
    return TextToFloatOrZero(text());
}

void TCustomExEdit::ResetMoneyDigits()
{
    // Digits + 1 zeros: with 2 digits "000", i.e. 0.00.
    m_moneyDigits = QString(m_digits + 1, QLatin1Char('0'));
    m_moneyNegative = false;
}

void TCustomExEdit::DeriveMoneyDigits()
{
    const double amount = MoneyAmount();
    m_moneyNegative = amount < 0;
    // The sign goes to m_moneyNegative and the digits hold the absolute amount: with 2 digits,
    // text "-12.5" gives digits "1250" and negative set.
    const QString fixed = FormatFixed(std::fabs(amount), m_digits);
    // Too many digits to show: keep the previous ones.
    if (fixed.size() <= kMaxMoneyText)
        m_moneyDigits = QString(fixed).remove(QLatin1Char('.'));
}

void TCustomExEdit::SetMoneyDigitText(const QString &digits)
{
    QString withPoint = digits;
    // The point goes digits places from the right: "12345" with 2 digits reads as 123.45.
    withPoint.insert(digits.size() - m_digits, QLatin1Char('.'));
    double v = TextToFloatOrZero(withPoint);
    // Typing into a negative amount keeps it negative.
    if (m_moneyNegative)
        v = -v;
    // Rederiving after setText leaves m_moneyDigits in the form the text now gives.
    setText(FormatFixed(v, m_digits));
    DeriveMoneyDigits();
}

bool TCustomExEdit::MoneyKey(QKeyEvent *e)
{
    const int d = m_digits;
    DeriveMoneyDigits();
    QString D = m_moneyDigits;
    const int n = int(D.size());
    int &p = m_moneyCursor;
    // The amount may have been set shorter since the cursor was placed.
    p = qBound(1, p, n + 1);
    switch (e->key()) {
    case Qt::Key_Home:
        // Home goes one cell past the leading digit, at most cell 18 (kMaxMoneyText + 1); End goes
        // to the last decimal.
        p = qMin(n + 1, 18);
        return true;
    case Qt::Key_End:
        p = 1;
        return true;
    case Qt::Key_Left:
        // Left moves toward the leading digits, Right toward the last decimal; at either end false
        // is returned and the key goes on to the normal handling.
        if (p < n) {
            ++p;
            return true;
        }
        return false;
    case Qt::Key_Right:
        if (p > 1) {
            --p;
            return true;
        }
        return false;
    case Qt::Key_Delete:
        if (p <= n) {
            // Digit at cell p is D[n - p]. Integer cells: a lone integer digit becomes 0,
            // otherwise it is removed and the higher digits shift down. Decimal cells: removed
            // with a 0 appended, so "12345" (123.45, 2 digits) at cell 2 becomes "12350", 123.50.
            if (p > d && n - d == 1)
                D[n - p] = QLatin1Char('0');
            else if (p > d)
                D.remove(n - p, 1);
            else
                D.remove(n - p, 1).append(QLatin1Char('0'));
            SetMoneyDigitText(D);
            // Removing a digit can shorten the text, so the cursor is kept within it.
            p = qMin(p, int(m_moneyDigits.size()));
        }
        return true;
    case Qt::Key_Backspace:
        if (p <= n) {
            // Backspace removes the digit one cell to the left of the cursor: "12345" with 2
            // digits at cell 3 (units) becomes "1345", 13.45. At the leading digit nothing is
            // removed; a decimal cell below the first removes the cell above it, appends a 0 and
            // moves the cursor up one.
            if (p > d) {
                if (n - d == 1)
                    D[n - p] = QLatin1Char('0');
                else if (p < n)
                    D.remove(n - p - 1, 1);
            } else if (p < d) {
                D.remove(n - p - 1, 1).append(QLatin1Char('0'));
                ++p;
            }
            if (D != m_moneyDigits)
                SetMoneyDigitText(D);
            // Once the amount is zero the cursor goes back to the units place.
            if (MoneyAmount() == 0)
                p = d + 1;
        }
        return true;
    default:
        break;
    }
    const QString t = e->text();
    if (t.size() != 1 || !t[0].isPrint())
        return false;
    const QChar c = t[0];
    if (c == QLatin1Char('.')) {
        // The point jumps to the first decimal place (cell d).
        p = d;
    } else if (c == QLatin1Char('-')) {
        // Toggles the sign; a second minus must not turn the amount into 0.
        setText(FormatFixed(-MoneyAmount(), d));
        DeriveMoneyDigits();
    } else if (IsDigitChar(c)) {
        // Digits are refused once the amount passes 13 integer nines.
        if (std::fabs(MoneyAmount()) > 9999999999999.0)
            return true;
        const int oldCursor = p;
        // Cell 1 is overwritten. Other decimal cells drop the last decimal and insert the digit,
        // moving the cursor right: "12345" at cell 2 with '9' gives "12394", 123.94. Integer cells
        // insert to the right of the cursor cell, so at the units place the integer part grows
        // calculator-style: '6' gives "123645", 1236.45.
        if (p == 1) {
            D[n - 1] = c;
        } else if (p <= d) {
            D.chop(1);
            D.insert(n - p, c);
            --p;
        } else {
            D.insert(n - p + 1, c);
        }
        QString withPoint = D;
        withPoint.insert(D.size() - d, QLatin1Char('.'));
        // An insertion that would reach 14 integer nines is undone by keeping the old digits and
        // restoring the cursor.
        if (std::fabs(TextToFloatOrZero(withPoint)) < 99999999999999.0)
            SetMoneyDigitText(D);
        else
            p = oldCursor;
    }
    // Any other character is dropped: it would only break the amount.
    return true;
}

QRect TCustomExEdit::MoneyCursorRect() const
{
    const int cell = MoneyCellWidth();
    const QFontMetrics fm(font());
    // The bar spans cell m_moneyCursor counted from the right, inset 2 px on the left and 2 px on
    // the right: width 200, cell 10, cursor 1 gives x 192 to 198. It sits just below the text, at
    // most 3 px above the bottom, 2 px high.
    const int left = int(std::lround(width() - m_moneyCursor * double(cell))) + 2;
    const int right = int(std::lround(width() - (m_moneyCursor - 1) * double(cell))) - 1;
    const int top = qMin((height() + fm.height()) / 2 + 1, height() - 3);
    return QRect(QPoint(left, top), QPoint(right - 1, top + 1));
}

void TCustomExEdit::DrawMoney(QPainter &p)
{
    DeriveMoneyDigits();
    const QRect r = rect();
    // Money mode paints the whole box itself: background, border, cell rules and then the digits,
    // red for a negative amount.
    p.fillRect(r, Color());
    p.setPen(QPen(m_borderColor, 0));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const int cell = MoneyCellWidth();
    // A 3D border takes 4 px off the right of the cell area.
    const QRect area = Border3D() ? r.adjusted(0, 0, -4, 0) : r;
    const bool flatBorder = HasBorder() && !Border3D();
    const TMoneyRuleColors colors{QColor(), m_decimalColor, m_spliterColor, m_kiloBitColor};
    DrawMoneyRules(p, area, cell, m_digits, colors, flatBorder ? 1 : 0, flatBorder ? r.height() - 2 : r.height() - 1);
    p.setFont(font());
    DrawMoneyDigits(p, area, cell, m_moneyDigits, m_moneyNegative ? Qt::red : Qt::black, m_symbol, 1);
    // The bar appears only in the shown phase of the blink, while focused and editable.
    if (hasFocus() && !isReadOnly() && m_cursorShown)
        p.fillRect(MoneyCursorRect(), m_cursorColor);
}

void TCustomExEdit::paintEvent(QPaintEvent *e)
{
    // Money mode replaces the line edit's own painting entirely, so its text and cursor are never
    // drawn.
    if (m_drawCurrency) {
        QPainter p(this);
        DrawMoney(p);
        return;
    }
    QLineEdit::paintEvent(e);
    // The underline is drawn in the text colour along the bottom pixel row, over the base
    // painting.
    if (m_showDownLine && !m_fixNoDownLine) {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Text), 0));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
}

// ---- TExEdit -------------------------------------------------------------------------------

void TExEdit::SetBorderCtl3D(bool on)
{
    m_borderCtl3D = on;
    // The frame is turned on and the button relaid, since Border3D changes its slot in
    // LayoutButton.
    setFrame(true);
    LayoutButton();
    update();
}
