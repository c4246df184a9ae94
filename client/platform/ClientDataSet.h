#pragma once
// The in-memory client data set: typed fields, a cursor over the records in index order and
// through the filter, edits, parameters, and the rows of a provider of the application server.

#include "DataFields.h"
#include "FilterExpression.h"
#include "PacketColumns.h"

#include <QObject>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace wire { struct DataPacket; struct Request; }
class TSocketConnection;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

struct TLocateOptions
{
    bool CaseInsensitive = false;
    bool PartialKey = false;
};

class TClientDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TClientDataSet(QObject *owner = nullptr);
    ~TClientDataSet() override;

    // Structure of a data set made in code: add the definitions, then CreateDataSet.
    void AddFieldDef(const QString &name, TFieldType type, int size = 0);
    void CreateDataSet();

    // Installs a data packet as the data set's data (opens it, first record current).
    void SetData(wire::DataPacket packet);

    // Opening fetches the rows from the provider when the data set has one.
    void Open();
    void Close();
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return m_state; }

    // Fields; names compare case-blind.
    int FieldCount() const { return int(m_fields.size()); }
    TField &Fields(int index) const;
    TField *FindField(const QString &name) const;
    TField &FieldByName(const QString &name) const;   // throws EDatabaseError when missing

    // Cursor over the visible records (index order, filter applied).
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_view.empty(); }
    int RecordCount() const { return int(m_view.size()); }
    int RecNo() const;               // 1-based, 0 when there is no current record
    void SetRecNo(int recNo);
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = {});

    // Edits.
    void Append();
    void Insert() { Append(); }
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void EmptyDataSet();

    QString Filter() const { return m_filterText; }
    void SetFilter(const QString &text);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool on);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(TFilterOptions options);

    // Sort order: field names separated by ';', ascending; empty keeps the order of arrival.
    QString IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString &names);

    TParams Params;

    // Provider on the application server.
    QString ProviderName;
    TSocketConnection *RemoteServer = nullptr;
    QString CommandText;
    // Rows one fetch from the provider asks for: -1 all of them; n > 0 the first n on Open,
    // then n more on each GetNextPacket (a large result comes a packet at a time).
    int PacketRecords = -1;
    // Appends the provider's next PacketRecords rows, the current record kept; answers how
    // many came (0 at the end, or when PacketRecords asks for all at once).
    int GetNextPacket();
    // Tells the provider to drop the rows of its result not fetched yet.
    void CloseProvider();
    // Asks the provider for its data (a null argument asks for what a preceding operation
    // left there) and answers the packet; install it with SetData.
    wire::DataPacket DataRequest(const QVariant &data);
    // Asks the provider for its parameters and puts them into Params.
    void FetchParams();
    virtual void Execute();

    std::function<void(TClientDataSet &)> AfterClose;

    // Access for TField.
    QVariant FieldValue(int index) const;
    QString FieldText(int index) const;   // as DataValue::AsString(FieldValue(index))
    void SetFieldValue(int index, const QVariant &value);

protected:
    // The provider calls; TQueryDataSet replaces them to send its own owner data.
    virtual wire::DataPacket DoGetRecords(int count, const QString &commandText, TParams &params);
    virtual QVariant DoRowRequest(const QVariant &row, int requestType, const QVariant &ownerData);
    virtual void DoExecute(TParams &params);

    // The calls themselves, with the owner data to send; answered parameters replace params.
    wire::DataPacket GetRecordsWith(int count, const QString &commandText, TParams &params,
                                    const QVariant &ownerData);
    QVariant RowRequestWith(const QVariant &row, int requestType, const QVariant &ownerData);
    void ExecuteWith(const QString &commandText, TParams &params, const QVariant &ownerData);
    // The request ExecuteWith sends.
    wire::Request ExecuteRequestWith(const QString &commandText, const TParams &params, const QVariant &ownerData) const;
    void GetParamsWith(TParams &params, const QVariant &ownerData);
    TSocketConnection &Server() const;   // throws EDatabaseError without RemoteServer/ProviderName

private:
    void CheckActive() const;
    void CheckBrowseMode();
    void RebuildView(int keepRow);
    bool RecordVisible(int row) const;
    void CompileFilter();
    // Appends the packet's rows (in either of its forms) to the records.
    void TakeRows(wire::DataPacket &packet);
    void MakeFields(const std::vector<std::tuple<QString, TFieldType, int>> &defs);
    int CurrentRow() const;   // index into m_rows, -1 without a current record

    std::vector<std::tuple<QString, TFieldType, int>> m_fieldDefs;
    std::vector<std::unique_ptr<TField>> m_fields;
    wire::PacketColumns m_rows;       // the records in order of arrival
    std::vector<int> m_view;          // visible rows in order
    int m_pos = -1;                   // index into m_view
    bool m_eof = true;
    bool m_bof = true;
    TDataSetState m_state = TDataSetState::dsInactive;
    QVariantList m_buffer;            // the record being edited or inserted

    QString m_filterText;
    bool m_filtered = false;
    TFilterOptions m_filterOptions;
    TFilterExpression m_filter;
    QString m_indexFieldNames;
    std::vector<int> m_indexFields;
};
