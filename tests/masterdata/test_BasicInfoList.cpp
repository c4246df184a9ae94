// The basic-information list window against the demonstration set: levels, going up, the
// subject tabs, the actions through the cards, delete and classify with their refusals, and
// the import of units from workbooks.

#include "LoggedInTest.h"
#include "TestPaths.h"

#include "ClientDataSet.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "UnitSheetImport.h"
#include "uAccBasicInfoList.h"
#include "uCardDispatch.h"
#include "uMessageForm.h"
#include "wawXLSWorkbook.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A server of its own for each test: they add, rename and delete units and subjects.
class BasicInfoList : public LoggedInTest
{
public:
    BasicInfoList()
        : LoggedInTest([] {
              LoginOptions options;
              options.serverPerTest = true;
              return options;
          }())
    {
    }

protected:
    void TearDown() override
    {
        RegisterBasicInfoCard(QStringLiteral("BZ"), {});
        LoggedInTest::TearDown();
    }

    std::unique_ptr<TfrmAccBasicInfoList> Open(int functionId, QChar kind, const QString &root)
    {
        auto window = std::make_unique<TfrmAccBasicInfoList>(functionId, kind, root);
        EXPECT_TRUE(window->Start());
        return window;
    }
    // Column `col` of the data rows, up to the first empty row.
    static QStringList Shown(const TfrmAccBasicInfoList &w, int col)
    {
        QStringList cells;
        for (int row = 1; row < w.MainGrid->RowCount() && !w.MainGrid->Cells(0, row).isEmpty(); ++row)
            cells << w.MainGrid->Cells(col, row);
        return cells;
    }
    static void Select(TfrmAccBasicInfoList &w, const QString &fullName)
    {
        const int row = Shown(w, 2).indexOf(fullName) + 1;
        ASSERT_GT(row, 0) << fullName.toStdString();
        w.MainGrid->SetRow(row);
        w.UpdateRowState(row);
    }
    int Delete(const QString &id, const QString &table)
    {
        int result = 0;
        dm().GetAppServer().DeleteBasicInfo(id, table, result);
        return result;
    }
    int Classify(const QString &id, const QString &table)
    {
        int result = 0;
        dm().GetAppServer().ClassifyBasicInfo(id, table, result);
        return result;
    }
};

// A unit card that saves through the server: 'A' beside the row, 'S' under it, 'M' the row.
// Each adding card saves one unit and is then cancelled.
void RegisterUnitCard(int &cards)
{
    RegisterBasicInfoCard(QStringLiteral("B"), [&cards](int row, int, QChar action, TClientDataSet *ds) {
        if (action == u'A' && cards++ > 0)
            return false;
        ds->SetRecNo(row);
        // The card reads the whole record, also the fields the list does not show.
        if (!ds->FindField(QStringLiteral("MovePhone")))
            return false;
        const QString self = ds->FieldByName(QStringLiteral("SelfID")).AsString();
        const QString parent = ds->FieldByName(QStringLiteral("ParentID")).AsString();
        const QString name = action == u'M' ? QStringLiteral("改名公司") : QStringLiteral("新单位%1").arg(action);
        int result = 0;
        DataModule1->GetAppServer().SaveUnit(
            {.Modify = action == u'M', .ID = action == u'A' ? parent : self, .FullName = name, .UnitType = 1, .PriceCode = 1}, result);
        return result >= 0;
    });
}

} // namespace

