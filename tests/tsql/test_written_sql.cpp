// The SQLite text the translator writes for a corpus of the shapes the client sends, with
// the statement kinds and column types that come with it, and the refusals it answers: the
// translator's stages (parse, typing, writing) may change inside, the written text may not
// change without notice.

#include "Translator.h"
#include "TsqlEngine.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {

// Builds the catalog the corpus is typed against. Columns are added in the order listed, and every
// expected type list for SELECT * follows that order. For T that is
// int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?. No table is created anywhere
// in this file: the catalog alone supplies names and types to the translator.
tsql::Catalog corpusCatalog()
{
    // A column as T-SQL would declare it; typeOfDeclaration turns the declaration text into the
    // SqlType that typeText prints.
    struct Declared {
        const char *table;
        const char *column;
        // The declaration as written. The corpus prints 'money' as dec(19,4m), 'decimal(18,2)' as
        // dec(18,2), 'bit' as int, 'datetime' as date, 'float' as float and 'NUMERIC' as ?, the
        // unknown kind.
        const char *declaration;
    };
    // T mixes integer, text, money, decimal, float, datetime, bit and NUMERIC columns, so one
    // table exercises each scale and conversion. U is the table given a row filter in written(),
    // so every read of it shows the wrapping. Lines has the Order column, a keyword, which the
    // corpus expects back quoted in backticks as `Order`.
    static const Declared kColumns[] = {
        {"T", "SelfID", "INTEGER"},       {"T", "Name", "varchar(10)"},     {"T", "Code", "TEXT"},
        {"T", "Amount", "money"},         {"T", "Price", "decimal(18,2)"},  {"T", "Rate", "decimal(10,4)"},
        {"T", "Qty", "float"},            {"T", "D", "datetime"},           {"T", "Flag", "bit"},
        {"T", "N", "NUMERIC"},            {"U", "Id", "INTEGER"},           {"U", "Label", "TEXT"},
        {"U", "Total", "decimal(18,2)"},  {"U", "Cash", "money"},           {"Lines", "BillID", "INTEGER"},
        {"Lines", "AccountID", "TEXT"},   {"Lines", "Debit", "decimal(18,2)"}, {"Lines", "Credit", "decimal(18,2)"},
        {"Lines", "Order", "INTEGER"},
    };
    tsql::Catalog catalog;
    // Catalog::add takes the table's name and a column-and-type pair. Entries for one table
    // accumulate, so U ends up with Id, Label, Total and Cash in that order.
    for (const Declared &c : kColumns)
        catalog.add(QString::fromLatin1(c.table), {QString::fromLatin1(c.column), tsql::typeOfDeclaration(QString::fromLatin1(c.declaration))});
    return catalog;
}

// Spells a type the way the corpus does. It writes the kind word; for exact numbers it adds
// (precision,scale), with an 'm' for money. For text it adds a length when one is known.
QString typeText(const tsql::SqlType &t)
{
    // These words are indexed by t.kind, so their order has to match the order of SqlType's kinds.
    // A kind inserted there without a word inserted here would print every later kind under the
    // wrong word.
    static const char *const kKinds[] = {"?", "null", "text", "int", "num", "dec", "float", "date"};
    // An unknown type prints '?'. NUMERIC columns get it, as do the select-list expressions built
    // on N, such as N + 1.
    QString out = QLatin1String(kKinds[t.kind]);
    // Example: a money column is exact with precision 19, scale 4 and the money flag, and prints
    // as dec(19,4m). decimal(10,4) prints dec(10,4) with no flag.
    if (t.kind == tsql::SqlType::Exact) out += QStringLiteral("(%1,%2%3)").arg(t.precision).arg(t.scale).arg(t.money ? "m" : "");
    // A negative length counts as no known length. 'TEXT' prints plain text and varchar(10) prints
    // text(10). The literal 'x' as a CASE result prints text(1), and N'中文' prints text(2), counted
    // in characters rather than bytes.
    if (t.kind == tsql::SqlType::Text && t.length >= 0) out += QStringLiteral("(%1)").arg(t.length);
    return out;
}

