// The designer's page and row dialogs: a new sub-page with its name and parent, renaming a
// page, the height of the selected rows, and the about box.

#include "DesignerTest.h"

#include "ZrPageDialogs.h"
#include "ZrPgOptForm.h"
#include "ZrPrinter.h"
#include "ZrReportClass.h"
#include "ZrSheetEditor.h"

#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include "ZrFloatEdit.h"
#include "ZrKitWidgets.h"
#include <QTabBar>

namespace {

// Runs 新建页面 from the tab popup; act answers it.
void NewPage(TfrmDesignel &designer, const std::function<void(TDlgPgNew &)> &act)
{
    // The handler is in place before the popup entry runs, since the modal dialog only appears
    // inside trigger. A dialog act left open is rejected so that trigger returns.
    bool shown = false;
    WhenModalShows<TDlgPgNew>([&](TDlgPgNew &dialog) {
        shown = true;
        act(dialog);
        if (dialog.isVisible())
            dialog.reject();
    });
    // Entry 0 of PagePopup is the new-page command.
    designer.PagePopup->actions()[0]->trigger();
    EXPECT_TRUE(shown);
}

void Rename(TfrmDesignel &designer, const std::function<void(TDlgPgRename &)> &act)
{
    bool shown = false;
    WhenModalShows<TDlgPgRename>([&](TDlgPgRename &dialog) {
        shown = true;
        act(dialog);
        if (dialog.isVisible())
            dialog.reject();
    });
    // Entry 2 of PagePopup is the rename command.
    designer.PagePopup->actions()[2]->trigger();
    EXPECT_TRUE(shown);
}

// Types the name and presses OK; the messages shown on the way.
QStringList Answer(QLineEdit *edit, QPushButton *ok, const QString &name)
{
    // The script answers each message box with "myok" and records its text. It is created before
    // OK is clicked so that messages raised by OK are caught. An empty result means the name was
    // taken without any message.
    TMessageFormScript script({QStringLiteral("myok")});
    edit->setText(name);
    QTest::mouseClick(ok, Qt::LeftButton);
    QStringList shown;
    for (const TShownMessage &message : script.Shown)
        shown << message.Text;
    return shown;
}

QStringList TabTexts(const QTabBar &tabs)
{
    QStringList texts;
    for (int t = 0; t < tabs.count(); ++t)
        texts << tabs.tabText(t);
    return texts;
}

} // namespace

class DesignerPageDialogs : public DesignerTest
{
};

TEST_F(DesignerPageDialogs, NewPagesAreNamedCheckedAndPutUnderTheChosenPage)
{
    TZrReport report;
    report.SetPageName(QStringLiteral("主页面"));
    DesignReport(report, [&](TfrmDesignel &designer) {
        NewPage(designer, [](TDlgPgNew &dialog) {
            // The first sub-page is offered the name 子表1, and row 0 of the page list, the main
            // page, is preselected as its parent.
            EXPECT_EQ(dialog.Ed->text(), QStringLiteral("子表1"));
            EXPECT_EQ(dialog.LBPgs->currentRow(), 0);
            QTest::mouseClick(dialog.OkCmd, Qt::LeftButton);
        });
        NewPage(designer, [](TDlgPgNew &dialog) {
            EXPECT_EQ(dialog.Ed->text(), QStringLiteral("子表2"));
            // The second dialog preselects row 1, 子表1, which is shown now. Choosing row 0 puts the
            // new page under the main page instead.
            EXPECT_EQ(dialog.LBPgs->currentRow(), 1);
            dialog.LBPgs->setCurrentRow(0);
            EXPECT_TRUE(Answer(dialog.Ed, dialog.OkCmd, QStringLiteral("子表3")).isEmpty());
        });
        // The page named 子表3 gets its own tab after 子表1 and becomes the shown tab.
        ASSERT_EQ(TabTexts(*designer.TabPages), QStringList({QStringLiteral("主页面"), QStringLiteral("子表1"), QStringLiteral("子表3")}));
        EXPECT_EQ(designer.TabPages->currentIndex(), 2);
        EXPECT_EQ(designer.PageStatus->text(), QStringLiteral("当前页从属于:主页面"));
        // A new sub-page starts with five lines.
        EXPECT_EQ(designer.ZrReportCtrl1->Report()->LineCount(), 5);

        // Refused names keep the dialog open; Cancel then adds nothing.
        NewPage(designer, [](TDlgPgNew &dialog) {
            // 子表2 is offered again because no page has taken that name yet.
            EXPECT_EQ(dialog.Ed->text(), QStringLiteral("子表2"));
            // A name made only of blanks is refused like an empty one.
            EXPECT_EQ(Answer(dialog.Ed, dialog.OkCmd, QStringLiteral("  ")), QStringList{QStringLiteral("请输入名称!")});
            EXPECT_EQ(Answer(dialog.Ed, dialog.OkCmd, QStringLiteral("子表3")),
                      QStringList{QStringLiteral("名称不能与已有的页面重复!")});
            EXPECT_TRUE(dialog.isVisible());
            QTest::mouseClick(dialog.CancelCmd, Qt::LeftButton);
        });
        // Neither the refused names nor Cancel added a page: there are still the main page and two
        // sub-pages.
        EXPECT_EQ(designer.Pages().size(), 3u);

        // A page under 子表1, from the tab of 子表1.
        designer.TabPages->setCurrentIndex(1);
        NewPage(designer, [](TDlgPgNew &dialog) {
            // The preselected parent follows the current tab, here 子表1.
            EXPECT_EQ(dialog.LBPgs->currentItem()->text(), QStringLiteral("子表1"));
            QTest::mouseClick(dialog.OkCmd, Qt::LeftButton);
        });
        EXPECT_EQ(designer.PageStatus->text(), QStringLiteral("当前页从属于:子表1"));
        EXPECT_EQ(designer.ZrReportCtrl1->Report()->PageName(), QStringLiteral("子表2"));
        EXPECT_EQ(designer.ZrReportCtrl1->Report()->Parent(), designer.Pages()[1]);
        // The child of 子表1 is placed directly after it, before 子表3.
        EXPECT_EQ(TabTexts(*designer.TabPages), QStringList({QStringLiteral("主页面"), QStringLiteral("子表1"), QStringLiteral("子表2"),
                                                              QStringLiteral("子表3")}));
    });
    // Only the direct sub-pages of the main page are counted: 子表1 and 子表3. 子表2 sits under 子表1.
    EXPECT_EQ(report.GetSubPageCount(), 2);
}

