/*
 * Implements the engine's data-set interface in two ways. One wraps a TClientDataSet, where
 * bookmarks are record numbers and RecordCount + 1 stands for the end. The other holds rows in
 * memory, where a bookmark is an index into the list of visible rows. The shared DisplayText and
 * FindField work only through the virtual field accessors. The memory set keeps every appended row
 * but exposes only those in m_visible; with a master link, First rebuilds that list from the
 * master's current record, so the master must be positioned before its detail is walked.
 */
#include "ZrDataSet.h"

#include "ClientDataSet.h"
#include "ZrVariant.h"

QString TZrDataSet::DisplayText(int field) const
{
    // Blob fields and Null values both give empty text; other values take TZrVariant's text form.
    if (FieldKind(field) == TZrFieldKind::fkBlob)
        return QString();
    const QVariant v = Value(field);
    return v.isNull() ? QString() : TZrVariant::FromQVariant(v).ToText();
}

int TZrDataSet::FindField(QStringView name) const
{
    const int n = FieldCount();
    // All labels are searched before any name, so a label beats another field's name: with field 0
    // named "amt" and labelled "x", and field 1 named "x", FindField("X") gives 0.
    for (int i = 0; i < n; ++i)
        if (QStringView(DisplayLabel(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < n; ++i)
        if (QStringView(FieldName(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- TZrClientDataSet --------------------------------------------------------------------

QString TZrClientDataSet::Name() const { return m_dataSet->objectName(); }

void TZrClientDataSet::Open()
{
    if (!m_dataSet->Active())
        m_dataSet->Open();
}

int TZrClientDataSet::FieldCount() const { return m_dataSet->FieldCount(); }

QString TZrClientDataSet::FieldName(int field) const { return m_dataSet->Fields(field).FieldName; }

TZrFieldKind TZrClientDataSet::FieldKind(int field) const
{
    switch (m_dataSet->Fields(field).DataType) {
    // Every data type not listed here, the integer and float kinds among them, falls to fkNumber.
    case ftString: case ftWideString: case ftMemo: case ftUnknown:
        return TZrFieldKind::fkString;
    case ftBoolean:
        return TZrFieldKind::fkBoolean;
    case ftDate: case ftTime: case ftDateTime:
        return TZrFieldKind::fkDateTime;
    case ftBlob:
        return TZrFieldKind::fkBlob;
    default:
        return TZrFieldKind::fkNumber;
    }
}

QVariant TZrClientDataSet::Value(int field) const { return m_dataSet->Fields(field).Value(); }
void TZrClientDataSet::First() { m_dataSet->First(); }
void TZrClientDataSet::Next() { m_dataSet->Next(); }
void TZrClientDataSet::Prior() { m_dataSet->Prior(); }
bool TZrClientDataSet::Eof() const { return m_dataSet->Eof(); }

TZrBookmark TZrClientDataSet::GetBookmark() const
{
    // Past the last record the cursor is still on it; the end is one further.
    return m_dataSet->Eof() ? m_dataSet->RecordCount() + 1 : m_dataSet->RecNo();
}

void TZrClientDataSet::GotoBookmark(TZrBookmark bookmark)
{
    // Any bookmark past RecordCount goes to the end, so GetBookmark's RecordCount + 1 at Eof is
    // restored by Last and Next; a bookmark below 1 leaves the cursor where it is.
    if (bookmark > m_dataSet->RecordCount()) {
        m_dataSet->Last();
        m_dataSet->Next();
    } else if (bookmark >= 1) {
        m_dataSet->SetRecNo(bookmark);
    }
}

// ---- TZrMemoryDataSet --------------------------------------------------------------------

void TZrMemoryDataSet::AddField(const QString &name, TZrFieldKind kind, const QString &label)
{
    m_fields.push_back({name, label, kind});
}

void TZrMemoryDataSet::AppendRow(const QVariantList &values)
{
    m_rows.push_back(values);
    // A new row is visible at once, even under a master link, until the next ApplyLink filters the
    // rows again.
    m_visible.push_back(int(m_rows.size()) - 1);
}

void TZrMemoryDataSet::SetMasterLink(TZrDataSet *master, const QString &masterField, const QString &detailField)
{
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    ApplyLink();
}

QString TZrMemoryDataSet::DisplayLabel(int field) const
{
    const Field &f = m_fields.at(field);
    return f.label.isEmpty() ? f.name : f.label;
}

QVariant TZrMemoryDataSet::Value(int field) const
{
    // Null comes back only when no row is visible; at Eof the index is clamped to the last visible
    // row, and a row shorter than the field list gives Null for the missing fields.
    if (Eof() && m_visible.empty())
        return QVariant();
    const QVariantList &row = m_rows[m_visible[qMin(m_pos, int(m_visible.size()) - 1)]];
    return field < row.size() ? row[field] : QVariant();
}

void TZrMemoryDataSet::ApplyLink()
{
    m_visible.clear();
    int masterIndex = -1, detailIndex = -1;
    if (m_master) {
        masterIndex = m_master->FindField(m_masterField);
        detailIndex = FindField(m_detailField);
    }
    // With no master, or when either field is not found, detailIndex stays -1 and every row
    // becomes visible.
    const QVariant key = masterIndex >= 0 ? m_master->Value(masterIndex) : QVariant();
    for (int r = 0; r < int(m_rows.size()); ++r) {
        // The values are compared as TZrVariant values; a row too short for the detail field reads
        // as a null QVariant.
        if (detailIndex >= 0 && TZrVariant::FromQVariant(m_rows[r].value(detailIndex)) != TZrVariant::FromQVariant(key))
            continue;
        m_visible.push_back(r);
    }
    // Rebuilding the list invalidates earlier bookmarks and puts the cursor on the first visible
    // row.
    m_pos = 0;
}

void TZrMemoryDataSet::First()
{
    ++m_moves;
    // The link is reapplied only here, so moving the master between walks changes the detail rows
    // on the next First.
    if (m_master)
        ApplyLink();
    m_pos = 0;
}

void TZrMemoryDataSet::Next()
{
    ++m_moves;
    // Stops at the list size, which is Eof; further calls only count the move.
    if (m_pos < int(m_visible.size()))
        ++m_pos;
}

void TZrMemoryDataSet::Prior()
{
    ++m_moves;
    if (m_pos > 0)
        --m_pos;
}

TZrBookmark TZrMemoryDataSet::GetBookmark() const { return m_pos; }

void TZrMemoryDataSet::GotoBookmark(TZrBookmark bookmark)
{
    ++m_moves;
    // Out-of-range bookmarks are clamped: with 3 visible rows, -1 gives 0 and 99 gives 3, which is
    // Eof.
    m_pos = qBound(0, bookmark, int(m_visible.size()));
}

bool TZrClientDataSet::WriteBlob(int field, const QByteArray &bytes)
{
    if (!m_dataSet->Active() || field < 0 || field >= m_dataSet->FieldCount())
        return false;
    // Only browse state is moved into edit; edit and insert are left as they are, and posting
    // stays with the caller.
    if (m_dataSet->State() == TDataSetState::dsBrowse)
        m_dataSet->Edit();
    m_dataSet->Fields(field).SetValue(bytes);
    return true;
}

void TZrClientDataSet::Post()
{
    const TDataSetState state = m_dataSet->State();
    // In browse state there is nothing to post, so nothing happens.
    if (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert)
        m_dataSet->Post();
}

bool TZrMemoryDataSet::WriteBlob(int field, const QByteArray &bytes)
{
    if (m_visible.empty() || field < 0 || field >= FieldCount())
        return false;
    // Writes to the current visible row, or to the last one at Eof, padding with Nulls first: a
    // row of 2 values written at field 4 grows to 5.
    QVariantList &row = m_rows[m_visible[qMin(m_pos, int(m_visible.size()) - 1)]];
    while (row.size() <= field)
        row.append(QVariant());
    row[field] = bytes;
    return true;
}
