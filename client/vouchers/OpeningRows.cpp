/*
 * Shared helpers for the opening-balance windows. They read a row's five figures from a data set
 * and turn them into balances signed by the subject's direction. They also classify subjects by
 * their first five characters, pack a row's auxiliary flags into a '0'/'1' string, save a leaf's
 * figures through the server, and adjust a box or a grid column for display. None of them keeps
 * state. DefaultSubject supplies the roots that IsProfitAndLossSubject compares against.
 */
#include "OpeningRows.h"

#include "ClientDataSet.h"
#include "ExEdit.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "uDataModule1.h"

TOpeningFigures TOpeningFigures::Read(const TClientDataSet &ds, const QString &prefix)
{
    // A column missing from the data set reads as a default Decimal instead of failing, so a data
    // set without the "w" columns yields empty foreign figures.
    const auto value = [&](const char *name) {
        const TField *field = ds.FindField(prefix + QLatin1String(name));
        return field ? field->AsCurrency() : Decimal();
    };
    return {value("DEBIT00"), value("LEND00"), value("DEBITTTL00"), value("LENDTTL00"), value("DEBITLEND")};
}

int DirectionSign(const QString &direction)
{
    // Only "d" counts as debit, ignoring surrounding spaces and case; an empty or any other text
    // gives -1, the credit sense.
    return direction.trimmed().compare(QLatin1String("d"), Qt::CaseInsensitive) == 0 ? 1 : -1;
}

Decimal TOpeningFigures::Opening(const QString &direction) const
{
    const Decimal debitSense = DebitTTL - LendTTL;
    return DirectionSign(direction) > 0 ? debitSense : -debitSense;
}

Decimal TOpeningFigures::YearStart(const QString &direction) const
{
    // Takes this year's movement before the first period out of the opening total. For example,
    // DebitTTL 500, LendTTL 100, Debit 150 and Lend 50 give 400 - 100 = 300 in debit sense, or
    // -300 for a credit subject.
    const Decimal debitSense = (DebitTTL - LendTTL) - (Debit - Lend);
    return DirectionSign(direction) > 0 ? debitSense : -debitSense;
}

QString DefaultSubject(const QString &role)
{
    const QString loaded = AccountSubjectID(role);
    return loaded.isEmpty() ? GetDefaultSubjectID(role) : loaded;
}

bool IsProfitAndLossSubject(const QString &selfId)
{
    const QString cls = selfId.left(5);
    for (const char *root : {"ACCOUNT_ROOT_INCOME_ID", "ACCOUNT_ROOT_OUTLAY_ID"}) {
        const QString id = DefaultSubject(QLatin1String(root));
        // A root that resolves to an empty id is skipped, because its empty prefix would otherwise
        // match every subject.
        if (!id.isEmpty() && cls == id.left(5))
            return true;
    }
    return false;
}

QString AuxFlagsOf(const TClientDataSet &ds)
{
    QString flags;
    for (const char *name : {"CHECKDEP", "CHECKBTYPE", "CHECKETYPE", "CHECKCLIENT", "CheckMtype", "CHECKQTY"}) {
        const TField *field = ds.FindField(QLatin1String(name));
        // A column absent from the data set counts as '0', so the string always keeps its six
        // positions in this order.
        flags += field && field->AsBoolean() ? QLatin1Char('1') : QLatin1Char('0');
    }
    return flags;
}

bool FlagOn(const QString &flags, int i)
{
    // Positions outside the string, negative ones included, read as off instead of failing.
    return i >= 0 && i < flags.size() && flags[i] == QLatin1Char('1');
}

bool WriteSubjectOpening(const QString &subjectId, const TOpeningFigures &local, const Decimal &opening,
                         const TOpeningFigures &foreign, const Decimal &foreignOpening)
{
    TQueryDataSet ds;
    // The local and foreign figures go to the server in the same order: debit, lend, the
    // direction-signed opening and the profit-and-loss amount.
    return CheckResultCode(SaveSubjectOpening(ds, subjectId, {local.Debit, local.Lend, opening, local.DebitLend}, {foreign.Debit, foreign.Lend, foreignOpening, foreign.DebitLend}));
}

void GreyBox(TExEdit *box)
{
    box->setEnabled(false);
    box->SetColor(QColor(0xC0, 0xC0, 0xC0));
}

void HideColumnInPlace(TStringExGrid &grid, int col)
{
    // Marking the column as a system id and giving it width -1 hides it without moving it, so the
    // column indexes used elsewhere stay valid.
    grid.GridCols()[col]->IsSystemID = true;
    grid.SetColWidths(col, -1);
}
