// Makes data/demo/books.sql, the books of the demonstration company 北京华信商贸有限公司:
// opening figures, opened books and the first quarter of the year in vouchers (sales on
// credit and in cash, purchases, bank payments and receipts, wages accrued and paid,
// expenses, depreciation, VAT, a US dollar account), January and February carried forward
// and closed, March partly audited and posted, a red reversal, a draft.
//
// Every figure comes from the server's own operations: a real VornServerAll with a fresh
// demonstration set (master data alone) takes the calls a user's windows make, then the rows
// that differ from the fresh set are written as SQL, the year standing as @YEAR@.
//
//   ledra-make-demo-books [OUTPUT]     (default: data/demo/books.sql of the source tree)

#include "Database.h"
#include "KnownIds.h"
#include "TestPaths.h"
#include "ServerProcess.h"
#include "SetFileWrite.h"
#include "TsqlEngine.h"
#include "VoucherTestClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// Subjects.
const QString kCash = QStringLiteral("0000100003");
const QString kIcbc = QStringLiteral("000010000400001");
const QString kCcb = QStringLiteral("000010000400002");
const QString kReceivable = QStringLiteral("0000100008");
const QString kOtherReceivable = QStringLiteral("0000100012");
const QString kGoods = QStringLiteral("0000100017");
const QString kFixedAssets = QStringLiteral("0000100024");
const QString kDepreciation = QStringLiteral("0000100025");
const QString kPayable = QStringLiteral("0000200003");
const QString kWages = QStringLiteral("0000200005");
const QString kInputVat = QStringLiteral("00002000060000100001");
const QString kOutputVat = QStringLiteral("00002000060000100002");
const QString kVatDue = QStringLiteral("000020000600002");
const QString kIncomeTaxWithheld = QStringLiteral("000020000600006");
const QString kCapital = QStringLiteral("0000500001");
const QString kRetained = QStringLiteral("0000500005");
const QString kSales = QStringLiteral("0000300001");
const QString kCostOfSales = QStringLiteral("0000400001");
const QString kSellingCosts = QStringLiteral("0000400006");
const QString kOfficeCosts = QStringLiteral("000040000700001");
const QString kTravelCosts = QStringLiteral("000040000700002");
const QString kEntertainment = QStringLiteral("000040000700003");
const QString kStaffCosts = QStringLiteral("000040000700004");
const QString kBankCharges = QStringLiteral("0000400008");

// Customers, suppliers, employees, departments, settlement modes.
const QString kHongyuan = QStringLiteral("0000100001");
// These party, department and settlement ids reuse the digit patterns of subject ids. kDongfang is
// the same string as kCash, for example. They stay apart only because each goes into a different
// field of a line (client, person, department or settlement).
const QString kHaida = QStringLiteral("0000100002");
const QString kDongfang = QStringLiteral("0000100003");
const QString kNanyue = QStringLiteral("0000100004");
const QString kHengtong = QStringLiteral("0000200001");
const QString kJinqiao = QStringLiteral("0000200002");
const QString kShunfeng = QStringLiteral("0000200003");
const QString kLiuYang = QStringLiteral("00004");
const QString kManagement = QStringLiteral("00001");
const QString kFinance = QStringLiteral("00002");
const QString kSalesOne = QStringLiteral("0000300001");
const QString kCheque = QStringLiteral("00003");
const QString kWire = QStringLiteral("00005");
const QString kOnline = QStringLiteral("00006");

// This is the same figure as the "7.10" text written into every dollar rate row in dollarRates.
// The dollar payment's local amount is therefore 2000 × 7.10 = 14200.00 on both sides of the
// voucher.
constexpr double kUsdRate = 7.10;
constexpr qint64 kReceipt = 2, kPayment = 3, kTransfer = 4;   // 收, 付, 转

