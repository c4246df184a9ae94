#include "DateTyping.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool IsSeparator(QChar c)
{
    return c.isPunct() || c.isSymbol() || c == u' ' || (c.unicode() >= 0x2E80 && !c.isDigit());
}

// A box shown as year, month and day where month or day may have one digit ("yyyy年M月d日"):
// its sections have no fixed width, so the box's own typing cannot tell "03" from "3" and
// the end of a section from its next digit. Such a box takes typed digits here.
bool TakesTypedDates(const QDateTimeEdit *box)
{
    if (box->sectionCount() != 3 || box->sectionAt(0) != QDateTimeEdit::YearSection
        || box->sectionAt(1) != QDateTimeEdit::MonthSection || box->sectionAt(2) != QDateTimeEdit::DaySection)
        return false;
    const QString format = box->displayFormat();
    return !format.contains(QLatin1String("MM")) || !format.contains(QLatin1String("dd"));
}

// What was typed since the box took the focus, a click or another key: the section it began
// in and the digits of each section so far.
struct TypedDate {
    int first = 0;       // 0 year, 1 month, 2 day
    QString digits[3];
    int section = 0;     // the section the next digit goes to
};

// Whether a digit more makes the section a valid number still (month 1..12, day 1..31).
bool Extends(int section, const QString &digits, QChar digit)
{
    if (section == 0)
        return digits.size() < 4;
    if (digits.size() != 1)
        return false;
    const int value = (digits + digit).toInt(), most = section == 1 ? 12 : 31;
    return value >= 1 && value <= most;
}

// Whether no digit can extend the section any more.
bool Complete(int section, const QString &digits)
{
    if (section == 0)
        return digits.size() == 4;
    if (digits.size() >= 2)
        return true;
    for (char d = '0'; d <= '9'; ++d)
        if (Extends(section, digits, QLatin1Char(d)))
            return false;
    return true;
}

class TDateTypingFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QDateTimeEdit *>(watched);
        if (!box)
            return false;
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
            m_typed.remove(box);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        const bool digit = typed.size() == 1 && typed[0].isDigit();
        const bool separator = typed.size() == 1 && !digit && IsSeparator(typed[0]);
        if (!TakesTypedDates(box)) {
            const QLineEdit *line = box->findChild<QLineEdit *>();
            if (!line)
                return false;
            // The whole date selected (Ctrl+A): the box's own typing would change no section
            // at all, so a date typed over it starts at its first section.
            if (digit && line->hasSelectedText() && line->selectedText() == line->text()) {
                box->setSelectedSection(box->sectionAt(0));
                return false;
            }
            // A separator typed at the start of a section: after a full year the box has
            // moved on to the month by itself, so the "-" must not move it on once more.
            if (!separator)
                return false;
            const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            return at > 0 && !line->text().at(at - 1).isDigit();
        }
        if (!digit && !separator) {
            if (key->modifiers() == Qt::NoModifier || !typed.isEmpty())
                m_typed.remove(box);
            return false;
        }
        Type(box, typed[0]);
        return true;
    }

private:
    void Type(QDateTimeEdit *box, QChar c)
    {
        auto found = m_typed.find(box);
        // Typing on after a full date, or in a section chosen since, starts a new date.
        if (found != m_typed.end() && (found->section > 2 || box->currentSectionIndex() != found->section)) {
            m_typed.erase(found);
            found = m_typed.end();
        }
        if (found == m_typed.end()) {
            if (!c.isDigit())
                return;
            const int first = std::max(0, box->currentSectionIndex());
            found = m_typed.insert(box, TypedDate{first, {}, first});
            QObject::connect(box, &QObject::destroyed, this, [this, box] { m_typed.remove(box); });
        }
        TypedDate &t = *found;
        QString &digits = t.digits[t.section];
        if (!c.isDigit()) {
            // A separator ends the section begun; one after a finished section is its own.
            if (!digits.isEmpty())
                ++t.section;
            Show(box, t);
            return;
        }
        if (!digits.isEmpty() && !Extends(t.section, digits, c)) {
            if (t.section == 2)
                return;
            ++t.section;
        }
        t.digits[t.section] += c;
        if (Complete(t.section, t.digits[t.section]))
            ++t.section;
        Show(box, t);
    }

    // The typed sections over the box's date; a year still short of four digits waits.
    static void Show(QDateTimeEdit *box, const TypedDate &t)
    {
        const QDate now = box->date();
        int year = now.year(), month = now.month(), day = now.day();
        if (!t.digits[0].isEmpty() && (t.digits[0].size() == 4 || t.section > 0))
            year = t.digits[0].toInt();
        if (!t.digits[1].isEmpty() && t.digits[1].toInt() >= 1)
            month = t.digits[1].toInt();
        if (!t.digits[2].isEmpty() && t.digits[2].toInt() >= 1)
            day = t.digits[2].toInt();
        const QDate date(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
        if (date.isValid())
            box->setDate(date);
        box->setCurrentSectionIndex(std::min(t.section, 2));
    }

    QHash<QDateTimeEdit *, TypedDate> m_typed;
};

} // namespace

void InstallDateTyping(QApplication &app)
{
    app.installEventFilter(new TDateTypingFilter(&app));
}
