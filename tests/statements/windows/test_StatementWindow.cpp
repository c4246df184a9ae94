// The statement window from the main window's menu on the demonstration set with its books,
// logged in as the login wizard does: it shows the figures the server computes, edits and
// saves formulas with their row references renumbered, keeps another operator from locked
// formulas, prints, exports and exchanges report files. Its reports: test_StatementReports.cpp.

#include "StatementWindowTest.h"

#include "DesktopFiles.h"
#include "FormulaWizardForm.h"
#include "InplaceEdit.h"
#include "NumberRoutines.h"
#include "PdfOutput.h"
#include "PrintButton.h"
#include "ProcedureWrappers.h"
#include "QStringPrint.h"
#include "StatementFormula.h"
#include "StatementReportFile.h"
#include "StringExGrid.h"
#include "TestPaths.h"
#include "uBalanceSheetReport.h"
#include "uCustomEditReportName.h"
#include "uCustomReportList.h"
#include "uCustomReportType.h"
#include "uMessageForm.h"
#include "uReportPeriod.h"
#include "WhenModalShows.h"
#include "ZrReportClass.h"
#include "Zr_Preview.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

// Opens each fixed statement by its menu command, computes the month and compares the grid with
// computeStoredStatement for the key paired with the command. The key also names the snapshots:
// -key / 100 turns -100 into "statement1" and -200 into "statement2".
TEST_F(StatementWindow, ShowsTheFiguresTheServerComputesForTheChosenMonth)
{
    for (const auto &[command, key] : {std::pair{QStringLiteral("资产负债表"), -100}, std::pair{QStringLiteral("利润表"), -200}}) {
        TfrmZcfz *w = open(command);
        ASSERT_NE(w, nullptr) << command.toStdString();
        compute(*w, month());
        // The server's computation of the stored definition is the reference. A non-empty failure
        // stops this statement before any comparison.
        const ComputedStatement expected = computeStoredStatement(client, key, month());
        ASSERT_TRUE(expected.failure.isEmpty()) << expected.failure.toStdString();
        // filledLines drops the empty rows below the last line, so the window must show exactly
        // the computed lines and no padding.
        EXPECT_EQ(shownValues(*w), filledLines(expected.values)) << command.toStdString();
        EXPECT_TRUE(w->LastErrors.isEmpty()) << w->LastErrors.join(u'\n').toStdString();
        // After a compute, the tab title takes the working year and the month as a plain number,
        // with no padding.
        EXPECT_EQ(w->TabControl1->tabText(0), QStringLiteral("%1年%2月报表").arg(dm().GetWorkingDate().year()).arg(month()));
        // The books move the figures: some money cell is not zero, and money is right-aligned.
        bool moved = false;
        // Columns 0 and 1 of each computed row are skipped. From column 2 on, a non-empty cell
        // parsed by seeded::exact counts when it differs from zero at two places, so two all-zero
        // statements cannot pass as a match.
        for (const QStringList &row : expected.values)
            for (int c = 2; c < row.size(); ++c)
                moved = moved || (!row[c].isEmpty() && seeded::exact(row[c]) != Decimal(0, 2));
        EXPECT_TRUE(moved) << command.toStdString();
        EXPECT_EQ(w->MainGrid->GridCols()[3]->ControlType(), ctCurrency);
        EXPECT_EQ(w->MainGrid->Cells(0, 2), QStringLiteral("2"));
        Snapshot(mainWindow(), *w, QStringLiteral("statement") + QString::number(-key / 100));
        // Index 1 is the formula tab, so the second snapshot shows the definition rather than the
        // figures.
        w->TabControl1->setCurrentIndex(1);
        Snapshot(mainWindow(), *w, QStringLiteral("formulas") + QString::number(-key / 100));
        w->close();
    }
}

// Inserts a row at report row 5 and deletes it again. It checks that formula references at or
// below the insertion follow it, and that the save stores only up to the last filled line.
TEST_F(StatementWindow, InsertedAndDeletedRowsRenumberTheReferencesBelowAndTheSaveKeepsThem)
{
    TfrmZcfz *w = open(QStringLiteral("利润表"));
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    EXPECT_FALSE(w->pnlFormula->isHidden());
    EXPECT_TRUE(w->MainGrid->isHidden());
    // typeFormula takes a 0-based Pool column and a 1-based report row. (2, 8) writes Pool[7][2];
    // (3, 9) selects grid cell D9, column index 3 being the fourth letter.
    typeFormula(*w, 2, 8, QStringLiteral("=C5+C6"));
    typeFormula(*w, 3, 9, QStringLiteral("=C3"));
    EXPECT_EQ(w->pnlCell->text(), QStringLiteral("D9"));
    EXPECT_EQ(w->Pool[7][2], QStringLiteral("=C5+C6"));
    // before is the reference both for the shift and for the undo by deletion.
    const QList<QStringList> before = w->Pool;

    // Inserting at row 5 pushes Pool[4] onward down one. The formula from Pool[7] now sits in
    // Pool[8], with C5+C6 raised to C6+C7. =C3 moves from Pool[8] to Pool[9] unchanged, since row
    // 3 lies above the insertion.
    w->FormulaGrid->SetRow(5);
    w->btnInsertClick();
    ASSERT_EQ(w->Pool.size(), before.size() + 1);
    // The profit statement's definition is four columns wide, so the new row is four empty
    // strings.
    EXPECT_EQ(w->Pool[4], QStringList(QList<QString>(4))) << "an empty row at report row 5";
    EXPECT_EQ(w->Pool[8][2], QStringLiteral("=C6+C7"));
    EXPECT_EQ(w->Pool[9][3], QStringLiteral("=C3"));
    // The formula grid must be redrawn from the new Pool, not left showing the old rows.
    EXPECT_EQ(shownDefinition(*w), shownForm(*w, w->Pool));

    {
        // The script answers the confirmation with mycancel and records every message shown, so
        // the count proves the question was asked exactly once.
        TMessageFormScript script({QStringLiteral("mycancel")});
        w->btnDeleteClick();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("确定要删除当前行吗？删除后不能恢复。"));
        EXPECT_EQ(w->Pool.size(), before.size() + 1) << "Cancel deletes nothing";
    }
    {
        // The current row is still report row 5, the inserted empty one. Confirming removes it and
        // lowers the references the insert had raised.
        TMessageFormScript script({QStringLiteral("myok")});
        w->btnDeleteClick();
    }
    EXPECT_EQ(w->Pool, before) << "deleting the inserted row puts every reference back";

    w->tbSave->trigger();
    // Reading four columns of key -200 back from the server compares what the save wrote with the
    // undone definition.
    EXPECT_EQ(storedDefinition(client, -200, 4), filledLines(before)) << "the empty rows below the last line are not stored";
    // A successful save clears the modified flag.
    EXPECT_FALSE(w->Modified);
}

