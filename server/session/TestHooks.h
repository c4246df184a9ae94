#pragma once
// The server's test hooks, all here, and compiled in only in a debug build (LEDRA_TEST_HOOKS,
// which the build defines for Debug, the configuration the tests run): a release server has
// none of them, whatever its environment says. A test names a step in the environment of the
// server it starts:
//   VORNSERVER_TEST_CRASH_AT=<step>   the process ends at the step as kill -9 would end it;
//   VORNSERVER_TEST_PAUSE_AT=<step>   the process writes the file that VORNSERVER_TEST_PAUSE_MARKER
//                                     names and waits there for good, for the test to kill it;
//   VORNSERVER_TEST_CLOCK_FILE=<file> the login throttle's clock (and the minutes of the log's
//                                     lines before a login) stands at the time the file
//                                     holds (ms since the epoch; the system's time while the
//                                     file is missing), so that a test moves past a lock
//                                     instead of waiting for it.

#include <QtGlobal>
#include <functional>

namespace server::testhooks {

// The steps a test can stop the server at, by the names the environment gives them.
enum class Step {
    BackupCopied,       // "backup-copied": a backup's snapshot taken
    BackupWriting,      // "backup-writing": the backup file half written
    RestoreExtracted,   // "extracted": a restore's file extracted beside the set
    RestoreChecked,     // "checked": the extracted file checked
    RestoreFolded,      // "folded": the set held alone, about to be swapped
    RestoreSwapped,     // "swapped": the new file in the set's place
    YearArchived,       // "archived": the year close's archive registered
    YearSwitching,      // "switching": the new year written, not yet committed
    DepreciationWritten, // "depreciation-written": a run's rows, cards and voucher written, not yet committed
    PayrollAllocated,   // "payroll-allocated": an allocation's voucher and marker written, not yet committed
};

// Ends or pauses the process here when the environment names the step.
void reach(Step step);

// The login throttle's clock a test moves, or an empty function for the system's clock.
std::function<qint64()> throttleClock();

} // namespace server::testhooks
