/*
 * Checks a client data set built from a wire data packet: case-blind field lookup, typed reads,
 * cursor moves, Locate, filter expressions, index ordering, editing and closing, plus the TParams
 * list. Each TEST_P runs twice, once on the packet as built and once after it is encoded into an
 * answer and decoded into column form, so both row forms must behave alike. SamplePacket supplies
 * the five shared records, and Ids reads the ID of every record the current filter and index let
 * through. The TEST cases without a parameter build their own data sets or parameter lists.
 */
#include "ClientDataSet.h"
#include "Messages.h"

#include <gtest/gtest.h>

namespace {

// Five records: ID, Kind, Name, Amount, Made, Memo.
wire::DataPacket SamplePacket()
{
    // The nulls are placed on purpose: Memo is null in rows 1, 3 and 5, Made in row 4 and Amount
    // in row 5. The filter, Locate and index expectations below depend on where they fall.
    wire::DataPacket p;
    p.fields = {{"ID", wire::FieldType::Integer, 0},
                {"Kind", wire::FieldType::Text, 1},
                {"Name", wire::FieldType::Text, 20},
                {"Amount", wire::FieldType::Float, 0},
                {"Made", wire::FieldType::DateTime, 0},
                {"Memo", wire::FieldType::Text, 50}};
    const QDateTime d(QDate(2026, 12, 14), QTime(0, 0));
    p.rows = {{qint64(1), "A", "现金", 12.5, d, QVariant()},
              {qint64(2), "B", "abc", 3.0, d.addDays(1), "x"},
              {qint64(3), "A", "Abd", 100.25, d.addDays(-1), QVariant()},
              {qint64(4), "C", "O'Brien", 7.0, QVariant(), "y"},
              {qint64(5), "B", "银行存款", QVariant(), d, QVariant()}};
    return p;
}

// Walks from First until Eof, so the list follows the current filter and index order. It leaves
// the cursor on the last visible record, and moving the cursor posts any pending edit.
QList<int> Ids(TClientDataSet &ds)
{
    QList<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next())
        ids << ds.FieldByName("ID").AsInteger();
    return ids;
}

// Each test runs on the packet as made here (rows of values) and as a client receives it from
// the wire (decoded straight into columns).
class ClientDataSetTest : public ::testing::TestWithParam<wire::RowForm>
{
protected:
    // The Values form loads the packet directly. The Columns form sends it through encodeAnswer
    // and decodeAnswer, and the dereference relies on the decoded answer carrying a packet.
    void SetUp() override
    {
        if (GetParam() == wire::RowForm::Values) {
            ds.SetData(SamplePacket());
            return;
        }
        wire::Answer a;
        a.packet = SamplePacket();
        ds.SetData(*wire::decodeAnswer(wire::encodeAnswer(a), wire::RowForm::Columns).packet);
    }
    TClientDataSet ds;
};

} // namespace

// The name generator appends Values or Columns to each test name, which shows which row form
// failed.
INSTANTIATE_TEST_SUITE_P(RowForms, ClientDataSetTest, ::testing::Values(wire::RowForm::Values, wire::RowForm::Columns),
                         [](const auto &info) {
                             return std::string(info.param == wire::RowForm::Values ? "Values" : "Columns");
                         });

// Field names match in any case and return the same field object. FindField reports a missing name
// with nullptr, while FieldByName throws.
TEST_P(ClientDataSetTest, PacketGivesTypedFieldsFoundByAnyCase)
{
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.FieldCount(), 6);
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ds.FieldByName("amount").DataType, TFieldType::ftFloat);
    EXPECT_EQ(ds.FieldByName("MADE").DataType, TFieldType::ftDateTime);
    EXPECT_EQ(&ds.FieldByName("name"), &ds.FieldByName("NAME"));
    EXPECT_EQ(ds.FindField("Nothing"), nullptr);
    EXPECT_THROW(ds.FieldByName("Nothing"), EDatabaseError);

    ds.First();
    EXPECT_EQ(ds.FieldByName("Name").AsString(), QStringLiteral("现金"));
    // Amount 12.5 reads back as "12.5", and the Made value, whose time is zero, reads back as its
    // date alone.
    EXPECT_EQ(ds.FieldByName("Amount").AsString(), QStringLiteral("12.5"));
    EXPECT_EQ(ds.FieldByName("ID").AsString(), QStringLiteral("1"));
    EXPECT_EQ(ds.FieldByName("Made").AsString(), QStringLiteral("2026-12-14"));
    // Null reads as empty text and zero.
    EXPECT_TRUE(ds.FieldByName("Memo").IsNull());
    EXPECT_EQ(ds.FieldByName("Memo").AsString(), QString());
    EXPECT_EQ(ds.FieldByName("Memo").AsInteger(), 0);
    // A text that is no number does not read as one.
    EXPECT_THROW(ds.FieldByName("Name").AsFloat(), EDatabaseError);
}

