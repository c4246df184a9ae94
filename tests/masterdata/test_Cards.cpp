// The unit, employee, department, area, settlement-mode and project cards (and what every
// card shares) against the
// demonstration set: what they send, and the messages of their result codes.

#include "CardsServer.h"

#include "QueryDataSet.h"
#include "uAccBasicAInfo.h"
#include "uAccBasicCInfo.h"
#include "uAccBasicDInfo.h"
#include "uAccBasicEInfo.h"
#include "uAccBasicMInfo.h"
#include "uMessageForm.h"

#include <QInputMethodEvent>

namespace {

// Drives the unit, employee, department, area, settlement-mode and project cards against a server
// holding the demonstration set. Each test reads a source row with Rows, builds a card over it,
// calls Prepare, fills the edits and presses OK through PressOk. PressOk scripts every message box
// to answer "myok" and returns their texts. The tests then read the tables back with Rows or
// Value, so each case checks both the messages the card showed and what the server stored.
class Cards : public CardsServerTest
{
protected:
    // Presses OK; the texts of the boxes it showed.
    template <typename Card>
    QStringList PressOk(Card &card)
    {
        // The script exists before the click, so every box the OK handler opens is answered and
        // recorded. It ends when PressOk returns, so boxes shown later are not captured here.
        TMessageFormScript script({"myok"});
        card.Ok_Button->click();
        QStringList texts;
        for (const TShownMessage &m : script.Shown)
            texts << m.Text;
        return texts;
    }
};

// AreaName is the area's long name, or empty when the unit has no matching area, because the unit
// card shows it in AreaEdit. %1 is the unit's SelfID.
const QString kUnitRow = QStringLiteral("select u.*, isnull(a.LongName, '') as AreaName from AAAAABY u left join AAAAAAJ a on a.SelfID = u.AreaID "
                                        "where u.SelfID = '%1'");

} // namespace

TEST_F(Cards, AUnitBesideAnotherStartsFromItNamesItselfAndLeavesAClearedAreaEmpty)
{
    auto row = Rows(kUnitRow.arg("0000200001"));
    // The check that clearing the area leaves it empty only means something if the source unit has
    // an area.
    ASSERT_FALSE(row->FieldByName("AreaID").AsString().isEmpty());
    TInfoCForm card(1, 1, 'A', row.get());
    ASSERT_TRUE(card.Prepare());
    // Adding beside 0000200001 shows 00002, the first five characters of the source's SelfID.
    EXPECT_EQ(card.IdText(), QStringLiteral("00002"));
    EXPECT_TRUE(card.NameEdit->text().isEmpty());
    EXPECT_EQ(card.AreaEdit->text(), row->FieldByName("AreaName").AsString());
    card.FullNameEdit->setText("南京新华电器有限公司");
    card.UserCodeEdit->setText("0209");
    // Ctrl+A then Delete empties the area box. The card then drops AreaID, and the saved row has
    // an empty AreaID.
    QTest::keyClick(card.AreaEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(card.AreaEdit, Qt::Key_Delete);
    EXPECT_TRUE(card.AreaID().isEmpty());
    EXPECT_TRUE(PressOk(card).isEmpty());
    EXPECT_TRUE(card.Result());
    auto saved = Rows("select ShortName, AreaID, isClient, prepPrice from AAAAABY where CodeName = '0209'");
    ASSERT_EQ(saved->RecordCount(), 1);
    // ShortName is not typed; it comes out as 南京, the first two characters of the full name.
    EXPECT_EQ(saved->FieldByName("ShortName").AsString(), QStringLiteral("南京"));
    EXPECT_EQ(saved->FieldByName("AreaID").AsString(), QString());
    // The unit kind is not chosen on the card; the new unit takes isClient from the row it was
    // copied from.
    EXPECT_EQ(saved->FieldByName("isClient").AsInteger(), row->FieldByName("isClient").AsInteger());

    // The same again: the server's -4 is shown with the card's text.
    TInfoCForm again(1, 1, 'A', row.get());
    // Same full name and code as the unit just saved, so the server refuses the save and the
    // card's text for that code is shown.
    ASSERT_TRUE(again.Prepare());
    again.FullNameEdit->setText("南京新华电器有限公司");
    again.UserCodeEdit->setText("0209");
    EXPECT_EQ(PressOk(again), QStringList{QStringLiteral("数据库中已经有相同的记录！")});
    EXPECT_FALSE(again.Result());
}

TEST_F(Cards, AStoreKeepsItsTypeAndAChangedUnitIsReported)
{
    // Type 5 is the store type the refusal below names. It shows as index 0 in cbxUnitType.
    ASSERT_TRUE(OpenSqlIntoDataSet("update AAAAABY set isClient = 5 where SelfID = '0000200003'", nullptr));
    auto row = Rows(kUnitRow.arg("0000200003"));
    TInfoCForm card(1, 0, 'M', row.get());
    ASSERT_TRUE(card.Prepare());
    EXPECT_EQ(card.cbxUnitType->currentIndex(), 0);
    {
        TMessageFormScript script({"myok"});
        card.cbxUnitType->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated in Qt, so the signal is sent by hand to
        // reach the card's check.
        emit card.cbxUnitType->activated(1);
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("此往来单位类型为门店，不能更改!"));
    }
    // The refused change is undone: the card still reports type 5 and saves it.
    EXPECT_EQ(card.UnitType(), 5);
    card.TelEdit->setText("022-1");
    EXPECT_TRUE(PressOk(card).isEmpty());
    EXPECT_TRUE(card.Result());
    EXPECT_EQ(Value("select Telephone from AAAAABY where SelfID = '0000200003'").toString(), QStringLiteral("022-1"));
}

