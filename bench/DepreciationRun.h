#pragma once
// A period's depreciation run as the fixed-asset list window makes it, for the benchmarks:
// the list of the period with each asset's amount, one staged row per asset (AAAABKV, sent in
// batches as the window sends them), then the voucher request that writes the rows, the cards
// and the voucher in one transaction. Header-only: each benchmark is its own program.

#include "DataFields.h"
#include "QueryDataSet.h"
#include "uDataModule1.h"

#include <QDate>

// The period's list and each asset's amount staged under the token: the rows staged.
inline int stageDepreciation(TDataModule1 &dm, int period, int token)
{
    constexpr qsizetype kBatchRows = 32;   // as the window sends them
    int result = 0;
    dm.GetAppServer().PrepareFixedAssetList(QStringLiteral("Z"), period, 0, 0, result);
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider");
    rows.RemoteServer = dm.ComConnect;
    rows.Open();
    TQueryDataSet stage;
    stage.SetProcedureName(QStringLiteral("AAAABKV"));
    stage.Params.Clear();
    stage.FetchProcedureParams();
    const auto set = [&stage](const char *name, const QVariant &value) { stage.Params.ParamByName(QLatin1String(name)).Value = value; };
    QList<wire::Request> batch;
    QList<wire::Reply> replies;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        set("@lPeriod", period);
        set("@lFixID", rows.FieldByName(QStringLiteral("BillID")).AsLargeInt());
        set("@fMDep", rows.FieldByName(QStringLiteral("CurrentDep")).AsCurrency().toDouble());
        set("@nOrder", token);
        set("@lDepAmonth", 1);
        batch << stage.ExecuteRequest();
        if (batch.size() == kBatchRows)
            replies += dm.GetAppServer().CallAll(std::exchange(batch, {}));
    }
    replies += dm.GetAppServer().CallAll(batch);
    int staged = 0;
    for (const wire::Reply &reply : replies)
        staged += DataValue::AsInteger(reply.value().params.value(0).value) == 0 ? 1 : 0;
    return staged;
}

// The staged rows written with their voucher dated `date`: the voucher's id, or the refusal.
inline int makeDepreciationVoucher(TDataModule1 &dm, const QDate &date, int token)
{
    QVariant message;
    int result = 0;
    dm.GetAppServer().MakeFixedAssetVoucher({.Kind = QStringLiteral("Z"),
                                             .Date = date.toString(Qt::ISODate),
                                             .Number = token,
                                             .OperatorID = QStringLiteral("00000"),
                                             .Amount = Decimal(99999, 0),
                                             .Name = QStringLiteral("固定资产名称")},
                                            message, result);
    return result;
}