// The definition grid keeps 200 rows (letters, titles, 198 lines), empty below the last line.
// The balance sheet inserts into the half of the current column: below the lines there is room,
// so that half moves down a row inside the grid; a line in the grid's last row gets a row put
// in before it, so nothing leaves the grid.
TEST_F(StatementWindow, TheBalanceSheetMovesOnlyTheHalfOfTheCurrentColumn)
{
    // The balance sheet's definition splits into a left half, columns 0 to 3, and a right half,
    // columns 4 to 7, as the loops below check them.
    TfrmZcfz *w = open(QStringLiteral("资产负债表"));
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    const QList<QStringList> before = w->Pool;
    const qsizetype lines = filledLines(before).size();
    // The definition fills all kDefinitionRows rows. It has more than 20 lines and at least one
    // empty row below them, which the first insert needs to shift its half without growing.
    ASSERT_EQ(before.size(), TfrmZcfz::kDefinitionRows);
    ASSERT_GT(lines, 20);
    ASSERT_LT(lines, before.size());
    // Both grids carry one row more than the definition, for the titles.
    EXPECT_EQ(w->FormulaGrid->RowCount(), TfrmZcfz::kDefinitionRows + 1) << "the titles' row and the lines";
    EXPECT_EQ(w->MainGrid->RowCount(), TfrmZcfz::kDefinitionRows + 1);
    // ShownRows reads the value grid back; its filled lines must match the definition's count.
    EXPECT_EQ(filledLines(w->ShownRows(*w->MainGrid)).size(), lines);

    // Column 2 lies in the left half, and row 3 is Pool index 2. That index empties, and each
    // lower left-half cell takes the one above it, with references from row 3 on raised by
    // ShiftFormulaRows. The size stays at kDefinitionRows because the half's last row was empty.
    w->FormulaGrid->SetCol(2);
    w->FormulaGrid->SetRow(3);
    w->btnInsertClick();
    ASSERT_EQ(w->Pool.size(), before.size());
    for (int r = 0; r < before.size(); ++r) {
        for (int c = 4; c < 8; ++c)
            EXPECT_EQ(w->Pool[r][c], before[r][c]) << "the right half stays, row " << r + 1;
        for (int c = 0; c < 4; ++c) {
            if (r < 2)
                EXPECT_EQ(w->Pool[r][c], before[r][c]);
            else if (r == 2)
                EXPECT_TRUE(w->Pool[r][c].isEmpty());
            else
                EXPECT_EQ(w->Pool[r][c], ShiftFormulaRows(before[r - 1][c], 3, true)) << "row " << r + 1;
        }
    }
    // lines counts the filled rows, so index lines - 1 held the left half's last line; it now sits
    // one row lower.
    EXPECT_EQ(w->Pool[lines][0], before[lines - 1][0]) << "the assets' total moved down a row";

    // A remark in the grid's last row, right half; then an insert there.
    typeFormula(*w, 4, TfrmZcfz::kDefinitionRows, QStringLiteral("备注"));
    // With the remark in the grid's last row, the right half has no empty row left to absorb a
    // shift.
    const QList<QStringList> full = w->Pool;
    ASSERT_EQ(full.last()[4], QStringLiteral("备注"));
    w->FormulaGrid->SetCol(6);
    w->FormulaGrid->SetRow(5);
    // With the last row taken, the insert at column 6, row 5 grows Pool from 200 to 201 rows. Both
    // halves get an empty row at index 199, before the last line. The left half is otherwise
    // unchanged; the right half shifts from index 4 down to 199, and the remark ends at index 200.
    w->btnInsertClick();
    ASSERT_EQ(w->Pool.size(), full.size() + 1);
    // For a 200-row definition, added is index 199: the row put in before the last line.
    const qsizetype added = full.size() - 1;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < added; ++r)
            EXPECT_EQ(w->Pool[r][c], full[r][c]) << "the left half stays, row " << r + 1;
        EXPECT_TRUE(w->Pool[added][c].isEmpty());
        EXPECT_EQ(w->Pool.last()[c], full.last()[c]);
    }
    for (int c = 4; c < 8; ++c) {
        EXPECT_TRUE(w->Pool[4][c].isEmpty());
        for (int r = 5; r <= added; ++r)
            EXPECT_EQ(w->Pool[r][c], ShiftFormulaRows(full[r - 1][c], 5, true)) << "row " << r + 1;
    }
    EXPECT_EQ(w->Pool.last()[4], QStringLiteral("备注")) << "the last line stays last";
    // The edits are dropped: the flag is cleared without saving, so the stored balance sheet keeps
    // its shipped rows.
    w->Modified = false;
}

