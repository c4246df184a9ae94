// Printing from the voucher window and 凭证连续打印, to PDF: the voucher's head, its lines
// and the capital amount of its total; a month's vouchers one per page in number order.

#include "VoucherWindowFixture.h"

#include "ClientDataSet.h"
#include "ExEdit.h"
#include "ZrDesignel.h"
#include "NumberRoutines.h"
#include "PdfOutput.h"
#include "PrintButton.h"
#include "StringExGrid.h"
#include "UFromPrint.h"
#include "WhenModalShows.h"
#include "ZrReportClass.h"
#include "ZrReportCtrl.h"
#include "SystemOptions.h"
#include "VoucherGrid.h"
#include "uMessageForm.h"
#include "uprintcountForm.h"
#include "Zr_Preview.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Tests printing a saved voucher from its window and from the 凭证连续打印 dialog, then read the text
// back from the PDF named by a PdfOutput created before the print. Squeezed strips all whitespace
// from both the extracted text and each expected value, so the line breaks and spacing that PDF
// extraction adds do not affect a match. VoucherPrint builds a stored two-line voucher with
// SavedVoucher and switches system options with SetOption. Each test then triggers a print action
// and answers message boxes through TMessageFormScript. Modal dialogs are handled by a
// WhenModalShows callback registered before the action that opens them.
QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s+"))); }

class VoucherPrint : public VoucherWindowTest
{
protected:
    // A stored voucher of two lines: 1001 debit and 560201 credit of the amount.
    TfrmBill_AccountForm *SavedVoucher(const QString &remark, double amount)
    {
        // OpenFromMainWindow can return null, so the helper passes null on and each caller checks
        // it before use.
        TfrmBill_AccountForm *w = OpenFromMainWindow();
        if (!w)
            return nullptr;
        w->Head.Remark = remark;
        w->ShowHeadBoxes();
        w->Lines[1].Comment = w->Lines[2].Comment = remark;
        PutVoucherLine(*w, 1, QStringLiteral("0000100003"), "1001", amount, 0);
        PutVoucherLine(*w, 2, QStringLiteral("000040000700001"), "560201", 0, amount);
        w->Lines[2].DeptID = QStringLiteral("00002");
        // The script has no answers and only collects any message the save shows, so a message
        // does not block the test.
        TMessageFormScript script;
        // EXPECT rather than ASSERT, because the helper returns a pointer; callers check
        // Head.BillID to see whether the save worked.
        EXPECT_TRUE(w->SaveVoucher());
        return w;
    }
    void SetOption(int number, bool on)
    {
        // The option is the AAAAAHK row whose ConID is the number, with Stats 1 for on and 0 for
        // off; the options are then reloaded so the running program sees the change.
        Exec(QStringLiteral("UPDATE AAAAAHK SET Stats = %1 WHERE ConID = %2").arg(on ? 1 : 0).arg(number));
        // A failed ASSERT in this void helper returns only from the helper, so the calling test
        // goes on after the failure.
        ASSERT_TRUE(LoadSystemOptions());
    }
};

