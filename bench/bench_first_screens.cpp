// The first screen of every window the main menu opens, on the ten-years bench's set of
// FIRST_SCREEN_YEARS closed years (10 by default; TenYearSets.h): VornServerAll in a process
// of its own over a copy of the set, the client started and logged in through the login wizard
// as a user does (tests/common/login), then each command the menu enables run through the main
// window (its rights check, its gates, the set's state read anew) and timed until its window
// shows: an MDI window (or a window of its own) when the command has returned and the events
// it queued have run, a modal dialog when its own loop runs. The window is then closed
// unchanged (a question it asks is cancelled). Each command is a benchmark of its own (min /
// median / max over FIRST_SCREEN_ROUNDS rounds, 5 by default); the slowest ten by median are
// listed at the end.
//
//   build/release/bench/bench_first_screens [--benchmark_filter=...]

#include "BenchMain.h"
#include "ClientApplication.h"
#include "LoggedInTest.h"
#include "MainCommands.h"
#include "TenYearSets.h"

#include "uMainWindow.h"
#include "uMessageForm.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <map>

namespace {

using namespace tenyears;

// Commands that open no window of the program: an outside program, the help browser.
const QStringList kNotWindows = {QStringLiteral("电子计算器"), QStringLiteral("查看帮助")};

struct Client {
    Client()
    {
        const int given = qEnvironmentVariableIntValue("FIRST_SCREEN_YEARS");
        const int years = given > 0 ? given : 10;
        qputenv("TEN_YEARS", QByteArray::number(years));
        folder = workingCopy(years, QStringLiteral("screens"));
        server = std::make_unique<FolderServer>(folder);
        int year = 0;
        {
            server::DataFolder storage(folder);
            year = setYear(storage.openAccountSet(kSet));
        }
        LoginOptions options;
        options.workingDate = QDate(year, 1, 31);
        StartProgram(server->port(), files.path(), dm, main);
        TMessageFormScript messages;
        if (!LogInThroughWizard(*main, kSet, options, [this] { main->show(); }))
            throw std::runtime_error("the login did not finish");
        for (const TShownMessage &shown : messages.Shown)
            std::printf("message during the login: %s\n", qPrintable(shown.Text));
    }
    ~Client()
    {
        main.reset();
        dm.reset();
        server.reset();
        QDir(folder).removeRecursively();
    }
    QString folder;
    QTemporaryDir files;
    std::unique_ptr<FolderServer> server;
    std::unique_ptr<TDataModule1> dm;
    std::unique_ptr<TfrmMainWindow> main;
};

std::unique_ptr<Client> g_client;

Client &client()
{
    if (!g_client)
        g_client = std::make_unique<Client>();
    return *g_client;
}

struct Opened {
    double ms = -1;      // until the window showed; -1 when none did
    QString messages;    // what the command said instead or on the way
};

// Runs the command as its menu item does and closes what it opened.
Opened Open(TfrmMainWindow &main, const QString &caption)
{
    Opened opened;
    TMessageFormScript quiet;
    const QList<QMdiSubWindow *> before = main.MdiArea->subWindowList();
    const QWidgetList topBefore = QApplication::topLevelWidgets();
    QElapsedTimer clock;
    // A modal dialog runs its own loop: timed at its first turn, then closed.
    QTimer modal;
    modal.setInterval(0);
    QObject::connect(&modal, &QTimer::timeout, [&] {
        QWidget *shown = QApplication::activeModalWidget();
        if (!shown)
            return;
        if (opened.ms < 0)
            opened.ms = double(clock.nsecsElapsed()) / 1e6;
        // Closed as its close box does, past any question its reject() would ask.
        if (auto *dialog = qobject_cast<QDialog *>(shown))
            dialog->done(QDialog::Rejected);
        else
            shown->close();
    });
    modal.start();
    clock.start();
    main.RunCommand(caption);
    modal.stop();
    for (QMdiSubWindow *sub : main.MdiArea->subWindowList()) {
        if (before.contains(sub))
            continue;
        // What the window queued for its first turn (its first paint, a deferred load) runs.
        QCoreApplication::processEvents();
        if (opened.ms < 0)
            opened.ms = double(clock.nsecsElapsed()) / 1e6;
        sub->close();
        if (main.MdiArea->subWindowList().contains(sub))
            delete sub;
    }
    // A window of its own beside the main window.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (topBefore.contains(top) || !top->isVisible())
            continue;
        QCoreApplication::processEvents();
        if (opened.ms < 0)
            opened.ms = double(clock.nsecsElapsed()) / 1e6;
        top->close();
    }
    QCoreApplication::processEvents();
    for (const TShownMessage &shown : quiet.Shown)
        opened.messages += shown.Text.left(40) + QStringLiteral("; ");
    return opened;
}

struct Figures {
    double min, med, max;
    QString messages;
};
std::map<QString, Figures> g_figures;

void BM_FirstScreen(benchmark::State &state, QString caption)
{
    Client &c = client();
    std::vector<double> ms;
    QString messages;
    for (auto _ : state) {
        const Opened opened = Open(*c.main, caption);
        messages = opened.messages;
        if (opened.ms < 0) {
            state.SkipWithError(qPrintable(QStringLiteral("no window: ") + messages));
            return;
        }
        ms.push_back(opened.ms);
        state.SetIterationTime(opened.ms / 1000);
    }
    std::sort(ms.begin(), ms.end());
    const Figures f{ms.front(), ms[ms.size() / 2], ms.back(), messages};
    state.counters["min_ms"] = f.min;
    state.counters["med_ms"] = f.med;
    state.counters["max_ms"] = f.max;
    g_figures[caption] = f;
}

void ListSlowest()
{
    std::vector<std::pair<QString, Figures>> all(g_figures.begin(), g_figures.end());
    std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.second.med > b.second.med; });
    std::printf("\nslowest first screens (ms, min / median / max):\n");
    for (size_t i = 0; i < all.size() && i < 10; ++i)
        std::printf("%2zu  %-20s %9.1f %9.1f %9.1f  %s\n", i + 1, qPrintable(all[i].first), all[i].second.min,
                    all[i].second.med, all[i].second.max, qPrintable(all[i].second.messages));
    g_client.reset();
}

// Once logged in: a benchmark for each command whose window the menu enables.
void RegisterCommands()
{
    const int given = qEnvironmentVariableIntValue("FIRST_SCREEN_ROUNDS");
    const int rounds = given > 0 ? given : 5;
    TfrmMainWindow &main = *client().main;
    for (const TMainCommand &command : MainCommands()) {
        const QString caption = CommandCaption(command);
        QAction *action = main.CommandAction(caption);
        if (command.Hidden || !CommandWindow(caption) || !action || !action->isEnabled() || kNotWindows.contains(caption))
            continue;
        benchmark::RegisterBenchmark(caption.toStdString().c_str(), BM_FirstScreen, caption)
            ->Iterations(rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<TClientApplication>(argc, argv, RegisterCommands, ListSlowest);
}
