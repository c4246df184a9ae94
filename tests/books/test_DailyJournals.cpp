// The daily journals and the auxiliary books' condition dialog as an operator drives them on
// the demonstration set: the journal's subject box offers the set's cash and bank subjects
// and takes a typed code, every journal line names its counterpart subjects as the voucher
// holds them, and the dialogs come back with the conditions last confirmed. Enter in a
// dialog's subject box never presses a button of the dialog.

#include "BookWindowsFixture.h"

#include "BookSubjects.h"
#include "ConditionSets.h"
#include "uAssistantCount.h"
#include "uAssistCondition.h"
#include "uEveryDayCash.h"

#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Records the modal windows of a type that show while it lives, and closes each at once.
template <typename Form>
class UnwantedWindows : public QObject
{
public:
    UnwantedWindows() { qApp->installEventFilter(this); }
    ~UnwantedWindows() override { qApp->removeEventFilter(this); }
    QStringList Shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *form = qobject_cast<Form *>(watched)) {
                Shown << form->windowTitle();
                QTimer::singleShot(0, form, &QDialog::reject);
            }
        return false;
    }
};

// The subjects of a voucher other than those under `own`, "code name" each once in line order.
QStringList Counterparts(wire::WireClient &client, qint64 bill, const QString &own)
{
    const wire::DataPacket rows = seeded::queryRows(
        client, QStringLiteral("SELECT s.CodeName, s.LongName FROM AAAAAHO l JOIN AAAAAGE s ON s.SelfID = l.AccountID "
                               "WHERE l.BillID = %1 AND l.AccountID NOT LIKE '%2%' ORDER BY l.BillSerial")
                    .arg(bill)
                    .arg(own));
    QStringList names;
    for (const QVariantList &r : rows.rows)
        if (const QString name = r[0].toString() + u' ' + r[1].toString(); !names.contains(name))
            names << name;
    return names;
}

TEST_F(DemoBookWindows, BankJournalNamesEachLinesCounterpartsAndKeepsItsConditions)
{
    const QString bank = QStringLiteral("0000100004");   // 1002 银行存款
    auto client = logIn();
    UnwantedWindows<TfrmSelectAccountSubject> pickers;
    // Other: 1 not expanded (one row per journal line), 0 expanded (one row per counterpart).
    for (const int other : {1, 0}) {
        SCOPED_TRACE(other);
        bool offered = false;
        WhenShown<TSEveryAtypeForm>([&](TSEveryAtypeForm &form) {
            offered = RowWith(*form.SubjectGrid, sgCode, QStringLiteral("1002")) > 0;
            DialogSnapshot(form, QStringLiteral("bank_journal_dialog_%1").arg(other));
            if (other == 0) {
                // The conditions confirmed last time come back.
                EXPECT_EQ(form.edtSubject->text(), QStringLiteral("1002"));
                EXPECT_TRUE(form.rbCodeName->isChecked());
                EXPECT_TRUE(form.rbIncludeUnposted->isChecked());
                EXPECT_EQ(form.cbxLastPeriod->currentIndex(), 2);
                form.rbExpand->setChecked(true);
            } else {
                form.edtSubject->setText(QStringLiteral("1002"));
                form.rbCodeName->setChecked(true);
                form.cbxFirstPeriod->setCurrentIndex(0);
                form.cbxLastPeriod->setCurrentIndex(2);
                form.rbIncludeUnposted->setChecked(true);
            }
            // A typed code stands: Enter opens no picker and presses no button.
            QTest::keyClick(form.edtSubject, Qt::Key_Return);
            EXPECT_TRUE(form.isVisible());
            Button(form, QStringLiteral("确定(&Y)"))->click();
        });
        TFrmEveryDayCash *journal = OpenedWindow<TFrmEveryDayCash>(mainWindow());
        if (journal)
            journal->tbConditionClick();
        else
            mainWindow().RunCommand(QStringLiteral("银行日记账"));
        journal = OpenedWindow<TFrmEveryDayCash>(mainWindow());
        ASSERT_NE(journal, nullptr);
        EXPECT_TRUE(offered);
        EXPECT_TRUE(pickers.Shown.isEmpty());
        EXPECT_EQ(journal->Record.SAtypeId, bank);
        EXPECT_EQ(journal->Record.Other, other);
        Snapshot(mainWindow(), QStringLiteral("bank_journal_%1").arg(other));

        int lines = 0;
        for (const TJournalEntry &e : journal->Entries) {
            if (e.BillID == 0)
                continue;
            ++lines;
            const QStringList voucher = Counterparts(*client, e.BillID, bank);
            const QString shown = journal->MainGrid->Cells(4, e.Row);
            if (other == 1)
                EXPECT_EQ(shown, voucher.join(QStringLiteral("  "))) << e.BillID;
            else
                EXPECT_TRUE(voucher.contains(shown)) << e.BillID << " " << shown.toStdString();
            EXPECT_FALSE(shown.isEmpty()) << e.BillID;
        }
        EXPECT_GT(lines, 3);
    }
}

