// The calls the print bridge makes by name: company data by name, the one unit or employee a
// document prints, and the goods of a goods list.

#include "CoreSubsystem.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "ResultCodes.h"
#include "SetParameters.h"

namespace server {

using namespace resultcode;

namespace {

const QString kBasicProvider = QStringLiteral("BasicProvider");

// (name; var value): the account set's system value of that name, empty when unset.
void accGetSystemValue(Session &session, OperationArgs &args)
{
    args.setRef("Value", SetParameters(session.database()).text(args.valueText("Name").trimmed()));
}

// The one row of a unit ("B") or an employee ("E"), with the fields the printed forms name.
QString singleInfoSql(const QString &kind)
{
    if (kind == QLatin1String("B"))
        return QStringLiteral(
            "SELECT b.CodeName AS CodeName, b.LongName AS LongName, b.ShortName AS ShortName, b.Linkman AS Linkman, "
            "b.Telephone AS Telephone, b.MovePhone AS MovePhone, b.Faxes AS Faxes, b.Postalcode AS Postalcode, "
            "COALESCE(z.LongName, '') AS AreaName, b.TAXNUMBER AS TaxNumber, b.EMail AS EMail, b.HTTP AS HTTP, "
            "b.BankAcount AS BankACount, b.ADDRESS AS Address, b.Memo AS Memo, b.ReceiveSumTo AS ReceiveSumTo, "
            "b.PayableSumTo AS PayableSumTo "
            "FROM AAAAABY b LEFT JOIN AAAAAAJ z ON z.SelfID = b.AreaID WHERE b.SelfID = ?");
    if (kind == QLatin1String("E"))
        return QStringLiteral(
            "SELECT e.LongName AS LongName, e.CodeName AS CodeName, e.Sex AS Sex, e.Learning AS Learning, "
            "e.WorkDate AS WorkDate, e.BIRTHDAY AS Birthday, COALESCE(d.LongName, '') AS BranchName, "
            "e.SaleBounty AS SaleBounty, e.Telephone AS Telephone, e.MovePhone AS MovePhone, e.EMail AS EMail, "
            "e.IdentityNumber AS IdentityNumber, e.ADDRESS AS Address, e.Memo AS Memo "
            "FROM AAAAADG e LEFT JOIN AAAAABS d ON d.SelfID = e.BranchID WHERE e.SelfID = ?");
    return QString();
}

// (kind "B"/"E", id; var result): the row in "BasicProvider"; 0 found, -1 no such row or kind.
void accQuerySingleBasicInfo(Session &session, OperationArgs &args)
{
    const QString sql = singleInfoSql(args.text("Kind").trimmed().toUpper());
    int result = kNotFound;
    if (!sql.isEmpty()) {
        wire::DataPacket row = session.database().query(sql, {args.text("ID").trimmed()});
        result = row.rows.isEmpty() ? kNotFound : kDone;
        session.leaveRows(kBasicProvider, std::move(row));
    }
    args.setRef("Result", qint64(result));
}

// The goods fields of the printed forms' details, keyed by SelfID.
wire::DataPacket emptyGoodsRows()
{
    using wire::FieldType;
    wire::DataPacket rows;
    for (const char *name : {"SelfID", "LongName", "ShortName", "CodeName", "EnglishName", "Standard", "WareType",
                             "TrueCode", "BarCode", "ProducingArea", "BrandName", "Levels", "Unit1", "Unit2", "Memo"})
        rows.fields.append({QLatin1String(name), FieldType::Text, 0});
    rows.fields.append({QStringLiteral("UnitRate1"), FieldType::Decimal, 4});
    rows.fields.append({QStringLiteral("UsefulLifeDay"), FieldType::Integer, 0});
    for (const QString &price : {QStringLiteral("PriceRetail"), QStringLiteral("prepPrice1"), QStringLiteral("prepPrice2"),
                                 QStringLiteral("prepPrice3"), QStringLiteral("prepPrice4"), QStringLiteral("prepPrice5"),
                                 QStringLiteral("prepPrice6"), QStringLiteral("MemberPrice1"),
                                 QStringLiteral("MemberPrice2"), QStringLiteral("MemberPrice3")})
        rows.fields.append({price, FieldType::Decimal, 4});
    rows.fields.append({QStringLiteral("UserImage"), FieldType::Bytes, 0});
    for (int i = 1; i <= 10; ++i)
        rows.fields.append({QStringLiteral("CustomField%1").arg(i), FieldType::Text, 0});
    return rows;
}

// ("00000", "00000", kind "P", var goods list; var result): the goods of the list in
// "BasicProvider". The books keep no goods, so the rows are always none; 0 for kind "P".
void printQueryBasicInfo(Session &session, OperationArgs &args)
{
    args.text("ParentID");
    args.text("SelfID");
    const bool goods = args.text("Kind").trimmed().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0;
    if (goods)
        session.leaveRows(kBasicProvider, emptyGoodsRows());
    args.setRef("Result", qint64(goods ? kDone : kNotFound));
}

} // namespace

void registerPrintBridgeOperations(OperationRegistry &registry)
{
    const OperationNeeds reads{.transaction = TransactionKind::Read};
    registry.add(QStringLiteral("AccGetSystemValue"), accGetSystemValue, reads);
    registry.add(QStringLiteral("AccQuerySingleBasicInfo"), accQuerySingleBasicInfo, reads);
    registry.add(QStringLiteral("PrintQueryBasicInfo"), printQueryBasicInfo, reads);
}

} // namespace server
