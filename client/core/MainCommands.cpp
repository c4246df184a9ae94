/*
 * Defines the main window's command table, where each row gives a slash-separated menu path, a
 * caption, a right number (N when none) and a text naming what the command opens. Some rows also
 * carry a flag or a shortcut. The order of rows fixes the order of menus and of their items.
 * Commands are looked up by exact caption. Three registries sit beside the table: a
 * caption-to-window map, hooks per main-window event, and the start-up windows. All three are
 * function-local statics that ForgetCommandWindows clears together.
 */
#include "MainCommands.h"

#include <QHash>
#include <stdexcept>

namespace {

// A short alias keeps the table rows on one line; rows with it carry no right number.
constexpr int N = kNoRightCheck;

// clang-format off
const TMainCommand kCommands[] = {
    {"基础资料", "初始账套", N, "ShowInitSetup(1)"},
    {"基础资料", "会计期间", 290, "ShowAccCustomMonth"},
    {"基础资料", "会计科目", 319, "ShowBasicInfoList(319, \"A\", \"00001\")"},
    {"基础资料", "现金银行", 319, "ShowBasicInfoList(319, \"A\", \"CASHANDBANK\")"},
    {"基础资料", "摘要类别", 320, "SelectSummary(320, \"\")"},
    {"基础资料", "结算方式", 340, "ShowBasicInfoList(340, \"J\", \"00000\")"},
    {"基础资料", "项目信息", 341, "ShowBasicInfoList(341, \"M\", \"00000\")"},
    {"基础资料", "外币资料", 342, "ShowCurrencyList"},
    {"基础资料", "科目自定义项", 343, "ShowCustomItemSetup(343)"},
    {"基础资料", "部门资料", 317, "ShowBasicInfoList(317, \"D\", \"00000\")"},
    {"基础资料", "职员资料", 315, "ShowBasicInfoList(315, \"E\", \"00000\")"},
    {"基础资料", "地区资料", 318, "ShowBasicInfoList(318, \"Z\", \"00000\")"},
    {"基础资料", "往来单位", 313, "ShowBasicInfoList(313, \"B\", \"00000\")"},
    {"基础资料", "期初账务数据", 331, "ShowInitialBalances(331)"},
    {"基础资料", "启用账套", 10, "ShowAccInitAccount"},

    {"账务处理", "凭证录入", 200, "ShowVoucherForm(1000, 0, \"B\", \"E\")"},
    {"账务处理", "凭证查找", 201, "ShowVoucherSearch(201, \"S\")"},
    {"账务处理", "凭证审核", 202, "ShowVoucherAudit(202)"},
    {"账务处理", "凭证记账", 203, "ShowBatchPosting(203, \"W\")"},
    {"账务处理", "汇兑损益", 103, "ShowExchangeGainLoss"},
    {"账务处理", "结转损益", 204, "ShowCarryForwardProfitLoss"},
    {"账务处理", "期末结账", 205, "ShowPeriodClose(205, \"C\")"},
    {"账务处理/辅助工具", "反审核", 218, "ShowBatchPosting(218, \"C\")"},
    {"账务处理/辅助工具", "反记账", 219, "ShowBatchPosting(219, \"U\")"},
    {"账务处理/辅助工具", "反结账", 220, "ShowPeriodClose(220, \"U\")"},
    {"账务处理/辅助工具", "自动编号", 240, "ShowAccountSerialNumber"},
    {"账务处理/辅助工具", "凭证草稿", 415, "ShowDraftVouchers(415)"},

    {"账簿查询", "现金日记账", 206, "ShowDailyJournal(206, \"C\")"},
    {"账簿查询", "银行日记账", 206, "ShowDailyJournal(206, \"B\")"},
    {"账簿查询", "明细分类账", 207, "ShowDetailLedger(207, \"\", \"\", True)"},
    {"账簿查询", "多栏账", 208, "ShowMultiColumnBook(208)"},
    {"账簿查询", "总分类账", 209, "ShowGeneralLedger(209)"},
    {"账簿查询", "科目汇总表", 210, "ShowSubjectGather(210)"},
    {"账簿查询", "试算平衡表", 211, "ShowTrialBalance(211)"},
    {"账簿查询/部门辅助核算", "部门科目账", 102, "ShowAssistantBook(102, \"DXK\")"},
    {"账簿查询/部门辅助核算", "科目部门账", 102, "ShowAssistantBook(102, \"DKX\")"},
    {"账簿查询/部门辅助核算", "部门三栏账", 102, "ShowAssistantBook(102, \"DSL\")"},
    {"账簿查询/部门辅助核算", "部门多栏账", 102, "ShowAssistantBook(102, \"DDL\")"},
    {"账簿查询/部门辅助核算", "部门科目分析", 102, "ShowAssistantBook(102, \"DFX\")", true},
    {"账簿查询/职员辅助核算", "职员科目账", 102, "ShowAssistantBook(102, \"EXK\")"},
    {"账簿查询/职员辅助核算", "科目职员账", 102, "ShowAssistantBook(102, \"EKX\")"},
    {"账簿查询/职员辅助核算", "职员三栏账", 102, "ShowAssistantBook(102, \"ESL\")"},
    {"账簿查询/职员辅助核算", "职员多栏账", 102, "ShowAssistantBook(102, \"EDL\")"},
    {"账簿查询/客户辅助核算", "客户科目账", 102, "ShowAssistantBook(102, \"CXK\")"},
    {"账簿查询/客户辅助核算", "科目客户账", 102, "ShowAssistantBook(102, \"CKX\")"},
    {"账簿查询/客户辅助核算", "客户三栏账", 102, "ShowAssistantBook(102, \"CSL\")"},
    {"账簿查询/客户辅助核算", "客户多栏账", 102, "ShowAssistantBook(102, \"CDL\")"},
    {"账簿查询/客户辅助核算", "客户余额表", 102, "ShowAssistantBook(102, \"CYE\")", true},
    {"账簿查询/供应商辅助核算", "供应商科目账", 102, "ShowAssistantBook(102, \"SXK\")"},
    {"账簿查询/供应商辅助核算", "科目供应商账", 102, "ShowAssistantBook(102, \"SKX\")"},
    {"账簿查询/供应商辅助核算", "供应商三栏账", 102, "ShowAssistantBook(102, \"SSL\")"},
    {"账簿查询/供应商辅助核算", "供应商多栏账", 102, "ShowAssistantBook(102, \"SDL\")"},
    {"账簿查询/供应商辅助核算", "供应商余额表", 102, "ShowAssistantBook(102, \"SYE\")", true},
    {"账簿查询/项目辅助核算", "项目科目账", 102, "ShowAssistantBook(102, \"MXK\")"},
    {"账簿查询/项目辅助核算", "科目项目账", 102, "ShowAssistantBook(102, \"MKX\")"},
    {"账簿查询/项目辅助核算", "项目三栏账", 102, "ShowAssistantBook(102, \"MSL\")"},
    {"账簿查询/项目辅助核算", "项目多栏账", 102, "ShowAssistantBook(102, \"MDL\")"},
    {"账簿查询/项目辅助核算", "项目部门分析", 102, "ShowAssistantBook(102, \"MFX\")", true},
    {"账簿查询", "打印账务报表", 246, "ShowBookPrintSelect(\"C\")"},
    {"账簿查询", "凭证连续打印", 232, "ShowVoucherRangePrint"},

    {"出纳管理", "设置启用月份", 401, "ShowRPOpenMonth"},
    {"出纳管理", "现金期初录入", 413, "ShowIniCash"},
    {"出纳管理", "银行期初录入", 402, "ShowIniBankAdjust"},
    {"出纳管理", "出纳账启用", 403, "ShowRPOpen"},
    {"出纳管理", "现金日记账录入", 404, "ShowDailyAccount(404, 0, False, \"\")"},
    {"出纳管理", "银行日记账录入", 405, "ShowDailyAccount(405, 1, False, \"\")"},
    {"出纳管理", "出纳轧账", 411, "ShowRPSettle"},
    {"出纳管理", "支票管理", 414, "ShowChequeManage(414)"},
    {"出纳管理", "银行票据管理", 239, "ShowTicket(239)"},
    {"出纳管理", "银行对账单", 406, "ShowDailyAccount(406, 2, False, \"\")"},
    {"出纳管理", "银行对账", 408, "ShowBankCheck(408)"},
    {"出纳管理", "余额调节表", 409, "ShowBankBalanceAdjust(409)"},
    {"出纳管理", "会计对账", 407, "ShowRPAndAccountCheck(407)"},
    {"出纳管理", "资金日报表", 412, "ShowCashBankDayReport(412)"},

    {"固定资产", "固定资产初始数据", 330, "ShowFixAdd(330, \"A\", 1)"},
    {"固定资产", "固定资产类别", 166, "ShowFixBasic(166, \"C\")"},
    {"固定资产", "固定资产增减方式", 167, "ShowFixBasic(167, \"A\")"},
    {"固定资产", "固定资产使用状况", 168, "ShowFixBasic(168, \"U\")"},
    {"固定资产", "固定资产增加", 160, "ShowFixAdd(160, \"A\", 0)"},
    {"固定资产", "固定资产减少", 161, "ShowFixAdd(161, \"D\", 0)"},
    {"固定资产", "固定资产变更", 485, "ShowFixChange(485)"},
    {"固定资产", "固定资产减值准备", 487, "ShowFixDevalue(487)"},
    {"固定资产", "工作量录入", 162, "ShowFixWorkload(162)"},
    {"固定资产", "计提折旧", 163, "ShowFixAdd(163, \"Z\", 0)"},
    {"固定资产", "反计提折旧", 164, "ShowFixDepreciation(\"F\")"},
    {"固定资产", "固定资产清单", 446, "ShowFixList(446)"},
    {"固定资产", "固定资产折旧表", 447, "ShowFixReport(447, \"D\")"},
    {"固定资产", "累计工作量查询", 448, "ShowFixReport(448, \"L\")"},

    {"工资管理", "工资项目", 481, "ShowSalaryItemList(481)"},
    {"工资管理", "核算方法", 481, "ShowCaleMode"},
    {"工资管理", "计件工种", 180, "ShowWorkClassList(180)"},
    {"工资管理", "计件工序", 480, "ShowWorkProcedureList(480)"},
    {"工资管理", "个人所得税", 482, "ShowPersonTaxSetup(482)"},
    {"工资管理", "基本工资录入", 170, "ShowSetPay(170)"},
    {"工资管理", "工资数据录入", 172, "ShowInputPay(172, 0)"},
    {"工资管理", "计件工资模板", 483, "ShowWorkOrderTemplate(483)"},
    {"工资管理", "计件数据录入", 171, "ShowPieceWageList(171)"},
    {"工资管理/工资分配", "工资分配设置", 174, "ShowPayAllotSetup(174)"},
    {"工资管理/工资分配", "工资费用分配", 173, "ShowPayAllot(173)"},
    {"工资管理", "支付工资", 175, "ShowPayment"},
    {"工资管理", "打印工资条", 176, "ShowInputPay(176, 2)"},
    {"工资管理", "工资发放表", 177, "ShowInputPay(177, 1)"},
    {"工资管理", "职员工资报表", 484, "ShowPayReport(484)"},
    {"工资管理", "计件工资查询", 178, "ShowPieceWageQuery(178)"},
    {"工资管理", "工种工序统计表", 179, "ShowWorkOrderStatistic(179)"},

    {"财务报表", "资产负债表", 212, "ShowFinancialStatement(212, -1)"},
    {"财务报表", "利润表", 213, "ShowFinancialStatement(213, -2)"},
    {"财务报表/现金流量表", "现金流量代码设置", 215, "ShowCashFlowItems(215)"},
    {"财务报表/现金流量表", "现金流量初始数据", 215, "ShowCashFlowInitData(215)"},
    {"财务报表/现金流量表", "现金流量数据准备", 215, "ShowCashFlowDataReady(215)"},
    {"财务报表/现金流量表", "现金流量表", 215, "ShowFinancialStatement(215, -3)"},
    {"财务报表", "利润分配表", 214, "ShowFinancialStatement(214, -4)"},
    {"财务报表", "自定义报表", 244, "SelectCustomReport(0), then ShowFinancialStatement"},
    {"财务报表/财务常用指标分析", "资金风险预警指标分析", 435, "ShowFinanceAnalysis(435, -5)"},
    {"财务报表/财务常用指标分析", "经营风险预警指标分析", 436, "ShowFinanceAnalysis(436, -4)"},
    {"财务报表/财务常用指标分析", "现金流量表指标分析", 437, "ShowFinanceAnalysis(437, -3)"},
    {"财务报表/财务常用指标分析", "资产负债表指标分析", 438, "ShowFinanceAnalysis(438, -2)"},
    {"财务报表/财务常用指标分析", "利润表指标分析", 439, "ShowFinanceAnalysis(439, -1)"},
    {"财务报表/财务常用指标分析", "现金流量比率", 440, "ShowFinanceAnalysis(440, -10)"},
    {"财务报表/财务常用指标分析", "盈利能力比率", 441, "ShowFinanceAnalysis(441, -9)"},
    {"财务报表/财务常用指标分析", "资产负债比率", 442, "ShowFinanceAnalysis(442, -8)"},
    {"财务报表/财务常用指标分析", "资产管理比率", 443, "ShowFinanceAnalysis(443, -7)"},
    {"财务报表/财务常用指标分析", "变现能力比率", 444, "ShowFinanceAnalysis(444, -6)"},

    {"系统维护", "更换用户", N, "ShowAccSysCheck"},
    {"系统维护", "修改密码", N, "ShowChangePass"},
    {"系统维护", "更换账套", N, "the login wizard again"},
    {"系统维护", "界面设置", N, "ShowInterfaceSettings"},
    {"系统维护", "系统配置", 216, "ShowConfigForm(\"C\")"},
    {"系统维护", "年终结存", 225, "ShowYearClose"},
    {"系统维护", "业务核算科目", 445, "ShowFixSet"},
    {"系统维护", "基础资料规则", 321, "ShowAccSetBasicConfig"},
    {"系统维护/超级用户", "系统重建", 10, "ShowSystemRebuild"},
    {"系统维护/超级用户", "账套升级", 0, "ShowUpgradeForm(1)"},
    {"系统维护/超级用户", "账套内部对账", 10, "ShowInternalCheck"},
    {"系统维护/超级用户", "恢复出厂设置", 0, "ShowFactorySetup"},
    {"系统维护/超级用户", "Sql查询分析器", 0, "ShowSqlQuery"},
    {"系统维护/权限管理", "登陆用户设置", 0, "ShowSetUserLimit(1)"},
    {"系统维护/权限管理", "分组权限设置", 10, "ShowLimitGroup"},
    {"系统维护/权限管理", "用户权限设置", 10, "ShowSetUserLimit(2)"},
    {"系统维护/备份恢复", "账套备份", 227, "ShowDataBackup(\"B\")"},
    {"系统维护/备份恢复", "账套恢复", 228, "ShowDataBackup(\"R\")"},
    {"系统维护/数据接口", "导入凭证", 258, "ShowVoucherImportExport(1)"},
    {"系统维护/数据接口", "导出凭证", 259, "ShowVoucherImportExport(2)"},
    {"系统维护", "系统日志", 224, "ShowSystemWorkLog(224)"},
    {"系统维护", "退出系统", N, "closes the main window"},

    {"帮助", "查看帮助", N, "ShowHelp", false, "F1"},
    {"帮助", "电子计算器", N, "RunCalculator", false, "F2"},
    {"帮助", "电子日历", N, "ShowCalendar"},
    {"帮助/窗口排列", "平铺窗口", N, "tile the windows"},
    {"帮助/窗口排列", "层叠窗口", N, "cascade the windows"},
    {"帮助/窗口排列", "上一窗口", N, "the previous window"},
    {"帮助/窗口排列", "下一窗口", N, "the next window"},
    {"帮助/窗口排列", "全部关闭", N, "close all but the home page"},
    {"帮助", "关于信息", N, "ShowAboutBox"},
};
// clang-format on

QHash<QString, TCommandWindow> &Windows()
{
    // Built on first use, so registration from other files' static code does not depend on
    // initialisation order.
    static QHash<QString, TCommandWindow> windows;
    return windows;
}

QHash<int, QList<std::function<void()>>> &Hooks()
{
    // Keyed by the event's integer value, each holding that event's hooks in registration order.
    static QHash<int, QList<std::function<void()>>> hooks;
    return hooks;
}

} // namespace