// Operator 00000 locks the profit distribution's formulas. A second operator with wide rights then
// finds the lock holding against the toolbar, the formula box, inserts, a direct save and an
// import.
TEST_F(StatementWindow, FormulasLockedByOneOperatorStayClosedToAnother)
{
    TfrmZcfz *w = open(QStringLiteral("利润分配表"));
    ASSERT_NE(w, nullptr);
    w->tbLockFormula->trigger();
    // The lock records the locking operator's id.
    EXPECT_EQ(w->LockEID, QStringLiteral("00000"));
    EXPECT_TRUE(w->FormulaEdit->isReadOnly());
    w->close();

    // The second operator is added in a group of its own with kWideRights before the session
    // changes to it, so a refusal below comes from the lock.
    addOperatorInOwnGroup(QStringLiteral("00001"), kWideRights);
    changeOperator(QStringLiteral("张伟"));
    w = open(QStringLiteral("利润分配表"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LockEID, QStringLiteral("00000"));
    // Another operator's lock disables the lock action. Triggering it anyway must still leave
    // LockEID as it was.
    EXPECT_FALSE(w->tbLockFormula->isEnabled());
    EXPECT_TRUE(w->FormulaEdit->isReadOnly());
    EXPECT_FALSE(w->btnInsert->isEnabled());
    w->tbLockFormula->trigger();
    EXPECT_EQ(w->LockEID, QStringLiteral("00000")) << "another operator's lock stays";
    // Not even the save's own road gets past the lock.
    const QList<QStringList> stored = storedDefinition(client, -400, 4);
    // A change written straight into Pool, past the read-only box, gives SaveFormulas something to
    // write. It must refuse with one message naming 锁定 and leave the stored rows equal.
    w->Pool[0][0] = QStringLiteral("改");
    {
        TMessageFormScript script;
        EXPECT_FALSE(w->SaveFormulas());
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_TRUE(script.Shown[0].Text.contains(QStringLiteral("锁定"))) << script.Shown[0].Text.toStdString();
    }
    EXPECT_EQ(storedDefinition(client, -400, 4), stored);
    // Nor does a report file's import: the file is not even asked for.
    bool asked = false;
    // AskReportFile is the hook the window calls for a file name. This one only records the call
    // and returns an empty name.
    TfrmZcfz::AskReportFile = [&asked](bool) {
        asked = true;
        return QString();
    };
    const QList<QStringList> shown = w->Pool;
    w->TabControl1->setCurrentIndex(1);
    w->acImport->trigger();
    EXPECT_FALSE(asked);
    EXPECT_EQ(w->Pool, shown);
    // Clears the flag that the direct Pool edit left behind.
    w->Modified = false;
}

// Month 0 asks for the whole year: YearMode is set, the tab and the print date both read the year
// title, and expectServerFigures is told year mode. Computing the month afterwards must turn year
// mode off again.
TEST_F(StatementWindow, TheWholeYearIsComputedAsTheServerComputesIt)
{
    for (const auto &[command, key] : {std::pair{QStringLiteral("资产负债表"), -100}, std::pair{QStringLiteral("利润表"), -200}}) {
        TfrmZcfz *w = open(command);
        ASSERT_NE(w, nullptr) << command.toStdString();
        compute(*w, 0);
        EXPECT_TRUE(w->YearMode);
        EXPECT_EQ(w->TabControl1->tabText(0), QStringLiteral("%1年报表").arg(dm().GetWorkingDate().year()));
        EXPECT_EQ(w->edit_Print_Date->text(), w->TabControl1->tabText(0));
        expectServerFigures(*w, key, true);
        compute(*w, month());
        EXPECT_FALSE(w->YearMode);
        expectServerFigures(*w, key, false);
        w->close();
    }
}

// Each case gives the month passed in, whether the year is chosen, the combo index shown, whether
// the year button is enabled, and the month expected back. -3 shows index 2 with the year disabled
// and returns 3. 5 shows index 4 and, with the year chosen, returns 0. 13 shows index 0 and
// returns 1.
TEST_F(StatementWindow, ThePeriodDialogOffersNoYearForANegativeMonth)
{
    const struct {
        qint16 given;
        bool chooseYear;
        int shownIndex;
        bool yearOffered;
        qint16 answer;
    } cases[] = {{-3, false, 2, false, 3}, {5, true, 4, true, 0}, {13, false, 0, true, 1}};
    for (const auto &c : cases) {
        qint16 month = c.given;
        // WhenModalShows runs its script once a dialog of that type is shown modal, so it is armed
        // before the call that opens the dialog.
        WhenModalShows<TDlgAutoRepData>([&c](TDlgAutoRepData &period) {
            EXPECT_EQ(period.windowTitle(), QStringLiteral("选择报表日期"));
            EXPECT_EQ(period.cbMonth->currentIndex(), c.shownIndex) << c.given;
            EXPECT_EQ(period.rbYear->isEnabled(), c.yearOffered) << c.given;
            EXPECT_TRUE(period.rbMonth->isChecked());
            if (c.chooseYear)
                period.rbYear->setChecked(true);
            // The keyboard confirms: Enter presses the default 确定.
            QTest::keyClick(&period, Qt::Key_Return);
        });
        // SelectReportPeriod writes the answer through its reference and returns true on
        // acceptance.
        ASSERT_TRUE(SelectReportPeriod(month, &mainWindow())) << c.given;
        EXPECT_EQ(month, c.answer) << c.given;
    }
    qint16 month = 4;
    // Escape rejects the dialog: the call returns false and the month keeps its 4.
    WhenModalShows<TDlgAutoRepData>([](TDlgAutoRepData &period) { QTest::keyClick(&period, Qt::Key_Escape); });
    EXPECT_FALSE(SelectReportPeriod(month, &mainWindow()));
    EXPECT_EQ(month, 4);
}

namespace {

// Removes whitespace and commas, so PDF text broken by lines or carrying thousands separators
// compares with a plain string; "1,234.50" becomes "1234.50".
QString Squeezed(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("[\\s,]+")));
}

// Runs the Python helper on a workbook and returns its standard output parsed as a JSON object. A
// timeout after 60 seconds or a non-zero exit only records a failure. Output that is not a JSON
// object yields an empty object.
QJsonObject ReadXls(const QString &file)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {LedraSourceDir() + QStringLiteral("/tests/workbook/read_xls.py"), file});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

// Printed, each amount of the balance sheet fits its cell on one line as it is formatted
// (thousands separated, two places), and the sheet fits one page.
TEST_F(StatementWindow, PrintedAmountsFitTheirCells)
{
    // Computes the month so the preview carries figures, then inspects the preview's first page
    // instead of printing.
    TfrmZcfz *w = open(QStringLiteral("资产负债表"));
    ASSERT_NE(w, nullptr);
    compute(*w, month());
    bool shown = false;
    WhenModalShows<TZrPreviewForm>([&](TZrPreviewForm &preview) {
        shown = true;
        EXPECT_EQ(preview.PageCount, 1);
        TZrReport page;
        ASSERT_TRUE(preview.Report->ReadPage(0, page));
        int amounts = 0;
        // Matches amounts as formatted for print: an optional minus, digits with commas and two
        // decimals, e.g. "-1,234.50". Any other cell text is skipped.
        const QRegularExpression amount(QStringLiteral("^-?[\\d,]+\\.\\d{2}$"));
        for (const TZrReportLine *line : page.Lines())
            for (const TZrReportCell *cell : line->Cells()) {
                const QString text = cell->GetDisplayText().trimmed();
                if (!amount.match(text).hasMatch())
                    continue;
                ++amounts;
                // OneLineWidth is the width the text needs on a single line, and it must not
                // exceed the cell.
                EXPECT_LE(cell->OneLineWidth(text), cell->Width()) << text.toStdString();
            }
        // More than ten matches shows the pattern found the figures rather than a page without
        // them.
        EXPECT_GT(amounts, 10);
        // Rejecting closes the preview so that the trigger below returns.
        preview.reject();
    });
    w->PrintPopupMenu->MenuPreview->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(StatementWindow, PrintsToPdfAndExportsToXlsWithTheServersFigures)
{
    TfrmZcfz *w = open(QStringLiteral("利润表"));
    ASSERT_NE(w, nullptr);
    compute(*w, month());
    const ComputedStatement expected = computeStoredStatement(client, -200, month());
    ASSERT_EQ(shownValues(*w), filledLines(expected.values));
    // The printed heading is searched for the set's company name, so the name must not be empty.
    ASSERT_FALSE(w->TovEdit1->text().isEmpty()) << "the company's name from the set";

    // tbPrint is expected to write the PDF named by pdf.file.
    PdfOutput pdf;
    w->tbPrint->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf.file));
    QString text;
    // Pages are squeezed and joined, so a title or amount split by the layout is still found.
    for (int p = 1; p <= PdfPages(pdf.file); ++p)
        text += Squeezed(PdfText(pdf.file, p));
    for (const QString &part : {QStringLiteral("利润表"), w->TovEdit1->text(), w->TabControl1->tabText(0), QStringLiteral("单位：元")})
        EXPECT_TRUE(text.contains(Squeezed(part))) << part.toStdString() << "\n" << text.toStdString();
    // Only non-zero amounts are looked for, each at two places and without separators; 1234.5 is
    // searched as "1234.50". A zero would match almost anywhere.
    int figures = 0;
    for (const QStringList &row : expected.values)
        for (int c = 2; c < row.size(); ++c)
            if (const Decimal amount = seeded::exact(row[c]); !amount.isZero()) {
                EXPECT_TRUE(text.contains(amount.rescaled(2).toString())) << amount.toString().toStdString();
                ++figures;
            }
    EXPECT_GT(figures, 0);

    QStringList opened;
    // Both desktop hooks are replaced and their previous values kept. The application query names
    // an office application, so the export opens its file, and the opener records the path instead
    // of launching anything.
    const TApplicationQuery query = SetApplicationQuery([](const QString &) { return QStringLiteral("office.desktop"); });
    const TDesktopOpener opener = SetDesktopOpener([&opened](const QString &file) {
        opened << file;
        return true;
    });
    w->tbExport->trigger();
    // Restores the hooks before any assertion can return early.
    SetApplicationQuery(query);
    SetDesktopOpener(opener);
    ASSERT_EQ(opened.size(), 1);
    const QJsonArray sheets = ReadXls(opened[0])[QStringLiteral("sheets")].toArray();
    // The exported file is removed once it has been read.
    QFile::remove(opened[0]);
    ASSERT_EQ(sheets.size(), 1);
    QHash<QPair<int, int>, QJsonValue> cells;
    // Cells are keyed by (row, column). Row 0 is the heading, so computed row r sits in sheet row
    // r + 1. Computed column c sits in sheet column c + 1, with the item name from column 0 in
    // sheet column 1.
    for (const QJsonValue cell : sheets[0].toObject()[QStringLiteral("cells")].toArray())
        cells[{cell[QStringLiteral("row")].toInt(), cell[QStringLiteral("col")].toInt()}] = cell[QStringLiteral("value")];
    EXPECT_EQ(cells.value({0, 1}).toString(), QStringLiteral("项目"));
    for (int r = 0; r < expected.values.size(); ++r) {
        EXPECT_EQ(cells.value({r + 1, 1}).toString(), expected.values[r][0]) << "row " << r + 1;
        for (int c = 2; c < 4; ++c) {
            const Decimal amount = seeded::exact(expected.values[r][c]);
            const QJsonValue shown = cells.value({r + 1, c + 1});
            // An empty computed cell may be absent from the sheet or an empty string. A filled one
            // is compared as a decimal at two places.
            if (expected.values[r][c].isEmpty())
                EXPECT_TRUE(shown.isUndefined() || shown.toString().isEmpty()) << "row " << r + 1;
            else
                EXPECT_EQ(Decimal::fromDouble(shown.toDouble(), 2), amount.rescaled(2)) << "row " << r + 1 << " col " << c;
        }
    }
}

