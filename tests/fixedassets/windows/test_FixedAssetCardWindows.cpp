// The asset cards from the main window's menu, logged in as the login wizard does. On the
// master data alone (books not opened): a class added, then an opening card typed into the
// addition card by keyboard through its pickers, with net value, residual value and monthly
// depreciation following each field as the engine computes them, saved and listed. On the
// demonstration books: the opening cards only shown, an addition of the period dated in it,
// the asset list by its conditions with the read-only card of a row, and 业务核算科目
// finding the cards equal to 1601 and 1602.

#include "ChooseInPicker.h"
#include "LoggedInTest.h"
#include "QStringPrint.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "SubjectSelect.h"
#include "WhenModalShows.h"

#include "uAccSelBasicInfo.h"
#include "uAccountBillVoucherForm.h"
#include "uFixedAssetsBasicInfoAddEdit.h"
#include "uFixedAssetsBasicInfoEdit.h"
#include "uFixedAssetsBasicInfoInput.h"
#include "uFixedAssetsBasicInfoOneAdd.h"
#include "uFixedAssetsBasicInfoQuery.h"
#include "uFixedAssetsBasicInfoSelect.h"
#include "uFixedAssetsBasicOldCard.h"
#include "uFixedAssetsBasicOldDetail.h"
#include "uFixedAssetsOperationCheckSetup.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// The window of the widget takes the keyboard, as the one the operator works in.
void Activate(QWidget *widget)
{
    QApplication::setActiveWindow(widget->window());
    static_cast<void>(QTest::qWaitFor([widget] { return widget->window()->isActiveWindow(); }, 5000));
}

// Types into a field and leaves it with Tab, as the operator does.
void Type(QLineEdit *field, const QString &text)
{
    Activate(field);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

// Enter on the row of the basic-information picker whose code is the first of `codes` that
// the level lists, until a row is chosen: classes open on Enter.
void ChooseCodes(const QStringList &codes)
{
    WhenModalShows<TfrmSelectBasicInfo>([codes](TfrmSelectBasicInfo &picker) {
        QPointer<TfrmSelectBasicInfo> open(&picker);
        for (const QString &code : codes) {
            int row = 1;
            while (row < picker.MainGrid->RowCount() && picker.MainGrid->Cells(1, row) != code)
                ++row;
            if (row == picker.MainGrid->RowCount()) {
                ADD_FAILURE() << "no row " << code.toStdString();
                break;
            }
            picker.MainGrid->SetRow(row);
            QTest::keyClick(picker.MainGrid, Qt::Key_Return);
        }
        if (open && open->isVisible())
            open->reject();
    });
}

// Enter on the row of the fixed-asset picker that shows `name`.
void ChooseFixRow(const QString &name, QStringList *listed = nullptr)
{
    WhenModalShows<TfrmFixSelectBasicInfo>([name, listed](TfrmFixSelectBasicInfo &picker) {
        for (int r = 0; r < picker.RowCount(); ++r) {
            if (listed)
                *listed << picker.MainGrid->item(r, 1)->text();
            if (picker.MainGrid->item(r, 1)->text() == name)
                picker.MainGrid->setCurrentCell(r, 1);
        }
        QTest::keyClick(picker.MainGrid, Qt::Key_Return);
    });
}

// A new card of the demonstration set typed through its pickers: department 05, 在用,
// 平均年限法 over 60 months, 直接购入, charged to 0000600002.
void TypeNewCard(TfrmFixAddEdit &card, const QString &code, const QString &name, const QString &cost)
{
    card.mkUserCode->setText(code);
    card.mkfullName->setText(name);
    ChooseCodes({QStringLiteral("05")});
    QTest::keyClick(card.mkDepartName, Qt::Key_Return);
    ChooseFixRow(QStringLiteral("在用"));
    QTest::keyClick(card.mkState, Qt::Key_Return);
    card.cbxDeptype->setCurrentIndex(0);
    Type(card.mkOriTotal, cost);
    Type(card.mkPMonth, QStringLiteral("60"));
    ChooseFixRow(QStringLiteral("直接购入"));
    QTest::keyClick(card.mkAddMinus, Qt::Key_Return);
    ChooseSubjectInSelector(QStringLiteral("0000600002"));
    QTest::keyClick(card.mkDepatype, Qt::Key_Return);
}

class OpeningCards : public LoggedInTest {};

class AssetsOfTheDemoBooks : public LoggedInTest {
public:
    AssetsOfTheDemoBooks() : LoggedInTest(LoginOn(LoginSet::DemoBooks)) {}
};

} // namespace

