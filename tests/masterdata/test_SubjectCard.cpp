// The subject card against the demonstration set: its checks and messages, what it sends,
// and the server's refusals it shows.

#include "CardsServer.h"

#include "QueryDataSet.h"
#include "SetState.h"
#include "uAccBasicAInfo.h"
#include "uMessageForm.h"

namespace {

// Reads one AAAAAGE row by SelfID, which arg substitutes for %1, with the joined class name as
// MtypeName and an empty WaibiName. Each card is built from such a row, and one test swaps the
// isnull expression for a literal so the row carries a name the join would not give.
const QString kSubjectRow = QStringLiteral(
    "select a.*, isnull(m.LongName, '') as MtypeName, '' as WaibiName from AAAAAGE a "
    "left join AAAAAIJ m on m.SelfID = a.CheckMtypeID where a.SelfID = '%1'");

class SubjectCard : public CardsServerTest
{
protected:
    TSubjectCardSettings settings()
    {
        // The static local loads the settings once for the whole test run. Each call returns a
        // copy, so every card starts from the settings as loaded.
        static const TSubjectCardSettings loaded = LoadSubjectCardSettings();
        return loaded;
    }
};

} // namespace

TEST_F(SubjectCard, ChecksRunInOrderAndKeepTheCardOpen)
{
    auto row = Rows(kSubjectRow.arg("000010000400001"));
    struct Case {
        const char *what;
        std::function<void(TInfoaForm &)> fill;
        const char *title;
        const char *text;
    } cases[] = {
        {"blank full name", [](TInfoaForm &c) { c.EditFull->setText("  "); }, "警告！", "科目全名不能全为空!"},
        {"blank code", [](TInfoaForm &c) { c.EditCode->clear(); }, "警告！", "科目编号不能全为空!"},
        {"letter in the code", [](TInfoaForm &c) { c.EditCode->setText("1002A3"); }, "警告！", "科目编号里面不能有非0~9的字母出现！"},
        {"quantity without unit", [](TInfoaForm &c) { c.CheckQtyBox->click(); }, "提示", "如果您选择了核算数量，就必须录入单位信息！"},
        {"project without class", [](TInfoaForm &c) { c.CheckXmBox->click(); }, "提示", "如果您选择了核算项目，就必须选择项目大类信息！"},
        {"a fourth kind",
         [](TInfoaForm &c) {
             // Four kinds of auxiliary accounting are checked at once. The unit is also enabled
             // and filled, so the quantity-without-unit check passes and only the more-than-three
             // rule is left to refuse.
             for (QCheckBox *b : {c.CheckDepBox, c.CheckEtypeBox, c.CheckClientBox, c.CheckQtyBox})
                 b->setChecked(true);
             c.EditDanwei->setEnabled(true);
             c.EditDanwei->setText("个");
         },
         "提示", "辅助核算种类的数量（不包括使用外币和核算现金流量）不能超过三个，请您重新选择！"},
    };
    // Each case starts from a fresh card on the same row with the valid code 100299, so only the
    // case's own change can fail. Exactly one message per case shows that checking stops at the
    // first refusal.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TInfoaForm card(1, 1, 'A', row.get(), settings());
        ASSERT_TRUE(card.Prepare());
        card.EditCode->setText("100299");
        c.fill(card);
        // "myok" answers the one expected message. Result staying false shows the card did not
        // accept the input.
        TMessageFormScript script({"myok"});
        card.Ok_Button->click();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Caption, QString::fromUtf8(c.title));
        EXPECT_EQ(script.Shown[0].Text, QString::fromUtf8(c.text));
        EXPECT_FALSE(card.Result());
    }
    // None of the refused cards wrote the code, so no row with 100299 exists after the loop.
    EXPECT_EQ(Value("select count(*) from AAAAAGE where CodeName = '100299'").toInt(), 0);
}