// Throws instead of returning. main catches the exception, prints it and exits with 1, so a
// failure anywhere in the replay stops the whole run and writes no output file.
[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// Any nonzero code is a failure, reported as "what: code", for example "记账: 5" for a code of 5.
void check(int code, const QString &what)
{
    if (code != 0)
        fail(QStringLiteral("%1: %2").arg(what).arg(code));
}

// Cents exactly, so that the server takes the amount meant.
double cents(double amount)
{
    // Rounds to whole cents, half away from zero, as std::round does. A product such as net × 1.13
    // that lands a hair off a cent in binary floating point is brought back to the exact cent
    // before it reaches a voucher line.
    return std::round(amount * 100) / 100;
}

QString day(int month, int dayOfMonth)
{
    // Every date falls in the current year, so the books belong to whatever year the tool runs in.
    // main later rewrites that year as @YEAR@.
    return QDate(QDate::currentDate().year(), month, dayOfMonth).toString(Qt::ISODate);
}

QString lastDay(int month)
{
    const QDate first(QDate::currentDate().year(), month, 1);
    // Adds daysInMonth − 1 days to the 1st. For a 28-day February that is 27 days, giving the
    // 28th; in a leap year it gives the 29th.
    return first.addDays(first.daysInMonth() - 1).toString(Qt::ISODate);
}

TestLine debit(const QString &subject, double amount, const QString &summary)
{
    // Only subject, debit and comment are set; the other fields stay as TestLine
    // default-constructs them. credit below mirrors this for the credit side.
    TestLine l;
    l.subject = subject;
    l.debit = amount;
    l.comment = summary;
    return l;
}

TestLine credit(const QString &subject, double amount, const QString &summary)
{
    TestLine l;
    l.subject = subject;
    l.credit = amount;
    l.comment = summary;
    return l;
}

TestLine withUnit(TestLine l, const QString &unit)
{
    // The with* helpers take the line by value and return the changed copy. This lets them wrap
    // debit or credit in place, as in withUnit(debit(...), customer).
    l.client = unit;
    return l;
}

TestLine withDept(TestLine l, const QString &dept)
{
    l.dept = dept;
    return l;
}

TestLine withSettle(TestLine l, const QString &mode)
{
    l.settle = mode;
    return l;
}

TestLine withPerson(TestLine l, const QString &person)
{
    l.person = person;
    return l;
}

// Sets how far voucher() carries a saved voucher. Posted means audited and then posted; Audited
// stops after the audit; Saved leaves it unaudited.
enum class Fate { Posted, Audited, Saved };

class Replay {
public:
    // Three clients of the same server are used. The administrator creates subjects, rates,
    // opening figures and the payroll, and opens and closes periods. User 00003 saves, reverses
    // and deletes vouchers. User 00002 audits, posts and carries profit forward.
    explicit Replay(const ServerProcess &server)
        : m_admin(demoVoucherClient(server, knownid::kAdministrator)),
          m_maker(demoVoucherClient(server, QStringLiteral("00003"))),
          m_auditor(demoVoucherClient(server, QStringLiteral("00002")))
    {
    }

    void run()
    {
        // The steps depend on one another in this order. openingFigures uses m_usd, which
        // newSubjects sets. dollarRates needs m_dollar. Every voucher comes after the opening call
        // dated 1 January. January and February are each closed before the next month's vouchers
        // are saved.
        newSubjects();
        dollarRates();
        openingFigures();
        const wire::OperationCall call = m_admin->invoke(QStringLiteral("OpenLedgerBooks"), {{"Mode", 1},
                                                                                             {"Period", 1},
                                                                                             {"WorkingDate", day(1, 1)}});
        // The books are opened with Mode 1, Period 1 and a working date of 1 January; a nonzero
        // Result stops the run.
        check(call.value("Result").toInt(), QStringLiteral("开账"));
        january();
        closeMonth(1);
        february();
        closeMonth(2);
        march();
    }

private:
    // A subject added as its card adds it; its id.
    QString addSubject(const QString &parent, const QString &code, const QString &name, const QString &pinyin,
                       const QVariantMap &flags)
    {
        // These are the values the subject card sends by default: table AAAAAGE, direction "d" and
        // no foreign currency. @prm_ErrorMsg is sent as 256 spaces and read back as the message
        // when the procedure fails.
        QVariantMap values{{QStringLiteral("@prm_Parid"), parent},         {QStringLiteral("@prm_dbname"), QStringLiteral("AAAAAGE")},
                           {QStringLiteral("@prm_FullName"), name},        {QStringLiteral("@prm_Name"), QString()},
                           {QStringLiteral("@prm_UserCode"), code},        {QStringLiteral("@prm_Memo"), QString()},
                           {QStringLiteral("@prm_namepy"), pinyin},        {QStringLiteral("@prm_Direction"), QStringLiteral("d")},
                           {QStringLiteral("@prm_QtyUnit"), QString()},    {QStringLiteral("@prm_CheckMtypeID"), QString()},
                           {QStringLiteral("@prm_CheckWaiBiID"), 0},       {QStringLiteral("@prm_ErrorMsg"), QString(256, u' ')}};
        // QVariantMap::insert replaces an existing key, so a flag overrides the default of the
        // same name. newSubjects, for example, replaces @prm_CheckWaiBiID's 0 with the dollar
        // currency's id.
        for (auto f = flags.cbegin(); f != flags.cend(); ++f)
            values.insert(f.key(), f.value());
        const QList<wire::Param> p = m_admin->runProcedure(QStringLiteral("AAAABEX"), values);
        // A nonzero @prm_AppCode is a refusal, reported with the subject's code and the
        // procedure's message.
        if (paramValue(p, QStringLiteral("@prm_AppCode")).toInt() != 0)
            fail(QStringLiteral("科目 %1: %2").arg(code, paramValue(p, QStringLiteral("@prm_ErrorMsg")).toString()));
        // The new id is looked up by its user code after the insert. If no row matches,
        // rows.value(0).value(0) yields a null QVariant and the id comes back as an empty string.
        return m_admin->queryRows(QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE CodeName = '%1'").arg(code))
            .rows.value(0)
            .value(0)
            .toString();
    }

    // The dollar account and its currency, and depreciation among the administrative expenses.
    void newSubjects()
    {
        const QList<wire::Param> currency = m_admin->runProcedure(
            QStringLiteral("AAAABIC"), {{QStringLiteral("@prm_Mode"), QStringLiteral("I")},
                                        {QStringLiteral("@prm_Name"), QStringLiteral("美元")},
                                        {QStringLiteral("@prm_Flat"), QStringLiteral("USD")}});
        m_dollar = paramValue(currency, QStringLiteral("@prm_AppCode")).toLongLong();   // the new currency's id
        // A zero or negative code means no currency id came back. The currency must exist because
        // the dollar account below names it through @prm_CheckWaiBiID.
        if (m_dollar <= 0)
            fail(QStringLiteral("外币: %1").arg(m_dollar));
        // The dollar account is flagged for foreign currency with m_dollar as its currency,
        // together with the @prm_CheckJtype and @prm_CheckCash flags. m_usd keeps its id for the
        // opening figure and the February payment.
        m_usd = addSubject(QStringLiteral("0000100004"), QStringLiteral("100203"), QStringLiteral("中国银行美元户"), QStringLiteral("ZGYHMYH"),
                           {{QStringLiteral("@prm_CheckWaiBi"), 1}, {QStringLiteral("@prm_CheckWaiBiID"), m_dollar},
                            {QStringLiteral("@prm_CheckJtype"), 1}, {QStringLiteral("@prm_CheckCash"), 1}});
        // The depreciation expense subject carries @prm_CheckDep. That is why monthEndCosts gives
        // its depreciation line a department.
        m_depreciationCosts = addSubject(QStringLiteral("0000400007"), QStringLiteral("560205"), QStringLiteral("折旧费"),
                                         QStringLiteral("ZJF"), {{QStringLiteral("@prm_CheckDep"), 1}});
    }

    void dollarRates()
    {
        const QString year = QString::number(QDate::currentDate().year());
        // Mode "I" makes the current year's rate rows for the currency. The loop below then sets
        // each row of AAAAAGW for this currency to 7.10, without filtering by year.
        const QList<wire::Param> made = m_admin->runProcedure(
            QStringLiteral("AAAABID"), {{QStringLiteral("@prm_Mode"), QStringLiteral("I")},
                                        {QStringLiteral("@prm_ForeignId"), m_dollar},
                                        {QStringLiteral("@prm_year"), year}});
        check(paramValue(made, QStringLiteral("@prm_AppCode")).toInt(), QStringLiteral("汇率"));
        const wire::DataPacket rows = m_admin->queryRows(QStringLiteral("SELECT SelfID FROM AAAAAGW WHERE ForeignID = %1").arg(m_dollar));
        for (const QVariantList &row : rows.rows) {
            const QList<wire::Param> set = m_admin->runProcedure(
                QStringLiteral("AAAABID"), {{QStringLiteral("@prm_Mode"), QStringLiteral("U")},
                                            {QStringLiteral("@prm_TypeID"), row.at(0)},
                                            {QStringLiteral("@prm_Rate"), QStringLiteral("7.10")}});
            check(paramValue(set, QStringLiteral("@prm_AppCode")).toInt(), QStringLiteral("汇率"));
        }
    }

    void leaf(const QString &subject, const QString &balance, const QString &foreign = QStringLiteral("0"))
    {
        // Writes a leaf subject's opening balance in mode "W", with @BranchID as a single space.
        // Success is a zero @RETURN_VALUE. Only the dollar account passes a foreign balance:
        // 71000.00 local for 10000.00 dollars, which is 7.10 a dollar.
        const QList<wire::Param> p = m_admin->runProcedure(
            QStringLiteral("AAAABFW"), {{QStringLiteral("@cMode"), QStringLiteral("W")},
                                        {QStringLiteral("@AccountID"), subject},
                                        {QStringLiteral("@BranchID"), QStringLiteral(" ")},
                                        {QStringLiteral("@TTL00"), balance},
                                        {QStringLiteral("@wTTL00"), foreign}});
        check(paramValue(p, QStringLiteral("@RETURN_VALUE")).toInt(), QStringLiteral("期初 ") + subject);
    }

    // One auxiliary opening row: item names the row's column ("@prm_clientid", ...).
    void row(const QString &subject, const char *item, const QString &id, const char *side, const QString &balance)
    {
        // The caller chooses both parameter names. Receivables pass @prm_clientid with the debit
        // column, the other receivable passes @prm_etypeid, and payables pass @prm_btypeid with
        // @prm_lendttl00.
        const QList<wire::Param> p = m_admin->runProcedure(
            QStringLiteral("AAAABHU"), {{QStringLiteral("@prm_Mode"), QStringLiteral("I")},
                                        {QStringLiteral("@prm_atypeid"), subject},
                                        {QString::fromLatin1(item), id},
                                        {QString::fromLatin1(side), balance}});
        check(paramValue(p, QStringLiteral("@prm_AppCode")).toInt(), QStringLiteral("辅助期初 ") + subject);
    }

    void openingFigures()
    {
        // The figures balance if depreciation, payables, wages, VAT due, capital and retained
        // profit are taken as credit balances. Debits come to 8500 + 350000 + 120000 + 71000 +
        // 45200 + 22600 + 3000 + 180000 + 120000 = 920300.00, and the credits come to the same.
        leaf(kCash, QStringLiteral("8500.00"));
        leaf(kIcbc, QStringLiteral("350000.00"));
        leaf(kCcb, QStringLiteral("120000.00"));
        leaf(m_usd, QStringLiteral("71000.00"), QStringLiteral("10000.00"));
        row(kReceivable, "@prm_clientid", kHongyuan, "@prm_debitttl00", QStringLiteral("45200.00"));
        row(kReceivable, "@prm_clientid", kHaida, "@prm_debitttl00", QStringLiteral("22600.00"));
        row(kOtherReceivable, "@prm_etypeid", kLiuYang, "@prm_debitttl00", QStringLiteral("3000.00"));
        leaf(kGoods, QStringLiteral("180000.00"));
        leaf(kFixedAssets, QStringLiteral("120000.00"));
        leaf(kDepreciation, QStringLiteral("24000.00"));
        row(kPayable, "@prm_btypeid", kHengtong, "@prm_lendttl00", QStringLiteral("56500.00"));
        row(kPayable, "@prm_btypeid", kJinqiao, "@prm_lendttl00", QStringLiteral("3390.00"));
        leaf(kWages, QStringLiteral("38000.00"));
        leaf(kVatDue, QStringLiteral("12400.00"));
        leaf(kCapital, QStringLiteral("500000.00"));
        leaf(kRetained, QStringLiteral("286010.00"));
    }

    qint64 voucher(int month, int dayOfMonth, qint64 type, const QList<TestLine> &lines, Fate fate = Fate::Posted)
    {
        // The client's head summary is set on each call from the first line's comment, so every
        // voucher carries its own text. With no lines, QList::value gives an empty comment.
        m_maker->headSummary = lines.value(0).comment;
        const SaveResult saved = m_maker->saveVoucher(day(month, dayOfMonth), lines, type);
        // A refused save stops the run with the date, the summary, the server's result and its
        // message.
        if (saved.result != 0)
            fail(QStringLiteral("%1 %2: %3 %4").arg(day(month, dayOfMonth), lines.value(0).comment).arg(saved.result).arg(saved.message));
        // Auditing always comes first: Audited stops after "O", Posted goes on to "P", and Saved
        // skips both.
        if (fate != Fate::Saved)
            check(m_auditor->setState(QStringLiteral("O"), saved.id), QStringLiteral("审核"));
        if (fate == Fate::Posted)
            check(m_auditor->setState(QStringLiteral("P"), saved.id), QStringLiteral("记账"));
        return saved.id;
    }

    // A sale on credit with 13% VAT, and the cost of the goods sold.
    void saleOnCredit(int month, int dayOfMonth, const QString &customer, double net, double cost)
    {
        const QString summary = QStringLiteral("销售商品");
        // For a net of 100000 this gives a receivable of 113000.00, sales of 100000 and output VAT
        // of 13000.00. The cost of the goods goes in a second transfer voucher on the same day.
        voucher(month, dayOfMonth, kTransfer,
                {withUnit(debit(kReceivable, cents(net * 1.13), summary), customer), credit(kSales, net, summary),
                 credit(kOutputVat, cents(net * 0.13), QStringLiteral("销项税额"))});
        voucher(month, dayOfMonth, kTransfer,
                {debit(kCostOfSales, cost, QStringLiteral("结转销售成本")), credit(kGoods, cost, QStringLiteral("结转销售成本"))});
    }

    void purchaseOnCredit(int month, int dayOfMonth, const QString &supplier, double net)
    {
        const QString summary = QStringLiteral("采购商品");
        // For a net of 80000 this debits goods 80000 and input VAT 10400.00, and credits the
        // supplier's payable 90400.00.
        voucher(month, dayOfMonth, kTransfer,
                {debit(kGoods, net, summary), debit(kInputVat, cents(net * 0.13), QStringLiteral("进项税额")),
                 withUnit(credit(kPayable, cents(net * 1.13), summary), supplier)});
    }

    void receipt(int month, int dayOfMonth, const QString &customer, double amount)
    {
        const QString summary = QStringLiteral("收到货款");
        // The bank line carries the wire settlement mode and the receivable line carries the
        // customer. payment below mirrors this with a cheque and the supplier on the debit side.
        voucher(month, dayOfMonth, kReceipt,
                {withSettle(debit(kIcbc, amount, summary), kWire), withUnit(credit(kReceivable, amount, summary), customer)});
    }

    void payment(int month, int dayOfMonth, const QString &supplier, double amount)
    {
        const QString summary = QStringLiteral("支付货款");
        voucher(month, dayOfMonth, kPayment,
                {withUnit(debit(kPayable, amount, summary), supplier), withSettle(credit(kIcbc, amount, summary), kCheque)});
    }

    void cashSale(int month, int dayOfMonth, double net, double cost)
    {
        const QString summary = QStringLiteral("零售商品收现");
        // For a net of 5000 this debits cash 5650.00 and credits sales 5000 and output VAT 650.00,
        // dated the same day as the cost voucher that follows.
        voucher(month, dayOfMonth, kReceipt,
                {debit(kCash, cents(net * 1.13), summary), credit(kSales, net, summary), credit(kOutputVat, cents(net * 0.13), QStringLiteral("销项税额"))});
        voucher(month, dayOfMonth, kTransfer,
                {debit(kCostOfSales, cost, QStringLiteral("结转销售成本")), credit(kGoods, cost, QStringLiteral("结转销售成本"))});
    }

    // Last month's wages paid through the bank, the income tax withheld.
    void payWages(int month, double gross, double tax)
    {
        const QString summary = QStringLiteral("发放上月工资");
        // Always dated the 10th. The bank pays gross minus tax, for example 38000 − 1200 = 36800.
        // cents() is not applied here, so both figures need to be whole cents already.
        voucher(month, 10, kPayment,
                {debit(kWages, gross, summary), credit(kIncomeTaxWithheld, tax, QStringLiteral("代扣个人所得税")),
                 withSettle(credit(kIcbc, gross - tax, summary), kOnline)});
    }

    void payVat(int month, double amount)
    {
        const QString summary = QStringLiteral("缴纳上月增值税");
        // Always dated the 15th and paid online from the ICBC account, clearing last month's VAT
        // due.
        voucher(month, 15, kPayment, {debit(kVatDue, amount, summary), withSettle(credit(kIcbc, amount, summary), kOnline)});
    }

    // The month's end: wages accrued, then depreciation, bank charges and VAT.
    void monthEnd(int month, double outputTax, double inputTax, Fate fate = Fate::Posted)
    {
        const QString wages = QStringLiteral("计提本月工资");
        // The accrual is dated on the month's last day. Staff costs of 18000 go to the finance
        // department and selling costs are 20000, which together equal the 38000 credit to wages.
        voucher(month, QDate(QDate::currentDate().year(), month, 1).daysInMonth(), kTransfer,
                {withDept(debit(kStaffCosts, 18000, wages), kFinance), debit(kSellingCosts, 20000, wages),
                 credit(kWages, 38000, wages)},
                fate);
        monthEndCosts(month, outputTax, inputTax, fate);
    }

    // Depreciation, bank charges, the month's VAT carried over to the tax due (none when
    // outputTax is 0).
    void monthEndCosts(int month, double outputTax, double inputTax, Fate fate = Fate::Posted)
    {
        // Every voucher here is dated on the month's last day, and each one takes the caller's
        // fate, so March's are left unaudited.
        const int last = QDate(QDate::currentDate().year(), month, 1).daysInMonth();
        const QString depreciation = QStringLiteral("计提本月折旧");
        voucher(month, last, kTransfer,
                {withDept(debit(m_depreciationCosts, 2000, depreciation), kManagement), credit(kDepreciation, 2000, depreciation)},
                fate);
        const QString charges = QStringLiteral("支付银行手续费");
        voucher(month, last, kPayment, {debit(kBankCharges, 85, charges), withSettle(credit(kCcb, 85, charges), kOnline)}, fate);
        // The VAT voucher moves the output tax out, the input tax out and the difference to VAT
        // due. For February, 8840 − 1560 = 7280, which is the amount payVat pays in March.
        if (outputTax > 0) {
            const QString vat = QStringLiteral("转出未交增值税");
            voucher(month, last, kTransfer,
                    {debit(kOutputVat, outputTax, vat), credit(kInputVat, inputTax, vat), credit(kVatDue, outputTax - inputTax, vat)},
                    fate);
        }
    }

    void january()
    {
        // January's wages due are paid on the 10th like any other month's, but January's accrual
        // comes from the payroll below rather than from monthEnd.
        payWages(1, 38000, 1200);
        payVat(1, 12400);
        saleOnCredit(1, 5, kHongyuan, 100000, 73500);
        receipt(1, 8, kHongyuan, 45200);
        purchaseOnCredit(1, 9, kHengtong, 80000);
        payment(1, 12, kHengtong, 56500);
        cashSale(1, 16, 5000, 3600);
        voucher(1, 18, kPayment,
                {withDept(debit(kOfficeCosts, 1200, QStringLiteral("报销办公用品费")), kManagement),
                 credit(kCash, 1200, QStringLiteral("报销办公用品费"))});
        voucher(1, 22, kTransfer,
                {withDept(debit(kTravelCosts, 2600, QStringLiteral("刘洋报销差旅费")), kSalesOne),
                 withPerson(credit(kOtherReceivable, 2600, QStringLiteral("刘洋报销差旅费")), kLiuYang)});
        receipt(1, 26, kHaida, 22600);
        // January's wages go through the payroll: the sheet saved, its cost allocated by the
        // employees' set-up and the net pay sent from the bank on the month's last day.
        saveSheet(1);
        // AllocatePayroll covers the first to the last day of January. payrollCall appends the
        // three output arguments and returns the allocation voucher's id, which is then audited
        // and posted.
        postModuleVoucher(payrollCall(QStringLiteral("AllocatePayroll"), {day(1, 1), lastDay(1), QStringLiteral("00002"), QString()}),
                          QStringLiteral("工资费用分配"));
        // Output VAT is 13000 + 650 = 13650 and input VAT is 10400, leaving 3250 due, which payVat
        // pays in February.
        monthEndCosts(1, 13650, 10400);
        // PayPayroll needs the sheet's net pay as text, so saveSheet must already have run. It is
        // paid from ICBC online and dated as the allocation is.
        postModuleVoucher(payrollCall(QStringLiteral("PayPayroll"),
                                      {day(1, 1), lastDay(1), kIcbc, QString(), QStringLiteral("00003"), netPay(1), kOnline}),
                          QStringLiteral("工资费用支付"));
    }

    // The month's salary sheet from the employees' base wages, the income tax computed (as
    // the administrator, as the payroll's operations below).
    void saveSheet(int month)
    {
        // The sheet for the month is saved with tax computation on. A nonzero Result stops the run
        // with the returned Message.
        const wire::OperationCall call = m_admin->invoke(QStringLiteral("SavePayrollSheet"), {{"FirstDay", day(month, 1)},
                                                                                              {"ComputeTax", 1},
                                                                                              {"Message", QString()}});
        if (call.value("Result").toInt() != 0)
            fail(QStringLiteral("工资数据录入: %1 %2").arg(call.value("Result").toInt()).arg(call.value("Message").toString()));
    }

    // What the saved sheet of the month pays out (实发合计), as text.
    QString netPay(int month)
    {
        // Reads the row whose ETypeRec and SalaryID are both -100 for the month's first day. If
        // that row is missing, the result is an empty string.
        return m_maker
            ->queryRows(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = -100 AND SalaryID = -100 AND Date = '%1'").arg(day(month, 1)))
            .rows.value(0)
            .value(0)
            .toString();
    }

    // A payroll operation whose trailing arguments are (var voucher id, var result, var
    // message); the voucher's id. The payroll runs as the administrator: 王芳's group keeps
    // vouchers, not wages.
    qint64 payrollCall(const QString &operation, QVariantList args)
    {
        // The three placeholders fill the trailing arguments named in the comment above. args is
        // taken by value, so the caller's list is unchanged. After invoke, the code, Message and
        // VoucherID are read back from the same call object.
        args << 0 << 0 << QString();
        wire::OperationCall call(operation, args);
        m_admin->invoke(call);
        if (call.code().toInt() != 0)
            fail(QStringLiteral("%1: %2 %3").arg(operation).arg(call.code().toInt()).arg(call.value("Message").toString()));
        return call.value("VoucherID").toLongLong();
    }

    // The payroll's vouchers get the same audit and then posting that voucher() gives a Posted
    // voucher, with the operation's name added to any failure message.
    void postModuleVoucher(qint64 id, const QString &what)
    {
        check(m_auditor->setState(QStringLiteral("O"), id), QStringLiteral("审核") + what);
        check(m_auditor->setState(QStringLiteral("P"), id), QStringLiteral("记账") + what);
    }

    void february()
    {
        // 3250 is January's 13650 output tax less its 10400 input tax.
        payVat(2, 3250);
        saleOnCredit(2, 3, kDongfang, 60000, 44000);
        voucher(2, 6, kPayment,
                {withDept(debit(kEntertainment, 1860, QStringLiteral("招待客户餐费")), kSalesOne),
                 credit(kCash, 1860, QStringLiteral("招待客户餐费"))});
        purchaseOnCredit(2, 8, kJinqiao, 12000);
        // Part of 恒通's bill paid from the dollar account: USD 2,000.00 at 7.10.
        TestLine dollars = withSettle(credit(m_usd, cents(2000 * kUsdRate), QStringLiteral("美元户支付货款")), kWire);
        dollars.creditForeign = 2000;
        voucher(2, 11, kPayment, {withUnit(debit(kPayable, cents(2000 * kUsdRate), QStringLiteral("美元户支付货款")), kHengtong), dollars});
        // 113000 is January's 100000 sale to this customer grossed up at 13%.
        receipt(2, 14, kHongyuan, 113000);
        voucher(2, 17, kPayment,
                {withPerson(debit(kOtherReceivable, 3000, QStringLiteral("刘洋借备用金")), kLiuYang),
                 credit(kCash, 3000, QStringLiteral("刘洋借备用金"))});
        cashSale(2, 20, 8000, 5800);
        voucher(2, 24, kTransfer,
                {debit(kSellingCosts, 3500, QStringLiteral("顺风物流运费")),
                 withUnit(credit(kPayable, 3500, QStringLiteral("顺风物流运费")), kShunfeng)});
        // Output VAT is 7800 from the credit sale plus 1040 from the cash sale, giving 8840. Input
        // VAT is 1560 from the 12000 purchase. The 7280 difference is paid on 15 March.
        monthEnd(2, 8840, 1560);
    }

    void march()
    {
        payWages(3, 38000, 1200);
        payVat(3, 7280);
        saleOnCredit(3, 4, kNanyue, 45000, 33000);
        // 67800 is February's 60000 sale to this customer plus 13% VAT.
        receipt(3, 7, kDongfang, 67800);
        // Booked twice by mistake: the copy is reversed in red.
        const qint64 duplicate =
            voucher(3, 9, kPayment,
                    {withDept(debit(kOfficeCosts, 860, QStringLiteral("报销办公用品费")), kFinance),
                     credit(kCash, 860, QStringLiteral("报销办公用品费"))});
        // The reversal procedure is given the date and the duplicate's id. The red voucher is then
        // found as the AAAAAHR row whose AbolishID names the duplicate, and it is audited and
        // posted like the others.
        const QList<wire::Param> red = m_maker->runProcedure(
            QStringLiteral("AAAABIL"), {{QStringLiteral("@today"), day(3, 10)}, {QStringLiteral("@nVchcode"), duplicate}});
        check(paramValue(red, QStringLiteral("@RETURN_VALUE")).toInt(), QStringLiteral("红字冲销"));
        const qint64 redId =
            m_maker->queryRows(QStringLiteral("SELECT BillID FROM AAAAAHR WHERE AbolishID = %1").arg(duplicate)).rows.value(0).value(0).toLongLong();
        check(m_auditor->setState(QStringLiteral("O"), redId), QStringLiteral("审核红字凭证"));
        check(m_auditor->setState(QStringLiteral("P"), redId), QStringLiteral("记账红字凭证"));
        // 3390 clears this supplier's opening payable of 3390.00.
        payment(3, 12, kJinqiao, 3390);
        purchaseOnCredit(3, 15, kHengtong, 50000);
        cashSale(3, 18, 6000, 4300);
        // The rest of the month waits for its audit or its posting.
        voucher(3, 21, kTransfer,
                {withDept(debit(kTravelCosts, 1450, QStringLiteral("刘洋报销差旅费")), kSalesOne),
                 withPerson(credit(kOtherReceivable, 1450, QStringLiteral("刘洋报销差旅费")), kLiuYang)},
                Fate::Audited);
        voucher(3, 24, kReceipt,
                {withSettle(debit(kIcbc, 30000, QStringLiteral("收到货款")), kWire),
                 withUnit(credit(kReceivable, 30000, QStringLiteral("收到货款")), kNanyue)},
                Fate::Saved);
        // March's wages are the payroll's to accrue (工资费用分配), as January's were.
        monthEndCosts(3, 0, 0, Fate::Saved);
        // A voucher kept as a draft: the supplier's freight bill not yet checked.
        const qint64 pending = voucher(3, 28, kTransfer,
                                       {debit(kSellingCosts, 1280, QStringLiteral("顺风物流运费（待核对）")),
                                        withUnit(credit(kPayable, 1280, QStringLiteral("顺风物流运费（待核对）")), kShunfeng)},
                                       Fate::Saved);
        // The voucher is stored as a draft through AAAABDW. Its return value must be greater than
        // the saved voucher's id, or the run stops. The saved voucher is then deleted by the same
        // user who made it.
        const QList<wire::Param> draft = m_maker->runProcedure(QStringLiteral("AAAABDW"), {{QStringLiteral("@BillID"), pending}});
        if (paramValue(draft, QStringLiteral("@RETURN_VALUE")).toLongLong() <= pending)
            fail(QStringLiteral("草稿"));
        check(m_maker->deleteVoucher(pending).result, QStringLiteral("删除已存为草稿的凭证"));
    }

    // Profit and loss carried forward (posted at once), then the period closed.
    void closeMonth(int month)
    {
        // Profit and loss are carried forward up to the month's last day by the auditor. A
        // non-positive return value stops the run with the procedure's ErrorMessage. Only after
        // that does the administrator close the period with operation "C".
        const QList<wire::Param> p = m_auditor->runProcedure(QStringLiteral("AAAABFT"),
                                                             {{QStringLiteral("@lAccount"), 1},
                                                              {QStringLiteral("@OperateID"), QStringLiteral("00002")},
                                                              {QStringLiteral("@CheckDate"), lastDay(month)},
                                                              {QStringLiteral("@ErrorMessage"), QString()}});
        if (paramValue(p, QStringLiteral("@RETURN_VALUE")).toLongLong() <= 0)
            fail(QStringLiteral("结转损益 %1: %2 %3")
                     .arg(month)
                     .arg(paramValue(p, QStringLiteral("@RETURN_VALUE")).toLongLong())
                     .arg(paramValue(p, QStringLiteral("@ErrorMessage")).toString()));
        const wire::OperationCall call = m_admin->invoke(QStringLiteral("CloseAccountingPeriod"), {{"Operation", QStringLiteral("C")}});
        check(call.value("Result").toInt(), QStringLiteral("期末结账 %1").arg(month));
    }

    // The three clients are owned by Replay and released with it.
    std::unique_ptr<VoucherTestClient> m_admin, m_maker, m_auditor;
    // This stays 0 until newSubjects sets it. dollarRates and the dollar account both use it.
    qint64 m_dollar = 0;
    QString m_usd, m_depreciationCosts;
};

// Tables whose rows say when and by which session the replay ran, not what the books hold;
// the sequences, which continue above the ids the shipped rows hold.
const QStringList kLeftOut{QStringLiteral("AAAAAHL"), QStringLiteral("VoucherRuleStamp"), QStringLiteral("ServerSequence")};

struct TableRows {
    QStringList columns;
    // A key column missing from columns would give -1 here.
    QList<int> key;   // the primary key's columns, by their place in columns
    QMap<qint64, QStringList> rows;   // by rowid: each value as an SQL literal
};

// The tables in the order the schema made them, so that rows come after those they refer to.
struct Tables {
    QStringList order;
    QHash<QString, TableRows> byName;
};

// Opens the set's database file and installs the T-SQL functions on it, then reads every table not
// in kLeftOut. Each value is read through SQLite's quote(), so it comes back as a literal that can
// go straight into the generated SQL: text quoted, NULL as NULL.
Tables readTables(const QString &file)
{
    server::Database db;
    db.open(file, false);
    tsql::install(db);
    Tables tables;
    for (const QString &table : db.tableNames()) {
        if (kLeftOut.contains(table))
            continue;
        TableRows t;
        for (const server::Database::Column &c : db.columns(table))
            t.columns << c.name;
        // Columns with pk > 0 ordered by pk give the key's columns in the key's own order,
        // including for keys of several columns.
        for (const QVariantList &k : db.query(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table}).rows)
            t.key << t.columns.indexOf(k.value(0).toString());
        QStringList quoted;
        for (const QString &c : t.columns)
            quoted << QStringLiteral("quote(\"%1\")").arg(c);
        // rowid is selected first, so r.at(0) is the map key and the column values start at index
        // 1.
        for (const QVariantList &r : db.query(QStringLiteral("SELECT rowid, %1 FROM \"%2\"").arg(quoted.join(u','), table)).rows) {
            QStringList values;
            for (int i = 1; i < r.size(); ++i)
                values << r.at(i).toString();
            t.rows.insert(r.at(0).toLongLong(), values);
        }
        tables.order << table;
        tables.byName.insert(table, t);
    }
    return tables;
}

// The condition that picks a row by its primary key: the rowid is SQLite's alone.
QString keyCondition(const QString &table, const TableRows &t, const QStringList &row)
{
    // The generated statements run on another copy of the set, where rowids may differ, so a table
    // needs a primary key. For key columns A and B it gives "A" = 'x' AND "B" = 3.
    if (t.key.isEmpty())
        fail(QStringLiteral("%1 has no primary key to pick its changed rows by").arg(table));
    QStringList terms;
    for (int i : t.key)
        terms << QStringLiteral("\"%1\" = %2").arg(t.columns.at(i), row.at(i));
    return terms.join(QStringLiteral(" AND "));
}

// The statements that turn the fresh set's rows into the replayed set's, table by table in
// the order the schema made them.
QStringList differences(const Tables &before, const Tables &after)
{
    // Rows are matched by rowid. Deletions come first in each table, then inserts and updates in
    // rowid order. Tables present only in the earlier snapshot produce nothing.
    QStringList sql;
    for (const QString &name : after.order) {
        // A table new in the later snapshot gets an empty TableRows here, so all its rows become
        // INSERTs.
        const TableRows &old = before.byName.value(name);
        // name comes from after.order, so this lookup always finds its table.
        const auto t = after.byName.constFind(name);
        const QString table = QStringLiteral("\"%1\"").arg(name);
        const QString columns = QStringLiteral("\"%1\"").arg(t->columns.join(QStringLiteral("\", \"")));
        // A row's deletion is keyed by its old values, since the row no longer exists in the later
        // snapshot.
        for (auto r = old.rows.cbegin(); r != old.rows.cend(); ++r)
            if (!t->rows.contains(r.key()))
                sql << QStringLiteral("DELETE FROM %1 WHERE %2;").arg(table, keyCondition(name, old, *r));
        for (auto r = t->rows.cbegin(); r != t->rows.cend(); ++r) {
            const auto was = old.rows.constFind(r.key());
            if (was == old.rows.cend()) {
                sql << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);").arg(table, columns, r->join(QStringLiteral(", ")));
                continue;
            }
            // Only the columns that differ are set. The WHERE clause is built from the earlier
            // row, so a changed key still finds the row as it stands before the update.
            QStringList changed;
            for (int i = 0; i < r->size(); ++i)
                if (r->at(i) != was->at(i))
                    changed << QStringLiteral("\"%1\" = %2").arg(t->columns.at(i), r->at(i));
            if (!changed.isEmpty())
                sql << QStringLiteral("UPDATE %1 SET %2 WHERE %3;").arg(table, changed.join(QStringLiteral(", ")), keyCondition(name, *t, *was));
        }
    }
    return sql;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument, if given, is the output file; otherwise the default path in the source
    // tree is used.
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : LedraSourceDir() + QStringLiteral("/data/demo/books.sql");
    try {
        ServerProcess server;
        // The server starts with only the demonstration master data, which is the baseline the
        // books are compared against.
        server.extraArguments = {QStringLiteral("--demo-master-data")};
        if (!server.start())
            fail(QStringLiteral("the server did not start"));
        const QString file = server.dataFolder() + QStringLiteral("/sets/Demo.db");
        // The asset cards (data/demo/fixedassets.sql, shipped on their own) stand behind the
        // opening figures of 1601 and 1602, which the books are opened against.
        QFile cards(LedraSourceDir() + QStringLiteral("/data/demo/fixedassets.sql"));
        if (!cards.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(cards.fileName()));
        // The asset cards are run with @YEAR@ replaced by the current year, before the first
        // snapshot is read. They become part of the baseline and are not repeated in the output.
        ExecOnSet(server, QStringLiteral("Demo"),
                  QString::fromUtf8(cards.readAll()).replace(QStringLiteral("@YEAR@"), QString::number(QDate::currentDate().year())));
        // This snapshot is taken after the cards and before any replayed call, so every difference
        // comes from the replay or the update that follows it.
        const Tables before = readTables(file);
        Replay(server).run();
        // Each month's depreciation is the asset cards' run (fixedassets.sql), whose voucher
        // the books hold as the run's own.
        ExecOnSet(server, QStringLiteral("Demo"),
                  QStringLiteral("UPDATE AAAAAHR SET ModeNo = 2, OriginVchcode = BillID WHERE SUMMARY = '计提本月折旧'"));
        // The server is stopped before the set is read again, and a nonzero stop result aborts the
        // run before anything is written.
        if (server.stop() != 0)
            fail(QStringLiteral("the server did not stop cleanly"));
        const QStringList sql = differences(before, readTables(file));

        // Dates and years of the replay's year stand as @YEAR@ in literals.
        const QString year = QString::number(QDate::currentDate().year());
        QString text = sql.join(u'\n');
        // Three replacements are made. The first matches the year at the start of a date literal
        // (followed by -NN-). The second matches a quoted year standing alone. The third matches
        // the year before 年. The lookbehind keeps a longer number that merely ends in the same
        // digits from being changed.
        text.replace(QRegularExpression(QStringLiteral("(?<![0-9])%1(?=-[0-9][0-9]-)").arg(year)), QStringLiteral("@YEAR@"));
        text.replace(QStringLiteral("'%1'").arg(year), QStringLiteral("'@YEAR@'"));
        text.replace(QRegularExpression(QStringLiteral("(?<![0-9])%1(?=年)").arg(year)), QStringLiteral("@YEAR@"));
        QFile out(output);
        // The file is truncated, so each run replaces the whole output.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(QStringLiteral("cannot write %1").arg(output));
        out.write(QStringLiteral("-- The demonstration company's books, written by tools/demobooks/MakeDemoBooks.cpp from a\n"
                                 "-- replay through the server's own operations: run it again rather than edit this file.\n"
                                 "-- @YEAR@ stands for the year of the set's periods; an exact column's value is its units\n"
                                 "-- (server/session/RowScript.h).\n")
                      .toUtf8());
        out.write(text.toUtf8() + '\n');
        // The count reported is the number of generated statements, without the header lines.
        std::printf("%lld statements written to %s\n", qlonglong(sql.size()), qPrintable(output));
        return 0;
    } catch (const std::exception &e) {   // the replay's own failures, the server's refusals, the file's
        std::fprintf(stderr, "ledra-make-demo-books: %s\n", e.what());
    }
    // This is reached only after a caught exception.
    return 1;
}
