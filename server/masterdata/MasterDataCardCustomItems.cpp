// Custom items of voucher lines: their definitions (AAAAAGS) and which items a subject's
// lines carry (AAAAAGE.CustomItemSelect).

#include "MasterDataCards.h"

#include "Database.h"
#include "Procedures.h"
#include "RightNumbers.h"
#include "ResultCodes.h"

#include <QRegularExpression>

namespace server {

using namespace resultcode;

namespace {

constexpr int kSelectionLength = 30;

int readItems(ProcedureCall &call)
{
    call.setRows(call.db().query(QStringLiteral("SELECT ItemId, DataType, MaxLength, ItemName, NotNeed FROM AAAAAGS ORDER BY ItemId")));
    return 0;
}

// Only the name and the required flag of an item change; items are neither added nor removed.
int writeItem(ProcedureCall &call)
{
    const QString name = call.text(QStringLiteral("@ItemName")).trimmed();
    if (name.isEmpty())
        return kRefused;
    const qint64 changed = call.db().execute(QStringLiteral("UPDATE AAAAAGS SET ItemName = ?, NotNeed = ? WHERE ItemId = ?"),
                                             {name, call.value(QStringLiteral("@NotNeed")).toBool() ? 1 : 0,
                                              call.integer(QStringLiteral("@ItemNo"))});
    return changed == 1 ? 0 : kRefused;
}

// The selection: thirty '0'/'1', item 1 last, for a subject that is there.
int writeSelection(ProcedureCall &call)
{
    static const QRegularExpression flags(QStringLiteral("^[01]{%1}$").arg(kSelectionLength));
    const QString selection = call.text(QStringLiteral("@CustomItemSelect")).trimmed();
    if (!flags.match(selection).hasMatch())
        return kRefused;
    const qint64 changed = call.db().execute(QStringLiteral("UPDATE AAAAAGE SET CustomItemSelect = ? WHERE SelfID = ? AND Deleted = 0"),
                                             {selection, call.text(QStringLiteral("@AccountID")).trimmed()});
    return changed == 1 ? 0 : kRefused;
}

} // namespace

void registerMasterDataCardCustomItems(ProcedureRegistry &registry)
{
    using wire::FieldType;
    registry.add({QStringLiteral("AAAABGL"), {}, readItems, /*beforeLogin=*/false, /*writes=*/false});
    registry.add({QStringLiteral("AAAABIB"),
                  {input(QStringLiteral("@ItemNo"), FieldType::Integer), input(QStringLiteral("@ItemName"), FieldType::Text),
                   input(QStringLiteral("@NotNeed"), FieldType::Boolean)},
                  writeItem, /*beforeLogin=*/false, /*writes=*/true, rights::kCustomItems});
    registry.add({QStringLiteral("AAAABHN"),
                  {input(QStringLiteral("@AccountID"), FieldType::Text), input(QStringLiteral("@CustomItemSelect"), FieldType::Text)},
                  writeSelection, /*beforeLogin=*/false, /*writes=*/true, rights::kCustomItems});
}

} // namespace server
