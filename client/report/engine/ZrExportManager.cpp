// The exporter registry.

#include "ZrExportManager.h"

#include "ZrExport.h"
#include "ZrExportXls.h"
#include "ZrVariant.h"

void TZrExportManager::Register(const QString &expla, const QString &extName,
                                std::function<std::unique_ptr<TZrExport>(TZrReport *)> create)
{
    // Matched by description, so registering again replaces pattern and factory but keeps the
    // item's place.
    for (TZrExportItem &item : m_items)
        if (item.Expla.compare(expla, Qt::CaseInsensitive) == 0) {
            item.ExtName = extName;
            item.Create = std::move(create);
            return;
        }
    m_items.push_back({expla, extName, std::move(create)});
}

const TZrExportItem &TZrExportManager::Items(int index) const
{
    const TZrExportItem &item = m_items.at(size_t(index));
    // With items 0 and 2 both "*.xls", Items(2) gives item 0.
    const TZrExportItem *first = FindByName(item.ExtName);
    return first ? *first : item;
}

const TZrExportItem *TZrExportManager::FindByName(const QString &extName) const
{
    for (const TZrExportItem &item : m_items)
        if (item.ExtName.compare(extName, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

const TZrExportItem &TZrExportManager::ItemByName(const QString &extName) const
{
    if (const TZrExportItem *item = FindByName(extName))
        return *item;
    throw EZrError(QStringLiteral("数据列表参数错误！"));
}

QString TZrExportManager::FileFilter() const
{
    QStringList filters{QStringLiteral("增强报表文档(*.zrr)")};
    for (const TZrExportItem &item : m_items) {
        // Qt reads the patterns from the last parentheses, separated by spaces.
        QStringList patterns = item.ExtName.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            pattern = pattern.trimmed();
        // "Excel文件(*.xls;*.html)" with pattern "*.xls; *.html" becomes "Excel文件(*.xls;*.html)
        // (*.xls *.html)", so the appended parentheses are the last.
        filters << item.Expla + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    // The document entry comes first, so a filter's index is its item's index plus one.
    return filters.join(QStringLiteral(";;"));
}

TZrExportManager &ZrExportManager()
{
    // The static is built once, on the first call; later Register calls change this same instance.
    static TZrExportManager manager = [] {
        TZrExportManager m;
        m.Register(QStringLiteral("Excel文件(*.xls;*.html)"), QStringLiteral("*.xls; *.html"),
                   [](TZrReport *report) { return std::make_unique<TZrExportXls>(report); });
        return m;
    }();
    return manager;
}
