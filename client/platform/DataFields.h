#pragma once
// Typed fields and parameters of the client data sets.

#include "Decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <deque>
#include <vector>

// Raised for misuse of a data set (unknown field, edit outside edit mode, a value that does
// not convert); the text is shown to the user as is.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

// Field types of data sets and grid columns (one enum for both, so a column can take
// its field's type).
enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency,
    ftBCD, ftDate, ftTime, ftDateTime, ftAutoInc, ftMemo, ftWideString, ftLargeint, ftBlob
};

// Value conversions shared by fields and parameters: null reads as "", 0, False.
namespace DataValue {
QString AsString(const QVariant &v);
int AsInteger(const QVariant &v);
qint64 AsLargeInt(const QVariant &v);
double AsFloat(const QVariant &v);
// Exact: a Decimal as it is, a double as the decimal its shortest text shows.
Decimal AsCurrency(const QVariant &v);
bool AsBoolean(const QVariant &v);
QDateTime AsDateTime(const QVariant &v);
// The value stored for a field of the given type (throws EDatabaseError when it does not convert).
QVariant Coerce(const QVariant &v, TFieldType type);
}

class TClientDataSet;

// One column of a data set; reads and writes the data set's current record.
class TField
{
public:
    TField(TClientDataSet *dataSet, const QString &name, TFieldType type, int size, int index)
        : FieldName(name), DataType(type), Size(size), Index(index), m_dataSet(dataSet) {}

    const QString FieldName;
    const TFieldType DataType;
    const int Size;
    const int Index;

    QVariant Value() const;
    void SetValue(const QVariant &value);
    bool IsNull() const { return Value().isNull(); }
    void Clear() { SetValue(QVariant()); }

    QString AsString() const;
    int AsInteger() const { return DataValue::AsInteger(Value()); }
    qint64 AsLargeInt() const { return DataValue::AsLargeInt(Value()); }
    double AsFloat() const { return DataValue::AsFloat(Value()); }
    // Currency and BCD fields keep exact decimals (amounts from the server's money and
    // decimal columns); AsCurrency reads any number field exactly.
    Decimal AsCurrency() const { return DataValue::AsCurrency(Value()); }
    bool AsBoolean() const { return DataValue::AsBoolean(Value()); }
    QDateTime AsDateTime() const { return DataValue::AsDateTime(Value()); }

    void SetAsCurrency(const Decimal &v) { SetValue(QVariant::fromValue(v)); }
    void SetAsString(const QString &v) { SetValue(v); }
    void SetAsInteger(int v) { SetValue(v); }
    void SetAsFloat(double v) { SetValue(v); }
    void SetAsBoolean(bool v) { SetValue(v); }
    void SetAsDateTime(const QDateTime &v) { SetValue(v); }

private:
    TClientDataSet *m_dataSet;
};

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// A named parameter of a provider call or a stored procedure ("@" names).
class TParam
{
public:
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    TParamType ParamType = TParamType::ptInput;
    QVariant Value;

    bool IsNull() const { return Value.isNull(); }
    QString AsString() const { return DataValue::AsString(Value); }
    int AsInteger() const { return DataValue::AsInteger(Value); }
    double AsFloat() const { return DataValue::AsFloat(Value); }
    Decimal AsCurrency() const { return DataValue::AsCurrency(Value); }
    bool AsBoolean() const { return DataValue::AsBoolean(Value); }
    QDateTime AsDateTime() const { return DataValue::AsDateTime(Value); }

    // Setting a value also gives an untyped parameter its type, as the platform did.
    void SetAsString(const QString &v) { Set(v, TFieldType::ftString); }
    void SetAsInteger(int v) { Set(v, TFieldType::ftInteger); }
    void SetAsFloat(double v) { Set(v, TFieldType::ftFloat); }
    void SetAsCurrency(const Decimal &v) { Set(QVariant::fromValue(v), TFieldType::ftBCD); }
    void SetAsBoolean(bool v) { Set(v, TFieldType::ftBoolean); }
    void SetAsDateTime(const QDateTime &v) { Set(v, TFieldType::ftDateTime); }
    // The typed setter that the value's own type calls for.
    void SetValue(const QVariant &v);
    void Clear() { Value = QVariant(); }

private:
    void Set(const QVariant &v, TFieldType natural);
};

// The parameter list; names compare case-blind.
class TParams
{
public:
    int Count() const { return int(m_items.size()); }
    TParam &operator[](int i) { return m_items[size_t(i)]; }
    const TParam &operator[](int i) const { return m_items[size_t(i)]; }
    TParam *FindParam(const QString &name);
    TParam &ParamByName(const QString &name);   // throws EDatabaseError when missing
    TParam &CreateParam(TFieldType type, const QString &name, TParamType paramType);
    void Clear() { m_items.clear(); }
    bool IsEmpty() const { return m_items.empty(); }

private:
    std::deque<TParam> m_items;   // references stay valid while params are added
};
