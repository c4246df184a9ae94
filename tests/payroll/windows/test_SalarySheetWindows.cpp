// The salary sheet from the main window's menu on the demonstration set (March open), logged
// in as the login wizard does. 工资数据录入: an item typed by keyboard, the income tax
// computed and the month saved read back from the server, each row's tax the 2019 bracket
// figure computed here; an allocated month opens read-only and says so. 工资发放表: its
// totals row sums the employees and the department view groups them. 打印工资条: a slip per
// employee with its captions and a cut line, printed to PDF and read back. 工资费用分配 and
// 支付工资 make their vouchers from the menu and show them (or only say so, when the ledger does
// not take payroll vouchers at once): the allocation locks the month, the payment leaves in
// 应付职工薪酬 what is still owed, and 重新支付 and 重新分配 take them back.
// A new month offers the month before's items (month 1 never does), and 税率 opens the
// bracket table over the sheet.
// 工资分配设置: the subjects chosen there by keyboard are what the allocation debits; an
// incomplete or stale set-up is refused and closing without saving leaves nothing, and its
// grid opens in the column layout saved for it.

#include "LoggedInTest.h"

#include "AnswerMonth.h"
#include "ChooseInPicker.h"
#include "GbkText.h"
#include "GridColumnSetUp.h"
#include "InplaceEdit.h"
#include "PdfOutput.h"
#include "SetFileWrite.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uAccountBillVoucherForm.h"
#include "uCaleMode.h"
#include "uLaborageEmployeeExtend.h"
#include "uMessageForm.h"
#include "uPayAllot.h"
#include "uPayAllotSetup.h"
#include "uPayment.h"
#include "uPersonTaxRate.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const int kYear = QDate::currentDate().year();
QString FirstDay(int month, int year = kYear)
{
    return QDate(year, month, 1).toString(Qt::ISODate);
}
const QString kMarch = FirstDay(3);

Decimal Amount(const QString &text)
{
    return Decimal::parse(text.trimmed()).value_or(Decimal(-1, 0));
}

QString WageText(const Decimal &d)
{
    return d.rescaled(2).toString();
}

// (taxable - 5000) x rate - quick deduction, by the monthly brackets of 2019.
Decimal Tax(const Decimal &taxable)
{
    const Decimal d = taxable - Decimal(5000, 0);
    const struct { int upTo, percent, quick; } brackets[] = {{3000, 3, 0}, {12000, 10, 210}, {25000, 20, 1410}, {35000, 25, 2660},
                                                           {55000, 30, 4410}, {80000, 35, 7160}, {0, 45, 15160}};
    if (d <= Decimal())
        return Decimal(0, 2);
    for (const auto &b : brackets)
        if (b.upTo == 0 || d <= Decimal(b.upTo, 0))
            return (d * Decimal(b.percent, 2) - Decimal(b.quick, 0)).rescaled(2);
    return Decimal(0, 2);
}

int Col(const TStringExGrid &grid, const QString &caption)
{
    for (int c = 0; c < grid.ColCount(); ++c)
        if (grid.GridCols()[c]->Caption() == caption)
            return c;
    ADD_FAILURE() << "no column " << caption.toStdString();
    return 0;
}

class SalarySheetWindows : public LoggedInTest {
public:
    SalarySheetWindows() : LoggedInTest(LoginOnOwnServer(LoginSet::DemoBooks)) {}

protected:
    void TearDown() override
    {
        SelectDateScript = nullptr;
        LoggedInTest::TearDown();
    }
    TfrmInputPay *Open(const QString &command, int month = 3)
    {
        AnswerMonth(month);
        mainWindow().RunCommand(command);
        return activeWindow<TfrmInputPay>();
    }
    // Types an amount over a cell (its first key opens the editor; F2 is the main window's
    // calculator) and leaves it with Enter, as the operator does; false when the cell opens
    // no editor.
    static bool Type(TfrmInputPay &w, int col, int row, const QString &amount)
    {
        TStringExGrid &grid = *w.MainGrid;
        if (!QTest::qWaitForWindowActive(grid.window()))
            return false;
        grid.setFocus();
        grid.FocusCell(col, row, true);
        QTest::keyClicks(&grid, amount.left(1));
        TInplaceEdit *editor = grid.InplaceEditor();
        if (!editor || !editor->isVisible())
            return false;
        editor->selectAll();
        QTest::keyClicks(editor, amount);
        QTest::keyClick(editor, Qt::Key_Return);
        return true;
    }
    // Enters 岗位工资 for the first three employees, computes the tax and saves.
    void EnterAndSave()
    {
        TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
        ASSERT_NE(w, nullptr);
        const int post = Col(*w->MainGrid, QStringLiteral("岗位工资"));
        ASSERT_TRUE(Type(*w, post, 1, QStringLiteral("800")));
        ASSERT_TRUE(Type(*w, post, 2, QStringLiteral("1500.5")));
        TMessageFormScript script({QStringLiteral("myok")});
        w->tbQuery->trigger();
        w->tbSave->trigger();
        ASSERT_FALSE(script.Shown.isEmpty());
        EXPECT_EQ(script.Shown.last().Text, QStringLiteral("工资数据保存成功."));
        w->close();
    }
    // Two plain expense leaves (no auxiliary items).
    QStringList PlainExpenses()
    {
        const QString plain = QStringLiteral("from AAAAAGE where SelfID like '00004%' and NodeSum = 0 and Deleted = 0 and CHECKDEP = 0 "
                                             "and CHECKETYPE = 0 and CHECKCLIENT = 0 and CHECKBTYPE = 0 and CHECKQTY = 0 "
                                             "and CheckMtype = 0");
        return {Scalar(QStringLiteral("select min(SelfID) ") + plain), Scalar(QStringLiteral("select max(SelfID) ") + plain)};
    }
    TPayAllotSetup *OpenSetup()
    {
        mainWindow().RunCommand(QStringLiteral("工资分配设置"));
        return activeWindow<TPayAllotSetup>();
    }
    // The subject chosen for the row with Enter, as the operator does.
    static void Choose(TPayAllotSetup &w, int row, const QString &subject)
    {
        w.MainGrid->setFocus();
        w.MainGrid->FocusCell(TPayAllotSetup::cSubject, row, true);
        ChooseSubjectInSelector(subject);
        QTest::keyClick(w.MainGrid, Qt::Key_Return);
    }
    static QString SaveAnswer(TPayAllotSetup &w)
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w.tbSave->trigger();
        return script.Shown.isEmpty() ? QString() : script.Shown.last().Text;
    }
    Decimal Saved(const QString &index, qint64 item, const QString &day = kMarch)
    {
        return Amount(Scalar(QStringLiteral("select SumTo from AAAAAIP where ETypeRec = %1 and SalaryID = %2 and Date = '%3'")
                                 .arg(index)
                                 .arg(item)
                                 .arg(day)));
    }
    // Closes a sheet of a new month answering No to saving it.
    static void CloseUnsaved(TfrmInputPay &w)
    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        w.close();
    }
    static bool AllItemsEmpty(const TfrmInputPay &w)
    {
        for (int person = 0; person < w.Sheet.Rows.size(); ++person)
            for (const TSheetItem &item : w.Sheet.Items)
                if (!w.Sheet.Rows[person].Value(item.Id).isZero() || Amount(w.MainGrid->Cells(w.Columns.ItemCol(item.Id), w.RowOf(person))) != Decimal())
                    return false;
        return true;
    }
};

