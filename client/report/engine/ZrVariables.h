#pragma once
// Report variables and the process-wide values formulas read: the common variables with
// their built-in names, the page counters and the row counters behind LineNo.

#include "ZrVariant.h"

#include <memory>
#include <vector>

struct TZrVarItem
{
    QString Name;
    TZrVariant Value;
};

class TZrVariants
{
public:
    // The item of that name (without regard to case), or a new one, takes the value.
    void SetVariable(const QString &name, const TZrVariant &value);
    TZrVarItem *FindItem(const QString &name);
    // Raises EZrError "数据列表参数错误！" when absent.
    TZrVarItem &ItemByName(const QString &name);
    TZrVarItem &GetItem(int index) { return m_items.at(index); }
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }
    // Built-in names first (日期, 时间, 日期时间, 页码#, 总页数#, 版权信息), then the items;
    // false and the value unchanged when the name is unknown.
    bool GetVariable(const QString &name, TZrVariant &value);

private:
    std::vector<TZrVarItem> m_items;
};

// The common variables: 日期, 时间, 日期时间, 页码#, 总页数# (Null), 工作路径 and AppPath
// (the program folder with a trailing separator), 版权信息.
TZrVariants &ZrCommonVariables();
// The text 版权信息 gives.
QString ZrCopyrightText();
// The program folder with a trailing separator.
QString ZrAppPath();

struct TZrGlobalVar
{
    int PageNo = 0;
    int TotalPages = 0;
    void Reset() { PageNo = TotalPages = 0; }
};
TZrGlobalVar &ZrGlobalVar();

struct TZrDataRecNoItem
{
    QString Name;
    int RecNo = 1;
    void ResetCounter() { RecNo = 1; }
    void IncCounter() { ++RecNo; }
    void DecCounter() { --RecNo; }
    void SetCounter(int value) { RecNo = value; }
};

// Row counters by name; names compare trimmed and without regard to case.
class TZrDataRecNo
{
public:
    TZrDataRecNoItem *FindCounter(const QString &name);
    TZrDataRecNoItem &GetCounter(const QString &name);
    // 0 when there is no counter of that name.
    int GetRecNo(const QString &name);
    void RemoveCounter(const QString &name);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TZrDataRecNoItem>> m_items;
};
TZrDataRecNo &ZrDataRecNo();