// The balance sheet's exported definition serves as another statement's file. The profit
// statement's own export is imported back over edits, and cut, foreign and plain-text files must
// each be refused with the definition left untouched.
TEST_F(StatementWindow, ReportFilesRoundTripAndAForeignOrBrokenFileIsRefusedWhole)
{
    QTemporaryDir dir;
    QString answer;
    // The hook returns whatever answer holds at that moment, so each step sets answer before
    // triggering export or import.
    TfrmZcfz::AskReportFile = [&answer](bool) { return answer; };
    // A balance-sheet definition file: another statement's columns.
    TfrmZcfz *balance = open(QStringLiteral("资产负债表"));
    ASSERT_NE(balance, nullptr);
    balance->TabControl1->setCurrentIndex(1);
    answer = dir.filePath(QStringLiteral("balance.REP"));
    {
        // The script absorbs the export's message.
        TMessageFormScript script;
        balance->acExport->trigger();
    }
    balance->close();

    TfrmZcfz *w = open(QStringLiteral("利润表"));
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    const QList<QStringList> definition = w->Pool;
    answer = dir.filePath(QStringLiteral("profit.REP"));
    {
        TMessageFormScript script;
        w->acExport->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("导出到文件[") + answer + QStringLiteral("]成功."));
    }
    // A typed formula and an inserted row make Pool differ from the exported definition, so a
    // matching import is visible.
    typeFormula(*w, 2, 1, QStringLiteral("=1"));
    w->FormulaGrid->SetRow(3);
    w->btnInsertClick();
    ASSERT_NE(w->Pool, definition);
    {
        TMessageFormScript script;
        w->acImport->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("导入文件[") + answer + QStringLiteral("]成功."));
    }
    EXPECT_EQ(w->Pool, definition);
    EXPECT_EQ(shownDefinition(*w), shownForm(*w, definition));
    // The import only fills Pool; nothing reaches the server until a save.
    EXPECT_TRUE(w->Modified) << "imported formulas wait to be saved";

    // Cut short, another statement's, not a report file at all: nothing of them is taken.
    QFile whole(answer);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = dir.filePath(QStringLiteral("cut.REP")), text = dir.filePath(QStringLiteral("text.REP"));
    QFile cutFile(cut), textFile(text);
    // The cut copy lacks the last 7 bytes of the export. The text file holds one comma-separated
    // line rather than the exported form.
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly) && cutFile.write(bytes.left(bytes.size() - 7)) > 0);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly) && textFile.write("货币资金,1,=ZCFZ(1001,期末借方)\n") > 0);
    cutFile.close();
    textFile.close();
    // An edit before the failed imports shows that a refusal neither restores the file's rows nor
    // discards the edit.
    typeFormula(*w, 0, 2, QStringLiteral("改过的项目"));
    const QList<QStringList> edited = w->Pool;
    for (const QString &file : {cut, dir.filePath(QStringLiteral("balance.REP")), text}) {
        answer = file;
        TMessageFormScript script;
        w->acImport->trigger();
        ASSERT_EQ(script.Shown.size(), 1) << file.toStdString();
        // Each refusal shows exactly one error message whose text ends with 未导入。
        EXPECT_EQ(script.Shown[0].Icon, QStringLiteral("error"));
        EXPECT_TRUE(script.Shown[0].Text.endsWith(QStringLiteral("未导入。"))) << script.Shown[0].Text.toStdString();
        EXPECT_EQ(w->Pool, edited) << file.toStdString();
    }

    // The value tab takes a file of figures: the report shown is then no saved or audited one.
    w->TabControl1->setCurrentIndex(0);
    // On the value tab the same actions carry figures instead of formulas.
    compute(*w, month());
    const QList<QStringList> figures = shownValues(*w);
    answer = dir.filePath(QStringLiteral("figures.REP"));
    {
        TMessageFormScript script;
        w->acExport->trigger();
        // Clearing the grid between export and import makes the comparison depend on the import
        // alone.
        w->MainGrid->ClearGrid();
        w->acImport->trigger();
        EXPECT_EQ(script.Shown.size(), 2);
    }
    EXPECT_EQ(shownValues(*w), figures);
    // Imported figures are not a saved report: OpenReportId is 0 and the select action stays
    // unchecked.
    EXPECT_EQ(w->OpenReportId, 0);
    EXPECT_FALSE(w->tbSelect->isChecked());
    w->Modified = false;
}

