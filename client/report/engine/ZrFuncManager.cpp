/*
 * Runs the function calls that come from the parser. Dispatch takes the first function registered
 * under the name, compared case-insensitively, and routes it by kind. Aggregates walk a named data
 * binding and put its cursor back afterwards. Items with a Routine get their argument texts
 * evaluated by the report's parser. Everything else goes to the built-in handler for LineNo and
 * Cell. Report holds the context of the call in progress and is set again by every dispatch. The
 * position of a caption in GetCategories is the number stored in an item's Category.
 */
#include "ZrFuncManager.h"

#include "ZrDataList.h"
#include "ZrParser.h"
#include "ZrVariables.h"

namespace {

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Attached controls stay quiet while an aggregate walks, and wake up again however it ends.
struct ControlsOff
{
    // Disables the dataset's attached controls on construction and enables them again on
    // destruction, so they wake up even when an exception leaves the walk.
    explicit ControlsOff(TZrDataSet &ds) : dataSet(ds) { dataSet.DisableControls(); }
    ~ControlsOff() { dataSet.EnableControls(); }
    TZrDataSet &dataSet;
};

} // namespace

const TZrFunctionItem &TZrFunctionManger::FindByName(const QString &name) const
{
    for (const TZrFunctionItem &item : m_items)
        if (SameName(item.Name, name))
            return item;
    throw EZrError(QStringLiteral("数据列表参数错误！"));
}

void TZrFunctionManger::Dispatch(TZrFunctionContext &report, const QString &name, const QString &a1,
                                 const QString &a2, const QString &a3, TZrVariant &result)
{
    // Overwritten on every dispatch, including nested ones that start while arguments are being
    // evaluated.
    Report = &report;
    const QString args[3] = {a1, a2, a3};
    for (const TZrFunctionItem &item : m_items) {
        if (!SameName(item.Name, name))
            continue;
        if (item.Aggregate)
            CallAggregate(item, args, result);
        else if (item.Routine)
            CallFunction(item, args, result);
        else
            CallBuiltIn(item, args, result);
        return;
    }
}

void TZrFunctionManger::CallFunction(const TZrFunctionItem &item, const QString *args, TZrVariant &result)
{
    const int k = item.GetArgCount();
    // Only three argument texts exist, so a function with more than three leaves result unchanged.
    if (k > 3)
        return;
    TZrParser &parser = Report->Parser();
    TZrVariant values[3];
    // The last argument is evaluated first.
    for (int i = k - 1; i >= 0; --i)
        values[i] = parser.Calculate(args[i]);
    result = item.Routine(values);
}