TEST_F(Cards, ResultCodesShowTheCardsMessages)
{
    // The source rows live outside the lambdas, which capture them by reference.
    auto departments = Rows("select * from AAAAABS where SelfID = '00002'");
    auto modes = Rows("select * from AAAAAIK where SelfID = '00005'");
    struct Case {
        const char *what;
        std::function<QStringList()> save;
        QStringList shown;
    } cases[] = {
        {"department repeating a name",
         [&] {
             // The code 09 makes this copy match another department, so the configuration message
             // is shown.
             TfrmAccBasicDInfo card(1, 1, 'A', departments.get());
             card.Prepare();
             card.EditCode->setText("09");
             return PressOk(card);
         },
         {"此记录的编号和全名与其它记录相同，与你的配置不符！\r请更改记录或在基本信息设置模块更改配置！"}},
        {"settlement mode repeated",
         [&] {
             // An untouched copy of mode 00005 repeats it exactly.
             TfrmAccBasicJInfo card(1, 1, 'A', modes.get());
             card.Prepare();
             return PressOk(card);
         },
         {"数据库中已经有相同的记录！"}},
        {"settlement mode repeating a code",
         [&] {
             TfrmAccBasicJInfo card(1, 1, 'A', modes.get());
             card.Prepare();
             // A new name with the copied code: only the code repeats.
             card.EditName->setText("信汇");
             return PressOk(card);
         },
         {"此记录的编号和全名与其它记录相同！"}},
        {"area without a name",
         [&] {
             // 'F' with no source row opens an empty card, so OK meets the empty name first.
             TfrmAccBasicZInfo card(0, 0, 'F', nullptr);
             card.Prepare();
             return PressOk(card);
         },
         {"全名不能为空!"}},
        {"employee under an operator",
         [&] {
             auto operators = Rows("select e.*, '' as BranchName from AAAAADG e where SelfID = '00002'");
             // 'S' under 00002, an employee who is an operator, is refused before anything is
             // saved.
             TfrmAccBasicEInfo card(1, 0, 'S', operators.get());
             card.Prepare();
             card.EditFull->setText("新职员");
             card.EditCode->setText("0999");
             return PressOk(card);
         },
         {"该职员已经是系统的操作人员，不能做分类处理！"}},
        {"new area",
         [&] {
             TfrmAccBasicZInfo card(0, 0, 'F', nullptr);
             card.Prepare();
             card.EditName->setText("西南");
             card.EditCode->setText("04");
             return PressOk(card);
         },
         {}},
    };
    // The cases run in order against one server, so the area saved by the last case is visible to
    // the check after the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.save(), c.shown);
    }
    // The query code of the saved area comes from its name: 西南 gives XN.
    EXPECT_EQ(Value("select Bopomofo from AAAAAAJ where LongName = '西南'").toString(), QStringLiteral("XN"));
}

