#include "ReportFixture.h"

#include "ClientDataSet.h"

TEST(ZrDataList, BindingsByNameAndDataSet)
{
    TZrMemoryDataSet a(QStringLiteral("cdsMain")), b(QStringLiteral("cdsOther"));
    TZrDataList list;
    list.AddDataSet(QStringLiteral("主项数据"), &a);
    list.AddDataSet(QStringLiteral("主项数据"), &b);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.FindItem(QStringLiteral("主项数据"))->DataSet(), &b);
    EXPECT_EQ(list.FindItem(QStringLiteral("CDSOTHER")), &list.GetItem(0));
    EXPECT_EQ(list.FindItem(QStringLiteral("cdsMain")), nullptr);
    EXPECT_THROW(list.ItemByName(QStringLiteral("无")), EZrError);

    // A name taken from the data set follows the data set; a chosen one stays.
    TZrDataItem item;
    item.SetDataSet(&a);
    EXPECT_EQ(item.DispName(), QStringLiteral("cdsMain"));
    item.SetDataSet(&b);
    EXPECT_EQ(item.DispName(), QStringLiteral("cdsOther"));
    item.SetDispName(QStringLiteral("明细数据"));
    item.SetDataSet(&a);
    EXPECT_EQ(item.DispName(), QStringLiteral("明细数据"));
    item.SetDispName(QString());
    EXPECT_EQ(item.DispName(), QStringLiteral("cdsMain"));
}

TEST(ZrDataList, FindFieldByLabelOrName)
{
    TZrMemoryDataSet ds(QStringLiteral("cds"));
    FillDetail(ds, {{1, 2, QStringLiteral("x")}});
    TZrDataList list;
    list.AddDataSet(QStringLiteral("明细数据"), &ds);
    TZrDataItem *item;
    EXPECT_EQ(list.FindField(QStringLiteral("明细数据. 金额"), &item), 1);
    EXPECT_EQ(item, &list.GetItem(0));
    EXPECT_EQ(list.FindField(QStringLiteral("明细数据.amount"), &item), 1);
    EXPECT_EQ(list.FindField(QStringLiteral("金额"), &item), -1);
    EXPECT_EQ(item, nullptr);
}

TEST(ZrDataList, FilterUsesItsCacheForTheSameExpression)
{
    TestReport r;
    TZrMemoryDataSet ds(QStringLiteral("cds"));
    FillDetail(ds, {{5, 150, QString()}, {6, 50, QString()}, {5, 300, QString()}, {7, 120, QString()}});
    TZrDataItem &item = r.DataSets().AddDataSet(QStringLiteral("明细数据"), &ds);
    int evaluations = 0;
    r.Variants().SetVariable(QStringLiteral("X"), TZrVariant(0));
    const auto resolve = r.Parser().OnGetValue;
    r.Parser().OnGetValue = [&](const QString &name, TZrVariant &v) {
        ++evaluations;
        return resolve(name, v);
    };
    item.SetFilter(r.Parser(), QStringLiteral("明细数据.单号"), TZrVariant(5));
    EXPECT_EQ(evaluations, 4);
    EXPECT_EQ(item.FilterCount(), 2);
    item.SetFilter(r.Parser(), QStringLiteral("明细数据.单号"), TZrVariant(5));
    item.SetFilter(r.Parser(), QStringLiteral("明细数据.单号"), TZrVariant(7));
    EXPECT_EQ(evaluations, 4);
    ASSERT_EQ(item.FilterCount(), 1);
    EXPECT_TRUE(r.Calc(QStringLiteral("明细数据.金额")) == TZrVariant(120));

    item.SetFilter(r.Parser(), QStringLiteral("明细数据.金额>100"), TZrVariant::Null());
    std::vector<int> amounts;
    for (item.FirstRecord(); !item.AtEnd(); item.NextRecord())
        amounts.push_back(int(r.Calc(QStringLiteral("明细数据.金额")).ToInteger()));
    EXPECT_EQ(amounts, (std::vector<int>{150, 300, 120}));

    // An error part-way leaves no half-filled cache behind.
    EXPECT_THROW(item.SetFilter(r.Parser(), QStringLiteral("1/(明细数据.单号-6)+无此名"), TZrVariant(1)), EZrError);
    item.Reset();
    EXPECT_FALSE(item.IsFiltered());
    const std::vector<TZrBookmark> previous = item.SwapFilterList({1, 3});
    EXPECT_TRUE(previous.empty());
    EXPECT_TRUE(item.GoToFilterIndex(1));
    EXPECT_FALSE(item.GoToFilterIndex(2));
    EXPECT_TRUE(r.Calc(QStringLiteral("明细数据.金额")) == TZrVariant(120));
}

