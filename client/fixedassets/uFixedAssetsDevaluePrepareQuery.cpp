/*
 * Lists the assets in use with their impairment and routes the two toolbar commands. 减值 checks the
 * opening period, the selected row and whether the move is allowed before it opens the impairment
 * card; 减值历史 opens the history window. Both reload the list after their window closes, so an
 * impairment that was made or taken back shows at once. A lookup of the subject bound to a
 * business item sits here too.
 */
#include "uFixedAssetsDevaluePrepareQuery.h"

#include "FixWindowParts.h"
#include "Rights.h"
#include "uFixedAssetsBasicInfoDecEdit.h"
#include "uFixedAssetsDevaluePrepareCard.h"
#include "uFixedAssetsDevaluePrepareRecord.h"
#include "uMessageForm.h"

#include <QToolButton>

TfrmFixDevalue::TfrmFixDevalue(int FunctionId, QWidget *parent)
    : TfrmFixChangeListBase(FunctionId, QStringLiteral("固定资产减值准备查询"), QStringLiteral("固定资产减值准备"),
                            {QStringLiteral("行号"), QStringLiteral("编号"), QStringLiteral("固定资产名称"), QStringLiteral("规格型号"),
                             QStringLiteral("部门名称"), QStringLiteral("减值准备")},
                            {{"CodeName"}, {"LongName"}, {"stand"}, {"dname"}, {"LessFix", true}}, QStringLiteral("减值"),
                            QStringLiteral("减值历史"), parent)
{
}

void TfrmFixDevalue::tbEditClick()
{
    LogFixCommand(this, tbEdit);
    const auto notice = [](const QString &caption, const QString &text) {
        ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
    };
    // Impairment needs an opened ledger; in the opening period only the notice shows and no card
    // opens.
    if (IsLedgerNotOpened())
        return notice(QStringLiteral("提示信息"), QStringLiteral("期初不能做固定资产减值。"));
    const QString asset = CurrentAssetID();
    if (asset.isEmpty())
        return;
    // kFixImpairment names the kind of move for the check, and a refusal ends the command with no
    // card.
    if (FixMoveRefused(asset.toLongLong(), kFixImpairment))
        return;
    ShowFixDevalueCard(asset, this);
    LoadList();
}

void TfrmFixDevalue::tbAllClick()
{
    // The id is passed even when empty, since the history window shows nothing for it; the list
    // reloads either way.
    ShowFixDevalueRecord(CurrentAssetID(), this);
    LoadList();
}

void ShowFixDevalue(int FunctionId, QWidget *parent)
{
    ShowFixListWindow(new TfrmFixDevalue(FunctionId), parent);
}

QString GetProjectAccountID(const QString &ProjectID)
{
    // Only model 1 bindings are read, and the project id is quoted by SqlLiteral before it goes
    // into the SQL.
    return FixQueryValue(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = %1").arg(SqlLiteral(ProjectID)))
        .toString()
        .trimmed();
}