TEST_F(SalarySheetWindows, TypedItemsAndTheTaxAreSavedAsShown)
{
    TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
    ASSERT_NE(w, nullptr);
    ASSERT_GE(w->Sheet.Rows.size(), 3);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("录入工资数据"));
    const TStringExGrid &g = *w->MainGrid;
    const int post = Col(g, QStringLiteral("岗位工资")), tax = Col(g, QStringLiteral("个人所得税"));
    const int gross = Col(g, QStringLiteral("应发合计")), net = Col(g, QStringLiteral("实发合计"));
    // The sheet shows the items and totals; the keys behind them stay hidden.
    for (int col = 0; col < g.ColCount(); ++col)
        EXPECT_EQ(g.ColWidths(g.ColIndexToPos(col)) > 0, col <= w->Columns.WithTaxCol()) << g.GridCols()[g.ColIndexToPos(col)]->Caption().toStdString();
    ASSERT_TRUE(Type(*w, post, 1, QStringLiteral("800")));
    ASSERT_TRUE(Type(*w, post, 2, QStringLiteral("1500.5")));
    EXPECT_EQ(g.Cells(post, 1), QStringLiteral("800.00"));
    EXPECT_EQ(Amount(g.Cells(gross, 1)), Amount(g.Cells(Col(g, QStringLiteral("基本工资")), 1)) + Amount(g.Cells(Col(g, QStringLiteral("计件工资")), 1)) + Decimal(800, 0));
    w->tbQuery->trigger();
    EXPECT_EQ(g.Cells(post, 2), QStringLiteral("1500.50"));
    TMessageFormScript script({QStringLiteral("myok")});
    w->tbSave->trigger();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("工资数据保存成功."));
    const int indexCol = w->Columns.End() + 1;
    for (int row = 1; row <= w->Sheet.Rows.size(); ++row) {
        SCOPED_TRACE(row);
        const QString index = g.Cells(indexCol, row);
        const Decimal base = Amount(g.Cells(Col(g, QStringLiteral("基本工资")), row));
        const Decimal piece = Amount(g.Cells(Col(g, QStringLiteral("计件工资")), row));
        // The demo set taxes the base wage, the piece wage and 岗位工资; 养老保险 lowers it.
        const Decimal taxable = base + piece + Amount(g.Cells(post, row)) - Amount(g.Cells(Col(g, QStringLiteral("养老保险")), row));
        EXPECT_EQ(Amount(g.Cells(tax, row)), Tax(taxable));
        EXPECT_EQ(Saved(index, 0), Amount(g.Cells(tax, row)));
        EXPECT_EQ(Saved(index, 1), Amount(g.Cells(post, row)));
        EXPECT_EQ(Saved(index, -1), base);
        EXPECT_EQ(Amount(g.Cells(net, row)), Amount(g.Cells(gross, row)) - Amount(g.Cells(Col(g, QStringLiteral("应扣合计")), row)));
    }
    EXPECT_EQ(Saved(QStringLiteral("1"), 1), Decimal(800, 0));
    EXPECT_FALSE(w->Modified);
}

