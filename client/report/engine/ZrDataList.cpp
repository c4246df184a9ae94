/*
 * Keeps named data items, each wrapping a data set with a display name, a remembered bookmark and
 * an optional filter. Filtering evaluates an expression on every record once, caching bookmark and
 * value pairs under the expression's text, so later filters on the same expression with other test
 * values reuse the cache without walking the set. While filtered, FirstRecord, AtEnd and
 * NextRecord step through the selected bookmarks instead of the set. ZrResolveName turns
 * "table.field" names into values, then falls back to report and common variables.
 */
#include "ZrDataList.h"

#include "ZrParser.h"
#include "ZrVariables.h"

namespace {

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

void TZrDataItem::SetDataSet(TZrDataSet *value)
{
    // A display name that is empty or still equals the old data set's name follows the new data
    // set; one set by hand is kept.
    if (value && (m_dispName.isEmpty() || (m_dataSet && SameName(m_dispName, m_dataSet->Name()))))
        m_dispName = value->Name();
    m_dataSet = value;
}

void TZrDataItem::SetDispName(const QString &value)
{
    if (!value.isEmpty())
        m_dispName = value;
    else if (m_dataSet)
        m_dispName = m_dataSet->Name();
}

void TZrDataItem::RememberPosition()
{
    m_remembered.reset();
    if (m_dataSet)
        m_remembered = m_dataSet->GetBookmark();
}

void TZrDataItem::SetFilter(TZrParser &parser, const QString &expr, const TZrVariant &value)
{
    // A null value makes the expression a condition tested for truth; any other value selects
    // records whose result equals it.
    if (value.IsNull())
        Select(parser, expr, [](const TZrVariant &v) { return v.ToBoolean(); });
    else
        SetFilterEqual(parser, expr, value);
}

void TZrDataItem::SetFilterEqual(TZrParser &parser, const QString &expr, const TZrVariant &value)
{
    Select(parser, expr, [&value](const TZrVariant &v) { return v == value; });
}

void TZrDataItem::Select(TZrParser &parser, const QString &expr, const std::function<bool(const TZrVariant &)> &selected)
{
    m_positions.clear();
    m_filtered = false;
    // The walk runs only when the cache is empty or holds another expression (ignoring case);
    // otherwise cached pairs are retested without moving the data set. A failing expression clears
    // the cache and leaves the item unfiltered.
    if (m_cache.empty() || !SameName(m_cacheExpr, expr)) {
        ClearFilterCache();
        m_cacheExpr = expr;
        try {
            for (m_dataSet->First(); !m_dataSet->Eof(); m_dataSet->Next()) {
                const TZrVariant v = parser.Calculate(expr);
                const TZrBookmark here = m_dataSet->GetBookmark();
                m_cache.push_back({here, v});
                if (selected(v))
                    m_positions.push_back(here);
            }
        } catch (...) {
            ClearFilterCache();
            throw;
        }
    } else {
        for (const TFilterInfo &entry : m_cache)
            if (selected(entry.value))
                m_positions.push_back(entry.bookmark);
    }
    m_filterIndex = 0;
    m_filtered = true;
    // With no selected record the cursor stays put and AtEnd is at once true.
    if (!m_positions.empty())
        m_dataSet->GotoBookmark(m_positions.front());
}

void TZrDataItem::ClearFilter()
{
    m_positions.clear();
    m_filterIndex = 0;
    m_filtered = false;
}

void TZrDataItem::ClearFilterCache()
{
    m_cache.clear();
    m_cacheExpr.clear();
}

std::vector<TZrBookmark> TZrDataItem::SwapFilterList(std::vector<TZrBookmark> list)
{
    // The filter index is left as it was.
    std::swap(list, m_positions);
    m_filtered = true;
    return list;
}

bool TZrDataItem::GoToFilterIndex(int index)
{
    if (!IsFiltered() || index < 0 || index >= int(m_positions.size()))
        return false;
    m_filterIndex = index;
    m_dataSet->GotoBookmark(m_positions[index]);
    return true;
}

void TZrDataItem::FirstRecord()
{
    if (IsFiltered())
        GoToFilterIndex(0);
    else if (m_dataSet)
        m_dataSet->First();
}

bool TZrDataItem::AtEnd() const
{
    if (IsFiltered())
        return m_filterIndex >= int(m_positions.size());
    return !m_dataSet || m_dataSet->Eof();
}

void TZrDataItem::NextRecord()
{
    if (AtEnd())
        return;
    if (IsFiltered()) {
        // Stepping past the last bookmark leaves the cursor on it while AtEnd turns true.
        if (++m_filterIndex < int(m_positions.size()))
            m_dataSet->GotoBookmark(m_positions[m_filterIndex]);
    } else {
        m_dataSet->Next();
    }
}

void TZrDataItem::Reset()
{
    IterationMark = false;
    ForgetPosition();
    ClearFilter();
    ClearFilterCache();
}

TZrDataItem &TZrDataList::AddDataSet(const QString &name, TZrDataSet *dataSet)
{
    // An item found by display or data-set name is reused; the name is set before the data set so
    // SetDataSet keeps it, and an empty name lets the data set's name take over.
    TZrDataItem *item = FindItem(name);
    if (!item) {
        m_items.push_back(std::make_unique<TZrDataItem>());
        item = m_items.back().get();
    }
    item->SetDispName(name);
    item->SetDataSet(dataSet);
    return *item;
}

TZrDataItem *TZrDataList::FindItem(const QString &name)
{
    for (const auto &item : m_items)
        if (SameName(item->DispName(), name) || (item->DataSet() && SameName(item->DataSet()->Name(), name)))
            return item.get();
    return nullptr;
}

TZrDataItem &TZrDataList::ItemByName(const QString &name)
{
    if (TZrDataItem *item = FindItem(name))
        return *item;
    throw EZrError(QStringLiteral("数据列表参数错误！"));
}

void TZrDataList::ResetAll()
{
    for (const auto &item : m_items)
        item->Reset();
}

int TZrDataList::FindField(const QString &text, TZrDataItem **item)
{
    *item = nullptr;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return -1;
    // Splits at the first dot; the field part is trimmed and limited to 255 characters, and item
    // is set only when the field is found.
    TZrDataItem *found = FindItem(text.left(dot));
    if (!found || !found->DataSet())
        return -1;
    const int field = found->DataSet()->FindField(text.mid(dot + 1).trimmed().left(255));
    if (field >= 0)
        *item = found;
    return field;
}

bool ZrResolveName(TZrDataList &dataSets, TZrVariants &reportVariables, const QString &name, TZrVariant &value)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        // Tables match only by display name here; the first with a data set decides, and when it
        // lacks the field the lookup falls to the variables. A trailing '$' asks for display text.
        const QStringView table = QStringView(name).left(dot);
        QStringView field = QStringView(name).mid(dot + 1).left(255);
        const bool displayText = field.endsWith(QLatin1Char('$'));
        if (displayText)
            field.chop(1);
        for (int i = 0; i < dataSets.Count(); ++i) {
            TZrDataItem &item = dataSets.GetItem(i);
            if (!item.DataSet() || item.DispName().compare(table, Qt::CaseInsensitive) != 0)
                continue;
            TZrDataSet &ds = *item.DataSet();
            const int f = ds.FindField(field);
            if (f < 0)
                break;
            // Blob fields and null string fields give empty text; other null fields give 0.
            if (displayText) {
                value = TZrVariant(ds.DisplayText(f));
            } else if (ds.FieldKind(f) == TZrFieldKind::fkBlob) {
                value = TZrVariant(QString());
            } else {
                const QVariant v = ds.Value(f);
                if (!v.isNull())
                    value = TZrVariant::FromQVariant(v);
                else if (ds.FieldKind(f) == TZrFieldKind::fkString)
                    value = TZrVariant(QString());
                else
                    value = TZrVariant(0);
            }
            return true;
        }
    }
    // The whole name, dot included, is tried as a report variable and then as a common variable.
    if (const TZrVarItem *item = reportVariables.FindItem(name)) {
        value = item->Value;
        return true;
    }
    return ZrCommonVariables().GetVariable(name, value);
}
