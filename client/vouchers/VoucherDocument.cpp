/*
 * Holds a voucher's head, lines and cash-flow split, and decides whether the voucher may be saved.
 * Check runs its tests in a fixed order and returns the first refusal, or nothing when every test
 * passes. The order is: the date, each line's unit and amounts, required custom items, the voucher
 * type's subject limits, balance, the both-sides option, and at least one valid line. Lines are
 * addressed 1-based through Lines.At. The totals, the foreign-amount test and the
 * profit-and-income test are separate read-only queries over the same lines.
 */
#include "VoucherDocument.h"

#include "DataFields.h"
#include "NumberRoutines.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "SystemOptions.h"
#include "VoucherCustomItems.h"
#include "uAsstAcnt.h"
#include "uDataModule1.h"

#include <QStringList>

namespace {

// Amounts are compared as the grid shows them: below the finest shown place is nothing.
bool IsZero(const Decimal &amount) { return IsZeroAmount(amount); }

QStringList ListEntries(const QString &a, const QString &b)
{
    // Merges two comma lists, trimming each entry and dropping blank ones; for example, "101,
    // ,102" and "2" give 101, 102 and 2.
    QStringList entries;
    for (const QString &list : {a, b})
        for (const QString &entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!entry.trimmed().isEmpty())
                entries << entry.trimmed();
    return entries;
}

// An entry names a subject and everything under it: it matches a subject id that begins
// with it.
bool AnyUnder(const QStringList &entries, const QStringList &subjects)
{
    for (const QString &entry : entries)
        for (const QString &subject : subjects)
            if (subject.startsWith(entry))
                return true;
    return false;
}

// The long names of the listed subjects, as the server lists them.
QStringList SubjectNames(const QStringList &entries)
{
    QStringList names;
    int result = -1;
    DataModule1->GetAppServer().PrepareSubjectList(entries.join(QLatin1Char(',')), 0, DataModule1->GetOperatorID(),
                                                   result);
    TClientDataSet *ds = DataModule1->QueryDataSet;
    ds->Close();
    // Fetches the prepared list into the data module's shared QueryDataSet, which is closed again
    // before returning.
    ds->SetData(ds->DataRequest(QVariant()));
    for (ds->First(); !ds->Eof(); ds->Next())
        names << ds->FieldByName(QStringLiteral("LongName")).AsString();
    ds->Close();
    return names;
}

} // namespace

void TVoucherDocument::Reset(int KindCode, const QString &Date)
{
    Head = TVoucherHead();
    Head.KindCode = KindCode;
    Head.Date = Date;
    // Everything but kind and date returns to defaults, so a reused document carries no lines or
    // cash-flow split over.
    Lines.Clear();
    CashFlow = TCashFlowSplit();
}

std::optional<TVoucherRefusal> TVoucherDocument::Check(const TVoucherType *Type,
                                                       const SubjectFlagsLookup &SubjectFlags) const
{
    // A date text that is malformed or converts to day 0 is refused; this is the only refusal
    // built with the extra true field.
    if (IsInvalidDateText(Head.Date) || DateTextToDays(Head.Date, false) == 0)
        return TVoucherRefusal{QStringLiteral("输入日期错误！"), true};
    int valid = 0;
    for (int n = 1; n <= Lines.Count(); ++n) {
        const TVoucherLine &line = Lines.At(n);
        // Lines without a subject are skipped and do not count as valid.
        if (line.AccountID.isEmpty())
            continue;
        // A subject whose business kind is anything but ' ' needs a unit (ClientID) on the line.
        if (SubjectBusinessKind(line.AccountID) != u' ' && line.ClientID.isEmpty())
            return TVoucherRefusal{QStringLiteral("第 %1 行录入错误,应收应付款必须和单位挂钩！").arg(n)};
        // A line with a subject but zero on both sides is refused, and the text names its 1-based
        // line number.
        if (IsZero(line.DebitTotal) && IsZero(line.LendTotal))
            return TVoucherRefusal{QStringLiteral("第 %1 行录入错误!").arg(n)};
        ++valid;
    }
    if (auto refusal = CheckRequiredCustomItems(SubjectFlags))
        return refusal;
    if (Type)
        if (auto refusal = CheckTypeLimits(*Type))
            return refusal;
    const Decimal debit = DebitTotal(), credit = LendTotal();
    // Balance is tested on the difference through IsZero, so a gap below the finest shown place
    // does not count.
    if (!IsZero(debit - credit))
        return TVoucherRefusal{QStringLiteral("借贷方不等，不能保存!")};
    // With the BothSidesNeedAmounts option on, a balanced voucher must still be nonzero on each
    // side; an empty voucher is refused here first.
    if (GetSysOption(SetOption::BothSidesNeedAmounts) && (IsZero(debit) || IsZero(credit)))
        return TVoucherRefusal{QStringLiteral("借贷方必须都要有金额才能保存!")};
    // This test comes last, so without the option a voucher with no subject lines is refused only
    // here, after passing balance at 0.
    if (valid == 0)
        return TVoucherRefusal{QStringLiteral("没有有效数据!")};
    return std::nullopt;
}

