// 报表样式 from the designer: each layout kind set up in the style dialog generates the pages
// of the engine's template of that kind; cancelling and switching kinds; lines and areas
// picked in the read-only copy of the report.

#include "DesignerTest.h"

#include "ListReport.h"
#include "StyleReports.h"
#include "ZrPickers.h"
#include "ZrStyleEditors.h"

#include <QCheckBox>
#include <QBuffer>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

template <typename T> T *Control(QWidget &dialog, const char *name)
{
    T *control = dialog.findChild<T *>(QLatin1String(name));
    // gtest's ASSERT macros can only be used in functions returning void, so a missing control is
    // recorded with its name and the lookup result is still handed back to the caller.
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// A control's new value: a combo box item, a line of text, or "1"/"0" for a check box.
struct TSetting
{
    // Object name of the dialog's child, looked up with findChild.
    const char *Control;
    QString Value;
};

// Sets each control in order, choosing how to set it by its Qt type, so one settings list can mix
// combo boxes, line edits and check or radio buttons.
void Apply(TDglStylerManager &dialog, const std::vector<TSetting> &settings)
{
    for (const TSetting &setting : settings) {
        QWidget *control = dialog.findChild<QWidget *>(QLatin1String(setting.Control));
        ASSERT_NE(control, nullptr) << setting.Control;
        if (auto *box = qobject_cast<QComboBox *>(control)) {
            // findText matches the whole item text, so an unknown value fails here, and the ASSERT
            // returns from Apply, leaving the later settings unapplied.
            const int index = box->findText(setting.Value);
            ASSERT_GE(index, 0) << setting.Control << " " << setting.Value.toStdString();
            box->setCurrentIndex(index);
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            // Focus and select all before typing, so the keystrokes replace the edit's current
            // text instead of being appended to it.
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, setting.Value);
        } else if (auto *check = qobject_cast<QAbstractButton *>(control)) {
            // Covers radio buttons as well, for example RB2; any value other than "1" unchecks.
            check->setChecked(setting.Value == QLatin1String("1"));
        } else {
            // A control of any other type fails the test, but the loop still goes on to the next
            // setting.
            ADD_FAILURE() << setting.Control;
        }
    }
}

void ChooseKind(TDglStylerManager &dialog, const QString &kind)
{
    // The caption must match exactly one entry; the dialog is then switched to that kind by making
    // the entry current.
    const QList<QListWidgetItem *> found = dialog.ClassListBox->findItems(kind, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << kind.toStdString();
    dialog.ClassListBox->setCurrentItem(found.first());
}

// Runs the style dialog from the designer's 报表样式 entry.
void StyleDialog(TfrmDesignel &designer, const std::function<void(TDglStylerManager &)> &act)
{
    // The handler has to be registered before the trigger, because the dialog runs modally and the
    // trigger only returns once it is closed; the flag proves that it showed at all.
    bool shown = false;
    WhenModalShows<TDglStylerManager>([&](TDglStylerManager &dialog) {
        shown = true;
        act(dialog);
        // If act leaves the dialog open, for example after an ASSERT returned early from it,
        // rejecting it lets the trigger return instead of hanging the test.
        if (dialog.isVisible())
            dialog.reject();
    });
    designer.DefStyleDesign->trigger();
    EXPECT_TRUE(shown);
}

// Renders pages for a failure message: two pages of one line each, "X" and "Y", give "--- page
// 1\nX\n--- page 2\nY\n", with pages numbered from 1.
QString Show(const std::vector<QStringList> &pages)
{
    QString text;
    for (size_t p = 0; p < pages.size(); ++p)
        text += QStringLiteral("--- page %1\n").arg(p + 1) + pages[p].join(QLatin1Char('\n')) + QLatin1Char('\n');
    return text;
}

// Four rows whose keys are unsorted, with one key occurring twice and not next to itself.
const std::vector<std::pair<QString, int>> Sales = {
    {QStringLiteral("B"), 10}, {QStringLiteral("空"), 20}, {QStringLiteral("A"), 30}, {QStringLiteral("空"), 40}};
const std::vector<std::pair<QString, int>> Departments = {{QStringLiteral("财务部"), 100}, {QStringLiteral("销售部"), 200}};
const std::vector<std::pair<QString, int>> Months = {{QStringLiteral("一月"), 1}, {QStringLiteral("二月"), 2}};

} // namespace

