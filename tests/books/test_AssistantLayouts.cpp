// The auxiliary books' grid layouts in their display modes, the book table, and the unit
// tree's rules for the chosen list, as tables.

#include "AssistantLayouts.h"
#include "NumberRoutines.h"
#include "StringExGrid.h"
#include "uAssistCondition.h"

#include <gtest/gtest.h>

namespace {

TEST(AssistantLayouts, ColumnsAndRolesPerLayoutAndDisplayMode)
{
    const struct {
        const char *layout;
        int mode, columns;
        std::initializer_list<std::pair<TColumnRole, int>> roles;
    } cases[] = {
        {"agmDetail", 0, 8, {{MonthColumn, 0}, {SummaryColumn, 3}, {DebitAmountColumn, 4}, {DirectionColumn, 6}, {BalanceAmountColumn, 7}, {CodeColumn, -1}, {PriceColumn, -1}}},
        {"agmDetail", 1, 13, {{PriceColumn, 4}, {DebitQtyColumn, 5}, {CreditAmountColumn, 8}, {BalanceQtyColumn, 10}, {BalancePriceColumn, 11}, {BalanceAmountColumn, 12}}},
        {"agmDetail", 2, 11, {{DebitForeignColumn, 4}, {CreditForeignColumn, 6}, {BalanceForeignColumn, 9}, {BalanceAmountColumn, 10}}},
        {"agmDetailSub", 0, 10, {{VoucherColumn, 2}, {CodeColumn, 3}, {NameColumn, 4}, {SummaryColumn, 5}, {BalanceAmountColumn, 9}}},
        {"agmDetailSub", 1, 15, {{CodeColumn, 3}, {PriceColumn, 6}, {BalanceAmountColumn, 14}}},
        {"agmDetailSub", 2, 13, {{NameColumn, 4}, {BalanceForeignColumn, 11}}},
        {"agmDuoLan", 0, 7, {{FirstAnalysisColumn, 7}, {DebitAmountColumn, 3}, {BalanceAmountColumn, 6}}},
        {"agmDuoLan", 1, 7, {{FirstAnalysisColumn, 7}, {DebitQtyColumn, -1}}},
        {"agmDuoLan", 2, 10, {{FirstAnalysisColumn, 10}, {DebitForeignColumn, 3}, {BalanceAmountColumn, 9}}},
        {"agmDepZhongNoQty", 0, 8, {{CodeColumn, 0}, {NameColumn, 1}, {OpeningDirectionColumn, 2}, {OpeningAmountColumn, 3}, {DebitAmountColumn, 4}, {BalanceAmountColumn, 7}, {MonthColumn, -1}}},
        {"agmDepZhongNoQty", 1, 14, {{OpeningQtyColumn, 3}, {OpeningPriceColumn, 4}, {OpeningAmountColumn, 5}, {DebitQtyColumn, 6}, {CreditQtyColumn, 8}, {BalanceQtyColumn, 11}, {BalancePriceColumn, 12}, {BalanceAmountColumn, 13}}},
        {"agmDepZhongNoQty", 2, 12, {{OpeningForeignColumn, 3}, {DebitForeignColumn, 5}, {CreditForeignColumn, 7}, {BalanceForeignColumn, 10}, {BalanceAmountColumn, 11}}},
    };
    TStringExGrid grid;
    for (const auto &c : cases) {
        const TColumnMap map = BuildBookLayout(grid, QString::fromLatin1(c.layout), c.mode, QStringLiteral("客户编号"),
                                               QStringLiteral("客户全名"));
        EXPECT_EQ(grid.ColCount(), c.columns) << c.layout << c.mode;
        for (const auto &[role, at] : c.roles)
            EXPECT_EQ(map[role], at) << c.layout << " mode " << c.mode << " role " << role;
    }
}

TEST(AssistantLayouts, CaptionsDecideTheColumnKinds)
{
    TStringExGrid grid;
    const TColumnMap map = BuildBookLayout(grid, QStringLiteral("agmDepZhongNoQty"), 1, QStringLiteral("科目编号"),
                                           QStringLiteral("科目全名"));
    const auto col = [&](TColumnRole role) { return grid.GridCols()[map[role]]; };
    // Quantities and prices under 借方, 贷方 and 余额 count as money; the opening ones keep their kinds.
    EXPECT_EQ(col(DebitQtyColumn)->ControlType(), ctCurrency);
    EXPECT_EQ(col(BalancePriceColumn)->ControlType(), ctCurrency);
    EXPECT_EQ(col(OpeningQtyColumn)->DataTypePro(), dpQuantity);
    EXPECT_EQ(col(OpeningPriceColumn)->DataTypePro(), dpPrice);
    EXPECT_NE(col(OpeningQtyColumn)->ControlType(), ctCurrency);
    EXPECT_EQ(col(CodeColumn)->Caption(), QStringLiteral("科目编号"));
    EXPECT_EQ(DisplayModeOf(QStringLiteral("外币金额式")), 2);
    EXPECT_EQ(DisplayModeOf(QStringLiteral("别的")), 0);
}

TEST(AssistantBooks, TableHoldsTheTwentyFourBooksWithTheirRights)
{
    const struct {
        const char *code, *name;
        int right;
    } cases[] = {{"DXK", "部门科目账", 419}, {"CSL", "客户三栏账", 425}, {"CYE", "客户余额表", 111},
                 {"SYE", "供应商余额表", 110}, {"MFX", "项目部门分析", 105}, {"EDL", "职员多栏账", 434}};
    for (const auto &c : cases) {
        const TAssistBook *book = FindAssistBook(QString::fromLatin1(c.code));
        ASSERT_NE(book, nullptr) << c.code;
        EXPECT_EQ(QString::fromUtf8(book->Name), QString::fromUtf8(c.name));
        EXPECT_EQ(book->Right, c.right);
    }
    EXPECT_EQ(FindAssistBook(QStringLiteral("CXX")), nullptr);
    EXPECT_EQ(DimensionKind(u'S'), QChar(u'B'));
    EXPECT_EQ(DimensionKind(u'M'), QChar(u'M'));
}

TEST(AssistantBooks, TotalRowShowsTheSideOfTheLargerTotalAndBalancedAsPing)
{
    const struct {
        qint64 debit, credit;
        const char *word;
        double amount;
    } cases[] = {{50000, 30000, "借", 2}, {30000, 30000, "平", 0}, {0, 0, "平", 0}, {10000, 35050, "贷", 2.505}};
    for (const auto &c : cases) {
        const auto [word, amount] = TotalRowBalance(Decimal(c.debit, 4), Decimal(c.credit, 4));
        EXPECT_EQ(word, QString::fromUtf8(c.word)) << c.debit << " " << c.credit;
        EXPECT_EQ(amount, FloatToStrKind(dkAmount, c.amount)) << c.debit << " " << c.credit;
        EXPECT_FALSE(amount.isEmpty());
    }
}

// The chosen list against a unit picked in the tree: the first conflicting entry decides.
TEST(UnitTree, ParentAndChildRules)
{
    const struct {
        QStringList chosen;
        const char *unit;
        TUnitConflict kind;
        int entry;
    } cases[] = {
        {{}, "0000100001", TUnitConflict::None, -1},
        {{"'0000100002'"}, "0000100001", TUnitConflict::None, -1},
        {{"'0000100001'"}, "0000100001", TUnitConflict::Same, 0},
        {{"'00001'"}, "0000100001", TUnitConflict::Ancestor, 0},          // its class was chosen
        {{"'00000'"}, "0000200003", TUnitConflict::Ancestor, 0},          // every unit was chosen
        {{"'0000100001'"}, "00001", TUnitConflict::Descendant, 0},        // a member before its class
        {{"'00002'", "'0000100001'"}, "00001", TUnitConflict::Descendant, 1},
        {{"'0000100001'", "'00001'"}, "0000100001", TUnitConflict::Same, 0},
        {{"'00002'"}, "00001", TUnitConflict::None, -1},
    };
    for (const auto &c : cases) {
        const TUnitClash clash = UnitChoiceConflict(c.chosen, QString::fromLatin1(c.unit));
        EXPECT_EQ(clash.Kind, c.kind) << c.chosen.join(u',').toStdString() << " + " << c.unit;
        EXPECT_EQ(clash.Entry, c.entry) << c.chosen.join(u',').toStdString() << " + " << c.unit;
    }
    EXPECT_EQ(UnitConflictMessage(TUnitConflict::Same, u'C', QStringLiteral("甲")), QStringLiteral("已经有名称为“甲”的客户被选择，请重新选择！"));
    EXPECT_EQ(UnitConflictMessage(TUnitConflict::Ancestor, u'S', QStringLiteral("乙")),
              QStringLiteral("您已经选择了名称为“乙”的供应商的父类，不能再选择该供应商，请重新选择！"));
    EXPECT_EQ(UnitConflictMessage(TUnitConflict::Descendant, u'C', QStringLiteral("丙")),
              QStringLiteral("您已经选择了名称为“丙”的客户的子类，不能再选择该客户，请重新选择！"));
}

} // namespace
