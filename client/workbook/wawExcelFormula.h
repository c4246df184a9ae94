#pragma once

// Formula text of a range (A1 references, ";" between arguments, no leading "=") to the
// parsed-expression tokens of an .xls FORMULA record, in reverse Polish order. The sheet
// references of all formulas of one workbook gather in one TwawExtRefs, from which the
// writer builds its SUPBOOK and EXTERNSHEET records.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

// Error raised by formula compilation and by the writers' inner steps; the writers'
// Save turns it into their error text.
class TwawError : public std::runtime_error {
public:
    explicit TwawError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

// Workbooks and sheets that formulas refer to; the workbook with the empty name is the
// one being written.
class TwawExtRefs {
public:
    struct Sheet {
        QString Name;
        int WorkbookIndex;
        int IndexInWorkbook;
    };
    struct Workbook {
        QString Name;
        QStringList Sheets;
    };

    // Index of the sheet reference, added when new (names compare exactly).
    int Add(const QString &workbookName, const QString &sheetName);
    int WorkbookCount() const { return int(m_workbooks.size()); }
    const Workbook &WorkbookAt(int index) const { return m_workbooks[size_t(index)]; }
    int SheetCount() const { return int(m_sheets.size()); }
    const Sheet &SheetAt(int index) const { return m_sheets[size_t(index)]; }
    void Clear();

private:
    std::vector<Workbook> m_workbooks;
    std::vector<Sheet> m_sheets;
};

// Built-in function number by name (any case), -1 when unknown.
int wawExcelFunctionNumber(const QString &name);

// Operators waiting for their operands while a formula is read. Cleared between
// formulas; the vector keeps its storage.
class TwawCompileOpStack {
public:
    struct Entry {
        int op;          // row of the operator table
        quint16 func;    // function number of a call
        int args;        // arguments counted so far
        bool pending;    // something read since the call's opening or last ";"
    };

    void Reset()
    {
        m_entries.clear();
        m_current = -1;
    }
    bool Empty() const { return m_entries.empty(); }
    Entry &Top() { return m_entries.back(); }
    void Push(const Entry &entry);
    Entry Pop();
    // The nearest function call on the stack, null when there is none.
    Entry *Current() { return m_current < 0 ? nullptr : &m_entries[size_t(m_current)]; }

private:
    std::vector<Entry> m_entries;
    int m_current = -1;
};

class TwawExcelFormulaCompiler {
public:
    // Tokens in reverse Polish order; throws TwawError on a bad formula.
    QByteArray Compile(const QString &formula);
    TwawExtRefs &ExtRefs() { return m_refs; }
    void Clear();

private:
    void pushOperator(int op);
    void closeParenthesis();
    void separator();
    void writeEntry(const TwawCompileOpStack::Entry &entry);
    void popAndWrite(int minPriority);
    void markPending();
    void readIdentifier(int &pos);
    void readOperators(int &pos);
    void readNumber(int &pos);
    void readString(int &pos);
    void writeReference(const QString &ref);

    QString m_text;
    QByteArray m_out;
    TwawCompileOpStack m_stack;
    TwawExtRefs m_refs;
};