TEST_F(BasicInfoList, UnitsAreBrowsedLevelByLevelWithTheirPath)
{
    auto w = Open(313, 'B', QStringLiteral("00000"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("基本信息--往来单位"));
    EXPECT_EQ(w->MainGrid->ColCount(), 15);
    EXPECT_TRUE(w->tbConversion->isVisible());
    EXPECT_EQ(w->tbConversion->text(), QStringLiteral("导入"));
    EXPECT_EQ(Shown(*w, 0), QStringList({QStringLiteral("1 ↓"), QStringLiteral("2 ↓")}));
    EXPECT_EQ(Shown(*w, 2), QStringList({QStringLiteral("客户"), QStringLiteral("供应商")}));
    EXPECT_EQ(w->MainGrid->RowCount(), 18);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("路径：\\\\客户"));

    // Esc on the top list changes nothing.
    w->GoUp();
    EXPECT_EQ(w->ParentID(), QStringLiteral("00000"));

    w->MainGrid->SetRow(1);
    w->OpenRow();
    EXPECT_EQ(w->ParentID(), QStringLiteral("00001"));
    EXPECT_EQ(w->Level(), 2);
    EXPECT_EQ(w->Path(), QStringLiteral("\\客户\\"));
    ASSERT_EQ(Shown(*w, 2).size(), 4);
    EXPECT_EQ(Shown(*w, 0).first(), QStringLiteral("1"));
    EXPECT_EQ(Shown(*w, 12).first(), QStringLiteral("北京"));       // the area's name
    EXPECT_EQ(Shown(*w, 14).first(), QStringLiteral("客户"));
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("路径：\\\\客户\\北京宏远电子有限公司"));
    EXPECT_TRUE(w->tbClass->isEnabled());

    w->GoUp();
    EXPECT_EQ(w->ParentID(), QStringLiteral("00000"));
    EXPECT_EQ(Shown(*w, 2).size(), 2);
    EXPECT_EQ(w->Path(), QStringLiteral("\\"));
}

TEST_F(BasicInfoList, SubjectTabsListTheirRootsAndRefuseAddingWhereTheyMust)
{
    ASSERT_TRUE(LoadDefaultSubjectIDs());
    auto w = Open(319, 'A', QStringLiteral("00001"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("基本信息--会计科目"));
    QStringList tabs;
    for (int i = 0; i < w->Main_PageControl->count(); ++i)
        if (w->Main_PageControl->isTabVisible(i))
            tabs << w->Main_PageControl->tabText(i);
    EXPECT_EQ(tabs, QStringList({"资产类", "负债类", "损益类", "所有者权益类", "成本类", "所有科目"}));
    EXPECT_EQ(Shown(*w, 2).first(), QStringLiteral("库存现金"));
    EXPECT_EQ(Shown(*w, 4).first(), QStringLiteral("借"));
    EXPECT_EQ(w->Level(), 2);

    // 损益类: the first-level subjects of both income and outlay; Esc stays there.
    w->Main_PageControl->setCurrentIndex(2);
    EXPECT_EQ(w->RootID(), QStringLiteral("9999399994"));
    const QStringList parents = Column(w->BasicDataSet, QStringLiteral("ParentID"));
    EXPECT_TRUE(parents.contains(QStringLiteral("00003")));
    EXPECT_TRUE(parents.contains(QStringLiteral("00004")));
    w->GoUp();
    EXPECT_EQ(w->ParentID(), QStringLiteral("9999399994"));

    // 所有科目: the classes; adding is refused there.
    w->Main_PageControl->setCurrentIndex(6);
    EXPECT_EQ(Shown(*w, 2).first(), QStringLiteral("资产类"));
    TMessageFormScript script;
    w->MainGrid->SetRow(1);
    EXPECT_FALSE(w->RunAction('A'));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_TRUE(script.Shown[0].Text.contains(QStringLiteral("不能在所有科目")));

    // The cash and bank window: its two subjects; no root subject may be added there.
    auto cash = Open(319, 'A', QStringLiteral("CASHANDBANK"));
    EXPECT_EQ(cash->windowTitle(), QStringLiteral("基本信息--现金银行"));
    EXPECT_FALSE(cash->Main_PageControl->isVisibleTo(cash.get()));
    EXPECT_EQ(Shown(*cash, 2), QStringList({QStringLiteral("库存现金"), QStringLiteral("银行存款")}));
    cash->tbAddClick();
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("现金银行科目信息中,不能增加根科目,增加子科目请点击分类！"));
}

