// 导入凭证 and 导出凭证 from the main window: the wizard's pages, the check of the import list
// on the server with its correction, the import written whole, the stamp, and the export of
// the imported vouchers to a folder of the operator's choice.

#include "InterfaceFileLine.h"
#include "LoggedInTest.h"
#include "TestPaths.h"
#include "TwoOperatorsTest.h"
#include "VoucherWindowFixture.h"

#include "ExEdit.h"
#include "StringExGrid.h"
#include "VoucherInterfaceFile.h"
#include "uAccountBillVoucherForm.h"
#include "uMessageForm.h"
#include "uOtherVoucherInputOutWizard.h"

#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

using Wizard = TfrmOtherVoucherInputOutWizard;

// Every line gets the same summary and maker. The summary holds a full-width comma inside one
// field, so the grid and export checks on it show fields split only on ASCII commas.
QStringList Line(const QString &date, const QString &number, const QString &code, const QString &debit, const QString &credit)
{
    return InterfaceFileLine({.date = date, .number = number, .summary = QStringLiteral("收到货款，含运费"), .code = code,
                              .debit = debit, .credit = credit, .maker = QStringLiteral("外来制单人")});
}

// A picture of the wizard for a look by eye, only when LEDRA_SCREENSHOTS names a folder.
void Picture(QWidget &w, const QString &name)
{
    // Saves nothing when the variable is unset or empty, so ordinary runs write no pictures.
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (!folder.isEmpty())
        w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Each test writes its input under files(), runs a main-window command, and drives the modal
// wizard that command opens.
class VoucherImportWizard : public OpenBooksTest
{
protected:

    // The header is the unstamped 凭证输出 kind, so the wizard sees a file never imported before. A
    // failed open is reported but the path is still returned.
    QString WriteFile(const QString &name, const QList<QStringList> &rows)
    {
        const QString path = QDir(files().path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WriteInterfaceFile(QStringLiteral("凭证输出,V2005,,外来公司,2026"), rows));
        return path;
    }

    // Counts the AAAAAHR rows with Draft = 2. Tests compare it before and after rather than with a
    // fixed number, as other tests add rows to the same books.
    int Vouchers() { return Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2")).toInt(); }

    // Runs the command and acts in its wizard, which must be closed by the action.
    void InWizard(const QString &command, const std::function<void(Wizard &)> &act)
    {
        bool shown = false;
        // The handler is registered before RunCommand because the wizard is modal. The handler
        // clicks btnClose after act even when a failed ASSERT returns from act early, so the
        // command can return.
        WhenModalShows<Wizard>([&](Wizard &w) {
            shown = true;
            act(w);
            w.btnClose->click();
        });
        mainWindow().RunCommand(command);
        // Stays false if the command never opened the wizard.
        EXPECT_TRUE(shown);
    }
};

} // namespace

TEST_F(VoucherImportWizard, ImportsAFileWholeAfterTheCheckAndItsCorrection)
{
    // Today's date keeps the imported vouchers in the current year and month.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Vouchers 1 and 2 each balance; voucher 2's credit goes to 5999, the subject the check must
    // reject.
    const QString path = WriteFile(QStringLiteral("凭证.txt"),
                                   {Line(today, QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("120.5"), QStringLiteral("0")),
                                    Line(today, QStringLiteral("1"), QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("120.5")),
                                    Line(today, QStringLiteral("2"), QStringLiteral("1001"), QStringLiteral("30"), QStringLiteral("0")),
                                    Line(today, QStringLiteral("2"), QStringLiteral("5999"), QStringLiteral("0"), QStringLiteral("30"))});
    const int before = Vouchers();
    // Each message box is answered in turn with the next scripted reply, and its text is recorded
    // in Shown.
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok"), QStringLiteral("myok"), QStringLiteral("myok"),
                               QStringLiteral("myok")});
    InWizard(QStringLiteral("导入凭证"), [&](Wizard &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("凭证导入向导"));
        EXPECT_EQ(w.nbNavigator->currentIndex(), Wizard::pgImportLoadFile);
        EXPECT_FALSE(w.btnPrev->isEnabled());
        // A name of spaces alone is refused: the page stays on the file page and the file-name
        // message is shown.
        w.edtVoucherFile->setText(QStringLiteral("   "));
        w.btnNext->click();
        EXPECT_EQ(w.nbNavigator->currentIndex(), Wizard::pgImportLoadFile);
        w.edtVoucherFile->setText(path);
        w.btnNext->click();
        ASSERT_EQ(w.nbNavigator->currentIndex(), Wizard::pgAdvance);
        EXPECT_TRUE(w.btnPrev->isEnabled());
        w.btnNext->click();
        ASSERT_EQ(w.nbNavigator->currentIndex(), Wizard::pgRun);
        // On the run page the check button is shown and Run stays disabled until a check passes.
        EXPECT_TRUE(w.btnSaveError->isVisible());
        EXPECT_FALSE(w.btnRun->isEnabled());
        // Cells takes column then row; row 4 is the file's fourth line, the 5999 credit, and
        // column 5 holds the summary.
        EXPECT_EQ(w.grdState->Cells(Wizard::colSubject, 4), QStringLiteral("5999"));
        EXPECT_EQ(w.grdState->Cells(5, 1), QStringLiteral("收到货款，含运费"));

        // The unknown subject fails the check and colours its column; corrected, it passes.
        w.btnSaveError->click();
        EXPECT_FALSE(w.btnRun->isEnabled());
        EXPECT_EQ(w.grdState->Cells(Wizard::colStatus, 4), QStringLiteral("出错"));
        EXPECT_EQ(w.grdState->Cells(Wizard::colStatus, 1), QStringLiteral("通过检查"));
        EXPECT_EQ(w.grdState->ColColor(w.grdState->ColIndexToPos(Wizard::colSubject)), QColor(0xFF, 0xFF, 0x00));
        // CorrectCell puts 5001 with its stored ID in place of 5999; the column goes back to
        // white, and the second check passes and enables Run.
        w.CorrectCell(Wizard::colSubject, 4, QStringLiteral("5001"), QStringLiteral("0000300001"));
        EXPECT_EQ(w.grdState->ColColor(w.grdState->ColIndexToPos(Wizard::colSubject)), QColor(Qt::white));
        w.btnSaveError->click();
        ASSERT_TRUE(w.btnRun->isEnabled());
        Picture(w, QStringLiteral("import"));
        w.btnRun->click();
    });
    QStringList texts;
    for (const TShownMessage &m : script.Shown)
        texts << m.Text;
    // The messages in order: blank name, failed check, passed check, and the count imported.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("必须输入一个有效的文件名！"),
                                  QStringLiteral("检查出有未知信息，请变色的数据修改后再运行导入。"),
                                  QStringLiteral("数据检查成功!可以运行导入。"), QStringLiteral("有2张凭证被导入成功")}));
    EXPECT_EQ(Vouchers(), before + 2);
    // Imported vouchers record the importing operator in AuditingMan.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2 AND AuditingMan = '%1'")
                         .arg(dm().GetOperatorID())).toInt(),
              before + 2);
    // The file is stamped with the set, the operator and the count of imports.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TInterfaceFile read;
    QString error;
    // The import rewrote the file's header in place: the file now reads as stamped with count 1
    // and the 凭证已引入 kind word, and all four data lines are kept.
    ASSERT_TRUE(ReadInterfaceFile(file.readAll(), read, error)) << error.toStdString();
    EXPECT_TRUE(read.Header.Stamped);
    EXPECT_EQ(read.Header.ImportCount, 1);
    EXPECT_TRUE(read.HeaderLine.startsWith(QStringLiteral("凭证已引入,V2005,,"))) << read.HeaderLine.toStdString();
    EXPECT_TRUE(read.Header.Info.contains(QStringLiteral("[导入操作员:") + dm().GetOperatorName() + QLatin1Char(']')));
    EXPECT_EQ(read.Lines.size(), 4);

    // A second import of the stamped file asks first; refused, nothing more is written.
    TMessageFormScript again({QStringLiteral("myok"), QStringLiteral("mycancel")});
    InWizard(QStringLiteral("导入凭证"), [&](Wizard &w) {
        w.edtVoucherFile->setText(path);
        w.btnNext->click();
        w.btnNext->click();
        ASSERT_EQ(w.nbNavigator->currentIndex(), Wizard::pgRun);
        w.CorrectCell(Wizard::colSubject, 4, QStringLiteral("5001"), QStringLiteral("0000300001"));
        w.btnSaveError->click();
        w.btnRun->click();
    });
    ASSERT_EQ(again.Shown.size(), 2);
    EXPECT_EQ(again.Shown[1].Text, QStringLiteral("该文件已经导入过1次，是否再次导入？"));
    // Declining the question writes nothing, so the count stays where the first import left it.
    EXPECT_EQ(Vouchers(), before + 2);
}

