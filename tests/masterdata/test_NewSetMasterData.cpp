// A new account set as a new customer gets it: the standard chart and no other master data.
// The first department, unit, employee and settlement mode come in through the windows.

#include "LoggedInTest.h"
#include "WhenModalShows.h"
#include "GroupRights.h"

#include "StringExGrid.h"
#include "uAccBasicCInfo.h"
#include "uAccBasicDInfo.h"
#include "uAccBasicEInfo.h"
#include "uAccBasicInfoList.h"
#include "uAccBasicAInfo.h"
#include "uFixedAssetsOperationCheckSetup.h"
#include "uAccSelBasicInfo.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QTableWidget>
#include <QTest>

namespace {

// Fills the next card of type T and saves it; a list then opens the next card, which is
// cancelled.
template <class T> void SaveOneCard(std::function<void(T &)> fill, bool nextCardFollows = true)
{
    // The handler waits for the card that the caller's action opens next.
    WhenModalShows<T>([fill, nextCardFollows](T &card) {
        fill(card);
        // Registered before Ok: the save makes the list open another card at once, and only a
        // handler already waiting can cancel it.
        if (nextCardFollows)
            WhenModalShows<T>([](T &next) { next.Cancel_Button->click(); });
        // Ok comes last, so the fields and the follow-up handler are in place when the save runs.
        card.Ok_Button->click();
    });
}

// Chinese text as an input method commits it into the box, after what it holds.
void CommitText(QLineEdit *box, const QString &text)
{
    // A commit event goes through the box's own input handling, unlike setText, so code that
    // reacts to typed text sees it.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

class NewSetMasterData : public LoggedInTest
{
public:
    // Logs in on its own server with a new standard set. Each test starts with the chart and no
    // other master data.
    NewSetMasterData() : LoggedInTest(LoginOnOwnServer(LoginSet::NewStandard)) {}

protected:
    // Runs a menu command by its caption and returns the list window that became active, or null.
    TfrmAccBasicInfoList *OpenList(const QString &command)
    {
        mainWindow().RunCommand(command);
        return activeWindow<TfrmAccBasicInfoList>();
    }
    // The full names of the shown level, up to the first empty row.
    static QStringList Names(const TfrmAccBasicInfoList &list, int column = 2)
    {
        // Row 0 is the header. The grid keeps blank rows below the data, so the first empty code
        // cell ends the level.
        QStringList names;
        for (int row = 1; row < list.MainGrid->RowCount() && !list.MainGrid->Cells(0, row).isEmpty(); ++row)
            names << list.MainGrid->Cells(column, row);
        return names;
    }
    // Puts the list on the row of that code.
    static void SelectCode(TfrmAccBasicInfoList &list, const QString &code)
    {
        // indexOf gives -1 for a missing code, so row becomes 0 and the assertion names that code.
        const int row = int(Names(list, 1).indexOf(code)) + 1;
        ASSERT_GT(row, 0) << code.toStdString();
        list.MainGrid->SetRow(row);
        // The row state is updated as well, so the toolbar follows the new row.
        list.UpdateRowState(row);
    }
    // 分类 of the subject of that code on the shown tab: its first child, of that code and name.
    void SplitSubject(TfrmAccBasicInfoList &list, const QString &code, const QString &childCode, const QString &childName)
    {
        // A missing code ends the helper here, before 分类 could open a card with no handler
        // waiting.
        ASSERT_NO_FATAL_FAILURE(SelectCode(list, code));
        WhenModalShows<TInfoaForm>([childCode, childName](TInfoaForm &card) {
            card.EditCode->setText(childCode);
            card.EditFull->setText(childName);
            card.Ok_Button->click();
        });
        // 分类 on a subject without children opens the card of its first child.
        list.tbClass->trigger();
        ASSERT_TRUE(Names(list, 1).contains(childCode)) << childCode.toStdString();
    }
    // The first employee of the set, through 职员资料; his id.
    QString AddEmployee(const QString &name)
    {
        TfrmAccBasicInfoList *employees = OpenList(QStringLiteral("职员资料"));
        EXPECT_NE(employees, nullptr);
        // EXPECT and not ASSERT, because this helper returns a value; the caller sees an empty id.
        if (!employees)
            return QString();
        SaveOneCard<TfrmAccBasicEInfo>([name](TfrmAccBasicEInfo &card) { card.EditFull->setText(name); });
        employees->tbAdd->trigger();
        // The id is read back by the name given, which the tests keep unique.
        return Scalar(QStringLiteral("SELECT SelfID FROM AAAAADG WHERE LongName = '%1'").arg(name));
    }
};

} // namespace

TEST_F(NewSetMasterData, EmptyListsAddTheirFirstRecord)
{
    TfrmAccBasicInfoList *departments = OpenList(QStringLiteral("部门资料"));
    ASSERT_NE(departments, nullptr);
    // The new set has no departments, so the list starts empty.
    ASSERT_TRUE(Names(*departments).isEmpty());
    SaveOneCard<TfrmAccBasicDInfo>([](TfrmAccBasicDInfo &card) {
        card.EditName->setText(QStringLiteral("财务部"));
        card.EditCode->setText(QStringLiteral("01"));
    });
    // 增加 on an empty list still reaches the card and saves the first record.
    departments->tbAdd->trigger();
    EXPECT_EQ(Names(*departments), QStringList{QStringLiteral("财务部")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ParentID FROM AAAAABS WHERE LongName = '财务部'")), QStringLiteral("00000"));

    // By the keyboard: Insert in the grid.
    TfrmAccBasicInfoList *units = OpenList(QStringLiteral("往来单位"));
    ASSERT_NE(units, nullptr);
    ASSERT_TRUE(Names(*units).isEmpty());
    SaveOneCard<TInfoCForm>([](TInfoCForm &card) { card.FullNameEdit->setText(QStringLiteral("华南机械厂")); });
    // The grid needs the focus for Insert to act as 增加.
    units->MainGrid->setFocus();
    QTest::keyClick(units->MainGrid, Qt::Key_Insert);
    EXPECT_EQ(Names(*units), QStringList{QStringLiteral("华南机械厂")});

    TfrmAccBasicInfoList *employees = OpenList(QStringLiteral("职员资料"));
    ASSERT_NE(employees, nullptr);
    ASSERT_TRUE(Names(*employees).isEmpty());
    SaveOneCard<TfrmAccBasicEInfo>([](TfrmAccBasicEInfo &card) { card.EditFull->setText(QStringLiteral("李会计")); });
    employees->tbAdd->trigger();
    EXPECT_EQ(Names(*employees), QStringList{QStringLiteral("李会计")});

    // A second record beside the first still goes the old road.
    SaveOneCard<TfrmAccBasicDInfo>([](TfrmAccBasicDInfo &card) {
        card.EditName->setText(QStringLiteral("销售部"));
        card.EditCode->setText(QStringLiteral("02"));
    });
    mainWindow().RunCommand(QStringLiteral("部门资料"));
    ASSERT_EQ(activeWindow<TfrmAccBasicInfoList>(), departments);
    // With a record beside the current row, 增加 opens the card the usual way.
    departments->tbAdd->trigger();
    EXPECT_EQ(Names(*departments), QStringList({QStringLiteral("财务部"), QStringLiteral("销售部")}));
}

TEST_F(NewSetMasterData, TheSettlementPickerAddsTheFirstMode)
{
    TAccBaseArray chosen;
    WhenModalShows<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo &picker) {
        // From the picker no second card follows the save.
        SaveOneCard<TfrmAccBasicJInfo>([](TfrmAccBasicJInfo &card) {
            card.EditName->setText(QStringLiteral("转账支票"));
            card.EditCode->setText(QStringLiteral("02"));
        }, false);
        picker.tbAdd->trigger();
        // The picker closes without a choice; the new row is checked in the table instead.
        picker.reject();
    });
    // The call blocks in the picker until the handler rejects it.
    SelectBasicInfo('Q', 'J', '0', QString(), QString(), QString(), 0, chosen);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT LongName FROM AAAAAIK WHERE ParentID = '00000' AND deleted = 0")),
              QStringLiteral("转账支票"));
}