TEST_F(BasicInfoList, ActionsGoThroughTheCardsAndTheServer)
{
    int cards = 0;
    RegisterUnitCard(cards);
    auto w = Open(313, 'B', QStringLiteral("00000"));
    w->MainGrid->SetRow(2);
    w->OpenRow();   // 供应商
    ASSERT_EQ(w->ParentID(), QStringLiteral("00002"));
    const int before = int(Shown(*w, 2).size());

    // 增加: cards one after another until one is cancelled, then one reload.
    Select(*w, QStringLiteral("北京金桥办公用品有限公司"));
    EXPECT_TRUE(w->RunAction('A'));
    EXPECT_EQ(cards, 2);
    EXPECT_TRUE(Shown(*w, 2).contains(QStringLiteral("新单位A")));

    // 修改 through Enter on a leaf.
    Select(*w, QStringLiteral("新单位A"));
    w->OpenRow();
    EXPECT_TRUE(Shown(*w, 2).contains(QStringLiteral("改名公司")));

    // 分类: the leaf gets its first member and the list shows it.
    Select(*w, QStringLiteral("改名公司"));
    EXPECT_TRUE(w->RunAction('S'));
    EXPECT_EQ(Shown(*w, 2), QStringList({QStringLiteral("新单位S")}));
    EXPECT_EQ(w->Path(), QStringLiteral("\\供应商\\改名公司\\"));
    EXPECT_EQ(w->Level(), 3);

    // 删除: a class is refused with its message and the list stays; a leaf goes.
    w->GoUp();
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok"), QStringLiteral("myok")});
    Select(*w, QStringLiteral("改名公司"));
    EXPECT_FALSE(w->RunAction('D'));
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("此记录为一个结点，不能删除！"));
    EXPECT_EQ(int(Shown(*w, 2).size()), before + 1);
    w->OpenRow();
    Select(*w, QStringLiteral("新单位S"));
    EXPECT_TRUE(w->RunAction('D'));
    EXPECT_TRUE(Shown(*w, 2).isEmpty());
    // An empty level: 增加 opens the card for a first member under the level's parent; Enter
    // does nothing.
    QString cardParent;
    RegisterBasicInfoCard(QStringLiteral("B"), [&cardParent](int row, int copyFlag, QChar action, TClientDataSet *ds) {
        ds->SetRecNo(row);
        if (action == u'A' && copyFlag == 0)
            cardParent = ds->FieldByName(QStringLiteral("ParentID")).AsString();
        return false;
    });
    EXPECT_TRUE(w->RunAction('A'));
    EXPECT_EQ(cardParent, w->ParentID());
    EXPECT_FALSE(cardParent.isEmpty());
    w->OpenRow();
    EXPECT_EQ(w->Level(), 3);
}

