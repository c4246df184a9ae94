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
    if (IsLedgerNotOpened()) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("期初不能做固定资产变更。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        return;
    }
    const QString asset = CurrentAssetID();
    if (asset.isEmpty())
        return;
    if (HasPeriodChange(kFixChange, GetCurrentPeriod(), asset.toLongLong())) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("本期固定资产已经变更不能再变更。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        return;
    }
    // An asset that is not depreciated may change in any period.
    const QVariant depreciates = FixQueryValue(QStringLiteral("SELECT DoFixDep FROM AAAAAID WHERE BillID = %1").arg(asset));
    if ((!depreciates.isValid() || depreciates.toInt() != 0)
        && AssetBlockedThisPeriod(asset.toLongLong(), QStringLiteral("此固定资产没有计提折旧请计提后再做减值或变更!"),
                                  QStringLiteral("此固定资产为本期新增，不能做固定资产减值或变更!")))
        return;
    ShowFixChangeCard(asset, this);
    LoadList();
}

void TfrmFixChange::tbAllClick()
{
    ShowFixChangeHistory(CurrentAssetID(), this);
    LoadList();
}

void ShowFixChange(int FunctionId, QWidget *parent)
{
    ShowFixListWindow(new TfrmFixChange(FunctionId), parent);
}