// Prior on the first record keeps Bof and RecNo at 1. SetRecNo accepts 1 to 5 here, so 6 throws.
TEST_P(ClientDataSetTest, CursorWalksForwardAndBack)
{
    ds.First();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(Ids(ds), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 5);   // Eof stays on the last record
    ds.Last();
    ds.Prior();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 4);
    ds.SetRecNo(2);
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
    EXPECT_THROW(ds.SetRecNo(6), EDatabaseError);

    // A data set made from field definitions alone has no records: Bof and Eof are both set and a
    // field reads null.
    TClientDataSet empty;
    empty.AddFieldDef("A", TFieldType::ftString, 10);
    empty.CreateDataSet();
    empty.First();
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.FieldByName("A").IsNull());
}

// Locate moves the cursor only when a record matches. The first option flag makes the compare
// case-blind: "ABC" finds "abc" (ID 2). The second flag matches by prefix: "ab" finds "abc" but
// not "Abd", because case still counts.
TEST_P(ClientDataSetTest, LocateFindsByOneOrMoreFields)
{
    EXPECT_TRUE(ds.Locate("ID", 3));
    EXPECT_EQ(ds.FieldByName("Name").AsString(), QStringLiteral("Abd"));
    EXPECT_TRUE(ds.Locate("id", QStringLiteral("4")));   // the value converts to the field's type
    EXPECT_EQ(ds.RecNo(), 4);

    // Not found: the cursor stays.
    EXPECT_FALSE(ds.Locate("Name", QStringLiteral("ABC")));
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_TRUE(ds.Locate("Name", QStringLiteral("ABC"), {true, false}));
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
    EXPECT_FALSE(ds.Locate("Name", QStringLiteral("ab"), {}));
    EXPECT_TRUE(ds.Locate("Name", QStringLiteral("ab"), {false, true}));
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);

    // Several field names are separated by ';' and take a list of the same length, so a one-item
    // list for two fields throws. Amount is null only in row 5, so the null search lands there.
    EXPECT_TRUE(ds.Locate("Kind;Amount", QVariantList{"A", 100.25}));
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 3);
    EXPECT_TRUE(ds.Locate("Amount", QVariant()));   // null matches null
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 5);
    EXPECT_THROW(ds.Locate("Kind;Amount", QVariantList{"A"}), EDatabaseError);
}

