/*
 * Registers the window each main-window command caption opens, plus the callbacks other modules
 * reach back through. Each RegisterCommandWindow pairs a caption with a lambda that takes the
 * parent widget; many lambdas pass fixed numbers and letters that the target windows interpret.
 * The same function also installs the print bridge, the detail-ledger hook, the voucher viewer,
 * the basic-info cards and their picker, a main-window hook for account-set changes, and the
 * start-up callbacks. Most registrations only store lambdas, and their windows open when the
 * lambdas are called.
 */
#include "CommandWindows.h"

#include "FileRoutines.h"
#include "WindowHelp.h"
#include "KnownIds.h"
#include "MainCommands.h"
#include "ShutDown.h"
#include "UFromPrint.h"
#include "uprintcountForm.h"
#include "SystemOptions.h"
#include "uAccCustomMonth.h"
#include "uAccInitAccount.h"
#include "uAccSetBasicConfig.h"
#include "uAccountLedger.h"
#include "uAtypePrintSelect.h"
#include "uAssistantCount.h"
#include "uAccountSerialNumber.h"
#include "uBalanceTable.h"
#include "uBalanceSheetReport.h"
#include "uUserFinanceReportAnalyse.h"
#include "uEditMoneyStreamItem.h"
#include "uMoneyStreamDataReady.h"
#include "uMoneyStreamInitData.h"
#include "uFixedAssetsBasicInfoOneAdd.h"
#include "uFixedAssetsBasicInfoQuery.h"
#include "uFixedAssetsDeliberateDepreciation.h"
#include "uFixedAssetsWorkCapacityInfo.h"
#include "uFixedAssetsBasicOldDetail.h"
#include "uFixedAssetsOperationCheckSetup.h"
#include "uFixedAssetsDevaluePrepareQuery.h"
#include "uFixedAssetsInfoChangeQuery.h"
#include "uFixedAssetsListingReport.h"
#include "uSubjectGather.h"
#include "uDLASonCol.h"
#include "DetailLedgerHook.h"
#include "PeriodEndDialogs.h"
#include "ProcedureWrappers.h"
#include "uDetailCount.h"
#include "uEveryDayCash.h"
#include "uCarForm.h"
#include "BasicInfoCard.h"
#include "uAccBasicAInfo.h"
#include "uAccBasicCInfo.h"
#include "uAccBasicDInfo.h"
#include "uAccBasicEInfo.h"
#include "uAccBasicInfoList.h"
#include "uAccBasicMInfo.h"
#include "uAccSelBasicInfo.h"
#include "uAccountBillVoucherForm.h"
#include "uSearchVoucher.h"
#include "uBrowscwWindow.h"
#include "uCheckEAForm.h"
#include "uOtherVoucherInputOutWizard.h"
#include "uRecordForm.h"
#include "uChangePass.h"
#include "uCardDispatch.h"
#include "uCreateDataBase.h"
#include "uDataBackup.h"
#include "uDatabaseAutoBackup.h"
#include "uDeleteDataBase.h"
#include "uFactorySetup.h"
#include "uInitSetup.h"
#include "uInitialAccountDataInput.h"
#include "uInitialSetupForeignCurrency.h"
#include "uLimitGroup.h"
#include "uLogin.h"
#include "uOtherBasicInfoSummaryQuery.h"
#include "uOtherUserCustomItemSetupList.h"
#include "uSetUserLimit.h"
#include "uCaleMode.h"
#include "uBankBalanceAdjust.h"
#include "uBankCheck.h"
#include "uCashBankDateReport.h"
#include "uCheckManage.h"
#include "uDailyAccount.h"
#include "uIniBankAdjust.h"
#include "uIniCash.h"
#include "uPersonTaxSetup.h"
#include "uRPOpen.h"
#include "uRPOpenMonth.h"
#include "uRPAndAccountCheck.h"
#include "uRPSettle.h"
#include "uTicket.h"
#include "uSalaryItems.h"
#include "uLaborageEmployeeExtend.h"
#include "uPayAllot.h"
#include "uPayAllotSetup.h"
#include "uPayment.h"
#include "uSetPay.h"
#include "uLaborageEmployeeWorkClassInfo.h"
#include "uLaborageEmployeeWorkOrderInfo.h"
#include "uLaborageEmployeePayReport.h"
#include "uLaboragePieceRateLaborageQuery.h"
#include "uLaboragePieceRateSalaryInfo.h"
#include "uLaborageQueryWorkOrderStatistic.h"
#include "uLaboragePieceRateTemplateManage.h"
#include "uSqlQuery.h"
#include "uSystemWorkLog.h"
#include "uUpdateForm.h"
#include "uAccSystemReBuild.h"
#include "uCheckOut.h"
#include "uHDSY.h"
#include "uInterCheckAccount.h"
#include "uJZSY.h"
#include "uMainWindow.h"
#include "uYearClose.h"

