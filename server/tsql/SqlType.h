#pragma once
// SQL Server's types as the translator tracks them, and its rules for the type of an
// expression. Exact values (decimal, numeric, money) are scaled 64-bit integers in
// SQLite: the value times 10^scale.

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace tsql {

struct SqlType {
    // In rising precedence, as SQL Server converts the lower to the higher. Numeric is a
    // number whose type only the value tells (whole or float), at run time.
    enum Kind { Unknown, Null, Text, Int, Numeric, Exact, Float, Date };

    Kind kind = Unknown;
    int precision = 0;   // Exact
    int scale = 0;       // Exact
    bool money = false;  // Exact: money or smallmoney (scale 4)
    int length = -1;     // Text: declared length, -1 unknown or max

    static SqlType unknown() { return {}; }
    static SqlType null() { return {Null}; }
    static SqlType text(int length = -1) { return {Text, 0, 0, false, length}; }
    static SqlType integer() { return {Int}; }
    static SqlType numeric() { return {Numeric}; }
    static SqlType floating() { return {Float}; }
    static SqlType date() { return {Date}; }
    static SqlType exact(int precision, int scale) { return {Exact, precision, scale, false, -1}; }
    static SqlType moneyType() { return {Exact, 19, 4, true, -1}; }

    bool isNumber() const { return kind == Int || kind == Numeric || kind == Exact || kind == Float; }
    bool isExact() const { return kind == Exact; }
    // Precision and scale of an exact or integer type (int counts as decimal(10,0)).
    int exactPrecision() const { return kind == Exact ? precision : 10; }
    int exactScale() const { return kind == Exact ? scale : 0; }
};

// The type a column's declaration stands for: "money", "decimal(18,2)", "REAL",
// "varchar(20)"... A decimal or numeric without precision and scale is SQLite's
// numeric affinity here, not an exact type.
SqlType typeOfDeclaration(const QString &declaration);

// Result types of SQL Server's arithmetic on two exact or integer operands (precision
// capped at the 18 digits that 64 bits hold, the scale cut as SQL Server cuts it at 38).
SqlType addType(const SqlType &a, const SqlType &b);
SqlType multiplyType(const SqlType &a, const SqlType &b);
SqlType divideType(const SqlType &a, const SqlType &b);
// The type of highest precedence (CASE, COALESCE, UNION): exact types widen to hold both.
SqlType unifiedType(const QList<SqlType> &types);

// The columns of the account set's tables and views, by table name (case-blind).
class Catalog {
public:
    struct Column {
        QString name;
        SqlType type;
    };
    void add(const QString &table, Column column);
    const QList<Column> *columns(const QString &table) const;
    bool isEmpty() const { return m_tables.isEmpty(); }
    static const Catalog &empty();

private:
    QHash<QString, QList<Column>> m_tables;   // upper-case names
};

} // namespace tsql
