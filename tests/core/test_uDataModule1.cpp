/*
 * Tests on a freshly built TDataModule1: it registers itself as the global module, its two socket
 * connections and seven client data sets carry their designed tags, hosts and providers, closing
 * any data set forgets its params and filter, rights bits are read from a string of '1'
 * characters, session fields are cut to fixed lengths, and the toolbar image list holds seventeen
 * 24 × 24 icons found by name. Each test builds its own module, so no session or rights state
 * carries from one test to the next.
 */
#include "uDataModule1.h"

#include "Messages.h"
#include <gtest/gtest.h>

TEST(DataModule, ConnectionsAndDataSetsAsDesigned)
{
    TDataModule1 dm;
    // Building the module points the global DataModule1 at it; code that reaches the module
    // through that global relies on this.
    EXPECT_EQ(DataModule1, &dm);
    EXPECT_EQ(dm.ComConnect->Tag(), 1);
    // Tag is read both through the accessor and as a Qt property, so the two must agree.
    EXPECT_EQ(dm.ComConnect->property("Tag").toInt(), 1);
    EXPECT_EQ(dm.LocalConnect->Tag(), 3);
    EXPECT_EQ(dm.LocalConnect->Host, QStringLiteral("localhost"));
    EXPECT_EQ(dm.ComConnect->ServerName, QStringLiteral("VornServerAll.DataModuleServer"));
    EXPECT_EQ(dm.LocalConnect->ServerGUID, QStringLiteral("{C1C424E1-600A-461D-8759-8D739C78CBDC}"));
    EXPECT_EQ(dm.ReconnectFailures, 0);
    // A new module stays unconnected, so these checks need no running server.
    EXPECT_FALSE(dm.ComConnect->Connected());

    // Each shared data set with its expected provider name and connection; LocalDataSet is the
    // only one on LocalConnect.
    const struct {
        TClientDataSet *ds;
        const char *provider;
        TSocketConnection *server;
    } sets[] = {
        {dm.QueryDataSet, "QueryProvider", dm.ComConnect},   {dm.QueryDataSet2, "QueryProvider2", dm.ComConnect},
        {dm.SubDataSet, "SubProvider", dm.ComConnect},       {dm.TSeleDataSet, "SubProvider", dm.ComConnect},
        {dm.BasicDataSet, "BasicProvider", dm.ComConnect},   {dm.AppSQLDataSet, "QueryProvider2", dm.ComConnect},
        {dm.LocalDataSet, "QueryProvider2", dm.LocalConnect},
    };
    for (const auto &s : sets) {
        EXPECT_EQ(s.ds->ProviderName, QLatin1String(s.provider)) << s.ds->objectName().toStdString();
        EXPECT_EQ(s.ds->RemoteServer, s.server);
    }
}

TEST(DataModule, ClosingAnySharedDataSetClearsParamsAndFilter)
{
    TDataModule1 dm;
    wire::DataPacket packet;
    packet.fields = {{"A", wire::FieldType::Integer, 0}};
    packet.rows = {{qint64(1)}, {qint64(2)}};
    for (TClientDataSet *ds : {dm.QueryDataSet, dm.QueryDataSet2, dm.SubDataSet, dm.TSeleDataSet, dm.BasicDataSet,
                               dm.AppSQLDataSet, dm.LocalDataSet}) {
        ds->SetData(packet);
        ds->Params.CreateParam(TFieldType::ftString, "@x", TParamType::ptInput).SetAsString("1");
        ds->SetFilter("A = 2");
        ds->SetFiltered(true);
        ASSERT_EQ(ds->RecordCount(), 1);
        // The packet has two rows and the filter A = 2 leaves one; after Close, reloading the same
        // packet must show both rows again, which holds only if the filter text and flag were
        // dropped along with the params.
        ds->Close();
        EXPECT_TRUE(ds->Params.IsEmpty()) << ds->objectName().toStdString();
        EXPECT_FALSE(ds->Filtered());
        EXPECT_EQ(ds->Filter(), QString());
        ds->SetData(packet);
        EXPECT_EQ(ds->RecordCount(), 2);   // the next user sees every row
    }
}