TEST_F(NewSetMasterData, ASplitSubjectTakesItsRoleToItsFirstChild)
{
    TfrmAccBasicInfoList *chart = OpenList(QStringLiteral("会计科目"));
    ASSERT_NE(chart, nullptr);
    chart->Main_PageControl->setCurrentIndex(1);   // 负债类
    // 2211 gets its first child, 221101.
    ASSERT_NO_FATAL_FAILURE(SplitSubject(*chart, QStringLiteral("2211"), QStringLiteral("221101"), QStringLiteral("工资")));
    const QString child = Scalar(QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE CodeName = '221101'"));
    // The role row ACCOUNT_SHOULD_WAGE_ID now points at the child instead of 2211.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ProjectNameEn = 'ACCOUNT_SHOULD_WAGE_ID'")), child);

    // The bank subject stays the cashier's root when it gets its first account.
    chart->Main_PageControl->setCurrentIndex(0);   // 资产类
    // The bank id is read before the split, to compare with the role afterwards.
    const QString bank = Scalar(QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1002'"));
    ASSERT_NO_FATAL_FAILURE(SplitSubject(*chart, QStringLiteral("1002"), QStringLiteral("100201"), QStringLiteral("工商银行")));
    // Unlike the wage role, the cash-bank role keeps the parent 1002.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ProjectNameEn = 'ACCOUNT_CASH_BANK_ID'")), bank);

    // 业务核算科目 shows the role where the user can set it.
    QStringList shown;
    WhenModalShows<TfrmFixSet>([&shown](TfrmFixSet &window) {
        // Column 1 of GdgSubject holds the subject name and column 2 the role as shown. Every
        // matching row is collected, so a duplicate would show as two entries.
        for (int row = 0; row < window.GdgSubject->rowCount(); ++row)
            if (const QTableWidgetItem *item = window.GdgSubject->item(row, 1); item && item->text() == QStringLiteral("应付职工薪酬"))
                shown << window.GdgSubject->item(row, 2)->text();
        window.reject();
    });
    mainWindow().RunCommand(QStringLiteral("业务核算科目"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("应付职工薪酬->工资")});
}

TEST_F(NewSetMasterData, ABankSubjectUsesSettlementModesByEitherRoad)
{
    TfrmAccBasicInfoList *chart = OpenList(QStringLiteral("会计科目"));
    ASSERT_NE(chart, nullptr);
    ASSERT_NO_FATAL_FAILURE(SplitSubject(*chart, QStringLiteral("1002"), QStringLiteral("100201"), QStringLiteral("工商银行")));
    // This card is for the second account, added by 增加 beside the first.
    SaveOneCard<TInfoaForm>([](TInfoaForm &card) {
        card.EditCode->setText(QStringLiteral("100202"));
        card.EditFull->setText(QStringLiteral("建设银行"));
    });
    // With 100201 current, 增加 opens a card at its level and not below it.
    ASSERT_NO_FATAL_FAILURE(SelectCode(*chart, QStringLiteral("100201")));
    chart->tbAdd->trigger();
    // Both accounts must carry CheckJtype 1: the one split off and the one added beside it.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CheckJtype FROM AAAAAGE WHERE CodeName = '100201'")), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CheckJtype FROM AAAAAGE WHERE CodeName = '100202'")), QStringLiteral("1"));
}

TEST_F(NewSetMasterData, AnEmptyListTheOperatorMayNotFillSaysWhoCan)
{
    const QString maker = AddEmployee(QStringLiteral("王制单"));
    ASSERT_FALSE(maker.isEmpty());
    QString rights = kWideRights;
    // The rights string is indexed from 1, so right 340 is character 339; a space replaces its
    // flag.
    rights[340 - 1] = u' ';
    addOperatorInOwnGroup(maker, rights);
    changeOperator(QStringLiteral("王制单"));

    // Answers the next message box with myok and records its text.
    TMessageFormScript script({QStringLiteral("myok")});
    TAccBaseArray chosen;
    WhenModalShows<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo &picker) {
        picker.tbAdd->trigger();
        picker.reject();
    });
    SelectBasicInfo('Q', 'J', '0', QString(), QString(), QString(), 0, chosen);
    // One message only: the refusal that names where the first record must be added.
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("[基本信息]-[结算方式]还没有任何记录，您没有新增的权限。\r"
                                                   "请系统管理员或有此权限的操作员先在那里增加。"));
}

