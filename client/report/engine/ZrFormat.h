#pragma once
// The cell kinds with their display names and the display formats offered for them; the
// template reader finds a kind through the id of its class name.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TZrReportCell;

struct TZrFormatItem
{
    std::unique_ptr<TZrReportCell> Prototype;   // makes cells of the kind (Create)
    QString Name;
    QStringList Formats;
    QString Expla;
};

class TZrFormatManager
{
public:
    TZrFormatManager();
    ~TZrFormatManager();
    void Register(std::unique_ptr<TZrReportCell> prototype, const QString &name, const QString &explanation = {});
    int Count() const { return int(m_items.size()); }
    const TZrFormatItem &GetItem(int index) const { return *m_items.at(index); }
    // The Formats of the first kind of that class name; nullptr when none.
    const QStringList *ItemByClass(const QString &className) const;
    void GetKindNames(QStringList &names) const;
    // "无"/"None", then each entry split at its first "|" (samples cut at 1000 characters).
    // Raises EZrError "数据列表参数错误！" for an unknown kind name.
    void GetFormats(const QString &kindName, QStringList &formats, QStringList &samples) const;
    const TZrFormatItem &ItemByName(const QString &name) const;
    const TZrFormatItem *FindByName(const QString &name) const;
    // The first kind whose class name has the id; nullptr when none.
    const TZrReportCell *CellClassById(quint16 id) const;

private:
    std::vector<std::unique_ptr<TZrFormatItem>> m_items;
};
TZrFormatManager &ZrFormatManager();

// The byte sum of a class name kept in 16 bits.
quint16 ZrCellKindId(const char *className);
