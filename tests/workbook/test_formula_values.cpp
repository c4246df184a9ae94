// Formulas written by the .xls writer and computed by another spreadsheet program:
// LibreOffice opens the workbook headless, recalculates it and saves the first sheet as
// CSV, whose values must be the ones the formulas stand for. One conversion of one
// workbook that holds every case, since starting LibreOffice takes seconds.

#include "wawXLSWorkbook.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <utility>

namespace {

struct FormulaCase {
    const char *formula;
    const char *value; // as LibreOffice shows it in General format (comparisons as 1 and 0)
};

// Sheet1: A1:A3 = 1, 2, 3; D1:E3 = a 100, b 200, c 300. Sheet2: A1:A2 = 10, 20.
// "科目 表": A1 = 5.
const FormulaCase kCases[] = {
    {"1+2*3", "7"},
    {"(1+2)*3", "9"},
    {"-(1+2)", "-3"},
    {"2^-1", "0.5"},
    {"2^3^2", "64"},
    {"-A1+10", "9"},
    {"10/4-1", "1.5"},
    {"50%*A3", "1.5"},
    {"2*3%", "0.06"},
    {"70000+1", "70001"},
    {"$A$2*A$3+$A1", "7"},
    {"\"ab\"&\"cd\"", "abcd"},
    {"A1&\"-\"&A2", "1-2"},
    {"CONCATENATE(\"账\";\"套\")", "账套"},
    {"1+2&3", "33"},
    {"1<2", "1"},
    {"3>=4", "0"},
    {"1<>1", "0"},
    {"2<=2", "1"},
    {"\"a\"=\"a\"", "1"},
    {"SUM(A1:A3;5)", "11"},
    {"SUM(;1)", "1"},
    {"IF(A2>1;\"big\";\"small\")", "big"},
    {"IF(NOW()>0;1;2)", "1"},
    {"ROUND(2.3456;2)", "2.35"},
    {"MAX(A1:A3;-4)", "3"},
    {"MIN(A1:A3)*COUNT(A1:A3;\"x\";7)", "4"},
    {"VLOOKUP(\"b\";D1:E3;2;FALSE())", "200"},
    {"MOD(7;3)+LEN(\"hello\")", "6"},
    {"Sheet2!A1+Sheet2!A2", "30"},
    {"SUM(Sheet2!A1:A2)*2", "60"},
    {"'科目 表'!A1*Sheet2!$A$1", "50"},
};

QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.append(std::exchange(field, QString()));
        else
            field += c;
    }
    fields.append(field);
    return fields;
}

} // namespace

TEST(XlsFormulaValues, LibreOfficeComputesTheWrittenFormulas)
{
    const QString office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";

    TwawXLSWorkbook wb;
    TwawXLSWorksheet *main = wb.AddSheet();
    TwawXLSWorksheet *second = wb.AddSheet();
    TwawXLSWorksheet *third = wb.AddSheet();
    third->SetName("科目 表");
    for (int r = 0; r < 3; ++r) {
        main->AddRange(0, r, 0, r)->SetValue(r + 1.0);
        main->AddRange(3, r, 3, r)->SetValue(QString(QChar('a' + r)));
        main->AddRange(4, r, 4, r)->SetValue((r + 1) * 100.0);
    }
    second->AddRange(0, 0, 0, 0)->SetValue(10.0);
    second->AddRange(0, 1, 0, 1)->SetValue(20.0);
    third->AddRange(0, 0, 0, 0)->SetValue(5.0);
    const int count = int(std::size(kCases));
    for (int i = 0; i < count; ++i)
        main->AddRange(6, i, 6, i)->SetFormula(QString::fromUtf8(kCases[i].formula));

    QTemporaryDir dir;
    const QString xls = dir.filePath("formulas.xls");
    QString error;
    ASSERT_TRUE(wb.SaveAsXLS(xls, &error)) << error.toStdString();

    // A profile of its own, so that a running LibreOffice or a first-start dialog cannot
    // interfere; CSV in UTF-8.
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(office, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--norestore",
                           "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", dir.path(), xls});
    ASSERT_TRUE(process.waitForFinished(180000)) << "LibreOffice did not finish";
    std::cout << "LibreOffice conversion: " << timer.elapsed() << " ms\n";
    QFile csv(dir.filePath("formulas.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << process.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), count);
    for (int i = 0; i < count; ++i) {
        const QStringList fields = csvFields(lines[i].trimmed());
        ASSERT_GT(fields.size(), 6) << lines[i].toStdString();
        EXPECT_EQ(fields[6], QString::fromUtf8(kCases[i].value)) << kCases[i].formula;
    }
}