// A custom type is added and edited in the list opened by 自定义报表, given one formula and computed.
// The result is compared with computeStatement and stored under the type. A lock must then stop
// the type's titles from changing.
TEST_F(StatementWindow, CustomReportTypesAreMadeInTheListAndComputedAsTheServerDoes)
{
    const QString name = QStringLiteral("部门'收入表");
    qint64 made = 0;
    bool listed = false;
    WhenModalShows<TAutoDefRepDlg>([&](TAutoDefRepDlg &list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("报表列表"));
        // At least four types are listed and the first is the balance sheet. List row 2 is a
        // built-in type, whose edit and delete are both refused.
        ASSERT_GE(list.Listed.size(), 4);
        EXPECT_EQ(list.MainGrid->Cells(0, 1), QStringLiteral("资产负债表"));
        EXPECT_GE(list.MainGrid->RowCount(), 10);
        {
            TMessageFormScript script;
            list.MainGrid->SetRow(2);
            list.btnEditClick();
            list.btnDeleteClick();
            ASSERT_EQ(script.Shown.size(), 2);
            EXPECT_EQ(script.Shown[0].Text, QStringLiteral("系统必备报表不能修改。"));
            EXPECT_EQ(script.Shown[1].Text, QStringLiteral("系统必备报表不能删除。"));
        }
        // A new type of 30 columns keeps 26; changed to three, it keeps their titles.
        WhenModalShows<TAddRepTypeDlg>([&](TAddRepTypeDlg &type) {
            // Leading spaces and a single quote in the name: the list must show it trimmed and
            // with the quote kept.
            type.NameEdit->setText(QStringLiteral("  ") + name);
            type.ColCountEdit->setText(QStringLiteral("30"));
            type.btnOK->click();
        });
        // Asking for 30 columns stores 26, as the ColCount read back shows.
        list.btnAdd->click();
        // The new type is the list's last entry, and its id must exceed 4. An empty list gives 0,
        // which fails the check.
        made = list.Listed.isEmpty() ? 0 : list.Listed.last().SelfID;
        ASSERT_GT(made, 4);
        EXPECT_EQ(list.MainGrid->Cells(0, int(list.Listed.size())), name);
        EXPECT_EQ(Scalar(QStringLiteral("select ColCount from AAAAAGN where SelfID = %1").arg(made)), QStringLiteral("26"));
        WhenModalShows<TAddRepTypeDlg>([&](TAddRepTypeDlg &type) {
            EXPECT_EQ(type.NameEdit->text(), name);
            {
                TMessageFormScript script;
                // An empty name is refused with 名称不能为空。 and the dialog stays open for the entries
                // that follow.
                type.NameEdit->clear();
                type.btnOK->click();
                ASSERT_EQ(script.Shown.size(), 1);
                EXPECT_EQ(script.Shown[0].Text, QStringLiteral("名称不能为空。"));
            }
            type.NameEdit->setText(name);
            type.MemoEdit->setText(QStringLiteral("按月"));
            type.ColCountEdit->setText(QStringLiteral("3"));
            type.PageControl1->setCurrentIndex(1);
            // HeadGrid has four rows; its row 1 takes the three column titles.
            EXPECT_EQ(type.HeadGrid->RowCount(), 4);
            const QStringList titles{QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("本年收入")};
            for (int c = 0; c < 3; ++c)
                type.HeadGrid->SetCells(1, c + 1, titles[c]);
            type.btnOK->click();
        });
        // The new type is the last list row; editing it again shows its remark in list column 1.
        list.MainGrid->SetRow(int(list.Listed.size()));
        list.btnEdit->click();
        EXPECT_EQ(list.MainGrid->Cells(1, int(list.Listed.size())), QStringLiteral("按月"));
        listed = true;
        // OK on the list opens the new type's window, which the test then takes as the active
        // TfrmZcfz.
        list.btnOK->click();
    });
    mainWindow().RunCommand(QStringLiteral("自定义报表"));
    ASSERT_TRUE(listed);
    TfrmZcfz *w = activeWindow<TfrmZcfz>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Kind.Kind, made);
    EXPECT_EQ(w->windowTitle(), name);
    // The value grid has four columns for the type's three, and column index 3 carries the third
    // title.
    EXPECT_EQ(w->MainGrid->ColCount(), 4);
    EXPECT_EQ(w->MainGrid->GridCols()[3]->Caption(), QStringLiteral("本年收入"));

    w->TabControl1->setCurrentIndex(1);
    // One line: the item name in column 0, line number 1 in column 1, and a formula in column 2,
    // which is report column C.
    typeFormula(*w, 0, 1, QStringLiteral("营业收入"));
    typeFormula(*w, 1, 1, QStringLiteral("1"));
    typeFormula(*w, 2, 1, QStringLiteral("=SY(5001,本年贷方累计)-SY(5001,本年借方累计)"));
    w->tbSave->trigger();
    // storedDefinition reads three columns, the type's width.
    EXPECT_EQ(storedDefinition(client, made, 3), filledLines(w->Pool));
    compute(*w, month());
    // computeStatement computes the window's own Pool for the type, so the reference uses the
    // definition just saved.
    const ComputedStatement expected = computeStatement(client, w->Pool, int(made), month());
    ASSERT_TRUE(expected.failure.isEmpty()) << expected.failure.toStdString();
    EXPECT_EQ(shownValues(*w), filledLines(expected.values));
    EXPECT_FALSE(expected.amount(u'C', 1).isZero()) << "the demonstration set has sales";
    // Exactly one AAAAAGN row has Tag equal to the type's id, and its Memo equals the type's
    // remark.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAGN where Tag = %1").arg(made)), QStringLiteral("1"))
        << "the computed report is kept under its type";
    EXPECT_EQ(Scalar(QStringLiteral("select Memo from AAAAAGN where Tag = %1").arg(made)), QStringLiteral("按月"))
        << "the type's remark is its reports' footnote";

    // Locked, the type keeps its titles: the type dialog shows the refusal and stays open.
    w->tbLockFormula->trigger();
    // The open window's lock must be in place before the list is reopened.
    ASSERT_EQ(w->LockEID, QStringLiteral("00000"));
    bool refused = false;
    WhenModalShows<TAutoDefRepDlg>([&](TAutoDefRepDlg &list) {
        list.MainGrid->SetRow(int(list.Listed.size()));
        WhenModalShows<TAddRepTypeDlg>([&](TAddRepTypeDlg &type) {
            type.PageControl1->setCurrentIndex(1);
            // Changes the third title in HeadGrid row 1. With the formulas locked, OK must show
            // one message mentioning 锁定 and leave the dialog visible, which refused records before
            // canceling.
            type.HeadGrid->SetCells(1, 3, QStringLiteral("改过的表头"));
            TMessageFormScript script;
            type.btnOK->click();
            ASSERT_EQ(script.Shown.size(), 1);
            EXPECT_TRUE(script.Shown[0].Text.contains(QStringLiteral("锁定"))) << script.Shown[0].Text.toStdString();
            refused = type.isVisible();
            type.btnCancel->click();
        });
        list.btnEdit->click();
        list.btnCancel->click();
    });
    mainWindow().RunCommand(QStringLiteral("自定义报表"));
    EXPECT_TRUE(refused);
    // Column C of the type's AAAAAGN row keeps the third title.
    EXPECT_EQ(Scalar(QStringLiteral("select C from AAAAAGN where SelfID = %1").arg(made)), QStringLiteral("本年收入"));
    // Triggering the lock again by its holder releases it.
    w->tbLockFormula->trigger();
    EXPECT_TRUE(w->LockEID.isEmpty());
}

