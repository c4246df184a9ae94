// The formula pickers: what each lists for a report and the formula text it gives back,
// which a cell of that report evaluates.

#include "ReportFixture.h"
#include "WhenModalShows.h"
#include "ZrDataList.h"
#include "ZrDataSet.h"
#include "ZrFuncManager.h"
#include "ZrPickers.h"
#include "ZrReportClass.h"
#include "ZrVariables.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Selects the single item whose text matches exactly; a missing or repeated entry fails with that
// text in the message. ASSERT_EQ returns only from this helper, so the caller goes on and may
// press OK with nothing chosen.
void Choose(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.first());
}

// Collects the item texts in row order, so a whole list can be compared with one EXPECT_EQ.
QStringList Texts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void WhenFieldPicker(const QString &binding, const QString &field)
{
    // Captures by value because the handler runs later, when the dialog opens inside Execute,
    // after this function has returned and its reference parameters are gone.
    WhenModalShows<TZrDataFieldsForm>([=](TZrDataFieldsForm &form) {
        // The binding is chosen before the field because the field list follows the chosen
        // binding, as the binding test below shows.
        Choose(form.CategoryLB, binding);
        Choose(form.FieldLB, field);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
}

// The function picker on a function of the category; then, for a function with arguments,
// act fills the argument dialog.
void WhenFunctionPicker(const QString &category, const QString &name, std::function<void(TZrFuncArgForm &)> act = {})
{
    WhenModalShows<TZrGetFuncForm>([=](TZrGetFuncForm &form) {
        // MatchRecursive is needed because the categories are children of the root item "所有函数",
        // not top-level items.
        const auto nodes = form.Tree1->findItems(category, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(nodes.size(), 1);
        form.Tree1->setCurrentItem(nodes.first());
        Choose(form.FuncLB, name);
        // The argument handler is registered before OK is clicked, so it is already waiting when
        // that click brings up the argument form; act is copied into it because the outer lambda's
        // copy may be gone by then.
        if (act)
            WhenModalShows<TZrFuncArgForm>([act](TZrFuncArgForm &args) {
                act(args);
                QTest::mouseClick(args.Button1, Qt::LeftButton);
            });
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
}

// Gives every test one data set bound as "明细数据" with a single record, one report variable "税名",
// and a 1×1 table whose cell evaluates the picked text.
class Pickers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The one record holds 7, 12.5 and "备注一" in the fields 单号, 金额 and 备注, so a field or count
        // formula has exactly one value to show.
        FillDetail(detail, {{7, 12.5, QStringLiteral("备注一")}});
        report.DataSets().AddDataSet(QStringLiteral("明细数据"), &detail);
        report.Variants().SetVariable(QStringLiteral("税名"), TZrVariant(QStringLiteral("增值税")));
        // The single table cell is the one Shown writes every formula into.
        report.NewTable(1, 1);
    }
    // What a cell holding the source text shows.
    QString Shown(const QString &source)
    {
        // Every call reuses cell (0, 0), so each case overwrites the previous source. The error
        // check is non-fatal, so the display text is still returned and compared.
        TZrReportCell *cell = report.GetCell(0, 0);
        cell->SetText(source);
        EXPECT_FALSE(cell->HasError()) << source.toStdString();
        return cell->GetDisplayText();
    }

    // Declared before report so it is destroyed after it: the report keeps the address passed to
    // AddDataSet and must not outlive it.
    TZrMemoryDataSet detail{QStringLiteral("detail")};
    TZrReport report;
};

TEST_F(Pickers, EachGivesFormulaTextTheCellEvaluates)
{
    struct Case
    {
        const char *what;
        // Registers the dialog handlers and then runs the picker's Execute, returning the text it
        // gives back.
        std::function<QString(TZrReport &)> pick;
        QString text;    // what the picker gives
        QString source;  // how the designer puts it into a cell
        // The display text expected once the source is evaluated in the cell.
        QString shown;
    };
    const Case cases[] = {
        {"field by its label",
         [](TZrReport &r) {
             WhenFieldPicker(QStringLiteral("明细数据"), QStringLiteral("金额"));
             // The picker's text has no prefix. The designer enters a field with a leading
             // apostrophe, and variables and functions with "=". All of them evaluate, here to
             // 12.5 from the one record.
             return TZrDataFieldsForm::Execute(r);
         },
         QStringLiteral("明细数据.金额"), QStringLiteral("'明细数据.金额"), QStringLiteral("12.5")},
        {"variable of the report",
         [](TZrReport &r) {
             // The report's own variables are listed first (R1 starts checked), so 税名 can be
             // chosen without switching.
             WhenModalShows<TZrGetVarForm>([](TZrGetVarForm &form) {
                 Choose(form.VarLB, QStringLiteral("税名"));
                 QTest::mouseClick(form.Button1, Qt::LeftButton);
             });
             return TZrGetVarForm::Execute(r);
         },
         QStringLiteral("税名"), QStringLiteral("=税名"), QStringLiteral("增值税")},
        {"common variable",
         [](TZrReport &r) {
             WhenModalShows<TZrGetVarForm>([](TZrGetVarForm &form) {
                 // R2 switches the list to the common variables. It must be clicked before Choose,
                 // because 版权信息 is not in the list until then.
                 QTest::mouseClick(form.R2, Qt::LeftButton);
                 Choose(form.VarLB, QStringLiteral("版权信息"));
                 QTest::mouseClick(form.Button1, Qt::LeftButton);
             });
             return TZrGetVarForm::Execute(r);
         },
         QStringLiteral("版权信息"), QStringLiteral("=版权信息"), ZrCopyrightText()},
        {"function without arguments",
         [](TZrReport &r) {
             // No act is passed, so no argument form is expected; the picker adds "()" to the name
             // by itself.
             WhenFunctionPicker(QStringLiteral("系统"), QStringLiteral("AppPath"));
             return TZrGetFuncForm::Execute(r);
         },
         QStringLiteral("AppPath()"), QStringLiteral("=AppPath()"), ZrAppPath()},
        {"function with all three arguments",
         [](TZrReport &r) {
             // Start 2 and length 3 take three characters from the second one: "abcdef" gives
             // "bcd".
             WhenFunctionPicker(QStringLiteral("字符串"), QStringLiteral("SubStr"), [](TZrFuncArgForm &args) {
                 args.ArgEdits[0]->setText(QStringLiteral("'abcdef'"));
                 args.ArgEdits[1]->setText(QStringLiteral("2"));
                 args.ArgEdits[2]->setText(QStringLiteral("3"));
             });
             return TZrGetFuncForm::Execute(r);
         },
         QStringLiteral("SubStr('abcdef', 2, 3)"), QStringLiteral("=SubStr('abcdef', 2, 3)"), QStringLiteral("bcd")},
        {"an empty middle argument moves the third up",
         [](TZrReport &r) {
             // The middle box stays empty. The picker drops it and joins the rest, so 3 becomes
             // the second argument, and the cell is expected to show an empty text.
             WhenFunctionPicker(QStringLiteral("字符串"), QStringLiteral("SubStr"), [](TZrFuncArgForm &args) {
                 args.ArgEdits[0]->setText(QStringLiteral("'abcdef'"));
                 args.ArgEdits[2]->setText(QStringLiteral("3"));
             });
             return TZrGetFuncForm::Execute(r);
         },
         QStringLiteral("SubStr('abcdef', 3)"), QStringLiteral("=SubStr('abcdef', 3)"), QString()},
        {"argument built with the field picker from the argument box",
         [](TZrReport &r) {
             WhenFunctionPicker(QStringLiteral("字符串"), QStringLiteral("Len"), [](TZrFuncArgForm &args) {
                 // Three nested handlers, each registered before the action that opens its dialog:
                 // Insert in the argument box opens the builder, InsDBBtn opens the field picker,
                 // and the builder's OK puts its text into the box.
                 WhenModalShows<TZrExprForm>([](TZrExprForm &builder) {
                     WhenFieldPicker(QStringLiteral("明细数据"), QStringLiteral("备注"));
                     QTest::mouseClick(builder.InsDBBtn, Qt::LeftButton);
                     QTest::mouseClick(builder.Button1, Qt::LeftButton);
                 });
                 args.ArgEdits[0]->setFocus();
                 QTest::keyClick(args.ArgEdits[0], Qt::Key_Insert);
             });
             return TZrGetFuncForm::Execute(r);
         },
         QStringLiteral("Len(明细数据.备注)"), QStringLiteral("=Len(明细数据.备注)"), QStringLiteral("6")},
        {"builder: a field, an operator and a number",
         [](TZrReport &r) {
             WhenModalShows<TZrExprForm>([](TZrExprForm &builder) {
                 WhenFieldPicker(QStringLiteral("明细数据"), QStringLiteral("金额"));
                 QTest::mouseClick(builder.InsDBBtn, Qt::LeftButton);
                 // The operator button has no member of its own, so it is found among the
                 // builder's push buttons by its text.
                 for (QPushButton *button : builder.findChildren<QPushButton *>())
                     if (button->text() == QLatin1String("*"))
                         QTest::mouseClick(button, Qt::LeftButton);
                 // Typing after the inserted operator gives "明细数据.金额* 2", which evaluates to 12.5
                 // × 2 = 25.
                 QTest::keyClicks(builder.ExprMemo, QStringLiteral("2"));
                 QTest::mouseClick(builder.Button1, Qt::LeftButton);
             });
             // The builder starts from empty text here; the last case passes starting text
             // instead.
             return TZrExprForm::Execute(QString(), r);
         },
         QStringLiteral("明细数据.金额* 2"), QStringLiteral("=明细数据.金额* 2"), QStringLiteral("25")},
        {"builder: a table after text",
         [](TZrReport &r) {
             WhenModalShows<TZrExprForm>([](TZrExprForm &builder) {
                 // The cursor is moved to the end so the table is inserted after the starting
                 // "count(" and not before it.
                 builder.ExprMemo->moveCursor(QTextCursor::End);
                 WhenModalShows<TZrGetTableForm>([](TZrGetTableForm &form) {
                     Choose(form.CategoryLB, QStringLiteral("明细数据"));
                     QTest::mouseClick(form.Button1, Qt::LeftButton);
                 });
                 QTest::mouseClick(builder.InsTableBtn, Qt::LeftButton);
                 QTest::keyClicks(builder.ExprMemo, QStringLiteral(")"));
                 QTest::mouseClick(builder.Button1, Qt::LeftButton);
             });
             // "count(" plus the inserted table and the typed ")" gives "count( 明细数据)". It shows 1
             // because the data set holds one record.
             return TZrExprForm::Execute(QStringLiteral("count("), r);
         },
         QStringLiteral("count( 明细数据)"), QStringLiteral("=count( 明细数据)"), QStringLiteral("1")},
    };
    // The cases run in order against the same report and cell; SCOPED_TRACE names the case on
    // failure.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = c.pick(report);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(Shown(c.source), c.shown);
    }
}

TEST_F(Pickers, CancelledOrEmptyChoicesGiveNoText)
{
    WhenModalShows<TZrGetVarForm>([](TZrGetVarForm &form) {
        // The report-variable list is the starting one and holds only the fixture's 税名.
        EXPECT_TRUE(form.R1->isChecked());
        EXPECT_EQ(Texts(form.VarLB), QStringList{QStringLiteral("税名")});
        // With the selection cleared, OK closes the picker but gives empty text.
        form.VarLB->clearSelection();
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(TZrGetVarForm::Execute(report), QString());
    WhenModalShows<TZrDataFieldsForm>([](TZrDataFieldsForm &form) {
        // OK without a field keeps the dialog open.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        QTest::mouseClick(form.Button2, Qt::LeftButton);
    });
    EXPECT_EQ(TZrDataFieldsForm::Execute(report), QString());
    WhenModalShows<TZrExprForm>([](TZrExprForm &builder) {
        // Escape closes the builder. The starting "1 + 1" is not returned, so a cancelled builder
        // gives empty text and not its input.
        QTest::keyClick(builder.ExprMemo, Qt::Key_Escape);
    });
    EXPECT_EQ(TZrExprForm::Execute(QStringLiteral("1 + 1"), report), QString());
}

TEST_F(Pickers, BindingsAreListedByDisplayNameElseByTheirDataSetsName)
{
    // The spare data set has one field so that its field list can be told apart from the
    // fixture's.
    TZrMemoryDataSet spare(QStringLiteral("备用数据"));
    spare.AddField(QStringLiteral("编号"));
    // An empty display name makes the binding fall back to its data set's name, "备用数据". The list
    // keeps the order the bindings were added.
    report.DataSets().AddDataSet(QString(), &spare);
    EXPECT_EQ(ZrBindingNames(report), (QStringList{QStringLiteral("明细数据"), QStringLiteral("备用数据")}));
    WhenModalShows<TZrDataFieldsForm>([](TZrDataFieldsForm &form) {
        // The first binding is selected when the dialog opens, so its three fields are listed
        // before anything is chosen.
        EXPECT_EQ(Texts(form.FieldLB), (QStringList{QStringLiteral("单号"), QStringLiteral("金额"), QStringLiteral("备注")}));
        Choose(form.CategoryLB, QStringLiteral("备用数据"));
        EXPECT_EQ(Texts(form.FieldLB), QStringList{QStringLiteral("编号")});
        // reject closes the picker without a choice, so Execute gives empty text.
        form.reject();
    });
    EXPECT_EQ(TZrDataFieldsForm::Execute(report), QString());
}

TEST_F(Pickers, FunctionPickerListsTheLibraryByCategory)
{
    WhenModalShows<TZrGetFuncForm>([](TZrGetFuncForm &form) {
        QTreeWidgetItem *root = form.Tree1->topLevelItem(0);
        // The root lists every function: with it selected at start, the list holds the whole
        // library and the first row is current.
        EXPECT_EQ(root->text(0), QStringLiteral("所有函数"));
        EXPECT_EQ(root->childCount(), TZrFunctionManger::GetCategories().size());
        EXPECT_EQ(form.FuncLB->count(), ZrFunctionManager().Count());
        EXPECT_EQ(form.FuncLB->currentRow(), 0);
        // The third category is selected, and its list must equal the manager's names for that
        // category, in the same order.
        form.Tree1->setCurrentItem(root->child(2));
        QStringList names, descriptions;
        ZrFunctionManager().GetFunctionsOfCategory(root->child(2)->text(0), names, descriptions);
        EXPECT_EQ(Texts(form.FuncLB), names);
        // Date is expected in that category (Choose asserts it). The label shows the call form,
        // and no argument form is answered before OK.
        Choose(form.FuncLB, QStringLiteral("Date"));
        EXPECT_EQ(form.FuncLabel->text(), QStringLiteral("Date()"));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(TZrGetFuncForm::Execute(report), QStringLiteral("Date()"));
}

} // namespace
