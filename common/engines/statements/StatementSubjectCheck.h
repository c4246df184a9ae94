#pragma once
// 公式检测 (检查): how a statement's formulas use the chart and the cash-flow items. A leaf
// should be used exactly once for each of the statement's value types, or on the balance
// sheet netted by the side of its balance (each type equally often, on both sides); a "其中"
// row naming a leaf that the row it breaks down names too is no second use (it shows a part
// of that row's figure), one naming a leaf that row leaves out is out of order; a parent
// used stands for its leaves and is listed only when one of them is out of order; a classified
// cash-flow item should not be used at all; a code that names nothing (deleted or never
// there) is listed with its cells.

#include "StatementComputation.h"

struct StatementCheckLine {
    QString code, name;
    QList<int> counts;   // the statement's value types: four for subjects, two for items
    QString cells;       // the cells using it, joined by ","
};

struct StatementSubjectCheck {
    QList<StatementCheckLine> unbalanced;   // 重复引用、未引用、方向引用次数不等的科目
    QList<StatementCheckLine> classified;   // 已经被分类的科目
    QList<StatementCheckLine> missing;      // 已经删除的科目、不存在的科目 (no counts)
};

// kind: -1 balance sheet and -4 profit distribution (期初/期末 借贷 counts), -2 profit
// statement (本期/本年 借贷), -3 cash-flow statement (流入, 流出). The balance sheet leaves out
// the leaves of classes 3 and 4, the profit statement all but those of classes 3 and 4.
StatementSubjectCheck CheckStatementSubjects(const StatementResult &result, int kind);
