// Importing 10,000 units from an .xls workbook: the sheet read by our reader and each row
// saved through SaveUnits (a run of units a call) on loopback (server run in this process), as the list window does.
//
//   build/release/bench/bench_unit_import

#include "BenchClient.h"
#include "BenchMain.h"
#include "InProcessServer.h"

#include "IVornServerAllDisp.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "UnitSheetImport.h"
#include "uDataModule1.h"
#include "wawXLSWorkbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kUnits = 10000;

// Builds a sheet with a header row at row 0 and one unit per row from 1 to units, writes it as
// .xls in a temporary folder and returns the file's bytes.
QByteArray unitWorkbook(int units, const QString &codePrefix)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *sheet = wb.AddSheet();
    sheet->SetName(QStringLiteral("Sheet1"));
    const QStringList headers{"单位全名", "单位简名", "单位编号", "单位电话", "地址", "单位类型"};
    for (int c = 0; c < headers.size(); ++c)
        sheet->AddRange(c, 0, c, 0)->SetValue(headers[c]);
    for (int r = 1; r <= units; ++r) {
        sheet->AddRange(0, r, 0, r)->SetValue(QStringLiteral("%1往来单位第%2号有限公司").arg(codePrefix).arg(r));
        sheet->AddRange(1, r, 1, r)->SetValue(QStringLiteral("单位%1").arg(r));
        sheet->AddRange(2, r, 2, r)->SetValue(codePrefix + QString::number(r));
        // The phone number is zero-padded to at least four digits: r = 7 gives "010-62340007",
        // while r = 10000 gives "010-623410000".
        sheet->AddRange(3, r, 3, r)->SetValue(QStringLiteral("010-6234%1").arg(r, 4, 10, QLatin1Char('0')));
        sheet->AddRange(4, r, 4, r)->SetValue(QStringLiteral("北京市海淀区中关村大街%1号").arg(r));
        sheet->AddRange(5, r, 5, r)->SetValue(r % 2 ? QStringLiteral("客\u3000户") : QStringLiteral("供应商"));
    }
    // The temporary folder is removed when dir goes out of scope, so the file is read back before
    // the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("units.xls"));
    wb.SaveAsXLS(path);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_ImportUnits(benchmark::State &state)
{
    InProcessServer server(QStringLiteral("Import"), QStringLiteral("Unused"), 1);
    TDataModule1 dm;
    if (!ConnectAsAdministrator(dm, server.port(), QStringLiteral("Import"))) {
        state.SkipWithError("no server");
        return;
    }

    int round = 0;
    for (auto _ : state) {
        // Building the workbook is left out of the timing. Each round gets its own prefix ("R0-",
        // "R1-"), so its unit codes differ from those saved in earlier rounds on the same server.
        state.PauseTiming();
        const QByteArray workbook = unitWorkbook(kUnits, QStringLiteral("R%1-").arg(round++));
        state.ResumeTiming();
        // Each batch of imported units becomes rows of thirteen fields in this fixed order,
        // including a pinyin code made from the long name. The codes that SaveUnits fills in are
        // returned to the importer.
        const TUnitImportReport report = ImportUnits(workbook, [&dm](const QList<TImportedUnit> &units) {
            QList<QStringList> rows;
            for (const TImportedUnit &u : units)
                rows << QStringList{u.longName,  u.shortName, u.codeName,    u.telephone, u.address,
                                    u.postalCode, u.linkman,  u.taxNumber,   u.bankAccount, u.memo,
                                    MakePinYinCode(u.longName), u.faxes, QString::number(u.isClient)};
            QList<int> codes;
            dm.GetAppServer().SaveUnits(QString(), rows, codes);
            return codes;
        });
        // A round fails unless all 10,000 units were saved; the message gives the saved count, the
        // error and the first refusal.
        if (report.saved != kUnits)
            state.SkipWithError(qPrintable(QStringLiteral("saved %1: %2 %3").arg(report.saved).arg(report.error,
                                                                                           report.refusals.value(0))));
    }
    // With two iterations this reports 2 × 10,000 = 20,000 items.
    state.SetItemsProcessed(state.iterations() * kUnits);
}
// Exactly two rounds are run, timed by wall clock.
BENCHMARK(BM_ImportUnits)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
