// The summaries window and the custom items' subject grid against the demonstration set.

#include "CardsServer.h"

#include "QueryDataSet.h"
#include "uMessageForm.h"
#include "uOtherBasicInfoSummaryEdit.h"
#include "uOtherBasicInfoSummaryQuery.h"
#include "uOtherSubjectCustomItemEdit.h"
#include "uOtherSubjectCustomItemSetup.h"

namespace {

using SummariesAndCustomItems = CardsServerTest;

// Fills the edit dialog and presses its OK button.
struct ScriptedEdit {
    // Installs a script into the global SummaryEditScript hook that the summary edit dialog runs.
    // A negative kindIndex leaves the kind box untouched, and clicking Button1 confirms the
    // dialog.
    ScriptedEdit(int kindIndex, const QString &text, const QString &code = {})
    {
        SummaryEditScript = [=](TS_AbsEditFm &d) {
            if (kindIndex >= 0)
                d.CobBoxKind->setCurrentIndex(kindIndex);
            d.EdtAbstract->setText(text);
            d.edtUserCode->setText(code);
            d.Button1->click();
        };
    }
    // Clearing the hook at scope end stops later dialogs from being filled by an earlier script,
    // so each ScriptedEdit must live only around the click it drives.
    ~ScriptedEdit() { SummaryEditScript = nullptr; }
};

// Collects the non-empty texts of one column. Empty or missing cells are skipped, so the sizes
// below count filled rows, not rowCount.
QStringList GridColumn(const QTableWidget *grid, int col)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, col) && !grid->item(row, col)->text().isEmpty())
            texts << grid->item(row, col)->text();
    return texts;
}

} // namespace

TEST_F(SummariesAndCustomItems, KindsAndSummariesAreAddedChangedAndDeleted)
{
    TS_AbstractFm window;
    // Kinds are loaded and a kind row selected before the summary grid is read.
    window.LoadKinds();
    window.SelectKindRow(0);
    EXPECT_EQ(window.SGAbsKind->rowCount(), 14);   // fifteen lines with the heading
    // mid(1) drops the first filled entry, leaving the three kinds of the demonstration set.
    EXPECT_EQ(GridColumn(window.SGAbsKind, 0).mid(1), (QStringList{"日常费用", "销售业务", "采购业务"}));
    // The kind on row 0 lists eight summaries.
    EXPECT_EQ(GridColumn(window.SGAbstract, 1).size(), 8);

    {
        ScriptedEdit edit(-1, "  税费业务  ");
        window.BitBtn1Click();
    }
    EXPECT_EQ(GridColumn(window.SGAbsKind, 0).last(), QStringLiteral("税费业务"));   // saved without the blanks
    {
        // Row 4 is the kind just added: rows 0 to 3 hold the first entry and the three kinds
        // above.
        window.SelectKindRow(4);
        ScriptedEdit edit(-1, "税务业务");
        window.BitBtn2Click();
    }
    EXPECT_EQ(GridColumn(window.SGAbsKind, 0).last(), QStringLiteral("税务业务"));

    // A summary under the new kind, then changed.
    window.SelectKindRow(4);
    {
        // This picks kind entry 3 and user code 401. The pinyin column gets the text's initials,
        // JNZZS.
        ScriptedEdit edit(3, "缴纳增值税", "401");
        window.BitBtn6Click();
    }
    EXPECT_EQ(GridColumn(window.SGAbstract, 1), QStringList{"缴纳增值税"});
    EXPECT_EQ(GridColumn(window.SGAbstract, 2), QStringList{"JNZZS"});
    window.SGAbstract->setCurrentCell(0, 1);
    {
        ScriptedEdit edit(3, "缴纳所得税", "401");
        window.BitBtn7Click();
    }
    EXPECT_EQ(GridColumn(window.SGAbstract, 1), QStringList{"缴纳所得税"});
    // A summary removed meanwhile: the failed change is reported, not taken for success.
    ASSERT_TRUE(OpenSqlIntoDataSet("delete from AAAAAHB where Abstract = '缴纳所得税'", nullptr));
    {
        // The window still lists the deleted row, so the change finds nothing to update and must
        // show the write error.
        ScriptedEdit edit(3, "缴纳个税", "401");
        TMessageFormScript script({"myok"});
        window.BitBtn7Click();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("数据写入错误！"));
    }
    // Kinds and summaries share AAAAAHB. The kind's own row, found by its name, supplies the Id
    // that the re-inserted summary takes as KindId, and reselecting row 4 reloads the grid.
    ASSERT_TRUE(OpenSqlIntoDataSet("insert into AAAAAHB (KindId, Abstract, CodeName, Bopomofo) "
                                   "select Id, '缴纳所得税', '401', 'JNSDS' from AAAAAHB where Abstract = '税务业务'", nullptr));
    window.SelectKindRow(4);

    // Without a kind the dialog refuses and nothing is saved.
    window.SelectKindRow(0);
    {
        // Row 0 with kindIndex -1 gives the dialog no kind, so it refuses with its message and
        // adds nothing.
        ScriptedEdit edit(-1, "无类别摘要");
        TMessageFormScript script({"myok"});
        window.BitBtn6Click();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("摘要类型和摘要内容都不能为空！"));
    }
    EXPECT_FALSE(GridColumn(window.SGAbstract, 1).contains(QStringLiteral("无类别摘要")));

    // Deleting a kind with summaries asks first, then takes both.
    window.SelectKindRow(4);
    {
        // Cancel leaves the kind in place. That keeps five filled entries: the first, the three
        // kinds and the new one.
        TMessageFormScript script({"mycancel"});
        window.BitBtn3Click();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("该类型下已有摘要项，确定删除吗？"));
        EXPECT_EQ(script.Shown[0].Options, QStringLiteral("initiatcancel"));
    }
    EXPECT_EQ(GridColumn(window.SGAbsKind, 0).size(), 5);
    {
        TMessageFormScript script({"myok"});
        window.BitBtn3Click();
    }
    // Confirming removes the kind and its summaries together.
    EXPECT_EQ(GridColumn(window.SGAbsKind, 0).size(), 4);
    EXPECT_EQ(Value("select count(*) from AAAAAHB where Abstract = '缴纳所得税'").toInt(), 0);

    // One summary deleted without a question.
    window.SelectKindRow(1);
    // Deleting one summary needs a current cell. The empty script proves no question is asked.
    window.SGAbstract->setCurrentCell(0, 1);
    const QString first = GridColumn(window.SGAbstract, 1).first();
    TMessageFormScript none;
    window.BitBtn8Click();
    EXPECT_TRUE(none.Shown.isEmpty());
    EXPECT_FALSE(GridColumn(window.SGAbstract, 1).contains(first));
}