// Each case pairs a filter text with the IDs it leaves, in index order. A null field fails every
// comparison: "Amount > 10" drops row 5 and "Made < ..." drops row 4. In the parenthesised case,
// row 4 has Kind C and Amount 7, and 7 < 10 is true, so "not" removes it.
TEST_P(ClientDataSetTest, FilterExpressions)
{
    const struct {
        const char *filter;
        QList<int> ids;
    } cases[] = {
        {"Kind = 'A'", {1, 3}},
        {"kind <> 'A'", {2, 4, 5}},
        {"Amount > 10", {1, 3}},
        {"Amount >= 7 and Amount <= 12.5", {1, 4}},
        {"Kind = 'B' or ID = 1", {1, 2, 5}},
        {"(Kind = 'A' or Kind = 'C') and not Amount < 10", {1, 3}},
        {"Name = 'ab*'", {2}},          // a trailing * matches by prefix
        {"Name = 'O''Brien'", {4}},
        {"Name like '%银行%'", {5}},
        {"Name like 'A_d'", {3}},
        {"Memo is null", {1, 3, 5}},
        {"Memo is not null and [Kind] = 'C'", {4}},
        {"Made < '2026-12-14'", {3}},
        {"Upper(Name) = 'ABC'", {2}},
        {"ID = -1 or ID = 2", {2}},
        {"", {1, 2, 3, 4, 5}},
    };
    // SetFilter replaces the previous filter before SetFiltered turns it on, so each case is
    // checked on its own.
    for (const auto &c : cases) {
        ds.SetFilter(QString::fromUtf8(c.filter));
        ds.SetFiltered(true);
        EXPECT_EQ(Ids(ds), c.ids) << c.filter;
    }

    // With the case-blind option, 'ab*' matches "abc" and "Abd" (IDs 2 and 3).
    ds.SetFilter("Name = 'ab*'");
    ds.SetFilterOptions({true, false});
    EXPECT_EQ(Ids(ds), (QList<int>{2, 3}));
    ds.SetFilterOptions({false, true});   // no partial compare: '*' is a plain character
    EXPECT_EQ(Ids(ds), QList<int>{});
    ds.SetFilterOptions({});

    // RecordCount counts only the records that pass the filter, and only while Filtered is on.
    ds.SetFilter("Kind = 'A'");
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 5);
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 2);

    // Bad filters throw as soon as they are set: an unknown field, a missing operand, an unclosed
    // quote and an unclosed parenthesis.
    EXPECT_THROW(ds.SetFilter("Nothing = 1"), EDatabaseError);
    EXPECT_THROW(ds.SetFilter("Kind = "), EDatabaseError);
    EXPECT_THROW(ds.SetFilter("Kind = 'A"), EDatabaseError);
    EXPECT_THROW(ds.SetFilter("(Kind = 'A'"), EDatabaseError);
}

// Kind;Amount sorts Kind A as rows 1 (12.5) and 3 (100.25), then Kind B as row 5 (null) and row 2
// (3.0), then row 4, which gives 1,3,5,2,4.
TEST_P(ClientDataSetTest, IndexFieldNamesOrderRecordsAndKeepTheCurrentOne)
{
    ASSERT_TRUE(ds.Locate("ID", 2));
    ds.SetIndexFieldNames("Kind;Amount");
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);   // still the same record
    EXPECT_EQ(Ids(ds), (QList<int>{1, 3, 5, 2, 4}));  // null amount before 3.0
    // Rows 1 and 5 share the same Made value, so the stable sort keeps them in their original
    // order.
    ds.SetIndexFieldNames("Made");
    EXPECT_EQ(Ids(ds), (QList<int>{4, 3, 1, 5, 2}));  // nulls first, stable among equals
    ds.SetIndexFieldNames("Amount;ID");
    EXPECT_EQ(Ids(ds), (QList<int>{5, 2, 4, 1, 3}));
    // Texts: ASCII before Chinese, upper case before lower.
    ds.SetIndexFieldNames("Name");
    // "Abd" < "O'Brien" < "abc" because upper-case ASCII sorts first, and the two Chinese names
    // follow all of them.
    EXPECT_EQ(Ids(ds), (QList<int>{3, 4, 2, 1, 5}));
    // An empty index restores the order the records were loaded in.
    ds.SetIndexFieldNames("");
    EXPECT_EQ(Ids(ds), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_THROW(ds.SetIndexFieldNames("Nothing"), EDatabaseError);
}

TEST(ClientDataSet, ChineseSortsInPinyinOrderOfGbk)
{
    TClientDataSet ds;
    ds.AddFieldDef("Name", TFieldType::ftString, 10);
    ds.CreateDataSet();
    // Code point order would be 一 (U+4E00), 啊 (U+554A), 中 (U+4E2D)...; GBK puts 啊 (a) first.
    for (const char *name : {"中国", "一", "啊", "北京"}) {
        // Each Append is closed by Post before the next starts, so all four names are stored.
        ds.Append();
        ds.FieldByName("Name").SetAsString(QString::fromUtf8(name));
        ds.Post();
    }
    ds.SetIndexFieldNames("Name");
    QStringList names;
    for (ds.First(); !ds.Eof(); ds.Next())
        names << ds.FieldByName("Name").AsString();
    EXPECT_EQ(names, (QStringList{"啊", "北京", "一", "中国"}));
}

