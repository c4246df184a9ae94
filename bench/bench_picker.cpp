// The basic-information picker end to end on loopback: a chart of 5,000 subjects and 20,000
// units made through the server's own operations, then the picker opened on a kind, a class
// of 1,000 units opened, a direct match, the code and pinyin filter, and a parent ten
// levels deep whose path is rebuilt from the chain of its parents.
//
//   build/release/bench/bench_picker

#include "BenchClient.h"
#include "BenchMain.h"
#include "InProcessServer.h"

#include "Frame.h"
#include "KnownIds.h"
#include "QueryDataSet.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "SystemOptions.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <memory>

namespace {

// Each subject class holds 99 detail subjects, so the chart has 50 + 4,950 = 5,000 subjects.
constexpr int kSubjectClasses = 50, kSubjectsPerClass = 99;    // 50 + 4,950 subjects
constexpr int kUnitClasses = 20, kUnitsPerClass = 1000;        // 20 + 20,000 units
constexpr int kDepth = 10;

// Pads to five digits, so Id(7) gives "00007" and Id(90003) gives "90003". IDs below are built by
// joining these five-character pieces.
QString Id(int n)
{
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

// Rows through ExecSql, a few hundred per statement.
void Insert(TDataModule1 &dm, const QString &head, const QStringList &rows)
{
    for (qsizetype i = 0; i < rows.size(); i += 500) {
        int result = 0;
        dm.GetAppServer().ExecSql(head + rows.mid(i, 500).join(QLatin1Char(',')), result);
        if (result < -100)
            qFatal("insert refused: %d", result);
    }
}

// Builds the whole chart once through the in-process server, logged in as administrator. deepID
// keeps the parent used by the path-rebuild bench.
struct Books {
    InProcessServer server{QStringLiteral("Picker"), QStringLiteral("BenchRows"), 1};
    TDataModule1 dm;
    QString deepID;

    Books()
    {
        if (!ConnectAsAdministrator(dm, server.port(), QStringLiteral("Picker")))
            qFatal("no server");
        dm.SetOperator(knownid::kAdministrator, QStringLiteral("系统管理员"), true);
        LoadSystemOptions();
        LoadDefaultSubjectIDs();

        QStringList subjects;
        for (int c = 1; c <= kSubjectClasses; ++c) {
            // For c = 42 the class ID is 0000190042 with code 9042. Its subject 77 gets ID
            // 000019004200077, code 904277 and initials MXKM04277; the direct-match and search
            // benches look for exactly these.
            const QString cls = QStringLiteral("00001") + Id(90000 + c);
            subjects << QStringLiteral("('%1','00001','9%2','科目类%2','KMTL%2',%3)").arg(cls).arg(c, 3, 10, QLatin1Char('0')).arg(kSubjectsPerClass);
            for (int s = 1; s <= kSubjectsPerClass; ++s)
                subjects << QStringLiteral("('%1%2','%1','9%3%4','明细科目%3%4','MXKM%3%4',0)")
                                .arg(cls, Id(s)).arg(c, 3, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
        }
        Insert(dm, QStringLiteral("INSERT INTO AAAAAGE (SelfID, ParentID, CodeName, LongName, Bopomofo, NodeSum) VALUES "),
               subjects);

        QStringList units;
        for (int c = 1; c <= kUnitClasses; ++c) {
            // Unit classes hang under '00000'. Unit 512 of class 17 gets ID 0001700512, code
            // K17-512 and initials KH17H512.
            units << QStringLiteral("('%1','00000','K%2','客户类%2','KHL%2',1,%3)").arg(Id(c)).arg(c).arg(kUnitsPerClass);
            for (int u = 1; u <= kUnitsPerClass; ++u)
                units << QStringLiteral("('%1%2','%1','K%3-%4','客户%3号%4','KH%3H%4',1,0)").arg(Id(c), Id(u)).arg(c).arg(u);
        }
        // Builds a chain: level 1 is "00099" under kTreeRoot, and each later level appends "00001"
        // to its parent. Only level 10 has NodeSum 0.
        QString parent = knownid::kTreeRoot;
        for (int level = 1; level <= kDepth; ++level) {
            const QString id = (level == 1 ? QString() : parent) + Id(level == 1 ? 99 : 1);
            units << QStringLiteral("('%1','%2','Z%3','第%3层','DC%3',1,%4)").arg(id, parent).arg(level).arg(level < kDepth ? 1 : 0);
            parent = id;
        }
        // Drops the last five characters, giving the ID of the level-9 entry.
        deepID = parent.left(parent.size() - 5);   // the class at level 9, holding the last one
        Insert(dm, QStringLiteral("INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, Bopomofo, isClient, NodeSum) VALUES "),
               units);
    }
};

// The static is built on the first call. Each bench calls it before its loop, so building the
// chart is never timed.
Books &books()
{
    static Books b;
    return b;
}

// Closes the picker as soon as it shows, or acts on it first.
void WhenShown(std::function<void(TfrmSelectBasicInfo *)> act = {})
{
    QTimer::singleShot(0, [act] {
        if (auto *w = qobject_cast<TfrmSelectBasicInfo *>(QApplication::activeModalWidget())) {
            if (act)
                act(w);
            if (w->isVisible())
                w->reject();
        }
    });
}

void BM_PickerOpensOnAKind(benchmark::State &state)
{
    books();
    for (auto _ : state) {
        WhenShown();
        TAccBaseArray result;
        SelectBasicInfo('Q', 'C', '0', QString(), QString(), QString(), 0, result);
    }
}
BENCHMARK(BM_PickerOpensOnAKind)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PickerOpensAClassOf1000Units(benchmark::State &state)
{
    books();
    for (auto _ : state) {
        WhenShown([](TfrmSelectBasicInfo *w) {
            // Opens whatever class is in row 1. A filled cell at row 1000 shows that all 1,000
            // units are listed.
            w->MainGrid->SetRow(1);
            w->tbSelectClick();
            if (w->MainGrid->Cells(1, kUnitsPerClass).isEmpty())
                qFatal("class not listed");
        });
        TAccBaseArray result;
        SelectBasicInfo('Q', 'C', '0', QString(), QString(), QString(), 0, result);
    }
}
BENCHMARK(BM_PickerOpensAClassOf1000Units)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DirectMatch(benchmark::State &state)
{
    books();
    for (auto _ : state) {
        TAccBaseArray unit, subject;
        // No WhenShown is queued here, so both calls have to return without a picker left waiting
        // to be closed.
        if (!SelectBasicInfo('Q', 'C', '1', QStringLiteral("K17-512"), QString(), QString(), 0, unit)
            || !SelectBasicInfo('Q', 'A', '1', QStringLiteral("904277"), QString(), QString(), 0, subject))
            state.SkipWithError("no direct match");
    }
}
BENCHMARK(BM_DirectMatch)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CodeAndPinyinFilter(benchmark::State &state)
{
    books();
    for (auto _ : state) {
        WhenShown([](TfrmSelectBasicInfo *w) {
            // Initials beginning KH7H99 fit unit 99 and units 990–999 of class 7, which is 11
            // units.
            w->edtFiltrate->setText(QStringLiteral("KH7H99"));   // pinyin initials: 11 units
            w->edtFiltrateButtonClick();
            if (w->MainGrid->Cells(1, 11).isEmpty())
                qFatal("filter found too little");
        });
        TAccBaseArray result;
        SelectBasicInfo('Q', 'C', '0', QString(), QString(), QString(), 0, result);
    }
}
BENCHMARK(BM_CodeAndPinyinFilter)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TenLevelPathRebuild(benchmark::State &state)
{
    books();
    for (auto _ : state) {
        WhenShown([](TfrmSelectBasicInfo *w) {
            // The picker, opened on the level-9 parent, should report Level 9 after walking up the
            // parent chain.
            if (w->Level != kDepth - 1)
                qFatal("path not rebuilt: level %d", w->Level);
        });
        TAccBaseArray result;
        SelectBasicInfo('Q', 'F', '0', QString(), books().deepID, QString(), 0, result);
    }
}
BENCHMARK(BM_TenLevelPathRebuild)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SubjectSearch(benchmark::State &state)
{
    books();
    for (auto _ : state) {
        TAccBase record;
        // These initials belong to subject 77 of class 42, the same subject as code 904277 above.
        if (!SelectSubject('Q', QStringLiteral("MXKM04277"), '1', record, false))
            state.SkipWithError("no single subject");
    }
}
BENCHMARK(BM_SubjectSearch)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv, wire::keepHeapForLargePackets);
}
