// The multi-column book of subjects (多栏账) and the set-up of its books (编辑多栏式明细账),
// driven from the menu commands of a logged-in main window on the seeded demonstration set.

#include "BookWindowsFixture.h"

#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "uAssistCondition.h"
#include "uDLASonCol.h"
#include "uEditInputBox.h"
#include "uMessageForm.h"
#include "uModSonCol.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

using oracle::Query;
using seeded::cell;

class MultiColumnWindows : public BookWindows {
protected:
    // A parent of two or more live children with finished lines in periods 1 to 4 and no
    // book yet, the one with most lines first.
    QString freeParent(int skip = 0)
    {
        return seeded::queryRows(*client, QStringLiteral(
                   "SELECT p.SelfID FROM AAAAAGE p WHERE p.Deleted = 0 "
                   "AND p.SelfID NOT IN (SELECT SelfID FROM ASONCOLNDX) "
                   "AND (SELECT count(*) FROM AAAAAGE c WHERE c.ParentID = p.SelfID AND c.Deleted = 0) >= 2 "
                   "ORDER BY (SELECT count(*) FROM AAAAAHO l WHERE l.AccountID LIKE p.SelfID + '%' AND l.Period BETWEEN 1 AND 4) DESC"))
            .rows.value(skip)
            .value(0)
            .toString();
    }

    QStringList children(const QString &parent)
    {
        QStringList ids;
        for (const QVariantList &r : seeded::queryRows(*client, QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE ParentID = '%1' AND Deleted = 0 "
                                                                               "ORDER BY CodeName")
                                                                    .arg(parent))
                                         .rows)
            ids << r[0].toString();
        return ids;
    }

    QString nameOf(const QString &selfId)
    {
        return seeded::queryRows(*client, QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = '%1'").arg(selfId)).rows[0][0].toString();
    }

    // Picks the subject in the subject selector that the next click opens.
    static void PickSubjectNext(const QString &selfId)
    {
        WhenShown<TfrmSubjectSelect>([selfId](TfrmSubjectSelect &picker) {
            QTreeWidgetItem *node = picker.NodeOfSelfID(selfId);
            ASSERT_NE(node, nullptr);
            picker.tvSubject->setCurrentItem(node);
            picker.btnOkClick();
        });
    }

    static void SelectEntry(QListWidget &list, const QString &startsWith)
    {
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->text().startsWith(startsWith))
                list.setCurrentRow(i);
    }
};