// Builds =zcfz(1001,期末借方)+zcfz(1002,期末借方) row by row in the balance sheet's fixed wizard and
// compares it with the same formula typed by hand. The definition then keeps the subjects'
// SelfIDs, while the grid and box show codes.
TEST_F(StatementWindow, TheWizardBuildsFromItsTableTheFormulaTypedByHand)
{
    TfrmZcfz *w = open(QStringLiteral("资产负债表"));
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    // Grid column 4, row 1 maps to Pool[0][3]. It must start empty so that the wizard's result is
    // all that lands there.
    ASSERT_TRUE(w->Pool[0][3].isEmpty()) << "the heading row has no figure";
    const QString byHand = QStringLiteral("=zcfz(1001,期末借方)+zcfz(1002,期末借方)");
    w->FormulaGrid->SetCol(4);
    w->FormulaGrid->SetRow(1);

    bool built = false;
    WhenModalShows<TfmFormulaWizard>([&](TfmFormulaWizard &wizard) {
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("公式向导"));
        EXPECT_EQ(wizard.gdMain->RowCount(), 18);
        EXPECT_EQ(wizard.cbType->count(), 5);
        for (int row = 1; row <= 2; ++row) {
            // The operator typed into its cell, the subject chosen in the tree, the amount
            // type from the list over its cell.
            // The offscreen platform leaves the main window active under the dialog.
            QApplication::setActiveWindow(&wizard);
            // Column 1 of each wizard row takes the operator: F2 opens the in-place editor, the
            // sign is typed, and Return commits it.
            wizard.gdMain->setFocus();
            wizard.gdMain->FocusCell(1, row, true);
            QTest::keyClick(wizard.gdMain, Qt::Key_F2);
            ASSERT_NE(wizard.gdMain->InplaceEditor(), nullptr);
            QTest::keyClicks(wizard.gdMain->InplaceEditor(), row == 1 ? QStringLiteral("=") : QStringLiteral("+"));
            QTest::keyClick(wizard.gdMain->InplaceEditor(), Qt::Key_Return);
            const QString code = row == 1 ? QStringLiteral("1001") : QStringLiteral("1002");
            // Tree items are matched by the code followed by six spaces, so 1001 does not also
            // match longer codes that start with it.
            const QList<QTreeWidgetItem *> nodes = wizard.TView1->findItems(code + QStringLiteral("      "), Qt::MatchStartsWith | Qt::MatchRecursive);
            ASSERT_EQ(nodes.size(), 1) << code.toStdString();
            wizard.TView1->setCurrentItem(nodes[0]);
            wizard.acChooseSubject->trigger();
            // Column 3 holds the amount type. The list box must sit exactly over that cell, and
            // three Ctrl+Down steps bring it to 期末借方.
            wizard.gdMain->SetCol(3);
            ASSERT_TRUE(wizard.cbType->isVisible());
            EXPECT_EQ(wizard.cbType->geometry(), wizard.gdMain->CellRect(3, row));
            for (int step = 0; step < 3; ++step)
                QTest::keyClick(wizard.cbType, Qt::Key_Down, Qt::ControlModifier);
            EXPECT_EQ(wizard.gdMain->Cells(3, row), QStringLiteral("期末借方"));
        }
        EXPECT_EQ(wizard.ResultEdit->text(), byHand);
        built = true;
        wizard.btnFinish->click();
    });
    w->tbFormulaGuide->trigger();
    ASSERT_TRUE(built);
    // Shown by code, kept by tree id.
    const auto id = [this](const char *code) {
        return Scalar(QStringLiteral("select SelfID from AAAAAGE where CodeName = '%1'").arg(QLatin1String(code)));
    };
    // Pool keeps ids, while the grid cell and the formula box show codes.
    EXPECT_EQ(w->Pool[0][3], QStringLiteral("=zcfz(%1,期末借方)+zcfz(%2,期末借方)").arg(id("1001"), id("1002")));
    EXPECT_EQ(w->FormulaGrid->Cells(4, 1), byHand);
    EXPECT_EQ(w->FormulaEdit->text(), byHand);
    EXPECT_TRUE(w->Modified);

    // The general wizard of the profit distribution; 取消 leaves the cell as it was.
    w->Modified = false;
    // The wizard's change was never saved; the window closes with the flag cleared.
    w->close();
    w = open(QStringLiteral("利润分配表"));
    ASSERT_NE(w, nullptr);
    // Locked formulas take no wizard, not even the holder's: the lock comes off first.
    if (w->Locked())
        w->tbLockFormula->trigger();
    // If the formulas were locked, the holder's trigger above has released them.
    ASSERT_FALSE(w->Locked());
    w->TabControl1->setCurrentIndex(1);
    w->FormulaGrid->SetCol(3);
    w->FormulaGrid->SetRow(1);
    // Pool[0][2] is grid column 3, row 1.
    const QString before = w->Pool[0][2];
    bool shown = false;
    WhenModalShows<TfrmFormulaWizard>([&](TfrmFormulaWizard &wizard) {
        shown = true;
        EXPECT_EQ(wizard.gdMain->ColCount(), 5);
        // Rebuilt from the table, subjects by their codes whichever form the cell keeps.
        EXPECT_TRUE(wizard.ResultEdit->text().startsWith(QStringLiteral("=zcfz(")));
        // No ten-digit number followed by a comma may appear, so stored ids were turned back into
        // codes before display.
        EXPECT_FALSE(wizard.ResultEdit->text().contains(QRegularExpression(QStringLiteral("\\(\\d{10},"))))
            << wizard.ResultEdit->text().toStdString();
        // An edited result followed by 取消 must leave both the cell and the modified flag
        // unchanged.
        wizard.ResultEdit->setText(QStringLiteral("=1"));
        wizard.btnCancel->click();
    });
    w->tbFormulaGuide->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(w->Pool[0][2], before);
    EXPECT_FALSE(w->Modified);
}

