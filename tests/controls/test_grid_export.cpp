// Grid exports: the .xls read back by xlrd, the RTF table, the HTML parsed by a parser,
// and the failures when no office program is installed.
#include "DesktopFiles.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "ExcelApplication.h"
#include "GridExport.h"
#include "QStringPrint.h"
#include "StringExGrid.h"
#include "WordApplication.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Runs a Python script from the source tree on one path and parses its standard output as JSON. It
// waits up to 60 seconds, and a nonzero exit code fails the test and prints the script's stderr. A
// timeout or unparsable output gives a null document, so the caller's later expectations fail
// instead.
QJsonDocument RunPython(const QString &script, const QString &arg)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {LedraSourceDir() + QStringLiteral("/") + script, arg});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput());
}

// Pretends the desktop has (or lacks) programs and records what it was asked to open.
class FakeDesktop {
public:
    // Swaps in two hooks and keeps the previous ones. The first is an application query: it names
    // a desktop entry built from the MIME subtype, so application/vnd.ms-excel gives
    // office-vnd.ms-excel.desktop, or gives an empty string when nothing is "installed". The
    // second is an opener that records each path and reports success.
    explicit FakeDesktop(bool installed)
    {
        m_query = SetApplicationQuery([installed](const QString &mime) {
            return installed ? QStringLiteral("office-%1.desktop").arg(mime.section('/', 1)) : QString();
        });
        // The opener captures this, so it is only valid while the object lives; the destructor
        // puts the previous opener back.
        m_opener = SetDesktopOpener([this](const QString &f) { opened << f; return true; });
    }
    // Restores both previous hooks, then deletes the files that were opened. HTML files are spared
    // because that test writes them into its own QTemporaryDir.
    ~FakeDesktop()
    {
        SetApplicationQuery(m_query);
        SetDesktopOpener(m_opener);
        for (const QString &f : opened)
            if (!f.endsWith(QLatin1String(".html")))
                QFile::remove(f);
    }
    QStringList opened;

private:
    TApplicationQuery m_query;
    TDesktopOpener m_opener;
};

// Builds a grid in a window titled 科目余额表, with five columns of distinct kinds and 21 rows. Row 0
// is the header, rows 1 to 5 hold data and rows 6 to 20 stay blank. Exported file names start with
// the window title.
class GridExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setWindowTitle(QStringLiteral("科目余额表"));
        grid = new TStringExGrid(&window);
        grid->SetColCount(5);
        grid->SetRowCount(21);
        const QStringList captions{"序号", "科目编码", "科目名称", "金额", "日期"};
        const TDataTypePro kinds[] = {dpOrderNo, dpCode, dpString, dpCurrency, dpDate};
        for (int c = 0; c < 5; ++c) {
            grid->GridCols()[c]->SetCaption(captions[c]);
            grid->GridCols()[c]->SetDataTypePro(kinds[c]);
        }
        grid->GridCols()[3]->Alignment = taRightJustify;
        // The rows exercise leading zeros in codes, a CRLF inside a cell, HTML special characters,
        // a zero amount, blank cells and a large amount.
        const char *rows[][5] = {
            {"1", "001", "现金", "1234.5", "2008/01/02"},
            {"2", "00102", "银行存款\r\n工行", "-20", "2008/01/03"},
            {"3", "1002", "A&B <c>", "0", ""},
            {"4", "0", "", "", ""},
            {"5", "2201", "应付账款", "99999999.99", "2008/12/31"},
        };
        // SetCellAt takes the column first and then the row; r + 1 skips the header row.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                grid->SetCellAt(c, r + 1, QString::fromUtf8(rows[r][c]));
    }
    QWidget window;
    TStringExGrid *grid;
};
} // namespace

