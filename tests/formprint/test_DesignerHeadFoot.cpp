// 页眉页脚 from the designer: header and footer texts with their page marks and flags reach
// the generated pages on OK; Cancel leaves both records as they were.

#include "DesignerTest.h"

#include "ListReport.h"
#include "ZrPgHeadEdForm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>

namespace {

// Opens the header and footer editor from MenuHeadFoot and hands it to act. The handler is
// registered before the menu is triggered, because the dialog is modal and has to be found while
// trigger is still running. The check on shown makes a menu that opens no dialog fail the test.
void HeadFoot(TfrmDesignel &designer, const std::function<void(TZrpgHeadEdForm &)> &act)
{
    bool shown = false;
    WhenModalShows<TZrpgHeadEdForm>([&](TZrpgHeadEdForm &form) {
        shown = true;
        act(form);
        // If act left the dialog open, for example after a failed expectation before OK was
        // clicked, reject closes it so that trigger can return instead of waiting on the dialog.
        if (form.isVisible())
            form.reject();
    });
    designer.MenuHeadFoot->trigger();
    EXPECT_TRUE(shown);
}

// Types at the end of the editor's text.
void Type(TZrpgHeadEdForm &form, const QString &text)
{
    // Moving to the end makes typed text follow whatever is already there, including a mark just
    // inserted by one of the buttons. So "第", the page-number mark and "页" come out in that order.
    form.RichEdit1->moveCursor(QTextCursor::End);
    form.RichEdit1->insertPlainText(text);
}

} // namespace

class DesignerHeadFoot : public DesignerTest
{
};

TEST_F(DesignerHeadFoot, HeaderAndFooterReachEveryGeneratedPage)
{
    // The list is long enough that Prepare gives more than one page, which the ASSERT_GT below
    // needs for the first-page flag to be visible.
    ListReport list(45);
    DesignReport(list.report, [&](TfrmDesignel &designer) {
        HeadFoot(designer, [](TZrpgHeadEdForm &form) {
            // The editor opens on tab 0, the header. Tab 1 is the footer, and both share
            // RichEdit1.
            EXPECT_EQ(form.PageControl1->currentIndex(), 0);
            Type(form, QStringLiteral("销售清单第"));
            QTest::mouseClick(form.PageNoBtn, Qt::LeftButton);
            Type(form, QStringLiteral("页"));
            // The checks after the dialog tie CBH3 to Header().Separator and CBF1 to
            // Footer().NotOnFirstPage.
            form.CBH3->setChecked(true);
            form.PageControl1->setCurrentIndex(1);
            // The footer of a fresh ListReport is empty, so the editor shows nothing after the
            // switch.
            EXPECT_TRUE(form.RichEdit1->toPlainText().isEmpty());
            Type(form, QStringLiteral("共"));
            QTest::mouseClick(form.PageCntBtn, Qt::LeftButton);
            Type(form, QStringLiteral("页 "));
            QTest::mouseClick(form.DateBtn, Qt::LeftButton);
            form.CBF1->setChecked(true);
            // Back to the header and again to the footer: both texts are kept.
            form.PageControl1->setCurrentIndex(0);
            EXPECT_EQ(form.RichEdit1->toPlainText(), QStringLiteral("销售清单第&[页码]页"));
            form.PageControl1->setCurrentIndex(1);
            EXPECT_EQ(form.RichEdit1->toPlainText(), QStringLiteral("共&[总页数]页 &[日期]"));
            // BitBtn1 accepts the dialog, and only then are the texts and flags written to the
            // report's records.
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
    });
    EXPECT_TRUE(list.report.Header().Separator);
    EXPECT_FALSE(list.report.Header().NotOnFirstPage);
    EXPECT_TRUE(list.report.Footer().NotOnFirstPage);

    // Prepare builds the pages. HeaderCopies and FooterCopies hold one copy per page, indexed from
    // 0 like p.
    list.report.Prepare();
    const int pages = list.report.PageCount();
    ASSERT_GT(pages, 1);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int p = 0; p < pages; ++p) {
        TZrPgHeadFoot &header = *list.report.HeaderCopies()[p];
        TZrPgHeadFoot &footer = *list.report.FooterCopies()[p];
        EXPECT_TRUE(header.Printed);
        // The page mark becomes the 1-based page number, so page index 0 reads "销售清单第1页".
        EXPECT_EQ(header.RichEdit().toPlainText(), QStringLiteral("销售清单第%1页").arg(p + 1));
        // Footer.NotOnFirstPage leaves the footer unprinted on page index 0 only. The streamed p
        // names the failing page.
        EXPECT_EQ(footer.Printed, p > 0) << p;
        if (p > 0)
            EXPECT_EQ(footer.RichEdit().toPlainText(), QStringLiteral("共%1页 %2").arg(pages).arg(today));
    }
}

TEST_F(DesignerHeadFoot, CancelLeavesBothRecordsUnchanged)
{
    // Three rows are enough here, because nothing is printed.
    ListReport list(3);
    list.report.Header().RichEdit().setPlainText(QStringLiteral("原页眉"));
    // Both records are given values that differ from a fresh report, so Cancel has something to
    // keep.
    list.report.Footer().NotOnLastPage = true;
    DesignReport(list.report, [&](TfrmDesignel &designer) {
        HeadFoot(designer, [](TZrpgHeadEdForm &form) {
            EXPECT_EQ(form.RichEdit1->toPlainText(), QStringLiteral("原页眉"));
            // CBF2 shows the footer's NotOnLastPage that was set before the dialog opened.
            EXPECT_TRUE(form.CBF2->isChecked());
            Type(form, QStringLiteral("改"));
            form.CBH1->setChecked(true);
            form.PageControl1->setCurrentIndex(1);
            Type(form, QStringLiteral("新页脚"));
            form.CBF2->setChecked(false);
            // BitBtn2 cancels. Every edit made above, on both tabs, must be thrown away.
            QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        });
    });
    EXPECT_EQ(list.report.Header().RichEdit().toPlainText(), QStringLiteral("原页眉"));
    EXPECT_FALSE(list.report.Header().NotOnFirstPage);
    EXPECT_TRUE(list.report.Footer().RichEdit().isEmpty());
    EXPECT_TRUE(list.report.Footer().NotOnLastPage);
}