TEST_F(BasicInfoList, DeleteAndClassifyAnswerTheirRefusals)
{
    Exec("UPDATE AAAAAGE SET DEBIT00 = 5 WHERE SelfID = '0000100006'");
    Exec("INSERT INTO AAAAAGP (AccountID, DEBIT00) VALUES ('0000100007', 3)");
    Exec("UPDATE AAAAABY SET ReceiveSumTo = 100 WHERE SelfID = '0000100002'");
    ExecAsServer("INSERT INTO AAAAAHR (BillID, Period) VALUES (901, 1);"
                 "INSERT INTO AAAAAHO (BillID, Period, AccountID, ClientID, PersonID, SettleID, DEBITTOTAL) "
                 "VALUES (901, 1, '0000100005', '0000100003', '00005', '00002', 100000)");
    struct Case {
        const char *what, *id, *table;
        int deleted, classified;
    } cases[] = {
        {"a class of the chart without members", "00007", "AAAAAGE", -111, 0},
        {"a class of the chart", "00001", "AAAAAGE", -4, 0},
        {"a system subject with a role", "0000100003", "AAAAAGE", -3, 0},
        {"a subject with opening figures", "0000100006", "AAAAAGE", -2, -2},
        {"a subject with auxiliary opening rows", "0000100007", "AAAAAGE", -112, -2},
        {"a subject with postings", "0000100005", "AAAAAGE", -5, -5},
        {"a unit still owed", "0000100002", "AAAAABY", -2, -2},
        {"a unit on a voucher line", "0000100003", "AAAAABY", -5, -5},
        {"an employee who is an operator", "00002", "AAAAADG", -6, -6},
        {"an employee on a voucher line", "00005", "AAAAADG", -5, -5},
        {"a department with staff", "00001", "AAAAABS", -2, -2},
        {"an area with units", "00003", "AAAAAAJ", -2, -2},
        {"a settlement mode on a voucher line", "00002", "AAAAAIK", -5, -5},
        {"a project leading a subject's class", "00001", "AAAAAIJ", -4, 0},
        {"a table that is not basic information", "00001", "AAAAAHA", -1, -1},
        {"a row that is not there", "99999", "AAAAAIK", -1, -1},
    };
    Exec("INSERT INTO AAAAAIK (SelfID, ParentID, CodeName, LongName) VALUES ('0000600001', '00006', '0601', '深层')");
    for (const Case &c : cases) {
        EXPECT_EQ(Classify(c.id, c.table), c.classified) << c.what;
        EXPECT_EQ(Delete(c.id, c.table), c.deleted) << c.what;
    }
    // What is free goes; it is gone from the listing and its parent's count.
    EXPECT_EQ(Classify(QStringLiteral("00004"), QStringLiteral("AAAAAIK")), 0);
    EXPECT_EQ(Delete(QStringLiteral("00004"), QStringLiteral("AAAAAIK")), 0);
    EXPECT_EQ(Delete(QStringLiteral("00004"), QStringLiteral("AAAAAIK")), -1);
    int result = 0;
    dm().GetAppServer().AddSubject(QStringLiteral("J"), QStringLiteral("00000"), QStringLiteral("00000"), result);
    dm().BasicDataSet->Open();
    EXPECT_FALSE(Column(dm().BasicDataSet, QStringLiteral("SelfID")).contains(QStringLiteral("00004")));
    EXPECT_EQ(Classify(QStringLiteral("0000600001"), QStringLiteral("AAAAAIK")), -1);   // two levels at most
    EXPECT_EQ(Delete(QStringLiteral("0000600001"), QStringLiteral("AAAAAIK")), 0);
    dm().GetAppServer().AddSubject(QStringLiteral("J"), QStringLiteral("00000"), QStringLiteral("00000"), result);
    dm().BasicDataSet->Open();
    dm().BasicDataSet->Locate(QStringLiteral("SelfID"), QStringLiteral("00006"));
    EXPECT_EQ(dm().BasicDataSet->FieldByName(QStringLiteral("NodeSum")).AsInteger(), 0);

    // The window shows the refusal with the kind's text and reloads nothing.
    auto w = Open(313, 'B', QStringLiteral("00000"));
    w->MainGrid->SetRow(1);
    w->OpenRow();
    Select(*w, QStringLiteral("天津海达贸易有限公司"));
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    EXPECT_FALSE(w->RunAction('D'));
    EXPECT_FALSE(w->RunAction('S'));
    ASSERT_EQ(script.Shown.size(), 3);
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("此记录还有应收应付，不能删除！"));
    EXPECT_EQ(script.Shown[2].Text, QStringLiteral("此记录还有应收应付，不能分类！"));
}