std::optional<TVoucherRefusal> TVoucherDocument::CheckRequiredCustomItems(const SubjectFlagsLookup &SubjectFlags) const
{
    // Every line against its own subject: a required custom item the subject carries must hold
    // a value.
    QList<TCustomItemDef> defs;
    bool defsRead = false;
    for (int n = 1; n <= Lines.Count(); ++n) {
        const TVoucherLine &line = Lines.At(n);
        const TSubjectAuxFlags *flags = line.AccountID.isEmpty() ? nullptr : SubjectFlags(line.AccountID);
        if (!flags || !flags->HasCustomItems())
            continue;
        // Custom-item definitions are read at most once, and only when some line's subject carries
        // custom items.
        if (!defsRead) {
            defs = ReadCustomItemDefs();
            defsRead = true;
        }
        // Item numbers passed to CustomItemSelected and customItemKind start at 1, while defs and
        // CustomItems are 0-based; only text items are tested for blanks.
        for (int k = 0; k < std::min<qsizetype>(kCustomItems, defs.size()); ++k) {
            if (!defs[k].Required || !flags->CustomItemSelected(k + 1))
                continue;
            if (customItemKind(k + 1) == CustomItemKind::Text && line.CustomItems[k].trimmed().isEmpty())
                return TVoucherRefusal{
                    QStringLiteral("第 %1 行录入错误,必须输入自定义项%2！").arg(n).arg(defs[k].ItemName)};
        }
    }
    return std::nullopt;
}

std::optional<TVoucherRefusal> TVoucherDocument::CheckTypeLimits(const TVoucherType &Type) const
{
    QStringList debits, credits;
    for (int row = 1; row <= Lines.Count(); ++row) {
        const TVoucherLine &line = Lines.At(row);
        const QString subject = line.AccountID.trimmed();
        if (subject.isEmpty())
            continue;
        // A line with amounts on both sides lands on both lists.
        if (!IsZero(line.DebitTotal))
            debits << subject;
        if (!IsZero(line.LendTotal))
            credits << subject;
    }
    struct Rule {
        QStringList entries;
        const QStringList *side;
        bool mustContain;
        const char *text;
    };
    // The dl lists apply to both sides: each side's rule uses its own entries plus the shared
    // ones.
    const Rule rules[] = {
        {ListEntries(Type.dContain, Type.dlContain), &debits, true, "的借方必须包含下列科目之一"},
        {ListEntries(Type.lContain, Type.dlContain), &credits, true, "的贷方必须包含下列科目之一"},
        {ListEntries(Type.dNotContain, Type.dlNotContain), &debits, false, "的借方不能包含下列任何科目"},
        {ListEntries(Type.lNotContain, Type.dlNotContain), &credits, false, "的贷方不能包含下列任何科目"},
    };
    for (const Rule &rule : rules) {
        // A rule with no entries is skipped. Otherwise it fails when the match differs from what
        // it requires; for example, a must-contain rule fails when no debit subject falls under
        // any of its entries.
        if (rule.entries.isEmpty() || AnyUnder(rule.entries, *rule.side) == rule.mustContain)
            continue;
        // Only the first failing rule is reported, with its subjects by long name, each on its own
        // indented line.
        return TVoucherRefusal{Type.Name.trimmed() + QString::fromUtf8(rule.text) + QStringLiteral("\r   ") +
                               SubjectNames(rule.entries).join(QStringLiteral("\r   "))};
    }
    return std::nullopt;
}

bool TVoucherDocument::ForeignAmountsAgree() const
{
    for (int row = 1; row <= Lines.Count(); ++row) {
        const TVoucherLine &line = Lines.At(row);
        const Decimal &rate = line.ForeignRate;
        // Lines without a subject or with a zero rate are not checked.
        if (line.AccountID.isEmpty() || rate.isZero())
            continue;
        // The debit side is used whenever the debit total is nonzero; otherwise the credit side is
        // used.
        const bool debit = !line.DebitTotal.isZero();
        const Decimal &local = debit ? line.DebitTotal : line.LendTotal;
        const Decimal &foreign = debit ? line.DebitForeignTotal : line.LendForeignTotal;
        // A rate above 1 compares local/rate with the foreign amount; any other rate compares
        // rate*foreign with the local amount. For example, local 700, rate 7 and foreign 99.996
        // give a gap of 0.004, inside half (5 at scale 3, so 0.005).
        const Decimal gap = rate > Decimal(1, 0) ? Decimal::divide(local, rate, 8, false) - foreign : rate * foreign - local;
        static const Decimal half(5, 3);
        if (gap > half || gap < -half)
            return false;
    }
    return true;
}

bool TVoucherDocument::HasProfitAndIncomeLines() const
{
    const QString incomeRoot = AccountSubjectID(QStringLiteral("ACCOUNT_ROOT_INCOME_ID")).left(5);
    bool profit = false, income = false;
    for (int row = 1; row <= Lines.Count(); ++row) {
        const QString subject = Lines.At(row).AccountID;
        if (subject.isEmpty())
            continue;
        // Profit means the fixed prefix 0000500002; income means the loaded income root's
        // five-character class or the fixed class 00004.
        profit = profit || subject.left(10) == QLatin1String("0000500002");
        income = income || (!incomeRoot.isEmpty() && subject.left(5) == incomeRoot) ||
                 subject.left(5) == QLatin1String("00004");
    }
    // Returns true only when both kinds appear, on any lines and on either side.
    return profit && income;
}

Decimal TVoucherDocument::DebitTotal() const
{
    // Starts at zero with the money scale, so a voucher with no lines totals 0 at that scale.
    Decimal total(0, Decimal::kMoneyScale);
    for (int row = 1; row <= Lines.Count(); ++row)
        total = total + Lines.At(row).DebitTotal;
    return total;
}

Decimal TVoucherDocument::LendTotal() const
{
    Decimal total(0, Decimal::kMoneyScale);
    for (int row = 1; row <= Lines.Count(); ++row)
        total = total + Lines.At(row).LendTotal;
    return total;
}
