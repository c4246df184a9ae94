#include "QueryDataSet.h"
#include "ClientLog.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include "Messages.h"
#include "ResultCodes.h"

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

int TQueryDataSet::CallProcedure(const QString &Name, const QVariantMap &Inputs, TProcedureMode Mode)
{
    Close();
    SetProcedureName(Name);
    Params.Clear();
    FetchProcedureParams();
    for (auto it = Inputs.cbegin(); it != Inputs.cend(); ++it)
        Params.ParamByName(it.key()).SetValue(it.value());
    if (Mode == TProcedureMode::Open)
        Open();
    else
        Execute();
    return Params[0].AsInteger();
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

wire::Request TQueryDataSet::ExecuteRequest() const
{
    return ExecuteRequestWith(CommandText, Params, OwnerData(m_procedureName));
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
        {resultcode::kNotFound, "数据库未能查询到符合条件的记录！"},
        {resultcode::kFailed, "数据库操作失败，或查询不到相应的数据！"},
        {resultcode::kPaymentsUnequal, "收付款金额不等！"},
        {resultcode::kPeriodNotOpened, "本期还没有开账！"},
        {resultcode::kBeforeMonthClose, "不能在月结存日期之前进行结转损益！"},
        {resultcode::kSubjectWriteFailed, "写入会计科目库失败！"},
        {resultcode::kOperationFailed, "数据库操作失败，或查询不到相应的数据！"},
        {resultcode::kNoSuchRow, "数据库未能查询到符合条件的记录！"},
        {resultcode::kWriteFailed, "数据库写入数据失败，请再试一次！"},
        {resultcode::kBillsPosted, "已经有单据过账，不能进行修改！"},
        {resultcode::kBooksOpened, "已经开账，不能进行修改！"},
        {resultcode::kExists, "添加时数据已存在"},
        {resultcode::kMissing, "删除时数据不存在"},
        {resultcode::kRebuildFailed, "系统重建失败，请恢复数据库再次重建或修复数据！"},
        {resultcode::kUnfinishedVoucher, "有未完成的凭证！"},
        {resultcode::kReceivablesFailed, "计算当前的应收应付出错！"},
        {resultcode::kNotMaker, "所有的凭证已审核，不能再次审核！"},
        {resultcode::kMakerAudits, "审核与制单不能为同一人！"},
        {resultcode::kNotAuditor, "反审核一张凭证时必须为同一人！"},
        {resultcode::kNotAudited, "记账时凭证还未审核，请先审核！"},
        {resultcode::kPostedUnaudit, "反审核时凭证已记账，请先反记账"},
        {resultcode::kHasBalance, "会计科目有期初或当前的余额，不能添加或分类"},
        {resultcode::kSystemSubject, "会计科目为系统行，不能添加或分类"},
        {resultcode::kParentUsed, "对应的基本信息已经过账，不能添加或分类"},
        {resultcode::kGoodsInStock, "库存商品已有库存，不能添加或分类"},
        {resultcode::kUnitHasBalance, "往来单位还有应收应付余额，不能添加或分类"},
        {resultcode::kStoreHasGoods, "库存仓库还有商品，不能添加或分类"},
        {resultcode::kUnposted, "发现未记账凭证，请您先检查所有的凭证是否已审核和记账！"},
        {resultcode::kCarriedAlready, "本期已经进行过结转损益！"},
        {resultcode::kProfitLeft, "本期未结转损益，请检查损益类科目余额是否为0！"},
        {resultcode::kPostedInPeriod, "本月有已记账凭证，不能反结账"},
        {resultcode::kNotOpened, "还未开账，不能结账和反结账！"},
        {resultcode::kFirstPeriod, "在本年的一月份，不能反结账！"},
        {resultcode::kNoEarlierVouchers, "上个会计期间无凭证，不能反结账！"},
        {resultcode::kNoVouchers, "所有已审核的凭证都已记账或有其它操作员正在记账，没有查询到符合条件的凭证！"},
        {resultcode::kGoodsGone, "商品已经删除或分类！"},
        {resultcode::kUnitGone, "单位已经删除或分类！"},
        {resultcode::kSubjectGone, "科目已经删除或分类！"},
        {resultcode::kStoreGone, "仓库已经删除或分类！"},
        {resultcode::kNoSubjectRight, "你的权限不能查阅此类科目的明细！"},
        {resultcode::kUnbalanced, "凭证的借贷方不平，不能进行审核！"},
        {resultcode::kCapitalUnbalanced, "你的期初资本不平，请把它作为实收资本处理！"},
        {resultcode::kPostedNoUnaudit, "在本期已有记账凭证，不能反审核，请您先进行取消记账工作！"},
        {resultcode::kCostMethodFixed, "已经开账了，不能再修改系统的成本算法！"},
        {resultcode::kOneSide, "凭证中不能借贷方都为0或都不为0！"},
        {resultcode::kYearUnposted, "年结存时有未记账凭证！"},
        {resultcode::kYearProfitLeft, "年结存时有损益类科目余额不为0！"},
        {resultcode::kNeedsCashier, "本张凭证必须要出纳签字才能进行审核！"},
        {resultcode::kCarryNotOpened, "还未进行开账，不能结转损益！"},
        {resultcode::kNotParent, "多栏账的科目必须选择类科目，即含有子科目！"},
        {resultcode::kBeforeOpening, "反结账不能超出开账期号！"},
        {resultcode::kNothingToCarry, "没有损益发生，不能进行结转损益！"},
        {resultcode::kWrongPeriod, "只能对当月的凭证进行记账！"},
        {resultcode::kOpeningProfit, "期初的损益类不能有值！"},
        {resultcode::kOpeningUnequal, "期初资产和负债类、权益类不相等，不能开账！"},
        {resultcode::kVipAddFailed, "添加VIP卡数据时失败！"},
        {resultcode::kVipEditFailed, "修改VIP卡数据时失败！"},
        {resultcode::kVipDeleteFailed, "删除VIP卡数据时失败！"},
        {resultcode::kCashierYearFailed, "年结存时出纳结存失败！"},
        {resultcode::kFixedAssetYearFailed, "年结存时固定资产结存失败！"},
        {resultcode::kClassSubject, "科目已经分类，不能进行取数！请您手动进行调整！"},
        {resultcode::kErrorMarked, "凭证已经被标记为审核出错误，不能进行审核、记账等凭证操作！"},
        {resultcode::kYearEnd, "已经到了本年年末，不能再进行月结存，请进行年结存！"},
        {resultcode::kSqlTooLong, "SQL语句超过系统定义的长度，请您减少一些选择项目再执行！"},
        {resultcode::kAlreadyAudited, "凭证已经审核，不能再标记为出错！"},
        {resultcode::kNoUnit, "凭证缺少往来单位，不能进行审核！"},
        {resultcode::kNoDepartmentSubject, "科目设置为不进行部门核算、科目已被删除或者分类，未能进行查询！"},
        {resultcode::kNoDepartment, "凭证辅助核算项目——“部门”所需数据未输入，不能进行审核！"},
        {resultcode::kNoSupplier, "凭证辅助核算项目——“供应商”所需数据未输入，不能进行审核！"},
        {resultcode::kNoEmployee, "凭证辅助核算项目——“个人往来”所需数据未输入，不能进行审核！"},
        {resultcode::kNoCustomer, "凭证辅助核算项目——“客户”所需数据未输入，不能进行审核！"},
        {resultcode::kBadDate, "录入的凭证日期比已经有的小！"},
        {resultcode::kNoQuantity, "凭证辅助核算项目——“数量”所需数据未输入，不能进行审核！"},
        {resultcode::kNoSettlement, "凭证辅助核算项目——“结算方式”所需数据未输入，不能进行审核！"},
        {resultcode::kReversedUnaudit, "被红冲凭证的不能进行反审核操作！"},
        {resultcode::kReversedUnpost, "被红冲凭证的不能进行反记账操作！"},
    };
    return messages;
}

} // namespace

bool CheckResultCode(int Code, const QString &ExtraText)
{
    if (Code >= 0 && Code <= 1000000000)
        return true;
    if (Code == resultcode::kQuietSuccess)
        return true;
    if (Code == resultcode::kQuietFailure)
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
