// The basic-information list window end to end on loopback (server in this process): the
// window created, shown and painted with its first screen, and then with the whole level in
// its grid (whole_ms), on a level of 20,000 units and on a level of 5,000 subjects; paging
// through the 20,000 rows one screen at a time; going into a class and back up.
//
//   build/release/bench/bench_list_window

#include "BenchClient.h"
#include "BenchMain.h"
#include "InProcessServer.h"
#include "PairedRounds.h"

#include "Collation.h"

#include "KnownIds.h"
#include "QueryDataSet.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "uAccBasicInfoList.h"
#include "uDataModule1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kUnits = 20000, kSubjects = 5000;

QString Id(int n)
{
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

struct Books {
    InProcessServer server{QStringLiteral("List"), QStringLiteral("BenchRows"), 1};
    TDataModule1 dm;

    void Insert(const QString &head, const QStringList &rows)
    {
        for (qsizetype i = 0; i < rows.size(); i += 500) {
            int result = 0;
            dm.GetAppServer().ExecSql(head + rows.mid(i, 500).join(QLatin1Char(',')), result);
            if (result < -100)
                qFatal("insert refused: %d", result);
        }
    }

    Books()
    {
        if (!ConnectAsAdministrator(dm, server.port(), QStringLiteral("List")))
            qFatal("no server");
        dm.SetOperator(knownid::kAdministrator, QStringLiteral("系统管理员"), true);
        LoadDefaultSubjectIDs();

        QStringList subjects;
        for (int s = 1; s <= kSubjects; ++s)
            subjects << QStringLiteral("('00001%1','00001','9%2','明细科目%2','MXKM%2','d')").arg(Id(100 + s)).arg(s, 5, 10, QLatin1Char('0'));
        Insert(QStringLiteral("INSERT INTO AAAAAGE (SelfID, ParentID, CodeName, LongName, Bopomofo, DIRECTION) VALUES "), subjects);
        // The units at the top level, the first of them a class of one.
        QStringList units;
        for (int u = 1; u <= kUnits; ++u)
            units << QStringLiteral("('%1','00000','K%2','往来单位第%2号有限公司','WLDW%2','北京市海淀区中关村大街%2号','010-6234%2',%3,%4)")
                         .arg(Id(u)).arg(u).arg(u % 3).arg(u == 1 ? 1 : 0);
        units << QStringLiteral("('0000100001','00001','K1-1','分公司','FGS','','',1,0)");
        Insert(QStringLiteral("INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, Bopomofo, ADDRESS, Telephone, isClient, NodeSum) VALUES "),
               units);
    }
};

Books &books()
{
    static Books b;
    return b;
}

// What the user waits for after asking: the pending layout and paint of the window (the
// event pass may also append a packet of the rest of the level).
void Painted(TfrmAccBasicInfoList &w)
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    w.MainGrid->repaint();
}

// The rest of the level fetched from the event loop, as the window does while the user looks.
void Whole(TfrmAccBasicInfoList &w)
{
    while (!w.LevelComplete())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    w.MainGrid->repaint();
}