TEST_F(OpeningCards, ACardIsTypedWithItsLiveFiguresSavedAndListed)
{
    // A class of its own first, through the class list.
    mainWindow().RunCommand(QStringLiteral("固定资产类别"));
    auto *classes = activeWindow<TfrmFixBasic>();
    ASSERT_NE(classes, nullptr);
    WhenModalShows<TfrmFixBasicEdit>([](TfrmFixBasicEdit &d) {
        d.tdtName->setText(QStringLiteral("测量仪器"));
        WhenModalShows<TfrmFixBasicEdit>([](TfrmFixBasicEdit &next) { next.BitBtn2->click(); });
        d.bbOk->click();
    });
    classes->tbAdd->click();
    classes->close();

    mainWindow().RunCommand(QStringLiteral("固定资产初始数据"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lblCaption->text(), QStringLiteral("固定资产期初录入"));
    EXPECT_TRUE(list->tbAdd->isVisible());
    const int before = list->RowCount();

    struct Seen {
        QString net, residual, rate, monthly, residualRate;
    };
    QList<Seen> seen;
    QStringList ways, messages;
    bool saved = false;
    WhenModalShows<TfrmFixAddEdit>([&](TfrmFixAddEdit &card) {
        const auto look = [&] {
            seen << Seen{card.mkNetValue->text(), card.mkPvalue->text(), card.mkMonthrate->text(), card.mkMonthdep->text(),
                         card.mkPvalrate->text()};
        };
        EXPECT_FALSE(card.bbVoucher->isVisible()) << "an opening card has no voucher";
        EXPECT_FALSE(card.mkNetValue->isEnabled() && !card.mkNetValue->isReadOnly()) << "the net value is computed";
        Type(card.mkUserCode, QStringLiteral("CL-01"));
        card.mkfullName->setText(QStringLiteral("三坐标测量仪"));
        ChooseFixRow(QStringLiteral("测量仪器"));
        QTest::keyClick(card.mkTypeName, Qt::Key_Return);
        ChooseCodes({QStringLiteral("02")});
        QTest::keyClick(card.mkDepartName, Qt::Key_Return);
        ChooseFixRow(QStringLiteral("直接购入"), &ways);
        QTest::keyClick(card.mkAddMinus, Qt::Key_Return);
        ChooseFixRow(QStringLiteral("在用"));
        QTest::keyClick(card.mkState, Qt::Key_Return);
        card.cbxDeptype->setFocus();
        QTest::keyClick(card.cbxDeptype, Qt::Key_End);   // 年数总和法, the last method

        Type(card.mkOriTotal, QStringLiteral("12000"));
        look();   // 0: cost alone
        Type(card.mkPvalrate, QStringLiteral("5"));
        look();   // 1: the residual value follows the rate
        Type(card.mkPMonth, QStringLiteral("30"));
        EXPECT_TRUE(card.mkPMonth->text().isEmpty());
        Type(card.mkPMonth, QStringLiteral("60"));
        look();   // 2: five years, none depreciated
        Type(card.mkHisdep, QStringLiteral("3800"));
        Type(card.mkAMonth, QStringLiteral("12"));
        look();   // 3: one year done
        Type(card.mkPvalue, QStringLiteral("1200"));
        look();   // 4: the rate follows the residual value; the monthly figure waits
        Type(card.mkHisdep, QStringLiteral("3800"));
        look();   // 5: ... until the depreciation is left again

        // Depreciation goes to a cost or an expense: cash is refused, 制造费用 taken.
        ChooseSubjectInSelector(QStringLiteral("0000100003"));
        QTest::keyClick(card.mkDepatype, Qt::Key_Return);
        EXPECT_TRUE(card.mkDepatype->text().isEmpty());
        ChooseSubjectInSelector(QStringLiteral("0000600002"));
        QTest::keyClick(card.mkDepatype, Qt::Key_Return);
        EXPECT_EQ(card.mkDepatype->text(), QStringLiteral("制造费用"));
        // Two probes of one name cannot stand: the second name keeps the cell.
        card.PageControl->setCurrentIndex(1);
        const auto name = [&card](int row, const QString &text) {
            card.sgdFixing->setCurrentCell(row, 1);
            card.sgdFixing->setItem(row, 1, new QTableWidgetItem(text));
            card.sgdFixing->setCurrentCell(row, 2);
        };
        name(0, QStringLiteral("测头"));
        EXPECT_EQ(card.sgdFixing->item(0, 4)->text(), QStringLiteral("0"));
        EXPECT_EQ(card.sgdFixing->item(0, 5)->text(), QStringLiteral("0.00"));
        name(1, QStringLiteral("测头"));
        EXPECT_EQ(card.sgdFixing->currentColumn(), 1);
        name(1, QStringLiteral("标准球"));
        EXPECT_EQ(card.sgdFixing->currentColumn(), 2);
        card.PageControl->setCurrentIndex(0);
        EXPECT_EQ(card.mkTypeName->text(), QStringLiteral("测量仪器"));
        EXPECT_EQ(card.mkDepartName->text(), QStringLiteral("财务部"));
        card.bbYes->click();
        saved = !card.isVisible();
    });
    TMessageFormScript script;
    QTest::keyClick(list->MainGrid, Qt::Key_Insert);
    for (const TShownMessage &e : script.Shown)
        messages << e.Text;

    EXPECT_FALSE(ways.contains(QStringLiteral("出售"))) << "ways of decrease are not offered";
    EXPECT_EQ(messages, (QStringList{QStringLiteral("在双倍余额递减法、年数总和法中你输入的使用月份应能被12整除！"),
                                     QStringLiteral("你必须选择成本类或费用类科目。"), QStringLiteral("设备名称不能相同！")}));
    ASSERT_TRUE(saved);
    ASSERT_EQ(seen.size(), 6);
    // Sum of the years: 11,400 over five years, 5/15 of it in the first, 4/15 in the second.
    const struct {
        const char *net, *residual, *rate, *monthly;
    } expected[] = {
        {"12000.00", "", "0.00", "0.00"},         // no life yet: no monthly figure
        {"12000.00", "600.00", "0.00", "0.00"},
        {"12000.00", "600.00", "2.64", "316.67"},  // 11,400 x 5/15 / 12
        {"8200.00", "600.00", "2.11", "253.33"},   // (8,200 - 600) / 30
        {"8200.00", "1200", "2.11", "253.33"},     // as typed; the rate follows
        {"8200.00", "1200.00", "1.94", "233.33"},  // (8,200 - 1,200) / 30
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].net, QString::fromLatin1(expected[i].net));
        EXPECT_EQ(seen[i].residual, QString::fromLatin1(expected[i].residual));
        EXPECT_EQ(seen[i].rate, QString::fromLatin1(expected[i].rate));
        EXPECT_EQ(seen[i].monthly, QString::fromLatin1(expected[i].monthly));
    }
    EXPECT_EQ(seen[4].residualRate, QStringLiteral("10.00"));

    // Listed at once, and as the server keeps it.
    ASSERT_EQ(list->RowCount(), before + 1);
    EXPECT_EQ(list->MainGrid->Cells(1, before + 1), QStringLiteral("CL-01"));
    EXPECT_EQ(list->MainGrid->Cells(6, before + 1), QStringLiteral("12000.00"));
    EXPECT_EQ(QueryScalar(dm(), QStringLiteral("SELECT Monthdep FROM AAAAAID WHERE CodeName = 'CL-01'")).toDouble(), 233.33);
    list->LoadRows();
    EXPECT_EQ(list->RowCount(), before + 1);

    // Opened again, with its equipment.
    list->MainGrid->FocusCell(1, before + 1, true);
    QStringList equipment;
    WhenModalShows<TfrmFixAddEdit>([&equipment](TfrmFixAddEdit &card) {
        for (int r = 0; r < card.sgdFixing->rowCount() && card.sgdFixing->item(r, 1); ++r)
            equipment << card.sgdFixing->item(r, 1)->text();
        EXPECT_EQ(card.mkMonthdep->text(), QStringLiteral("233.33"));
        card.bbCancel->click();
    });
    QTest::keyClick(list->MainGrid, Qt::Key_Return);
    EXPECT_EQ(equipment, (QStringList{QStringLiteral("测头"), QStringLiteral("标准球")}));
}

