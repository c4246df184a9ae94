/*
 * Makes Qt usable for one call: it creates and owns a QApplication when none exists, or else
 * borrows the host's one only if that is a widget application on this thread. Usable reports which
 * case holds.
 */
#include "QtCallScope.h"

#include "Fonts.h"

#include <QApplication>
#include <QThread>

namespace {
// QApplication keeps references to these for its whole life.
int argumentCount = 1;
char programName[] = "KelPaydll";
char *arguments[] = {programName, nullptr};
} // namespace

TQtCallScope::TQtCallScope()
{
    if (QCoreApplication::instance() == nullptr) {
        m_own = std::make_unique<QApplication>(argumentCount, arguments);
        QApplication::setQuitOnLastWindowClosed(false);
        InstallFontSubstitutes();
        m_usable = true;
        return;
    }
    // A borrowed instance counts only if it supports widgets and lives on the calling thread.
    m_usable = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr
               && QCoreApplication::instance()->thread() == QThread::currentThread();
}

TQtCallScope::~TQtCallScope() = default;
