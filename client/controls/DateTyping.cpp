#include "DateTyping.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class TDateTypingFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *box = qobject_cast<QDateTimeEdit *>(watched);
        if (!box)
            return false;
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() != 1 || !(typed[0].isPunct() || typed[0] == QLatin1Char(' ')))
            return false;
        const QLineEdit *line = box->findChild<QLineEdit *>();
        if (!line)
            return false;
        const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        return at > 0 && !line->text().at(at - 1).isDigit();
    }
};

} // namespace

void InstallDateTyping(QApplication &app)
{
    app.installEventFilter(new TDateTypingFilter(&app));
}