TEST_F(Cards, TheBirthdayGoesBackAsStoredUnlessThePickerChanges)
{
    struct Case {
        const char *stored;
        QDate shown;
    } cases[] = {{"1985-07-03", {1985, 7, 3}}, {"19850703", {1900, 1, 1}}, {"1900-05-05", {1900, 1, 1}}, {"2100-01-01", {1900, 1, 1}}};
    for (const Case &c : cases)
        EXPECT_EQ(TfrmAccBasicEInfo::PickerDate(QString::fromLatin1(c.stored)), c.shown) << c.stored;

    // The compact stored form shows as 1900-01-01. Saving without touching the picker must still
    // leave "19850703" as stored.
    ASSERT_TRUE(OpenSqlIntoDataSet("update AAAAADG set BIRTHDAY = '19850703' where SelfID = '00004'", nullptr));
    auto row = Rows("select e.*, isnull(d.LongName, '') as BranchName from AAAAADG e left join AAAAABS d on d.SelfID = e.BranchID "
                    "where e.SelfID = '00004'");
    {
        TfrmAccBasicEInfo card(1, 0, 'M', row.get());
        ASSERT_TRUE(card.Prepare());
        EXPECT_EQ(card.EditBDay->date(), QDate(1900, 1, 1));
        card.EditTel->setText("139");
        EXPECT_TRUE(PressOk(card).isEmpty());
    }
    EXPECT_EQ(Value("select BIRTHDAY from AAAAADG where SelfID = '00004'").toString(), QStringLiteral("19850703"));
    {
        TfrmAccBasicEInfo card(1, 0, 'M', row.get());
        ASSERT_TRUE(card.Prepare());
        // A changed picker sends its date in dashed form. Clearing EditDarp empties BranchID.
        card.EditBDay->setDate(QDate(1990, 2, 3));
        card.EditDarp->clear();
        EXPECT_TRUE(PressOk(card).isEmpty());
    }
    auto saved = Rows("select BIRTHDAY, BranchID from AAAAADG where SelfID = '00004'");
    EXPECT_EQ(saved->FieldByName("BIRTHDAY").AsString(), QStringLiteral("1990-02-03"));
    EXPECT_EQ(saved->FieldByName("BranchID").AsString(), QString());
    // A new employee without a birthday sends none.
    TfrmAccBasicEInfo card(0, 0, 'F', nullptr);
    ASSERT_TRUE(card.Prepare());
    card.EditFull->setText("周新");
    EXPECT_TRUE(PressOk(card).isEmpty());
    EXPECT_EQ(Value("select BIRTHDAY from AAAAADG where LongName = '周新'").toString(), QString());
}

