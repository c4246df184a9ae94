// Renumbering of row references when the statement window inserts or deletes a row.

#include "QStringPrint.h"
#include "StatementFormula.h"

#include <gtest/gtest.h>

namespace {

struct ShiftCase {
    const char *text;
    int n;
    bool insert;
    const char *expected;
};

class ShiftFormulaRowsTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftFormulaRowsTest, MovesTheRowsTheRowChangeMoves)
{
    const ShiftCase &c = GetParam();
    EXPECT_EQ(ShiftFormulaRows(QString::fromUtf8(c.text), c.n, c.insert), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftFormulaRowsTest,
    ::testing::Values(
        // Inserting at row 5: rows from 5 on move down, rows above stay.
        ShiftCase{"=C5+C6", 5, true, "=C6+C7"}, ShiftCase{"=C3", 5, true, "=C3"},
        ShiftCase{"=C4+C5", 5, true, "=C4+C6"},
        // Deleting row 5: rows after 5 move up, row 5 itself stays.
        ShiftCase{"=C6", 5, false, "=C5"}, ShiftCase{"=C5", 5, false, "=C5"}, ShiftCase{"=c12-d7", 5, false, "=c11-d6"},
        // Two-digit rows and every delimiter.
        ShiftCase{"=(A9+B10)*C11/D12-E13^F14", 10, true, "=(A9+B11)*C12/D13-E14^F15"},
        ShiftCase{"=A6<B7|C8&D9~E10%F11!G12>H13", 6, false, "=A6<B6|C7&D8~E9%F10!G11>H12"},
        // A function's digits are no row: log10( and abs(C7) after a letter.
        ShiftCase{"=log10(C7)", 5, true, "=log10(C8)"}, ShiftCase{"=sqrt(C7)+ln2", 5, true, "=sqrt(C8)+ln2"},
        // Statement functions keep their codes and words.
        ShiftCase{"=SY(1001,期末借方)+C6", 5, true, "=SY(1001,期末借方)+C7"},
        // Blanks are kept and skipped as the evaluator skips them.
        ShiftCase{" = C5 + C6 ", 5, true, " = C6 + C7 "},
        // A letter followed by digits and then something other than a delimiter is no reference.
        ShiftCase{"=C5X", 5, true, "=C5X"}, ShiftCase{"=C5.5", 5, true, "=C5.5"},
        // Texts that are no formula stay as they are.
        ShiftCase{"C5+C6", 5, true, "C5+C6"}, ShiftCase{"流动资产：", 1, true, "流动资产："},
        ShiftCase{"", 1, true, ""}, ShiftCase{"=", 1, true, "="},
        // "=" inside a formula is no delimiter: neither side is a reference.
        ShiftCase{"=C5=C6", 5, true, "=C5=C6"}));

} // namespace