// An item cell takes an amount only, at the set's places: letters and a third place are not
// typed, a minus only where the item may be negative (an income item, not a deduction).
TEST_F(SalarySheetWindows, ItemCellsTakeAmountsAtTheSetsPlaces)
{
    TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
    ASSERT_NE(w, nullptr);
    const int post = Col(*w->MainGrid, QStringLiteral("岗位工资")), pension = Col(*w->MainGrid, QStringLiteral("养老保险"));
    const struct {
        int col;
        const char *typed;
        const char *stored;
    } cases[] = {
        {post, "1a2b", "12.00"}, {post, "1.005", "1.00"}, {post, "7.5x", "7.50"}, {post, "-5", "-5.00"}, {pension, "-5", "5.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(Type(*w, c.col, 1, QString::fromUtf8(c.typed)));
        const qint64 item = c.col == post ? 1 : 3;
        EXPECT_EQ(WageText(w->Sheet.Rows[0].Value(item)), QString::fromUtf8(c.stored));
        w->MainGrid->FocusCell(Col(*w->MainGrid, QStringLiteral("奖金")), 2, true);
        EXPECT_EQ(w->MainGrid->Cells(c.col, 1), QString::fromUtf8(c.stored));
    }
    CloseUnsaved(*w);
}

// Esc and a click back into the cell open it as a first click does: the whole text selected,
// so that what is typed replaces it.
// Every amount of the sheet shows at the set's places, the wages as the totals, and the
// footer adds up the wages too.
TEST_F(SalarySheetWindows, EveryAmountShowsAtTheSetsPlaces)
{
    TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
    ASSERT_NE(w, nullptr);
    const TStringExGrid &g = *w->MainGrid;
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(w->MainGrid);
    ASSERT_NE(access, nullptr);
    ASSERT_NE(access->tableInterface(), nullptr);
    const QRegularExpression places(QStringLiteral("^-?\\d+\\.\\d{2}$"));
    for (const char *caption : {"基本工资", "应发合计", "应扣合计", "实发合计", "含税合计"}) {
        const int col = Col(g, QString::fromUtf8(caption));
        QAccessibleInterface *cell = access->tableInterface()->cellAt(0, col);
        ASSERT_NE(cell, nullptr) << caption;
        EXPECT_TRUE(places.match(cell->text(QAccessible::Name)).hasMatch()) << caption << " " << cell->text(QAccessible::Name).toStdString();
    }
    EXPECT_FALSE(g.ColumnSumText(Col(g, QStringLiteral("基本工资"))).isEmpty());
    CloseUnsaved(*w);
}

TEST_F(SalarySheetWindows, AnEditStartsTheSameWayEveryTime)
{
    TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
    ASSERT_NE(w, nullptr);
    TStringExGrid &grid = *w->MainGrid;
    const int post = Col(grid, QStringLiteral("岗位工资"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.window()));
    grid.setFocus();
    grid.FocusCell(post, 1, true);
    QTest::keyClicks(&grid, QStringLiteral("8"));
    TInplaceEdit *editor = grid.InplaceEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(w->Sheet.Rows[0].Value(1).isZero()) << "Esc keeps what the cell held";
    const QRect cell = grid.CellRect(post, 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center() + QPoint(cell.width() / 4, 0));
    ASSERT_TRUE(editor->isVisible());
    QWidget *typedInto = grid.viewport()->childAt(cell.center());
    ASSERT_EQ(typedInto, editor);
    EXPECT_EQ(editor->selectedText(), editor->text());
    QTest::keyClicks(editor, QStringLiteral("150"));
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClicks(editor, QStringLiteral("1"));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("0"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(WageText(w->Sheet.Rows[0].Value(1)), QStringLiteral("11500.00"));
    CloseUnsaved(*w);
}

// A tax typed by hand is saved as typed, also after the sheet is opened again; the other
// rows get the tax of the server's table even when 计算所得税 was not run after a change.
TEST_F(SalarySheetWindows, ATypedTaxIsKeptAndTheOthersAreTheServers)
{
    const auto openAndSave = [this](const std::function<void(TfrmInputPay &)> &edit) {
        TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
        ASSERT_NE(w, nullptr);
        edit(*w);
        TMessageFormScript script({QStringLiteral("myok")});
        w->tbSave->trigger();
        ASSERT_EQ(script.Shown.value(0).Text, QStringLiteral("工资数据保存成功."));
        w->close();
    };
    QString first, second;
    Decimal taxable;
    openAndSave([&](TfrmInputPay &w) {
        const TStringExGrid &g = *w.MainGrid;
        const int indexCol = w.Columns.End() + 1;
        first = g.Cells(indexCol, 1);
        second = g.Cells(indexCol, 2);
        ASSERT_TRUE(Type(w, Col(g, QStringLiteral("岗位工资")), 1, QStringLiteral("800")));
        ASSERT_TRUE(Type(w, Col(g, QStringLiteral("个人所得税")), 2, QStringLiteral("123.45")));
        taxable = w.Sheet.Rows[0].Base + w.Sheet.Rows[0].Piece + Decimal(800, 0) - w.Sheet.Rows[0].Value(3);
    });
    EXPECT_EQ(Saved(first, 0), Tax(taxable));
    EXPECT_EQ(Saved(second, 0), Decimal(12345, 2));
    openAndSave([](TfrmInputPay &) {});
    EXPECT_EQ(Saved(second, 0), Decimal(12345, 2)) << "a later save keeps the typed tax";
}

// An employee whose pay flag is cleared after his month was saved stays on the month's sheet
// with what was saved; the save asks whether to keep it.
TEST_F(SalarySheetWindows, ALeaversSavedWagesAreKeptOrDroppedAsAsked)
{
    EnterAndSave();
    const QString leaver = Scalar(QStringLiteral("select LongName from AAAAADG where SelfID = '00007'"));
    const QString index = Scalar(QStringLiteral("select IndexID from AAAAADG where SelfID = '00007'"));
    const Decimal post = Saved(index, 1);
    ExecAsServer(QStringLiteral("update AAAAADG set Incumbency = 0 where SelfID = '00007'"));
    const QString question = QStringLiteral("%1已不再发工资，本月已保存了他们的工资数据。\r保留他们本月的工资请按[是]，删除请按[否]。").arg(leaver);
    for (const char *answer : {"myok", "mycancel"}) {
        SCOPED_TRACE(answer);
        TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(std::any_of(w->People.cbegin(), w->People.cend(), [&](const TSheetPerson &p) { return p.Name == leaver; }));
        TMessageFormScript script({QString::fromLatin1(answer), QStringLiteral("myok")});
        w->tbSave->trigger();
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[0].Text, question);
        EXPECT_EQ(script.Shown[1].Text, QStringLiteral("工资数据保存成功."));
        w->close();
        if (QLatin1String(answer) == QLatin1String("myok"))
            EXPECT_EQ(Saved(index, 1), post) << "kept";
        else
            EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAIP where ETypeRec = %1 and Date = '%2'").arg(index, kMarch)),
                      QStringLiteral("0"));
    }
    EXPECT_EQ(Saved(QStringLiteral("1"), 1), Decimal(800, 0)) << "the others keep theirs";
    TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(std::any_of(w->People.cbegin(), w->People.cend(), [&](const TSheetPerson &p) { return p.Name == leaver; }));
    w->close();
}

// One no longer paid keeps the base wage his month was saved with: the sheet shows it and a
// later save keeps it, whatever his base is now.
TEST_F(SalarySheetWindows, ALeaversMonthShowsAndKeepsItsSavedBaseWage)
{
    EnterAndSave();
    const QString index = Scalar(QStringLiteral("select IndexID from AAAAADG where SelfID = '00007'"));
    const Decimal base = Saved(index, -1);
    ASSERT_GT(base, Decimal());
    ExecAsServer(QStringLiteral("update AAAAADG set Incumbency = 0, Emolument = Emolument + 1000 where SelfID = '00007'"));
    TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
    ASSERT_NE(w, nullptr);
    int person = 0;
    while (person < w->Sheet.Rows.size() && w->Sheet.Rows[person].Employee != index.toLongLong())
        ++person;
    ASSERT_LT(person, w->Sheet.Rows.size());
    EXPECT_EQ(w->Sheet.Rows[person].Base, base);
    EXPECT_EQ(Amount(w->MainGrid->Cells(w->Columns.BaseCol(), w->RowOf(person))), base);
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    w->tbSave->trigger();
    ASSERT_EQ(script.Shown.value(1).Text, QStringLiteral("工资数据保存成功."));
    EXPECT_EQ(Saved(index, -1), base);
    w->close();
}