TEST_F(Cards, AProjectKeepsItsPersonAndIndicator)
{
    auto row = Rows("select p.*, isnull(e.LongName, '') as EmployeeName from AAAAAIJ p left join AAAAADG e on e.SelfID = p.FzRen "
                    "where p.SelfID = '0000100001'");
    // CardPicker returns a hook by reference. This one answers the employee picker with 00004, and
    // it is reset right after the Enter, so later cards do not reuse it.
    CardPicker() = [](QChar kind, QString &id, QString &name) {
        EXPECT_EQ(kind, QChar('E'));
        id = QStringLiteral("00004");
        name = QStringLiteral("选中的人");
        return true;
    };
    TfrmAccBasicMInfo card(1, 1, 'A', row.get());
    ASSERT_TRUE(card.Prepare());
    // The person is taken from the source row's FzRen.
    EXPECT_EQ(card.PersonID(), QStringLiteral("00002"));
    card.EditName->setText("报表平台");
    card.EditCode->setText("0103");
    QTest::keyClick(card.EditZrr, Qt::Key_Return);   // Enter opens the picker
    CardPicker() = nullptr;
    EXPECT_EQ(card.EditZrr->text(), QStringLiteral("选中的人"));
    card.CboBox_Zblx->setCurrentIndex(1);
    EXPECT_TRUE(PressOk(card).isEmpty());
    auto saved = Rows("select SelfID, FzRen, ZbLeiXing from AAAAAIJ where CodeName = '0103'");
    EXPECT_EQ(saved->FieldByName("SelfID").AsString(), QStringLiteral("0000100003"));
    EXPECT_EQ(saved->FieldByName("FzRen").AsString(), QStringLiteral("00004"));
    EXPECT_EQ(saved->FieldByName("ZbLeiXing").AsString(), QStringLiteral("0"));
}

TEST_F(Cards, TheQueryCodeFollowsATypedNameUntilTheUserTypesOne)
{
    // Each card opens on a copy of another record, as 增加 does.
    auto subjects = Rows("select a.*, '' as MtypeName, '' as WaibiName from AAAAAGE a where a.SelfID = '000010000400001'");
    auto units = Rows(kUnitRow.arg("0000200001"));
    auto departments = Rows("select * from AAAAABS where SelfID = '00002'");
    auto employees = Rows("select e.*, '' as BranchName from AAAAADG e where SelfID = '00002'");
    // Chinese comes from an input method, as on a desktop.
    auto typeChinese = [](QLineEdit *box, const QString &text) {
        // A commit-only input-method event inserts the text the way a desktop input method would.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(box, &typed);
    };
    // Selecting all and then committing replaces the name, and the query code follows it. Once the
    // user types into the query box, further name input no longer changes it.
    auto typeAName = [&](QLineEdit *name, QLineEdit *pinyin) {
        name->selectAll();
        typeChinese(name, QStringLiteral("南京新华"));
        EXPECT_EQ(pinyin->text(), QStringLiteral("NJXH"));
        QTest::keyClicks(pinyin, QStringLiteral("Q"));
        typeChinese(name, QStringLiteral("电器"));
        EXPECT_EQ(pinyin->text(), QStringLiteral("NJXHQ"));
    };
    {
        SCOPED_TRACE("subject");
        // The subject card also needs the settings read by LoadSubjectCardSettings.
        TInfoaForm card(1, 1, 'A', subjects.get(), LoadSubjectCardSettings());
        ASSERT_TRUE(card.Prepare());
        // Before any typing, the copy shows the source row's Bopomofo.
        ASSERT_EQ(card.EditPiyi->text(), subjects->FieldByName("Bopomofo").AsString());
        typeAName(card.EditFull, card.EditPiyi);
    }
    {
        SCOPED_TRACE("unit");
        TInfoCForm card(1, 1, 'A', units.get());
        ASSERT_TRUE(card.Prepare());
        typeAName(card.FullNameEdit, card.EditPiyi);
    }
    {
        SCOPED_TRACE("department");
        TfrmAccBasicDInfo card(1, 1, 'A', departments.get());
        ASSERT_TRUE(card.Prepare());
        typeAName(card.EditName, card.EditPiyi);
    }
    {
        SCOPED_TRACE("employee");
        TfrmAccBasicEInfo card(1, 1, 'A', employees.get());
        ASSERT_TRUE(card.Prepare());
        typeAName(card.EditFull, card.EditPiyi);
    }
}