// Writes a statement tree as lines of text. Each statement gets one line with its kind, flags,
// column types and SQL, indented two spaces per depth. Its body follows one level deeper. If it
// has an other branch, an 'else' line at its own depth comes next, with that branch under it.
void render(const std::vector<tsql::Statement> &statements, int depth, QStringList &out)
{
    // Also indexed by an enumeration value, here Statement's kind. This array's order must follow
    // that enumeration, and these words are what every corpus entry starts its lines with.
    static const char *const kKinds[] = {"query", "change", "noop", "if", "block", "exec"};
    // Statements print in the order the translation returns them. 'select 1; select 2' gives two
    // query lines at depth 0, and the empty statements in '; ; select 1 ;' leave no lines of their
    // own.
    for (const tsql::Statement &s : statements) {
        QString line = QString(depth * 2, u' ') + QLatin1String(kKinds[s.kind]);
        // In the corpus this flag is set on 'select -100' and 'select @@ROWCOUNT' but not on
        // 'select 1', so a change in when it is set shows up as a changed entry.
        if (s.answer) line += QStringLiteral(" answer");
        // A statement with no typed columns gets no bracket at all rather than '[]'. This covers
        // changes, IF conditions and the query on NoSuch, a table the catalog does not know.
        if (!s.columns.isEmpty()) {
            QStringList types;
            for (const tsql::SqlType &t : s.columns) types << typeText(t);
            // Types are joined by commas with no spaces and keep the select list's order. In
            // [text(10),dec(19,4m)], the first column is Name and the second is money Amount.
            line += u'[' + types.join(u',') + u']';
        }
        // For an IF this is the condition query, a SELECT CASE WHEN ... THEN 1 ELSE 0 END.
        // 'block', 'noop' and 'exec' lines come out with only their kind and, for exec, the call,
        // so their sql is empty in every corpus entry.
        if (!s.sql.isEmpty()) line += u' ' + QString::fromUtf8(s.sql);
        // An EXEC is shown as its procedure and arguments rather than SQL. The name loses its dbo
        // prefix, so 'execute dbo.P' prints 'exec P()'.
        if (s.kind == tsql::Statement::Exec) {
            QStringList args;
            // Each argument shows its QVariant type name and value, so the corpus pins how
            // literals are typed. 1 and -7 are qlonglong, 'two' and the bare word are QString,
            // -3.5 is Decimal, 2.5e3 is double 2500, and null prints NULL with no type.
            for (const QVariant &a : s.args) args << (a.isNull() ? QStringLiteral("NULL") : QString::fromLatin1(a.typeName()) + u':' + a.toString());
            // The parentheses are written even with no arguments, giving 'P()'.
            line += u' ' + s.procedure + u'(' + args.join(QStringLiteral(", ")) + u')';
        }
        // The statement's own line goes out before its body, so an IF's condition line precedes
        // the lines of its branch.
        out << line;
        // A statement with an empty body adds no lines here; a BEGIN block's statements come out
        // one level deeper, under 'block'.
        render(s.body, depth + 1, out);
        // An 'else' line sits at the IF's own depth. In the corpus's 'if not exists ... else
        // update ... select @@rowcount', the final select comes back at depth 0, which shows it is
        // not part of the else branch.
        if (!s.otherwise.empty()) {
            out << QString(depth * 2, u' ') + QStringLiteral("else");
            // The other branch is indented like the body, one level under the IF, so only the
            // 'else' line marks where one branch ends and the next starts.
            render(s.otherwise, depth + 1, out);
        }
    }
}

// The statements as lines of text, or the refusal.
QString written(const char *text)
{
    // The catalog is built on the first call and shared by every corpus entry; being const, no
    // entry can change what the next one sees.
    static const tsql::Catalog catalog = corpusCatalog();
    // Reads of U are filtered by 'Id > 0'. The corpus expects U in FROM, JOIN, UNION arms and
    // subqueries as (SELECT * FROM U WHERE Id > 0) under its alias, or under the name U. INSERT
    // INTO U and DELETE FROM U keep the bare table.
    const tsql::RowFilters filters{{QStringLiteral("U"), QStringLiteral("Id > 0")}};
    // Only tsql::Error is caught here. Any other exception escapes written() and gtest fails the
    // whole test instead of printing an entry's mismatch.
    try {
        QStringList out;
        // The text is only translated, never run, so each entry records what is written and how it
        // is typed, not what a query would return.
        render(tsql::translate(QString::fromUtf8(text), catalog, {}, filters), 0, out);
        // Several statements or branches come back as one string joined by newlines, matching the
        // multi-line corpus entries.
        return out.join(u'\n');
    } catch (const tsql::Error &e) {
        // A refusal becomes text so it is compared like any written query. Its message ends with
        // where the parse stopped, for example 'at position 13' for 'select a.b.c from T', or 'at
        // the end of the text'.
        return QStringLiteral("error: ") + e.text();
    }
}

// One corpus entry: the text the client sends and the exact string written() must return for it.
struct Written {
    const char *tsql;
    // Either render()'s lines joined by newlines, or 'error: ' followed by the refusal's text.
    const char *sqlite;
};

