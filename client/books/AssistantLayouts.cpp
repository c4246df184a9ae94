/*
 * Describes the auxiliary books and builds their grid layouts. FindAssistBook searches the fixed
 * kBooks table. LayoutCaptions produces a layout's captions for a display mode, and
 * BuildBookLayout applies them to a TStringExGrid, recording each column's role in a TColumnMap
 * looked up through RolesByCaption. QueryAuxBook and QueryAuxOpening fetch book rows and opening
 * figures from TAuxConditions, and TotalRowBalance formats the net of two totals.
 */
#include "AssistantLayouts.h"

#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "StringExGrid.h"
#include "uDataModule1.h"

#include <QHash>

namespace {

// Searched linearly and in this order by FindAssistBook; each code is a dimension letter followed
// by two kind letters.
constexpr TAssistBook kBooks[] = {
    {"DXK", "部门科目账", 419},   {"DKX", "科目部门账", 420},   {"DSL", "部门三栏账", 421},   {"DDL", "部门多栏账", 422},
    {"DFX", "部门科目分析", 104}, {"EXK", "职员科目账", 431},   {"EKX", "科目职员账", 432},   {"ESL", "职员三栏账", 433},
    {"EDL", "职员多栏账", 434},   {"CXK", "客户科目账", 423},   {"CKX", "科目客户账", 424},   {"CSL", "客户三栏账", 425},
    {"CDL", "客户多栏账", 426},   {"CYE", "客户余额表", 111},   {"SXK", "供应商科目账", 427}, {"SKX", "科目供应商账", 428},
    {"SSL", "供应商三栏账", 429}, {"SDL", "供应商多栏账", 430}, {"SYE", "供应商余额表", 110}, {"MXK", "项目科目账", 106},
    {"MKX", "科目项目账", 107},   {"MSL", "项目三栏账", 108},   {"MDL", "项目多栏账", 109},   {"MFX", "项目部门分析", 105}};

// The ideographic space U+3000; some captions carry it before or after a word, which makes them
// differ as text from the plain captions.
const QString kSpace = QStringLiteral("\u3000");

// The role each caption plays.
const QHash<QString, TColumnRole> &RolesByCaption()
{
    // Built once, on first use, through the static local, then shared by every BuildBookLayout
    // call.
    static const QHash<QString, TColumnRole> roles = [] {
        const QString s = kSpace;
        // Lookup is by exact text, so every padded variant LayoutCaptions can produce is listed
        // beside its plain form. Captions not listed here, such as the code and name captions, get
        // no role from this table.
        QHash<QString, TColumnRole> r{{QStringLiteral("年|月"), MonthColumn},
                                      {QStringLiteral("年|日"), DayColumn},
                                      {QStringLiteral("凭证号数"), VoucherColumn},
                                      {QStringLiteral("摘要"), SummaryColumn},
                                      {QStringLiteral("单价"), PriceColumn},
                                      {QStringLiteral("借方|数量"), DebitQtyColumn},
                                      {QStringLiteral("借方|") + s + QStringLiteral("数量"), DebitQtyColumn},
                                      {QStringLiteral("借方"), DebitAmountColumn},
                                      {QStringLiteral("借方|金额"), DebitAmountColumn},
                                      {QStringLiteral("借方|") + s + QStringLiteral("金额"), DebitAmountColumn},
                                      {QStringLiteral("借方|外币"), DebitForeignColumn},
                                      {QStringLiteral("借方|") + s + QStringLiteral("外币"), DebitForeignColumn},
                                      {QStringLiteral("贷方|数量") + s, CreditQtyColumn},
                                      {QStringLiteral("贷方"), CreditAmountColumn},
                                      {QStringLiteral("贷方|金额") + s, CreditAmountColumn},
                                      {QStringLiteral("贷方|外币") + s, CreditForeignColumn},
                                      {QStringLiteral("方;向"), DirectionColumn},
                                      {QStringLiteral("余额|") + s + QStringLiteral("数量"), BalanceQtyColumn},
                                      {QStringLiteral("余额|") + s + QStringLiteral("数量") + s, BalanceQtyColumn},
                                      {QStringLiteral("余额|") + s + QStringLiteral("单价"), BalancePriceColumn},
                                      {QStringLiteral("余额|") + s + QStringLiteral("单价") + s, BalancePriceColumn},
                                      {QStringLiteral("余额"), BalanceAmountColumn},
                                      {QStringLiteral("余额|") + s + QStringLiteral("金额"), BalanceAmountColumn},
                                      {QStringLiteral("余额|") + s + QStringLiteral("金额") + s, BalanceAmountColumn},
                                      {QStringLiteral("余额|") + s + QStringLiteral("外币"), BalanceForeignColumn},
                                      {QStringLiteral("余额|") + s + QStringLiteral("外币") + s, BalanceForeignColumn},
                                      {QStringLiteral("期初方向"), OpeningDirectionColumn},
                                      {QStringLiteral("期初|数量"), OpeningQtyColumn},
                                      {QStringLiteral("期初|单价"), OpeningPriceColumn},
                                      {QStringLiteral("期初金额"), OpeningAmountColumn},
                                      {QStringLiteral("期初|金额"), OpeningAmountColumn},
                                      {QStringLiteral("期初|外币"), OpeningForeignColumn}};
        return r;
    }();
    return roles;
}

QStringList Split(const QString &captions)
{
    // Splits on commas only, so no caption in the lists may contain one.
    return captions.split(u',');
}

} // namespace