TEST_F(SubjectCard, AddsBesideTheRowAndShowsTheServersRefusal)
{
    auto row = Rows(kSubjectRow.arg("000010000400001"));
    TInfoaForm card(1, 1, 'A', row.get(), settings());
    ASSERT_TRUE(card.Prepare());
    // IdText is the first ten characters of the row's fifteen-character SelfID 000010000400001, so
    // the new subject is added beside that row.
    EXPECT_EQ(card.IdText(), QStringLiteral("0000100004"));
    EXPECT_TRUE(card.CheckJtypeBox->isVisibleTo(&card));   // under the bank deposits
    EXPECT_TRUE(card.CheckJtypeBox->isChecked());
    card.EditFull->setText("招商银行");
    // Short name and pinyin are cleared, so saving has to derive them from the full name; the
    // saved row checks both below.
    card.EditName->clear();
    card.EditPiyi->clear();
    // A seven-digit code is refused. The message need only contain the length requirement, and the
    // card stays open with its fields for the second try.
    card.EditCode->setText("1002031");
    {
        TMessageFormScript script({"myok"});
        card.Ok_Button->click();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("提示"));
        EXPECT_TRUE(script.Shown[0].Text.contains(QStringLiteral("长度应为6位"))) << script.Shown[0].Text.toStdString();
        EXPECT_FALSE(card.Result());
    }
    card.EditCode->setText("100203");
    TMessageFormScript script;
    card.Ok_Button->click();
    // The script was given no answers, so an empty Shown list proves the save passed without any
    // message.
    EXPECT_TRUE(script.Shown.isEmpty());
    EXPECT_TRUE(card.Result());
    auto saved = Rows("select SelfID, ShortName, Bopomofo, CheckJtype from AAAAAGE where CodeName = '100203'");
    ASSERT_EQ(saved->RecordCount(), 1);
    // The new SelfID keeps the row's ten-character prefix 0000100004 and ends in 00003.
    EXPECT_EQ(saved->FieldByName("SelfID").AsString(), QStringLiteral("000010000400003"));
    EXPECT_EQ(saved->FieldByName("ShortName").AsString(), QStringLiteral("招商"));   // four bytes of the full name
    // The pinyin is the initials of the four characters of the full name.
    EXPECT_EQ(saved->FieldByName("Bopomofo").AsString(), QStringLiteral("ZSYH"));
    // The deposit box, which was shown and checked for this parent, is saved as 1.
    EXPECT_EQ(saved->FieldByName("CheckJtype").AsInteger(), 1);
}

TEST_F(SubjectCard, AProjectClassMissingFromTheListIsShownAsNoneAndKept)
{
    // The subject gets class 00002 before its row is read. The row read next then has its class
    // name replaced by a literal that the class list lacks.
    ASSERT_TRUE(OpenSqlIntoDataSet("update AAAAAGE set CheckMtype = 1, CheckMtypeID = '00002' where SelfID = '000040000700003'", nullptr));
    // The caller's row carries a class name that the list no longer has.
    auto row = Rows(kSubjectRow.arg("000040000700003").replace("isnull(m.LongName, '')", "'旧项目大类'"));
    TInfoaForm card(1, 1, 'M', row.get(), settings());
    ASSERT_TRUE(card.Prepare());
    EXPECT_TRUE(card.CheckXmBox->isChecked());
    // A name the list does not have selects no entry (index -1), while the project box itself
    // stays checked.
    EXPECT_EQ(card.XiangMuBox->currentIndex(), -1);
    card.EditMemo->setText("改备注");
    TMessageFormScript script;
    card.Ok_Button->click();
    EXPECT_TRUE(card.Result());
    auto saved = Rows("select CheckMtypeID, Memo from AAAAAGE where SelfID = '000040000700003'");
    // Saving an unrelated memo change keeps the stored class ID 00002; the empty selection does
    // not clear it.
    EXPECT_EQ(saved->FieldByName("CheckMtypeID").AsString(), QStringLiteral("00002"));
    EXPECT_EQ(saved->FieldByName("Memo").AsString(), QStringLiteral("改备注"));
}

