#include "QueryDataSet.h"
#include "ClientLog.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include "Messages.h"

#include <QHash>

TQueryDataSet::TQueryDataSet(QObject *owner) : TClientDataSet(owner)
{
    ProviderName = QStringLiteral("DataSetProvider");
    RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
}

QVariant TQueryDataSet::OwnerData(const QString &procedure) const
{
    return QVariantList{QString::fromLatin1(metaObject()->className()), procedure};
}

void TQueryDataSet::FetchProcedureParams()
{
    GetProcedureParams(m_procedureName, Params);
}

void TQueryDataSet::GetProcedureParams(const QString &Name, TParams &ProcParams)
{
    GetParamsWith(ProcParams, OwnerData(Name));
}

void TQueryDataSet::Execute()
{
    DoExecute(Params);
}

void TQueryDataSet::DoExecute(TParams &params)
{
    ServerExecute(m_procedureName, CommandText, params);
}

void TQueryDataSet::ServerExecute(const QString &Name, const QString &CommandText, TParams &ProcParams)
{
    ExecuteWith(CommandText, ProcParams, OwnerData(Name));
}

wire::DataPacket TQueryDataSet::DoGetRecords(int count, const QString &commandText, TParams &params)
{
    return GetRecordsWith(count, commandText, params, OwnerData(m_procedureName));
}

QVariant TQueryDataSet::DoRowRequest(const QVariant &row, int requestType, const QVariant &)
{
    return RowRequestWith(row, requestType, OwnerData(m_procedureName));
}

