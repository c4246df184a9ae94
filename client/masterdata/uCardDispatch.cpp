/*
 * Keeps one static registry from kind letter to card function. RegisterBasicInfoCard fills it, and
 * EditBasicInfo looks the kind up and calls its card. ShowBasicInfoRecord loads one record into
 * BasicDataSet, switches unit kinds by the record's ISCLIENT, then opens that card with action
 * 'R'.
 */
#include "uCardDispatch.h"

#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "uDataModule1.h"

#include <QHash>

namespace {

// Only the kinds that have a card may be registered.
const QString kCardKinds = QStringLiteral("ABCSDEJMZ");

QHash<QChar, TBasicInfoCardEntry> &Cards()
{
    // A function-local static, so the hash exists on first use, including registrations made
    // during static initialisation.
    static QHash<QChar, TBasicInfoCardEntry> cards;
    return cards;
}

// The unit card's own meaning of isClient: 1 customer, 2 supplier; every other type opens as
// a unit of any sort.
QChar UnitKindOfType(int isClient)
{
    return isClient == 1 ? QChar('C') : isClient == 2 ? QChar('S') : QChar('B');
}

} // namespace

void RegisterBasicInfoCard(const QString &Kinds, TBasicInfoCardEntry Card)
{
    for (const QChar kind : Kinds) {
        if (!kCardKinds.contains(kind))
            continue;
        // A later registration of a kind replaces the earlier one.
        if (Card)
            Cards().insert(kind, Card);
        else
            Cards().remove(kind);
    }
}

bool EditBasicInfo(int Row, int Flag, QChar Kind, QChar Action, TClientDataSet *DataSet)
{
    const auto it = Cards().constFind(Kind);
    if (it == Cards().cend())
        return false;
    return (*it)(Row, Flag, Action, DataSet);
}

bool ShowBasicInfoRecord(QChar Kind, const QString &SelfID)
{
    if (IsBlankStr(SelfID))
        return false;
    TClientDataSet *basic = DataModule1->BasicDataSet;
    basic->Close();
    int result = 0;
    DataModule1->GetAppServer().PrepareBasicInfoRecord(QString(Kind), SelfID, result);
    if (!CheckResultCode(result))
        return false;
    basic->Open();
    // Kind 'O' is switched too, to 'C', 'S' or 'B' by ISCLIENT; a missing field keeps the kind.
    if (QStringLiteral("BCOS").contains(Kind) && !basic->IsEmpty()) {
        if (TField *type = basic->FindField(QStringLiteral("ISCLIENT")))
            Kind = UnitKindOfType(type->AsInteger());
    }
    return EditBasicInfo(1, 0, Kind, 'R', basic);
}