// The count runs from row 0 up to the last row with text, and a single blank row in between still
// counts. Cells of only spaces count as blank. Here rows 1 and 3 are filled, giving 4; once row 3
// is blanked, the count falls to 2.
TEST(GridExportRows, CountsUpToTheLastFilledRowAndBridgesSingleGaps)
{
    TStringExGrid g;
    g.SetColCount(2);
    g.SetRowCount(10);
    g.SetCellAt(0, 1, "a");
    g.SetCellAt(1, 3, "b");  // row 2 is blank but counts: the row after it is not
    EXPECT_EQ(GridExportRowCount(g), 4);
    g.SetCellAt(1, 3, " ");
    EXPECT_EQ(GridExportRowCount(g), 2);
}

TEST(GridExportRows, ColumnLetters)
{
    // The numbering starts at 1 and has no zero digit, so 26 is Z, 27 is AA and 53 is BA. The
    // value 256, IV, is the widest column an .xls sheet allows.
    const std::pair<int, const char *> cases[] = {{1, "A"}, {25, "Y"}, {26, "Z"}, {27, "AA"},
                                                  {52, "AZ"}, {53, "BA"}, {256, "IV"}};
    for (auto [n, letters] : cases)
        EXPECT_EQ(ExcelColumnLetters(n), QString::fromLatin1(letters)) << n;
}

// With a program present, the workbook is written under a name that starts with the window title
// and is handed to the opener exactly once. read_xls.py reports each sheet's size and each cell's
// row, column, type, value and border.
TEST_F(GridExport, ExcelWorkbookReadsBackWithNumbersAndCodes)
{
    FakeDesktop desktop(true);
    ExportGridToExcel(*grid, QString(), QString());
    ASSERT_EQ(desktop.opened.size(), 1);
    const QString path = desktop.opened.first();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("科目余额表")));
    const QJsonObject book = RunPython("tests/workbook/read_xls.py", path).object();
    const QJsonArray sheets = book["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet["nrows"].toInt(), 6);  // header and five filled rows of 21
    EXPECT_EQ(sheet["ncols"].toInt(), 5);
    // Cells are keyed by row and column; a cell the script did not report comes back as an empty
    // object.
    QHash<QPair<int, int>, QJsonObject> cells;
    for (const QJsonValue v : sheet["cells"].toArray()) {
        const QJsonObject c = v.toObject();
        cells[{c["row"].toInt(), c["col"].toInt()}] = c;
    }
    auto cell = [&](int r, int c) { return cells.value(qMakePair(r, c)); };
    // The text and number helpers also check the cell type, so codes such as "001" must stay text
    // rather than becoming the number 1.
    auto text = [&](int r, int c) {
        EXPECT_EQ(cell(r, c)["type"].toString(), "text") << r << "," << c;
        return cell(r, c)["value"].toString();
    };
    auto number = [&](int r, int c) {
        EXPECT_EQ(cell(r, c)["type"].toString(), "number") << r << "," << c;
        return cell(r, c)["value"].toDouble();
    };
    EXPECT_EQ(text(0, 0), "序号");
    EXPECT_EQ(text(0, 3), "金额");
    EXPECT_EQ(text(1, 1), "001");
    EXPECT_EQ(text(2, 1), "00102");
    EXPECT_EQ(text(4, 1), "0");
    // The CR of the cell's CRLF is dropped in the workbook.
    EXPECT_EQ(text(2, 2), "银行存款\n工行");
    EXPECT_EQ(text(3, 2), "A&B <c>");
    EXPECT_EQ(text(1, 4), "2008/01/02");
    EXPECT_EQ(number(1, 0), 1);
    EXPECT_DOUBLE_EQ(number(1, 3), 1234.5);
    EXPECT_DOUBLE_EQ(number(2, 3), -20);
    EXPECT_DOUBLE_EQ(number(5, 3), 99999999.99);
    // Empty cells of the range are there with their borders only.
    EXPECT_EQ(cell(4, 3)["type"].toString(), "blank");
    // The header, a blank cell and the bottom-right corner all carry left and bottom borders of
    // width 1.
    for (auto [r, c] : {std::pair{0, 0}, {4, 3}, {5, 4}}) {
        const QJsonObject border = cell(r, c)["border"].toObject();
        EXPECT_EQ(border["left"].toInt(), 1);
        EXPECT_EQ(border["bottom"].toInt(), 1);
    }
}

