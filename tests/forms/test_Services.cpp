// Procedure wrappers, lookups, the browsing stacks, the input box and the print menu.

#include "FormsTest.h"

#include "ExEdit.h"
#include "NumberRoutines.h"
#include "PrintButton.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "SetState.h"
#include "ServerMessageText.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uEditInputBox.h"
#include "uMessageForm.h"
#include "uPrintSetup.h"

#include <QTest>

using Services = FormsTest;

TEST_F(Services, WrappersCallTheLedgerProceduresAndPassOnTheirAnswers)
{
    // The rebuild answers through its result code: done on the demo set, nothing shown.
    {
        // The script has no answers, so any message would be recorded; an empty list proves the
        // rebuild showed nothing.
        TMessageFormScript script;
        EXPECT_TRUE(RebuildAccountSet(1, 0, 0, 0, 0, 0));
        EXPECT_TRUE(script.Shown.isEmpty());
    }
    // The book queries answer their subject lists, and one subject's figures.
    TQueryDataSet ds;
    // Mode A with subject "00000" runs the procedure that ProcedureName reports and lists more
    // than 50 subjects. ds is reused by every following call.
    ASSERT_TRUE(OpenLedgerQuery(u'A', QStringLiteral("00000"), QString(), QString(), 0, 0, 0, ds));
    EXPECT_EQ(ds.ProcedureName(), QStringLiteral("AAAABGQ"));
    EXPECT_GT(ds.RecordCount(), 50);
    EXPECT_NE(ds.FindField(QStringLiteral("WaibiName")), nullptr);
    // Mode C with one subject id answers a single row carrying the period figure fields.
    ASSERT_TRUE(OpenLedgerQuery(u'C', QStringLiteral("00001"), QString(), QString(), 0, 0, 0, ds));
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_NE(ds.FindField(QStringLiteral("LENDQTY12")), nullptr);
    TEveryRecord conditions;
    // The same start and end subject asks for that subject alone.
    conditions.SAtypeId = conditions.EAtypeId = QStringLiteral("00000");
    ASSERT_TRUE(OpenDetailBookQuery(u'A', conditions, ds));
    EXPECT_EQ(ds.ProcedureName(), QStringLiteral("AAAABGJ"));
    EXPECT_GT(ds.RecordCount(), 50);
    // A subject without lines: no rows, not a failure.
    conditions.SAtypeId = QStringLiteral("0000100003");
    conditions.StartPeriod = 1;
    conditions.EndPeriod = 12;
    ASSERT_TRUE(OpenDetailBookQuery(u'D', conditions, ds));
    EXPECT_TRUE(ds.IsEmpty());
    // A mode the server does not know is refused with its code, shown once.
    {
        TMessageFormScript script;
        // The refusal returns false and shows exactly one message.
        EXPECT_FALSE(OpenDetailBookQuery(u'Q', conditions, ds));
        EXPECT_EQ(script.Shown.size(), 1);
    }

    // The opening figures: a subject's row is read; a mode the server refuses is shown once.
    EXPECT_TRUE(InitialBalanceRequest(u'R', QStringLiteral("0000100003"), QString(), ds));
    {
        TMessageFormScript script;
        EXPECT_FALSE(InitialBalanceRequest(u'G', QStringLiteral("00001"), QString(), ds));
        EXPECT_EQ(script.Shown.size(), 1);
    }
    // The year's totals of a subject without vouchers.
    Decimal debit(1, 0), credit(2, 0);
    EXPECT_TRUE(GetSubjectYearTotals(7, QStringLiteral("0000100003"), debit, credit));
    EXPECT_EQ(debit, Decimal());
    EXPECT_EQ(credit, Decimal());
}

