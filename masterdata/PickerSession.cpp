#include "PickerSession.h"

#include "uDataModule1.h"

namespace picker {

namespace {

// The first column of the first row of a SELECT, empty without rows.
QString FirstValue(const QString &Sql)
{
    TClientDataSet *ds = DataModule1->QueryDataSet;
    ds->Close();
    int result = 0;
    DataModule1->GetAppServer().OpenQuery(Sql, result);
    if (result < 0)
        return QString();
    ds->Open();
    const QString value = ds->IsEmpty() ? QString() : ds->Fields(0).AsString();
    ds->Close();
    return value;
}

} // namespace

QString SqlLiteral(const QString &Text)
{
    QString quoted = Text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

bool HasRightQuiet(int Right)
{
    return Right >= 1000 || DataModule1->OperatorHasRightBit(Right);
}

bool SysOption(int ConID)
{
    return FirstValue(QStringLiteral("SELECT Stats FROM AAAAAHK WHERE ConID = %1").arg(ConID)).toInt() == 1;
}

QString DefaultSubjectID(const QString &Role)
{
    return FirstValue(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ProjectNameEn = %1").arg(SqlLiteral(Role)))
        .trimmed();
}

} // namespace picker
