#pragma once
// What the report engine needs of a data set: fields found by label or name without
// regard to case, values with Null, display texts, a cursor with bookmarks, and a
// component name. One implementation wraps the program's TClientDataSet, one keeps rows in
// memory (with an optional master link).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class TClientDataSet;

// A record position: an index that stays valid while the records are not changed.
using TZrBookmark = int;

enum class TZrFieldKind { fkString, fkNumber, fkDateTime, fkBoolean, fkBlob };

class TZrDataSet
{
public:
    virtual ~TZrDataSet() = default;

    virtual QString Name() const = 0;
    virtual void Open() {}

    virtual int FieldCount() const = 0;
    virtual QString FieldName(int field) const = 0;
    virtual QString DisplayLabel(int field) const { return FieldName(field); }
    virtual TZrFieldKind FieldKind(int field) const = 0;
    // The current record's value; a null QVariant for Null.
    virtual QVariant Value(int field) const = 0;
    virtual QString DisplayText(int field) const;
    // The first field whose display label, or else whose name, equals `name` without
    // regard to case; -1 when none.
    int FindField(QStringView name) const;

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual bool Eof() const = 0;
    virtual TZrBookmark GetBookmark() const = 0;
    virtual void GotoBookmark(TZrBookmark bookmark) = 0;

    // Attached controls stop repainting while the engine walks the records.
    virtual void DisableControls() {}
    virtual void EnableControls() {}
    // Puts the current record in edit state and replaces a field's bytes; posting is the
    // caller's. False where the data set cannot be written.
    virtual bool WriteBlob(int, const QByteArray &) { return false; }
    virtual void Post() {}
};

// A TClientDataSet seen by the engine; the name is its objectName. Bookmarks are record
// numbers.
class TZrClientDataSet : public TZrDataSet
{
public:
    explicit TZrClientDataSet(TClientDataSet *dataSet) : m_dataSet(dataSet) {}
    TClientDataSet *DataSet() const { return m_dataSet; }

    QString Name() const override;
    void Open() override;
    int FieldCount() const override;
    QString FieldName(int field) const override;
    TZrFieldKind FieldKind(int field) const override;
    QVariant Value(int field) const override;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override;
    TZrBookmark GetBookmark() const override;
    void GotoBookmark(TZrBookmark bookmark) override;
    bool WriteBlob(int field, const QByteArray &bytes) override;
    void Post() override;

private:
    TClientDataSet *m_dataSet;
};

// Rows kept in memory. With a master link only the rows whose detail field equals the
// master's current value of the master field are visible; the link is applied by First.
class TZrMemoryDataSet : public TZrDataSet
{
public:
    struct Field
    {
        QString name;
        QString label;
        TZrFieldKind kind = TZrFieldKind::fkString;
    };

    explicit TZrMemoryDataSet(const QString &name) : m_name(name) {}

    void AddField(const QString &name, TZrFieldKind kind = TZrFieldKind::fkString, const QString &label = QString());
    void AppendRow(const QVariantList &values);
    void SetMasterLink(TZrDataSet *master, const QString &masterField, const QString &detailField);
    int RecordCount() const { return int(m_visible.size()); }
    // How often the cursor moved (First, Next, Prior, GotoBookmark): lets tests see walks.
    int Moves() const { return m_moves; }

    QString Name() const override { return m_name; }
    int FieldCount() const override { return int(m_fields.size()); }
    QString FieldName(int field) const override { return m_fields.at(field).name; }
    QString DisplayLabel(int field) const override;
    TZrFieldKind FieldKind(int field) const override { return m_fields.at(field).kind; }
    QVariant Value(int field) const override;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override { return m_pos >= int(m_visible.size()); }
    TZrBookmark GetBookmark() const override;
    void GotoBookmark(TZrBookmark bookmark) override;
    bool WriteBlob(int field, const QByteArray &bytes) override;
    void DisableControls() override { ++m_disabled; }
    void EnableControls() override { --m_disabled; }
    int ControlsDisabled() const { return m_disabled; }

private:
    void ApplyLink();

    QString m_name;
    std::vector<Field> m_fields;
    std::vector<QVariantList> m_rows;
    std::vector<int> m_visible;
    int m_pos = 0;
    int m_moves = 0;
    int m_disabled = 0;
    TZrDataSet *m_master = nullptr;
    QString m_masterField, m_detailField;
};