TEST_F(Services, BasicInfoFieldAndNamesOfRecords)
{
    // The value is seeded so the test can see whether the call writes it.
    QString value = QStringLiteral("unchanged");
    EXPECT_TRUE(GetBasicInfoField(u'A', QStringLiteral("0000100003"), QStringLiteral("LongName"), value));
    EXPECT_EQ(value, QStringLiteral("库存现金"));
    {
        TMessageFormScript script;
        value = QStringLiteral("unchanged");
        // An unknown id fails, leaves value untouched and shows one message.
        EXPECT_FALSE(GetBasicInfoField(u'A', QStringLiteral("99999"), QStringLiteral("LongName"), value));
        EXPECT_EQ(value, QStringLiteral("unchanged"));
        EXPECT_EQ(script.Shown.size(), 1);
    }
    EXPECT_EQ(GetInfoFullName(u'E', QStringLiteral("00001")), QStringLiteral("张伟"));
    // A blank id gives an empty name.
    EXPECT_EQ(GetInfoFullName(u'E', QStringLiteral("   ")), QString());
    // The user code is kept apart from the id: id 00001 has the user code 001.
    EXPECT_EQ(GetInfoUserCode(u'E', QStringLiteral("00001")), QStringLiteral("001"));

    QString subject = QStringLiteral("0000100003"), unit, employee = QStringLiteral("00002");
    // GetFullNames replaces each id in place with its name.
    GetFullNames(subject, unit, employee, u'N');
    EXPECT_EQ(subject, QStringLiteral("库存现金"));
    EXPECT_EQ(unit, QString());   // a blank id stays blank: no "%%" left in the caller's variable
    EXPECT_EQ(employee, QStringLiteral("李娜"));
}

TEST_F(Services, DefaultSubjectsAndSubjectTests)
{
    ASSERT_TRUE(SetState::Write(QStringLiteral("JXCAndCW"), QStringLiteral("0")));
    ASSERT_TRUE(LoadDefaultSubjectIDs());
    EXPECT_EQ(AccountSubjectID(QStringLiteral("ACCOUNT_CASH_MONEY_ID")), QStringLiteral("0000100003"));
    // This id is 0000100003 followed by 00001, so a child of the cash subject also counts as cash
    // or bank.
    EXPECT_TRUE(IsCashOrBankSubject(QStringLiteral("000010000300001")));
    EXPECT_FALSE(IsCashOrBankSubject(QStringLiteral("0000100008")));
    // The option is written on the server, and only the next LoadSystemOptions makes the client
    // see it.
    ExecAsServer(QStringLiteral("UPDATE AAAAAHK SET Stats = 0 WHERE ConID = 42"));
    ASSERT_TRUE(LoadSystemOptions());
    EXPECT_FALSE(JxcSubjectAllowed(QStringLiteral("0000100017")));
    EXPECT_TRUE(JxcSubjectAllowed(QStringLiteral("0000100003")));
    EXPECT_EQ(SubjectBusinessKind(QStringLiteral("0000100008")), QChar(u'C'));
    EXPECT_TRUE(IsDebitSideClass(QStringLiteral("0000400001")));
    EXPECT_FALSE(IsDebitSideClass(QStringLiteral("0000200001")));
    EXPECT_EQ(GetSubjectPathText(QStringLiteral("00001")), QString());
    EXPECT_EQ(GetSubjectPathText(QStringLiteral("0000100003")), QStringLiteral("库存现金"));
    QString typeName, date, number;
    int billId = 0, billType = 0;
    EXPECT_FALSE(GetVoucherSourceBill(1, typeName, date, billId, billType, number));   // no inventory tables
    QString value = QStringLiteral("kept");
    // An id carrying a quote and a comment marker matches no record, so value keeps "kept". A
    // plain id then fills in the name.
    LookupBySelfID(QStringLiteral("AAAAAGE"), QStringLiteral("0000100003'--"), QStringLiteral("LongName"), value);
    EXPECT_EQ(value, QStringLiteral("kept"));
    LookupBySelfID(QStringLiteral("AAAAAGE"), QStringLiteral("0000100003"), QStringLiteral("LongName"), value);
    EXPECT_EQ(value, QStringLiteral("库存现金"));
}