TEST_F(DemoBookWindows, CancellingTheFirstJournalDialogLeavesNoWindow)
{
    const qsizetype before = mainWindow().MdiArea->subWindowList().size();
    WhenShown<TSEveryAtypeForm>([](TSEveryAtypeForm &form) { form.reject(); });
    mainWindow().RunCommand(QStringLiteral("现金日记账"));
    QTRY_COMPARE_WITH_TIMEOUT(mainWindow().MdiArea->subWindowList().size(), before, 5000);
    EXPECT_EQ(OpenedWindow<TFrmEveryDayCash>(mainWindow()), nullptr);
}

// The customer book's subject box takes a typed code or full name, and Enter there (typed
// or through the picker) asks nothing else.
TEST_F(DemoBookWindows, CustomerBookSubjectBoxTakesTypingAndEnterAddsNoSet)
{
    const QString receivable = QStringLiteral("0000100008");   // 1122 应收账款
    UnwantedWindows<TFrm_AccountName> nameDialogs;
    QString picked;
    WhenShown<TFrm_AccountCondition01>([&](TFrm_AccountCondition01 &form) {
        EXPECT_FALSE(form.edtSubject->isReadOnly());
        form.edtSubject->setFocus();
        QTest::keyClicks(form.edtSubject, QStringLiteral("1122"));
        EXPECT_EQ(form.SubjectId, receivable);
        QTest::keyClick(form.edtSubject, Qt::Key_Return);
        EXPECT_EQ(form.edtSubject->text(), QStringLiteral("1122"));

        // An unknown text opens the picker; its choice shows by name.
        form.edtSubject->setText(QStringLiteral("无此科目"));
        WhenShown<TfrmSelectAccountSubject>([&](TfrmSelectAccountSubject &picker) {
            const QList<QTreeWidgetItem *> found = picker.TreeSubject->findItems(QStringLiteral("1122 "), Qt::MatchStartsWith);
            ASSERT_FALSE(found.isEmpty());
            DialogSnapshot(picker, QStringLiteral("customer_book_picker"));
            picker.TreeSubject->setCurrentItem(found[0]);
            picker.btnOKClick();
        });
        QTest::keyClick(form.edtSubject, Qt::Key_Return);
        picked = form.edtSubject->text();
        DialogSnapshot(form, QStringLiteral("customer_book_dialog"));
        EXPECT_EQ(form.SubjectId, receivable);
        EXPECT_TRUE(form.isVisible());
    });
    mainWindow().RunCommand(QStringLiteral("客户三栏账"));
    EXPECT_EQ(picked, QStringLiteral("应收账款"));
    EXPECT_TRUE(nameDialogs.Shown.isEmpty()) << nameDialogs.Shown.join(u',').toStdString();
}

} // namespace
