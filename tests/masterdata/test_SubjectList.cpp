// Comma texts of subject lists and the list's own operations.

#include "SubjectList.h"

#include <gtest/gtest.h>

// Each case is checked both ways. An item is quoted when it holds a blank, tab, quote or comma,
// with inner quotes doubled. A lone empty item is quoted too, which tells it apart from the empty
// list, while the empty middle item of x,,y stays bare.
TEST(SubjectListCommaText, WritesAndReadsBack)
{
    const struct {
        QStringList items;
        QString text;
    } cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"1001", "1002"}, "1001,1002"},
        {{"1001", "10 02"}, "1001,\"10 02\""},
        {{"a\"b", "c,d"}, "\"a\"\"b\",\"c,d\""},
        {{"x", "", "y"}, "x,,y"},
        {{"库存现金", "银行\t存款"}, "库存现金,\"银行\t存款\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CommaTextOf(c.items), c.text) << c.text.toStdString();
        EXPECT_EQ(ItemsOfCommaText(c.text), c.items) << c.text.toStdString();
    }
}

// Reading tolerates blanks around items. A trailing comma adds an empty item, two commas give
// three empty items, and an unclosed quote runs to the end of the text.
TEST(SubjectListCommaText, ReadsLooseTexts)
{
    const struct {
        QString text;
        QStringList items;
    } cases[] = {
        {"  a , b", {"a", "b"}},
        {"a,", {"a", ""}},
        {",,", {"", "", ""}},
        {"a b", {"a", "b"}},   // an unquoted item ends at a blank
        {"\"q\"\"x\" ,z", {"q\"x", "z"}},
        {"\"open", {"open"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ItemsOfCommaText(c.text), c.items) << c.text.toStdString();
}

TEST(SubjectList, ParallelListsAndRestoreFromTexts)
{
    // The fields are parallel lists indexed together. Deleting index 1 shifts the third item down,
    // so index 1 then returns its SelfID and tag.
    TSubjectList list;
    list.Add("0000100003", "库存现金", "1001", 4);
    list.Add("0000100004", "银行 存款", "1002", 5);
    list.Add("0000200001", "短期借款", "2001", 9);
    list.Delete(1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetSelfID(1), "0000200001");
    EXPECT_EQ(list.GetTag(1), 9);
    list.Delete(7);   // out of range: nothing
    EXPECT_EQ(list.Count(), 2);

    // Assign runs before the re-add, so the copy still holds the two items.
    TSubjectList copy;
    copy.Assign(list);
    list.Add("0000100004", "银行 存款", "1002", 5);
    TSubjectList restored;
    // Restoring needs all three texts. A name with a blank survives because its comma text quotes
    // it.
    restored.SetSelfIDText(list.GetSelfIDText());
    restored.SetLongNameText(list.GetLongNameText());
    restored.SetCodeNameText(list.GetCodeNameText());
    ASSERT_EQ(restored.Count(), 3);
    EXPECT_EQ(restored.GetLongName(2), "银行 存款");
    EXPECT_EQ(restored.GetTag(2), 0);   // tags do not survive a comma text
    EXPECT_EQ(copy.Count(), 2);         // a copy is independent
    restored.Clear();
    EXPECT_EQ(restored.Count(), 0);
}
