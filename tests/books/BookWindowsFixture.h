#pragma once
// The book window tests' fixture: logged in through the wizard to the demonstration set of a
// server seeded with the books, and what the tests share to drive the windows.

#include "BooksFixture.h"
#include "LoggedInTest.h"

#include "BookCommon.h"
#include "ProcedureWrappers.h"
#include "StringExGrid.h"
#include "uATypeWldz.h"
#include "uDetailCount.h"
#include "uMainWindow.h"
#include "uMessageForm.h"
#include "uSelectDateWindow.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Runs `drive` on the next modal window of type Form once it shows.
template <typename Form>
void WhenShown(const std::function<void(Form &)> &drive)
{
    QTimer::singleShot(0, [drive] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "no modal " << Form::staticMetaObject.className();
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        drive(*form);
        if (form->isVisible())
            form->reject();
    });
}

template <typename Window>
inline Window *OpenedWindow(TfrmMainWindow &main)
{
    for (QMdiSubWindow *sub : main.MdiArea->subWindowList())
        if (auto *w = qobject_cast<Window *>(sub->widget()))
            return w;
    return nullptr;
}

inline QPushButton *Button(QWidget &form, const QString &text)
{
    for (QPushButton *b : form.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Clicks the button and expects the one message it shows.
inline void ExpectMessageOnClick(QWidget &form, const QString &button, const QString &text)
{
    TMessageFormScript script;
    Button(form, button)->click();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, text);
}

// A book's condition dialog refuses a first period after the last (indices from 0).
template <typename Form>
void ExpectReversedPeriodsRefused(Form &form, int first, int last)
{
    form.cbxFirstPeriod->setCurrentIndex(first);
    form.cbxLastPeriod->setCurrentIndex(last);
    ExpectMessageOnClick(form, QStringLiteral("确定(&Y)"), QStringLiteral("您选择的开始会计期间不能大于结束会计期间！"));
}

// Confirms a book's condition dialog over the periods (indices from 0), unposted vouchers too.
template <typename Form>
void ConfirmPeriodsWithUnposted(Form &form, int first, int last)
{
    form.cbxFirstPeriod->setCurrentIndex(first);
    form.cbxLastPeriod->setCurrentIndex(last);
    form.rbIncludeUnposted->setChecked(true);
    Button(form, QStringLiteral("确定(&Y)"))->click();
}

// Presses a window's 往来对账, answers the date question with the range (ISO dates) and
// returns the reconciliation that opened.
inline TfrmATypeWldz *OpenReconciliation(TfrmMainWindow &main, QAction &button, const QString &first, const QString &last)
{
    SetSelectDateHook([&](TfrmSelectDateWindow &w) {
        w.DateTime1->setDate(QDate::fromString(first, Qt::ISODate));
        w.DateTime2->setDate(QDate::fromString(last, Qt::ISODate));
        w.accept();
    });
    button.trigger();
    SetSelectDateHook(nullptr);
    return OpenedWindow<TfrmATypeWldz>(main);
}

// The row of a reconciliation's last line.
inline int LastReconciledRow(TfrmATypeWldz &book)
{
    int last = 1;
    while (!book.MainGrid->Cells(TfrmATypeWldz::ColLine, last + 1).isEmpty())
        ++last;
    return last;
}

// The grid row whose column shows the text (0 when none).
inline int RowWith(const TStringExGrid &grid, int col, const QString &text)
{
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.Cells(col, r) == text)
            return r;
    return 0;
}

// A picture of the main window for a look by eye, written only when LEDRA_SCREENSHOTS
// names a folder (run under a display such as Xvfb).
inline void Snapshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    window.resize(1280, 800);
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

// A picture of a dialog as it shows, under the same rule as Snapshot.
inline void DialogSnapshot(QWidget &dialog, const QString &name)
{
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (!folder.isEmpty())
        EXPECT_TRUE(dialog.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

inline Decimal Amount(const QString &text)
{
    QString plain = text;
    plain.remove(u',');
    return plain.isEmpty() ? Decimal(0, 2) : Decimal::parse(plain).value_or(Decimal());
}

// Logged in through the wizard to the demonstration set of a server seeded with the books.
class BookWindows : public LoggedInTest, protected SeededBooks {
public:
    BookWindows()
        : LoggedInTest([] {
              LoginOptions options;
              options.prepareServer = [](ServerProcess &seeded) { seedBooks(seeded, false); };
              return options;
          }())
    {
    }
    static void TearDownTestSuite()
    {
        forgetBooks();
        LoggedInTest::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        client = logIn();
    }

    // The subsidiary ledger of a subject over periods 1 to 4, all finished vouchers, opened as
    // the other books open it.
    TFrmDetailCount *openLedger(const QString &subject)
    {
        TEveryRecord record;
        EXPECT_TRUE(SubjectRecordByCode(codeOf(subject), record));
        record.StartPeriod = 1;
        record.EndPeriod = 4;
        record.Accounte = 1;
        TFrmDetailCount *ledger = ShowDetailLedgerFor(207, record, true, &mainWindow());
        EXPECT_TRUE(QTest::qWaitFor([&] { return ledger->LedgerComplete(); }, 20000));
        return ledger;
    }

    QString codeOf(const QString &selfId)
    {
        return seeded::queryRows(*client, QStringLiteral("SELECT CodeName FROM AAAAAGE WHERE SelfID = '%1'").arg(selfId))
            .rows.value(0)
            .value(0)
            .toString();
    }

    // The lowest item of the given line column on the subject's posted lines.
    QString firstPostedItem(const QString &subject, const QString &column)
    {
        return seeded::queryRows(*client, QStringLiteral("SELECT min(l.%1) FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                                                         "WHERE l.AccountID = '%2' AND h.ACCOUNTE <> ''")
                                              .arg(column, subject))
            .rows.value(0)
            .value(0)
            .toString();
    }

    std::unique_ptr<wire::WireClient> client;
};

// Logged in through the wizard to the demonstration set as a new user gets it, the oracle
// reading the books it ships.
class DemoBookWindows : public LoggedInTest, protected SeededBooks {
public:
    DemoBookWindows()
        : LoggedInTest([] {
              LoginOptions options = LoginOn(LoginSet::DemoBooks);
              options.prepareServer = [](ServerProcess &shipped) {
                  SeededBooks::server = &shipped;
                  auto client = logIn();
                  ASSERT_NO_FATAL_FAILURE(readPeriods(*client));
                  readBooks(*client);
              };
              return options;
          }())
    {
    }
    static void TearDownTestSuite()
    {
        forgetBooks();
        LoggedInTest::TearDownTestSuite();
    }
};