TEST_F(NewSetMasterData, AfterASaveTheNextUnitCardStartsEmpty)
{
    TfrmAccBasicInfoList *units = OpenList(QStringLiteral("往来单位"));
    ASSERT_NE(units, nullptr);
    SaveOneCard<TInfoCForm>([](TInfoCForm &card) {
        card.FullNameEdit->setText(QStringLiteral("华北商贸公司"));
        // One Down moves the unit type off its first entry.
        QTest::keyClick(card.cbxUnitType, Qt::Key_Down);   // 客　户
    });
    units->tbAdd->trigger();
    ASSERT_EQ(Names(*units), QStringList{QStringLiteral("华北商贸公司")});

    // 增加 beside the customer: the first card starts from it, the user makes a supplier of
    // it; the card after the save shows nothing of either.
    QString nextName, nextType;
    WhenModalShows<TInfoCForm>([&](TInfoCForm &card) {
        EXPECT_EQ(card.FullNameEdit->text(), QStringLiteral("华北商贸公司"));
        card.FullNameEdit->setText(QStringLiteral("江南钢材厂"));
        QTest::keyClick(card.cbxUnitType, Qt::Key_Down);   // 供应商
        // The card that follows the save is read, then cancelled.
        WhenModalShows<TInfoCForm>([&](TInfoCForm &next) {
            nextName = next.FullNameEdit->text();
            nextType = next.cbxUnitType->currentText();
            next.Cancel_Button->click();
        });
        card.Ok_Button->click();
    });
    // Row 1 is the customer, so the card starts from it.
    units->MainGrid->SetRow(1);
    units->tbAdd->trigger();
    EXPECT_EQ(nextName, QString());
    EXPECT_EQ(nextType, QStringLiteral("所　有"));
    // isClient stores the type: 2 for the unit turned into a supplier, 1 for the customer.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT isClient FROM AAAAABY WHERE LongName = '江南钢材厂'")), QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT isClient FROM AAAAABY WHERE LongName = '华北商贸公司'")), QStringLiteral("1"));
}

