/*
 * The change-history window is a configuration of the shared change-record window. It supplies the
 * change kind, the caption, the column headers, the returned fields and the three messages for
 * deleting the current period's change. ShowFixChangeHistory opens it through the shared template
 * for change kinds.
 */
#include "uFixedAssetsChangeHistory.h"

// There are 20 headers, and the 19 fields line up with the headers after 行号. Only the three money
// fields (oritotal, Pvalue, LessFix) carry true as their second value.
TfrmFixChangeHistory::TfrmFixChangeHistory(QWidget *parent)
    : TfrmFixChangeRecordBase(
          kFixChange, QStringLiteral("固定资产变更记录"),
          {QStringLiteral("行号"), QStringLiteral("类型"), QStringLiteral("编号"), QStringLiteral("年份"), QStringLiteral("期号"),
           QStringLiteral("固定资产名称"), QStringLiteral("部门名称"), QStringLiteral("使用情况"), QStringLiteral("入账原值"),
           QStringLiteral("预计净残值率"), QStringLiteral("预计净残值"), QStringLiteral("折旧方法"), QStringLiteral("预计使用月份(工作量)"),
           QStringLiteral("对应折旧科目"), QStringLiteral("是否记提"), QStringLiteral("减值准备"), QStringLiteral("凭证编号"),
           QStringLiteral("备注"), QStringLiteral("操作员"), QStringLiteral("操作时间")},
          {{"Ctype"}, {"fusercode"}, {"Year"}, {"Period"}, {"ffullname"}, {"dname"}, {"StateName"}, {"oritotal", true},
           {"Pvalrate"}, {"Pvalue", true}, {"deptype"}, {"pmonth"}, {"aFullName"}, {"doFixDep"}, {"LessFix", true}, {"Comment1"},
           {"Comment"}, {"OperatorName"}, {"MadeAt"}},
          {QStringLiteral("确定要删除当期固定资产变更记录吗?"), QStringLiteral("没有当期的固定资产变更凭证。"),
           QStringLiteral("当期固定资产变更删除成功!")},
          parent)
{
}

void ShowFixChangeHistory(const QString &FixID, QWidget *parent)
{
    ShowFixChangeKindRecord<TfrmFixChangeHistory>(FixID, parent);
}