class DesignerStyles : public DesignerTest
{
protected:
    // Sets the report's style up through the dialog and compares its pages with those of
    // the engine's template of that kind.
    void ExpectSamePages(TZrReport &designed, TZrReport &expected, const QString &kind, const std::vector<TSetting> &settings)
    {
        // The dialog runs inside the designer, and the pages are compared only after the designer
        // has closed.
        DesignReport(designed, [&](TfrmDesignel &designer) {
            StyleDialog(designer, [&](TDglStylerManager &dialog) {
                ChooseKind(dialog, kind);
                Apply(dialog, settings);
                // OK must close the dialog itself; the next line checks this, since otherwise
                // StyleDialog's reject would hide the failure.
                QTest::mouseClick(dialog.OkCmd, Qt::LeftButton);
                EXPECT_FALSE(dialog.isVisible());
            });
        });
        // ClassName compares the type of the style object the dialog left on the report with the
        // template's.
        EXPECT_STREQ(designed.Style().ClassName(), expected.Style().ClassName()) << kind.toStdString();
        const auto pages = GeneratedPages(designed);
        const auto wanted = GeneratedPages(expected);
        // Guards against passing by comparing two empty page lists.
        EXPECT_FALSE(wanted.empty()) << kind.toStdString();
        EXPECT_EQ(pages, wanted) << kind.toStdString() << "\n" << Show(pages).toStdString() << "expected\n"
                                 << Show(wanted).toStdString();
    }
};

TEST_F(DesignerStyles, EachKindSetUpInTheDialogGeneratesAsItsTemplate)
{
    const std::vector<TSetting> lines7 = {{"PageHeadEd", QStringLiteral("2")}, {"RptFootEd", QStringLiteral("7")}};
    {
        ListReport designed(45), expected(45);
        // Without a style, the dialog has to create the list style from the settings alone.
        designed.report.SetStyle(nullptr);
        ExpectSamePages(designed.report, expected.report, QStringLiteral("清单报表"),
                        {{"DataListDt", QStringLiteral("明细数据")}, {"RptHeadCBX", QStringLiteral("1")},
                         {"PageHeadEd", QStringLiteral("2")}, {"RptDtEd", QStringLiteral("3")},
                         {"PageFootEd", QStringLiteral("4")}, {"RptFootEd", QStringLiteral("5")}});
        // Ensures that the compared output crosses a page break, so the page head and foot lines
        // appear in it more than once.
        ASSERT_GT(expected.report.PageCount(), 1);
    }
    {
        // From another kind: the report's style object is replaced by a label style.
        SalesReport designed(Sales), expected(Sales);
        // Only the expected report gets the label style directly; designed keeps its own style,
        // and the dialog replaces it with no settings changed.
        expected.report.SetStyle(std::make_unique<TZrStyleLabel>(&expected.report));
        ExpectSamePages(designed.report, expected.report, QStringLiteral("标签报表"), {});
    }
    {
        SalesReport designed(Sales), expected(Sales);
        designed.report.SetStyle(nullptr);
        ExpectSamePages(designed.report, expected.report, QStringLiteral("分组报表"),
                        {{"DataListDt", QStringLiteral("销售")}, {"RptHeadCBX", QStringLiteral("1")},
                         {"PageHeadEd", QStringLiteral("2")}, {"GroupHeadEd", QStringLiteral("3")},
                         {"RptDtEd", QStringLiteral("4")}, {"GroupFootEd", QStringLiteral("5")},
                         {"PageFootEd", QStringLiteral("6")}, {"RptFootEd", QStringLiteral("7")},
                         {"GroupFieldComb", QStringLiteral("类别")}});
    }
    {
        CrossReport designed(Departments, Months), expected(Departments, Months);
        designed.report.SetStyle(nullptr);
        ExpectSamePages(designed.report, expected.report, QStringLiteral("交叉报表"),
                        {{"DataListCol", QStringLiteral("列")}, {"DataListRow", QStringLiteral("行")},
                         {"RptHeadCBX", QStringLiteral("1")}, {"PageHeadEd", QStringLiteral("2")},
                         {"RptDtEd", QStringLiteral("3")}, {"RptFootEd", QStringLiteral("4")},
                         {"CrossAreaEd", QStringLiteral("2:2,3:2")}});
    }
    {
        VoucherReport designed({2, 3}), expected({2, 3});
        designed.report.SetStyle(nullptr);
        // Master and detail are linked through the same key field name on both sides.
        ExpectSamePages(designed.report, expected.report, QStringLiteral("主细报表"),
                        {{"DataListMaster", QStringLiteral("凭证")}, {"DataListDt", QStringLiteral("分录")},
                         {"MasterKeyComb", QStringLiteral("凭证号")}, {"DetailKeyComb", QStringLiteral("凭证号")},
                         {"RptHeadCBX", QStringLiteral("1")}, {"PageHeadEd", QStringLiteral("2")},
                         {"RptMasterEd", QStringLiteral("3")}, {"RptDetailEd", QStringLiteral("4")},
                         {"DetailFootEd", QStringLiteral("5")}, {"PageFootEd", QStringLiteral("6")},
                         {"RptFootEd", QStringLiteral("7")}});
    }
}