// The workload method shows its own labels and no monthly figure; a residual rate above 100
// is refused by its whole part.
TEST_F(OpeningCards, TheMethodAndTheResidualRateShapeTheCard)
{
    mainWindow().RunCommand(QStringLiteral("固定资产初始数据"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    TMessageFormScript script;
    bool shown = false;
    WhenModalShows<TfrmFixAddEdit>([&shown](TfrmFixAddEdit &card) {
        shown = true;
        Activate(card.cbxDeptype);
        card.cbxDeptype->setFocus();
        QTest::keyClick(card.cbxDeptype, Qt::Key_Home);
        QTest::keyClick(card.cbxDeptype, Qt::Key_Down);   // 工作量法
        EXPECT_EQ(card.lblPMonth->text(), QStringLiteral("预计工作量:"));
        EXPECT_EQ(card.lblAMonth->text(), QStringLiteral("已提工作量:"));
        EXPECT_TRUE(card.mkJobUnit->isVisible());
        Type(card.mkOriTotal, QStringLiteral("10000"));
        Type(card.mkPMonth, QStringLiteral("5000"));
        EXPECT_EQ(card.mkMonthrate->text(), QStringLiteral("0"));
        EXPECT_EQ(card.mkMonthdep->text(), QStringLiteral("0"));
        card.cbxDeptype->setFocus();
        QTest::keyClick(card.cbxDeptype, Qt::Key_Home);   // 平均年限法: 5,000 months
        EXPECT_EQ(card.lblPMonth->text(), QStringLiteral("预计使用月份:"));
        EXPECT_FALSE(card.mkJobUnit->isVisible());
        EXPECT_EQ(card.mkMonthdep->text(), QStringLiteral("2.00"));

        const struct {
            const char *typed, *kept;
        } rates[] = {{"100", "100"}, {"100.5", ""}, {"101", ""}};
        for (const auto &r : rates) {
            Type(card.mkPvalrate, QString::fromLatin1(r.typed));
            EXPECT_EQ(card.mkPvalrate->text(), QString::fromLatin1(r.kept)) << r.typed;
        }
        card.bbCancel->click();
    });
    list->tbAdd->trigger();
    ASSERT_TRUE(shown);
    // The server refuses a rate above 100: 100.5 too.
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("预计净残值率不能大于100！"));
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("预计净残值率不能大于100！"));
}