// A tax the formula computes is the tax shown, saved and printed.
TEST_F(SalarySheetWindows, AFormulasTaxIsShownSavedAndPrintedAlike)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(CaleFormulaPath()).path()));
    {
        QFile file(CaleFormulaPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ToGbk(QStringLiteral("个人所得税 = 77.77")));
    }
    TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
    ASSERT_NE(w, nullptr);
    w->tbCompare->trigger();
    QFile::remove(CaleFormulaPath());
    const int tax = Col(*w->MainGrid, QStringLiteral("个人所得税"));
    const int people = int(w->Sheet.Rows.size());
    ASSERT_GT(people, 0);
    const Decimal computed(7777, 2);
    EXPECT_EQ(Amount(w->MainGrid->Cells(tax, 1)), computed);
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->tbSave->trigger();
        ASSERT_EQ(script.Shown.value(0).Text, QStringLiteral("工资数据保存成功."));
    }
    for (int person = 0; person < people; ++person) {
        SCOPED_TRACE(person);
        EXPECT_EQ(Amount(w->MainGrid->Cells(tax, w->RowOf(person))), computed) << "shown after the save";
        EXPECT_EQ(Saved(QString::number(w->Sheet.Rows[person].Employee), 0), computed) << "saved";
    }
    w->close();

    TfrmInputPay *slips = Open(QStringLiteral("打印工资条"));
    ASSERT_NE(slips, nullptr);
    PdfOutput pdf;
    slips->tbPrint->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf.file));
    EXPECT_GE(PdfAll(pdf.file).count(QStringLiteral("77.77")), people) << "printed";
}

// 计算工资项目: without a formula file the editor opens; the file is read once for the
// window's life; a result of no item (a total) is shown in its column without being kept.
TEST_F(SalarySheetWindows, TheFormulaCommandComputesTheItems)
{
    QFile::remove(CaleFormulaPath());
    TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
    ASSERT_NE(w, nullptr);
    bool editorOpened = false;
    QTimer::singleShot(0, [&editorOpened] {
        if (auto *editor = qobject_cast<TCaleModeForm *>(QApplication::activeModalWidget())) {
            editorOpened = true;
            editor->reject();
        }
    });
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->tbCompare->trigger();
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("请先设计工资项目计算公式，再使用此功能！"));
    }
    EXPECT_TRUE(editorOpened);
    const auto writeFormula = [](const QString &text) {
        // The folder the program makes on its first save; a fresh build has none yet.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(CaleFormulaPath()).path()));
        QFile file(CaleFormulaPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ToGbk(text));
    };
    writeFormula(QStringLiteral("岗位工资 = 基本工资 * 0.1\r\n奖金 = 计件工资\r\n应发合计 = 1"));
    w->tbCompare->trigger();
    writeFormula(QStringLiteral("岗位工资 = 0"));
    w->tbCompare->trigger();
    QFile::remove(CaleFormulaPath());
    const TStringExGrid &g = *w->MainGrid;
    const int gross = Col(g, QStringLiteral("应发合计"));
    for (int person = 0; person < w->Sheet.Rows.size(); ++person) {
        SCOPED_TRACE(person);
        const TSalaryRow &row = w->Sheet.Rows[person];
        EXPECT_EQ(row.Value(1), (row.Base * Decimal(1, 1)).rescaled(2)) << "the formula first read";
        EXPECT_EQ(row.Value(2), row.Piece);
        EXPECT_EQ(g.Cells(gross, w->RowOf(person)), QStringLiteral("1"));
        EXPECT_EQ(w->Sheet.Totals(row).Gross, row.Base + row.Piece + row.Value(1) + row.Value(2));
    }
    EXPECT_TRUE(std::any_of(w->Sheet.Rows.cbegin(), w->Sheet.Rows.cend(), [](const TSalaryRow &r) { return !r.Piece.isZero(); }));
    CloseUnsaved(*w);
}

TEST_F(SalarySheetWindows, AnAllocatedMonthOpensReadOnly)
{
    EnterAndSave();
    ExecAsServer(QStringLiteral("insert into AAAAAIP (ETypeRec, SalaryID, Date, SumTo) values (-400, -400, '%1', %2)")
                     .arg(kMarch, exactLiteral("1", 4)));
    TMessageFormScript script({QStringLiteral("myok")});
    TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("本月工资已经分配，工资数据只能查看，不能编辑。"));
    EXPECT_TRUE(w->Locked);
    EXPECT_FALSE(w->tbSave->isEnabled());
    EXPECT_FALSE(w->tbQuery->isEnabled());
    const int post = Col(*w->MainGrid, QStringLiteral("岗位工资"));
    const QString before = w->MainGrid->Cells(post, 1);
    Type(*w, post, 1, QStringLiteral("999"));
    EXPECT_EQ(w->MainGrid->Cells(post, 1), before) << "nothing typed into a locked month stays";
    EXPECT_EQ(Saved(QStringLiteral("1"), 1), Decimal(800, 0));
}

TEST_F(SalarySheetWindows, ThePayListSumsItsEmployeesAndGroupsThemByDepartment)
{
    EnterAndSave();
    TfrmInputPay *w = Open(QStringLiteral("工资发放表"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->tbStock->isVisible());
    EXPECT_FALSE(w->tbSave->isVisible());
    const TStringExGrid &g = *w->MainGrid;
    const int people = int(w->Sheet.Rows.size()), net = Col(g, QStringLiteral("实发合计"));
    Decimal sum;
    for (int row = 1; row <= people; ++row)
        sum = sum + Amount(g.Cells(net, row));
    EXPECT_EQ(g.Cells(1, people + 1), QStringLiteral("合计"));
    EXPECT_EQ(Amount(g.Cells(net, people + 1)), sum);
    EXPECT_EQ(Amount(Scalar(QStringLiteral("select SumTo from AAAAAIP where ETypeRec = -100 and Date = '%1'").arg(kMarch))), sum);
    w->tbStock->trigger();
    EXPECT_TRUE(w->MainGrid_Dep->isVisible());
    EXPECT_EQ(w->tbStock->text(), QStringLiteral("按员工查看[&V]"));
    w->tbStock->trigger();
    EXPECT_FALSE(w->MainGrid_Dep->isVisible());
}

TEST_F(SalarySheetWindows, PaySlipsPrintOnePerEmployeeWithCutLines)
{
    EnterAndSave();
    TfrmInputPay *w = Open(QStringLiteral("打印工资条"));
    ASSERT_NE(w, nullptr);
    const int people = int(w->Sheet.Rows.size());
    ASSERT_GT(people, 2);
    PdfOutput pdf;
    w->tbPrint->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf.file));
    const QString text = PdfAll(pdf.file);
    // Each slip: its captions, the employee's figures and a cut line across.
    // A line of nothing but the cut marks of every printed column.
    const QRegularExpression cutLine(QStringLiteral("^ *(-{4} +){9,}-{4} *$"));
    int cuts = 0;
    for (const QString &line : text.split(u'\n'))
        cuts += cutLine.match(line).hasMatch() ? 1 : 0;
    EXPECT_EQ(cuts, people) << text.toStdString();
    for (int p = 0; p < people; ++p)
        EXPECT_TRUE(text.contains(w->People[p].Name)) << w->People[p].Name.toStdString();
    EXPECT_GE(text.count(QStringLiteral("实发")), people);

    // The captions of the totals show on each slip as they do over the amounts, the amounts
    // at the set's places, and the slips end with one of the totals.
    const TStringExGrid &g = *w->MainGrid;
    const int net = Col(g, QStringLiteral("实发合计"));
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(w->MainGrid);
    ASSERT_NE(access, nullptr);
    ASSERT_NE(access->tableInterface(), nullptr);
    const auto shown = [&](int col, int row) {
        QAccessibleInterface *cell = access->tableInterface()->cellAt(row - g.FixedRows(), col);
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    Decimal sum;
    for (int p = 0; p < people; ++p) {
        const int row = w->RowOf(p);
        for (const char *caption : {"应发合计", "应扣合计", "实发合计", "含税合计"})
            EXPECT_EQ(shown(Col(g, QString::fromUtf8(caption)), row - 1), QString::fromUtf8(caption)) << p;
        EXPECT_EQ(shown(net, row), g.Cells(net, row));
        sum = sum + Amount(g.Cells(net, row));
    }
    const int total = w->RowOf(people);
    EXPECT_EQ(g.Cells(1, total), QStringLiteral("合计"));
    EXPECT_EQ(shown(net, total - 1), QStringLiteral("实发合计"));
    EXPECT_EQ(Amount(g.Cells(net, total)), sum);
    EXPECT_TRUE(text.contains(g.Cells(net, total))) << "the totals slip prints: " << g.Cells(net, total).toStdString();
    // Each caption and name prints whole on its line, neither cut nor wrapped.
    for (int c = g.PrintFixCols; c <= Col(g, QStringLiteral("含税合计")); ++c)
        EXPECT_TRUE(text.contains(g.GridCols()[c]->Caption())) << g.GridCols()[c]->Caption().toStdString();
    for (int p = 0; p < people; ++p)
        EXPECT_TRUE(text.contains(w->People[p].Department)) << w->People[p].Department.toStdString();
}