TEST_F(SummariesAndCustomItems, ATypedTextIsLookedUp)
{
    // A known pinyin text is replaced by its summary. An unknown text is left as typed, yet the
    // call still returns true.
    QString text = QStringLiteral("xssp");
    EXPECT_TRUE(SelectSummary(320, text));
    EXPECT_EQ(text, QStringLiteral("销售商品"));
    text = QStringLiteral("没有这条");
    EXPECT_TRUE(SelectSummary(320, text));
    EXPECT_EQ(text, QStringLiteral("没有这条"));
}

TEST_F(SummariesAndCustomItems, ATogglePlacesTheItemOnTheSubjectOfItsRowWhateverTheOrder)
{
    TfrmAtypeCustomItem window;
    window.LoadGrid();
    // Column 0 holds the subject, and column n is custom item n, as the checks below show.
    ASSERT_EQ(window.GridMain->columnCount(), 17);
    EXPECT_EQ(window.GridMain->horizontalHeaderItem(0)->text(), QStringLiteral("科目名称"));
    // Sorted by name, descending: the rows no longer follow the codes.
    window.GridMain->sortItems(0, Qt::DescendingOrder);
    // After sorting, row 3's subject comes from RowSubject and is confirmed against the stored
    // LongName. This proves the toggles below reach that subject.
    const int row = 3;
    const QString subject = window.RowSubject(row);
    const QString name = window.GridMain->item(row, 0)->text();
    ASSERT_EQ(Value("select LongName from AAAAAGE where SelfID = '" + subject + "'").toString(), name);
    window.ToggleCell(row, 2);
    EXPECT_EQ(window.GridMain->item(row, 2)->text(), QStringLiteral("Y"));
    // The selection is thirty characters counted from the right. Item 2 is second from the right,
    // giving 28 zeros and "10". A second toggle clears it back to thirty zeros.
    EXPECT_EQ(Value("select CustomItemSelect from AAAAAGE where SelfID = '" + subject + "'").toString(), QString(28, '0') + "10");
    window.ToggleCell(row, 2);
    EXPECT_EQ(Value("select CustomItemSelect from AAAAAGE where SelfID = '" + subject + "'").toString(), QString(30, '0'));

    // The check-list dialog: items 1 and 3; Cancel keeps (and saves) what the row holds.
    window.GridMain->setCurrentCell(row, 0);
    // Boxes 0 and 2 stand for items 1 and 3, so the saved text is 27 zeros followed by "101".
    CustomSetScript = [](TFrmAtypeCustomSet &d) {
        d.Boxes[0]->setChecked(true);
        d.Boxes[2]->setChecked(true);
        return true;
    };
    window.btnSetClick();
    EXPECT_EQ(Value("select CustomItemSelect from AAAAAGE where SelfID = '" + subject + "'").toString(), QString(27, '0') + "101");
    // A script returning false cancels the dialog. Its unchecked box is ignored, and the row's 101
    // is saved again unchanged.
    CustomSetScript = [](TFrmAtypeCustomSet &d) {
        d.Boxes[0]->setChecked(false);
        return false;
    };
    window.btnSetClick();
    CustomSetScript = nullptr;
    EXPECT_EQ(Value("select CustomItemSelect from AAAAAGE where SelfID = '" + subject + "'").toString(), QString(27, '0') + "101");

    // F8 shows codes, F8 again names, with the same selections.
    window.SwitchView();
    EXPECT_EQ(window.GridMain->horizontalHeaderItem(0)->text(), QStringLiteral("科目编码"));
    window.SwitchView();
    // The loop searches every row for the subject, then checks that items 1 and 3 still show Y.
    for (int r = 0; r < window.GridMain->rowCount(); ++r)
        if (window.RowSubject(r) == subject) {
            EXPECT_EQ(window.GridMain->item(r, 1)->text(), QStringLiteral("Y"));
            EXPECT_EQ(window.GridMain->item(r, 3)->text(), QStringLiteral("Y"));
        }
}

TEST(CustomItemSelection, ItemsCountFromTheRightAndPadToThirty)
{
    // Flags are numbered from the right: true, false, true gives 101. The two trailing false flags
    // only add leading zeros up to thirty characters.
    EXPECT_EQ(CustomItemSelection({true, false, true, false, false}), QString(27, '0') + "101");
    EXPECT_TRUE(CustomItemSelected("101", 3));
    EXPECT_FALSE(CustomItemSelected("101", 2));
    // Item 5 lies past the three characters of the text and counts as not selected.
    EXPECT_FALSE(CustomItemSelected("101", 5));   // beyond the text
}