TEST_F(DesignerPageDialogs, RenamingNeedsANameThatNoSisterPageHas)
{
    TZrReport report;
    DesignReport(report, [&](TfrmDesignel &designer) {
        // Both new pages are put under the main page, so 子表1 and 子表2 are sister pages.
        for (int n = 0; n < 2; ++n)
            NewPage(designer, [](TDlgPgNew &dialog) {
                dialog.LBPgs->setCurrentRow(0);
                QTest::mouseClick(dialog.OkCmd, Qt::LeftButton);
            });
        ASSERT_EQ(designer.TabPages->currentIndex(), 2);
        Rename(designer, [](TDlgPgRename &dialog) {
            // The rename dialog offers the shown page's current name.
            EXPECT_EQ(dialog.Ed->text(), QStringLiteral("子表2"));
            EXPECT_EQ(Answer(dialog.Ed, dialog.OkCmd, QString()), QStringList{QStringLiteral("请输入名称!")});
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(Answer(dialog.Ed, dialog.OkCmd, QStringLiteral("明细页")).isEmpty());
        });
        EXPECT_EQ(designer.TabPages->tabText(2), QStringLiteral("明细页"));
        // The name of the sister page is refused by the page itself.
        {
            // The script is kept alive around the whole Rename call because the refusal comes from
            // the page after the dialog has closed, not from inside act.
            TMessageFormScript script({QStringLiteral("myok")});
            Rename(designer, [](TDlgPgRename &dialog) {
                dialog.Ed->setText(QStringLiteral("子表1"));
                QTest::mouseClick(dialog.OkCmd, Qt::LeftButton);
            });
            ASSERT_EQ(script.Shown.size(), 1);
            EXPECT_EQ(script.Shown[0].Text, QStringLiteral("已经存在一个名称为子表1的页面!"));
        }
        EXPECT_EQ(designer.TabPages->tabText(2), QStringLiteral("明细页"));
        Rename(designer, [](TDlgPgRename &dialog) {
            dialog.Ed->setText(QStringLiteral("不要"));
            QTest::mouseClick(dialog.CancelCmd, Qt::LeftButton);
        });
        EXPECT_EQ(designer.ZrReportCtrl1->Report()->PageName(), QStringLiteral("明细页"));
    });
    // Sub-page 1 of the report is the second one added, the page renamed above.
    EXPECT_EQ(report.GetSubPage(1)->PageName(), QStringLiteral("明细页"));
}

