#include "OpeningRows.h"

#include "ClientDataSet.h"
#include "ExEdit.h"
#include "QueryDataSet.h"
#include "SharedLookups.h"
#include "uDataModule1.h"

TOpeningFigures TOpeningFigures::Read(const TClientDataSet &ds, const QString &prefix)
{
    const auto value = [&](const char *name) {
        const TField *field = ds.FindField(prefix + QLatin1String(name));
        return field ? field->AsFloat() : 0.0;
    };
    return {value("DEBIT00"), value("LEND00"), value("DEBITTTL00"), value("LENDTTL00"), value("DEBITLEND")};
}

int DirectionSign(const QString &direction)
{
    return direction.trimmed().compare(QLatin1String("d"), Qt::CaseInsensitive) == 0 ? 1 : -1;
}

double TOpeningFigures::Opening(const QString &direction) const
{
    return DirectionSign(direction) * (DebitTTL - LendTTL);
}

double TOpeningFigures::YearStart(const QString &direction) const
{
    return DirectionSign(direction) * ((DebitTTL - LendTTL) - (Debit - Lend));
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
        flags += field && field->AsBoolean() ? QLatin1Char('1') : QLatin1Char('0');
    }
    return flags;
}

bool FlagOn(const QString &flags, int i)
{
    return i >= 0 && i < flags.size() && flags[i] == QLatin1Char('1');
}

bool WriteSubjectOpening(const QString &subjectId, const TOpeningFigures &local, double opening,
                         const TOpeningFigures &foreign, double foreignOpening)
{
    TQueryDataSet ds;
    ds.SetProcedureName(QStringLiteral("AAAABFW"));
    ds.FetchProcedureParams();
    const auto set = [&](const char *name, double value) { ds.Params.ParamByName(QLatin1String(name)).SetAsFloat(value); };
    ds.Params.ParamByName(QStringLiteral("@cMode")).SetAsString(QStringLiteral("W"));
    ds.Params.ParamByName(QStringLiteral("@szOperateID")).SetAsString(DataModule1->GetOperatorID());
    ds.Params.ParamByName(QStringLiteral("@AccountID")).SetAsString(subjectId);
    ds.Params.ParamByName(QStringLiteral("@BranchID")).SetAsString(QStringLiteral(" "));
    set("@DebitTotal", local.Debit);
    set("@LendTotal", local.Lend);
    set("@TTL00", opening);
    set("@DebitLend", local.DebitLend);
    set("@wDebitTotal", foreign.Debit);
    set("@wLendTotal", foreign.Lend);
    set("@wTTL00", foreignOpening);
    set("@wDebitLend", foreign.DebitLend);
    ds.Execute();
    return CheckResultCode(ds.Params[0].AsInteger());
}

void GreyBox(TExEdit *box)
{
    box->setEnabled(false);
    box->SetColor(QColor(0xC0, 0xC0, 0xC0));
}