// Filter comparisons on text must use the same GBK order as the index. If they did not, a bound
// would split the indexed list somewhere other than its own position.
TEST(ClientDataSet, FilterOrdersTextsLikeTheIndex)
{
    TClientDataSet ds;
    ds.AddFieldDef("Name", TFieldType::ftString, 10);
    ds.CreateDataSet();
    // Code points put 张 (U+5F20) before 王 (U+738B) and 陈 (U+9648) after it; GBK puts them in
    // pinyin order: 陈 (chen) < 李 (li) < 王 (wang) < 张 (zhang) < 赵 (zhao).
    for (const char *name : {"张", "李", "王", "赵", "陈", "Zed", "abc"}) {
        ds.Append();
        ds.FieldByName("Name").SetAsString(QString::fromUtf8(name));
        ds.Post();
    }
    ds.SetIndexFieldNames("Name");
    const auto names = [&ds] {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.FieldByName("Name").AsString();
        return out;
    };
    const QStringList all = names();
    ASSERT_EQ(all, (QStringList{"Zed", "abc", "陈", "李", "王", "张", "赵"}));
    // Every bound cuts the index order in two, whatever the operator.
    for (int i = 0; i < all.size(); ++i) {
        const QString bound = all[i];
        SCOPED_TRACE(bound.toStdString());
        ds.SetFiltered(true);
        ds.SetFilter(QStringLiteral("Name < '%1'").arg(bound));
        EXPECT_EQ(names(), all.mid(0, i));
        ds.SetFilter(QStringLiteral("Name >= '%1'").arg(bound));
        EXPECT_EQ(names(), all.mid(i));
        ds.SetFilter(QStringLiteral("Name > '%1'").arg(bound));
        EXPECT_EQ(names(), all.mid(i + 1));
    }
    // Case-blind filters order the upper-cased texts the same way.
    ds.SetFilterOptions({true, false});
    // Both sides are upper-cased first. "abc" becomes "ABC", which is not greater, so it is
    // dropped, while "ZED" > "ABC" stays. Under "<= 'abc'" only "abc" is equal, and every other
    // name sorts above it.
    ds.SetFilter("Name > 'ABC'");
    EXPECT_EQ(names(), (QStringList{"Zed", "陈", "李", "王", "张", "赵"}));
    ds.SetFilter("Name <= 'abc'");
    EXPECT_EQ(names(), (QStringList{"abc"}));
}

// Setting a field throws unless the data set is in insert or edit state.
TEST_P(ClientDataSetTest, EditsAppendChangeCancelAndDelete)
{
    EXPECT_THROW(ds.FieldByName("Name").SetAsString("x"), EDatabaseError);   // not in edit mode

    // Text is converted to each field's type on assignment. Text that is not a number throws but
    // leaves the insert open, so Post still stores ID 6 and Amount 1.5, and the cursor stays on
    // the new record.
    ds.Append();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    ds.FieldByName("ID").SetAsString("6");
    ds.FieldByName("Kind").SetAsString("A");
    ds.FieldByName("Amount").SetAsString("1.5");
    EXPECT_THROW(ds.FieldByName("Amount").SetAsString("abc"), EDatabaseError);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 6);
    EXPECT_EQ(ds.FieldByName("ID").Value().typeId(), QMetaType::Int);   // stored as the field's type
    EXPECT_DOUBLE_EQ(ds.FieldByName("Amount").AsFloat(), 1.5);

    ASSERT_TRUE(ds.Locate("ID", 1));
    ds.Edit();
    ds.FieldByName("Name").SetAsString("changed");
    EXPECT_EQ(ds.FieldByName("Name").AsString(), QStringLiteral("changed"));
    // Cancel discards the pending change and restores the stored value.
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("Name").AsString(), QStringLiteral("现金"));

    // Moving posts a pending edit.
    ds.Edit();
    ds.FieldByName("Amount").SetAsFloat(99);
    ds.Next();
    ASSERT_TRUE(ds.Locate("ID", 1));
    EXPECT_DOUBLE_EQ(ds.FieldByName("Amount").AsFloat(), 99);

    // A posted record takes its place in the index and the filter.
    ds.SetIndexFieldNames("Amount");
    ds.SetFilter("Kind = 'A'");
    ds.SetFiltered(true);
    EXPECT_EQ(Ids(ds), (QList<int>{6, 1, 3}));
    ASSERT_TRUE(ds.Locate("ID", 1));
    ds.Edit();
    ds.FieldByName("Amount").SetAsFloat(0.5);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(Ids(ds), (QList<int>{1, 6, 3}));

    // Delete: the next record becomes current; deleting the last moves back.
    ds.First();
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 6);
    ds.Last();
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 6);
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    ds.SetFiltered(false);
    EXPECT_EQ(Ids(ds), (QList<int>{5, 2, 4}));   // by Amount: null, 3, 7
}