TEST_F(SalarySheetWindows, AllocationAndPaymentMakeTheirVouchersFromTheMenu)
{
    EnterAndSave();
    // By employee: everybody's wages to one plain expense leaf.
    const QString expense = Scalar(QStringLiteral("select min(SelfID) from AAAAAGE where SelfID like '00004%' and NodeSum = 0 and Deleted = 0 "
                                                  "and CHECKDEP = 0 and CHECKETYPE = 0 and CHECKCLIENT = 0 and CHECKBTYPE = 0 and CHECKQTY = 0"));
    ASSERT_FALSE(expense.isEmpty());
    ExecAsServer(QStringLiteral("update AAAAAHJ set Value = '1' where Name = 'PayAllotSetup'"));
    ExecAsServer(QStringLiteral("insert into AAAAAIU (PersonID, AccountID) select SelfID, '%1' from AAAAADG where NodeSum = 0 and SelfID <> '00000'")
                     .arg(expense));
    const QString payable = Scalar(QStringLiteral("select AccountID from AAAAAGF where ProjectNameEn = 'ACCOUNT_SHOULD_WAGE_ID'"));
    const Decimal owed = Amount(Scalar(QStringLiteral("select SumTo from AAAAAIP where ETypeRec = -100 and Date = '%1'").arg(kMarch)));
    // What 应付职工薪酬 owes in the ledger: its opening figure and its finished vouchers.
    const auto ledgerOwes = [&] {
        return Amount(Scalar(QStringLiteral("select LENDTTL00 - DEBITTTL00 from AAAAAGE where SelfID = '%1'").arg(payable)))
            + Amount(Scalar(QStringLiteral("select sum(lendTotal) - sum(DebitTotal) from AAAAAIM where AccountID = '%1'").arg(payable)));
    };
    const Decimal before = ledgerOwes();

    AnswerMonth(3);
    mainWindow().RunCommand(QStringLiteral("工资费用分配"));
    auto *allot = activeWindow<TfmPayAllot>();
    ASSERT_NE(allot, nullptr);
    EXPECT_TRUE(allot->ByEmployee);
    EXPECT_EQ(allot->lblYM->text(), QStringLiteral("工资年月:%1年3月").arg(kYear));
    EXPECT_EQ(Amount(allot->MainGrid4->Cells(TfmPayAllot::cAmount, 1)), owed);
    ChooseInPicker(QStringLiteral("001"));
    QTest::keyClick(allot->OpEdit, Qt::Key_Return);
    EXPECT_EQ(allot->OpEdit->text(), QStringLiteral("张伟"));
    // The demo's ledger takes payroll vouchers at once (option 86): the voucher is shown, read-only.
    const auto newestLedgerVoucher = [&] {
        return Scalar(QStringLiteral("select BillID from AAAAAHR where ModeNo = 3 and OriginVchcode = "
                                     "(select max(Origin) from PayrollVoucher where Date = '%1')")
                          .arg(kMarch))
            .toLongLong();
    };
    // Esc closes it, and its tab with it.
    const auto shownVoucher = [this] {
        auto *shown = activeWindow<TfrmBill_AccountForm>();
        if (!shown)
            return qint64(0);
        const qint64 id = shown->Head.BillID;
        EXPECT_EQ(shown->Mode, u'I');
        const int open = mainWindow().ChildCount();
        QTest::keyClick(shown, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return mainWindow().ChildCount() == open - 1; }));
        return id;
    };
    {
        TMessageFormScript script({QStringLiteral("myok")});
        allot->tbBillMode->trigger();
        EXPECT_TRUE(script.Shown.isEmpty());
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PayrollVoucher where Date = '%1'").arg(kMarch)), QStringLiteral("1"));
    EXPECT_EQ(shownVoucher(), newestLedgerVoucher());
    EXPECT_FALSE(allot->tbBillMode->isEnabled());
    EXPECT_EQ(ledgerOwes(), before + owed);

    // Pays all but 100.00 from the bank, which asks how it was paid.
    WhenModalShows<TfmPayment>([&](TfmPayment &d) {
        EXPECT_EQ(Amount(d.TotalEdit->text()), before + owed);
        d.udYear->setValue(kYear);
        d.cbMonth->setCurrentIndex(2);
        QTest::keyClicks(d.AEdit, QStringLiteral("100201"));
        QTest::keyClick(d.AEdit, Qt::Key_Return);
        EXPECT_EQ(d.AccountId, QStringLiteral("000010000400001"));
        ChooseInPicker(QStringLiteral("06"));
        QTest::keyClick(d.SettleEdit, Qt::Key_Return);
        EXPECT_EQ(d.SettleEdit->text(), QStringLiteral("网上银行"));
        ChooseInPicker(QStringLiteral("001"));
        QTest::keyClick(d.OpEdit, Qt::Key_Return);
        d.TotalEdit->setText(WageText(before + owed - Decimal(10000, 2)));
        TMessageFormScript script({QStringLiteral("myok")});
        d.BitBtn1->click();
        EXPECT_TRUE(script.Shown.isEmpty());
        EXPECT_FALSE(d.BitBtn1->isEnabled());
        d.reject();
    });
    mainWindow().RunCommand(QStringLiteral("支付工资"));
    EXPECT_EQ(shownVoucher(), newestLedgerVoucher());
    EXPECT_EQ(ledgerOwes(), Decimal(10000, 2));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PayrollVoucher where Date = '%1'").arg(kMarch)), QStringLiteral("2"));

    // 重新分配 waits for the payment to be taken back first.
    {
        TMessageFormScript script({QStringLiteral("myok")});
        allot->tbDel->trigger();
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("本月工资已经支付，请先重新支付。"));
    }
    WhenModalShows<TfmPayment>([](TfmPayment &d) {
        d.udYear->setValue(kYear);
        d.cbMonth->setCurrentIndex(2);
        TMessageFormScript script({QStringLiteral("myok")});
        d.BitBtn3->click();
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("重新支付成功！"));
        d.reject();
    });
    mainWindow().RunCommand(QStringLiteral("支付工资"));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        allot->tbDel->trigger();
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("重新分配成功,可以重新编辑工资数据了！"));
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PayrollVoucher where Date = '%1'").arg(kMarch)), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAHL where ModuleName = '工资费用分配' and ModuleEvent = '重新分配'")),
              QStringLiteral("2"))
        << "each 重新分配 leaves its line in the operation log";
}