TEST_F(VoucherImportWizard, ExportsThePeriodToTheChosenFolder)
{
    // A day of the month no other test of the suite writes to, so the listing holds this voucher alone.
    const QDate now = QDate::currentDate();
    // Day 1 of this month, or day 2 when today is the 1st, so the day differs from today, the day
    // the first test's vouchers use.
    const QDate day(now.year(), now.month(), now.day() == 1 ? 2 : 1);
    const QString date = day.toString(Qt::ISODate);
    // Voucher 3 with 88.8 on each side, imported first so the export has exactly one voucher on
    // that day.
    const QString path = WriteFile(QStringLiteral("in.txt"),
                                   {Line(date, QStringLiteral("3"), QStringLiteral("1001"), QStringLiteral("88.8"), QStringLiteral("0")),
                                    Line(date, QStringLiteral("3"), QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("88.8"))});
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        InWizard(QStringLiteral("导入凭证"), [&](Wizard &w) {
            w.edtVoucherFile->setText(path);
            w.btnNext->click();
            w.btnNext->click();
            w.btnSaveError->click();
            w.btnRun->click();
        });
        // Two messages: the passed check and one voucher imported.
        ASSERT_EQ(script.Shown.size(), 2);
        ASSERT_EQ(script.Shown[1].Text, QStringLiteral("有1张凭证被导入成功"));
    }
    const QString folder = QDir(files().path()).filePath(QStringLiteral("导出"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TMessageFormScript script({QStringLiteral("myok")});
    QString written;
    InWizard(QStringLiteral("导出凭证"), [&](Wizard &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("凭证导出向导"));
        EXPECT_EQ(w.nbNavigator->currentIndex(), Wizard::pgExportSelectDate);
        // The export opens on the date page with a range that covers today.
        EXPECT_LE(w.dtpBeginDate->date(), QDate::currentDate());
        EXPECT_GE(w.dtpEndDate->date(), QDate::currentDate());
        // Begin and end on the one day narrow the listing to the voucher imported above.
        w.dtpBeginDate->setDate(day);
        w.dtpEndDate->setDate(day);
        w.edtExportFolder->setText(folder);
        w.rdoFullName->setChecked(true);
        w.btnNext->click();
        ASSERT_EQ(w.nbNavigator->currentIndex(), Wizard::pgAdvance);
        w.btnNext->click();
        ASSERT_EQ(w.nbNavigator->currentIndex(), Wizard::pgViewVoucher);
        // The hint counts one voucher, and the list's department column is captioned 部门名称.
        EXPECT_EQ(w.labHint->text(), QStringLiteral("凭证张数:1"));
        EXPECT_EQ(w.grdVoucherList->GridCols()[w.grdVoucherList->ColIndexToPos(Wizard::colDept)]->Caption(), QStringLiteral("部门名称"));
        EXPECT_EQ(w.grdVoucherList->Cells(Wizard::colSubject, 1), QStringLiteral("1001"));
        EXPECT_EQ(w.grdVoucherList->Cells(5, 1), QStringLiteral("收到货款，含运费"));
        ASSERT_TRUE(w.btnRun->isEnabled());
        Picture(w, QStringLiteral("export"));
        w.btnRun->click();
        // After Run, row 1 is marked 已导出; ExportedFile is read here, before the handler closes the
        // wizard.
        EXPECT_EQ(w.grdVoucherList->Cells(Wizard::colStatus, 1), QStringLiteral("已导出"));
        written = w.ExportedFile;
    });
    ASSERT_EQ(script.Shown.size(), 1);
    // The message names the written path, which lies directly in the chosen folder.
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("数据文件成功导出，文件路径：") + written + QStringLiteral("。"));
    EXPECT_EQ(QFileInfo(written).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(written).fileName().startsWith(QStringLiteral("Ledra接口（")));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Ends with an empty line after the last CR LF, the same closing WriteInterfaceFile writes.
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    TInterfaceFile read;
    QString error;
    ASSERT_TRUE(ReadInterfaceFile(bytes, read, error)) << error.toStdString();
    EXPECT_TRUE(read.HeaderLine.startsWith(QStringLiteral("凭证输出,V2005,,")));
    ASSERT_EQ(read.Lines.size(), 2);
    // Fields are numbered from 1: 7 is the debit, 8 the credit, 5 the summary, 3 the voucher
    // number. The imported 88.8 is written with two decimals as 88.80.
    EXPECT_EQ(read.Lines[0].Field(7), QStringLiteral("88.80"));
    EXPECT_EQ(read.Lines[1].Field(8), QStringLiteral("88.80"));
    EXPECT_EQ(read.Lines[0].Field(5), QStringLiteral("收到货款，含运费"));
    EXPECT_EQ(read.Lines[0].Field(3), QStringLiteral("3"));
}