TEST(ZrDataList, ClientDataSetThroughTheEngineInterface)
{
    TClientDataSet cds;
    cds.setObjectName(QStringLiteral("cdsVoucher"));
    cds.AddFieldDef(QStringLiteral("Amount"), ftFloat);
    cds.AddFieldDef(QStringLiteral("Memo"), ftString, 20);
    cds.CreateDataSet();
    for (const auto &[amount, memo] : {std::pair<QVariant, QString>{10.5, "房租"}, {QVariant(), QString()}, {2, "水电"}}) {
        cds.Append();
        cds.FieldByName(QStringLiteral("Amount")).SetValue(amount);
        cds.FieldByName(QStringLiteral("Memo")).SetValue(memo.isEmpty() ? QVariant() : QVariant(memo));
        cds.Post();
    }
    TZrClientDataSet engine(&cds);
    TestReport r;
    r.DataSets().AddDataSet(QString(), &engine);
    EXPECT_EQ(r.DataSets().GetItem(0).DispName(), QStringLiteral("cdsVoucher"));
    EXPECT_TRUE(r.Calc(QStringLiteral("sum(cdsVoucher, cdsVoucher.AMOUNT)")) == TZrVariant(12.5));
    EXPECT_TRUE(r.Calc(QStringLiteral("count(cdsVoucher)")) == TZrVariant(3));
    cds.First();
    cds.Next();
    EXPECT_TRUE(r.Calc(QStringLiteral("cdsVoucher.amount")) == TZrVariant(0));
    EXPECT_TRUE(r.Calc(QStringLiteral("cdsVoucher.memo")) == TZrVariant(""));
    EXPECT_TRUE(r.Calc(QStringLiteral("max(cdsVoucher, cdsVoucher.memo)")) == TZrVariant("水电"));
    EXPECT_EQ(cds.RecNo(), 2);
    cds.Last();
    cds.Next();
    const TZrBookmark end = engine.GetBookmark();
    engine.First();
    engine.GotoBookmark(end);
    EXPECT_TRUE(engine.Eof());
}

TEST(ZrDataList, MasterLinkedMemoryDataSet)
{
    TZrMemoryDataSet master(QStringLiteral("m")), detail(QStringLiteral("d"));
    master.AddField(QStringLiteral("单号"), TZrFieldKind::fkNumber);
    master.AppendRow({1});
    master.AppendRow({2});
    FillDetail(detail, {{1, 10, QString()}, {2, 20, QString()}, {1, 30, QString()}});
    detail.SetMasterLink(&master, QStringLiteral("单号"), QStringLiteral("单号"));
    TestReport r;
    r.DataSets().AddDataSet(QStringLiteral("主项数据"), &master);
    r.DataSets().AddDataSet(QStringLiteral("明细数据"), &detail);
    master.First();
    EXPECT_TRUE(r.Calc(QStringLiteral("sum(明细数据, 明细数据.金额)")) == TZrVariant(40.0));
    master.Next();
    EXPECT_TRUE(r.Calc(QStringLiteral("sum(明细数据, 明细数据.金额)")) == TZrVariant(20.0));
}

TEST(ZrVariables, BuiltInNamesCommonVariablesAndCounters)
{
    TZrVariants &common = ZrCommonVariables();
    const QStringList names = {"日期", "时间", "日期时间", "页码#", "总页数#", "工作路径", "AppPath", "版权信息"};
    ASSERT_GE(common.Count(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(common.GetItem(i).Name, names[i]);
    EXPECT_TRUE(common.GetItem(3).Value.IsNull());

    TZrVariant v;
    ZrGlobalVar().PageNo = 2;
    ZrGlobalVar().TotalPages = 9;
    EXPECT_TRUE(common.GetVariable(QStringLiteral("页码#"), v));
    EXPECT_TRUE(v == TZrVariant(2));
    EXPECT_TRUE(common.GetVariable(QStringLiteral("总页数#"), v));
    EXPECT_TRUE(v == TZrVariant(9));
    ZrGlobalVar().Reset();
    EXPECT_TRUE(common.GetVariable(QStringLiteral("日期"), v));
    EXPECT_EQ(v.Kind(), TZrVariant::vkDateTime);
    EXPECT_EQ(v.ToText(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_TRUE(common.GetVariable(QStringLiteral("版权信息"), v));
    EXPECT_FALSE(v.ToText().isEmpty());
    v = TZrVariant(5);
    EXPECT_FALSE(common.GetVariable(QStringLiteral("不存在"), v));
    EXPECT_TRUE(v == TZrVariant(5));

    TZrVariants mine;
    mine.SetVariable(QStringLiteral("Rate"), TZrVariant(1));
    mine.SetVariable(QStringLiteral("RATE"), TZrVariant(2));
    EXPECT_EQ(mine.Count(), 1);
    EXPECT_TRUE(mine.ItemByName(QStringLiteral("rate")).Value == TZrVariant(2));
    EXPECT_THROW(mine.ItemByName(QStringLiteral("x")), EZrError);

    TZrDataRecNo &counters = ZrDataRecNo();
    TZrDataRecNoItem &c = counters.GetCounter(QStringLiteral("明细数据"));
    c.IncCounter();
    c.IncCounter();
    c.DecCounter();
    EXPECT_EQ(counters.GetRecNo(QStringLiteral(" 明细数据 ")), 2);
    EXPECT_EQ(&counters.GetCounter(QStringLiteral("明细数据 ")), &c);
    EXPECT_EQ(counters.GetRecNo(QStringLiteral("未知")), 0);
    counters.Clear();
}
