// The kit's number edit box.

#include "ZrFloatEdit.h"

#include "ZrKit.h"

#include <QKeyEvent>

namespace {
const QChar Separator = QLatin1Char('.');
const QChar Minus = QLatin1Char('-');
} // namespace

// SetValue(0) runs through the default range 0 .. 99999999.9 with one decimal, so a new box shows
// "0.0".
TZrFloatEdit::TZrFloatEdit(QWidget *parent) : QLineEdit(parent) { SetValue(0); }

void TZrFloatEdit::ShowError() const
{
    // ErrorMessage starts as NoMessage, so clamping and rejected texts stay silent until a message
    // is set.
    if (ErrorMessage != NoMessage)
        ZrShowWarning(ErrorMessage);
}

void TZrFloatEdit::SetDigits(int digits)
{
    // The value is set again so the text shows the new precision; for example, 3.14159 with 2
    // digits becomes "3.14".
    m_digits = qBound(0, digits, 18);
    SetValue(GetValue());
}

void TZrFloatEdit::SetMin(double value)
{
    // A minimum above the maximum is refused and collapses to a one-value range. The current value
    // is then clamped into the new range.
    if (value > m_max) {
        ZrShowWarning(QStringLiteral("Min-Value has to be less than or equal to Max-Value !"));
        m_min = m_max;
    } else {
        m_min = value;
    }
    SetValue(GetValue());
}

void TZrFloatEdit::SetMax(double value)
{
    if (value < m_min) {
        ZrShowWarning(QStringLiteral("Max-Value has to be greater than or equal to Min-Value !"));
        m_max = m_min;
    } else {
        m_max = value;
    }
    SetValue(GetValue());
}

bool TZrFloatEdit::ReadText(double &value) const
{
    const QString t = text().trimmed();
    // These partial texts can appear while typing, and they count as zero rather than as errors.
    if (t.isEmpty() || t == QString(Minus) || t == QString(Separator)) {
        value = 0;
        return true;
    }
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

double TZrFloatEdit::GetValue() const
{
    double value = 0;
    // A text that is no number yields Min.
    return ReadText(value) ? value : m_min;
}

void TZrFloatEdit::SetValue(double value)
{
    // Out-of-range values are clamped; with a range of 0 .. 100 and 1 digit, SetValue(150) shows
    // "100.0".
    if (value > m_max) {
        value = m_max;
        ShowError();
    } else if (value < m_min) {
        value = m_min;
        ShowError();
    }
    setText(QString::number(value, 'f', m_digits));
}

bool TZrFloatEdit::Refused(QChar key, const QString &result) const
{
    // result is the text as it would look after the key replaces the selection or is inserted at
    // the cursor. A minus is allowed only when Min is below zero and the minus ends up first. The
    // last check limits decimals: with Digits 2, typing "4" at the end of "1.23" gives three
    // decimals and is refused.
    if (!key.isDigit() && key != Separator && key != Minus)
        return true;
    if (result.count(Separator) > 1 || result.count(Minus) > 1)
        return true;
    if (key == Minus && (m_min >= 0 || result.indexOf(Minus) != 0))
        return true;
    if (key == Separator && m_digits == 0)
        return true;
    const qsizetype separator = result.indexOf(Separator);
    return separator >= 0 && result.size() - separator - 1 > m_digits;
}

void TZrFloatEdit::keyPressEvent(QKeyEvent *event)
{
    // Escape restores the value the box had when it got the focus.
    if (event->key() == Qt::Key_Escape) {
        SetValue(m_remembered);
        selectAll();
        return;
    }
    const QString typed = event->text();
    // Keys that insert no single printable character, such as Backspace, arrows and Ctrl
    // shortcuts, go to the base class unchecked.
    if (typed.size() != 1 || !typed[0].isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar key = typed[0];
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    QString result = text();
    // With no selection, selectedText() is empty, so this inserts the key at the cursor.
    result.replace(start, selectedText().size(), key);
    if (Refused(key, result))
        return;
    // A lone "-" becomes "-0" and a lone "." becomes "0.0", each with the final 0 selected so the
    // next digit replaces it.
    if (result == QString(Minus)) {
        setText(QStringLiteral("-0"));
        setSelection(1, 1);
    } else if (result == QString(Separator)) {
        setText(QStringLiteral("0.0"));
        setSelection(2, 1);
    } else {
        QLineEdit::keyPressEvent(event);
    }
}

void TZrFloatEdit::focusInEvent(QFocusEvent *event)
{
    // The remembered value is what Escape restores, and what a bad text reverts to when the focus
    // leaves.
    m_remembered = GetValue();
    QLineEdit::focusInEvent(event);
}

void TZrFloatEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    double value = 0;
    // A text that is no number, or that lies outside Min .. Max, is reported, replaced by the
    // remembered value and selected.
    if (!ReadText(value) || value < m_min || value > m_max) {
        ShowError();
        setText(QString::number(m_remembered, 'f', m_digits));
        selectAll();
        // The box keeps the focus until its text is good.
        QMetaObject::invokeMethod(this, [this] { setFocus(); }, Qt::QueuedConnection);
        return;
    }
    // A good text is reformatted to Digits decimals; for example, "5" becomes "5.0".
    setText(QString::number(value, 'f', m_digits));
}