TEST_F(SalarySheetWindows, TheAllocationDebitsTheSubjectsChosenInTheSetUp)
{
    EnterAndSave();
    const QString payable = Scalar(QStringLiteral("select AccountID from AAAAAGF where ProjectNameEn = 'ACCOUNT_SHOULD_WAGE_ID'"));
    ASSERT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAIR where type = 'D' and state = 'Enabled' and AccountID = '%1'").arg(payable)),
              QStringLiteral("0"))
        << "each employee's cost is then his gross pay";
    const QStringList expenses = PlainExpenses();
    ASSERT_NE(expenses[0], expenses[1]);

    TPayAllotSetup *w = OpenSetup();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("职员费用分配设置"));
    const int people = int(Scalar(QStringLiteral("select count(*) from AAAAADG where NodeSum = 0 and Deleted = 0 and SelfID <> '00000'")).toInt());
    ASSERT_GE(people, 2);
    EXPECT_EQ(w->Cell(1, TPayAllotSetup::cName), QStringLiteral("张伟"));
    EXPECT_EQ(w->Cell(1, TPayAllotSetup::cDept), QStringLiteral("总经理办公室"));
    EXPECT_TRUE(w->Cell(people + 1, TPayAllotSetup::cNo).isEmpty());
    w->rb2->setFocus();
    QTest::keyClick(w->rb2, Qt::Key_Space);
    ASSERT_TRUE(w->rb2->isChecked());
    // 张伟 to the second subject, everybody else to the first.
    for (int row = 1; row <= people; ++row)
        Choose(*w, row, expenses[row == 1 ? 1 : 0]);
    EXPECT_EQ(w->Cell(1, TPayAllotSetup::cAccountID), expenses[1]);
    EXPECT_EQ(w->Cell(1, TPayAllotSetup::cSubject),
              Scalar(QStringLiteral("select LongName from AAAAAGE where SelfID = '%1'").arg(expenses[1])));
    EXPECT_EQ(SaveAnswer(*w), QStringLiteral("费用分配数据保存成功."));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAIU")), QString::number(people));
    w->close();

    TfrmInputPay *list = Open(QStringLiteral("工资发放表"));
    ASSERT_NE(list, nullptr);
    const int gross = Col(*list->MainGrid, QStringLiteral("应发合计"));
    ASSERT_EQ(list->MainGrid->Cells(Col(*list->MainGrid, QStringLiteral("姓名")), 1), QStringLiteral("张伟"));
    const Decimal first = Amount(list->MainGrid->Cells(gross, 1));
    Decimal others;
    for (int row = 2; row <= list->Sheet.Rows.size(); ++row)
        others = others + Amount(list->MainGrid->Cells(gross, row));
    list->close();

    // With the ledger not taking payroll vouchers at once, the allocation only says it is done.
    ExecAsServer(QStringLiteral("update AAAAAHK set Stats = 0 where ConID = 86"));
    LoadSystemOptions();
    AnswerMonth(3);
    mainWindow().RunCommand(QStringLiteral("工资费用分配"));
    auto *allot = activeWindow<TfmPayAllot>();
    ASSERT_NE(allot, nullptr);
    EXPECT_TRUE(allot->ByEmployee);
    ChooseInPicker(QStringLiteral("001"));
    QTest::keyClick(allot->OpEdit, Qt::Key_Return);
    {
        TMessageFormScript script({QStringLiteral("myok")});
        allot->tbBillMode->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("工资已分配成功！"));
    }
    const auto debit = [&](const QString &subject) {
        return Amount(Scalar(QStringLiteral("select sum(l.DEBITTOTAL) from AAAAAHO l join AAAAAHR h on h.BillID = l.BillID "
                                            "where h.ModeNo = 3 and l.AccountID = '%1'").arg(subject)));
    };
    EXPECT_EQ(debit(expenses[1]), first);
    EXPECT_GT(debit(expenses[0]), Decimal()) << "everybody else's cost: " << others.toString().toStdString();
}

