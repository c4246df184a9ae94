// 业务核算科目 (AAAABFX, AAAABHR) and 对账控制 (AAAABKA). The window lists and changes the
// items that post to one subject, each to a leaf: the fixed-asset items and the set's roles
// such as wages payable. The roles read as the root of a subtree stay with the chart.

#include "BusinessSubjects.h"

#include "Catalogue.h"
#include "Database.h"
#include "FixedAssetsSubsystem.h"
#include "ResultCodes.h"
#include "Session.h"
#include "SubjectRoles.h"

#include <algorithm>
#include "SubjectBalance.h"

namespace server {

namespace {

constexpr int kFixedAssetModel = 1;
constexpr int kLastPeriod = 12;

// What the cards add up to for an item: cost, accumulated depreciation and impairment of the
// assets in use, the net value of the decreased ones for 固定资产清理.
Decimal assetBalance(const Database &db, const QString &item)
{
    QString sum;
    int deleted = 0;
    if (item == QLatin1String("00001"))
        sum = QStringLiteral("OriTotal");
    else if (item == QLatin1String("00002"))
        sum = QStringLiteral("Hisdep");
    else if (item == QLatin1String("00003") || item == QLatin1String("00004"))
        sum = QStringLiteral("LessFix");
    else if (item == QLatin1String("00005")) {
        sum = QStringLiteral("OriTotal - Hisdep - LessFix");
        deleted = 1;
    } else
        return Decimal(0, Decimal::kMoneyScale);
    const wire::DataPacket rows =
        db.query(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM AAAAAID WHERE IsBaseInfo = 0 AND deleted = ?").arg(sum), {deleted});
    return exactValue(rows.rows[0][0], Decimal::kMoneyScale);
}

// The items of one model, or (-1) the fixed-asset items and then the roles that post to a
// leaf; each with its key, subject and check flag.
wire::DataPacket postingItems(const Database &db, qint64 model)
{
    wire::DataPacket rows = db.query(
        QStringLiteral("SELECT f.ProjectName, COALESCE(s.LongName, '') AS LongName, f.IsCheck, f.subjectID, "
                       "f.ProjectID AS projectID, f.AccountID, f.IsLeafage, f.ProjectNameEn "
                       "FROM AAAAAGF f LEFT JOIN AAAAAGE s ON s.SelfID = f.AccountID AND f.AccountID <> '' "
                       "WHERE f.ModelID = ? OR (? < 0 AND f.ModelID = 0) "
                       "ORDER BY f.ModelID DESC, f.ProjectID, f.subjectID"),
        {model < 0 ? kFixedAssetModel : model, model});
    rows.rows.erase(std::remove_if(rows.rows.begin(), rows.rows.end(),
                                   [](const QVariantList &r) { return subjectRoleIsRoot(r[7].toString()); }),
                    rows.rows.end());
    for (QVariantList &r : rows.rows)
        r.removeLast();
    rows.fields.removeLast();
    return rows;
}

int listItems(ProcedureCall &call)
{
    call.setRows(postingItems(call.db(), call.integer(QStringLiteral("@ModelID"))));
    return 0;
}

// No parameters: per fixed-asset item, the cards' balance (total1) beside the debit-sense
// balance of its subject in the books, unposted vouchers included (SumTo).
int checkItems(ProcedureCall &call)
{
    const Database &db = call.db();
    const wire::DataPacket items = db.query(
        QStringLiteral("SELECT f.ProjectName, COALESCE(s.LongName, ''), f.ProjectID, COALESCE(s.DIRECTION, ''), f.AccountID "
                       "FROM AAAAAGF f LEFT JOIN AAAAAGE s ON s.SelfID = f.AccountID AND f.AccountID <> '' "
                       "WHERE f.ModelID = ? ORDER BY f.ProjectID"),
        {kFixedAssetModel});
    using wire::FieldType;
    wire::DataPacket rows;
    rows.fields = {{QStringLiteral("ProjectName"), FieldType::Text},
                   {QStringLiteral("total1"), FieldType::Decimal, Decimal::kMoneyScale},
                   {QStringLiteral("LongName"), FieldType::Text},
                   {QStringLiteral("SumTo"), FieldType::Decimal, Decimal::kMoneyScale},
                   {QStringLiteral("ProjectID"), FieldType::Text},
                   {QStringLiteral("direction"), FieldType::Text},
                   {QStringLiteral("AccountID"), FieldType::Text}};
    for (const QVariantList &item : items.rows) {
        const QString subject = item[4].toString();
        Decimal ledger(0, Decimal::kMoneyScale);
        if (!subject.isEmpty()) {
            const SubjectFigures f = subjectFigures(db, subject, {}, kLastPeriod, true);
            ledger = f.opening + f.debit - f.credit;
        }
        rows.rows.append({item[0], QVariant::fromValue(assetBalance(db, item[2].toString())), item[1],
                          QVariant::fromValue(ledger), item[2], item[3], subject});
    }
    call.setRows(std::move(rows));
    return 0;
}

// (@SubjectID the item's key, @AccountID a leaf subject, @IsCheck): -1 for a key the window
// does not list or a subject that is not a leaf.
int saveItem(ProcedureCall &call)
{
    const Database &db = call.db();
    const qint64 item = call.integer(QStringLiteral("@SubjectID"));
    const QString subject = call.text(QStringLiteral("@AccountID")).trimmed();
    const wire::DataPacket items = postingItems(db, -1);
    const bool isItem = std::any_of(items.rows.cbegin(), items.rows.cend(),
                                    [item](const QVariantList &r) { return r[3].toLongLong() == item; });
    const bool isLeaf = !db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0 AND NodeSum = 0"),
                                  {subject}).rows.isEmpty();
    if (!isItem || !isLeaf)
        return fixedassetcode::kWriteFailed;
    db.execute(QStringLiteral("UPDATE AAAAAGF SET AccountID = ?, IsCheck = ?, IsLeafage = 1 WHERE subjectID = ?"),
               {subject, call.integer(QStringLiteral("@IsCheck")) == 0 ? 0 : 1, item});
    return 0;
}

} // namespace

void registerBusinessSubjects(Catalogue &catalogue)
{
    using wire::FieldType;
    ProcedureRegistry &r = catalogue.procedures;
    r.add({QStringLiteral("AAAABFX"), {input(QStringLiteral("@ModelID"), FieldType::Integer, -1)}, listItems,
           /*beforeLogin=*/false, /*writes=*/false, fixedassetrights::kBusinessSubjects});
    r.add({QStringLiteral("AAAABKA"), {}, checkItems, /*beforeLogin=*/false, /*writes=*/false,
           fixedassetrights::kBusinessSubjects});
    r.add({QStringLiteral("AAAABHR"),
           {input(QStringLiteral("@SubjectID"), FieldType::Integer), input(QStringLiteral("@AccountID"), FieldType::Text),
            input(QStringLiteral("@IsCheck"), FieldType::Integer, 0)},
           saveItem, /*beforeLogin=*/false, /*writes=*/true, fixedassetrights::kBusinessSubjects});
}

} // namespace server