TEST_F(DesignerPageDialogs, RowHeightIsSetInTenthsOfAMillimetreWithinItsRange)
{
    TZrReport report;
    report.NewTable(3, 3);
    DesignReport(report, [&](TfrmDesignel &designer) {
        TZrSheetEditor &sheet = designer.ZrReportCtrl1->Sheet();
        const int before = sheet.GetLineHeightMM(1);
        ClickCell(designer, 1, 0);
        // Heights go through whole pixels, so a height read back may differ by a tenth.
        for (const bool ok : {false, true}) {
            WhenModalShows<TZrSetLinesHForm>([&](TZrSetLinesHForm &dialog) {
                EXPECT_EQ(dialog.LineHUD->Position(), before);
                dialog.LineHEd->setFocus();
                // Selecting everything first makes the typed digits replace the current height
                // instead of being added to it.
                dialog.LineHEd->selectAll();
                QTest::keyClicks(dialog.LineHEd, QStringLiteral("250"));
                QTest::keyClick(dialog.LineHEd, ok ? Qt::Key_Return : Qt::Key_Escape);
            });
            designer.MenuRowHeight->trigger();
            EXPECT_NEAR(sheet.GetLineHeightMM(1), ok ? 250 : before, 1) << ok;
        }
        // The arrows step the height by a tenth; the height stays within 10 .. 10000 tenths.
        struct Case
        {
            QString typed;
            int arrowClicks;
            int expected;
        };
        // Worked cases: typing 250 and one up-arrow gives 251; 5 is raised to the lowest value,
        // 10; 20000 is cut to the highest value, 10000.
        for (const Case &c : {Case{QStringLiteral("250"), 1, 251}, Case{QStringLiteral("5"), 0, 10},
                              Case{QStringLiteral("20000"), 0, 10000}}) {
            WhenModalShows<TZrSetLinesHForm>([&](TZrSetLinesHForm &dialog) {
                dialog.LineHEd->setFocus();
                dialog.LineHEd->selectAll();
                QTest::keyClicks(dialog.LineHEd, c.typed);
                for (int n = 0; n < c.arrowClicks; ++n)
                    QTest::mouseClick(dialog.LineHUD->UpButton(), Qt::LeftButton);
                EXPECT_EQ(dialog.LineHUD->Position(), c.expected) << c.typed.toStdString();
                // The OK button is looked up by object name.
                QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OkCmd")), Qt::LeftButton);
            });
            designer.MenuRowHeight->trigger();
        }
        // A line is never lower than its text; the highest height is taken as it is.
        EXPECT_NEAR(sheet.GetLineHeightMM(1), 10000, 1);
        EXPECT_EQ(sheet.GetLineHeightMM(0), before);
    });
}

TEST_F(DesignerPageDialogs, TheAboutBoxShowsFromTheHelpMenu)
{
    TZrReport report;
    DesignReport(report, [&](TfrmDesignel &designer) {
        QString title;
        WhenModalShows<Tfrm_About>([&](Tfrm_About &about) {
            title = about.windowTitle();
            QTest::keyClick(&about, Qt::Key_Escape);
        });
        designer.MenuAbout->trigger();
        EXPECT_EQ(title, QStringLiteral("关于增强报表工具"));
    });
}

// 页面属性 puts a paper chosen in it on the page at once; 取消 gives the page its own back,
// so that the style is not saved with it.
TEST_F(DesignerPageDialogs, ACancelledPageSetupLeavesThePaper)
{
    TZrReport report;
    DesignReport(report, [&](TfrmDesignel &designer) {
        TZrReport &page = designer.ShownPage();
        const int code = page.PaperCode, width = page.PaperWidth, height = page.PaperHeight,
                  pageWidth = page.PageWidth, controlWidth = designer.ZrReportCtrl1->width();
        // The starting paper must differ from code 11, or the check on applied would prove
        // nothing.
        ASSERT_NE(code, 11);
        bool applied = false;
        WhenModalShows<TZrPgOptForm>([&](TZrPgOptForm &dialog) {
            // PaperIndexOf turns paper code 11 into its row in the combo box. The page is checked
            // while the dialog is still open, so this confirms the paper is applied at once.
            dialog.ComB1->setCurrentIndex(ZrPrinter().PaperIndexOf(11));
            applied = page.PaperCode == 11 && page.PaperWidth == 1480;
            QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        });
        designer.findChild<QAction *>(QStringLiteral("MenuPageSetup"))->trigger();
        EXPECT_TRUE(applied);
        // After Cancel, the code, both paper sizes, the page width and the control width are all
        // back to their values from before the dialog.
        EXPECT_EQ(page.PaperCode, code);
        EXPECT_EQ(page.PaperWidth, width);
        EXPECT_EQ(page.PaperHeight, height);
        EXPECT_EQ(page.PageWidth, pageWidth);
        EXPECT_EQ(designer.ZrReportCtrl1->width(), controlWidth);
    });
}