// An amount field takes an amount at the set's places, taken as typed; anything else is
// emptied with one message that says what is wrong.
TEST_F(OpeningCards, AmountsAreTakenAtTheSetsPlacesOrRefusedWithWhatIsWrong)
{
    mainWindow().RunCommand(QStringLiteral("固定资产初始数据"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    TMessageFormScript script;
    bool shown = false;
    WhenModalShows<TfrmFixAddEdit>([&](TfrmFixAddEdit &card) {
        shown = true;
        card.cbxDeptype->setCurrentIndex(0);
        const struct {
            QLineEdit *field;
            const char *typed, *kept;
            QString message;
        } cases[] = {
            {card.mkOriTotal, "1a2b", "", QStringLiteral("入账原值只能输入数字，请重新输入！")},
            {card.mkOriTotal, "1000.005", "", QStringLiteral("入账原值最多只能有2位小数，请重新输入！")},
            {card.mkOriTotal, "99999999999999999", "", QStringLiteral("运算结果太大, 超出系统允许范围!")},
            {card.mkOriTotal, "1000.25", "1000.25", QString()},
            {card.mkHisdep, "abc", "", QStringLiteral("累计折旧只能输入数字，请重新输入！")},
            {card.mkHisdep, "100.5", "100.5", QString()},
            {card.mkPvalue, "1x2.345", "", QStringLiteral("预计净残值只能输入数字，请重新输入！")},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.typed);
            const qsizetype before = script.Shown.size();
            Type(c.field, QString::fromLatin1(c.typed));
            EXPECT_EQ(c.field->text(), QString::fromLatin1(c.kept));
            QStringList said;
            for (qsizetype i = before; i < script.Shown.size(); ++i)
                said << script.Shown[i].Text;
            EXPECT_EQ(said, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        }
        EXPECT_EQ(card.mkNetValue->text(), QStringLiteral("899.75"));
        card.bbCancel->click();
    });
    list->tbAdd->trigger();
    ASSERT_TRUE(shown);
}

TEST_F(OpeningCards, ACardIsRefusedWithoutItsFields)
{
    mainWindow().RunCommand(QStringLiteral("固定资产初始数据"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    const int before = list->RowCount();
    TMessageFormScript script;
    WhenModalShows<TfrmFixAddEdit>([](TfrmFixAddEdit &card) {
        card.bbYes->click();
        card.mkUserCode->setText(QStringLiteral("CL-02"));
        card.mkfullName->setText(QStringLiteral("台钻"));
        card.bbYes->click();
        card.bbCancel->click();
    });
    WorkLogEnabled = true;   // with the operation log on, the command's line comes first
    list->tbAdd->trigger();
    WorkLogEnabled = false;
    const QString last = QStringLiteral(" FROM AAAAAHL WHERE Id = (SELECT MAX(Id) FROM AAAAAHL)");
    EXPECT_EQ(QueryScalar(dm(), QStringLiteral("SELECT WorkContent") + last), QStringLiteral("系统管理员增加固定资产期初录入"));
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("不能没有固定资产编号或名称！"));
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("请选择正确的部门！"));
    EXPECT_EQ(list->RowCount(), before);
}

// Once the books are opened the opening cards are only looked at; Insert and Delete say why.
TEST_F(AssetsOfTheDemoBooks, TheOpeningCardsAreOnlyShownOnceTheBooksAreOpen)
{
    mainWindow().RunCommand(QStringLiteral("固定资产初始数据"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), 12);
    EXPECT_FALSE(list->tbAdd->isVisible());
    EXPECT_FALSE(list->tbDel->isVisible());
    EXPECT_TRUE(list->tbQuerySee->isVisible());
    TMessageFormScript script;
    QTest::keyClick(list->MainGrid, Qt::Key_Insert);
    QTest::keyClick(list->MainGrid, Qt::Key_Delete);
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("期初已过，不能增加期初固定资产！"));
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("不能删除期初建固定资产！"));
    EXPECT_EQ(list->RowCount(), 12);

    bool shown = false;
    WhenModalShows<TfrmFixAddEdit>([&shown](TfrmFixAddEdit &card) {
        shown = true;
        EXPECT_EQ(card.mkUserCode->text(), QStringLiteral("GD001"));
        EXPECT_EQ(card.mkDepartName->text(), QStringLiteral("仓储部"));
        EXPECT_EQ(card.mkMonthdep->text(), QStringLiteral("192.00"));
        EXPECT_TRUE(card.mkOriTotal->isReadOnly());
        EXPECT_FALSE(card.bbVoucher->isVisible());
        card.bbCancel->click();
    });
    list->tbQuerySee->trigger();
    EXPECT_TRUE(shown);
}