TEST(FormHelpers, BalanceSideRatioDatesAndDirections)
{
    // Default decimal settings fix the digits, so FloatToStrKind and the formats give stable
    // expected texts.
    ResetDecimalSettings();
    // Worked cases: amount 0.000004 counts as zero, so mode 0 gives 平 and mode 1 gives empty text.
    // "D" or "d" with a negative amount, and "l" with a positive one, give 贷, while "x" with -1
    // gives 借. Mode 1 with -12.5 gives the text of 12.5, mode 2 with quantity 3 and amount -12.5
    // gives the text of -3, and mode 5 gives empty text.
    const struct { const char *dir; int mode; double qty, amount; QString expected; } cases[] = {
        {"D", 0, 0, 0.000004, QStringLiteral("平")}, {"D", 1, 0, 0.000004, QString()},
        {"l", 0, 0, 12.5, QStringLiteral("贷")},      {"l", 1, 0, -12.5, FloatToStrKind(dkAmount, 12.5)},
        {"D", 2, 3, -12.5, FloatToStrKind(dkQuantity, -3)}, {"d", 0, 0, -1, QStringLiteral("贷")},
        {"x", 0, 0, -1, QStringLiteral("借")},        {"D", 5, 0, 1, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatBalanceSide(QLatin1String(c.dir), c.mode, c.qty, c.amount), c.expected) << c.dir << c.mode;
    // 1/3 is formatted with two decimals, and dividing by zero gives empty text.
    EXPECT_EQ(FormatRatio(1, 3), QStringLiteral("0.33"));
    EXPECT_EQ(FormatRatio(5, 0), QString());
    // The day before 2024-03-01 is the leap day. Blank text gives empty text.
    EXPECT_EQ(PreviousDateText(QStringLiteral("2024-03-01")), QStringLiteral("2024-02-29"));
    EXPECT_EQ(PreviousDateText(QStringLiteral("  ")), QString());
    EXPECT_EQ(DirectionText(QString()), QStringLiteral("贷"));
    EXPECT_EQ(DirectionText(QStringLiteral("D")), QStringLiteral("借"));
    // Only the leading character is tested, so "1abc" counts as one.
    EXPECT_TRUE(TextIsOne(QStringLiteral("1abc")));

    TStringExGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetCells(1, 1, QStringLiteral("0.00"));
    grid.SetCells(2, 1, QStringLiteral("0.001"));
    grid.SetCells(1, 2, QStringLiteral("5"));
    // Cells that read as zero in the amount format are emptied, and the 5 stays.
    ClearZeroCells(grid, 1, 2);
    EXPECT_EQ(grid.Cells(1, 1), QString());
    EXPECT_EQ(grid.Cells(2, 1), QString());   // 0.001 reads as 0.00 in the amount format
    EXPECT_EQ(grid.Cells(1, 2), QStringLiteral("5"));
}

TEST(FormHelpers, ServerMessageTextWrapsOrTellsOfABlankMessage)
{
    TParams params;
    params.CreateParam(TFieldType::ftString, QStringLiteral("@prm_ErrorMsg"), TParamType::ptInputOutput);
    const QString sixty(60, QLatin1Char('y'));
    // Worked example: 60 y's padded with two spaces each side come back as WrapMessageText of the
    // trimmed 60, with no message shown.
    params.ParamByName(QStringLiteral("@prm_ErrorMsg")).SetAsString(QStringLiteral("  ") + sixty + QStringLiteral("  "));
    {
        TMessageFormScript script;
        EXPECT_EQ(ServerMessageText(params), WrapMessageText(sixty));
        EXPECT_TRUE(script.Shown.isEmpty());
    }
    // An all-blank message gives empty text, plus one prompt from the wrapping routine answered
    // "myok".
    params.ParamByName(QStringLiteral("@prm_ErrorMsg")).SetAsString(QString(256, QLatin1Char(' ')));
    TMessageFormScript script({"myok"});
    EXPECT_EQ(ServerMessageText(params), QString());
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Caption, QString::fromUtf8("提示"));
    EXPECT_EQ(script.Shown[0].Text, QString::fromUtf8("    要要插入回车符的字符串不能是\r空字符或空值！"));
    EXPECT_EQ(script.Shown[0].Buttons, "myok");
}