// A file of the outside kind as that program writes it ("填制凭证,V800"): read as the outside
// kind, its interleaved lines grouped by voucher, imported whole and stamped as "V800".
TEST_F(VoucherImportWizard, ImportsAFileOfTheOutsideKind)
{
    // A stored sample file of the outside kind, found under the source folder.
    QFile fixture(LedraSourceDir() + QStringLiteral("/tests/data/vouchers/outside-kind.txt"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // Its vouchers are of December 2026: moved into the working year.
    const QByteArray year = QByteArray::number(QDate::currentDate().year());
    QByteArray bytes = fixture.readAll();
    // Every occurrence of ",2026-12-" becomes December of the current year; the copy is written
    // beside the other test files so the sample itself is never stamped.
    bytes.replace(",2026-12-", "," + year + "-12-");
    const QString path = QDir(files().path()).filePath(QStringLiteral("外来凭证.txt"));
    {
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
    }
    const int before = Vouchers();
    // Only two messages are expected: this file passes its first check without a correction.
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    InWizard(QStringLiteral("导入凭证"), [&](Wizard &w) {
        w.edtVoucherFile->setText(path);
        w.btnNext->click();
        ASSERT_EQ(w.nbNavigator->currentIndex(), Wizard::pgAdvance);
        w.btnNext->click();
        ASSERT_EQ(w.nbNavigator->currentIndex(), Wizard::pgRun);
        // The wizard reports kind 1 and tags the file title's tooltip as a file of the outside
        // kind.
        EXPECT_EQ(w.KindInWork, QStringLiteral("1"));
        EXPECT_TRUE(w.lbFileTitl->toolTip().contains(QStringLiteral("[用友文件]")));
        w.btnSaveError->click();
        ASSERT_TRUE(w.btnRun->isEnabled());
        w.btnRun->click();
    });
    QStringList texts;
    for (const TShownMessage &m : script.Shown)
        texts << m.Text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("数据检查成功!可以运行导入。"), QStringLiteral("有2张凭证被导入成功")}));
    EXPECT_EQ(Vouchers(), before + 2);
    // Each voucher's two lines, balanced to the cent.
    const auto sums = [&](const char *summary) {
        const QString where = QStringLiteral("FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID WHERE h.Draft = 2 AND l.COMMENT = '%1'")
                                  .arg(QString::fromUtf8(summary));
        return QStringList{Scalar(QStringLiteral("SELECT sum(l.DEBITTOTAL) ") + where),
                           Scalar(QStringLiteral("SELECT sum(l.LENDTOTAL) ") + where), Scalar(QStringLiteral("SELECT count(*) ") + where)};
    };
    EXPECT_EQ(sums("销售商品收到现金"), (QStringList{QStringLiteral("1580.4"), QStringLiteral("1580.4"), QStringLiteral("2")}));
    EXPECT_EQ(sums("零星销售收入"), (QStringList{QStringLiteral("235"), QStringLiteral("235"), QStringLiteral("2")}));

    QFile stamped(path);
    ASSERT_TRUE(stamped.open(QIODevice::ReadOnly));
    TInterfaceFile read;
    QString error;
    ASSERT_TRUE(ReadInterfaceFile(stamped.readAll(), read, error)) << error.toStdString();
    // The stamp keeps the file's own V800, and the stamped file still reads as the outside kind.
    EXPECT_TRUE(read.HeaderLine.startsWith(QStringLiteral("凭证已引入,V800,,"))) << read.HeaderLine.toStdString();
    EXPECT_TRUE(read.Header.OutsideKind);
    EXPECT_EQ(read.Lines.size(), 4);
}

// The voucher window's 导出凭证 and 导入凭证 open the wizard on their own direction.
TEST_F(VoucherImportWizard, TheVoucherWindowOpensItBothWays)
{
    mainWindow().RunCommand(QStringLiteral("凭证录入"));
    auto *voucher = activeWindow<TfrmBill_AccountForm>();
    ASSERT_NE(voucher, nullptr);
    // Export must open direction 2 and import direction 1.
    for (auto [action, direction] : {std::pair{voucher->acExport, 2}, std::pair{voucher->acImport, 1}}) {
        int opened = 0;
        WhenModalShows<Wizard>([&opened](Wizard &w) {
            opened = w.Direction;
            w.btnClose->click();
        });
        // A script is active so a message box shown instead of the wizard is answered, and its
        // text is printed if the direction check fails.
        TMessageFormScript script;
        action->trigger();
        EXPECT_EQ(opened, direction) << script.Shown.value(0).Text.toStdString();
    }
}