// An addition of the period is dated in the period and saved with its addition voucher in
// the ledger (module 2): cost to 1601 against the way's subject; the card shows it, and
// deleting the card withdraws it.
TEST_F(AssetsOfTheDemoBooks, AnAdditionOfThePeriodIsSavedWithItsVoucher)
{
    mainWindow().RunCommand(QStringLiteral("固定资产增加"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->RowCount(), 0);
    TMessageFormScript script;
    WhenModalShows<TfrmFixAddEdit>([](TfrmFixAddEdit &card) {
        EXPECT_TRUE(card.bbVoucher->isVisible());
        TypeNewCard(card, QStringLiteral("GD013"), QStringLiteral("激光切割机"), QStringLiteral("36000"));
        card.dtpDate->setDate(QDate(QDate::currentDate().year(), 1, 15));
        card.bbYes->click();   // before the period
        card.dtpDate->setDate(QDate(QDate::currentDate().year(), 3, 15));
        card.bbVoucher->click();
        card.bbYes->click();
        EXPECT_FALSE(card.isVisible()) << "saved";
        if (card.isVisible())
            card.bbCancel->click();
    });
    list->tbAdd->trigger();
    QStringList messages;
    for (const TShownMessage &e : script.Shown)
        messages << e.Text;
    EXPECT_EQ(messages, (QStringList{QStringLiteral("入账日期必须在本会计期间内。"), QStringLiteral("需要保存固定资产后才能查看凭证。")}));
    ASSERT_EQ(list->RowCount(), 1);
    EXPECT_EQ(list->MainGrid->Cells(1, 1), QStringLiteral("GD013"));
    const QString origin = QueryScalar(dm(), QStringLiteral("SELECT acountcode FROM AAAAAID WHERE CodeName = 'GD013'"));
    const QString voucher = QStringLiteral("(SELECT BillID FROM AAAAAHR WHERE ModeNo = 2 AND OriginVchcode = %1)").arg(origin);
    EXPECT_EQ(QueryScalar(dm(), QStringLiteral("SELECT DEBITTOTAL FROM AAAAAHO WHERE AccountID = '0000100024' AND BillID = %1").arg(voucher)),
              QStringLiteral("36000"));
    EXPECT_EQ(QueryScalar(dm(), QStringLiteral("SELECT LENDTOTAL FROM AAAAAHO WHERE AccountID = '0000200009' AND BillID = %1").arg(voucher)),
              QStringLiteral("36000"));

    // The stored card shows its voucher in the voucher window.
    WhenModalShows<TfrmFixAddEdit>([](TfrmFixAddEdit &card) {
        card.bbVoucher->click();
        card.bbCancel->click();
    });
    list->MainGrid->FocusCell(1, 1, true);
    list->tbEdit->trigger();
    const qint64 id = QueryScalar(dm(), QStringLiteral("SELECT BillID FROM AAAAAHR WHERE ModeNo = 2 AND OriginVchcode = %1").arg(origin)).toLongLong();
    auto *shown = activeWindow<TfrmBill_AccountForm>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Head.BillID, id);
    shown->close();

    // Deleted from the list, the card takes its voucher with it.
    TMessageFormScript confirm({QStringLiteral("myok")});
    list->tbDel->trigger();
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(QueryScalar(dm(), QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 2 AND OriginVchcode = %1").arg(origin)),
              QStringLiteral("0"));
    EXPECT_EQ(QueryScalar(dm(), QStringLiteral("SELECT count(*) FROM AAAAAID")), QStringLiteral("12"));
}

// A card the server refuses after its voucher was asked for is saved once corrected: the card
// gives the request back and asks for one of the corrected figures. (The set's amounts are
// given one place behind the window's back, so that the server refuses what it took.)
TEST_F(AssetsOfTheDemoBooks, ACardRefusedByTheServerIsSavedOnceCorrected)
{
    mainWindow().RunCommand(QStringLiteral("固定资产增加"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(SetState::Write(QStringLiteral("Sum_CustomDecimal"), QStringLiteral("1")));
    TMessageFormScript script;
    WhenModalShows<TfrmFixAddEdit>([](TfrmFixAddEdit &card) {
        TypeNewCard(card, QStringLiteral("GD014"), QStringLiteral("叉车电池"), QStringLiteral("36000.05"));
        card.dtpDate->setDate(QDate(QDate::currentDate().year(), 3, 15));
        card.bbYes->click();
        ASSERT_TRUE(card.isVisible()) << "refused by the server";
        Type(card.mkOriTotal, QStringLiteral("36000.1"));
        card.bbYes->click();
        EXPECT_FALSE(card.isVisible()) << "saved";
        if (card.isVisible())
            card.bbCancel->click();
    });
    list->tbAdd->trigger();
    ASSERT_TRUE(SetState::Write(QStringLiteral("Sum_CustomDecimal"), QStringLiteral("2")));
    QStringList messages;
    for (const TShownMessage &e : script.Shown)
        messages << e.Text;
    EXPECT_EQ(messages, QStringList{QStringLiteral("数据库修改失败！")});
    ASSERT_EQ(list->RowCount(), 1);
    const QString origin = QueryScalar(dm(), QStringLiteral("SELECT acountcode FROM AAAAAID WHERE CodeName = 'GD014'"));
    EXPECT_EQ(QueryScalar(dm(), QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 2 AND OriginVchcode = %1").arg(origin)),
              QStringLiteral("1"));
    EXPECT_EQ(QueryScalar(dm(), QStringLiteral("SELECT OriTotal FROM AAAAAID WHERE CodeName = 'GD014'")), QStringLiteral("36000.1"));

    // The other tests of the set see its cards as shipped.
    TMessageFormScript confirm({QStringLiteral("myok")});
    list->MainGrid->FocusCell(1, 1, true);
    list->tbDel->trigger();
    EXPECT_EQ(list->RowCount(), 0);
}

TEST_F(AssetsOfTheDemoBooks, TheListShowsTheCardsOfItsConditions)
{
    const auto conditions = [](bool all, const QStringList &department) {
        WhenModalShows<TfrmFixInput>([all, department](TfrmFixInput &d) {
            EXPECT_FALSE(d.cbxNum->isEnabled()) << "the whole list needs no period";
            EXPECT_FALSE(d.cbxNum2->isVisible());
            (all ? d.RadioAll : d.RadioMonth)->click();
            EXPECT_EQ(d.cbxNum->isEnabled(), !all);
            if (!department.isEmpty()) {
                ChooseCodes(department);
                d.mkDepartName->setFocus();
                QTest::keyClick(d.mkDepartName, Qt::Key_Return);
            }
            d.bbOk->click();
        });
    };
    conditions(true, {});
    mainWindow().RunCommand(QStringLiteral("固定资产清单"));
    auto *list = activeWindow<TfrmFixList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), 12);
    EXPECT_EQ(list->pnlYear->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(list->pnlMonth->text(), QStringLiteral("全部"));
    EXPECT_EQ(list->MainGrid->item(0, 1)->text(), QStringLiteral("GD001"));
    EXPECT_EQ(list->MainGrid->item(0, 4)->text(), QStringLiteral("仓储部"));
    EXPECT_EQ(list->MainGrid->item(0, 9)->text(), QStringLiteral("24000.00"));
    EXPECT_EQ(list->MainGrid->item(0, 10)->text(), QStringLiteral("576.00")) << "three months this year";
    EXPECT_EQ(list->MainGrid->item(0, 15)->text(), QStringLiteral("2880.00"));

    // 仓储部's five; the cards added in the current period: none, they came with the opening data.
    conditions(true, {QStringLiteral("05")});
    list->tbQueryClick();
    EXPECT_EQ(list->RowCount(), 5);
    conditions(false, {});
    list->tbQueryClick();
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_FALSE(list->pnlMonth->text().isEmpty());

    // A row opens its card, every field locked.
    conditions(true, {});
    list->tbQueryClick();
    list->MainGrid->setCurrentCell(2, 1);
    bool shown = false;
    WhenModalShows<TfrmFixListCard>([&shown](TfrmFixListCard &card) {
        shown = true;
        EXPECT_EQ(card.mkUserCode->text(), QStringLiteral("GD003"));
        EXPECT_EQ(card.cbxDeptype->currentText(), QStringLiteral("双倍余额递减法"));
        EXPECT_EQ(card.mkOriTotal->text(), QStringLiteral("18000.00"));
        EXPECT_EQ(card.mkMonthdep->text(), QStringLiteral("360.00"));
        EXPECT_EQ(card.mkTypeName->text(), QStringLiteral("机器设备"));
        EXPECT_EQ(card.mkState->text(), QStringLiteral("在用"));
        EXPECT_TRUE(card.mkOriTotal->isReadOnly());
        EXPECT_FALSE(card.cbxDeptype->isEnabled());
        EXPECT_FALSE(card.mkTypeName->isEnabled());
        card.BitBtn1->click();
    });
    QTest::keyClick(list->MainGrid, Qt::Key_Return);
    EXPECT_TRUE(shown);
}

// The condition dialog in the modes of the reports: what each shows and gives back.
TEST_F(AssetsOfTheDemoBooks, TheConditionDialogGivesWhatEachModeAsks)
{
    const struct {
        QChar mode;
        bool secondPeriod, picker;
        QString label;
        int first, second;
        QString id;
    } cases[] = {
        {u'D', false, false, QString(), 2, 1, QString()},               // 包含本期折旧为零的固定资产 stays ticked
        {u'A', true, false, QString(), 2, 3, QString()},
        {u'L', true, true, QStringLiteral("资产类别："), 1, 3, QStringLiteral("3")},   // 运输工具
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.mode).toStdString());
        WhenModalShows<TfrmFixInput>([&c](TfrmFixInput &d) {
            EXPECT_EQ(d.cbxNum->currentText(), QStringLiteral("3")) << "the current period";
            EXPECT_EQ(d.cbxNum2->isVisible(), c.secondPeriod);
            EXPECT_EQ(d.mkDepartName->isVisible(), c.picker);
            EXPECT_FALSE(d.RadioAll->isVisible());
            if (c.picker) {
                EXPECT_EQ(d.Label5->text(), c.label);
                ChooseFixRow(QStringLiteral("运输工具"));
                d.mkDepartName->setFocus();
                QTest::keyClick(&d, Qt::Key_Return);
            }
            d.cbxNum->setCurrentIndex(c.first - 1);
            d.bbOk->click();
        });
        int first = 0, second = 0;
        QString id;
        AskFixConditions(c.mode, first, second, id, QStringLiteral("固定资产折旧表"), &mainWindow());
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(id, c.id);
    }
}

TEST_F(AssetsOfTheDemoBooks, TheBusinessSubjectsFindTheCardsEqualToTheLedger)
{
    bool shown = false;
    QStringList messages;
    WhenModalShows<TfrmFixSet>([&](TfrmFixSet &w) {
        shown = true;
        const auto cell = [&w](int row, int column) { return w.GdgCheck->item(row, column)->text(); };
        EXPECT_EQ(cell(0, 1), QStringLiteral("固定资产"));
        EXPECT_EQ(cell(0, 2), QStringLiteral("120000.00"));
        EXPECT_EQ(cell(0, 4), QStringLiteral("120000.00"));
        EXPECT_EQ(cell(1, 2), QStringLiteral("30000.00"));
        EXPECT_EQ(cell(1, 4), QStringLiteral("30000.00")) << "1602 on its credit side";
        EXPECT_FALSE(w.CheckRowDiffers(0));
        EXPECT_FALSE(w.CheckRowDiffers(1));

        // A class cannot be chosen; a leaf shows below its parent.
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok"), QStringLiteral("myok"), QStringLiteral("myok")});
        ChooseSubjectInSelector(QStringLiteral("0000400007"));
        w.ChooseSubject(2);
        EXPECT_TRUE(w.SubjectAccountID(2).isEmpty());
        ChooseSubjectInSelector(QStringLiteral("000040000700001"));
        w.ChooseSubject(2);
        EXPECT_EQ(w.GdgSubject->item(2, 2)->text(), QStringLiteral("管理费用->办公费"));
        w.PageControl1->setCurrentIndex(1);
        w.BitBtn3->click();   // nothing on the check page
        EXPECT_TRUE(w.isVisible());
        w.PageControl1->setCurrentIndex(0);
        w.BitBtn3->click();
        for (const TShownMessage &e : script.Shown)
            messages << e.Text;
    });
    mainWindow().RunCommand(QStringLiteral("业务核算科目"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("设置会计科目会使账务产生影响，确定设置科目吗？"), QStringLiteral("选择的科目必须是末级科目。"),
                                     QStringLiteral("设置会计科目会使账务产生影响，确定设置科目吗？"), QStringLiteral("是否保存科目设置的修改？"),
                                     QStringLiteral("科目设置修改完成。")}));
    EXPECT_EQ(QueryScalar(dm(), QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = '00003'")),
              QStringLiteral("000040000700001"));
}