TEST(FormHelpers, BrowsingStacks)
{
    TStringExGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(40);
    grid.resize(200, 100);
    // Commands match in any case. INIT empties the stack, and popping an empty stack leaves row 1.
    GridPositionStack(grid, QStringLiteral("INIT"));
    GridPositionStack(grid, QStringLiteral("pop"));   // empty: nothing moves
    EXPECT_EQ(grid.Row(), 1);
    grid.SetRow(12);
    GridPositionStack(grid, QStringLiteral("push"));
    for (int i = 0; i < 10; ++i)
        GridPositionStack(grid, QStringLiteral("PUSH"));   // the eleventh is ignored
    grid.SetRow(30);
    // Every stored entry is row 12, so ten pops after moving to row 30 land back on row 12.
    for (int i = 0; i < 10; ++i)
        GridPositionStack(grid, QStringLiteral("POP"));
    EXPECT_EQ(grid.Row(), 12);
    // An unknown command throws std::range_error.
    EXPECT_THROW(GridPositionStack(grid, QStringLiteral("TOP")), std::range_error);

    QString id = QStringLiteral("00001");
    ParentIdStack(id, QStringLiteral("INIT"));
    ParentIdStack(id, QStringLiteral("PUSH"));
    id = QStringLiteral("00002");
    // The pop restores the pushed "00001". A second pop on the empty stack leaves id as it is.
    ParentIdStack(id, QStringLiteral("Pop"));
    EXPECT_EQ(id, QStringLiteral("00001"));
    ParentIdStack(id, QStringLiteral("POP"));
    EXPECT_EQ(id, QStringLiteral("00001"));
    // An empty field list gives nullptr. Otherwise the caller owns the returned set, as the
    // unique_ptr here takes it.
    EXPECT_EQ(CreateMemDataSet({}), nullptr);
    std::unique_ptr<TClientDataSet> mem(CreateMemDataSet({{QStringLiteral("ID"), ftInteger, 0}}));
    ASSERT_TRUE(mem);
    EXPECT_TRUE(mem->IsEmpty());
}

TEST(FormHelpers, InputBoxModes)
{
    // Mode 1 hides the cancel button and Escape answers 0. Mode 2 shows it, and Return answers 1
    // while Escape answers 0.
    const struct { int mode; bool password; int key; int expected; bool cancelShown; } cases[] = {
        {1, false, Qt::Key_Escape, 0, false}, {2, false, Qt::Key_Return, 1, true}, {2, true, Qt::Key_Escape, 0, true}};
    for (const auto &c : cases) {
        // The hook captures c by reference and runs while the box is open: it types at the end of
        // the text, then presses the case's key.
        SetEditInputBoxHook([&](TfrmEditInputBox &box) {
            EXPECT_EQ(!box.cancel_button->isHidden(), c.cancelShown);
            EXPECT_EQ(box.Edit1->echoMode() == QLineEdit::Password, c.password);
            QTest::keyClick(box.Edit1, Qt::Key_End);
            QTest::keyClicks(box.Edit1, QStringLiteral("x1"));
            QTest::keyClick(box.Edit1, Qt::Key(c.key));
        });
        QString text = QStringLiteral("名称");
        EXPECT_EQ(EditInputBox(c.mode, QStringLiteral("输入"), QStringLiteral("名称："), c.password, text), c.expected);
        EXPECT_EQ(text, QStringLiteral("名称x1"));   // handed back confirmed or not
    }
    SetEditInputBoxHook(nullptr);
}

