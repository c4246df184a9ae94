#pragma once
// A list of chosen subjects: three parallel lists (full names, tree ids, user codes), each
// entry tagged with the tree node it was taken from. Callers keep each list as a comma text.

#include <QList>
#include <QString>
#include <QStringList>

// Comma text of a list: items joined by ","; an item holding a character of code 1 to 32, a
// double quote or a comma goes between double quotes (inner quotes doubled); a list of one
// empty item is written "".
QString CommaTextOf(const QStringList &Items);
// Reads a comma text back: blanks before an item are skipped, a quoted item runs to its
// closing quote, an unquoted one to a comma or blank; a comma at the end adds an empty item.
QStringList ItemsOfCommaText(const QString &Text);

class TSubjectList
{
public:
    void Clear();
    void Assign(const TSubjectList &Other) { *this = Other; }
    void Add(const QString &SelfID, const QString &LongName, const QString &CodeName, int Tag);
    void Delete(int Index);
    int Count() const { return int(m_selfIDs.size()); }

    QString GetSelfID(int Index) const { return m_selfIDs.value(Index); }
    QString GetLongName(int Index) const { return m_longNames.value(Index); }
    QString GetCodeName(int Index) const { return m_codeNames.value(Index); }
    int GetTag(int Index) const { return m_tags.value(Index); }
    int IndexOfSelfID(const QString &SelfID) const { return int(m_selfIDs.indexOf(SelfID)); }

    QString GetSelfIDText() const { return CommaTextOf(m_selfIDs); }
    QString GetLongNameText() const { return CommaTextOf(m_longNames); }
    QString GetCodeNameText() const { return CommaTextOf(m_codeNames); }
    // Each replaces its own list only (tags become 0): restore all three together.
    void SetSelfIDText(const QString &Text) { Replace(m_selfIDs, Text); }
    void SetLongNameText(const QString &Text) { Replace(m_longNames, Text); }
    void SetCodeNameText(const QString &Text) { Replace(m_codeNames, Text); }

private:
    void Replace(QStringList &List, const QString &Text);

    QStringList m_longNames, m_selfIDs, m_codeNames;
    QList<int> m_tags;
};
