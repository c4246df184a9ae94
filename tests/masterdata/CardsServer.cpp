#include "CardsServer.h"

#include "QueryDataSet.h"

std::unique_ptr<TClientDataSet> CardsServerTest::Rows(const QString &sql)
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->ProviderName = QStringLiteral("QueryProvider");
    ds->RemoteServer = dm().ComConnect;
    EXPECT_TRUE(OpenSqlIntoDataSet(sql, ds.get())) << sql.toStdString();
    return ds;
}

QVariant CardsServerTest::Value(const QString &sql)
{
    auto ds = Rows(sql);
    return ds->IsEmpty() ? QVariant() : ds->Fields(0).Value();
}
