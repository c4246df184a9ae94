#include "ClientApplication.h"

#include "ClientLog.h"
#include "uMessageForm.h"

#include <exception>

TClientApplication::TClientApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TClientApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt cannot unwind through its event loop, so nothing may leave this call.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ReportError(receiver, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportError(receiver, QStringLiteral("未知错误"));
    }
    return false;
}

void TClientApplication::ReportError(QObject *receiver, const QString &text)
{
    qCCritical(lcClient).noquote() << "uncaught error in an event handler of"
                                      << (receiver ? receiver->metaObject()->className() : "?") << ":" << text;
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}