TEST_F(VoucherPrint, PrintsTheVoucherWithItsHeadLinesAndCapitalAmount)
{
    // With 1234.5 the printed total is "1,234.50" and its capital form 壹仟贰佰叁拾肆元伍角, both checked
    // below.
    TfrmBill_AccountForm *w = SavedVoucher(QStringLiteral("购买办公用品"), 1234.5);
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->Head.BillID, 0);
    ASSERT_TRUE(w->acPrint->isEnabled());
    // 科目名称 prints the subject's names below its first level, not its code.
    const QString cash = Scalar(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = '0000100003'"));
    const QString officeParent = Scalar(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = '0000400007'"));
    const QString office = Scalar(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = '000040000700001'"));
    ASSERT_FALSE(cash.isEmpty() || officeParent.isEmpty() || office.isEmpty());
    // The test expects the cash subject as its single name and the office subject as its parent's
    // name and its own joined by "→".
    const QString officePath = officeParent + QStringLiteral("→") + office;
    PdfOutput pdf;
    // The set asks to save before printing (option 10); the saved voucher prints.
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    w->acPrint->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf.file));
    // Two voucher lines fit on one page.
    EXPECT_EQ(PdfPages(pdf.file), 1);
    const QString text = Squeezed(PdfText(pdf.file, 1));
    // Each expected value is squeezed as well, so its own spaces, for example in the date text, do
    // not break the match.
    for (const QString &expected :
         {FormPrintSection(w->windowTitle()), QStringLiteral("购买办公用品"), QStringLiteral("1001"), QStringLiteral("560201"),
          QStringLiteral("1,234.50"), QStringLiteral("壹仟贰佰叁拾肆元伍角"), QStringLiteral("合计大写："),
          w->date_edit->text(), QStringLiteral("制单："), cash, officePath})
        EXPECT_TRUE(text.contains(Squeezed(expected))) << expected.toStdString() << " in " << text.toStdString();
    // The print grid: the caption row and one row per line of the voucher grid.
    EXPECT_EQ(w->MyPrintGrid->RowCount(), w->normal_grid->GetRowCount() + 1);
    // Row 1 is the debit line, so the test expects column 4 to hold its amount in FloatToStrKind's
    // format and column 5 to be blank.
    EXPECT_EQ(w->MyPrintGrid->GetCellAt(3, 1), cash);
    EXPECT_EQ(w->MyPrintGrid->GetCellAt(3, 2), officePath);
    EXPECT_EQ(w->MyPrintGrid->GetCellAt(4, 1), FloatToStrKind(3, 1234.5));
    EXPECT_EQ(w->MyPrintGrid->GetCellAt(5, 1), QString());
    EXPECT_EQ(w->MyPrintGrid->GetCellAt(19, 2), w->normal_grid->GetDep(2));

    // The preview shows the one page (and is pictured when LEDRA_SCREENSHOTS names a folder).
    bool previewed = false;
    // The preview is modal and would block the trigger on the last lines, so the handler is
    // registered first and closes the preview itself.
    WhenModalShows<TZrPreviewForm>([&](TZrPreviewForm &preview) {
        previewed = preview.PageCount == 1;
        // The head's values and the subject names fit their cells on one line.
        TZrReport page;
        ASSERT_TRUE(preview.Report->ReadPage(0, page));
        QStringList fitting;
        for (const TZrReportLine *line : page.Lines())
            for (const TZrReportCell *cell : line->Cells())
                if (const QString shown = cell->GetDisplayText();
                    (shown == w->date_edit->text() || shown == w->number_edit->text() || shown == cash
                     || shown == officePath) && !shown.isEmpty()) {
                    EXPECT_GE(cell->Width(), cell->OneLineWidth(shown)) << shown.toStdString();
                    fitting << shown;
                }
        // The date and the cash name must be among the cells found; the number and the office path
        // are checked only if they appear.
        EXPECT_TRUE(fitting.contains(w->date_edit->text())) << fitting.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(fitting.contains(cash));
        const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
        if (!folder.isEmpty()) {
            // A fixed size keeps screenshots comparable between runs.
            preview.resize(1100, 900);
            // Pending events are processed so the resize is laid out before the grab.
            QApplication::processEvents();
            EXPECT_TRUE(preview.grab().save(QDir(folder).filePath(QStringLiteral("voucher_print_preview.png"))));
        }
        // Rejecting the preview ends its modal loop, so the trigger on the next line can return.
        preview.reject();
    });
    w->PrintPopupMenu->MenuPreview->trigger();
    // previewed is true only if the handler ran and the preview had exactly one page.
    EXPECT_TRUE(previewed);
}

TEST_F(VoucherPrint, CustomItemsAreJoinedWithBlanks)
{
    TfrmBill_AccountForm *w = SavedVoucher(QStringLiteral("自定义项"), 10);
    ASSERT_NE(w, nullptr);
    TCustomItems items;
    items[0] = QStringLiteral("A");
    items[2] = QStringLiteral("B");
    items[10] = QStringLiteral("2.5");
    items[12] = QStringLiteral("0");
    w->Lines[1].CustomItems = items;
    // FillPrintGrid rebuilds the print grid from Lines without saving, so the changed custom items
    // show up at once.
    w->FillPrintGrid();
    // Each nonempty item is put after a blank and the item "0" is left out: A, B and 2.5 give " A
    // B 2.5".
    EXPECT_EQ(w->MyPrintGrid->GetCellAt(18, 1), QStringLiteral(" A B 2.5"));
}

