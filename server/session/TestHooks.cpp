/*
 * Implements the test hooks when LEDRA_TEST_HOOKS is defined and does nothing otherwise. reach
 * compares a step's name with environment variables read on its first call and kills or parks the
 * process; throttleClock returns a clock read from a file when one is named.
 */
#include "TestHooks.h"

#ifdef LEDRA_TEST_HOOKS

#include <QDateTime>
#include <QFile>
#include <QThread>
#include <csignal>
#include <cstdio>

namespace server::testhooks {

namespace {

const char *nameOf(Step step)
{
    switch (step) {
    case Step::BackupCopied: return "backup-copied";
    case Step::BackupWriting: return "backup-writing";
    case Step::RestoreExtracted: return "extracted";
    case Step::RestoreChecked: return "checked";
    case Step::RestoreFolded: return "folded";
    case Step::RestoreSwapped: return "swapped";
    case Step::YearArchived: return "archived";
    case Step::YearSwitching: return "switching";
    case Step::DepreciationWritten: return "depreciation-written";
    case Step::PayrollAllocated: return "payroll-allocated";
    }
    // Reached only by a value outside the listed steps.
    return "";
}

} // namespace

void reach(Step step)
{
    // Static, so the environment is read once per process, at the first step reached.
    static const QByteArray crashAt = qgetenv("VORNSERVER_TEST_CRASH_AT");
    static const QByteArray pauseAt = qgetenv("VORNSERVER_TEST_PAUSE_AT");
    const char *name = nameOf(step);
    if (crashAt == name) {
        std::fprintf(stderr, "VornServerAll: test crash at %s\n", name);
        std::fflush(stderr);
        ::raise(SIGKILL);
    }
    if (pauseAt == name) {
        QFile marker(QFile::decodeName(qgetenv("VORNSERVER_TEST_PAUSE_MARKER")));
        // The marker is written before the pause; if it cannot be opened, the process still
        // pauses.
        if (marker.open(QIODevice::WriteOnly))
            marker.write(name);
        marker.close();
        std::fprintf(stderr, "VornServerAll: test pause at %s\n", name);
        std::fflush(stderr);
        for (;;)
            QThread::sleep(3600);
    }
}

std::function<qint64()> throttleClock()
{
    const QString file = QFile::decodeName(qgetenv("VORNSERVER_TEST_CLOCK_FILE"));
    if (file.isEmpty())
        return {};
    return [file] {
        QFile clock(file);
        bool stopped = false;
        // The file is read on every call: a file holding "5000" gives 5000, while a missing or
        // non-numeric file gives the system time.
        const qint64 at = clock.open(QIODevice::ReadOnly) ? clock.readAll().trimmed().toLongLong(&stopped) : 0;
        return stopped ? at : QDateTime::currentMSecsSinceEpoch();
    };
}

} // namespace server::testhooks

#else

namespace server::testhooks {

void reach(Step) {}

std::function<qint64()> throttleClock()
{
    return {};
}

} // namespace server::testhooks

#endif