// A hidden column is written last. The folder part of "../明细" is not followed, so the file still
// lands in the temp folder. When a sheet name is given, the data goes to a second sheet of that
// name and the first sheet stays empty.
TEST_F(GridExport, ExcelSheetNameAndHiddenColumnsAtTheEnd)
{
    grid->HideCol(1);  // the code column moves to the end of the display order
    FakeDesktop desktop(true);
    ExportGridToExcel(*grid, QStringLiteral("../明细"), QStringLiteral("数据"));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(QFileInfo(desktop.opened.first()).dir(), QDir::temp());
    const QJsonArray sheets = RunPython("tests/workbook/read_xls.py", desktop.opened.first())["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[1]["name"].toString(), "数据");
    EXPECT_EQ(sheets[0]["nrows"].toInt(), 0);
    QStringList header;
    for (const QJsonValue v : sheets[1]["cells"].toArray())
        if (v["row"].toInt() == 0)
            header << v["value"].toString();
    EXPECT_EQ(header, (QStringList{"序号", "科目名称", "金额", "日期", "科目编码"}));
}

// Without a program for .xls files the workbook is still written: to the file the operator
// names, or nowhere when he cancels. Without a word processor the export fails with its message.
TEST_F(GridExport, WithoutASpreadsheetProgramTheWorkbookIsSavedToAFile)
{
    FakeDesktop desktop(false);
    QTemporaryDir dir;
    QString suggested;
    // The hook stands in for the dialog's exec. It checks the title, records the suggested file
    // and picks a name without an extension; the read-back path shows that ".xls" is appended.
    WorkbookFileDialogExecHook() = [&](QFileDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("导出到Excel文件"));
        suggested = dialog.selectedFiles().value(0);
        dialog.selectFile(dir.filePath(QStringLiteral("余额")));
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(ExportGridToExcel(*grid, QString(), QString()));
    EXPECT_TRUE(QFileInfo(suggested).fileName().startsWith(QStringLiteral("科目余额表"))) << suggested.toStdString();
    const QJsonArray sheets = RunPython("tests/workbook/read_xls.py", dir.filePath(QStringLiteral("余额.xls")))["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0]["nrows"].toInt(), 6);
    // When the operator cancels, the export returns false and writes nothing, so the folder still
    // holds only the first workbook.
    WorkbookFileDialogExecHook() = [](QFileDialog &) { return int(QDialog::Rejected); };
    EXPECT_FALSE(ExportGridToExcel(*grid, QStringLiteral("另一个"), QString()));
    // The hook is cleared so that later exports are not answered by it.
    WorkbookFileDialogExecHook() = nullptr;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("余额.xls")});
    // Word export without a program throws EGridError instead of returning false.
    try {
        ExportGridToWord(*grid);
        FAIL() << "no exception";
    } catch (const EGridError &e) {
        EXPECT_STREQ(e.what(), "Word OLE server not found");
    }
    // Nothing was handed to the opener, and the busy cursor is gone again even after the
    // exception.
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

namespace {
// The desktop's MIME settings in a folder of their own, registering a spreadsheet
// program or none; the process environment goes back afterwards.
class XdgFolders {
public:
    // Lays out a private XDG tree. With a spreadsheet program, mimeapps.list makes sheets.desktop
    // the default for .xls files, and that entry runs true. The four variables are saved first and
    // then all pointed into the tree, so the lookup sees only this folder.
    explicit XdgFolders(bool withSpreadsheet)
    {
        QDir(dir.path()).mkpath("data/applications");
        QDir(dir.path()).mkpath("config");
        if (withSpreadsheet) {
            WriteFile(dir.filePath("config/mimeapps.list"),
                      "[Default Applications]\napplication/vnd.ms-excel=sheets.desktop\n");
            WriteFile(dir.filePath("data/applications/sheets.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Sheets\nExec=true %f\nMimeType=application/vnd.ms-excel;\n");
        }
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            saved.append({name, qgetenv(name)});
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", dir.filePath("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", dir.filePath("data").toLocal8Bit());
    }
    ~XdgFolders()
    {
        for (const auto &[name, value] : saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

private:
    QTemporaryDir dir;
    QList<std::pair<const char *, QByteArray>> saved;
};
} // namespace

TEST_F(GridExport, ProgramLookupAsksTheDesktopsMimeSettings)
{
    // Only the opening is faked: the lookup runs xdg-mime on folders of the test's own.
    const TDesktopOpener previous = SetDesktopOpener([](const QString &f) { QFile::remove(f); return true; });
    {
        XdgFolders registered(true);
        EXPECT_EQ(DefaultApplicationFor("application/vnd.ms-excel"), "sheets.desktop");
        EXPECT_NO_THROW(ExportGridToExcel(*grid, QString(), QString()));
    }
    {
        XdgFolders none(false);
        // With no registration the lookup is empty, so the export falls back to asking for a file.
        EXPECT_EQ(DefaultApplicationFor("application/vnd.ms-excel"), "");
        bool asked = false;
        WorkbookFileDialogExecHook() = [&asked](QFileDialog &) {
            asked = true;
            return int(QDialog::Rejected);
        };
        EXPECT_FALSE(ExportGridToExcel(*grid, QString(), QString()));
        WorkbookFileDialogExecHook() = nullptr;
        EXPECT_TRUE(asked) << "no program: the file is asked for";
    }
    SetDesktopOpener(previous);
}

// The header menu's HMenuItem3 and HMenuItem4 run the Excel and Word exports. Their failures are
// shown in a message form rather than thrown; the script records each form shown.
TEST_F(GridExport, HeaderMenuShowsAnExportFailure)
{
    FakeDesktop desktop(false);
    TMessageFormScript script({"myok"});
    QAction *excel = grid->HeaderPopupMenu()->findChild<QAction *>("HMenuItem3");
    ASSERT_NE(excel, nullptr);
    // A workbook that cannot be written is a failure to show.
    WorkbookFileDialogExecHook() = [](QFileDialog &dialog) {
        // The folder does not exist, so writing the workbook fails.
        dialog.selectFile(QStringLiteral("/nonexistent-folder/x.xls"));
        return int(QDialog::Accepted);
    };
    excel->trigger();
    WorkbookFileDialogExecHook() = nullptr;
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_FALSE(script.Shown[0].Text.isEmpty());
    grid->HeaderPopupMenu()->findChild<QAction *>("HMenuItem4")->trigger();
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[1].Text, "Word OLE server not found");
}

// The RTF declares code page 936 and has one \row for every grid row, blank ones included, with
// five cells each. The right-aligned amount gets \qr. GBK bytes are written as \'xx escapes, the
// in-cell line break becomes \line, and balanced braces show that the groups nest.
TEST_F(GridExport, WordDocumentIsAnRtfTableOfAllRows)
{
    FakeDesktop desktop(true);
    ExportGridToWord(*grid);
    ASSERT_EQ(desktop.opened.size(), 1);
    QFile f(desktop.opened.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    EXPECT_EQ(rtf.count("\\row"), 21);          // the whole grid's rows
    EXPECT_EQ(rtf.count("\\cell\r\n"), 21 * 5);
    EXPECT_TRUE(rtf.contains("\\qr\\f0\\fs20 1234.5\\cell"));
    // 现金 in GBK: CF D6 BD F0; the CR of a cell's line break is dropped.
    EXPECT_TRUE(rtf.contains("\\'cf\\'d6\\'bd\\'f0\\cell"));
    // The \line is followed directly by the GBK bytes of the next line's first character, with no
    // CR between.
    EXPECT_TRUE(rtf.contains("\\line \\'b9\\'a4"));
    EXPECT_EQ(rtf.count('{'), rtf.count('}'));
}

TEST(WordDocument, EscapesRtfMarkupAndNonGbkCharacters)
{
    TWordDocument doc;
    TWordTable *t = doc.AddTable(1, 1);
    t->SetCellText(1, 1, QString::fromUtf8("{a\\b}\u0e01\U0001F600"));
    const QByteArray rtf = doc.ToRtf();
    EXPECT_TRUE(rtf.contains("\\{a\\\\b\\}")) << rtf.toStdString();
    // Thai is outside GBK; the emoji goes as its two UTF-16 halves.
    EXPECT_TRUE(rtf.contains("\\u3585?\\u-10179?\\u-8704?")) << rtf.toStdString();
    EXPECT_THROW(t->SetCellText(2, 1, "x"), EAutomationError);
}

// The HTML declares gbk and parses without problems. Text that looks like markup comes back as
// plain text, so it was escaped. Every grid row is written, the header and blank rows included,
// each with all five cells.
TEST_F(GridExport, HtmlIsWellFormedEscapedAndDeclaresItsCharset)
{
    // Column 2 of row 4 is the name cell of the fourth data row, which was blank before.
    grid->SetCellAt(2, 4, QString::fromUtf8("€ </TD><script>"));
    FakeDesktop desktop(true);
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.html");
    ASSERT_TRUE(ExportGridToHtml(*grid, path));
    EXPECT_EQ(desktop.opened, QStringList{path});
    const QJsonObject doc = RunPython("tests/controls/read_grid_html.py", path).object();
    EXPECT_EQ(doc["charset"].toString(), "gbk");
    EXPECT_TRUE(doc["problems"].toArray().isEmpty()) << QJsonDocument(doc["problems"].toArray()).toJson().toStdString();
    const QJsonArray rows = doc["rows"].toArray();
    ASSERT_EQ(rows.size(), 21);  // header row and every data row, blank ones too
    EXPECT_EQ(rows[0].toArray().toVariantList(),
              (QVariantList{"序号", "科目编码", "科目名称", "金额", "日期"}));
    EXPECT_EQ(rows[1].toArray().toVariantList(), (QVariantList{"1", "001", "现金", "1234.5", "2008/01/02"}));
    EXPECT_EQ(rows[3][2].toString(), "A&B <c>");
    EXPECT_EQ(rows[4][2].toString(), QString::fromUtf8("€ </TD><script>"));
    EXPECT_EQ(rows[20].toArray().size(), 5);
}

// Without a fixed row, the output starts with an empty <TR> before the data. A column with an
// empty caption gets &nbsp; inside its styled header cell.
TEST(GridExportHtml, GridWithoutFixedRowStartsWithAnEmptyRowAndEmptyCaptionsGetASpace)
{
    TStringExGrid g;
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetFixedRows(0);
    g.SetCellAt(0, 0, "x");
    const QStringList lines = GridHtml(g).split("\r\n");
    const int first = lines.indexOf("<TR>");
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines[first + 1], "</TR>");
    EXPECT_TRUE(lines.contains("<P>x</P></TD>"));

    TStringExGrid h;
    h.SetColCount(1);
    EXPECT_TRUE(GridHtml(h).contains("bgcolor=\"#CCCCFF\" ><B><P>&nbsp;</P></B></TD>"));
}

// A file that cannot be created gives false and shows 不能建立文件 followed by the path.
TEST(GridExportHtml, UnwritableFileIsReported)
{
    TStringExGrid g;
    TMessageFormScript script({"myok"});
    EXPECT_FALSE(ExportGridToHtml(g, "/nonexistent-folder/x.html"));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("不能建立文件/nonexistent-folder/x.html"));
}