TEST(DataModule, OperatorHasRightBit)
{
    TDataModule1 dm;
    // Operator "00000" with an empty rights string passes every position, even negative ones and
    // positions far past any string.
    dm.SetOperator("00000", "系统管理员", false);
    dm.SetRightsString(QString());
    for (int position : {-1, 0, 1, 10, 500, 1200})
        EXPECT_TRUE(dm.OperatorHasRightBit(position)) << position;

    // For any other operator positions are 1-based: 1 reads rights[0], 10 reads rights[9], 300
    // reads rights[299]; 0, negatives and positions past the string's end are refused.
    dm.SetOperator("0000100001", "张三", false);
    QString rights(300, u' ');
    rights[0] = u'1';
    rights[9] = u'1';
    rights[299] = u'1';
    dm.SetRightsString(rights);
    const struct {
        int position;
        bool granted;
    } cases[] = {{0, false}, {-5, false}, {1, true}, {2, false}, {10, true}, {300, true}, {301, false}, {1000, false}};
    for (const auto &c : cases)
        EXPECT_EQ(dm.OperatorHasRightBit(c.position), c.granted) << c.position;

    // Position 2 reads 'X' and is refused, position 3 reads '1' and is granted.
    dm.SetRightsString(QStringLiteral("0X1"));   // only '1' grants
    EXPECT_FALSE(dm.OperatorHasRightBit(2));
    EXPECT_TRUE(dm.OperatorHasRightBit(3));
}

TEST(DataModule, SessionFieldsAreCutToTheirLengths)
{
    TDataModule1 dm;
    // The ID of 30 characters is cut to 25, the name of 60 to 50; the third argument makes the
    // operator a manager.
    dm.SetOperator(QString(30, u'1'), QString(60, u'名'), true);
    dm.SetSupervisorName("李四");
    dm.SetAccountSet("Books", "测试账套");
    EXPECT_EQ(dm.GetOperatorID(), QString(25, u'1'));
    EXPECT_EQ(dm.GetOperatorName(), QString(50, u'名'));
    EXPECT_TRUE(dm.IsOperatorManager());
    EXPECT_EQ(dm.GetSupervisorName(), QStringLiteral("李四"));
    EXPECT_EQ(dm.GetCurrentDBName(), QStringLiteral("Books"));
    EXPECT_EQ(dm.GetAccountSetName(), QStringLiteral("测试账套"));
}

TEST(DataModule, ToolbarImagesAreLoadedByName)
{
    TDataModule1 dm;
    ASSERT_NE(dm.ImageList, nullptr);
    EXPECT_EQ(dm.ImageList->objectName(), "ImageList");
    for (const char *name : {"add", "modify", "delete", "classify", "cut", "copy", "paste", "refresh", "find",
                             "print", "preview", "first", "previous", "next", "last", "save", "exit"}) {
        SCOPED_TRACE(name);
        ASSERT_GE(dm.ImageList->IndexOf(name), 0);
        const QIcon icon = dm.ImageList->Image(name);
        ASSERT_FALSE(icon.isNull());
        const QImage image = icon.pixmap(TImageList::Width, TImageList::Height).toImage();
        EXPECT_EQ(image.size(), QSize(24, 24));
        // The first available size being 24 × 24 shows the icon holds an image of that size
        // instead of being scaled to it.
        EXPECT_EQ(icon.availableSizes().value(0), QSize(24, 24));  // drawn at 24 x 24, not scaled
    }
    // Seventeen matches the names above, so the list holds nothing else; an unknown name gives
    // index -1 and a null icon.
    EXPECT_EQ(dm.ImageList->Count(), 17);
    EXPECT_EQ(dm.ImageList->IndexOf("no such image"), -1);
    EXPECT_TRUE(dm.ImageList->Image("no such image").isNull());
}