// 增加科目 and 修改科目 of the customers' multi-column dialog open the set-up: a new book of a
// parent subject proposes its children, is written with them on 确定, and then has a column
// renamed (a title too long refused) and one deleted once confirmed.
TEST_F(MultiColumnWindows, SchemeDialogAddsAndChangesABookThroughTheSetUp)
{
    const QString parent = freeParent();
    ASSERT_FALSE(parent.isEmpty());
    const QStringList columns = children(parent);
    const QString code = codeOf(parent);
    WhenShown<TFrm_AccountCondition03>([&](TFrm_AccountCondition03 &form) {
        ASSERT_TRUE(form.btnAddScheme->isEnabled());
        ASSERT_TRUE(form.btnEditScheme->isEnabled());
        const int before = form.SchemeList->count();
        // 确定 before a main subject was chosen closes and keeps nothing.
        WhenShown<TModSonColForm>([](TModSonColForm &setUp) {
            EXPECT_EQ(setUp.windowTitle(), QStringLiteral("编辑多栏式明细账"));
            EXPECT_FALSE(setUp.btnModify->isEnabled());
            EXPECT_FALSE(setUp.btnDelete->isEnabled());
            setUp.btnOK->click();
            EXPECT_FALSE(setUp.isVisible());
        });
        form.btnAddScheme->click();
        EXPECT_EQ(form.SchemeList->count(), before);

        WhenShown<TModSonColForm>([&](TModSonColForm &setUp) {
            PickSubjectNext(parent);
            setUp.btnSelect->click();
            EXPECT_EQ(setUp.edtSubject->text(), code);
            EXPECT_EQ(setUp.edtBookName->text(), nameOf(parent));
            ASSERT_EQ(setUp.tvColumns->topLevelItemCount(), columns.size());
            EXPECT_EQ(setUp.tvColumns->topLevelItem(0)->text(0), codeOf(columns[0]) + u' ' + nameOf(columns[0]));
            setUp.edtBookName->setText(QStringLiteral("费用分析"));
            setUp.btnOK->click();
            EXPECT_FALSE(setUp.isVisible());
        });
        form.btnAddScheme->click();
        ASSERT_EQ(form.SchemeList->count(), before + 1);
        SelectEntry(*form.SchemeList, code + u' ');
        ASSERT_EQ(form.SchemeList->currentItem()->text(), code + QStringLiteral(" 费用分析"));

        WhenShown<TModSonColForm>([&](TModSonColForm &setUp) {
            EXPECT_FALSE(setUp.btnSelect->isEnabled());
            EXPECT_EQ(setUp.edtBookName->text(), QStringLiteral("费用分析"));
            ASSERT_EQ(setUp.tvColumns->topLevelItemCount(), columns.size());
            setUp.tvColumns->setCurrentItem(setUp.tvColumns->topLevelItem(0));
            QString typed = QStringLiteral("一二三四五六七八九十壹贰叁");   // 26 bytes
            SetEditInputBoxHook([&typed](TfrmEditInputBox &box) {
                EXPECT_EQ(box.windowTitle(), QStringLiteral("修改列名"));
                box.Edit1->setText(typed);
                box.ok_button->click();
            });
            {
                TMessageFormScript refusal;
                setUp.btnModify->click();
                ASSERT_EQ(refusal.Shown.size(), 1);
                EXPECT_EQ(refusal.Shown[0].Text, QStringLiteral("名称不能为空，长度不能超过25位字符！"));
                EXPECT_EQ(refusal.Shown[0].Caption, QStringLiteral("错误"));
            }
            typed = QStringLiteral("一二三四五六七八九十壹贰A");   // 25 bytes
            setUp.btnModify->click();
            SetEditInputBoxHook({});
            EXPECT_EQ(setUp.tvColumns->topLevelItem(0)->text(0), codeOf(columns[0]) + u' ' + typed);
            // Deleting asks first; 否 keeps the column.
            setUp.tvColumns->setCurrentItem(setUp.tvColumns->topLevelItem(1));
            {
                TMessageFormScript no{{QStringLiteral("mycancel")}};
                setUp.btnDelete->click();
                ASSERT_EQ(no.Shown.size(), 1);
            }
            EXPECT_EQ(setUp.tvColumns->topLevelItemCount(), columns.size());
            TMessageFormScript yes{{QStringLiteral("myok")}};
            setUp.btnDelete->click();
            EXPECT_EQ(setUp.tvColumns->topLevelItemCount(), columns.size() - 1);
            setUp.btnCancel->click();
        });
        form.btnEditScheme->click();
    });
    mainWindow().RunCommand(QStringLiteral("客户多栏账"));
    const int book = seeded::queryRows(*client, QStringLiteral("SELECT ORDERID FROM ASONCOLNDX WHERE SelfID = '%1'").arg(parent)).rows[0][0].toInt();
    const wire::DataPacket kept = seeded::queryRows(
        *client, QStringLiteral("SELECT SelfID, LongName FROM ASONCOL WHERE ORDERID = %1 ORDER BY Position").arg(book));
    QStringList keptIds, expectedIds = columns;
    expectedIds.removeAt(1);
    for (const QVariantList &r : kept.rows)
        keptIds << r[0].toString();
    EXPECT_EQ(keptIds, expectedIds);
    EXPECT_EQ(kept.rows.value(0).value(1).toString(), QStringLiteral("一二三四五六七八九十壹贰A"));
}

// A main subject that has a book already: 确定 shows the refusal and the set-up keeps the
// columns on screen, so that nothing the operator did is lost.
TEST_F(MultiColumnWindows, RefusedSetUpKeepsTheDefinitionOnScreen)
{
    const QString parent = freeParent(1);
    ASSERT_FALSE(parent.isEmpty());
    onSetFile(QStringLiteral("INSERT INTO ASONCOLNDX (OperatorID, SelfID, DIRECTION) VALUES ('00000', '%1', 'd');").arg(parent));
    WhenShown<TFrmDLASonColQuery>([&](TFrmDLASonColQuery &form) {
        WhenShown<TModSonColForm>([&](TModSonColForm &setUp) {
            PickSubjectNext(parent);
            setUp.btnSelect->click();
            const int shown = setUp.tvColumns->topLevelItemCount();
            ASSERT_GE(shown, 2);
            TMessageFormScript refusal;
            setUp.btnOK->click();
            ASSERT_EQ(refusal.Shown.size(), 1);
            EXPECT_EQ(refusal.Shown[0].Text, QStringLiteral("您所选择的多栏账科目已经存在，请重新选择！"));
            EXPECT_TRUE(setUp.isVisible());
            EXPECT_EQ(setUp.tvColumns->topLevelItemCount(), shown);
        });
        Button(form, QStringLiteral("增加科目(&G)"))->click();
    });
    mainWindow().RunCommand(QStringLiteral("多栏账"));
    EXPECT_EQ(seeded::queryRows(*client, QStringLiteral("SELECT count(*) FROM ASONCOL c JOIN ASONCOLNDX n ON n.ORDERID = c.ORDERID "
                                                        "WHERE n.SelfID = '%1'")
                                             .arg(parent))
                  .rows[0][0]
                  .toInt(),
              0);
}

