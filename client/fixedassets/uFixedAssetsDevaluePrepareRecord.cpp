/*
 * Sets up the impairment history window on the shared record base. kFixImpairment picks the change
 * kind, and the headings after 行号 pair in order with the fields, so 凭证编号 reads Comment1 and 备注
 * reads Comment. LessFix is the one amount column. The three texts are the confirmation, the
 * notice when nothing is there, and the success notice for taking back the current period's
 * impairment.
 */
#include "uFixedAssetsDevaluePrepareRecord.h"

TfrmFixDevalueRecord::TfrmFixDevalueRecord(QWidget *parent)
    : TfrmFixChangeRecordBase(kFixImpairment, QStringLiteral("减值准备变更记录"),
                              {QStringLiteral("行号"), QStringLiteral("类型"), QStringLiteral("编号"), QStringLiteral("年份"),
                               QStringLiteral("期号"), QStringLiteral("固定资产名称"), QStringLiteral("部门名称"),
                               QStringLiteral("减值准备"), QStringLiteral("凭证编号"), QStringLiteral("备注"), QStringLiteral("操作员"),
                               QStringLiteral("操作时间")},
                              {{"Ctype"}, {"fusercode"}, {"Year"}, {"Period"}, {"ffullname"}, {"dname"}, {"LessFix", true},
                               {"Comment1"}, {"Comment"}, {"OperatorName"}, {"MadeAt"}},
                              {QStringLiteral("确定要删除当期减值准备记录吗?"), QStringLiteral("没有当期的固定资产减值凭证。"),
                               QStringLiteral("当期固定资产减值删除成功!")},
                              parent)
{
}

void ShowFixDevalueRecord(const QString &FixID, QWidget *parent)
{
    ShowFixChangeKindRecord<TfrmFixDevalueRecord>(FixID, parent);
}
