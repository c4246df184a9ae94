// Query shapes beyond the client's fixed texts (the SQL query tool sends any text):
// ordering, grouping, subqueries, unions, TOP and aliases.

#include "TsqlDb.h"

#include <gtest/gtest.h>

namespace {

// One case: the T-SQL text as sent and the rows expected back. A row's cells are separated by '|'
// and rows by ';', the form that renderRows' output is compared against.
struct Shape {
    const char *text;
    const char *rows;
};

// gtest finds this PrintTo next to Shape and uses it whenever it prints a parameter, so a failing
// case is named by its query text instead of a dump of the struct's bytes.
void PrintTo(const Shape &s, std::ostream *os) { *os << s.text; }

class QueryShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(QueryShapes, GiveSqlServersRows)
{
    TsqlDb db;
    // The rows are picked for the expectations below. 'abc' and 'ABC ' differ only in case and a
    // trailing space. Row 3 has a non-ASCII name and the only null Amount. Tag splits the rows two
    // and two.
    db.plain("CREATE TABLE T (SelfID INTEGER, Tag INTEGER, Name TEXT COLLATE CHINESE_PRC_CI_AS, Amount REAL);"
              "INSERT INTO T VALUES (1, 1, 'abc', 1.5), (2, 1, 'B', 2), (3, 2, '中', NULL), (4, 2, 'ABC ', 4);");
    const tsql::BatchResult r = db.run(QString::fromUtf8(GetParam().text));
    // ASSERT ends the test when the batch gave no rows, before *r.rows is read on the next line.
    ASSERT_TRUE(r.rows);
    EXPECT_EQ(renderRows(*r.rows), QString::fromUtf8(GetParam().rows));
}

// Worked values: avg(SelfID) is 10/4 cut to the integer 2, and avg(Amount) skips the null to give
// 7.5/3 = 2.5. 'group by Name' counts '2;1;1' because 'abc' and 'ABC ' fall into one group under
// the column's case-insensitive collation.
INSTANTIATE_TEST_SUITE_P(
    Shapes, QueryShapes,
    ::testing::Values(
        Shape{"select Name from T where SelfID < 4 order by 1 desc", "中;B;abc"},
        Shape{"select Name as n from T where SelfID < 3 union select Name from T where SelfID = 3 order by n", "abc;B;中"},
        Shape{"select top 2 Name from T order by Name desc, SelfID", "中;B"},
        Shape{"select top (1) SelfID from T order by SelfID desc", "4"},
        Shape{"select n from (select Name as n, SelfID from T) q where n = 'ABC' order by SelfID", "abc;ABC "},
        Shape{"select count(distinct Tag) from T", "2"},
        Shape{"select avg(SelfID), avg(Amount), avg(distinct Tag) from T", "2|2.5|1"},
        Shape{"select count(*) from (select distinct left(Name, 2) as p from T) d", "3"},
        Shape{"select count(*) from (select upper(Name) from T where SelfID = 1 union select lower(Name) from T) u", "3"},
        Shape{"select Tag, count(*) as n, sum(Amount) from T group by Tag having count(*) > 1 order by Tag", "1|2|3.5;2|2|4"},
        Shape{"select count(*) from T group by Name order by 1 desc", "2;1;1"},
        Shape{"select Name from T where SelfID in (select SelfID from T where Tag = 1) order by Name", "abc;B"},
        Shape{"select SelfID from T where Name not like '[a-b]%' order by SelfID", "3"},
        Shape{"select Name + '-' + cast(SelfID as varchar(5)) from T where SelfID = 1", "abc-1"},
        Shape{"select SelfID from T where Name = N'中'", "3"},
        Shape{"select SelfID from T where Amount is null", "3"},
        Shape{"select max(Name), min(Name) from T", "中|abc"},
        Shape{"select 1 where 2 > 1", "1"},
        Shape{"(select 1) union (select 2) order by 1", "1;2"},
        Shape{"select SelfID from T where SelfID = '2'", "2"},
        Shape{"select a = SelfID, [b c] = Tag from T where SelfID = 2", "2|1"},
        Shape{"select t.* from T t where t.SelfID = 2", "2|1|B|2"},
        Shape{"select dbo.T.SelfID from dbo.T where T.SelfID = 1", "1"},
        Shape{"select SelfID from T a where exists (select 1 from T b where b.Tag = a.Tag and b.SelfID <> a.SelfID) and SelfID > 2", "3;4"},
        Shape{"select case Tag when 1 then 'one' else 'other' end from T where SelfID in (1, 3) order by SelfID", "one;other"},
        Shape{"select isnull(Amount, 0) * 2 from T order by SelfID", "3;4;0;8"},
        Shape{"select SelfID from T with (nolock) where Amount between 1.5 and 2 order by SelfID", "1;2"},
        Shape{"select (select max(SelfID) from T) - 1", "3"},
        Shape{"select SelfID from T where Name > 'B' order by SelfID", "3"},
        Shape{"select T.SelfID from T left outer join T u on u.SelfID = T.SelfID + 10 where u.SelfID is null and T.Tag = 2 order by 1", "3;4"}));

TEST(QueryShapes, UnnamedExpressionsHaveNoName)
{
    TsqlDb db;
    // The first column has no alias, the second an AS alias, and the third a bracketed name
    // written straight after the expression. Only the first should come back with an empty name.
    const tsql::BatchResult r = db.run(QStringLiteral("select 1 + 1, 'x' AS named, 3 [bracketed]"));
    EXPECT_EQ(r.rows->columns, (QStringList{"", "named", "bracketed"}));
}

} // namespace
