#pragma once
// Rows on their way between two databases in PostgreSQL's COPY text form: values split by
// tabs, each row ended by a newline, "\N" for null, backslash escapes in texts. PostgreSQL
// reads and writes it itself; SQLite's side makes and reads it from raw cells. No value of
// a row becomes a QVariant or a QString on the way (RowCopy.cpp).

#include "Database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

namespace server {

// One column of a copy: its name, how each side declares it if exact, and the kind the
// copy's target declares.
struct CopyColumn {
    QString name;
    ExactDeclaration from;
    ExactDeclaration to;
    wire::FieldType toKind = wire::FieldType::Text;
};

// Where the rows of one table go. A sink dropped before finish() abandons what it took.
class CopyTextSink {
public:
    virtual ~CopyTextSink() = default;
    // Whole rows, each ended by a newline.
    virtual void write(QByteArrayView rows) = 0;
    // Ends the copy: the rows written. Throws DbError.
    virtual qint64 finish() = 0;
};

// Rows on their way from the thread that reads them to the one that writes them, in chunks
// of many rows, a few chunks at most: neither side waits on the other row by row. (A
// cluster's backend that finds its socket full sleeps until it is read, and on a busy machine
// each wake-up costs more than the rows it brings.)
class CopyTextQueue final : public CopyTextSink {
public:
    // The reader's side. Throws DbError once the writer has given up.
    void write(QByteArrayView rows) override;
    // The reader's end: the rows held go, and take() answers nothing after them. Answers the
    // bytes of all rows passed.
    qint64 finish() override;
    // The reader failed: take() throws its failure from now on (the copy fails whole).
    void fail(std::exception_ptr failure);

    // The writer's side: the next chunk of whole rows, waiting for it; nothing after the end.
    std::optional<QByteArray> take();
    // The writer gave up: the reader's next chunk throws.
    void abandon();

private:
    void pass(QByteArray chunk);

    QByteArray m_gathering;   // the reader's rows not passed yet
    qint64 m_bytes = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_chunks;
    bool m_ended = false;
    bool m_abandoned = false;
    std::exception_ptr m_failure;
};

// The columns' names, quoted and split by commas, as a statement lists them.
QString quotedColumnNames(const QList<CopyColumn> &columns);

// A text with COPY's escapes, and a decimal of `units` at `scale` ("-12.3400").
void appendCopyEscaped(QByteArray &out, QByteArrayView text);
void appendDecimalText(QByteArray &out, qint64 units, int scale);

// The units at `scale` of a decimal text, rounded half away from zero when it has more
// places; a text no Decimal holds (NaN, too many digits) as a double's nearest. Null when it
// is no number at all.
std::optional<qint64> unitsOfDecimalText(QByteArrayView text, int scale);

// The values of whole rows in turn. A value's text is the rows' own bytes when it holds no
// escape, else its unescaped copy (valid until the next value).
class CopyTextFields {
public:
    explicit CopyTextFields(QByteArrayView rows) : m_rows(rows) {}
    bool atEnd() const { return m_at == m_rows.size(); }
    // The next value of the row: false for null. Past the row's last value, or in a row cut
    // short, throws DbError.
    bool next(QByteArrayView &text);
    // The last value's text is a copy (unescaped), not the rows' own bytes.
    bool copied() const { return m_copied; }
    // After the row's last value: throws DbError when the row holds more.
    void endRow();
    // How many bytes of the rows the values read so far took.
    qsizetype position() const { return m_at; }

private:
    QByteArrayView m_rows;
    qsizetype m_at = 0;
    bool m_ended = false;   // the last value read was its row's last
    bool m_copied = false;
    QByteArray m_unescaped;
};

} // namespace server