TEST_F(VoucherPrint, UnauditedVoucherIsRefusedWhileOnlyAuditedOnesPrint)
{
    TfrmBill_AccountForm *w = SavedVoucher(QStringLiteral("未审核"), 10);
    ASSERT_NE(w, nullptr);
    // With option 16 on, the test expects unaudited vouchers to be refused.
    SetOption(16, true);
    PdfOutput pdf;
    {
        TMessageFormScript script;
        w->acPrint->trigger();
        // The refusal is the only message and no PDF is written.
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("只有审核后的凭证才能打印！"));
    }
    EXPECT_FALSE(QFileInfo::exists(pdf.file));
    // Each option is switched back off after its case so the next case starts from a known state.
    SetOption(16, false);
    // With the save question on, declining it prints nothing.
    SetOption(10, true);
    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        w->acPrint->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("是否保存当前的数据？"));
    }
    EXPECT_FALSE(QFileInfo::exists(pdf.file));
    SetOption(10, false);
    // With both options off, the same unaudited voucher prints with no question.
    w->acPrint->trigger();
    EXPECT_TRUE(QFileInfo::exists(pdf.file));
}

TEST_F(VoucherPrint, ContinuousPrintingPutsAMonthsVouchersOnePerPageInNumberOrder)
{
    QStringList remarks;
    for (int i = 1; i <= 3; ++i) {
        remarks << QStringLiteral("连续打印第%1张").arg(i);
        // Amounts 100, 200 and 300, saved in this order, so their numbers rise in the same order.
        ASSERT_NE(SavedVoucher(remarks.last(), 100 * i), nullptr);
    }
    const QString period = Scalar(QStringLiteral("SELECT Period FROM AAAAAHR WHERE SUMMARY = '%1'").arg(remarks[0]));
    const int type = Scalar(QStringLiteral("SELECT COUNTTYPE FROM AAAAAHR WHERE SUMMARY = '%1'").arg(remarks[0])).toInt();
    // count takes every voucher and draft (Draft 1 or 2) of the period and type, because the data
    // set may already hold other vouchers that the print includes.
    const int count = Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Period = %1 AND COUNTTYPE = %2 AND Draft IN (1, 2)")
                                 .arg(period)
                                 .arg(type))
                          .toInt();
    // At least the three saved here.
    ASSERT_GE(count, 3);
    PdfOutput pdf;
    bool done = false;
    WhenModalShows<TprintcountForm>([&](TprintcountForm &form) {
        // Periods are numbered from 1 and the combo box from 0, so period 3 is at index 2.
        form.cbPeriod->setCurrentIndex(period.toInt() - 1);
        // The type combo box stores the type code as item data, so the code is found with findData
        // and not by its position.
        form.cbVoucherType->setCurrentIndex(form.cbVoucherType->findData(type));
        {
            // A reversed range and a range without vouchers are refused.
            TMessageFormScript script;
            form.edFrom->setText(QStringLiteral("5"));
            form.edTo->setText(QStringLiteral("3"));
            // From 5 to 3 is reversed; 90000 to 90001 matches no voucher; each gives one message.
            form.btnPrint->click();
            form.edFrom->setText(QStringLiteral("90000"));
            form.edTo->setText(QStringLiteral("90001"));
            form.btnPrint->click();
            ASSERT_EQ(script.Shown.size(), 2);
            EXPECT_EQ(script.Shown[0].Text, QStringLiteral("凭证起止编号录入错误！"));
            EXPECT_EQ(script.Shown[1].Text, QStringLiteral("可打印的凭证张数为0!"));
        }
        // "1ab" is still taken as 1, and the test expects the edit to show "1" afterwards; 99999
        // as the upper bound takes in every number.
        form.edFrom->setText(QStringLiteral("1ab"));
        form.edTo->setText(QStringLiteral("99999"));
        EXPECT_EQ(form.PrintVouchers(), count);
        EXPECT_EQ(form.edFrom->text(), QStringLiteral("1"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("凭证连续打印"));
        done = true;
        form.reject();
    });
    // The command opens the dialog modally, so it returns only after the handler rejects it; done
    // shows that the handler ran.
    main->RunCommand(QStringLiteral("凭证连续打印"));
    ASSERT_TRUE(done);
    ASSERT_EQ(PdfPages(pdf.file), count);
    // Our three come last, each on its own page, in number order.
    for (int i = 0; i < 3; ++i) {
        // Pages are numbered from 1; with count 5 the three vouchers are on pages 3, 4 and 5.
        const QString page = Squeezed(PdfText(pdf.file, count - 2 + i));
        EXPECT_TRUE(page.contains(remarks[i])) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("记账凭证")));
        for (int j = 0; j < 3; ++j) {
            if (j != i) {
                EXPECT_FALSE(page.contains(remarks[j]));
            }
        }
    }
}