const TAssistBook *FindAssistBook(const QString &Code)
{
    // Exact, case-sensitive match against the table's codes.
    for (const TAssistBook &b : kBooks)
        if (Code == QLatin1String(b.Code))
            return &b;
    return nullptr;
}

QString DimensionName(QChar Dimension)
{
    switch (Dimension.unicode()) {
    case 'D': return QStringLiteral("部门");
    case 'E': return QStringLiteral("职员");
    case 'C': return QStringLiteral("客户");
    case 'S': return QStringLiteral("供应商");
    case 'M': return QStringLiteral("项目");
    // Any other letter gives an empty name.
    default: return QString();
    }
}

QChar DimensionKind(QChar Dimension)
{
    // C and S share 'B'; every other letter, known or not, comes back unchanged.
    return Dimension == u'C' || Dimension == u'S' ? QChar(u'B') : Dimension;
}

int DisplayModeOf(const QString &Text)
{
    // Exact text match; anything else, including empty text, is mode 0.
    if (Text == QStringLiteral("数量金额式"))
        return 1;
    if (Text == QStringLiteral("外币金额式"))
        return 2;
    return 0;
}

QStringList LayoutCaptions(const QString &LayoutName, int Mode, const QString &CodeCaption, const QString &NameCaption)
{
    const QString s = kSpace;
    // Year-month, year-day and voucher number open both detail layouts and the multi-column
    // layout.
    const QString head = QStringLiteral("年|月,年|日,凭证号数");
    const QString detail[] = {
        QStringLiteral("摘要,借方,贷方,方;向,余额"),
        QStringLiteral("摘要,单价,借方|数量,借方|金额,贷方|数量%1,贷方|金额%1,方;向,余额|%1数量,余额|%1单价,余额|%1金额").arg(s),
        QStringLiteral("摘要,借方|外币,借方|金额,贷方|外币%1,贷方|金额%1,方;向,余额|%1外币,余额|%1金额").arg(s)};
    // Clamped before it indexes the caption arrays: 5 becomes 2 and -1 becomes 0.
    Mode = std::clamp(Mode, 0, 2);
    if (LayoutName == QLatin1String("agmDetail"))
        return Split(head) + Split(detail[Mode]);
    if (LayoutName == QLatin1String("agmDetailSub"))
        return Split(head) + QStringList{CodeCaption, NameCaption} + Split(detail[Mode]);
    // Only mode 2 changes this layout; modes 0 and 1 both give the plain amount captions.
    if (LayoutName == QLatin1String("agmDuoLan"))
        return Split(head)
               + Split(Mode == 2 ? QStringLiteral("借方|外币,借方|金额,贷方|外币%1,贷方|金额%1,方;向,余额|%1外币,余额|%1金额").arg(s)
                                 : QStringLiteral("借方,贷方,方;向,余额"));
    if (LayoutName == QLatin1String("agmDepZhongNoQty")) {
        const QString tail[] = {
            QStringLiteral("期初方向,期初金额,借方,贷方,方;向,余额"),
            QStringLiteral("期初方向,期初|数量,期初|单价,期初|金额,借方|%1数量,借方|%1金额,贷方|数量%1,贷方|金额%1,方;向,"
                           "余额|%1数量%1,余额|%1单价%1,余额|%1金额%1")
                .arg(s),
            QStringLiteral("期初方向,期初|外币,期初|金额,借方|%1外币,借方|%1金额,贷方|外币%1,贷方|金额%1,方;向,余额|%1外币%1,"
                           "余额|%1金额%1")
                .arg(s)};
        // This layout has no date or voucher columns; the caller's code and name captions come
        // first.
        return QStringList{CodeCaption, NameCaption} + Split(tail[Mode]);
    }
    // An unknown layout name gives no captions, and BuildBookLayout then sets zero columns.
    return {};
}