TEST_F(SalarySheetWindows, AnIncompleteOrStaleSetUpIsRefusedAndClosingUnsavedKeepsNothing)
{
    // A company that has not set its allocation up yet (the demo's is taken away).
    ExecAsServer(QStringLiteral("delete from AAAAAIU"));
    ExecAsServer(QStringLiteral("update AAAAAHJ set Value = '' where Name = 'PayAllotSetup'"));
    const QString mode = Scalar(QStringLiteral("select Value from AAAAAHJ where Name = 'PayAllotSetup'"));
    const QStringList expenses = PlainExpenses();
    TPayAllotSetup *w = OpenSetup();
    ASSERT_NE(w, nullptr);
    // An empty mode, before the first save, offers by employee.
    EXPECT_TRUE(w->rb2->isChecked() || mode == QLatin1String("0"));
    w->rb2->setFocus();
    QTest::keyClick(w->rb2, Qt::Key_Space);
    Choose(*w, 1, expenses[0]);
    ASSERT_EQ(w->Cell(1, TPayAllotSetup::cAccountID), expenses[0]);
    EXPECT_EQ(SaveAnswer(*w), QStringLiteral("在按员工分配的情况下，需要为每个员工分配会计科目."));
    EXPECT_EQ(w->MainGrid->Row(), 2) << "the first employee without a subject";

    // A subject deleted after it was chosen: the server refuses the whole set-up.
    for (int row = 2; !w->Cell(row, TPayAllotSetup::cNo).isEmpty(); ++row)
        Choose(*w, row, expenses[0]);
    ExecAsServer(QStringLiteral("update AAAAAGE set Deleted = 1 where SelfID = '%1'").arg(expenses[0]));
    EXPECT_TRUE(SaveAnswer(*w).startsWith(QStringLiteral("费用分配数据保存失败.")));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAIU")), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("select Value from AAAAAHJ where Name = 'PayAllotSetup'")), mode);

    // Esc asks; cancel keeps the window, OK closes it without saving.
    QPointer<TPayAllotSetup> open(w);
    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        QTest::keyClick(w, Qt::Key_Escape);
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("数据已经更改,但没有保存,是否退出？"));
    }
    ASSERT_TRUE(open && open->isVisible());
    {
        TMessageFormScript script({QStringLiteral("myok")});
        QTest::keyClick(w, Qt::Key_Escape);
    }
    QTRY_VERIFY(!open || !open->isVisible());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAIU")), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("select Value from AAAAAHJ where Name = 'PayAllotSetup'")), mode);
}

TEST_F(SalarySheetWindows, ByHandTheSetUpListIsNotChangedAndSavesTheModeOnce)
{
    TPayAllotSetup *w = OpenSetup();
    ASSERT_NE(w, nullptr);
    w->rb1->setFocus();
    QTest::keyClick(w->rb1, Qt::Key_Space);
    ASSERT_TRUE(w->rb1->isChecked());
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        const QPoint cell = w->MainGrid->CellRect(TPayAllotSetup::cName, 1).center();
        QTest::mouseClick(w->MainGrid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseClick(w->MainGrid->viewport(), Qt::LeftButton, {}, cell);
        ASSERT_EQ(script.Shown.size(), 1) << "the note is shown once";
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("选择手工操作,列表中数据将不能操作."));
    }
    // Enter opens no picker: the subject stays as it was.
    const QString subject = w->Cell(1, TPayAllotSetup::cAccountID);
    const auto picked = std::make_shared<bool>(false);
    WhenModalShows<TfrmSelectBasicInfo>([picked](TfrmSelectBasicInfo &picker) {
        *picked = true;
        picker.reject();
    }, 30);
    w->MainGrid->setFocus();
    w->MainGrid->FocusCell(TPayAllotSetup::cSubject, 1, true);
    QTest::keyClick(w->MainGrid, Qt::Key_Return);
    EXPECT_FALSE(*picked);
    EXPECT_EQ(w->Cell(1, TPayAllotSetup::cAccountID), subject);
    EXPECT_EQ(SaveAnswer(*w), QStringLiteral("费用分配数据保存成功."));
    EXPECT_EQ(Scalar(QStringLiteral("select Value from AAAAAHJ where Name = 'PayAllotSetup'")), QStringLiteral("0"));
    EXPECT_EQ(SaveAnswer(*w), QStringLiteral("没有改变设置."));
}

TEST_F(SalarySheetWindows, ANewMonthOffersTheItemsOfAMonthBeforeThatHasThem)
{
    const QString question = QStringLiteral("是否复制上月的工资项目数据？");
    // January is saved and paid: February asks, with No preset, so Enter keeps it empty.
    TMessageFormScript script;
    script.OnShow = [](TfrmMessageForm &box) { QTest::keyClick(&box, Qt::Key_Return); };
    TfrmInputPay *w = Open(QStringLiteral("工资数据录入"), 2);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, question);
    EXPECT_EQ(script.Shown[0].Buttons, QStringLiteral("myyesno"));
    EXPECT_EQ(script.Shown[0].Icon, QStringLiteral("question"));
    EXPECT_EQ(script.Shown[0].Result, QStringLiteral("mycancel"));
    ASSERT_FALSE(w->Sheet.Rows.isEmpty());
    EXPECT_TRUE(AllItemsEmpty(*w));
    EXPECT_TRUE(w->Modified) << "a new month counts as changed";
    CloseUnsaved(*w);

    // Yes (its letter) fills February with January's items: the tax January withheld too.
    {
        TMessageFormScript yes;
        yes.OnShow = [](TfrmMessageForm &box) { QTest::keyClick(&box, Qt::Key_Y); };
        w = Open(QStringLiteral("工资数据录入"), 2);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(yes.Shown.size(), 1);
        EXPECT_EQ(yes.Shown[0].Result, QStringLiteral("myok"));
    }
    Decimal january;
    for (int person = 0; person < w->Sheet.Rows.size(); ++person)
        for (const TSheetItem &item : w->Sheet.Items) {
            const QString saved = Scalar(QStringLiteral("select SumTo from AAAAAIP where ETypeRec = %1 and SalaryID = %2 and Date = '%3'")
                                             .arg(w->Sheet.Rows[person].Employee)
                                             .arg(item.Id)
                                             .arg(FirstDay(1)));
            const Decimal expected = saved.isEmpty() ? Decimal() : Amount(saved);
            EXPECT_EQ(Amount(w->MainGrid->Cells(w->Columns.ItemCol(item.Id), w->RowOf(person))), expected) << item.Name.toStdString();
            january = january + expected;
        }
    EXPECT_GT(january, Decimal()) << "January withheld some tax";
    CloseUnsaved(*w);

    // A February of base wages and the saved total alone has no items to offer March.
    ExecAsServer(QStringLiteral("insert into AAAAAIP (ETypeRec, SalaryID, Date, SumTo) values (1, -1, '%1', %2), (-100, -100, '%1', %2)")
                     .arg(FirstDay(2), exactLiteral("5000", 4)));
    w = Open(QStringLiteral("工资数据录入"), 3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(script.Shown.size(), 1) << script.Shown.last().Text.toStdString();
    EXPECT_TRUE(AllItemsEmpty(*w));
    CloseUnsaved(*w);
}