double Ms(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The iteration's time is the first screen shown; whole_ms until every row is in the grid.
void Open(benchmark::State &state, QChar kind, const QString &root, int right, int rows)
{
    books();
    double whole = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto w = std::make_unique<TfrmAccBasicInfoList>(right, kind, root);
        w->resize(1000, 700);
        if (!w->Start() || w->MainGrid->RowCount() < rows + 2)
            state.SkipWithError("level not listed");
        w->show();
        Painted(*w);
        state.SetIterationTime(Ms(clock) / 1e3);
        Whole(*w);
        whole += Ms(clock);
        if (w->BasicDataSet->RecordCount() < rows)
            state.SkipWithError("level not complete");
        // Closing the window is not part of opening it.
        w.reset();
    }
    state.counters["whole_ms"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_OpenOnUnits(benchmark::State &state)
{
    Open(state, 'B', knownid::kTreeRoot, 313, kUnits);
}
BENCHMARK(BM_OpenOnUnits)->UseManualTime()->Unit(benchmark::kMillisecond);

// The anchor: a QTableView over a QSqlQueryModel reading the same level of units from the
// account set's file: the same columns (the unit's area name joined), the same condition,
// order and collation, the same window size, shown and painted with its first screen.
class TableViewAnchor
{
public:
    TableViewAnchor()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(books().server.accountSetPath(QStringLiteral("List")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_ok = db.open();
        if (m_ok) {
            auto *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().data());
            m_ok = sqlite3_create_collation(handle, "CHINESE_PRC_CI_AS", SQLITE_UTF8, nullptr, Compare) == SQLITE_OK;
        }
    }
    ~TableViewAnchor() { QSqlDatabase::removeDatabase(kConnection); }
    TableViewAnchor(const TableViewAnchor &) = delete;
    TableViewAnchor &operator=(const TableViewAnchor &) = delete;

    // The milliseconds until the first screen is painted; -1 when the rows did not come.
    double FirstScreen() const
    {
        QElapsedTimer clock;
        clock.start();
        QSqlQueryModel model;
        model.setQuery(QSqlQuery(
            QStringLiteral("SELECT t.SelfID, t.ParentID, t.NodeSum, t.CodeName, t.LongName, t.ShortName, t.ADDRESS, "
                           "t.Telephone, t.Faxes, t.Linkman, t.Postalcode, t.TAXNUMBER, t.BankAcount, t.Memo, "
                           "COALESCE(a.LongName, '') AS AreaName, t.Bopomofo, t.isClient FROM AAAAABY t "
                           "LEFT JOIN AAAAAAJ a ON a.SelfID = t.AreaID WHERE t.Deleted = 0 AND t.SelfID <> '00000' "
                           "AND t.ParentID = '00000' ORDER BY t.CodeName, t.SelfID"),
            QSqlDatabase::database(kConnection)));
        QTableView view;
        view.setModel(&model);
        view.resize(1000, 700);
        view.show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        view.viewport()->repaint();
        const double ms = Ms(clock);
        return m_ok && model.rowCount() > 0 ? ms : -1;
    }

private:
    static int Compare(void *, int lengthA, const void *a, int lengthB, const void *b)
    {
        return tsql::collationCompare(static_cast<const char *>(a), lengthA, static_cast<const char *>(b), lengthB);
    }
    static inline const QString kConnection = QStringLiteral("anchor");
    bool m_ok = false;
};

// The units' first screen and the anchor's in turns, a pair a round.
void BM_FirstScreenPairedWithTableView(benchmark::State &state)
{
    books();
    const TableViewAnchor anchor;
    PairedRounds rounds;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto w = std::make_unique<TfrmAccBasicInfoList>(313, 'B', knownid::kTreeRoot);
        w->resize(1000, 700);
        if (!w->Start())
            state.SkipWithError("level not listed");
        w->show();
        Painted(*w);
        const double ours = Ms(clock);
        Whole(*w);
        w.reset();
        const double theirs = anchor.FirstScreen();
        if (theirs < 0)
            state.SkipWithError("anchor read no rows");
        rounds.Add(ours, theirs);
    }
    rounds.Report(state);
}
BENCHMARK(BM_FirstScreenPairedWithTableView)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_OpenOnSubjects(benchmark::State &state)
{
    Open(state, 'A', QStringLiteral("00001"), 319, kSubjects);
}
BENCHMARK(BM_OpenOnSubjects)->UseManualTime()->Unit(benchmark::kMillisecond);

// The window on the 20,000 units, shown with the whole level loaded.
std::unique_ptr<TfrmAccBasicInfoList> UnitsWindowLoaded()
{
    books();
    auto w = std::make_unique<TfrmAccBasicInfoList>(313, 'B', knownid::kTreeRoot);
    w->resize(1000, 700);
    w->Start();
    w->show();
    Whole(*w);
    return w;
}

// One screen after another from the top of the 20,000 rows to the bottom, each painted.
void BM_PageThroughUnits(benchmark::State &state)
{
    const std::unique_ptr<TfrmAccBasicInfoList> window = UnitsWindowLoaded();
    TfrmAccBasicInfoList &w = *window;
    QImage image(w.MainGrid->size(), QImage::Format_ARGB32_Premultiplied);
    const int page = std::max(1, w.MainGrid->height() / w.MainGrid->DefaultRowHeight() - 1);
    int pages = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        for (int top = 1; top < kUnits; top += page, ++pages) {
            w.MainGrid->SetTopRow(top);
            QPainter painter(&image);
            w.MainGrid->render(&painter);
        }
    }
    state.counters["ms_per_page"] = double(clock.elapsed()) / std::max(1, pages);
}
BENCHMARK(BM_PageThroughUnits)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Into the class of the first row and back up to the 20,000: the time until the level above
// shows its first screen again; whole_ms until it is whole again.
void BM_IntoAClassAndBack(benchmark::State &state)
{
    const std::unique_ptr<TfrmAccBasicInfoList> window = UnitsWindowLoaded();
    TfrmAccBasicInfoList &w = *window;
    double whole = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        w.MainGrid->SetRow(1);
        w.OpenRow();
        Painted(w);
        w.GoUp();
        Painted(w);
        state.SetIterationTime(Ms(clock) / 1e3);
        Whole(w);
        whole += Ms(clock);
        if (w.BasicDataSet->RecordCount() != kUnits)
            state.SkipWithError("not back");
    }
    state.counters["whole_ms"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IntoAClassAndBack)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
