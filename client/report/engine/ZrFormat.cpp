/*
 * Keeps one registry of cell kinds, each a prototype cell with a display name, an optional list of
 * format entries and an explanation. The constructor registers the kinds in a fixed order, and
 * every lookup walks the list in that order, so the first match wins: by class name, by display
 * name (case-insensitive) or by the 16-bit id of the class name. Format entries are stored as
 * "format|sample/note" and are split at the bar only when GetFormats hands them out.
 * ZrFormatManager gives one shared instance, built on first use.
 */
#include "ZrFormat.h"

#include "ZrCells.h"

quint16 ZrCellKindId(const char *className)
{
    // Bytes are read unsigned and the sum wraps modulo 65536; for example "AB" gives 65 + 66 =
    // 131. Two names with the same sum get the same id, and CellClassById then returns the one
    // registered first.
    quint16 sum = 0;
    for (const char *c = className; *c; ++c)
        sum = quint16(sum + quint8(*c));
    return sum;
}

TZrFormatManager::TZrFormatManager()
{
    Register(std::make_unique<TZrReportCell>(), QStringLiteral("常规"));
    Register(std::make_unique<TZrNumeric>(), QStringLiteral("数值"));
    // back() is the item registered on the line before. Any "/note" stays inside the sample part,
    // because GetFormats splits only at the bar.
    m_items.back()->Formats = {QStringLiteral("0.00|12.10/总是固定两位小数点，有利于对齐。"),
                               QStringLiteral(",0.00|-1,233.03/自动分节"), QStringLiteral(",0.000|23.320"),
                               QStringLiteral("#.##|23.2"), QStringLiteral(",#.##|23/自动分节，最多保留2位小数"),
                               QStringLiteral(",0.##|0.32/至少保留一个整数位")};
    Register(std::make_unique<TZrDateTime>(), QStringLiteral("日期/时间"));
    m_items.back()->Formats = {QStringLiteral("YYYY-MM-DD|2003-07-18/只显示日期部分(标准格式)。"),
                               QStringLiteral("YYYY-MM-DD HH:MM:SS|2003-07-18 12:01:00 /日期时间完全格式"),
                               QStringLiteral("YY-M-D HH:MM|03-7-18 12:01/日期时间简单格式"),
                               QStringLiteral("YYYY/MM/DD| 2003/07/19")};
    Register(std::make_unique<TZrRichText>(), QStringLiteral("Rich文本"));
    Register(std::make_unique<TZrPicture>(), QStringLiteral("图像"));
    Register(std::make_unique<TZrBarC>(), QStringLiteral("条形码"));
    Register(std::make_unique<TZrChart>(), QStringLiteral("图表对象"));
    Register(std::make_unique<TZrMoney>(), QStringLiteral("中式帐薄"));
    Register(std::make_unique<TZrSubReport>(), QStringLiteral("子报表"));
    Register(std::make_unique<TZrOLE>(), QStringLiteral("OLE对象"), QStringLiteral("在这个单元格插入一个OLE对象"));
}

TZrFormatManager::~TZrFormatManager() = default;

void TZrFormatManager::Register(std::unique_ptr<TZrReportCell> prototype, const QString &name,
                                const QString &explanation)
{
    // Each item lives behind a unique_ptr, so the references returned by GetItem, FindByName and
    // ItemByName stay valid when the vector reallocates.
    auto item = std::make_unique<TZrFormatItem>();
    item->Prototype = std::move(prototype);
    item->Name = name;
    item->Expla = explanation;
    m_items.push_back(std::move(item));
}

const QStringList *TZrFormatManager::ItemByClass(const QString &className) const
{
    // Compares against the prototype's class name, not the display name.
    for (const auto &item : m_items)
        if (className == QLatin1String(item->Prototype->ClassName()))
            return &item->Formats;
    return nullptr;
}

void TZrFormatManager::GetKindNames(QStringList &names) const
{
    names.clear();
    for (const auto &item : m_items)
        names << item->Name;
}

const TZrFormatItem *TZrFormatManager::FindByName(const QString &name) const
{
    // Display names are matched case-insensitively, and the first match is returned.
    for (const auto &item : m_items)
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

const TZrFormatItem &TZrFormatManager::ItemByName(const QString &name) const
{
    if (const TZrFormatItem *item = FindByName(name))
        return *item;
    throw EZrError(QStringLiteral("数据列表参数错误！"));
}

void TZrFormatManager::GetFormats(const QString &kindName, QStringList &formats, QStringList &samples) const
{
    const TZrFormatItem &item = ItemByName(kindName);
    // The leading "无"/"None" pair makes index 0 mean no format, so formats[i + 1] comes from
    // Formats[i]. For the numeric kind, formats[1] is "0.00" and samples[1] is "12.10/" followed
    // by its note.
    formats = {QStringLiteral("无")};
    samples = {QStringLiteral("None")};
    for (const QString &entry : item.Formats) {
        const qsizetype bar = entry.indexOf(QLatin1Char('|'));
        // An entry without a bar serves as both the format and its sample.
        if (bar < 0) {
            formats << entry;
            samples << entry;
        } else {
            formats << entry.left(bar);
            samples << entry.mid(bar + 1, 1000);
        }
    }
}

const TZrReportCell *TZrFormatManager::CellClassById(quint16 id) const
{
    for (const auto &item : m_items)
        if (ZrCellKindId(item->Prototype->ClassName()) == id)
            return item->Prototype.get();
    return nullptr;
}

TZrFormatManager &ZrFormatManager()
{
    // A function-local static, built on the first call and destroyed at program exit.
    static TZrFormatManager manager;
    return manager;
}
