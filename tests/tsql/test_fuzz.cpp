// Arbitrary input never crashes the tokenizer, the parser or the run: it either runs
// or fails with tsql::Error.

#include "TsqlDb.h"
#include "Tokenizer.h"
#include "Translator.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Batches close to real client text. They name table T and its columns, as created in the first
// test, and procedure P, which NullProcedures accepts. This lets lightly mutated seeds still get
// past parsing and run.
const char *const kSeeds[] = {
    "Set nocount on\r\nif not Exists (Select SelfID from T where tag=1 and SelfID=2) Select -100\r\n"
    "else Update T Set Name='x' where SelfID=2\r\nSelect @@rowcount",
    "select a.Name, isnull(sum(b.Amount), 0) as s from T a left join T b on a.SelfID = b.SelfID "
    "where a.Name like N'[a-c]%' and left(a.Name, len('ab')) = 'ab' group by a.Name order by 1 desc",
    "select top 3 cast(Amount as decimal(10,2)) + '1', convert(varchar(10), '2026-01-01', 120) from T",
    "if exists (select * from sysobjects where id = object_id('[T]') and OBJECTPROPERTY(id, 'IsUserTable') = 1) "
    "select case when Name = 'a ' then 1 else 0 end from T /* c */ -- d",
    "insert T (SelfID, Name) values (9, 'it''s'); delete T where SelfID = 9",
    "exec P 1, 'two', -3.5",
};

// Pieces that mutate and noise insert. They include unclosed quotes, brackets and comments, words
// SQLite itself acts on, a control character and raw bytes.
const char *const kFragments[] = {
    "select", "from", "where", "(", ")", "'", "''", "[", "]", ",", "+", "-", "*", "/", "=", "<>", "like",
    "N'中'", "--", "/*", "*/", "@@rowcount", "@x", "if", "else", "exists", "begin", "end", "case", "when",
    "then", "cast(", " as int)", "dbo.", "T", "Name", "1", "1.5", "e5", "union", "top", "order by", ";", "\r\n",
    "\"", "exec", "null", "is", "not", "in", "between", "and", "or", "pragma", "attach", "\x01", "\xe4\xb8",
};

// Reports that every procedure exists and answers with its argument count, without writing a
// result set. This way "exec" in fuzzed text runs instead of failing on an unknown name.
class NullProcedures : public tsql::ProcedureHost {
public:
    bool hasProcedure(const QString &) const override { return true; }
    int execProcedure(const QString &, const QVariantList &args, tsql::ResultSet *) override { return int(args.size()); }
};

// Picks a seed and applies 1 to 6 random edits. An edit inserts a fragment, removes 0 to 7 bytes,
// inserts one random byte, or cuts the text at a point. Edits work on bytes, so they can split
// multibyte characters, which fromUtf8 then turns into replacement characters.
QString mutate(QRandomGenerator &random)
{
    QByteArray text = kSeeds[random.bounded(int(std::size(kSeeds)))];
    const int edits = 1 + random.bounded(6);
    for (int i = 0; i < edits; ++i) {
        // The position can equal the size, so inserts can append and a cut can keep the whole
        // text.
        const int at = random.bounded(int(text.size()) + 1);
        switch (random.bounded(4)) {
        case 0: text.insert(at, kFragments[random.bounded(int(std::size(kFragments)))]); break;
        // A removal that runs past the end is clipped by QByteArray, so any position is allowed.
        case 1: text.remove(at, random.bounded(8)); break;
        case 2: text.insert(at, char(random.bounded(256))); break;
        default: text = text.left(at); break;
        }
    }
    return QString::fromUtf8(text);
}

// Builds 0 to 29 pieces. About one in three is a random code unit from 1 to 0xD7FE, which stays
// below the surrogate range, so each is a whole character. The others are a fragment followed by a
// space.
QString noise(QRandomGenerator &random)
{
    QString text;
    const int pieces = random.bounded(30);
    for (int i = 0; i < pieces; ++i) {
        if (random.bounded(3) == 0) text += QChar(char16_t(random.bounded(1, 0xD7FF)));
        else text += QString::fromUtf8(kFragments[random.bounded(int(std::size(kFragments)))]) + u' ';
    }
    return text;
}

TEST(Fuzz, ArbitraryTextRunsOrFailsCleanly)
{
    TsqlDb db;
    // The table matches the names in the seeds, with a collated text column and one NULL amount.
    db.plain("CREATE TABLE T (SelfID INTEGER, Tag INTEGER, Name TEXT COLLATE CHINESE_PRC_CI_AS, Amount REAL);"
              "INSERT INTO T VALUES (1, 1, 'abc', 1.5), (2, 1, 'b', 2), (3, 2, '中', NULL);");
    NullProcedures procedures;
    // A fixed seed makes the same 20000 texts on every run, so a failure can be reproduced.
    QRandomGenerator random(20261214);
    int ran = 0, refused = 0;
    for (int i = 0; i < 20000; ++i) {
        // Even turns use noise and odd turns use mutated seeds.
        const QString text = i % 2 ? mutate(random) : noise(random);
        try {
            // Two turns in three allow writes, so the seeds' insert, update and delete can run.
            db.run(text, i % 3 ? tsql::Access::ReadWrite : tsql::Access::ReadOnly, &procedures);
            ++ran;
        } catch (const tsql::Error &) {
            ++refused;
        }
        // Whether the batch ran or failed, no transaction may be left open. The failing text is
        // printed.
        ASSERT_FALSE(db.db.inTransaction()) << text.toStdString();
    }
    // the mutations must reach the runner, not only the tokenizer's errors
    EXPECT_GT(ran, 100);
    EXPECT_GT(refused, 100);
    // Fuzzed text may change rows in T but must leave no table created or dropped.
    EXPECT_EQ(db.db.tableNames().size(), 1);
}

TEST(Fuzz, RandomBytesNeverBreakTheTokenizerOrParser)
{
    QRandomGenerator random(7);
    for (int i = 0; i < 20000; ++i) {
        // Lengths from 0 to 63 bytes, so an empty text is included, and tokenize must still end it
        // with End.
        QByteArray bytes(random.bounded(64), '\0');
        for (char &c : bytes) c = char(random.bounded(256));
        const QString text = QString::fromUtf8(bytes);
        try {
            const std::vector<tsql::Token> tokens = tsql::tokenize(text);
            // tokens stand in order inside the text and the list always ends
            ASSERT_EQ(tokens.back().kind, tsql::Token::End);
            for (size_t t = 1; t < tokens.size(); ++t) {
                // Each token starts after the one before it, and none starts past the end of the
                // text.
                ASSERT_LT(tokens[t - 1].pos, tokens[t].pos);
                ASSERT_LE(tokens[t].pos, text.size());
            }
            // The translation is thrown away. Only its finishing without a crash or an exception
            // other than tsql::Error matters.
            tsql::translate(text);
        } catch (const tsql::Error &) {
        }
    }
}

} // namespace