TEST_F(DesignerStyles, CancelChangesNothingAndSwitchingKindsKeepsEachKindsEdits)
{
    ListReport list(5);
    DesignReport(list.report, [&](TfrmDesignel &designer) {
        StyleDialog(designer, [&](TDglStylerManager &dialog) {
            // The list kind is shown with the report's settings.
            EXPECT_EQ(dialog.ClassListBox->currentItem()->text(), QStringLiteral("清单报表"));
            EXPECT_EQ(Control<QComboBox>(dialog, "DataListDt")->currentText(), QStringLiteral("明细数据"));
            EXPECT_EQ(Control<QLineEdit>(dialog, "RptDtEd")->text(), QStringLiteral("3"));
            EXPECT_TRUE(Control<QLineEdit>(dialog, "RptHeadEd")->isReadOnly());
            // RptDtEd gets a letter typed into it; on returning to the kind it reads "0", so the
            // letter is not kept as typed.
            Apply(dialog, {{"PageFootCBX", QStringLiteral("0")}, {"RptDtEd", QStringLiteral("x")}});
            Control<QSpinBox>(dialog, "DtCountUD")->setValue(7);
            ChooseKind(dialog, QStringLiteral("分组报表"));
            // The group kind opens with RB1 checked and the expression memo disabled; checking RB2
            // is what enables it.
            EXPECT_TRUE(Control<QRadioButton>(dialog, "RB1")->isChecked());
            EXPECT_FALSE(Control<QWidget>(dialog, "GroupExprMemo")->isEnabled());
            Apply(dialog, {{"RB2", QStringLiteral("1")}});
            EXPECT_TRUE(Control<QWidget>(dialog, "GroupExprMemo")->isEnabled());
            // The condition comes from the expression builder.
            WhenModalShows<TZrExprForm>([](TZrExprForm &builder) {
                EXPECT_TRUE(builder.ExprMemo->toPlainText().isEmpty());
                builder.ExprMemo->setPlainText(QStringLiteral("明细数据.金额>100"));
                QTest::mouseClick(builder.Button1, Qt::LeftButton);
            });
            QTest::mouseClick(Control<QPushButton>(dialog, "BGetExpr"), Qt::LeftButton);
            EXPECT_EQ(Control<QPlainTextEdit>(dialog, "GroupExprMemo")->toPlainText(), QStringLiteral("明细数据.金额>100"));
            // Switching back shows that each kind keeps its own unsaved edits across switches.
            ChooseKind(dialog, QStringLiteral("清单报表"));
            EXPECT_FALSE(Control<QCheckBox>(dialog, "PageFootCBX")->isChecked());
            EXPECT_EQ(Control<QLineEdit>(dialog, "RptDtEd")->text(), QStringLiteral("0"));
            EXPECT_EQ(Control<QSpinBox>(dialog, "DtCountUD")->value(), 7);
            ChooseKind(dialog, QStringLiteral("分组报表"));
            EXPECT_TRUE(Control<QRadioButton>(dialog, "RB2")->isChecked());
            EXPECT_EQ(Control<QPlainTextEdit>(dialog, "GroupExprMemo")->toPlainText(), QStringLiteral("明细数据.金额>100"));
            // Cancel discards the edits of both kinds at once.
            QTest::mouseClick(dialog.CancelCmd, Qt::LeftButton);
        });
    });
    // After Cancel the style keeps its class, each of its five line fields still equals its index,
    // and RowsPerPage is still 0, although DtCountUD was set to 7.
    ASSERT_STREQ(list.report.Style().ClassName(), "TZrStylerList");
    for (int band = 0; band < 5; ++band)
        EXPECT_EQ(list.Style().LineField(band), band);
    EXPECT_EQ(list.Style().RowsPerPage, 0);
}