// Exact values are written as integers scaled to their column's scale. Price is decimal(18,2), so
// 'Price = 1.5' becomes 'Price = 150'; money Amount has scale 4, so 'Amount > 2' becomes 20000.
// Mixed scales are raised to the larger one: 'Price between 1 and 2.555' becomes '(Price * 10)
// BETWEEN 1000 AND 2555'. Inserted literals are rounded to the column's scale, so 1.234 into Price
// gives 123 and 4.56789 into Rate gives 45679. Next to a float, Price is scaled back as Price /
// 100.0.
const Written kCorpus[] = {
    {"select * from T where SelfID = 1",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T WHERE (SelfID = 1)"},
    {"Select SelfID,Name,Code from T where Flag = 0 and SelfID <> 2 order by Code",
     "query[int,text(10),text] SELECT SelfID, Name, Code FROM T WHERE ((Flag = 0) AND (SelfID <> 2)) ORDER BY Code"},
    {"select distinct Name from T",
     "query[text(10)] SELECT DISTINCT Name FROM T"},
    {"select all top 5 Name, Amount from T order by Amount desc",
     "query[text(10),dec(19,4m)] SELECT Name, Amount FROM T ORDER BY Amount DESC LIMIT 5"},
    {"select top (1) Price from T",
     "query[dec(18,2)] SELECT Price FROM T LIMIT 1"},
    {"select Name from T union select Label from U",
     "query[text] SELECT Name FROM T UNION SELECT Label FROM (SELECT * FROM U WHERE Id > 0) U"},
    {"select Amount from T union all select Total from U order by 1",
     "query[dec(18,4)] SELECT Amount AS Amount FROM T UNION ALL SELECT (Total * 100) AS Total FROM (SELECT * FROM U WHERE Id > 0) U ORDER BY 1"},
    {"select Price from T except select Total from U",
     "query[dec(18,2)] SELECT Price AS Price FROM T EXCEPT SELECT Total AS Total FROM (SELECT * FROM U WHERE Id > 0) U"},
    {"select SelfID from T intersect select Id from U",
     "query[int] SELECT SelfID FROM T INTERSECT SELECT Id FROM (SELECT * FROM U WHERE Id > 0) U"},
    {"(select top 2 Name from T order by Name) union (select Label from U)",
     "query[text] SELECT * FROM (SELECT Name FROM T ORDER BY Name LIMIT 2) UNION SELECT * FROM (SELECT Label FROM (SELECT * FROM U WHERE Id > 0) U)"},
    {"select top 2 Name from T union select top 3 Label from U",
     "query[text] SELECT * FROM (SELECT Name FROM T LIMIT 2) UNION SELECT * FROM (SELECT Label FROM (SELECT * FROM U WHERE Id > 0) U LIMIT 3)"},
    {"select Price from T union select 1 union select 2.5",
     "query[dec(18,2)] SELECT Price AS Price FROM T UNION SELECT 100 AS `` UNION SELECT 250 AS ``"},
    {"select Name, count(*) from T group by Name having count(*) > 1",
     "query[text(10),int] SELECT Name, count(*) AS `` FROM T GROUP BY tsql_key(Name) HAVING (count(*) > 1)"},
    {"select SelfID, sum(Price) from T group by SelfID",
     "query[int,dec(18,2)] SELECT SelfID, sum(Price) AS `` FROM T GROUP BY SelfID"},
    {"select a.Name, b.Label from T a join U b on a.SelfID = b.Id",
     "query[text(10),text] SELECT a.Name, b.Label FROM T a JOIN (SELECT * FROM U WHERE Id > 0) b ON (a.SelfID = b.Id)"},
    {"select a.Name from T a inner join U b on a.SelfID = b.Id left outer join Lines l on l.BillID = a.SelfID right join U c on c.Id = a.SelfID full join U d on d.Id = a.SelfID",
     "query[text(10)] SELECT a.Name FROM T a JOIN (SELECT * FROM U WHERE Id > 0) b ON (a.SelfID = b.Id) LEFT JOIN Lines l ON (l.BillID = a.SelfID) RIGHT JOIN (SELECT * FROM U WHERE Id > 0) c ON (c.Id = a.SelfID) FULL JOIN (SELECT * FROM U WHERE Id > 0) d ON (d.Id = a.SelfID)"},
    {"select * from T cross join U",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?,int,text,dec(18,2),dec(19,4m)] SELECT * FROM T CROSS JOIN (SELECT * FROM U WHERE Id > 0) U"},
    {"select * from T, U where T.SelfID = U.Id",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?,int,text,dec(18,2),dec(19,4m)] SELECT * FROM T, (SELECT * FROM U WHERE Id > 0) U WHERE (T.SelfID = U.Id)"},
    {"select x.s from (select sum(Price) as s from T) x",
     "query[dec(18,2)] SELECT x.s FROM (SELECT sum(Price) AS s FROM T) x"},
    {"select * from T with (nolock) where SelfID = 1",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T WHERE (SelfID = 1)"},
    {"select * from T as t1 with (NOLOCK, ROWLOCK)",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T t1"},
    {"select total = Price * 2, Name 'n', Code as [c], Rate r from T",
     "query[dec(18,2),text(10),text,dec(10,4)] SELECT tsql_dmul(Price, 2, 2, 2) AS total, Name AS n, Code AS c, Rate AS r FROM T"},
    {"select t.*, U.* from T t, U",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?,int,text,dec(18,2),dec(19,4m)] SELECT t.*, U.* FROM T t, (SELECT * FROM U WHERE Id > 0) U"},
    {"select * from sysobjects where xtype = 'U'",
     "query[int,text,text,text] SELECT * FROM (SELECT rowid AS id, name COLLATE CHINESE_PRC_CI_AS AS name, CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'K' END AS xtype, CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'K' END AS type FROM sqlite_master WHERE substr(name, 1, 7) <> 'sqlite_') sysobjects WHERE (xtype = 'U')"},
    {"if exists (select * from sysobjects where id = object_id('[T]') and OBJECTPROPERTY(id, 'IsUserTable') = 1) select 1 else select 0",
     "if SELECT CASE WHEN (EXISTS (SELECT * FROM (SELECT rowid AS id, name COLLATE CHINESE_PRC_CI_AS AS name, CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'K' END AS xtype, CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'K' END AS type FROM sqlite_master WHERE substr(name, 1, 7) <> 'sqlite_') sysobjects WHERE ((id = (SELECT rowid FROM sqlite_master WHERE type IN ('table', 'view') AND name = tsql_objname('[T]') COLLATE NOCASE)) AND ((SELECT CASE WHEN type = 'table' AND substr(name, 1, 7) <> 'sqlite_' THEN 1 ELSE 0 END FROM sqlite_master WHERE rowid = id) = 1)))) THEN 1 ELSE 0 END\n  query[int] SELECT 1 AS ``\nelse\n  query[int] SELECT 0 AS ``"},
    {"select OBJECTPROPERTY(object_id('T'), 'IsView')",
     "query[int] SELECT (SELECT CASE WHEN type = 'view' THEN 1 ELSE 0 END FROM sqlite_master WHERE rowid = (SELECT rowid FROM sqlite_master WHERE type IN ('table', 'view') AND name = tsql_objname('T') COLLATE NOCASE)) AS ``"},
    {"select * from U",
     "query[int,text,dec(18,2),dec(19,4m)] SELECT * FROM (SELECT * FROM U WHERE Id > 0) U"},
    {"select u.Label from U u where u.Id = 1",
     "query[text] SELECT u.Label FROM (SELECT * FROM U WHERE Id > 0) u WHERE (u.Id = 1)"},
    {"select dbo.T.Name from dbo.T",
     "query[text(10)] SELECT T.Name FROM T"},
    {"insert into T (SelfID, Name, Amount, Price) values (1, 'a', 2.5, 3)",
     "change INSERT INTO T (SelfID, Name, Amount, Price) VALUES (1, 'a', 25000, 300)"},
    {"insert T values (1, 'a', 'c', 1, 2, 3, 4.5, '2026-01-01', 1, 7)",
     "change INSERT INTO T VALUES (1, 'a', 'c', 10000, 200, 30000, (45 / 10.0), '2026-01-01', 1, 7)"},
    {"insert into T (Price, Rate) values (1.234, 2), (3, 4.56789)",
     "change INSERT INTO T (Price, Rate) VALUES (123, 20000), (300, 45679)"},
    {"insert into U (Id, Total) select SelfID, Amount from T",
     "change INSERT INTO U (Id, Total) SELECT SelfID, tsql_rescale(Amount, 4, 2, 0) AS Amount FROM T"},
    {"insert into U (Id, Total) select SelfID, Qty from T",
     "change INSERT INTO U (Id, Total) SELECT SelfID, tsql_todec(Qty, 2) AS Qty FROM T"},
    {"insert into U default values",
     "change INSERT INTO U DEFAULT VALUES"},
    {"update T set Price = Price * 1.1, Amount = Amount + 1, Name = 'x' where SelfID = 3",
     "change UPDATE T SET Price = tsql_rescale(tsql_dmul(Price, 11, 3, 3), 3, 2, 0), Amount = (Amount + 10000), Name = 'x' WHERE (SelfID = 3)"},
    {"update T set T.Rate = 2 where Name like 'a%'",
     "change UPDATE T SET Rate = 20000 WHERE (Name LIKE 'a%')"},
    {"delete T where SelfID = 9",
     "change DELETE FROM T WHERE (SelfID = 9)"},
    {"delete from U",
     "change DELETE FROM U"},
    {"if not exists (select SelfID from T where SelfID = 2) select -100 else update T set Name = 'x' where SelfID = 2 select @@rowcount",
     "if SELECT CASE WHEN (NOT (EXISTS (SELECT SelfID FROM T WHERE (SelfID = 2)))) THEN 1 ELSE 0 END\n  query answer[int] SELECT (-100) AS ``\nelse\n  change UPDATE T SET Name = 'x' WHERE (SelfID = 2)\nquery answer[int] SELECT $rowcount AS ``"},
    {"begin select 1; select 2 end",
     "block\n  query[int] SELECT 1 AS ``\n  query[int] SELECT 2 AS ``"},
    {"set nocount on; select 1",
     "noop\nquery[int] SELECT 1 AS ``"},
    {"exec P 1, 'two', -3.5, null, word, 2.5e3, -7",
     "exec P(qlonglong:1, QString:two, Decimal:-3.5, NULL, QString:word, double:2500, qlonglong:-7)"},
    {"execute dbo.P",
     "exec P()"},
    {"select -100",
     "query answer[int] SELECT (-100) AS ``"},
    {"select @@ROWCOUNT",
     "query answer[int] SELECT $rowcount AS ``"},
    {"select 1; select 2",
     "query[int] SELECT 1 AS ``\nquery[int] SELECT 2 AS ``"},
    {"select Price + Amount, Price - Rate, Price * Rate, Price / Rate, Price % 2 from T",
     "query[dec(18,4),dec(18,4),dec(18,6),dec(18,6),dec(18,2)] SELECT ((Price * 100) + Amount) AS ``, ((Price * 100) - Rate) AS ``, tsql_dmul(Price, Rate, 6, 6) AS ``, tsql_ddiv(Price, 2, Rate, 4, 6, 1) AS ``, tsql_mod(Price, 200) AS `` FROM T"},
    {"select Amount * 2, Amount / 3, Amount + 1, 1.00 / 3, 10 / 4, 10 % 3 from T",
     "query[dec(19,4m),dec(19,4m),dec(19,4m),dec(7,6),int,int] SELECT tsql_dmul(Amount, 2, 4, 4) AS ``, tsql_ddiv(Amount, 4, 3, 0, 4, 0) AS ``, (Amount + 10000) AS ``, tsql_ddiv(100, 2, 3, 0, 6, 1) AS ``, tsql_div(10, 4) AS ``, tsql_mod(10, 3) AS `` FROM T"},
    {"select Qty * Price, Qty / 2, Qty + '1', Qty % 2, 2.5e0 * Price from T",
     "query[float,float,float,float,float] SELECT (Qty * (Price / 100.0)) AS ``, tsql_div(Qty, 2) AS ``, (Qty + tsql_convert('1', 'float', -1, NULL)) AS ``, tsql_mod(Qty, 2) AS ``, (2.5e0 * (Price / 100.0)) AS `` FROM T"},
    {"select SelfID + '1', '1' + SelfID, SelfID / 2, SelfID % 3, SelfID * SelfID from T",
     "query[int,int,int,int,int] SELECT (SelfID + tsql_convert('1', 'int', -1, NULL)) AS ``, (tsql_convert('1', 'int', -1, NULL) + SelfID) AS ``, tsql_div(SelfID, 2) AS ``, tsql_mod(SelfID, 3) AS ``, (SelfID * SelfID) AS `` FROM T"},
    {"select Name + Code, Name + null, null + Code, D + 1, D - 2, 1 + D from T",
     "query[text,text,text,date,date,date] SELECT (Name || Code) COLLATE CHINESE_PRC_CI_AS AS ``, (Name || NULL) COLLATE CHINESE_PRC_CI_AS AS ``, (NULL || Code) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_dateadd('day', 1, D) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_dateadd('day', -(2), D) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_dateadd('day', 1, D) COLLATE CHINESE_PRC_CI_AS AS `` FROM T"},
    {"select N + 1, N / 2, N % 2, N * 3, N & 1, SelfID | 2, SelfID & Flag from T",
     "query[?,num,num,num,int,int,int] SELECT tsql_add(N, 1) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_div(N, 2) AS ``, tsql_mod(N, 2) AS ``, (N * 3) AS ``, (N & 1) AS ``, (SelfID | 2) AS ``, (SelfID & Flag) AS `` FROM T"},
    {"select Price + N, Price * N, N / Price, Name + 1, '' + 1 from T",
     "query[dec(18,2),dec(18,6),dec(18,6),int,int] SELECT (Price + tsql_todec(N, 2)) AS ``, tsql_dmul(Price, tsql_todec(N, 6), 8, 6) AS ``, tsql_ddiv(tsql_todec(N, 6), 6, Price, 2, 6, 1) AS ``, (tsql_convert(Name, 'int', -1, NULL) + 1) AS ``, (tsql_convert('', 'int', -1, NULL) + 1) AS `` FROM T"},
    {"select -Price, -SelfID, +Amount, ~Flag, -(-3), (Price) from T",
     "query[dec(18,2),int,dec(19,4m),int,int,dec(18,2)] SELECT (-Price) AS ``, (-SelfID) AS ``, Amount, (~Flag) AS ``, (-((-3))) AS ``, (Price) AS `` FROM T"},
    {"select 1 + 2 * 3 - 4 / 2 from T",
     "query[int] SELECT ((1 + (2 * 3)) - tsql_div(4, 2)) AS `` FROM T"},
    {"select * from T where Price = 1.5 and Amount > 2 and Rate <= Price and Qty <> 1 and Name != 'a' and Code !< 'b' and D !> '2026-01-01'",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T WHERE ((Price = 150) AND (Amount > 20000) AND (Rate <= (Price * 100)) AND (Qty <> 1) AND (Name <> 'a') AND (Code >= 'b') AND (D <= '2026-01-01'))"},
    {"select * from T where 'a' = Name and 'x' = 'X' and Name = Code and SelfID = '1'",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T WHERE (('a' = Name) AND ('x' COLLATE CHINESE_PRC_CI_AS = 'X') AND (Name = Code) AND (SelfID = '1'))"},
    {"select * from T where Name like 'a%' and Code not like '[a-c]%' escape '!' and Price like '1%'",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T WHERE ((Name LIKE 'a%') AND (Code NOT LIKE '[a-c]%' ESCAPE '!') AND (tsql_dectext(Price, 2, -1) LIKE '1%'))"},
    {"select * from T where SelfID in (1, 2, 3) and Name not in ('a', 'b') and Price in (1, 2.5)",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T WHERE ((SelfID IN (1, 2, 3)) AND (Name NOT IN ('a', 'b')) AND (Price IN (100, 250)))"},
    {"select * from T where Price in (select Total from U) and SelfID in (select Id from U) and Amount in (select Id from U) and Rate in (select Total from U)",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T WHERE ((Price IN (SELECT Total FROM (SELECT * FROM U WHERE Id > 0) U)) AND (SelfID IN (SELECT Id FROM (SELECT * FROM U WHERE Id > 0) U)) AND (Amount IN (SELECT (Id * 10000) AS Id FROM (SELECT * FROM U WHERE Id > 0) U)) AND (Rate IN (SELECT (Total * 100) AS Total FROM (SELECT * FROM U WHERE Id > 0) U)))"},
    {"select * from T where Price between 1 and 2.555 and Name not between 'a' and 'b' and D between '2026-01-01' and '2026-12-31'",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T WHERE (((Price * 10) BETWEEN 1000 AND 2555) AND (Name NOT BETWEEN 'a' AND 'b') AND (D BETWEEN '2026-01-01' AND '2026-12-31'))"},
    {"select * from T where Name is null or Code is not null",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T WHERE ((Name IS NULL) OR (Code IS NOT NULL))"},
    {"select * from T where exists (select 1 from U where U.Id = T.SelfID) and not exists (select * from U)",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T WHERE ((EXISTS (SELECT 1 AS `` FROM (SELECT * FROM U WHERE Id > 0) U WHERE (U.Id = T.SelfID))) AND (NOT (EXISTS (SELECT * FROM (SELECT * FROM U WHERE Id > 0) U))))"},
    {"select (select Label from U where Id = 1), (select max(Total) from U), (select top 1 Label from U), (select Id + 1 from U) from T",
     "query[text,dec(18,2),text,int] SELECT (SELECT tsql_single(Label) FROM (SELECT Label FROM (SELECT * FROM U WHERE Id > 0) U WHERE (Id = 1))) COLLATE CHINESE_PRC_CI_AS AS ``, (SELECT max(Total) AS tsql_value FROM (SELECT * FROM U WHERE Id > 0) U) AS ``, (SELECT Label FROM (SELECT * FROM U WHERE Id > 0) U LIMIT 1) COLLATE CHINESE_PRC_CI_AS AS ``, (SELECT tsql_single(tsql_value) FROM (SELECT (Id + 1) AS tsql_value FROM (SELECT * FROM U WHERE Id > 0) U)) AS `` FROM T"},
    {"select (select Label from U) as l from T",
     "query[text] SELECT (SELECT tsql_single(Label) FROM (SELECT Label FROM (SELECT * FROM U WHERE Id > 0) U)) COLLATE CHINESE_PRC_CI_AS AS l FROM T"},
    {"select case when Price > 1 then Amount else 0 end, case Name when 'a' then 1 when 'b' then 2.5 end, case Price when 1 then 'x' else 'y' end from T",
     "query[dec(19,4m),dec(11,1),text(1)] SELECT (CASE WHEN (Price > 100) THEN Amount ELSE 0 END) AS ``, (CASE Name COLLATE CHINESE_PRC_CI_AS WHEN 'a' THEN 10 WHEN 'b' THEN 25 END) AS ``, (CASE Price WHEN 100 THEN 'x' ELSE 'y' END) COLLATE CHINESE_PRC_CI_AS AS `` FROM T"},
    {"select case when 1 = 1 then null end, case when Flag = 1 then Name else Code end, case SelfID when 1 then Qty else Price end from T",
     "query[?,text,float] SELECT (CASE WHEN (1 = 1) THEN NULL END) COLLATE CHINESE_PRC_CI_AS AS ``, (CASE WHEN (Flag = 1) THEN Name ELSE Code END) COLLATE CHINESE_PRC_CI_AS AS ``, (CASE SelfID WHEN 1 THEN Qty ELSE (Price / 100.0) END) AS `` FROM T"},
    {"select cast(Price as int), cast(Price as varchar(20)), cast(Amount as varchar), cast(Amount as decimal(10,1)), cast(Price as float), cast(Name as money) from T",
     "query[int,text(20),text,dec(10,1),float,dec(19,4m)] SELECT tsql_rescale(Price, 2, 0, 1) AS ``, tsql_convert(tsql_dectext(Price, 2, -1), 'varchar', 20, NULL) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_convert(tsql_dectext(Amount, 4, 0), 'varchar', -1, NULL) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_rescale(Amount, 4, 1, 0) AS ``, (Price / 100.0) AS ``, tsql_todec(Name, 4) AS `` FROM T"},
    {"select cast('1.5' as decimal(10,2)), cast(1 as bit), cast(Price as bit), cast(Qty as int), cast(D as datetime), cast('' as date), cast(Code as nvarchar(max)), cast(Code as char) from T",
     "query[dec(10,2),int,int,int,date,date,text,text(1)] SELECT tsql_todec('1.5', 2) AS ``, tsql_convert(1, 'bit', -1, NULL) AS ``, tsql_convert(tsql_dectext(Price, 2, -1), 'bit', -1, NULL) AS ``, tsql_convert(Qty, 'int', -1, NULL) AS ``, tsql_convert(D, 'datetime', -1, NULL) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_convert('', 'date', -1, NULL) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_convert(Code, 'nvarchar', -1, NULL) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_convert(Code, 'char', 1, NULL) COLLATE CHINESE_PRC_CI_AS AS `` FROM T"},
    {"select convert(varchar(10), D, 120), convert(varchar, Amount, 1), convert(varchar(30), Amount, 2), convert(decimal(18,4), Price), convert(int, '5') from T",
     "query[text(10),text,text(30),dec(18,4),int] SELECT tsql_convert(D, 'varchar', 10, 120) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_convert(tsql_dectext(Amount, 4, 1), 'varchar', -1, NULL) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_convert(tsql_dectext(Amount, 4, 2), 'varchar', 30, NULL) COLLATE CHINESE_PRC_CI_AS AS ``, (Price * 100) AS ``, tsql_convert('5', 'int', -1, NULL) AS `` FROM T"},
    {"select isnull(Price, 0), isnull(Name, 'x'), isnull(null, Amount), isnull(SelfID, '1'), isnull(Code, 'abcdef') from T",
     "query[dec(18,2),text(10),dec(19,4m),int,text] SELECT ifnull(Price, 0) AS ``, ifnull(Name, 'x') COLLATE CHINESE_PRC_CI_AS AS ``, ifnull(NULL, Amount) AS ``, ifnull(SelfID, tsql_convert('1', 'int', -1, NULL)) AS ``, ifnull(Code, 'abcdef') COLLATE CHINESE_PRC_CI_AS AS `` FROM T"},
    {"select coalesce(Price, Amount, 0), coalesce(Name, Code), nullif(Name, ''), nullif(Price, 0), nullif(SelfID, 1.5) from T",
     "query[dec(18,4),text,text(10),dec(18,2),dec(18,1)] SELECT coalesce((Price * 100), Amount, 0) AS ``, coalesce(Name, Code) COLLATE CHINESE_PRC_CI_AS AS ``, nullif(Name, '') COLLATE CHINESE_PRC_CI_AS AS ``, nullif(Price, 0) AS ``, nullif((SelfID * 10), 15) AS `` FROM T"},
    {"select len(Name), left(Name, 2), right(Code, 1), substring(Name, 1, 2), charindex('a', Name), charindex('a', Name, 2) from T",
     "query[int,text,text,text,int,int] SELECT tsql_len(Name) AS ``, tsql_left(Name, 2) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_right(Code, 1) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_substring(Name, 1, 2) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_charindex('a', Name) AS ``, tsql_charindex('a', Name, 2) AS `` FROM T"},
    {"select upper(Name), lower(Code), ltrim(Name), rtrim(Name), replace(Name, 'a', 'b'), replicate('x', 3), space(2) from T",
     "query[text,text,text,text,text,text,text] SELECT tsql_upper(Name) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_lower(Code) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_ltrim(Name) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_rtrim(Name) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_replace(Name, 'a', 'b') COLLATE CHINESE_PRC_CI_AS AS ``, tsql_replicate('x', 3) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_space(2) COLLATE CHINESE_PRC_CI_AS AS `` FROM T"},
    {"select getdate(), year(D), month(D), day(D), dateadd(month, 1, D), datediff(day, D, getdate()), datepart(yy, D) from T",
     "query[date,int,int,int,date,int,int] SELECT tsql_getdate() COLLATE CHINESE_PRC_CI_AS AS ``, tsql_year(D) AS ``, tsql_month(D) AS ``, tsql_day(D) AS ``, tsql_dateadd('month', 1, D) COLLATE CHINESE_PRC_CI_AS AS ``, tsql_datediff('day', D, tsql_getdate()) AS ``, tsql_datepart('yy', D) AS `` FROM T"},
    {"select dateadd(month, datediff(month, 0, D), 0) from T",
     "query[date] SELECT tsql_dateadd('month', tsql_datediff('month', 0, D), 0) COLLATE CHINESE_PRC_CI_AS AS `` FROM T"},
    {"select round(Price, 1), round(Qty, 0), round(Amount, 2, 1), abs(Price), abs(SelfID), ceiling(Price), floor(Rate), floor(Qty), abs(N) from T",
     "query[dec(18,2),float,dec(19,4m),dec(18,2),int,dec(18,0),dec(10,0),float,num] SELECT tsql_dround(Price, 2, 1, NULL) AS ``, tsql_round(Qty, 0) AS ``, tsql_dround(Amount, 4, 2, 1) AS ``, abs(Price) AS ``, tsql_abs(SelfID) AS ``, tsql_dceiling(Price, 2) AS ``, tsql_dfloor(Rate, 4) AS ``, tsql_floor(Qty) AS ``, tsql_abs(N) AS `` FROM T"},
    {"select count(*), count(Name), count(distinct Name), sum(Price), sum(Amount), sum(Qty), sum(distinct SelfID), avg(Price), avg(Amount), avg(Qty), min(Price), max(Name), min(Amount) from T",
     "query[int,int,int,dec(18,2),dec(19,4m),float,int,dec(18,6),dec(19,4m),float,dec(18,2),text(10),dec(19,4m)] SELECT count(*) AS ``, count(Name) AS ``, count(DISTINCT Name) AS ``, sum(Price) AS ``, sum(Amount) AS ``, sum(Qty) AS ``, sum(DISTINCT SelfID) AS ``, tsql_davg(Price, 2, 6, 1) AS ``, tsql_davg(Amount, 4, 4, 0) AS ``, tsql_avg(Qty) AS ``, min(Price) AS ``, max(Name) COLLATE CHINESE_PRC_CI_AS AS ``, min(Amount) AS `` FROM T"},
    {"select sum(Price * Rate) / count(*), isnull(sum(Amount), 0) from T",
     "query[dec(18,6),dec(19,4m)] SELECT tsql_ddiv(sum(tsql_dmul(Price, Rate, 6, 6)), 6, count(*), 0, 6, 1) AS ``, ifnull(sum(Amount), 0) AS `` FROM T"},
    {"select dbo.CorpusAmount(Name, 1), dbo.Other(Price) from T",
     "query[dec(19,4m),?] SELECT tsql_dbo('CorpusAmount', Name, 1) AS ``, tsql_dbo('Other', tsql_dectext(Price, 2, -1)) COLLATE CHINESE_PRC_CI_AS AS `` FROM T"},
    {"select dbo.CorpusAmount(Name) + Price, dbo.Other(1) * Price from T",
     "query[dec(18,4),dec(18,6)] SELECT (tsql_dbo('CorpusAmount', Name) + (Price * 100)) AS ``, tsql_dmul(tsql_todec(tsql_dbo('Other', 1), 6), Price, 8, 6) AS `` FROM T"},
    {"select 0.02, 123.4500, 1e3, 12345678901234, 'it''s', N'中文' from T",
     "query[dec(3,2),dec(7,4),float,int,text(4),text(2)] SELECT 2 AS ``, 1234500 AS ``, 1e3 AS ``, 12345678901234 AS ``, 'it''s' COLLATE CHINESE_PRC_CI_AS AS ``, '中文' COLLATE CHINESE_PRC_CI_AS AS `` FROM T"},
    {"select [Order], Lines.[Order] from Lines order by [Order]",
     "query[int,int] SELECT `Order`, Lines.`Order` FROM Lines ORDER BY `Order`"},
    {"select sum(Debit) - sum(Credit) from Lines where AccountID like '1002%' group by AccountID having sum(Debit) > 0 order by AccountID",
     "query[dec(18,2)] SELECT (sum(Debit) - sum(Credit)) AS `` FROM Lines WHERE (AccountID LIKE '1002%') GROUP BY tsql_key(AccountID) HAVING (sum(Debit) > 0) ORDER BY AccountID"},
    {"select AccountID, sum(Debit) from Lines group by AccountID order by 2 desc",
     "query[text,dec(18,2)] SELECT AccountID, sum(Debit) AS `` FROM Lines GROUP BY tsql_key(AccountID) ORDER BY 2 DESC"},
    {"select * from T order by Name asc, Price desc, 1",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T ORDER BY Name, Price DESC, 1"},
    {"select Name from T order by upper(Name)",
     "query[text(10)] SELECT Name FROM T ORDER BY tsql_upper(Name) COLLATE CHINESE_PRC_CI_AS"},
    {"select Amount from T where Amount > (select avg(Cash) from U)",
     "query[dec(19,4m)] SELECT Amount FROM T WHERE (Amount > (SELECT tsql_davg(Cash, 4, 4, 0) AS tsql_value FROM (SELECT * FROM U WHERE Id > 0) U))"},
    {"select * from T where SelfID = @@rowcount",
     "query[int,text(10),text,dec(19,4m),dec(18,2),dec(10,4),float,date,int,?] SELECT * FROM T WHERE (SelfID = $rowcount)"},
    {"select x.Name from (select Name from T union select Label from U) x",
     "query[text] SELECT x.Name FROM (SELECT Name FROM T UNION SELECT Label FROM (SELECT * FROM U WHERE Id > 0) U) x"},
    {"select Price * Rate * Amount * Qty from T",
     "query[float] SELECT ((tsql_dmul(tsql_dmul(Price, Rate, 6, 6), Amount, 10, 6) / 1000000.0) * Qty) AS `` FROM T"},
    {"select * from NoSuch where a = 1",
     "query SELECT * FROM NoSuch WHERE (a = 1)"},
    {"select a.b.c from T",
     "error: unsupported construct 'a.b.c' at position 13"},
    {"select * into X from T",
     "error: unsupported construct 'SELECT ... INTO' at position 9"},
    {"update T set Name = 'a' from U",
     "error: unsupported construct 'UPDATE ... FROM' at position 24"},
    {"delete T from U",
     "error: unsupported construct 'DELETE ... FROM' at position 9"},
    {"select top 10 percent * from T",
     "error: unsupported construct 'TOP ... PERCENT' at position 14"},
    {"select top 5 with ties * from T",
     "error: unsupported construct 'TOP ... WITH TIES' at position 13"},
    {"update top (1) T set Name = 'a'",
     "error: unsupported construct 'UPDATE TOP' at position 7"},
    {"delete top (1) from T",
     "error: unsupported construct 'DELETE TOP' at position 7"},
    {"insert into T exec P",
     "error: unsupported construct 'INSERT ... EXEC' at position 14"},
    {"exec @p",
     "error: unsupported construct 'EXEC @variable' at position 5"},
    {"exec ('select 1')",
     "error: unsupported construct 'EXEC of a text' at position 5"},
    {"exec P @a = 1",
     "error: unsupported construct 'procedure argument @a' at position 10"},
    {"exec P @a",
     "error: unsupported construct 'procedure argument @a' at the end of the text"},
    {"select * from T cross apply U",
     "error: unsupported construct 'CROSS APPLY' at position 22"},
    {"select * from T outer apply U",
     "error: unsupported construct 'OUTER APPLY' at position 16"},
    {"select * from T where SelfID > all (select Id from U)",
     "error: unsupported construct 'comparison with ALL/ANY' at position 31"},
    {"select * from T with (tablock)",
     "error: unsupported construct 'table hint tablock' at position 22"},
    {"select Name collate Latin1_General_CI_AS from T",
     "error: unsupported construct 'COLLATE' at position 12"},
    {"begin transaction",
     "error: unsupported construct 'BEGIN TRANSACTION' at position 6"},
    {"declare @x int",
     "error: unsupported construct 'DECLARE' at position 0"},
    {"select @x",
     "error: unsupported construct 'variable @x' at position 7"},
    {"pragma table_info(T)",
     "error: SQLite statement 'PRAGMA' is refused at position 0"},
    {"attach 'x' as y",
     "error: SQLite statement 'ATTACH' is refused at position 0"},
    {"vacuum",
     "error: SQLite statement 'VACUUM' is refused at position 0"},
    {"select * from sqlite_master",
     "error: unsupported construct 'sqlite_master' at the end of the text"},
    {"select * from other.dbo.T",
     "error: unsupported construct 'other.dbo.T' at the end of the text"},
    {"select * from x.T",
     "error: unsupported construct 'x.T' at the end of the text"},
    {"select foo(1)",
     "error: unsupported construct 'function FOO' at the end of the text"},
    {"select len(1, 2)",
     "error: wrong number of arguments to LEN at the end of the text"},
    {"select upper(distinct Name) from T",
     "error: DISTINCT in UPPER at position 28"},
    {"select 1 ^ 2",
     "error: unsupported construct '^' at position 9"},
    {"select cast(1 as xml)",
     "error: unsupported construct 'data type xml' at position 20"},
    {"select cast(1 as decimal(20,19))",
     "error: unsupported construct 'scale 19' at position 31"},
    {"select convert(varchar, D, Code) from T",
     "error: unsupported construct 'CONVERT with a computed style' at position 27"},
    {"select OBJECTPROPERTY(1, Code) from T",
     "error: unsupported construct 'OBJECTPROPERTY with a computed property' at position 25"},
    {"select OBJECTPROPERTY(1, 'IsIndexed')",
     "error: unsupported construct 'OBJECTPROPERTY 'IsIndexed'' at the end of the text"},
    {"select object_id('a', 'b')",
     "error: OBJECT_ID takes one argument at the end of the text"},
    {"select 123456789012345678901.5",
     "error: number 123456789012345678901.5 has more digits than an exact number holds"},
    {"set rowcount 5",
     "error: unsupported construct 'SET rowcount' at position 4"},
    {"select * from T where",
     "error: expression expected at the end of the text"},
    {"select (1",
     "error: expected ')' but found 'end of text' at the end of the text"},
    {"begin select 1",
     "error: BEGIN without END at the end of the text"},
    {"if 1 = 1",
     "error: unexpected 'end of text' at the end of the text"},
    {"select 1 from T where not Name",
     "query[int] SELECT 1 AS `` FROM T WHERE (NOT Name)"},
    {"insert into T select",
     "error: expression expected at the end of the text"},
    {"insert into T (a) values",
     "error: expected '(' but found 'end of text' at the end of the text"},
    {"insert into T output 1",
     "error: expected VALUES or SELECT but found 'output' at position 14"},
    {"set nocount maybe",
     "error: expected ON or OFF after SET NOCOUNT at position 12"},
    {"select Name, from T",
     "error: unexpected 'from' at position 13"},
    {"select 'a' as",
     "error: expected a name but found 'end of text' at the end of the text"},
    {"; ; select 1 ;",
     "query[int] SELECT 1 AS ``"},
};

TEST(WrittenSql, CorpusIsWrittenAsBefore)
{
    // Calls to a registered function are typed by its result kind. With CorpusAmount registered as
    // Money, the corpus expects dbo.CorpusAmount(...) typed dec(19,4m). The unregistered dbo.Other
    // is typed ?, and its decimal argument is passed as text through tsql_dectext. Registration
    // has to come before the loop, and since nothing here runs the written SQL, the null this
    // callback returns reaches no expected string.
    tsql::registerScalarFunction(QStringLiteral("CorpusAmount"), [](const server::Database &, const QVariantList &) { return QVariant(); },
                                 tsql::ScalarResult::Money);
    // EXPECT rather than ASSERT reports every mismatching entry in one run, and each failure is
    // tagged with the input text that produced it.
    for (const Written &w : kCorpus) EXPECT_EQ(written(w.tsql), QString::fromUtf8(w.sqlite)) << w.tsql;
}

} // namespace