// The formula tab shows subjects by code and keeps them by tree id: a shipped formula (by id),
// one typed by code and one an older set kept by code all read by code, are saved by id, and
// go to a report file by code, which reads back to the same definition. With manual editing
// off the fixed statements show the compact form, and the file still carries the whole one.
TEST_F(StatementWindow, FormulasAreShownByCodeKeptByIdAndExportedByCode)
{
    const auto id = [this](const QString &code) {
        return Scalar(QStringLiteral("select SelfID from AAAAAGE where CodeName = '%1'").arg(code));
    };
    // Eight columns are read for key -100. The server update then rewrites the shipped formula of
    // Pool[2][3] in code form, doubling single quotes so the old text can sit inside the SQL
    // literal.
    const QList<QStringList> shipped = storedDefinition(client, -100, 8);
    ASSERT_TRUE(shipped[1][3].contains(id(QStringLiteral("1001")))) << "the shipped definition names subjects by id";
    // An older set kept a formula by code.
    ExecAsServer(QStringLiteral("UPDATE AAAAAGK SET D = '=ZCFZ(1012,期末借方)' WHERE SelfID = -100 AND D = '%1'")
                     .arg(QString(shipped[2][3]).replace(QLatin1Char('\''), QStringLiteral("''"))));
    TfrmZcfz *w = open(QStringLiteral("资产负债表"));
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    // Ten or more digits as a function's first argument mark a stored id, and no shown cell may
    // carry one.
    const QRegularExpression storedId(QStringLiteral("\\(\\s*\\d{10,}\\s*,"));
    for (const QStringList &row : shownDefinition(*w))
        for (const QString &cell : row)
            EXPECT_FALSE(cell.contains(storedId)) << cell.toStdString();
    // The code-form row is read into Pool with 1012's id, while grid cell (4, 3) keeps the code.
    EXPECT_EQ(w->Pool[2][3], QStringLiteral("=ZCFZ(%1,期末借方)").arg(id(QStringLiteral("1012")))) << "read in either form";
    EXPECT_EQ(w->FormulaGrid->Cells(4, 3), QStringLiteral("=ZCFZ(1012,期末借方)"));

    // Typing by code stores 1002's id and shows its code.
    typeFormula(*w, 3, 4, QStringLiteral("=ZCFZ(1002,期末借方)"));
    EXPECT_EQ(w->Pool[3][3], QStringLiteral("=ZCFZ(%1,期末借方)").arg(id(QStringLiteral("1002"))));
    EXPECT_EQ(w->FormulaGrid->Cells(4, 4), QStringLiteral("=ZCFZ(1002,期末借方)"));
    w->tbSave->trigger();
    EXPECT_EQ(storedDefinition(client, -100, 8), filledLines(w->Pool));
    const QList<QStringList> saved = w->Pool, shown = shownDefinition(*w);

    // Compact: the function name left out, the box closed to edits.
    w->btnAllowHand->click();
    // After the toggle, =ZCFZ(1002,期末借方) shows as =(1002,期末借方), and the box turns read-only.
    EXPECT_EQ(w->FormulaGrid->Cells(4, 4), QStringLiteral("=(1002,期末借方)"));
    EXPECT_TRUE(w->FormulaEdit->isReadOnly());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("balance.REP"));
    TfrmZcfz::AskReportFile = [&file](bool) { return file; };
    {
        TMessageFormScript script;
        w->acExport->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
    }
    EXPECT_EQ(w->FormulaGrid->Cells(4, 4), QStringLiteral("=(1002,期末借方)")) << "the grid stays compact";
    // ReadReportFile reads the file by the column names, taken from the first element of each
    // Kind.Columns entry.
    QStringList names;
    for (const auto &column : w->Kind.Columns)
        names << std::get<0>(column);
    // Only the first shown.size() rows are compared, so the file's rows must match the full shown
    // form rather than the compact one.
    EXPECT_EQ(ReadReportFile(file, names).mid(0, shown.size()), shown) << "the file carries the whole shown form";
    // A second click restores the full form before the next edit.
    w->btnAllowHand->click();

    // The typed =1 replaces the 1002 formula, so the import must bring back the saved id form.
    typeFormula(*w, 3, 4, QStringLiteral("=1"));
    {
        TMessageFormScript script;
        w->acImport->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
    }
    EXPECT_EQ(w->Pool.mid(0, saved.size()), saved) << "imported by code, kept by id";
    w->Modified = false;
}

// F2 goes from the grid to the formula box, Esc there gives the cell its text back, Ctrl+Tab
// turns between the tabs; formulas of a file that do not compute leave a fixed statement
// without the commands that would use them.
TEST_F(StatementWindow, TheFormulaKeysAndAFailedImport)
{
    // Covers key handling between the tabs, the grid and the formula box, then a file whose
    // formula fails. The failure disables the formula commands until a saved report is opened.
    TfrmZcfz *w = open(QStringLiteral("利润表"));
    ASSERT_NE(w, nullptr);
    // At opening, the period is padded to two digits, e.g. month 3 shows as 03.
    EXPECT_EQ(w->TabControl1->tabText(0), QStringLiteral("%1年%2月报表")
                                              .arg(dm().GetWorkingDate().year())
                                              .arg(currentPeriod(), 2, 10, QLatin1Char('0')))
        << "a fixed statement opens titled by its period in two digits";
    QApplication::setActiveWindow(&mainWindow());
    w->MainGrid->setFocus();
    // Ctrl+Tab on the value grid moves to tab 1.
    QTest::keyClick(w->MainGrid, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w->TabControl1->currentIndex(), 1);
    w->FormulaGrid->SetCol(1);
    w->FormulaGrid->SetRow(2);
    const QString before = w->FormulaGrid->Cells(1, 2);
    w->FormulaGrid->setFocus();
    // F2 on the formula grid moves focus into FormulaEdit. Typing writes through to the cell, and
    // Escape restores the text with Modified still false.
    QTest::keyClick(w->FormulaGrid, Qt::Key_F2);
    EXPECT_TRUE(w->FormulaEdit->hasFocus());
    QTest::keyClicks(w->FormulaEdit, QStringLiteral("xyz"));
    EXPECT_EQ(w->FormulaGrid->Cells(1, 2), w->FormulaEdit->text()) << "the box writes through to the cell";
    QTest::keyClick(w->FormulaEdit, Qt::Key_Escape);
    EXPECT_EQ(w->FormulaEdit->text(), before);
    EXPECT_EQ(w->FormulaGrid->Cells(1, 2), before);
    EXPECT_FALSE(w->Modified);
    QTest::keyClick(w->FormulaEdit, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w->TabControl1->currentIndex(), 0);

    // A file whose formula fails: the error is said and the commands wait for good formulas.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("profit.REP"));
    TfrmZcfz::AskReportFile = [&file](bool) { return file; };
    w->TabControl1->setCurrentIndex(1);
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        // =C999 points far past the definition. Its error shows at once on typing, and the export
        // still writes the file; both messages are answered by the script's two myok.
        typeFormula(*w, 2, 1, QStringLiteral("=C999"));
        w->acExport->trigger();
        EXPECT_EQ(script.Shown.size(), 2) << "the error at once, then the export";
    }
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->acImport->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        // The formula was typed at Pool column 2, row 1, so the error text starts with C1：.
        EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("错误"));
        EXPECT_TRUE(script.Shown[0].Text.startsWith(QStringLiteral("C1："))) << script.Shown[0].Text.toStdString();
    }
    // With the failing formulas loaded, each of these six commands is disabled.
    for (QAction *a : {w->tbSelect, w->tbLockFormula, w->tbCheckFormula, w->tbFormulaGuide, w->tbRefresh, w->tbSave})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();

    // 打开报表 gives them back with the saved report, whose footnote the audit then proposes.
    ExecAsServer(QStringLiteral("INSERT INTO AAAAAGN (SelfID, LongName, Memo, ColCount, Tag) "
                                "VALUES (9102, '二月利润表', '制表单位:甲公司，制表日期：2020-02-29', 5, -2);"));
    // Adds a saved report, id 9102, with a memo; opening it enables the six commands again.
    openSavedReport(*w, 9102);
    ASSERT_EQ(w->OpenReportId, 9102);
    for (QAction *a : {w->tbSelect, w->tbLockFormula, w->tbCheckFormula, w->tbFormulaGuide, w->tbRefresh, w->tbSave})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    QString proposed;
    WhenModalShows<TfmEditUserReport>([&proposed](TfmEditUserReport &dialog) {
        proposed = dialog.mmMemo->toPlainText();
        dialog.btnCancel->click();
    });
    // tbSelect opens the dialog proposing the saved report's memo, and canceling leaves the action
    // unchecked.
    w->tbSelect->trigger();
    EXPECT_EQ(proposed, QStringLiteral("制表单位:甲公司，制表日期：2020-02-29"));
    EXPECT_FALSE(w->tbSelect->isChecked());
    // A good formula exported and imported shows two messages and leaves the commands enabled.
    typeFormula(*w, 2, 1, QStringLiteral("=1"));
    {
        TMessageFormScript script;
        w->acExport->trigger();
        w->acImport->trigger();
        EXPECT_EQ(script.Shown.size(), 2);
    }
    for (QAction *a : {w->tbSelect, w->tbLockFormula, w->tbCheckFormula, w->tbFormulaGuide, w->tbRefresh, w->tbSave})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    w->Modified = false;
}

