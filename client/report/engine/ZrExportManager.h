#pragma once
// The registry of report exporters: each with the description and file pattern its entry
// shows in a save dialog's filter list, and how to make one for a report. The preview
// builds its save filter from it and makes the exporter of the chosen entry.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TZrExport;
class TZrReport;

struct TZrExportItem
{
    QString Expla;
    QString ExtName;
    std::function<std::unique_ptr<TZrExport>(TZrReport *)> Create;
    QString DisplayName() const { return ExtName.isEmpty() ? Expla : ExtName; }
};

class TZrExportManager
{
public:
    // The item with this description (without regard to case) is updated, else one is added.
    void Register(const QString &expla, const QString &extName,
                  std::function<std::unique_ptr<TZrExport>(TZrReport *)> create);
    int Count() const { return int(m_items.size()); }
    // An item whose pattern repeats an earlier item's stands for that earlier item.
    const TZrExportItem &Items(int index) const;
    // The first item of that pattern (without regard to case), nullptr when none.
    const TZrExportItem *FindByName(const QString &extName) const;
    // As FindByName; raises EZrError "数据列表参数错误！" when there is none.
    const TZrExportItem &ItemByName(const QString &extName) const;
    // The save filter: the report document first, then one entry per item, in Qt's form
    // ("描述 (*.a *.b)" joined by ";;").
    QString FileFilter() const;

private:
    std::vector<TZrExportItem> m_items;
};

// The process-wide registry with the kit's exporters, made on first use.
TZrExportManager &ZrExportManager();