void TZrFunctionManger::CallAggregate(const TZrFunctionItem &item, const QString *args, TZrVariant &result)
{
    // Taken as a local reference, because evaluating arguments inside the walk can re-enter
    // Dispatch and replace Report.
    TZrFunctionContext &report = *Report;
    const QString table = args[0].trimmed();
    TZrDataItem *binding = nullptr;
    TZrDataList &list = report.DataSets();
    // The first binding that has a dataset and matches by display name or dataset name wins. When
    // none matches, result is left unchanged.
    for (int i = 0; i < list.Count() && !binding; ++i) {
        TZrDataItem &candidate = list.GetItem(i);
        if (candidate.DataSet() && (SameName(candidate.DispName(), table) || SameName(candidate.DataSet()->Name(), table)))
            binding = &candidate;
    }
    if (!binding)
        return;
    TZrDataSet &ds = *binding->DataSet();
    ds.Open();
    ControlsOff quiet(ds);
    // Each call keeps its own accumulator, so an aggregate inside another of the same kind
    // does not disturb the outer total.
    const std::unique_ptr<TAggrFunc> aggregate = item.Aggregate();
    aggregate->Reset();
    TZrParser &parser = report.Parser();
    // Category 4 is the conditional-total caption. args[1] is the condition, and args[2] is added
    // only when the condition evaluates to 1. For example, conditions 1, 0, 1 with values 5, 7, 2
    // add 5 and 2.
    const bool conditional = item.Category == 4;
    const auto add = [&] {
        if (!conditional) {
            aggregate->AddValue(parser.Calculate(args[1]));
        } else if (parser.Calculate(args[1]) == TZrVariant(1)) {
            aggregate->AddValue(parser.Calculate(args[2]));
        }
    };

    // A filtered binding is walked by filter index from 0 until GoToFilterIndex returns false.
    // Afterwards the binding returns to the index it had before, on both the normal path and the
    // exception path.
    if (binding->IsFiltered()) {
        const int kept = binding->FilterIndex();
        try {
            for (bool on = binding->GoToFilterIndex(0); on; on = binding->GoToFilterIndex(binding->FilterIndex() + 1))
                add();
        } catch (...) {
            binding->GoToFilterIndex(kept);
            throw;
        }
        binding->GoToFilterIndex(kept);
    } else {
        // The cursor position at call time is kept so the dataset can be put back afterwards. An
        // unfiltered walk starts at the binding's remembered position if it has one, and at the
        // first record otherwise.
        const TZrBookmark current = ds.GetBookmark();
        try {
            if (const auto remembered = binding->RememberedPosition())
                ds.GotoBookmark(*remembered);
            else
                ds.First();
            // With IterationMark set, the walk stops right after adding the record the cursor
            // stood on at call time. For example, starting at the first record with the cursor on
            // the third, three records are added.
            const bool mark = binding->IterationMark;
            TZrBookmark reached = ds.GetBookmark();
            while (!ds.Eof()) {
                add();
                if (mark && reached == current)
                    break;
                ds.Next();
                reached = ds.GetBookmark();
            }
        } catch (...) {
            ds.GotoBookmark(current);
            throw;
        }
        ds.GotoBookmark(current);
    }
    aggregate->GetResult(result);
}

void TZrFunctionManger::CallBuiltIn(const TZrFunctionItem &item, const QString *args, TZrVariant &result)
{
    if (SameName(item.Name, QStringLiteral("LineNo"))) {
        // LineNo returns the row counter kept under the trimmed name.
        result = TZrVariant(ZrDataRecNo().GetRecNo(args[0].trimmed()));
        return;
    }
    // Cell: only literal numbers are accepted; an expression fails to convert.
    const qint64 row = ZrOps::Subtract(TZrVariant(args[0]), TZrVariant(1)).ToInteger();
    const qint64 column = ZrOps::Subtract(TZrVariant(args[1]), TZrVariant(1)).ToInteger();
    if (row < 0 || column < 0 || row > INT_MAX || column > INT_MAX)
        return;
    TZrVariant value;
    // result is left unchanged when the report has no cell at that position.
    if (Report->CellValue(int(row), int(column), value))
        result = value;
}

QStringList TZrFunctionManger::GetCategories()
{
    return {QStringLiteral("字符串"), QStringLiteral("数学"), QStringLiteral("日期/时间"), QStringLiteral("合计"),
            QStringLiteral("条件合计"), QStringLiteral("系统"), QStringLiteral("其它")};
}

void TZrFunctionManger::GetFunctionsOfCategory(const QString &category, QStringList &names,
                                               QStringList &descriptions) const
{
    names.clear();
    descriptions.clear();
    // An empty category lists every function. A caption not found in GetCategories leaves both
    // lists empty.
    const int index = category.isEmpty() ? -1 : int(GetCategories().indexOf(category.toUpper()));
    if (!category.isEmpty() && index < 0)
        return;
    for (const TZrFunctionItem &item : m_items) {
        if (index >= 0 && item.Category != index)
            continue;
        names << item.Name;
        descriptions << item.ArgText + QLatin1Char('~') + item.Help;
    }
}

TZrFunctionManger &ZrFunctionManager()
{
    // A function-local static, built on the first call and shared by every report.
    static TZrFunctionManger manager;
    return manager;
}