std::span<const TMainCommand> MainCommands()
{
    // The span's size comes from the array, so adding a row needs no count updated elsewhere.
    return kCommands;
}

QString CommandCaption(const TMainCommand &command)
{
    // Captions are stored as UTF-8 literals and converted on each call.
    return QString::fromUtf8(command.Caption);
}

QString CommandMenu(const TMainCommand &command)
{
    return QString::fromUtf8(command.Menu);
}

// Scans in table order and returns the first row whose caption matches exactly; nullptr when none
// does.
const TMainCommand *FindMainCommand(const QString &caption)
{
    for (const TMainCommand &c : kCommands)
        if (CommandCaption(c) == caption)
            return &c;
    return nullptr;
}

QStringList MainMenuTitles()
{
    QStringList titles;
    for (const TMainCommand &c : kCommands) {
        // Takes the text before the first slash, so "账务处理/辅助工具" gives "账务处理".
        const QString top = CommandMenu(c).section(u'/', 0, 0);
        // Each title is kept once, in order of first appearance, so the menus run from 基础资料 to 帮助
        // as the table does.
        if (!titles.contains(top))
            titles << top;
    }
    return titles;
}

QStringList QuickToolbarCaptions()
{
    // Each caption here matches a table caption exactly; renaming a row means renaming it here
    // too, because lookup is by exact text.
    return {QStringLiteral("凭证录入"), QStringLiteral("凭证查找"), QStringLiteral("固定资产增加"),
            QStringLiteral("工资数据录入"), QStringLiteral("科目汇总表"), QStringLiteral("资产负债表"),
            QStringLiteral("利润表"), QStringLiteral("现金流量表"), QStringLiteral("自定义报表"),
            QStringLiteral("查看帮助"), QStringLiteral("退出系统")};
}

