#pragma once
// The messages of the wire: values, stored-procedure parameters, data packets, requests
// and answers, and their CBOR encoding (see protocol/README.md for the exact layout).

#include "Frame.h"
#include "PacketColumns.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

namespace wire {

// Values travel as QVariant: null (an invalid QVariant; std::nullptr_t is sent as null
// too), bool, integer (qint64), double, Decimal (Decimal.h), QString, QDateTime (read back
// with the sender's UTC offset), QByteArray, and QVariantList arrays of these. A QDate is sent as its
// "YYYY-MM-DD" text. An invalid QDateTime or QDate is sent as null.

// Column and parameter types.
// Decimal: exact numbers (SQL Server's decimal, numeric, money); a field's size is its scale.
enum class FieldType { Integer, Float, Text, DateTime, Boolean, Bytes, Decimal };
QString fieldTypeName(FieldType type);
std::optional<FieldType> fieldTypeFromName(QAnyStringView name);

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;   // largest text length when known, else 0; a decimal's scale
    bool operator==(const FieldDef &) const = default;
};

// Rows with typed field definitions. Cells are values as above; null is SQL NULL.
struct DataPacket {
    QList<FieldDef> fields;
    QList<QVariantList> rows;
    // More rows, after `rows`, already in their wire form (one CBOR array each): a server
    // sends a large result so without making values of it. Decoded packets have none.
    QByteArray encodedRows;
    qsizetype encodedCount = 0;
    // The rows column by column instead, when the answer was decoded so (RowForm::Columns).
    PacketColumns columns{};
    bool operator==(const DataPacket &) const = default;
};

class CborWriter;
// One value in its wire form.
void writeValue(CborWriter &w, const QVariant &value);

enum class ParamDirection { Input, Output, InputOutput, Result };

// One parameter of a coded stored procedure.
struct Param {
    QString name;          // with its "@"
    FieldType type = FieldType::Text;
    ParamDirection direction = ParamDirection::Input;
    QVariant value;
    bool operator==(const Param &) const = default;
};

// What a request asks for.
enum class Call {
    Operation,     // a dispatch operation of IVornServerAllDisp
    GetParams,     // AS_GetParams
    Execute,       // AS_Execute
    GetRecords,    // AS_GetRecords
    RowRequest,    // AS_RowRequest
    DataRequest,   // AS_DataRequest: the rows a preceding operation left in a provider
    CloseRows,     // "close": the provider drops the rows it still holds
};
QString callName(Call call);

struct Request {
    quint64 id = 0;
    Call call = Call::Operation;
    // Operation
    QString operation;
    int number = 0;
    QVariantList args;
    QList<int> byRef;      // indexes of the by-reference arguments
    // Provider calls
    QString provider;
    QVariant ownerData;    // for "DataSetProvider": [class name, procedure name]
    QList<Param> params;
    QString commandText;
    int count = -1;        // AS_GetRecords: rows wanted, -1 all
};

// What kind of failure an error answer reports, beside its text (the key "code" on the
// wire, as the text names below), so that a client can tell a busy database from a refusal.
enum class ErrorCode {
    Failed,        // "failed": anything not listed below
    Refused,       // "refused": the server will not do it (a rule of the books, a wrong state)
    NotLoggedIn,   // "login": needs an operator whose password was checked
    NoRight,       // "right": the operator lacks the right
    BadArgument,   // "argument": wrong count, type or value of arguments or parameters
    Malformed,     // "malformed": a body that is not a well-formed request
    Unknown,       // "unknown": no such operation, provider or procedure
    Sql,           // "sql": the SQL text failed (translation or database)
    Locked,        // "locked": the database stayed busy or locked; try again
    Limit,         // "limit": a limit of the server was reached (rows, bytes, time)
    Internal,      // "internal": a fault of the server
};
QString errorCodeName(ErrorCode code);
ErrorCode errorCodeFromName(const QString &name);   // Failed for a name it does not know

struct Answer {
    quint64 id = 0;
    QString error;                 // non-empty: the call failed; only errorCode is set beside it
    ErrorCode errorCode = ErrorCode::Failed;
    QMap<int, QVariant> refs;      // by-reference arguments after the call, by index
    QVariant result;               // function result, when the operation has one
    std::optional<DataPacket> packet;
    // The provider holds more rows of this result: the client asks again for the next ones.
    bool more = false;
    QList<Param> params;           // provider calls: the parameters after the call
    QVariant ownerData;
    // A new resume ticket after a password check or a resumed session; kept by the client
    // in memory only, presented with ResumeSession after a reconnect.
    QString resumeTicket;
    bool ok() const { return error.isEmpty(); }
};

QByteArray encodeRequest(const Request &request);
QByteArray encodeAnswer(const Answer &answer);
// The same, as a whole frame (length header included), without copying the body.
QByteArray requestFrame(const Request &request);
QByteArray answerFrame(const Answer &answer);
// How a decoded answer holds the rows of its data packet: as lists of values (rows), or
// straight in columns (columns), as a client data set keeps them.
enum class RowForm { Values, Columns };
// Both throw WireError on a body that is not a well-formed message.
Request decodeRequest(QByteArrayView body);
Answer decodeAnswer(QByteArrayView body, RowForm form = RowForm::Values);
// True when the answer says, at its head, that the provider holds more rows: the next
// fetch can be sent before this answer is decoded. False for anything else.
bool answerPromisesMore(QByteArrayView body);

} // namespace wire