TColumnMap BuildBookLayout(TStringExGrid &Grid, const QString &LayoutName, int Mode, const QString &CodeCaption,
                           const QString &NameCaption)
{
    TColumnMap map;
    // Every role starts at -1, so a role the layout lacks reads as absent.
    map.fill(-1);
    const QStringList captions = LayoutCaptions(LayoutName, Mode, CodeCaption, NameCaption);
    // The code and name columns: first in the lists, after the voucher number in "agmDetailSub".
    const int codeAt = LayoutName == QLatin1String("agmDepZhongNoQty") ? 0 : LayoutName == QLatin1String("agmDetailSub") ? 3 : -1;
    Grid.ClearRow(0);
    Grid.ClearGrid();
    Grid.ClearRowLooks(1);
    Grid.SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        TGridCol *col = Grid.GridCols()[c];
        col->SetCaption(captions[c]);
        col->ColName = QStringLiteral("col%1").arg(c);
        col->SetDataTypePro(dpString);
        col->SetControlType(ctDefault);
        // Code and name are placed by index, not by caption, because the caller supplies their
        // captions.
        if (c == codeAt)
            map[CodeColumn] = c;
        else if (c == codeAt + 1 && codeAt >= 0)
            map[NameColumn] = c;
        else if (const auto it = RolesByCaption().constFind(captions[c]); it != RolesByCaption().cend())
            map[*it] = c;
        // Column 0 keeps the string type and default control set above.
        if (c == 0)
            continue;
        if (captions[c].contains(QStringLiteral("单价")))
            col->SetDataTypePro(dpPrice);
        else if (captions[c].contains(QStringLiteral("数量")))
            col->SetDataTypePro(dpQuantity);
        // Any caption containing one of these words gets the currency control, whatever data type
        // was chosen above.
        for (const char *money : {"余额", "金额", "借方", "贷方"})
            if (captions[c].contains(QString::fromUtf8(money)))
                col->SetControlType(ctCurrency);
    }
    if (LayoutName == QLatin1String("agmDuoLan"))
        map[FirstAnalysisColumn] = int(captions.size());
    Grid.SetRowCount(2);
    Grid.AutoFitCols();
    Grid.LoadColSetup(QString());
    return map;
}

bool QueryAuxBook(const TAuxConditions &c, const QString &AccountType, const QString &FilterText, TQueryDataSet &ds)
{
    // Each condition maps to the ReadAuxBook field of the same meaning; only AccountType and
    // Filter come from the arguments.
    return CheckResultCode(ReadAuxBook(ds, {.AccountType = AccountType,
                                            .Dimension = c.Dimension,
                                            .SummaryMask = c.SummaryMask,
                                            .SubjectID = c.SubjectId,
                                            .DeptID = c.DeptId,
                                            .EmpID = c.EmpId,
                                            .UnitID = c.UnitId,
                                            .ProjectID = c.ProjectId,
                                            .ProjectClassID = c.ProjectClassId,
                                            .FirstPeriod = c.FirstPeriod,
                                            .LastPeriod = c.LastPeriod,
                                            .Unposted = c.UnpostedFlag,
                                            .Filter = FilterText}));
}

TOpeningFigures QueryAuxOpening(const TAuxConditions &c, const QString &SubjectId)
{
    TQueryDataSet ds;
    // The procedure depends on UnpostedFlag: 0 selects "AccAccountInfo_DA", and any other value
    // selects "AccAccountInfo_D".
    ReadAuxBalance(ds, c.UnpostedFlag == 0 ? QStringLiteral("AccAccountInfo_DA") : QStringLiteral("AccAccountInfo_D"), SubjectId,
                   {.UnitID = c.UnitId, .EmpID = c.EmpId, .DeptID = c.DeptId, .ProjectID = c.ProjectId},
                   DayBeforePeriod(c.FirstPeriod));
    // The figures are read from the data set's Params, not from its rows; ReadAuxBalance's result
    // is not checked.
    return OpeningFiguresOf(ds.Params);
}

std::pair<QString, QString> TotalRowBalance(const Decimal &DebitTotal, const Decimal &CreditTotal)
{
    // Example: debit 300 and credit 120 give "借" with 180; the reverse gives "贷" with 180; equal
    // totals give "平" with 0.
    const QString word = DebitTotal > CreditTotal   ? QStringLiteral("借")
                         : DebitTotal < CreditTotal ? QStringLiteral("贷")
                                                    : QStringLiteral("平");
    const Decimal net = DebitTotal > CreditTotal ? DebitTotal - CreditTotal : CreditTotal - DebitTotal;
    // The net goes through double for FloatToStrKind's amount formatting.
    return {word, FloatToStrKind(dkAmount, net.toDouble())};
}
