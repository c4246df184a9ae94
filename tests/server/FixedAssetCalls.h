#pragma once
// The fixed-asset windows' calls over the wire: the lists (5088, 5081, AAAABKC, AAAABKS) and
// the opening card as the addition card writes it (AAAABKD).

#include "ServerTestClient.h"

#include <QDate>

// AAAABKC's result: the new IndexID, or -1, -2.
inline int addFixedAssetListRow(ServerTestClient &c, const QString &kind, const QString &name, int ntype = 0,
                                const QString &subject = QString())
{
    return c.runProcedure(QStringLiteral("AAAABKC"), {{QStringLiteral("@szDbName"), kind},
                                                      {QStringLiteral("@szFullname"), name},
                                                      {QStringLiteral("@szcomment"), QString()},
                                                      {QStringLiteral("@lntype"), ntype},
                                                      {QStringLiteral("@sATypeID"), subject}})
        .value(0).value.toInt();
}

// The rows of 5088 for a kind, and its result.
inline std::pair<int, wire::DataPacket> fixedAssetList(ServerTestClient &c, const QString &kind)
{
    const wire::OperationCall call = c.invoke(QStringLiteral("PrepareFixedAssetBasicInfo"), {{"Kind", kind},
                                                                                             {"Result", -999}});
    return {call.value("Result").toInt(), c.dataRequest(QStringLiteral("BasicProvider"))};
}

// The cards of 5089 for a kind and period (day numbers for period -1), and its result.
inline std::pair<int, wire::DataPacket> fixedAssetCards(ServerTestClient &c, const QString &kind, int period, int first = 0,
                                                        int last = 0)
{
    const wire::OperationCall answered = c.invoke(QStringLiteral("PrepareFixedAssetList"), {{"Kind", kind},
                                                                                            {"Period", period},
                                                                                            {"FirstDate", first},
                                                                                            {"LastDate", last},
                                                                                            {"Result", -999}});
    return {answered.value("Result").toInt(), answered.value("Result").toInt() == -1 ? wire::DataPacket() : c.dataRequest(QStringLiteral("QueryProvider"))};
}

// 5082's result.
inline int deleteFixedAsset(ServerTestClient &c, const QString &kind, qint64 id)
{
    const wire::OperationCall answered = c.invoke(QStringLiteral("DeleteFixedAsset"), {{"Kind", kind},
                                                                                       {"ID", id},
                                                                                       {"Message", QString()},
                                                                                       {"Result", -999}});
    return answered.value("Result").toInt();
}

// The values of an opening card of AAAABKD (固定资产初始数据), dated the day before the year:
// cost, accumulated depreciation, 平均年限法 over five years with 5% residual (at cents).
inline QVariantMap openingCard(const QString &code, const char *cost, const char *depreciated)
{
    const Decimal c = *Decimal::parse(QString::fromLatin1(cost));
    return {{QStringLiteral("@szType"), QStringLiteral("A")},
            {QStringLiteral("@BillID"), 0},
            {QStringLiteral("@CodeName"), code},
            {QStringLiteral("@Date"), QDate(QDate::currentDate().year() - 1, 12, 31).toString(Qt::ISODate)},
            {QStringLiteral("@LongName"), QStringLiteral("资产") + code},
            {QStringLiteral("@OriTotal"), QString::fromLatin1(cost)},
            {QStringLiteral("@Hisdep"), QString::fromLatin1(depreciated)},
            {QStringLiteral("@Pvalrate"), QStringLiteral("5")},
            {QStringLiteral("@Pvalue"), (c * Decimal(5, 2)).rescaled(2).toString()},
            {QStringLiteral("@Deptype"), QStringLiteral("平均年限法")},
            {QStringLiteral("@Pmonth"), 60},
            {QStringLiteral("@isStart"), 0},
            {QStringLiteral("@DoFixDep"), 1}};
}

// AAAABKD's result: the card's BillID, or -1, -2.
inline int saveFixedAssetCard(ServerTestClient &c, const QVariantMap &values)
{
    return c.runProcedure(QStringLiteral("AAAABKD"), values).value(0).value.toInt();
}

// Takes a set back before its fixed-asset schema step (058): its tables go, and the business
// items with them.
inline const QString kUndoFixedAssetStep = QStringLiteral(
    "DROP TABLE FixedAssetEquipment; DROP TABLE AAAAAIA; DROP TABLE AAAAAIB; DROP TABLE AAAAAIC; DROP TABLE AAAAAID; "
    "DROP TABLE AAAAAIE; DROP TABLE AAAAAIF; DELETE FROM AAAAAGF WHERE ModelID = 1;");