// The balance sheet prints on one page, its columns as wide as their text: no item name cut.
TEST_F(StatementWindow, TheBalanceSheetPrintsOnOnePageWithWholeNames)
{
    TfrmZcfz *w = open(QStringLiteral("资产负债表"));
    ASSERT_NE(w, nullptr);
    compute(*w, month());
    // The month's figures are computed first, so the single page carries the full sheet.
    PdfOutput pdf;
    w->tbPrint->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf.file));
    EXPECT_EQ(PdfPages(pdf.file), 1);
    const QString text = Squeezed(PdfText(pdf.file, 1));
    for (const QString &name : {QStringLiteral("流动资产合计"), QStringLiteral("负债和所有者权益（或股东权益）总计"),
                                QStringLiteral("资产总计")})
        EXPECT_TRUE(text.contains(Squeezed(name))) << name.toStdString() << "\n" << text.toStdString();
}

// The fixed wizard's table by mouse and keys: a subject dragged from the tree onto a row, the
// amount-type list stepped with Ctrl+Down and left with the arrows, and its choice kept when
// the table scrolls away under it.
TEST_F(StatementWindow, TheWizardTakesADraggedSubjectAndItsListKeys)
{
    TfrmZcfz *w = open(QStringLiteral("资产负债表"));
    ASSERT_NE(w, nullptr);
    bool shown = false;
    WhenModalShows<TfmFormulaWizard>([&](TfmFormulaWizard &wizard) {
        shown = true;
        QApplication::setActiveWindow(&wizard);
        const QList<QTreeWidgetItem *> nodes =
            wizard.TView1->findItems(QStringLiteral("1002      "), Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(nodes.size(), 1);
        wizard.TView1->setCurrentItem(nodes[0]);
        QMimeData dragged;
        // The drag carries the item-model MIME type with an empty payload. The row still receives
        // the tree's current subject, 1002.
        dragged.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray());
        // Cell (2, 2) is the subject column of grid row 2, which is Rows[1].
        const QPoint at = wizard.gdMain->CellRect(2, 2).center();
        QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(wizard.gdMain->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(wizard.gdMain->viewport(), &drop);
        EXPECT_EQ(wizard.Rows[1].Code, QStringLiteral("1002"));
        EXPECT_EQ(wizard.Rows[1].Operator, QStringLiteral("+")) << "a dropped row without an operator adds";

        wizard.gdMain->setFocus();
        // Focusing column 3, row 2 shows the list. Two Ctrl+Down steps give amount type 2, 期初贷方,
        // and the result reads +zcfz(1002,期初贷方).
        wizard.gdMain->FocusCell(3, 2, true);
        ASSERT_TRUE(wizard.cbType->isVisible());
        QTest::keyClick(wizard.cbType, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(wizard.cbType, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(wizard.Rows[1].AmountType, 2);
        EXPECT_EQ(wizard.ResultEdit->text(), QStringLiteral("+zcfz(1002,期初贷方)"));
        // Up moves to row 1 with the list following on that row. Left then moves to column 2 and
        // hides the list.
        QTest::keyClick(wizard.cbType, Qt::Key_Up);
        EXPECT_EQ(wizard.gdMain->Row(), 1);
        EXPECT_TRUE(wizard.cbType->isVisible()) << "up a row, on the amount type";
        QTest::keyClick(wizard.cbType, Qt::Key_Left);
        EXPECT_EQ(wizard.gdMain->Col(), 2);
        EXPECT_FALSE(wizard.cbType->isVisible());

        // The list's entry counts when the table scrolls under it.
        for (int more = 0; more < 40; ++more)
            wizard.acAddRow->trigger();
        // Forty added rows give the table room to scroll.
        wizard.gdMain->FocusCell(3, 2, true);
        ASSERT_TRUE(wizard.cbType->isVisible());
        // Entry 4 is chosen, and scrolling the top row to 3 hides the list, yet Rows[1] keeps 4.
        wizard.cbType->setCurrentIndex(4);
        wizard.gdMain->SetTopRow(3);
        ASSERT_EQ(wizard.gdMain->TopRow(), 3);
        EXPECT_FALSE(wizard.cbType->isVisible());
        EXPECT_EQ(wizard.Rows[1].AmountType, 4);
        wizard.btnCancel->click();
    });
    w->TabControl1->setCurrentIndex(1);
    w->FormulaGrid->SetCol(4);
    w->FormulaGrid->SetRow(1);
    w->tbFormulaGuide->trigger();
    EXPECT_TRUE(shown);
}
