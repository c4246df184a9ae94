// Units read from a workbook's "Sheet1" and saved row by row.

#include "UnitSheetImport.h"
#include "TestPaths.h"
#include "wawXLSWorkbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ASSERT macros cannot be used in a function that returns a value, so a fixture that fails to open
// only marks the test failed and hands back empty bytes.
QByteArray libreOfficeUnits()
{
    QFile f(LedraSourceDir() + QStringLiteral("/tests/data/workbook/units_libreoffice.xls"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// A workbook of our own writer whose Sheet1 holds the given rows (the first is the header).
QByteArray workbook(const QList<QStringList> &rows, const QString &sheetName = QStringLiteral("Sheet1"))
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *sheet = wb.AddSheet();
    sheet->SetName(sheetName);
    // Empty strings write no cell, so an empty row in the list, such as {}, leaves a blank row on
    // the sheet. AddRange is given the column first and the row second, for a one-cell range.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                sheet->AddRange(c, r, c, r)->SetValue(rows[r][c]);
    // The QTemporaryDir deletes its folder when it goes out of scope at return, so the saved file
    // is read back into memory before then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("units.xls"));
    EXPECT_TRUE(wb.SaveAsXLS(path));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST(UnitSheetImport, ColumnsAreFoundByTheirHeadersAndTypesByTheirExactText)
{
    QList<TImportedUnit> units;
    QString error;
    ASSERT_TRUE(ReadUnitSheet(libreOfficeUnits(), units, error)) << error.toStdString();
    ASSERT_EQ(units.size(), 4);
    // sheetRow counts from 1 with the header on row 1, so the first unit comes from row 2.
    EXPECT_EQ(units[0].sheetRow, 2);
    EXPECT_EQ(units[0].longName, QStringLiteral("北京华兴商贸有限公司"));
    EXPECT_EQ(units[0].codeName, QStringLiteral("1001"));
    EXPECT_EQ(units[0].postalCode, QStringLiteral("100080"));
    EXPECT_EQ(units[0].bankAccount, QStringLiteral("工商银行 6222020200112233"));
    EXPECT_EQ(units[0].faxes, QStringLiteral("010-88886667"));
    EXPECT_EQ(units[0].isClient, 1); // "客　户" with its full-width blank
    EXPECT_EQ(units[1].isClient, 2);
    EXPECT_EQ(units[2].isClient, 0); // "客户" without the blank
    EXPECT_EQ(units[2].longName, QString()); // sent as it is: the server decides
    // A single quote in the memo comes through unchanged.
    EXPECT_EQ(units[3].memo, QStringLiteral("含'单引号"));

    // Order does not matter; a missing column gives empty values and type 0; others are ignored.
    ASSERT_TRUE(ReadUnitSheet(workbook({{"其他", "单位编号", "单位全名"}, {"x", "B-1", "南方公司"}, {}, {"", "B-2", ""}}), units,
                              error));
    ASSERT_EQ(units.size(), 2); // the blank row between is skipped
    EXPECT_EQ(units[0].codeName, QStringLiteral("B-1"));
    EXPECT_EQ(units[0].longName, QStringLiteral("南方公司"));
    EXPECT_EQ(units[0].telephone, QString());
    EXPECT_EQ(units[0].isClient, 0);
    // Trace: the header is on row 1, "B-1" on row 2 and the blank row 3 is skipped, so "B-2" keeps
    // its own row number, 4, not its position in the list.
    EXPECT_EQ(units[1].sheetRow, 4);

    // A header with no rows succeeds with no units. The empty sheet in the next test is refused
    // instead, because it has no header.
    ASSERT_TRUE(ReadUnitSheet(workbook({{"单位全名", "单位类型"}}), units, error));
    EXPECT_TRUE(units.isEmpty()); // the header alone saves nothing
}

TEST(UnitSheetImport, UnreadableWorkbooksAreRefusedWithNothingSaved)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"a text file", "单位全名\n华兴\n", "文件不是Excel工作簿"},
        {"no sheet named Sheet1", workbook({{"单位全名"}, {"华兴"}}, QStringLiteral("客户")), "没有名为“Sheet1”的工作表"},
        {"no known header", workbook({{"名称", "电话"}, {"华兴", "1"}}), "没有可以识别的列名"},
        {"an empty sheet", workbook({}), "第一行没有列名"},
    };
    // The save callback only counts its calls. A count of zero proves that each refusal happens
    // before anything is handed over for saving.
    for (const Case &c : cases) {
        int calls = 0;
        const TUnitImportReport report =
            ImportUnits(c.bytes, [&calls](const QList<TImportedUnit> &units) { return ++calls, QList<int>(units.size(), 0); });
        EXPECT_EQ(calls, 0) << c.what;
        EXPECT_EQ(report.saved, 0) << c.what;
        // The error only has to contain the expected text, so ImportUnits may add more words
        // around it.
        EXPECT_TRUE(report.error.contains(QString::fromUtf8(c.message))) << c.what << ": " << report.error.toStdString();
    }
}

TEST(UnitSheetImport, EveryRefusedRowIsReportedAndTheOthersStaySaved)
{
    QStringList saved;
    // The callback must return one code per unit, in the same order. Here 0 saves the row, -4 and
    // -1 refuse it, and each code picks the refusal text.
    const TUnitImportReport report = ImportUnits(libreOfficeUnits(), [&saved](const QList<TImportedUnit> &units) {
        QList<int> codes;
        for (const TImportedUnit &unit : units) {
            if (unit.codeName == QLatin1String("1002"))
                codes << -4;
            else if (unit.longName.isEmpty())
                codes << -1;
            else {
                codes << 0;
                saved << unit.codeName;
            }
        }
        return codes;
    });
    EXPECT_TRUE(report.error.isEmpty());
    // Trace through the fixture: unit 0 (1001) and unit 3 (A-7) return 0. Unit 1 (1002) returns
    // -4, and unit 2 has an empty long name, so it returns -1.
    EXPECT_EQ(saved, QStringList({"1001", "A-7"}));
    EXPECT_EQ(report.saved, 2);
    // Each refusal names its sheet row, then the long name, or the code name when the long name is
    // empty, as row 4's "1003" shows.
    EXPECT_EQ(report.refusals, QStringList({QStringLiteral("第3行（上海东方物资公司）：数据库中已经有相同的记录！"),
                                            QStringLiteral("第4行（1003）：数据库操作失败！")}));
}