// "多栏账" of a book of every child of a parent over periods 1 to 4 with the unposted
// vouchers: the opening, every voucher row's spread, the running balance and each column's
// cumulative figure agree with hledger.
TEST_F(MultiColumnWindows, MultiColumnBookFromTheMenuAgreesWithHledger)
{
    const QString parent = freeParent(2);
    ASSERT_FALSE(parent.isEmpty());
    const QStringList columns = children(parent);
    const QString direction =
        seeded::queryRows(*client, QStringLiteral("SELECT DIRECTION FROM AAAAAGE WHERE SelfID = '%1'").arg(parent)).rows[0][0].toString();
    const bool debitBook = direction.compare(QLatin1String("d"), Qt::CaseInsensitive) == 0;
    onSetFile(QStringLiteral("INSERT INTO ASONCOLNDX (OperatorID, SelfID, DIRECTION) VALUES ('00000', '%1', '%2');").arg(parent, direction));
    const QString entry = codeOf(parent) + u' ' + nameOf(parent);
    WhenShown<TFrmDLASonColQuery>([&](TFrmDLASonColQuery &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("多栏账选择框"));
        ExpectMessageOnClick(form, QStringLiteral("确定(&Y)"), QStringLiteral("请选择多栏账科目！"));
        for (int i = 0; i < form.AtypeTree->topLevelItemCount(); ++i)
            if (form.AtypeTree->topLevelItem(i)->text(0) == entry)
                form.AtypeTree->setCurrentItem(form.AtypeTree->topLevelItem(i));
        ASSERT_TRUE(form.AtypeTree->currentItem());
        ExpectReversedPeriodsRefused(form, 3, 0);
        ConfirmPeriodsWithUnposted(form, 0, 3);
    });
    mainWindow().RunCommand(QStringLiteral("多栏账"));
    TFrmDLASonCol *book = OpenedWindow<TFrmDLASonCol>(mainWindow());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->windowTitle(), QStringLiteral("多栏账簿"));
    TStringExGrid &grid = *book->MainGrid;
    ASSERT_EQ(grid.ColCount(), 8 + columns.size());
    EXPECT_EQ(grid.GridCols()[8]->Caption1(), debitBook ? QStringLiteral("借方") : QStringLiteral("贷方"));
    Snapshot(mainWindow(), QStringLiteral("multi_column_book"));
    // Balances in the book's direction, from hledger's debit-sense ones.
    const auto inBook = [&](const QString &subject, const QString &end) {
        const Decimal debitSense = hledger->sum(subject, Query{QString(), end, false});
        return debitBook ? debitSense : -debitSense;
    };
    ASSERT_EQ(grid.Cells(2, 1), QStringLiteral("期初余额"));
    EXPECT_EQ(Amount(grid.Cells(7, 1)), inBook(parent, periodStart(1)));
    for (int k = 0; k < columns.size(); ++k)
        EXPECT_EQ(Amount(grid.Cells(8 + k, 1)), inBook(columns[k], periodStart(1))) << k;
    Decimal balance = inBook(parent, periodStart(1));
    int vouchers = 0, lastCumulative = 0;
    for (int row = 2; row < grid.RowCount(); ++row) {
        if (grid.Cells(2, row).endsWith(QStringLiteral("累计")))
            lastCumulative = row;
        if (grid.Cells(1, row).isEmpty())
            continue;
        ++vouchers;
        Decimal cells;
        for (int k = 0; k < columns.size(); ++k)
            cells = cells + Amount(grid.Cells(8 + k, row));
        const Decimal net = Amount(grid.Cells(4, row)) - Amount(grid.Cells(5, row));
        EXPECT_EQ(debitBook ? net : -net, cells) << row;
        balance = balance + cells;
        EXPECT_EQ(Amount(grid.Cells(7, row)), balance.units() < 0 ? -balance : balance) << row;
        EXPECT_GT(book->RowVoucher(row), 0);
    }
    ASSERT_GT(vouchers, 0);
    ASSERT_GT(lastCumulative, 0);
    const Decimal closing = inBook(parent, afterPeriod(4));
    EXPECT_EQ(balance, closing);
    const QString own = debitBook ? QStringLiteral("借") : QStringLiteral("贷");
    const QString other = debitBook ? QStringLiteral("贷") : QStringLiteral("借");
    EXPECT_EQ(grid.Cells(6, lastCumulative), closing.isZero() ? QStringLiteral("平") : closing.units() > 0 ? own : other);
    for (int k = 0; k < columns.size(); ++k)
        EXPECT_EQ(Amount(grid.Cells(8 + k, lastCumulative)), inBook(columns[k], afterPeriod(4))) << k;
    EXPECT_EQ(book->lblMonth->text(), book->lblMonth->text().left(4) + QStringLiteral("年01月～") + book->lblMonth->text().left(4)
                                          + QStringLiteral("年04月     "));
    // The opening row has no voucher behind it.
    TMessageFormScript script;
    grid.SetRow(1);
    book->tbBillMode->trigger();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请将光标移动到有发生的数据行上，再调阅凭证！"));
}

} // namespace