TEST_F(Services, PrintMenuStylesAndSettings)
{
    // Section drops the leading spaces and the bracketed part of the title.
    QWidget window;
    window.setWindowTitle(QStringLiteral("  凭证查询【2024年】"));
    {
        // Without a print bridge (start-up installs the report engine's) the print items
        // stay disabled, with a tip.
        SetFormPrintBridge(nullptr);
        TPrintPopupMenu bare(&window);
        EXPECT_FALSE(bare.MenuPrint->isEnabled());
        EXPECT_FALSE(bare.MenuPrint->statusTip().isEmpty());
    }
    QList<TFormPrintRequest> requests;
    // The bridge collects requests instead of printing, so the test can count and read them.
    SetFormPrintBridge([&](const TFormPrintRequest &r) { requests << r; });
    TPrintPopupMenu menu(&window);
    int after = 0;
    // Setting can to true lets every print go ahead. after counts only calls with ok true.
    menu.OnBeforePrint = [](TPrintPopupMenu &, bool &can) { can = true; };
    menu.OnAfterPrint = [&](TPrintPopupMenu &, bool ok) { after += ok ? 1 : 0; };
    EXPECT_EQ(menu.Section(), QStringLiteral("凭证查询"));

    // The items must be built before ReadSelectAfterPrint marks the stored style.
    menu.RebuildMenu();
    menu.ReadSelectAfterPrint();
    QList<QAction *> styles = menu.MenuSelect->actions();
    ASSERT_EQ(styles.size(), 7);   // five styles, the line, the settings item
    EXPECT_EQ(styles[0]->text(), QStringLiteral("打印样式（1）"));
    EXPECT_TRUE(styles[0]->isChecked());
    // No settings file yet: choosing the third style only marks it and writes it down.
    styles[2]->trigger();
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(menu.StyleIndex, 3);
    EXPECT_EQ(after, 0);

    // The settings dialog saves with its default tick; then a choice opens the preview.
    SetPrintSetupHook([](TfrmPrintSetup &dlg) {
        dlg.Edit_Count->setText(QStringLiteral("6"));
        EXPECT_EQ(dlg.CountGrid->GetCellAt(0, 6), QStringLiteral("打印样式（6）"));
        dlg.bbYesClick();
    });
    // Action 6 is the settings item, after five styles and the line.
    menu.MenuClick(styles[6]);
    SetPrintSetupHook(nullptr);
    menu.RebuildMenu();
    menu.ReadSelectAfterPrint();
    styles = menu.MenuSelect->actions();
    // There are now six styles, the line and the settings item.
    ASSERT_EQ(styles.size(), 8);
    EXPECT_TRUE(styles[2]->isChecked());
    styles[2]->trigger();
    ASSERT_EQ(requests.size(), 1);
    // A style choice sends mode 1, while the print item sends mode 0.
    EXPECT_EQ(requests[0].Mode, 1);
    EXPECT_EQ(requests[0].StyleIndex, 3);
    // The print item prints at once with the stored style; restore asks first.
    menu.MenuClick(nullptr);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].Mode, 0);
    EXPECT_EQ(requests[1].StyleIndex, 3);
    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        const int before = after;
        menu.MenuResume->trigger();
        EXPECT_EQ(requests.size(), 2);
        // after counts only ok true, so the handler was called with success although no request
        // was sent.
        EXPECT_EQ(after, before + 1);   // told even after a declined question
    }
    // A before-print handler that leaves can untouched stops the design item from sending a
    // request.
    menu.OnBeforePrint = [](TPrintPopupMenu &, bool &) {};
    menu.MenuDesign->trigger();
    EXPECT_EQ(requests.size(), 2);
    // The bridge is cleared so later tests start without it.
    SetFormPrintBridge(nullptr);
}
