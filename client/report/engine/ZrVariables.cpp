#include "ZrVariables.h"

#include "NumberRoutines.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

namespace {

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The [[noreturn]] marker lets ItemByName end without a return statement after calling this.
[[noreturn]] void ListError() { throw EZrError(QStringLiteral("数据列表参数错误！")); }

} // namespace

void TZrVariants::SetVariable(const QString &name, const TZrVariant &value)
{
    // Updating an item found without regard to case keeps one item per name. Setting "apppath"
    // changes the "AppPath" item's value, and the stored name keeps its first spelling.
    if (TZrVarItem *item = FindItem(name))
        item->Value = value;
    else
        m_items.push_back({name, value});
}

TZrVarItem *TZrVariants::FindItem(const QString &name)
{
    for (TZrVarItem &item : m_items)
        if (SameName(item.Name, name))
            return &item;
    return nullptr;
}

TZrVarItem &TZrVariants::ItemByName(const QString &name)
{
    if (TZrVarItem *item = FindItem(name))
        return *item;
    ListError();
}

bool TZrVariants::GetVariable(const QString &name, TZrVariant &value)
{
    // The clock is read once per call. Time of day is the full day count less the date's days, so
    // noon gives 0.5.
    const QDateTime now = QDateTime::currentDateTime();
    const double nowDays = DateTimeToDays(now);
    // Built-in names are tested before the stored items. The Null entries that ZrCommonVariables
    // stores under these names are therefore never returned; only the other names come from items.
    if (SameName(name, QStringLiteral("日期")))
        value = TZrVariant::DateTime(DateToDays(now.date()));
    else if (SameName(name, QStringLiteral("时间")))
        value = TZrVariant::DateTime(nowDays - DateToDays(now.date()));
    else if (SameName(name, QStringLiteral("日期时间")))
        value = TZrVariant::DateTime(nowDays);
    else if (SameName(name, QStringLiteral("页码#")))
        value = TZrVariant(ZrGlobalVar().PageNo);
    else if (SameName(name, QStringLiteral("总页数#")))
        value = TZrVariant(ZrGlobalVar().TotalPages);
    else if (SameName(name, QStringLiteral("版权信息")))
        value = TZrVariant(ZrCopyrightText());
    else if (const TZrVarItem *item = FindItem(name))
        value = item->Value;
    else
        return false;
    return true;
}

QString ZrCopyrightText() { return QStringLiteral("Ledra 报表样式设计器"); }

QString ZrAppPath()
{
    QString dir = QCoreApplication::applicationDirPath();
    // When the application folder comes back empty, the current directory is used instead.
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return QDir::toNativeSeparators(dir) + QDir::separator();
}

TZrVariants &ZrCommonVariables()
{
    // The list is built on the first call and never freed. AppPath and 工作路径 hold the folder as it
    // was at that first call.
    static TZrVariants *common = [] {
        auto *v = new TZrVariants;
        for (const char *name : {"日期", "时间", "日期时间", "页码#", "总页数#"})
            v->SetVariable(QString::fromUtf8(name), TZrVariant::Null());
        v->SetVariable(QStringLiteral("工作路径"), TZrVariant(ZrAppPath()));
        v->SetVariable(QStringLiteral("AppPath"), TZrVariant(ZrAppPath()));
        v->SetVariable(QStringLiteral("版权信息"), TZrVariant(QString()));
        return v;
    }();
    return *common;
}

TZrGlobalVar &ZrGlobalVar()
{
    static TZrGlobalVar global;
    return global;
}

TZrDataRecNoItem *TZrDataRecNo::FindCounter(const QString &name)
{
    // Both sides are trimmed and lowercased, so " Orders " and "orders" name the same counter.
    const QString key = name.trimmed().toLower();
    for (const auto &item : m_items)
        if (item->Name.trimmed().toLower() == key)
            return item.get();
    return nullptr;
}

TZrDataRecNoItem &TZrDataRecNo::GetCounter(const QString &name)
{
    if (TZrDataRecNoItem *item = FindCounter(name))
        return *item;
    // A new counter starts at RecNo 1. Items live behind unique_ptr, so the reference returned
    // stays valid while the vector grows, until RemoveCounter or Clear drops the item.
    m_items.push_back(std::make_unique<TZrDataRecNoItem>());
    m_items.back()->Name = name;
    return *m_items.back();
}

int TZrDataRecNo::GetRecNo(const QString &name)
{
    const TZrDataRecNoItem *item = FindCounter(name);
    // Unknown names give 0 while new counters start at 1, so 0 tells a missing counter from a
    // fresh one.
    return item ? item->RecNo : 0;
}

void TZrDataRecNo::RemoveCounter(const QString &name)
{
    const TZrDataRecNoItem *item = FindCounter(name);
    // When no counter matches, item is nullptr, no element equals it, and nothing is erased.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [item](const auto &p) { return p.get() == item; }),
                  m_items.end());
}

TZrDataRecNo &ZrDataRecNo()
{
    static TZrDataRecNo counters;
    return counters;
}