TEST_F(NewSetMasterData, ADepartmentTypedIntoTheEmployeeCardIsTheOneSaved)
{
    TfrmAccBasicInfoList *departments = OpenList(QStringLiteral("部门资料"));
    ASSERT_NE(departments, nullptr);
    // Two departments, 01 and 02, are added one after the other through the same list.
    for (const auto &[name, code] : {std::pair{"财务部", "01"}, std::pair{"销售部", "02"}}) {
        SaveOneCard<TfrmAccBasicDInfo>([name, code](TfrmAccBasicDInfo &card) {
            card.EditName->setText(QString::fromUtf8(name));
            card.EditCode->setText(QString::fromUtf8(code));
        });
        departments->tbAdd->trigger();
    }
    // Their ids are read back to compare with BranchID below.
    const QString finance = Scalar(QStringLiteral("SELECT SelfID FROM AAAAABS WHERE LongName = '财务部'"));
    const QString sales = Scalar(QStringLiteral("SELECT SelfID FROM AAAAABS WHERE LongName = '销售部'"));
    ASSERT_FALSE(finance.isEmpty());
    ASSERT_FALSE(sales.isEmpty());

    // By name, as an input method types it.
    TfrmAccBasicInfoList *employees = OpenList(QStringLiteral("职员资料"));
    ASSERT_NE(employees, nullptr);
    SaveOneCard<TfrmAccBasicEInfo>([](TfrmAccBasicEInfo &card) {
        card.EditFull->setText(QStringLiteral("张出纳"));
        // CommitText and not setText, so the card resolves the typed name to a department.
        CommitText(card.EditDarp, QStringLiteral("财务部"));
    });
    employees->tbAdd->trigger();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT BranchID FROM AAAAADG WHERE LongName = '张出纳'")), finance);

    // Beside him the card starts with his department; the code typed over it wins.
    SaveOneCard<TfrmAccBasicEInfo>([](TfrmAccBasicEInfo &card) {
        EXPECT_EQ(card.EditDarp->text(), QStringLiteral("财务部"));
        card.EditFull->setText(QStringLiteral("刘销售"));
        // selectAll and then typing replaces the copied name; the code 02 must win over it.
        card.EditDarp->selectAll();
        QTest::keyClicks(card.EditDarp, QStringLiteral("02"));
    });
    // Row 1 is 张出纳, the employee the new card starts from.
    employees->MainGrid->SetRow(1);
    employees->tbAdd->trigger();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT BranchID FROM AAAAADG WHERE LongName = '刘销售'")), sales);
}

