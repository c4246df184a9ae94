/*
 * Writes string lists as comma text and reads them back, the two being inverses for the lists
 * TSubjectList holds. TSubjectList keeps four parallel lists: tree ids, full names, user codes and
 * tags. Add, Delete and Clear change all four together, so index i means one entry in each.
 * Setting a list from comma text replaces that list alone and resets the tags to zeros sized to
 * it.
 */
#include "SubjectList.h"

namespace {

bool IsBlankOrControl(QChar c)
{
    // Code 0 is not counted as blank, so a NUL neither forces quotes nor ends an unquoted item.
    return c.unicode() >= 1 && c.unicode() <= 32;
}

bool NeedsQuotes(const QString &item)
{
    for (const QChar c : item)
        if (IsBlankOrControl(c) || c == u'"' || c == u',')
            return true;
    return false;
}

} // namespace

QString CommaTextOf(const QStringList &Items)
{
    // A lone empty item would otherwise join to an empty text, which reads back as no items.
    // Written as "", it reads back as one empty item. An empty list still gives an empty text.
    if (Items.size() == 1 && Items[0].isEmpty())
        return QStringLiteral("\"\"");
    QStringList written;
    // Each item is taken by value because replace changes it in place. Example: a"b becomes "a""b"
    // and "x y" becomes "x y" in quotes, while ["a",""] gives a, which reads back as the same two
    // items.
    for (QString item : Items) {
        if (NeedsQuotes(item))
            item = QLatin1Char('"') + item.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        written << item;
    }
    return written.join(QLatin1Char(','));
}

QStringList ItemsOfCommaText(const QString &Text)
{
    QStringList items;
    const int n = int(Text.size());
    int i = 0;
    const auto skipBlanks = [&] {
        while (i < n && IsBlankOrControl(Text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (Text[i] == u'"') {
            ++i;
            while (i < n) {
                if (Text[i] == u'"') {
                    if (i + 1 < n && Text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Text[i++];
            }
        } else {
            // An unquoted item also ends at a blank, so the rest of a text like "a b" becomes a
            // second item.
            while (i < n && Text[i] != u',' && !IsBlankOrControl(Text[i]))
                item += Text[i++];
        }
        items << item;
        skipBlanks();
        if (i < n && Text[i] == u',') {
            ++i;
            if (i == n)
                items << QString();   // a comma at the very end adds an empty item
            skipBlanks();
        }
    }
    return items;
}

void TSubjectList::Clear()
{
    m_longNames.clear();
    m_selfIDs.clear();
    m_codeNames.clear();
    m_tags.clear();
}

void TSubjectList::Add(const QString &SelfID, const QString &LongName, const QString &CodeName, int Tag)
{
    m_selfIDs << SelfID;
    m_longNames << LongName;
    m_codeNames << CodeName;
    m_tags << Tag;
}

void TSubjectList::Delete(int Index)
{
    // An index out of range is ignored, leaving all four lists as they were.
    if (Index < 0 || Index >= Count())
        return;
    m_selfIDs.removeAt(Index);
    m_longNames.removeAt(Index);
    m_codeNames.removeAt(Index);
    m_tags.removeAt(Index);
}

void TSubjectList::Replace(QStringList &List, const QString &Text)
{
    List = ItemsOfCommaText(Text);
    // The tags follow the new list's length, which can differ from the other two lists until all
    // three are restored.
    m_tags = QList<int>(List.size(), 0);
}