// AfterClose runs once, after the data set is already inactive. Closing also drops the field list.
TEST_P(ClientDataSetTest, CloseDropsDataAndRaisesAfterClose)
{
    int closed = 0;
    ds.AfterClose = [&closed](TClientDataSet &d) {
        ++closed;
        EXPECT_FALSE(d.Active());
    };
    ds.Close();
    ds.Close();   // closing a closed data set raises nothing
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ds.FieldCount(), 0);
    EXPECT_THROW(ds.First(), EDatabaseError);
    EXPECT_THROW(ds.Open(), EDatabaseError);   // neither provider nor field definitions
}

// A parameter declared ftUnknown takes its type from the value. A declared type converts the value
// instead, so text "12" becomes 12 and true becomes 1.
TEST(Params, ValueOfAnyTypeSetAsItsTypedSetterWould)
{
    const struct {
        const char *what;
        TFieldType declared;
        QVariant value;
        TFieldType type;
        QVariant stored;
    } cases[] = {
        {"untyped takes text", TFieldType::ftUnknown, QStringLiteral("A"), TFieldType::ftString, QStringLiteral("A")},
        {"untyped takes a whole number", TFieldType::ftUnknown, 7, TFieldType::ftInteger, 7},
        {"untyped takes a float", TFieldType::ftUnknown, 2.5, TFieldType::ftFloat, 2.5},
        {"untyped takes a Boolean", TFieldType::ftUnknown, true, TFieldType::ftBoolean, true},
        {"text becomes the declared number", TFieldType::ftInteger, QStringLiteral("12"), TFieldType::ftInteger, 12},
        {"a number becomes the declared text", TFieldType::ftString, 3, TFieldType::ftString, QStringLiteral("3")},
        {"a Boolean becomes the declared number", TFieldType::ftInteger, true, TFieldType::ftInteger, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TParams params;
        TParam &p = params.CreateParam(c.declared, "@p", TParamType::ptInput);
        p.SetValue(c.value);
        EXPECT_EQ(p.DataType, c.type);
        EXPECT_EQ(p.Value, c.stored);
    }
}

// ParamByName ignores case, and indexing follows creation order. Text "-108" is stored as an
// integer because the parameter was declared ftInteger, and an untyped parameter becomes ftFloat
// on SetAsFloat.
TEST(Params, FoundByAnyCaseAndTyped)
{
    TParams params;
    params.CreateParam(TFieldType::ftInteger, "@RETURN_VALUE", TParamType::ptResult);
    params.CreateParam(TFieldType::ftString, "@szOperatorID", TParamType::ptInput);
    TParam &untyped = params.CreateParam(TFieldType::ftUnknown, "@n", TParamType::ptInputOutput);

    params.ParamByName("@SZOPERATORID").SetAsString("00000");
    EXPECT_EQ(params[1].AsString(), QStringLiteral("00000"));
    params.ParamByName("@return_value").SetAsString("-108");
    EXPECT_EQ(params[0].AsInteger(), -108);
    untyped.SetAsFloat(2.5);
    EXPECT_EQ(untyped.DataType, TFieldType::ftFloat);
    EXPECT_EQ(params.FindParam("@missing"), nullptr);
    EXPECT_THROW(params.ParamByName("@missing"), EDatabaseError);
    params.Clear();
    EXPECT_TRUE(params.IsEmpty());
}
