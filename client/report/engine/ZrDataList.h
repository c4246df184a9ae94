#pragma once
// A report's named data bindings: formulas read `明细数据.金额` through them, the styles walk
// them, the aggregates position them. A binding can be narrowed to the records for which
// a formula gives a value (SetFilter), with the formula's values cached per record.

#include "ZrDataSet.h"
#include "ZrVariant.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TZrParser;
class TZrVariants;

class TZrDataItem
{
public:
    TZrDataSet *DataSet() const { return m_dataSet; }
    // Takes the data set's name as display name when there was none or it was the old
    // data set's name; a name the user chose stays.
    void SetDataSet(TZrDataSet *value);
    QString DispName() const { return m_dispName; }
    // An empty name takes the data set's name.
    void SetDispName(const QString &value);

    void RememberPosition();
    void ForgetPosition() { m_remembered.reset(); }
    std::optional<TZrBookmark> RememberedPosition() const { return m_remembered; }
    bool IterationMark = false;

    // Positions the binding on the records where Expr gives Value, or (Value Null) where
    // Expr is true. The values of Expr are cached per record under the expression text;
    // an error clears the cache and passes on.
    void SetFilter(TZrParser &parser, const QString &expr, const TZrVariant &value);
    // The same, except that a Null Value selects the records where Expr gives Null: the
    // group of records whose key is empty.
    void SetFilterEqual(TZrParser &parser, const QString &expr, const TZrVariant &value);
    void ClearFilter();
    void ClearFilterCache();
    // Puts the list in place of the position list and gives back the former one; the
    // binding is filtered from then on.
    std::vector<TZrBookmark> SwapFilterList(std::vector<TZrBookmark> list);
    // A filter that selected no record stays a filter: walks and totals see nothing.
    bool IsFiltered() const { return m_filtered; }
    int FilterIndex() const { return m_filterIndex; }
    int FilterCount() const { return int(m_positions.size()); }
    bool GoToFilterIndex(int index);

    void FirstRecord();
    bool AtEnd() const;
    void NextRecord();
    // Mark off, position forgotten, filter and cache cleared.
    void Reset();

private:
    void Select(TZrParser &parser, const QString &expr, const std::function<bool(const TZrVariant &)> &selected);

    struct TFilterInfo
    {
        TZrBookmark bookmark;
        TZrVariant value;
    };

    TZrDataSet *m_dataSet = nullptr;
    QString m_dispName;
    std::vector<TZrBookmark> m_positions;
    int m_filterIndex = 0;
    bool m_filtered = false;
    QString m_cacheExpr;
    std::vector<TFilterInfo> m_cache;
    std::optional<TZrBookmark> m_remembered;
};

class TZrDataList
{
public:
    // The binding of that name, or a new one, takes the name and the data set.
    TZrDataItem &AddDataSet(const QString &name, TZrDataSet *dataSet);
    // By display name or data set name, without regard to case.
    TZrDataItem *FindItem(const QString &name);
    // Raises EZrError "数据列表参数错误！" when there is none.
    TZrDataItem &ItemByName(const QString &name);
    TZrDataItem &GetItem(int index) { return *m_items.at(index); }
    int Count() const { return int(m_items.size()); }
    void ResetAll();
    // "table.field": the binding and the index of the field (label or name); -1 when
    // either is missing.
    int FindField(const QString &text, TZrDataItem **item);

private:
    std::vector<std::unique_ptr<TZrDataItem>> m_items;
};

// How a report resolves a name of a formula: "binding.field" (a trailing "$" asks for the
// display text) through the bindings that have a data set, then the report's variables,
// then the common variables and built-in names. False when nothing knows the name.
bool ZrResolveName(TZrDataList &dataSets, TZrVariants &reportVariables, const QString &name, TZrVariant &value);