namespace {

// Clicks a cell of the picker's copy, or drags from one cell to another.
void DragInPicker(TZrEdSelectForm &picker, int line1, int cell1, int line2, int cell2)
{
    // Coordinates come from the picker's own copy of the report, not from the report being
    // designed.
    TZrReport &copy = *picker.FReportCtrl->Report();
    const auto middle = [&](int line, int cell) {
        const TZrRect &r = copy.GetCell(line, cell)->CellRect();
        // The centre of the cell rectangle; for example, Left 0, Right 80, Top 0 and Bottom 20
        // give (40, 10).
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    // Move, press, move and release make up a drag; with the same cell at both ends, it is a
    // click.
    QTest::mouseMove(picker.FReportCtrl, middle(line1, cell1));
    QTest::mousePress(picker.FReportCtrl, Qt::LeftButton, {}, middle(line1, cell1));
    QTest::mouseMove(picker.FReportCtrl, middle(line2, cell2));
    QTest::mouseRelease(picker.FReportCtrl, Qt::LeftButton, {}, middle(line2, cell2));
}

} // namespace

TEST_F(DesignerStyles, LinesAndAreasArePickedInACopyOfTheReport)
{
    TZrReport report;
    // Six lines of eight cells, all holding the same text.
    std::vector<QStringList> texts(6, QStringList(8, QStringLiteral("格")));
    FillLines(report, texts);
    // The report's saved bytes before designing; comparing them at the end proves that picks and
    // Cancel left the report unchanged.
    const QByteArray before = [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        report.SaveToStream(buffer);
        return buffer.data();
    }();
    DesignReport(report, [&](TfrmDesignel &designer) {
        StyleDialog(designer, [&](TDglStylerManager &dialog) {
            ChooseKind(dialog, QStringLiteral("清单报表"));
            auto *pageHead = Control<TZrListEdit>(dialog, "PageHeadEd");
            EXPECT_FALSE(Control<QCheckBox>(dialog, "PageHeadCBX")->isChecked());
            WhenModalShows<TZrEdSelectForm>([&](TZrEdSelectForm &picker) {
                EXPECT_EQ(picker.windowTitle(), QStringLiteral("请选择:页头开始行"));
                // OK without a selection is refused.
                TMessageFormScript script({QStringLiteral("myok")});
                QTest::mouseClick(picker.OkBtn, Qt::LeftButton);
                ASSERT_EQ(script.Shown.size(), 1);
                EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请在单元格上单击或拖动进行选取!"));
                EXPECT_TRUE(picker.isVisible());
                DragInPicker(picker, 1, 3, 1, 3);
                EXPECT_EQ(picker.Ed1->text(), QStringLiteral("2:4"));
                // A border dragged in the copy is refused.
                TZrReportCell *cell = picker.FReportCtrl->Report()->GetCell(0, 0);
                // Pressing one pixel inside the right border of cell (0,0) at its vertical middle,
                // then dragging 30 pixels right, tries to widen the cell in the copy.
                const int right = cell->CellRect().Right, middle = (cell->CellRect().Top + cell->CellRect().Bottom) / 2;
                QTest::mousePress(picker.FReportCtrl, Qt::LeftButton, {}, QPoint(right - 1, middle));
                QTest::mouseMove(picker.FReportCtrl, QPoint(right + 30, middle));
                QTest::mouseRelease(picker.FReportCtrl, Qt::LeftButton, {}, QPoint(right + 30, middle));
                EXPECT_EQ(picker.FReportCtrl->Report()->GetCell(0, 0)->CellRect().Right, right);
                QTest::mouseClick(picker.OkBtn, Qt::LeftButton);
            });
            // Insert in the edit opens the picker; only the line number of "2:4" ends up in the
            // page head edit, and its check box is turned on.
            QTest::keyClick(pageHead, Qt::Key_Insert);
            EXPECT_EQ(pageHead->text(), QStringLiteral("2"));
            EXPECT_TRUE(Control<QCheckBox>(dialog, "PageHeadCBX")->isChecked());

            ChooseKind(dialog, QStringLiteral("交叉报表"));
            auto *area = Control<TZrListEdit>(dialog, "CrossAreaEd");
            WhenModalShows<TZrEdSelectForm>([&](TZrEdSelectForm &picker) {
                DragInPicker(picker, 2, 4, 4, 7);
                EXPECT_EQ(picker.Ed1->text(), QStringLiteral("3:5,5:8"));
                QTest::mouseClick(picker.OkBtn, Qt::LeftButton);
            });
            // Cleared first, so the text that follows can only have come from the picker.
            area->setText(QString());
            QTest::keyClick(area, Qt::Key_Insert);
            EXPECT_EQ(area->text(), QStringLiteral("3:5,5:8"));
            // A cancelled pick leaves the edit alone.
            WhenModalShows<TZrEdSelectForm>([&](TZrEdSelectForm &picker) { QTest::mouseClick(picker.CancelBtn, Qt::LeftButton); });
            QTest::keyClick(area, Qt::Key_Insert);
            EXPECT_EQ(area->text(), QStringLiteral("3:5,5:8"));
            QTest::mouseClick(dialog.CancelCmd, Qt::LeftButton);
        });
    });
    // Saved the same way as before, so any change the dialog made to the report shows up as a byte
    // difference.
    QBuffer after;
    after.open(QIODevice::WriteOnly);
    report.SaveToStream(after);
    EXPECT_EQ(after.data(), before);
}
