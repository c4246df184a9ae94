#pragma once
// Statement definitions as accountants write and review them (data/statements/*.txt), UTF-8,
// one line per item:
//
//   # a comment                                  (and blank lines: ignored)
//   standard 小企业会计准则 2013                  the standard and year the file follows
//   statement -1 -100 8 资产负债表               kind, owner key, data columns, name
//   row 货币资金 | 1 | =ZCFZ(1001,期初借方) ...   one definition row: cells A, B, ... split at "|"
//   check -1 | 资产负债表 | =C32 | 资产负债表 | =G32
//                                                a check formula: its set (-1, -2, -4 inside that
//                                                statement, 0 between statements), then the
//                                                statement and formula of each side
//
// Cells are taken without the ASCII blanks around them (an ideographic space stays, to
// indent a caption); missing cells at a row's end are empty; "row" alone is an empty row.
// Formulas name subjects by user code (the shown form); cells never hold "|".

#include <QList>
#include <QString>
#include <QStringList>

struct StatementDefinition {
    int kind = 0;          // -1 balance sheet, -2 profit statement, -4 profit distribution, ...
    int key = 0;           // the owner of its rows in the report rows
    int columns = 0;       // data columns, A = 1
    QString name;
    QList<QStringList> rows;   // each with exactly `columns` cells
};

// One check formula (勾稽关系): the left side must give the amount of the right side. A side's
// statement is a check type: 0 balance sheet, 1 profit statement, 2 profit distribution,
// 3 cash-flow statement.
struct StatementCheck {
    int set = 0;
    int leftType = 0;
    QString left;
    int rightType = 0;
    QString right;
};

// The statements a check side reads, by type number; -1 for a name that is none of them.
const QStringList &CheckStatementNames();
int CheckTypeOfName(const QString &name);
// The stored statement kind (-1 .. -4) of a check type, 0 for none.
int StatementKindOfCheckType(int type);

struct StatementDefinitionFile {
    QString standard;      // "小企业会计准则 2013"
    QList<StatementDefinition> statements;
    QList<StatementCheck> checks;
};

// Throws std::runtime_error naming the line of a text it cannot read.
StatementDefinitionFile ReadStatementDefinitions(const QString &text);