TEST_F(NewSetMasterData, AClassTakesAMemberThrough分类AndTheListGoesBackUp)
{
    TfrmAccBasicInfoList *chart = OpenList(QStringLiteral("会计科目"));
    ASSERT_NE(chart, nullptr);
    chart->Main_PageControl->setCurrentIndex(1);   // 负债类
    // At the tab's own level there is nothing above, so 上级 is disabled.
    EXPECT_FALSE(chart->tbUp->isEnabled());
    const QString taxes = Scalar(QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE CodeName = '2221'"));

    // 分类 on 应交税费, a class already: its list, and the card of one more member.
    ASSERT_NO_FATAL_FAILURE(SelectCode(*chart, QStringLiteral("2221")));
    SaveOneCard<TInfoaForm>([](TInfoaForm &card) {
        card.EditCode->setText(QStringLiteral("222190"));
        card.EditFull->setText(QStringLiteral("应交房产税"));
    });
    chart->tbClass->trigger();
    // The list's ParentID is now 2221's SelfID.
    EXPECT_EQ(chart->ParentID(), taxes);
    EXPECT_TRUE(Names(*chart).contains(QStringLiteral("应交房产税")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ParentID FROM AAAAAGE WHERE CodeName = '222190'")), taxes);

    // 上级 goes back to the tab's list and is then disabled.
    ASSERT_TRUE(chart->tbUp->isEnabled());
    chart->tbUp->trigger();
    EXPECT_TRUE(Names(*chart, 1).contains(QStringLiteral("2221")));
    EXPECT_FALSE(chart->tbUp->isEnabled());

    // The code of a member typed beside its class: the refusal says where it belongs.
    ASSERT_NO_FATAL_FAILURE(SelectCode(*chart, QStringLiteral("2221")));
    // Answers the refusal box and records its text.
    TMessageFormScript script({QStringLiteral("myok")});
    WhenModalShows<TInfoaForm>([](TInfoaForm &card) {
        card.EditCode->setText(QStringLiteral("222191"));
        card.EditFull->setText(QStringLiteral("应交土地使用税"));
        // Ok is refused with a message; Cancel then closes the card so tbAdd returns.
        card.Ok_Button->click();
        card.Cancel_Button->click();
    });
    chart->tbAdd->trigger();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_TRUE(script.Shown[0].Text.contains(QStringLiteral("“应交税费”（2221）"))) << script.Shown[0].Text.toStdString();
}