// A level of more rows than the first packet: the window shows the first screen, the rest
// comes from the event loop, and any input first completes the level.
TEST_F(BasicInfoList, ALargeLevelEndsUpCompleteAndItsLastRowTakesActions)
{
    auto w = Open(313, 'B', QStringLiteral("00000"));
    w->MainGrid->SetRow(2);
    w->OpenRow();
    ASSERT_EQ(w->ParentID(), QStringLiteral("00002"));
    const QStringList suppliers = Shown(*w, 2);
    constexpr int kRows = 3000;
    QStringList units;
    for (int u = 1; u <= kRows; ++u)
        units << QStringLiteral("('00002%1','00002','Z%2','大单位%2')").arg(10000 + u).arg(u, 4, 10, QLatin1Char('0'));
    Exec(QStringLiteral("INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName) VALUES ") + units.join(QLatin1Char(',')));
    Exec(QStringLiteral("UPDATE AAAAABY SET NodeSum = NodeSum + %1 WHERE SelfID = '00002'").arg(kRows));
    const int level = kRows + int(suppliers.size());

    w->GoUp();
    w->MainGrid->SetRow(2);
    w->OpenRow();
    EXPECT_FALSE(w->LevelComplete());
    EXPECT_LT(w->BasicDataSet->RecordCount(), level);
    EXPECT_EQ(w->MainGrid->RowCount(), level + 2);
    EXPECT_EQ(w->MainGrid->Cells(2, 1), suppliers.first());
    while (!w->LevelComplete())
        QCoreApplication::processEvents();
    QStringList shown = Shown(*w, 2);
    ASSERT_EQ(shown.size(), level);
    EXPECT_EQ(shown.mid(0, suppliers.size()), suppliers);
    EXPECT_EQ(shown[suppliers.size()], QStringLiteral("大单位0001"));
    EXPECT_EQ(shown.last(), QStringLiteral("大单位3000"));
    EXPECT_EQ(w->MainGrid->Cells(0, level), QString::number(level));
    EXPECT_EQ(w->MainGrid->LinkGrid()->Cells(0, level), QString::number(level));

    // Going up and in again: a key press completes the level before the grid moves to its end.
    w->GoUp();
    w->MainGrid->SetRow(2);
    w->OpenRow();
    ASSERT_FALSE(w->LevelComplete());
    QTest::keyClick(w->MainGrid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(w->LevelComplete());
    EXPECT_EQ(w->MainGrid->Cells(2, level), QStringLiteral("大单位3000"));

    // 修改 and 删除 on the last row of a level reloaded a packet at a time.
    int cards = 0;
    RegisterUnitCard(cards);
    w->MainGrid->SetRow(level);
    w->UpdateRowState(level);
    EXPECT_TRUE(w->RunAction('M'));
    EXPECT_EQ(w->MainGrid->Row(), level);
    EXPECT_TRUE(w->LevelComplete());
    shown = Shown(*w, 2);
    EXPECT_TRUE(shown.contains(QStringLiteral("改名公司")));
    EXPECT_FALSE(shown.contains(QStringLiteral("大单位3000")));
    const int renamed = int(shown.indexOf(QStringLiteral("改名公司"))) + 1;
    w->MainGrid->SetRow(renamed);
    TMessageFormScript script({QStringLiteral("myok")});
    EXPECT_TRUE(w->RunAction('D'));
    while (!w->LevelComplete())
        QCoreApplication::processEvents();
    shown = Shown(*w, 2);
    EXPECT_EQ(shown.size(), level - 1);
    EXPECT_FALSE(shown.contains(QStringLiteral("改名公司")));
    EXPECT_EQ(shown.last(), QStringLiteral("大单位2999"));
}

TEST_F(BasicInfoList, UnitsAreImportedFromWorkbooksIntoTheShownClass)
{
    auto w = Open(313, 'B', QStringLiteral("00000"));
    w->MainGrid->SetRow(1);
    w->OpenRow();   // 客户
    QString file = LedraSourceDir() + QStringLiteral("/tests/data/workbook/units_libreoffice.xls");
    w->AskImportFile = [&file] { return file; };
    QList<TUnitImportReport> reports;
    w->ShowImportReport = [&reports](const TUnitImportReport &r) { reports << r; };
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->tbConversionClick();
        ASSERT_EQ(script.Shown.size(), 1);   // the question only
    }
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].saved, 3);
    EXPECT_EQ(reports[0].refusals, QStringList({QStringLiteral("第4行（1003）：数据库操作失败！")}));
    const QStringList names = Shown(*w, 2);
    EXPECT_TRUE(names.contains(QStringLiteral("北京华兴商贸有限公司")));
    EXPECT_TRUE(names.contains(QStringLiteral("广州南方电器厂")));
    EXPECT_EQ(Shown(*w, 14).at(names.indexOf(QStringLiteral("上海东方物资公司"))), QStringLiteral("供应商"));

    // A workbook of our own writer: a repeated unit is refused, the others stay saved.
    QTemporaryDir dir;
    file = dir.filePath(QStringLiteral("units.xls"));
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *sheet = wb.AddSheet();
    sheet->SetName(QStringLiteral("Sheet1"));
    const QList<QStringList> rows = {{"单位编号", "单位全名"}, {"0101", "北京宏远电子有限公司"}, {"0109", "新来的公司"}};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            sheet->AddRange(c, r, c, r)->SetValue(rows[r][c]);
    ASSERT_TRUE(wb.SaveAsXLS(file));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->tbConversionClick();
    }
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[1].saved, 1);
    EXPECT_EQ(reports[1].refusals, QStringList({QStringLiteral("第2行（北京宏远电子有限公司）：数据库中已经有相同的记录！")}));
    EXPECT_TRUE(Shown(*w, 2).contains(QStringLiteral("新来的公司")));

    // A file that is no workbook: its message, nothing saved.
    file = LedraSourceDir() + QStringLiteral("/tests/data/workbook/README.md");
    TMessageFormScript script({QStringLiteral("myok")});
    w->tbConversionClick();
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_TRUE(script.Shown[1].Text.contains(QStringLiteral("不是Excel工作簿")));
    EXPECT_EQ(reports.size(), 2);
}
