#pragma once
// The report function library: 61 named functions in seven categories, with the help
// texts and argument captions the function pickers show. A call arrives from the report
// with its unevaluated argument texts; plain functions get their arguments evaluated,
// aggregates walk a named data binding and give its cursor back, Cell and LineNo read the
// report and the row counters.

#include "ZrVariant.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TZrParser;
class TZrDataList;

enum TZrDataType : unsigned char { dtString, dtInteger, dtFloat, dtDatetime, dtVariant };
using TZrDataTypes = std::vector<TZrDataType>;

// What a call needs of the report being evaluated.
class TZrFunctionContext
{
public:
    virtual ~TZrFunctionContext() = default;
    virtual TZrParser &Parser() = 0;
    virtual TZrDataList &DataSets() = 0;
    // The value of the cell in 0-based line and cell numbers; false outside the report.
    virtual bool CellValue(int row, int column, TZrVariant &value) = 0;
};

// An aggregate's accumulator.
class TAggrFunc
{
public:
    virtual ~TAggrFunc() = default;
    virtual void Reset() {}
    virtual void AddValue(const TZrVariant &) {}
    virtual void GetResult(TZrVariant &) {}
};

using TZrRoutine = TZrVariant (*)(const TZrVariant *args);
using TZrAggregateMaker = std::function<std::unique_ptr<TAggrFunc>()>;

struct TZrFunctionItem
{
    QString Name;
    TZrRoutine Routine = nullptr;        // a plain function
    TZrAggregateMaker Aggregate;         // an aggregate (categories 3 and 4)
    QString ArgText;
    TZrDataTypes ArgKinds;
    TZrDataType ResultType = dtVariant;
    unsigned char Category = 0;
    QString Help;
    int GetArgCount() const { return int(ArgKinds.size()); }
};

class TZrFunctionManger
{
public:
    TZrFunctionManger();

    void RegisterFunction(const TZrFunctionItem &item) { m_items.push_back(item); }
    // Raises EZrError "数据列表参数错误！" when there is none.
    const TZrFunctionItem &FindByName(const QString &name) const;
    int Count() const { return int(m_items.size()); }
    const TZrFunctionItem &Item(int index) const { return m_items.at(index); }

    // The report's function callback; an unknown name leaves result as it is.
    void Dispatch(TZrFunctionContext &report, const QString &name, const QString &a1, const QString &a2,
                  const QString &a3, TZrVariant &result);

    // "字符串", "数学", "日期/时间", "合计", "条件合计", "系统", "其它".
    static QStringList GetCategories();
    // Every function (empty category) or those of the caption given, in registration order:
    // names, and ArgText + "~" + Help.
    void GetFunctionsOfCategory(const QString &category, QStringList &names, QStringList &descriptions) const;

    // The report of the call being dispatched.
    TZrFunctionContext *Report = nullptr;

private:
    void CallFunction(const TZrFunctionItem &item, const QString *args, TZrVariant &result);
    void CallAggregate(const TZrFunctionItem &item, const QString *args, TZrVariant &result);
    void CallBuiltIn(const TZrFunctionItem &item, const QString *args, TZrVariant &result);

    std::vector<TZrFunctionItem> m_items;
};

TZrFunctionManger &ZrFunctionManager();