namespace {

// The period changes: the main window's home page shows it again.
void ShowPeriodCloseAndRefresh(QWidget *parent, int functionId, const QString &operation)
{
    // The period-close window runs first; qobject_cast gives null for a null parent or any parent
    // that is not the main window, and then no SessionChanged is emitted.
    ShowPeriodClose(functionId, operation, parent);
    if (auto *main = qobject_cast<TfrmMainWindow *>(parent))
        emit main->SessionChanged();
}

} // namespace

// One line per window, naming the command by its caption, e.g.
//   RegisterCommandWindow(QStringLiteral("部门资料"),
//                         [](QWidget *p) { ShowBasicInfoList(p, 317, 'D', knownid::kTreeRoot); });
// The main window's own commands (更换用户, 更换账套, 界面设置, the window commands, 关于信息,
// 退出系统) need no line.
void RegisterCommandWindows()
{
    // Every window's print menu prints through the report engine.
    InstallFormPrintBridge();
    // Shared services of the application core.
    RegisterCommandWindow(QStringLiteral("会计期间"), [](QWidget *p) { ShowAccCustomMonth(p); });
    // This lambda ignores its parent and always passes 'C'.
    RegisterCommandWindow(QStringLiteral("系统配置"), [](QWidget *) { ShowConfigForm(QLatin1Char('C')); });
    // The parent is passed on, so help is shown for the window that is active under it.
    RegisterCommandWindow(QStringLiteral("查看帮助"), [](QWidget *p) { ShowHelpForActiveWindow(p); });
    RegisterCommandWindow(QStringLiteral("电子日历"), [](QWidget *p) { ShowCalendar(p); });

    // Master data.
    RegisterCommandWindow(QStringLiteral("外币资料"), [](QWidget *p) { ShowCurrencyList(p); });
    // 会计科目 and 现金银行 open the same list with 319 and 'A' and differ only in the starting node
    // string.
    RegisterCommandWindow(QStringLiteral("会计科目"), [](QWidget *p) { ShowBasicInfoList(p, 319, 'A', QStringLiteral("00001")); });
    RegisterCommandWindow(QStringLiteral("现金银行"), [](QWidget *p) { ShowBasicInfoList(p, 319, 'A', QStringLiteral("CASHANDBANK")); });
    // The rest of the master-data lists start at knownid::kTreeRoot, each with its own number and
    // letter.
    RegisterCommandWindow(QStringLiteral("往来单位"), [](QWidget *p) { ShowBasicInfoList(p, 313, 'B', knownid::kTreeRoot); });
    RegisterCommandWindow(QStringLiteral("职员资料"), [](QWidget *p) { ShowBasicInfoList(p, 315, 'E', knownid::kTreeRoot); });
    RegisterCommandWindow(QStringLiteral("部门资料"), [](QWidget *p) { ShowBasicInfoList(p, 317, 'D', knownid::kTreeRoot); });
    RegisterCommandWindow(QStringLiteral("地区资料"), [](QWidget *p) { ShowBasicInfoList(p, 318, 'Z', knownid::kTreeRoot); });
    RegisterCommandWindow(QStringLiteral("结算方式"), [](QWidget *p) { ShowBasicInfoList(p, 340, 'J', knownid::kTreeRoot); });
    RegisterCommandWindow(QStringLiteral("项目信息"), [](QWidget *p) { ShowBasicInfoList(p, 341, 'M', knownid::kTreeRoot); });
    // The string SelectSummary fills in is a local that is discarded, so this command only shows
    // the selector.
    RegisterCommandWindow(QStringLiteral("摘要类别"), [](QWidget *) {
        QString chosen;
        SelectSummary(320, chosen);
    });
    // The custom-item setup gets only its number; the parent is ignored.
    RegisterCommandWindow(QStringLiteral("科目自定义项"), [](QWidget *) { ShowCustomItemSetup(343); });

    // Account books.
    RegisterCommandWindow(QStringLiteral("明细分类账"), [](QWidget *p) { ShowDetailLedger(207, QString(), QString(), true, p); });
    RegisterCommandWindow(QStringLiteral("总分类账"), [](QWidget *p) { ShowGeneralLedger(209, p); });
    RegisterCommandWindow(QStringLiteral("试算平衡表"), [](QWidget *p) { ShowTrialBalance(211, p); });
    // The cashier.
    RegisterCommandWindow(QStringLiteral("设置启用月份"), [](QWidget *p) { ShowRPOpenMonth(p); });
    RegisterCommandWindow(QStringLiteral("出纳账启用"), [](QWidget *p) { ShowRPOpen(p); });
    RegisterCommandWindow(QStringLiteral("现金期初录入"), [](QWidget *p) { ShowIniCash(p); });
    RegisterCommandWindow(QStringLiteral("银行期初录入"), [](QWidget *p) { ShowIniBankAdjust(p); });
    RegisterCommandWindow(QStringLiteral("出纳轧账"), [](QWidget *p) { ShowRPSettle(p); });
    // The cash journal, the bank journal and the bank statement all open ShowDailyAccount and
    // differ only in the jk constant.
    RegisterCommandWindow(QStringLiteral("现金日记账录入"), [](QWidget *p) { ShowDailyAccount(jkCash, false, QString(), p); });
    RegisterCommandWindow(QStringLiteral("银行日记账录入"), [](QWidget *p) { ShowDailyAccount(jkBank, false, QString(), p); });
    RegisterCommandWindow(QStringLiteral("支票管理"), [](QWidget *p) { ShowChequeManage(p); });
    RegisterCommandWindow(QStringLiteral("银行票据管理"), [](QWidget *p) { ShowTicket(p); });
    RegisterCommandWindow(QStringLiteral("银行对账单"), [](QWidget *p) { ShowDailyAccount(jkStatement, false, QString(), p); });
    RegisterCommandWindow(QStringLiteral("银行对账"), [](QWidget *p) { ShowBankCheck(p); });
    RegisterCommandWindow(QStringLiteral("余额调节表"), [](QWidget *p) { ShowBankBalanceAdjust(p); });
    RegisterCommandWindow(QStringLiteral("会计对账"), [](QWidget *p) { ShowRPAndAccountCheck(p); });
    RegisterCommandWindow(QStringLiteral("资金日报表"), [](QWidget *p) { ShowCashBankDayReport(p); });
    // Payroll.
    RegisterCommandWindow(QStringLiteral("工资项目"), [](QWidget *p) { ShowSalaryItemList(p); });
    RegisterCommandWindow(QStringLiteral("核算方法"), [](QWidget *p) { ShowCaleMode(p); });
    RegisterCommandWindow(QStringLiteral("个人所得税"), [](QWidget *p) { ShowPersonTaxSetup(p); });
    RegisterCommandWindow(QStringLiteral("基本工资录入"), [](QWidget *p) { ShowSetPay(p); });
    // Each piece-work window gets its own fixed number.
    RegisterCommandWindow(QStringLiteral("计件工种"), [](QWidget *p) { ShowWorkClassList(180, p); });
    RegisterCommandWindow(QStringLiteral("计件工序"), [](QWidget *p) { ShowWorkProcedureList(480, p); });
    RegisterCommandWindow(QStringLiteral("计件工资模板"), [](QWidget *p) { ShowWorkOrderTemplate(483, p); });
    RegisterCommandWindow(QStringLiteral("计件数据录入"), [](QWidget *p) { ShowPieceWageList(171, p); });
    RegisterCommandWindow(QStringLiteral("计件工资查询"), [](QWidget *p) { ShowPieceWageQuery(178, p); });
    RegisterCommandWindow(QStringLiteral("工种工序统计表"), [](QWidget *p) { ShowWorkOrderStatistic(179, p); });
    RegisterCommandWindow(QStringLiteral("职员工资报表"), [](QWidget *p) { ShowPayReport(484, p); });
    // Pay entry, the pay list and the pay slips all open ShowInputPay and differ in number and
    // TfrmInputPay mode.
    RegisterCommandWindow(QStringLiteral("工资数据录入"), [](QWidget *p) { ShowInputPay(172, TfrmInputPay::ptEntry, p); });
    RegisterCommandWindow(QStringLiteral("工资发放表"), [](QWidget *p) { ShowInputPay(177, TfrmInputPay::ptPayList, p); });
    RegisterCommandWindow(QStringLiteral("打印工资条"), [](QWidget *p) { ShowInputPay(176, TfrmInputPay::ptSlips, p); });
    RegisterCommandWindow(QStringLiteral("工资分配设置"), [](QWidget *p) { ShowPayAllotSetup(174, p); });
    RegisterCommandWindow(QStringLiteral("工资费用分配"), [](QWidget *p) { ShowPayAllot(173, p); });
    RegisterCommandWindow(QStringLiteral("支付工资"), [](QWidget *p) { ShowPayment(p); });
    // The statements share ShowFinancialStatement, each with its own number and a negative second
    // value.
    RegisterCommandWindow(QStringLiteral("资产负债表"), [](QWidget *p) { ShowFinancialStatement(212, -1, p); });
    RegisterCommandWindow(QStringLiteral("利润表"), [](QWidget *p) { ShowFinancialStatement(213, -2, p); });
    RegisterCommandWindow(QStringLiteral("利润分配表"), [](QWidget *p) { ShowFinancialStatement(214, -4, p); });
    // The cash-flow statement, its items, their opening data and the preparation.
    RegisterCommandWindow(QStringLiteral("现金流量表"), [](QWidget *p) { ShowFinancialStatement(215, -3, p); });
    // The cash-flow items, opening data and preparation all pass 215, the same number as 现金流量表
    // itself.
    RegisterCommandWindow(QStringLiteral("现金流量代码设置"), [](QWidget *p) { ShowCashFlowItems(215, p); });
    RegisterCommandWindow(QStringLiteral("现金流量初始数据"), [](QWidget *p) { ShowCashFlowInitData(215, p); });
    RegisterCommandWindow(QStringLiteral("现金流量数据准备"), [](QWidget *p) { ShowCashFlowDataReady(215, p); });
    // 财务常用指标分析: each sheet under its own right.
    const std::pair<const char *, std::pair<int, int>> analyses[] = {
        {"资金风险预警指标分析", {435, -5}}, {"经营风险预警指标分析", {436, -4}}, {"现金流量表指标分析", {437, -3}},
        {"资产负债表指标分析", {438, -2}},   {"利润表指标分析", {439, -1}},       {"现金流量比率", {440, -10}},
        {"盈利能力比率", {441, -9}},         {"资产负债比率", {442, -8}},         {"资产管理比率", {443, -7}},
        {"变现能力比率", {444, -6}},
    };
    // sheet is captured by value, so each lambda keeps its own pair after the loop variable is
    // gone; the captions are narrow literals read as UTF-8.
    for (const auto &[caption, sheet] : analyses)
        RegisterCommandWindow(QString::fromUtf8(caption),
                              [sheet](QWidget *p) { ShowFinanceAnalysis(sheet.first, sheet.second, p); });
    // Custom reports get only the parent; the next three windows each get a fixed number.
    RegisterCommandWindow(QStringLiteral("自定义报表"), [](QWidget *p) { ShowCustomReport(p); });
    RegisterCommandWindow(QStringLiteral("科目汇总表"), [](QWidget *p) { ShowSubjectGather(210, p); });
    RegisterCommandWindow(QStringLiteral("多栏账"), [](QWidget *p) { ShowMultiColumnBook(208, p); });
    // The book print selector gets 'C' and no parent.
    RegisterCommandWindow(QStringLiteral("打印账务报表"), [](QWidget *) { ShowBookPrintSelect(u'C'); });
    // Both journals share number 206 and differ only in 'C' and 'B'.
    RegisterCommandWindow(QStringLiteral("现金日记账"), [](QWidget *p) { ShowDailyJournal(206, u'C', p); });
    RegisterCommandWindow(QStringLiteral("银行日记账"), [](QWidget *p) { ShowDailyJournal(206, u'B', p); });
    // The auxiliary books: each menu caption opens its book code.
    for (const char *code : {"DXK", "DKX", "DSL", "DDL", "DFX", "EXK", "EKX", "ESL", "EDL", "CXK", "CKX", "CSL",
                             "CDL", "CYE", "SXK", "SKX", "SSL", "SDL", "SYE", "MXK", "MKX", "MSL", "MDL", "MFX"})
        RegisterCommandWindow(QString::fromUtf8(FindAssistBook(QLatin1String(code))->Name),
                              [code](QWidget *p) { ShowAssistantBook(102, QLatin1String(code), p); });
    // The voucher window's 联查明细账 opens a line's subject in the subsidiary ledger, without
    // its own drill into vouchers: the operator came from the voucher.
    SetShowDetailLedgerHook([](int right, const TDetailLedgerRequest &request, QWidget *parent) {
        // Copies the hook's request into the record the ledger takes: CheckQty becomes true for
        // any nonzero value, and FirstPeriod and LastPeriod become StartPeriod and EndPeriod.
        TEveryRecord record;
        record.SAtypeId = request.SAtypeId;
        record.AtypeCode = request.AtypeCode;
        record.AtypeName = request.AtypeName;
        record.Direction = request.Direction;
        record.CheckQty = request.CheckQty != 0;
        record.Accounte = request.Accounte;
        record.DepartmentId = request.DepartmentId;
        record.StartPeriod = request.FirstPeriod;
        record.EndPeriod = request.LastPeriod;
        // The right comes from the hook's caller, not a fixed number, and false is what leaves out
        // the ledger's own drill into vouchers.
        ShowDetailLedgerFor(right, record, false, parent);
    });
    // Vouchers.
    RegisterCommandWindow(QStringLiteral("凭证录入"), [](QWidget *) { ShowVoucherForm(1000, 0, u'B', u'E'); });
    // Range printing takes no arguments at all.
    RegisterCommandWindow(QStringLiteral("凭证连续打印"), [](QWidget *) { ShowVoucherRangePrint(); });
    RegisterCommandWindow(QStringLiteral("凭证查找"), [](QWidget *p) { ShowVoucherSearch(201, u'S', p); });
    RegisterCommandWindow(QStringLiteral("凭证草稿"), [](QWidget *p) { ShowDraftVouchers(415, p); });
    RegisterCommandWindow(QStringLiteral("凭证审核"), [](QWidget *p) { ShowVoucherAudit(202, p); });
    // 凭证记账, 反审核 and 反记账 open the same batch window, told apart by number and the letters 'W', 'C'
    // and 'U'.
    RegisterCommandWindow(QStringLiteral("凭证记账"), [](QWidget *p) { ShowBatchPosting(203, u'W', p); });
    RegisterCommandWindow(QStringLiteral("反审核"), [](QWidget *p) { ShowBatchPosting(218, u'C', p); });
    RegisterCommandWindow(QStringLiteral("反记账"), [](QWidget *p) { ShowBatchPosting(219, u'U', p); });
    // Import and export share one window, chosen by 1 or 2.
    RegisterCommandWindow(QStringLiteral("导入凭证"), [](QWidget *p) { ShowVoucherImportExport(1, p); });
    RegisterCommandWindow(QStringLiteral("导出凭证"), [](QWidget *p) { ShowVoucherImportExport(2, p); });

    // Administration.
    RegisterCommandWindow(QStringLiteral("账套升级"), [](QWidget *p) { ShowUpgradeForm(1, p); });
    RegisterCommandWindow(QStringLiteral("恢复出厂设置"), [](QWidget *p) { ShowFactorySetup(p); });
    RegisterCommandWindow(QStringLiteral("分组权限设置"), [](QWidget *p) { ShowLimitGroup(p); });
    // Backup and restore are the same window, opened with "B" or "R".
    RegisterCommandWindow(QStringLiteral("账套备份"), [](QWidget *p) { ShowDataBackup(QStringLiteral("B"), p); });
    RegisterCommandWindow(QStringLiteral("账套恢复"), [](QWidget *p) { ShowDataBackup(QStringLiteral("R"), p); });
    // The calculator gets no parent.
    RegisterCommandWindow(QStringLiteral("电子计算器"), [](QWidget *) { RunCalculator(); });
    // Both user windows open ShowSetUserLimit and differ only in 1 or 2.
    RegisterCommandWindow(QStringLiteral("登陆用户设置"), [](QWidget *p) { ShowSetUserLimit(1, p); });
    RegisterCommandWindow(QStringLiteral("用户权限设置"), [](QWidget *p) { ShowSetUserLimit(2, p); });
    RegisterCommandWindow(QStringLiteral("修改密码"), [](QWidget *p) { ShowChangePass(p); });
    RegisterCommandWindow(QStringLiteral("Sql查询分析器"), [](QWidget *p) { ShowSqlQuery(p); });
    // 224 is the right passed to the log window; its 0-or-1 result is ignored.
    RegisterCommandWindow(QStringLiteral("系统日志"), [](QWidget *p) { ShowSystemWorkLog(224, p); });
    // Account-set setup opens with 1.
    RegisterCommandWindow(QStringLiteral("初始账套"), [](QWidget *p) { ShowInitSetup(1, p); });
    RegisterCommandWindow(QStringLiteral("启用账套"), [](QWidget *p) { ShowAccInitAccount(p); });
    RegisterCommandWindow(QStringLiteral("基础资料规则"), [](QWidget *p) { ShowAccSetBasicConfig(p); });

    // Opening balances and numbering.
    RegisterCommandWindow(QStringLiteral("期初账务数据"), [](QWidget *p) { ShowInitialBalances(331, p); });
    RegisterCommandWindow(QStringLiteral("自动编号"), [](QWidget *p) { ShowAccountSerialNumber(p); });
    // Asset categories, change methods and usage states share ShowFixBasic, told apart by 'C', 'A'
    // or 'U'.
    RegisterCommandWindow(QStringLiteral("固定资产类别"), [](QWidget *p) { ShowFixBasic(166, u'C', p); });
    RegisterCommandWindow(QStringLiteral("固定资产增减方式"), [](QWidget *p) { ShowFixBasic(167, u'A', p); });
    RegisterCommandWindow(QStringLiteral("固定资产使用状况"), [](QWidget *p) { ShowFixBasic(168, u'U', p); });
    // 固定资产初始数据 and 固定资产增加 both pass 'A'; the first passes true and 330, the second false and 160.
    RegisterCommandWindow(QStringLiteral("固定资产初始数据"), [](QWidget *p) { ShowFixAdd(330, u'A', true, p); });
    RegisterCommandWindow(QStringLiteral("固定资产增加"), [](QWidget *p) { ShowFixAdd(160, u'A', false, p); });
    RegisterCommandWindow(QStringLiteral("固定资产减少"), [](QWidget *p) { ShowFixAdd(161, u'D', false, p); });
    RegisterCommandWindow(QStringLiteral("工作量录入"), [](QWidget *p) { ShowFixWorkload(162, p); });
    // Depreciation also goes through ShowFixAdd, with 'Z' and 163.
    RegisterCommandWindow(QStringLiteral("计提折旧"), [](QWidget *p) { ShowFixAdd(163, u'Z', false, p); });
    // The reverse run gets only 'F' and the parent.
    RegisterCommandWindow(QStringLiteral("反计提折旧"), [](QWidget *p) { ShowFixDepreciation(u'F', p); });
    RegisterCommandWindow(QStringLiteral("固定资产清单"), [](QWidget *p) { ShowFixList(446, p); });
    RegisterCommandWindow(QStringLiteral("业务核算科目"), [](QWidget *p) { ShowFixSet(p); });
    RegisterCommandWindow(QStringLiteral("固定资产变更"), [](QWidget *p) { ShowFixChange(485, p); });
    RegisterCommandWindow(QStringLiteral("固定资产减值准备"), [](QWidget *p) { ShowFixDevalue(487, p); });
    // The depreciation table and the workload query share ShowFixReport, told apart by 'D' or 'L'.
    RegisterCommandWindow(QStringLiteral("固定资产折旧表"), [](QWidget *p) { ShowFixReport(447, u'D', p); });
    RegisterCommandWindow(QStringLiteral("累计工作量查询"), [](QWidget *p) { ShowFixReport(448, u'L', p); });

    // Period end; a voucher a period-end run made opens read-only in the voucher window.
    VoucherViewer() = [](qint64 billId) { ShowVoucherForm(1000, int(billId), u'D', u'I'); };
    RegisterCommandWindow(QStringLiteral("结转损益"), [](QWidget *p) { ShowCarryForwardProfitLoss(p); });
    // Both go through ShowPeriodCloseAndRefresh so the home page shows the new period; 205 with
    // "C" closes, 220 with "U" reopens.
    RegisterCommandWindow(QStringLiteral("期末结账"), [](QWidget *p) { ShowPeriodCloseAndRefresh(p, 205, QStringLiteral("C")); });
    RegisterCommandWindow(QStringLiteral("反结账"), [](QWidget *p) { ShowPeriodCloseAndRefresh(p, 220, QStringLiteral("U")); });
    // The remaining period-end windows take only the parent.
    RegisterCommandWindow(QStringLiteral("年终结存"), [](QWidget *p) { ShowYearClose(p); });
    RegisterCommandWindow(QStringLiteral("汇兑损益"), [](QWidget *p) { ShowExchangeGainLoss(p); });
    RegisterCommandWindow(QStringLiteral("账套内部对账"), [](QWidget *p) { ShowInternalCheck(p); });
    RegisterCommandWindow(QStringLiteral("系统重建"), [](QWidget *p) { ShowSystemRebuild(p); });

    // The cards behind the picker's 增加 and the card dispatcher, and the picker the cards use.
    RegisterBasicInfoCard(QStringLiteral("A"), EditSubjectCard);
    RegisterBasicInfoCard(QStringLiteral("BCS"), EditUnitCard);
    RegisterBasicInfoCard(QStringLiteral("D"), EditDepartmentCard);
    RegisterBasicInfoCard(QStringLiteral("E"), EditEmployeeCard);
    RegisterBasicInfoCard(QStringLiteral("J"), EditSettlementModeCard);
    RegisterBasicInfoCard(QStringLiteral("M"), EditProjectCard);
    RegisterBasicInfoCard(QStringLiteral("Z"), EditAreaCard);
    // Asks SelectBasicInfo for the given kind with 'Q', '0', three empty strings and 1; a
    // cancelled or empty selection returns false, otherwise the first chosen entry's SelfID and
    // LongName are used and any others are ignored.
    CardPicker() = [](QChar kind, QString &selfId, QString &longName) {
        TAccBaseArray chosen;
        if (!SelectBasicInfo(QLatin1Char('Q'), kind, QLatin1Char('0'), QString(), QString(), QString(), 1, chosen) ||
            chosen.isEmpty())
            return false;
        selfId = chosen.first().SelfID;
        longName = chosen.first().LongName;
        return true;
    };
    // The picker cache is cleared whenever the account set is about to change.
    RegisterMainWindowHook(TMainWindowEvent::AccountSetChanging, ClearPickerCache);

    // The login wizard's account-set buttons and the backup when the program closes.
    StartUpWindows() = {[] { ShowCreateDataBase(); }, [](int id) { ShowDeleteDataBase(id); },
                        [](const QString &kind) { ShowDataBackup(kind); }, [] { RunAutoBackup(); },
                        [](QWidget *p) { return ShowUpgradeForm(1, p); }};
}
