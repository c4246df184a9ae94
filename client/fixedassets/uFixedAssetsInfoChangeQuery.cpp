/*
 * Lists the assets in use with their full book figures and routes 变更 and 变更历史. 变更 stops in the
 * opening period, with no current row, or when the move check refuses. Otherwise it opens the
 * change card. Both commands reload the list after their window closes, so edited cost,
 * depreciation and net values show at once.
 */
#include "uFixedAssetsInfoChangeQuery.h"

#include "FixWindowParts.h"
#include "Rights.h"
#include "uFixedAssetsBasicInfoDecEdit.h"
#include "uFixedAssetsChangeHistory.h"
#include "uFixedAssetsInfoChangeCard.h"
#include "uMessageForm.h"

#include <QToolButton>

TfrmFixChange::TfrmFixChange(int FunctionId, QWidget *parent)
    : TfrmFixChangeListBase(
          FunctionId, QStringLiteral("固定资产变更查询"), QStringLiteral("固定资产变更"),
          {QStringLiteral("行号"), QStringLiteral("编号"), QStringLiteral("固定资产名称"), QStringLiteral("规格型号"),
           QStringLiteral("部门名称"), QStringLiteral("增减方式"), QStringLiteral("使用情况"), QStringLiteral("折旧方法"),
           QStringLiteral("入账日期"), QStringLiteral("原值"), QStringLiteral("累计折旧"), QStringLiteral("减值准备"),
           QStringLiteral("期初净值"), QStringLiteral("预计使用月份(工作量)"), QStringLiteral("预计净残值"),
           QStringLiteral("总累计折旧"), QStringLiteral("净值")},
          {{"CodeName"}, {"LongName"}, {"stand"}, {"dname"}, {"AddType"}, {"UseState"}, {"deptype"}, {"date"},
           {"oritotal", true}, {"hisdep", true}, {"LessFix", true}, {"netvalue", true}, {"pmonth"}, {"Pvalue", true},
           {"YearDep", true}, {"YearNetvalue", true}},
          QStringLiteral("变更"), QStringLiteral("变更历史"), parent)
{
}

void TfrmFixChange::tbEditClick()
{
    LogFixCommand(this, tbEdit);
    // Changes need an opened ledger; in the opening period only the notice shows.
    if (IsLedgerNotOpened()) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("期初不能做固定资产变更。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        return;
    }
    const QString asset = CurrentAssetID();
    if (asset.isEmpty())
        return;
    // kFixChange names the kind of move for the check, and a refusal ends the command with no
    // card.
    if (FixMoveRefused(asset.toLongLong(), kFixChange))
        return;
    ShowFixChangeCard(asset, this);
    LoadList();
}

void TfrmFixChange::tbAllClick()
{
    // The list reloads even when nothing in the history was taken back.
    ShowFixChangeHistory(CurrentAssetID(), this);
    LoadList();
}

void ShowFixChange(int FunctionId, QWidget *parent)
{
    ShowFixListWindow(new TfrmFixChange(FunctionId), parent);
}