TEST_F(SalarySheetWindows, TheFirstMonthNeverOffersACopy)
{
    // January empty and open, and items saved in the December before it.
    ExecAsServer(QStringLiteral("delete from AAAAAIP where Date >= '%1' and Date < '%2'").arg(FirstDay(1), FirstDay(2)));
    ExecAsServer(QStringLiteral("insert into AAAAAIP (ETypeRec, SalaryID, Date, SumTo) values (1, 1, '%1', %2)")
                     .arg(FirstDay(12, kYear - 1), exactLiteral("500", 4)));
    TMessageFormScript script({QStringLiteral("myok")});
    TfrmInputPay *w = Open(QStringLiteral("工资数据录入"), 1);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Locked);
    EXPECT_TRUE(script.Shown.isEmpty()) << script.Shown.value(0).Text.toStdString();
    EXPECT_TRUE(AllItemsEmpty(*w));
    CloseUnsaved(*w);
}

TEST_F(SalarySheetWindows, YesCopiesTheItemsOfTheMonthBeforeAndClosingSavesThem)
{
    EnterAndSave();
    // March's saved base wage of the first employee is not today's: a copy keeps today's.
    ExecAsServer(QStringLiteral("update AAAAAIP set SumTo = %1 where ETypeRec = 1 and SalaryID = -1 and Date = '%2'")
                     .arg(exactLiteral("1", 4), kMarch));
    TfrmInputPay *w = nullptr;
    {
        TMessageFormScript script;
        script.OnShow = [](TfrmMessageForm &box) { QTest::keyClick(&box, Qt::Key_Y); };
        w = Open(QStringLiteral("工资数据录入"), 4);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("是否复制上月的工资项目数据？"));
        EXPECT_EQ(script.Shown[0].Result, QStringLiteral("myok"));
    }
    EXPECT_TRUE(w->Modified);
    const TStringExGrid &g = *w->MainGrid;
    ASSERT_GE(w->Sheet.Rows.size(), 3);
    for (int person = 0; person < w->Sheet.Rows.size(); ++person) {
        const QString index = QString::number(w->Sheet.Rows[person].Employee);
        SCOPED_TRACE(index.toStdString());
        for (const TSheetItem &item : w->Sheet.Items)
            EXPECT_EQ(Amount(g.Cells(w->Columns.ItemCol(item.Id), w->RowOf(person))), Saved(index, item.Id)) << item.Name.toStdString();
        EXPECT_EQ(Amount(g.Cells(w->Columns.BaseCol(), w->RowOf(person))),
                  Amount(Scalar(QStringLiteral("select Emolument from AAAAADG where IndexID = %1").arg(index))));
    }
    const int post = Col(g, QStringLiteral("岗位工资"));
    EXPECT_EQ(Amount(g.Cells(post, 1)), Decimal(800, 0));

    // Closing asks to save the copy; Yes writes April as shown.
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        w->close();
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("数据已经被更改，保存否？"));
        EXPECT_EQ(script.Shown[1].Text, QStringLiteral("工资数据保存成功."));
    }
    const QString april = FirstDay(4);
    for (const QString &index : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
        SCOPED_TRACE(index.toStdString());
        EXPECT_EQ(Saved(index, 1, april), Saved(index, 1));
        EXPECT_EQ(Saved(index, kIncomeTaxItem, april), Saved(index, kIncomeTaxItem));
    }
    EXPECT_EQ(Saved(QStringLiteral("1"), 1, april), Decimal(800, 0));
    EXPECT_EQ(Saved(QStringLiteral("2"), 1, april), Decimal(150050, 2));
}

TEST_F(SalarySheetWindows, TaxRatesOpensTheBracketTableForLaterSheetsAndEscClosesIt)
{
    TfrmInputPay *w = Open(QStringLiteral("工资数据录入"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->tbAnalyse->isVisible());
    bool shown = false;
    WhenModalShows<TfrmPersonTaxRate>([&](TfrmPersonTaxRate &rates) {
        shown = true;
        EXPECT_EQ(rates.windowTitle(), QStringLiteral("个人所得税税率"));
        EXPECT_EQ(rates.edtTotal->text(), QStringLiteral("5000.00"));
        EXPECT_EQ(rates.MainGrid->item(1, 2)->text(), QStringLiteral("12000.00"));
        QWidget *focus = rates.focusWidget();
        QTest::keyClick(focus ? focus : &rates, Qt::Key_Escape);
        if (rates.isVisible()) {
            ADD_FAILURE() << "Esc left the bracket table open";
            rates.reject();
        }
    });
    w->tbAnalyse->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(activeWindow<TfrmInputPay>(), w);

    // A threshold saved there serves the sheets opened later; this one keeps what it loaded.
    WhenModalShows<TfrmPersonTaxRate>([](TfrmPersonTaxRate &rates) {
        rates.edtTotal->setText(QStringLiteral("6000"));
        TMessageFormScript script({QStringLiteral("myok")});
        rates.bbSave->click();
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("个人所得税设置保存成功！"));
        if (rates.isVisible())
            rates.reject();
    });
    w->tbAnalyse->trigger();
    EXPECT_EQ(w->Sheet.Tax.Threshold, Decimal(5000, 0));
    CloseUnsaved(*w);
    TfrmInputPay *later = Open(QStringLiteral("工资数据录入"));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->Sheet.Tax.Threshold, Decimal(6000, 0));
}

TEST_F(SalarySheetWindows, TheSetUpGridOpensInTheColumnLayoutSavedForIt)
{
    const TTestGridLayoutFile layouts(files().filePath(QStringLiteral("WinGrid.Dat")));
    const auto shown = [](const TPayAllotSetup &w, int col) { return ColumnShown(*w.MainGrid, col); };
    TPayAllotSetup *w = OpenSetup();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(shown(*w, TPayAllotSetup::cDept));
    for (int col = TPayAllotSetup::cPersonID; col < TPayAllotSetup::cColumns; ++col)
        EXPECT_FALSE(shown(*w, col)) << "the keys stay hidden: " << col;

    // 列配置: 部门 hidden, kept under the window's name.
    ASSERT_TRUE(HideColumnInSetUp(*w->sb_qz_Setup, QStringLiteral("部门")));
    EXPECT_FALSE(shown(*w, TPayAllotSetup::cDept));
    QPointer<TPayAllotSetup> open(w);
    w->close();
    QTRY_VERIFY(!open);

    w = OpenSetup();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MainGrid->SetupName, QStringLiteral("职员费用分配设置_MainGrid_"));
    EXPECT_FALSE(shown(*w, TPayAllotSetup::cDept));
    EXPECT_TRUE(shown(*w, TPayAllotSetup::cName));
    EXPECT_TRUE(shown(*w, TPayAllotSetup::cSubject));
    EXPECT_FALSE(shown(*w, TPayAllotSetup::cAccountID));
    EXPECT_EQ(w->Cell(1, TPayAllotSetup::cDept), QStringLiteral("总经理办公室")) << "hidden, not emptied";
    w->close();
}

} // namespace