// The voucher window keeps its caption "记账凭证" whatever the voucher's type, so that a
// style designed there serves every voucher and 凭证连续打印 prints with it too.
TEST_F(VoucherPrint, ContinuousPrintingUsesTheStyleDesignedInTheVoucherWindow)
{
    // The demonstration set prints audited vouchers only and asks to save before printing.
    SetOption(16, false);
    SetOption(10, false);
    const QString remark = QStringLiteral("共用打印样式");
    TfrmBill_AccountForm *w = SavedVoucher(remark, 20);
    ASSERT_NE(w, nullptr);
    // The type label shows 收款凭证 while the window title stays 记账凭证.
    EXPECT_EQ(w->Label3->text(), QStringLiteral("收款凭证"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("记账凭证"));

    const QString title = QStringLiteral("本厂自定记账凭证");
    WhenModalShows<TfrmDesignel>([&](TfrmDesignel &designer) {
        // Only the text of cell (0, 0) is changed, to a title that is easy to find in the PDF.
        designer.ZrReportCtrl1->Report()->GetCell(0, 0)->SetText(title);
        EXPECT_TRUE(designer.SaveReport());
        designer.accept();
    });
    // The design entry and StyleIndex are set up only when the menu is built, so it is built
    // before the entry is triggered.
    w->PrintPopupMenu->RebuildMenu();   // as opening the menu does
    w->PrintPopupMenu->MenuDesign->trigger();
    // The style file is named after the title 记账凭证, not after the voucher's type, followed by the
    // style index and ".ZPT".
    const QString styleFile = QDir(FormPrintReportFolder())
                                  .filePath(StyleFileStem(QStringLiteral("记账凭证")) + QStringLiteral("(%1).ZPT").arg(w->PrintPopupMenu->StyleIndex));
    ASSERT_TRUE(QFileInfo::exists(styleFile));

    // The dialog is built directly, not through the command, so LoadVoucherTypes must fill the
    // type list before findData can find the type.
    TprintcountForm form;
    form.LoadVoucherTypes();
    const int type = Scalar(QStringLiteral("SELECT COUNTTYPE FROM AAAAAHR WHERE SUMMARY = '%1'").arg(remark)).toInt();
    form.cbPeriod->setCurrentIndex(Scalar(QStringLiteral("SELECT Period FROM AAAAAHR WHERE SUMMARY = '%1'").arg(remark)).toInt() - 1);
    form.cbVoucherType->setCurrentIndex(form.cbVoucherType->findData(type));
    // From and to are the same number, so exactly one voucher prints.
    form.edFrom->setText(w->number_edit->text());
    form.edTo->setText(w->number_edit->text());
    {
        // The PdfOutput is scoped to this block, and the PDF is read inside it.
        PdfOutput pdf;
        EXPECT_EQ(form.PrintVouchers(), 1);
        const QString page = Squeezed(PdfText(pdf.file, 1));
        EXPECT_TRUE(page.contains(title)) << page.toStdString();
        EXPECT_TRUE(page.contains(remark));
    }
    EXPECT_EQ(form.windowTitle(), QStringLiteral("凭证连续打印"));
    // The designed style is removed so later tests print with the default style.
    QFile::remove(styleFile);
}

} // namespace
