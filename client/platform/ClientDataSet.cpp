/*
 * An in-memory data set: rows sit in m_rows, m_view lists the storage rows that pass the filter in
 * index order, m_pos is the cursor into m_view, and m_buffer holds the record being edited. Rows
 * come either from a server provider (Open, DoGetRecords, then SetData) or from local field
 * definitions (CreateDataSet). Edit or Append fill the buffer, and Post writes it into storage and
 * rebuilds the view. Every move first calls CheckBrowseMode, which posts a pending edit. Provider
 * calls turn TParams into wire requests and copy the parameters the server returns back into them.
 */
#include "ClientDataSet.h"
#include "SocketConnection.h"

#include "GbkText.h"

#include "Messages.h"

#include <algorithm>
#include <numeric>

namespace {

// A wire type outside these cases becomes ftUnknown.
TFieldType FromWire(wire::FieldType t)
{
    switch (t) {
    case wire::FieldType::Integer:
        return TFieldType::ftInteger;
    case wire::FieldType::Float:
        return TFieldType::ftFloat;
    case wire::FieldType::Text:
        return TFieldType::ftString;
    case wire::FieldType::DateTime:
        return TFieldType::ftDateTime;
    case wire::FieldType::Boolean:
        return TFieldType::ftBoolean;
    case wire::FieldType::Bytes:
        return TFieldType::ftBlob;
    case wire::FieldType::Decimal:
        return TFieldType::ftBCD;
    }
    return TFieldType::ftUnknown;
}

// Several local types share one wire type, so a round trip can change the type. For example,
// ftSmallint goes out as Integer and comes back as ftInteger, and ftDate comes back as ftDateTime.
wire::FieldType ToWire(TFieldType t)
{
    switch (t) {
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
        return wire::FieldType::Integer;
    case TFieldType::ftFloat:
        return wire::FieldType::Float;
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return wire::FieldType::Decimal;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return wire::FieldType::DateTime;
    case TFieldType::ftBoolean:
        return wire::FieldType::Boolean;
    case TFieldType::ftBlob:
        return wire::FieldType::Bytes;
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
    case TFieldType::ftUnknown:
        break;
    }
    return wire::FieldType::Text;
}

// UnpackParams indexes this array by the integer value of wire::ParamDirection, so its order has
// to follow that enum's order.
const TParamType kParamTypes[] = {TParamType::ptInput, TParamType::ptOutput, TParamType::ptInputOutput,
                                  TParamType::ptResult};

wire::ParamDirection ToWire(TParamType t)
{
    switch (t) {
    case TParamType::ptOutput:
        return wire::ParamDirection::Output;
    case TParamType::ptInputOutput:
        return wire::ParamDirection::InputOutput;
    case TParamType::ptResult:
        return wire::ParamDirection::Result;
    // ptInput and any other type not listed go out as Input.
    default:
        return wire::ParamDirection::Input;
    }
}

QList<wire::Param> PackParams(const TParams &params)
{
    QList<wire::Param> out;
    out.reserve(params.Count());
    for (int i = 0; i < params.Count(); ++i) {
        const TParam &p = params[i];
        out.append({p.Name, ToWire(p.DataType), ToWire(p.ParamType), p.Value});
    }
    return out;
}

void UnpackParams(const QList<wire::Param> &in, TParams &params)
{
    // The old parameters are dropped first, so after this call params holds exactly the server's
    // list, and an empty list leaves none.
    params.Clear();
    for (const wire::Param &w : in) {
        TParam &p = params.CreateParam(FromWire(w.type), w.name, kParamTypes[int(w.direction)]);
        p.Value = w.value;
    }
}

bool IsTextType(TFieldType t)
{
    // Only these two types count as text for partial-key Locate and for the GBK sort.
    return t == TFieldType::ftString || t == TFieldType::ftUnknown;
}

// Order of two values of a field: nulls first, then by the field's type.
int CompareValues(const QVariant &a, const QVariant &b, TFieldType type, Qt::CaseSensitivity cs)
{
    // Both null gives 0. A null first value gives -1 and a null second value gives 1, so nulls
    // sort first.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftBoolean: {
        // Booleans compare as integers, so false sorts before true.
        const qint64 x = DataValue::AsLargeInt(a), y = DataValue::AsLargeInt(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case TFieldType::ftFloat: {
        const double x = DataValue::AsFloat(a), y = DataValue::AsFloat(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD: {
        const Decimal x = DataValue::AsCurrency(a), y = DataValue::AsCurrency(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case TFieldType::ftDateTime: {
        const QDateTime x = DataValue::AsDateTime(a), y = DataValue::AsDateTime(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    default:
        // Types not listed above, such as ftSmallint or ftDate, compare by their text.
        return DataValue::AsString(a).compare(DataValue::AsString(b), cs);
    }
}

// For example, "a; ;b;" gives ["a", "b"]: empty and blank names are dropped and the rest are
// trimmed.
QStringList SplitNames(const QString &names)
{
    QStringList out;
    for (const QString &n : names.split(u';', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            out << n.trimmed();
    return out;
}

} // namespace

TClientDataSet::TClientDataSet(QObject *owner) : QObject(owner) {}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::AddFieldDef(const QString &name, TFieldType type, int size)
{
    // Only the definition is kept; the field objects are built by CreateDataSet.
    m_fieldDefs.emplace_back(name, type, size);
}

void TClientDataSet::MakeFields(const std::vector<std::tuple<QString, TFieldType, int>> &defs)
{
    // The old fields are replaced, and each new one gets its position as Index.
    m_fields.clear();
    for (const auto &[name, type, size] : defs)
        m_fields.push_back(std::make_unique<TField>(this, name, type, size, int(m_fields.size())));
}

void TClientDataSet::CreateDataSet()
{
    Close();
    MakeFields(m_fieldDefs);
    // A new data set starts with one storage column per field and no rows.
    m_rows.reset(FieldCount());
    m_state = TDataSetState::dsBrowse;
    // The filter is compiled after the fields exist, because it resolves names through FindField.
    CompileFilter();
    // With no row to keep, the cursor goes to the first row, or -1 when there are none.
    RebuildView(-1);
}

void TClientDataSet::SetData(wire::DataPacket packet)
{
    Close();
    std::vector<std::tuple<QString, TFieldType, int>> defs;
    defs.reserve(size_t(packet.fields.size()));
    for (const wire::FieldDef &f : packet.fields)
        defs.emplace_back(f.name, FromWire(f.type), f.size);
    MakeFields(defs);
    // The packet's rows are moved in; the packet is left spent.
    TakeRows(packet);
    m_state = TDataSetState::dsBrowse;
    CompileFilter();
    RebuildView(-1);
}

void TClientDataSet::Open()
{
    // Opening an open data set does nothing, even if the provider or query has changed.
    if (Active())
        return;
    // With a provider, the first packet of PacketRecords rows is fetched and becomes the data.
    if (!ProviderName.isEmpty() && RemoteServer) {
        SetData(DoGetRecords(PacketRecords, CommandText, Params));
        return;
    }
    // Without a provider, the data set needs local field definitions.
    if (m_fieldDefs.empty())
        throw EDatabaseError(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));
    CreateDataSet();
}

int TClientDataSet::GetNextPacket()
{
    CheckBrowseMode();
    // A PacketRecords of 0 or less fetches nothing and returns 0.
    if (PacketRecords <= 0)
        return 0;
    wire::DataPacket packet = DoGetRecords(PacketRecords, CommandText, Params);
    const qsizetype from = m_rows.rowCount();
    TakeRows(packet);
    // The view is rebuilt only when rows arrived, keeping the cursor on its row. For example, 100
    // rows before and 150 after returns 50.
    if (m_rows.rowCount() > from)
        RebuildView(CurrentRow());
    return int(m_rows.rowCount() - from);
}

void TClientDataSet::CloseProvider()
{
    wire::Request r;
    r.call = wire::Call::CloseRows;
    r.provider = ProviderName;
    // This only tells the server to close the provider's rows; the local data stays as it is.
    Server().Call(std::move(r));
}

void TClientDataSet::Close()
{
    if (!Active())
        return;
    // m_fieldDefs, m_filterText, m_filtered and m_indexFieldNames survive, so the next open
    // applies them again.
    m_state = TDataSetState::dsInactive;
    m_rows.reset(0);
    m_view.clear();
    m_fields.clear();
    m_buffer.clear();
    m_filter = TFilterExpression();
    m_indexFields.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    // AfterClose runs only when an active data set is closed.
    if (AfterClose)
        AfterClose(*this);
}

void TClientDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

TField &TClientDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("Field index out of range"));
    return *m_fields[size_t(index)];
}

TField *TClientDataSet::FindField(const QString &name) const
{
    // Names match without regard to case, and the first match wins when names repeat.
    for (const auto &f : m_fields)
        if (f->FieldName.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField &TClientDataSet::FieldByName(const QString &name) const
{
    if (TField *f = FindField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

int TClientDataSet::CurrentRow() const
{
    // Maps the cursor through the view to a storage row, or -1 when there is none.
    return m_pos >= 0 && m_pos < int(m_view.size()) ? m_view[size_t(m_pos)] : -1;
}

QVariant TClientDataSet::FieldValue(int index) const
{
    // While editing, reads come from the buffer, so unposted changes are visible.
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return m_buffer.value(index);
    const int row = CurrentRow();
    return row < 0 || index < 0 || index >= FieldCount() ? QVariant() : m_rows.value(row, index);
}

QString TClientDataSet::FieldText(int index) const
{
    const int row = CurrentRow();
    qsizetype size = 0;
    // In browse mode the store's UTF-8 bytes are read directly when it has them; otherwise the
    // value is turned into text, which is also how the edit buffer is read.
    const char *utf8 = m_state == TDataSetState::dsBrowse && row >= 0 ? m_rows.utf8(row, index, size) : nullptr;
    return utf8 ? QString::fromUtf8(utf8, size) : DataValue::AsString(FieldValue(index));
}

void TClientDataSet::SetFieldValue(int index, const QVariant &value)
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    m_buffer[index] = value;
}

void TClientDataSet::CheckBrowseMode()
{
    CheckActive();
    // Any move or view change posts a pending edit first, so moving away never discards it.
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        Post();
}

void TClientDataSet::First()
{
    CheckBrowseMode();
    // On an empty view the cursor is -1 and both Eof and Bof are true.
    m_pos = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
}

void TClientDataSet::Last()
{
    CheckBrowseMode();
    m_pos = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
}

void TClientDataSet::Next()
{
    CheckBrowseMode();
    // Eof is set only by a failed move past the last row, so a First / !Eof / Next loop over 3
    // rows visits positions 0, 1 and 2, then stops.
    if (m_pos + 1 < int(m_view.size())) {
        ++m_pos;
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void TClientDataSet::Prior()
{
    CheckBrowseMode();
    if (m_pos > 0) {
        --m_pos;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

int TClientDataSet::RecNo() const
{
    // Numbers are 1-based: 0 while inserting, and 0 on an empty view because m_pos is -1.
    return m_state == TDataSetState::dsInsert ? 0 : m_pos + 1;
}

void TClientDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    if (recNo < 1 || recNo > int(m_view.size()))
        throw EDatabaseError(QStringLiteral("%1: Record not found").arg(objectName()));
    m_pos = recNo - 1;
    m_eof = m_bof = false;
}

bool TClientDataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    const QStringList names = SplitNames(keyFields);
    // Several key fields need a list of values; a single field takes keyValues as its one value.
    const QVariantList values = names.size() > 1 ? keyValues.toList() : QVariantList{keyValues};
    if (values.size() != names.size())
        throw EDatabaseError(QStringLiteral("%1: Locate needs one value per key field").arg(objectName()));
    std::vector<const TField *> fields;
    for (const QString &n : names)
        fields.push_back(&FieldByName(n));
    const Qt::CaseSensitivity cs = options.CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;

    // The search walks the view, so the filter and sort order apply and the first match wins.
    for (size_t v = 0; v < m_view.size(); ++v) {
        const int row = m_view[v];
        bool match = true;
        for (size_t k = 0; k < fields.size() && match; ++k) {
            const QVariant cell = m_rows.value(row, fields[k]->Index);
            const QVariant &want = values[qsizetype(k)];
            // A null matches only a null.
            if (cell.isNull() || want.isNull()) {
                match = cell.isNull() && want.isNull();
            } else if (IsTextType(fields[k]->DataType) && options.PartialKey) {
                match = DataValue::AsString(cell).startsWith(DataValue::AsString(want), cs);
            } else {
                // A value that cannot be converted to the field's type counts as no match rather
                // than an error.
                try {
                    match = CompareValues(cell, DataValue::Coerce(want, fields[k]->DataType),
                                          fields[k]->DataType, cs) == 0;
                } catch (const EDatabaseError &) {
                    match = false;
                }
            }
        }
        // The cursor moves only when a match is found; otherwise it stays where it was.
        if (match) {
            m_pos = int(v);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

void TClientDataSet::Append()
{
    CheckBrowseMode();
    // The new record starts with one null value per field.
    m_buffer = QVariantList(qsizetype(m_fields.size()));
    m_state = TDataSetState::dsInsert;
}

void TClientDataSet::Edit()
{
    CheckActive();
    // Calling Edit while already editing keeps the current buffer.
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return;
    const int row = CurrentRow();
    if (row < 0) {
        Append();   // editing an empty data set starts a new record, as the platform does
        return;
    }
    m_buffer = m_rows.row(row);
    m_state = TDataSetState::dsEdit;
}

void TClientDataSet::Post()
{
    CheckActive();
    int row = -1;
    if (m_state == TDataSetState::dsInsert) {
        // A new record goes to the end of storage; RebuildView then puts the cursor wherever the
        // sort places it, or on the first row if the filter hides it.
        m_rows.appendRow(m_buffer);
        row = int(m_rows.rowCount()) - 1;
    } else if (m_state == TDataSetState::dsEdit) {
        row = CurrentRow();
        // Only fields whose value or type changed are written back.
        for (int f = 0; f < FieldCount(); ++f)
            if (const QVariant old = m_rows.value(row, f); m_buffer[f].metaType() != old.metaType() || m_buffer[f] != old)
                m_rows.setValue(row, f, m_buffer[f]);
    } else {
        // In browse mode Post does nothing.
        return;
    }
    m_buffer.clear();
    m_state = TDataSetState::dsBrowse;
    // The cursor follows the posted row if it is still visible.
    RebuildView(row);
}

void TClientDataSet::Cancel()
{
    // Cancel drops the buffer; storage was never touched.
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert) {
        m_buffer.clear();
        m_state = TDataSetState::dsBrowse;
    }
}

void TClientDataSet::Delete()
{
    CheckActive();
    // Deleting during an insert only drops the unposted record.
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // Pending edits are discarded, not posted, before the row is removed.
    Cancel();
    const int row = CurrentRow();
    if (row < 0)
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    const int pos = m_pos;
    m_rows.removeRow(row);
    RebuildView(-1);
    // The cursor stays on the same position, which is now the next row. Deleting position 2 of 5
    // leaves it at 2 of 4; deleting position 4 of 5 leaves it at 3 with Eof set.
    m_pos = m_view.empty() ? -1 : std::min(pos, int(m_view.size()) - 1);
    m_eof = m_view.empty() || pos >= int(m_view.size());
    m_bof = m_view.empty();
}

void TClientDataSet::EmptyDataSet()
{
    CheckActive();
    Cancel();
    // Fields are kept and all rows are removed.
    m_rows.reset(FieldCount());
    RebuildView(-1);
}

void TClientDataSet::SetFilter(const QString &text)
{
    m_filterText = text;
    // When the data set is inactive, the text is only stored and is compiled when it opens.
    if (Active()) {
        CheckBrowseMode();
        CompileFilter();
        RebuildView(CurrentRow());
    }
}

void TClientDataSet::SetFiltered(bool on)
{
    m_filtered = on;
    if (Active()) {
        CheckBrowseMode();
        // Turning the filter on or off reuses the compiled filter.
        RebuildView(CurrentRow());
    }
}

void TClientDataSet::SetFilterOptions(TFilterOptions options)
{
    m_filterOptions = options;
    // The filter is recompiled through SetFilter so the new options take effect.
    SetFilter(m_filterText);
}

void TClientDataSet::CompileFilter()
{
    // Names are resolved through FindField; an unknown name reaches the parser as a null field.
    m_filter = TFilterExpression::Parse(
        m_filterText, [this](const QString &n) { return static_cast<const TField *>(FindField(n)); },
        m_filterOptions);
}

void TClientDataSet::SetIndexFieldNames(const QString &names)
{
    m_indexFieldNames = names;
    if (Active()) {
        CheckBrowseMode();
        // An unknown index field name throws from RebuildView.
        RebuildView(CurrentRow());
    }
}

bool TClientDataSet::RecordVisible(int row) const
{
    // With filtering off, every row is visible. An index outside the fields reads as null.
    return !m_filtered || m_filter.Matches([this, row](int i) {
        return i >= 0 && i < FieldCount() ? m_rows.value(row, i) : QVariant();
    });
}

void TClientDataSet::TakeRows(wire::DataPacket &packet)
{
    // Close leaves storage with no columns, so the first packet after opening resets it; later
    // packets with the same fields are appended.
    if (m_rows.columnCount() != FieldCount())
        m_rows.reset(FieldCount());
    // A packet can carry rows in columnar form, as a row list, or both. The columnar part is taken
    // only when its column count matches the fields.
    if (packet.columns.columnCount() == FieldCount())
        m_rows.append(std::move(packet.columns));
    for (const QVariantList &row : std::as_const(packet.rows))
        m_rows.appendRow(row);
}

void TClientDataSet::RebuildView(int keepRow)
{
    // Index fields are looked up again on every rebuild, so a name change takes effect here.
    m_indexFields.clear();
    for (const QString &n : SplitNames(m_indexFieldNames))
        m_indexFields.push_back(FieldByName(n).Index);

    m_view.clear();
    m_view.reserve(size_t(m_rows.rowCount()));
    // An empty filter costs nothing even when filtering is on.
    const bool filtering = m_filtered && !m_filter.IsEmpty();
    for (int i = 0; i < int(m_rows.rowCount()); ++i)
        if (!filtering || RecordVisible(i))
            m_view.push_back(i);
    if (!m_indexFields.empty()) {
        // Texts sort by their GBK bytes (Chinese in pinyin order of the first level), as the
        // server's collation sorts them; the keys, and the values of the other key fields,
        // are made once per sort.
        std::vector<std::vector<QByteArray>> gbkKeys(m_indexFields.size());
        // Key values are cached per key and indexed by storage row, so the sort never reads
        // storage again.
        std::vector<std::vector<QVariant>> values(m_indexFields.size());
        for (size_t k = 0; k < m_indexFields.size(); ++k) {
            const int f = m_indexFields[k];
            values[k].resize(size_t(m_rows.rowCount()));
            for (int row : m_view)
                values[k][size_t(row)] = m_rows.value(row, f);
            // Only text keys get GBK bytes; the other key types compare through CompareValues.
            if (!IsTextType(m_fields[size_t(f)]->DataType))
                continue;
            gbkKeys[k].resize(size_t(m_rows.rowCount()));
            for (int row : m_view)
                gbkKeys[k][size_t(row)] = ToGbk(DataValue::AsString(values[k][size_t(row)]));
        }
        // The stable sort keeps storage order among rows whose keys are equal.
        std::stable_sort(m_view.begin(), m_view.end(), [this, &gbkKeys, &values](int a, int b) {
            for (size_t k = 0; k < m_indexFields.size(); ++k) {
                const int f = m_indexFields[k];
                const QVariant &x = values[k][size_t(a)];
                const QVariant &y = values[k][size_t(b)];
                int c;
                // Nulls and non-text keys go through CompareValues, which puts nulls first.
                if (gbkKeys[k].empty() || x.isNull() || y.isNull())
                    c = CompareValues(x, y, m_fields[size_t(f)]->DataType, Qt::CaseSensitive);
                else
                    c = gbkKeys[k][size_t(a)].compare(gbkKeys[k][size_t(b)]);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    }
    const auto it = std::find(m_view.begin(), m_view.end(), keepRow);
    // The cursor goes to keepRow when it is still in the view, otherwise to the first row. Eof and
    // Bof are true only when the view is empty.
    m_pos = it != m_view.end() ? int(it - m_view.begin()) : (m_view.empty() ? -1 : 0);
    m_eof = m_bof = m_view.empty();
}

// Provider calls.

wire::DataPacket TClientDataSet::DataRequest(const QVariant &data)
{
    wire::Request r;
    r.call = wire::Call::DataRequest;
    r.provider = ProviderName;
    r.args = {data};
    wire::Answer a = Server().CallForRows(std::move(r), wire::RowForm::Columns);
    // An answer without a packet gives an empty packet.
    return a.packet ? std::move(*a.packet) : wire::DataPacket{};
}

void TClientDataSet::FetchParams()
{
    // Replaces Params with the parameters the server describes for the provider.
    GetParamsWith(Params, QVariant());
}

void TClientDataSet::Execute()
{
    DoExecute(Params);
}

wire::DataPacket TClientDataSet::DoGetRecords(int count, const QString &commandText, TParams &params)
{
    return GetRecordsWith(count, commandText, params, QVariant());
}

QVariant TClientDataSet::DoRowRequest(const QVariant &row, int requestType, const QVariant &ownerData)
{
    return RowRequestWith(row, requestType, ownerData);
}

void TClientDataSet::DoExecute(TParams &params)
{
    ExecuteWith(CommandText, params, QVariant());
}

TSocketConnection &TClientDataSet::Server() const
{
    // Any provider call without a provider name or remote server throws here.
    if (!RemoteServer || ProviderName.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: Missing data provider or remote server").arg(objectName()));
    return RemoteServer->Ready();
}

wire::DataPacket TClientDataSet::GetRecordsWith(int count, const QString &commandText, TParams &params,
                                                const QVariant &ownerData)
{
    wire::Request r;
    r.call = wire::Call::GetRecords;
    r.provider = ProviderName;
    r.count = count;
    r.commandText = commandText;
    r.params = PackParams(params);
    r.ownerData = ownerData;
    // A negative count goes through CallForRows; any other count goes through Call.
    wire::Answer a = count < 0 ? Server().CallForRows(std::move(r), wire::RowForm::Columns)
                               : Server().Call(std::move(r), wire::RowForm::Columns);
    // Params are replaced only when the answer carries some, so a fetch without output parameters
    // keeps the caller's values.
    if (!a.params.isEmpty())
        UnpackParams(a.params, params);
    return a.packet ? std::move(*a.packet) : wire::DataPacket{};
}

QVariant TClientDataSet::RowRequestWith(const QVariant &row, int requestType, const QVariant &ownerData)
{
    wire::Request r;
    r.call = wire::Call::RowRequest;
    r.provider = ProviderName;
    r.args = {row, requestType};
    r.ownerData = ownerData;
    return Server().Call(std::move(r)).result;
}

// Builds the request without sending it, so it can be read without contacting the server.
wire::Request TClientDataSet::ExecuteRequestWith(const QString &commandText, const TParams &params,
                                                 const QVariant &ownerData) const
{
    wire::Request r;
    r.call = wire::Call::Execute;
    r.provider = ProviderName;
    r.commandText = commandText;
    r.params = PackParams(params);
    r.ownerData = ownerData;
    return r;
}

void TClientDataSet::ExecuteWith(const QString &commandText, TParams &params, const QVariant &ownerData)
{
    // After running the command, Params holds whatever parameters the server returned, even none.
    UnpackParams(Server().Call(ExecuteRequestWith(commandText, params, ownerData)).params, params);
}

void TClientDataSet::GetParamsWith(TParams &params, const QVariant &ownerData)
{
    wire::Request r;
    r.call = wire::Call::GetParams;
    r.provider = ProviderName;
    r.ownerData = ownerData;
    UnpackParams(Server().Call(std::move(r)).params, params);
}