TEST_F(SubjectCard, ASubjectWithBalancesIsNotClassifiedAndAUsedOneKeepsItsAuxiliaryAccounting)
{
    // The balance is written before the row is read, so the row the cards get carries it.
    ASSERT_TRUE(OpenSqlIntoDataSet("update AAAAAGE set DEBITTTL00 = 500 where SelfID = '000040000700004'", nullptr));
    auto row = Rows(kSubjectRow.arg("000040000700004"));
    {
        TInfoaForm card(1, 0, 'S', row.get(), settings());
        TMessageFormScript script({"myok"});
        // In mode 'S' the balance makes Prepare fail after exactly one message.
        EXPECT_FALSE(card.Prepare());
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("科目还有余额，不能分类！"));
    }
    // Books not open: the boxes stay usable.
    {
        TInfoaForm card(1, 0, 'M', row.get(), settings());
        ASSERT_TRUE(card.Prepare());
        EXPECT_TRUE(card.CheckDepBox->isEnabled());
    }
    // Writing the flag is not enough on its own: the card reads it through SetState, which the
    // refresh below brings up to date.
    ExecAsServer("update AAAAAHJ set Value = '1' where Name = 'INIOVER'");
    SetState::Refresh();   // as the next command does
    TInfoaForm card(1, 0, 'M', row.get(), settings());
    ASSERT_TRUE(card.Prepare());
    // With the books open, every auxiliary box and both combo boxes are disabled, while the cash
    // box and the name field stay editable.
    for (QWidget *box : std::initializer_list<QWidget *>{card.CheckDepBox, card.CheckEtypeBox, card.CheckClientBox, card.CheckBtypeBox,
                                                         card.CheckQtyBox, card.CheckXmBox, card.CheckWBBox, card.XiangMuBox, card.WaiBiBox})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_TRUE(card.CheckCashBox->isEnabled());
    EXPECT_TRUE(card.EditFull->isEnabled());
    // Restores the flag so the books read as not open again.
    ExecAsServer("update AAAAAHJ set Value = '0' where Name = 'INIOVER'");
}

TEST_F(SubjectCard, AProfitAndLossSubjectIsFiledUnderTheRootTheUserPicks)
{
    auto row = Rows(kSubjectRow.arg("0000300001"));   // a first-level income subject
    TInfoaForm card(1, 0, 'A', row.get(), settings());
    ASSERT_TRUE(card.Prepare());
    // For this first-level subject the card shows the root choice, set to the row's own kind.
    EXPECT_TRUE(card.Class_ComboBox->isVisibleTo(&card));
    EXPECT_EQ(card.Class_ComboBox->currentText(), QStringLiteral("收入类"));
    card.Class_ComboBox->setCurrentIndex(1);
    card.EditFull->setText("研发支出");
    card.EditCode->setText("5699");
    TMessageFormScript script;
    card.Ok_Button->click();
    EXPECT_TRUE(script.Shown.isEmpty());
    // Choosing entry 1 filed the subject under root 00004, not under the 00003 that begins the
    // row's SelfID 0000300001.
    EXPECT_EQ(Value("select ParentID from AAAAAGE where CodeName = '5699'").toString(), QStringLiteral("00004"));
}

TEST_F(SubjectCard, EscAsksBeforeLeavingAndAReadOnlyCardJustCloses)
{
    auto row = Rows(kSubjectRow.arg("0000100003"));
    {
        // In mode 'R' OK is disabled and the fields are read-only. Escape then closes the card
        // without asking anything.
        TInfoaForm card(1, 0, 'R', row.get(), settings());
        ASSERT_TRUE(card.Prepare());
        EXPECT_FALSE(card.Ok_Button->isEnabled());
        EXPECT_TRUE(card.EditFull->isReadOnly());
        card.show();
        TMessageFormScript script;
        QTest::keyClick(card.EditFull, Qt::Key_Escape);
        EXPECT_TRUE(script.Shown.isEmpty());
        EXPECT_FALSE(card.isVisible());
    }
    TInfoaForm card(1, 0, 'M', row.get(), settings());
    ASSERT_TRUE(card.Prepare());
    EXPECT_FALSE(card.DriectionBox->isEnabled());   // a system subject keeps its direction
    card.show();
    card.EditMemo->setText("现金备注");
    // "myok" answers the save question whose caption and yes/no buttons are checked below. That
    // answer saves the memo, so Result is true and the row holds the new text.
    TMessageFormScript script({"myok"});
    QTest::keyClick(card.EditCode, Qt::Key_Escape);
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("是否保存才编辑的基本信息？"));
    EXPECT_EQ(script.Shown[0].Buttons, QStringLiteral("myyesno"));
    EXPECT_TRUE(card.Result());
    EXPECT_EQ(Value("select Memo from AAAAAGE where SelfID = '0000100003'").toString(), QStringLiteral("现金备注"));
}