namespace {

const QHash<int, const char *> &ResultMessages()
{
    static const QHash<int, const char *> messages{
        {-1, "数据库未能查询到符合条件的记录！"},
        {-2, "数据库操作失败，或查询不到相应的数据！"},
        {-8, "收付款金额不等！"},
        {-11, "本期还没有开账！"},
        {-12, "不能在月结存日期之前进行结转损益！"},
        {-43, "写入会计科目库失败！"},
        {-101, "数据库操作失败，或查询不到相应的数据！"},
        {-102, "数据库未能查询到符合条件的记录！"},
        {-103, "数据库写入数据失败，请再试一次！"},
        {-104, "已经有单据过账，不能进行修改！"},
        {-105, "已经开账，不能进行修改！"},
        {-106, "添加时数据已存在"},
        {-107, "删除时数据不存在"},
        {-109, "系统重建失败，请恢复数据库再次重建或修复数据！"},
        {-110, "有未完成的凭证！"},
        {-111, "计算当前的应收应付出错！"},
        {-112, "所有的凭证已审核，不能再次审核！"},
        {-113, "审核与制单不能为同一人！"},
        {-114, "反审核一张凭证时必须为同一人！"},
        {-115, "记账时凭证还未审核，请先审核！"},
        {-116, "反审核时凭证已记账，请先反记账"},
        {-117, "会计科目有期初或当前的余额，不能添加或分类"},
        {-118, "会计科目为系统行，不能添加或分类"},
        {-119, "对应的基本信息已经过账，不能添加或分类"},
        {-120, "库存商品已有库存，不能添加或分类"},
        {-121, "往来单位还有应收应付余额，不能添加或分类"},
        {-122, "库存仓库还有商品，不能添加或分类"},
        {-123, "发现未记账凭证，请您先检查所有的凭证是否已审核和记账！"},
        {-124, "本期已经进行过结转损益！"},
        {-125, "本期未结转损益，请检查损益类科目余额是否为0！"},
        {-126, "本月有已记账凭证，不能反结账"},
        {-127, "还未开账，不能结账和反结账！"},
        {-128, "在本年的一月份，不能反结账！"},
        {-129, "上个会计期间无凭证，不能反结账！"},
        {-131, "所有已审核的凭证都已记账或有其它操作员正在记账，没有查询到符合条件的凭证！"},
        {-132, "商品已经删除或分类！"},
        {-133, "单位已经删除或分类！"},
        {-134, "科目已经删除或分类！"},
        {-135, "仓库已经删除或分类！"},
        {-136, "你的权限不能查阅此类科目的明细！"},
        {-137, "凭证的借贷方不平，不能进行审核！"},
        {-138, "你的期初资本不平，请把它作为实收资本处理！"},
        {-139, "在本期已有记账凭证，不能反审核，请您先进行取消记账工作！"},
        {-140, "已经开账了，不能再修改系统的成本算法！"},
        {-161, "凭证中不能借贷方都为0或都不为0！"},
        {-162, "年结存时有未记账凭证！"},
        {-163, "年结存时有损益类科目余额不为0！"},
        {-164, "本张凭证必须要出纳签字才能进行审核！"},
        {-165, "还未进行开账，不能结转损益！"},
        {-166, "多栏账的科目必须选择类科目，即含有子科目！"},
        {-167, "反结账不能超出开账期号！"},
        {-168, "没有损益发生，不能进行结转损益！"},
        {-169, "只能对当月的凭证进行记账！"},
        {-170, "期初的损益类不能有值！"},
        {-171, "期初资产和负债类、权益类不相等，不能开账！"},
        {-172, "添加VIP卡数据时失败！"},
        {-173, "修改VIP卡数据时失败！"},
        {-174, "删除VIP卡数据时失败！"},
        {-175, "年结存时出纳结存失败！"},
        {-176, "年结存时固定资产结存失败！"},
        {-177, "科目已经分类，不能进行取数！请您手动进行调整！"},
        {-178, "凭证已经被标记为审核出错误，不能进行审核、记账等凭证操作！"},
        {-179, "已经到了本年年末，不能再进行月结存，请进行年结存！"},
        {-180, "SQL语句超过系统定义的长度，请您减少一些选择项目再执行！"},
        {-181, "凭证已经审核，不能再标记为出错！"},
        {-182, "凭证缺少往来单位，不能进行审核！"},
        {-183, "科目设置为不进行部门核算、科目已被删除或者分类，未能进行查询！"},
        {-184, "凭证辅助核算项目——“部门”所需数据未输入，不能进行审核！"},
        {-185, "凭证辅助核算项目——“供应商”所需数据未输入，不能进行审核！"},
        {-186, "凭证辅助核算项目——“个人往来”所需数据未输入，不能进行审核！"},
        {-187, "凭证辅助核算项目——“客户”所需数据未输入，不能进行审核！"},
        {-188, "录入的凭证日期比已经有的小！"},
        {-189, "凭证辅助核算项目——“数量”所需数据未输入，不能进行审核！"},
        {-190, "凭证辅助核算项目——“结算方式”所需数据未输入，不能进行审核！"},
        {-200, "被红冲凭证的不能进行反审核操作！"},
        {-201, "被红冲凭证的不能进行反记账操作！"},
    };
    return messages;
}

} // namespace

bool CheckResultCode(int Code, const QString &ExtraText)
{
    if (Code >= 0 && Code <= 1000000000)
        return true;
    if (Code == -108)
        return true;
    if (Code == -130)
        return false;
    const auto it = ResultMessages().constFind(Code);
    const QString text = it != ResultMessages().cend() ? QString::fromUtf8(it.value()) + ExtraText
                                                       : QStringLiteral("错误号：") + QString::number(Code) + ExtraText;
    ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QString());
    return false;
}

bool OpenSqlIntoDataSet(const QString &Sql, TClientDataSet *DataSet)
{
    try {
        if (DataSet) {
            DataSet->Close();
            DataSet->SetFilter(QString());
            DataSet->Params.Clear();
        }
        int result = 0;
        DataModule1->GetAppServer().OpenQuery(Sql, result);
        if (result != 0)
            return false;
        if (DataSet)
            DataSet->SetData(DataSet->DataRequest(QVariant()));
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcAppServer).noquote() << "OpenSqlIntoDataSet failed:" << QString::fromUtf8(e.what());
        return false;
    }
}