QStringList CashierToolbarCaptions()
{
    // Each caption here also matches a table row exactly, including the shared 查看帮助 and 退出系统.
    return {QStringLiteral("现金日记账录入"), QStringLiteral("银行日记账录入"), QStringLiteral("出纳轧账"),
            QStringLiteral("支票管理"), QStringLiteral("银行对账单"), QStringLiteral("银行对账"),
            QStringLiteral("余额调节表"), QStringLiteral("资金日报表"), QStringLiteral("查看帮助"),
            QStringLiteral("退出系统")};
}

void RegisterCommandWindow(const QString &caption, TCommandWindow show)
{
    // Throws for a caption no row has, so a misspelt registration fails at once instead of
    // registering a window that no menu row reaches.
    if (!FindMainCommand(caption))
        throw std::invalid_argument("no main-window command is captioned " + caption.toStdString());
    // A non-empty function replaces any earlier one for the caption; an empty one removes the
    // registration.
    if (show)
        Windows().insert(caption, std::move(show));
    else
        Windows().remove(caption);
}

TCommandWindow CommandWindow(const QString &caption)
{
    // Returns an empty TCommandWindow when none is registered, which the caller must test before
    // calling.
    return Windows().value(caption);
}

void ForgetCommandWindows()
{
    // Clears windows, hooks and start-up windows together, so nothing registered for a previous
    // main window survives.
    Windows().clear();
    Hooks().clear();
    StartUpWindows() = {};
}

TStartUpWindows &StartUpWindows()
{
    // A function-local static, so callers can assign to it through the returned reference.
    static TStartUpWindows windows;
    return windows;
}

void RegisterMainWindowHook(TMainWindowEvent event, std::function<void()> hook)
{
    // operator[] creates the list on an event's first hook; a hook registered twice runs twice.
    Hooks()[int(event)].append(std::move(hook));
}

void RunMainWindowHooks(TMainWindowEvent event)
{
    // value() returns a copy, so a hook that registers hooks or clears them does not disturb this
    // loop; an event without hooks runs nothing.
    for (const auto &hook : Hooks().value(int(event)))
        hook();
}
