#pragma once

// What the .xls writer needs from a formula compiler: the parsed-expression tokens of
// a formula and the sheet references gathered over all formulas of a workbook.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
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

class TwawFormulaCompiler {
public:
    virtual ~TwawFormulaCompiler() = default;
    // Tokens in reverse Polish order; throws TwawError on a bad formula.
    virtual QByteArray Compile(const QString &formula) = 0;
    virtual TwawExtRefs &ExtRefs() = 0;
    virtual void Clear() = 0;

    // The compiler that the .xls writer uses; the compiler's unit installs its factory.
    using Factory = std::function<std::unique_ptr<TwawFormulaCompiler>()>;
    static void SetFactory(Factory factory);
    static std::unique_ptr<TwawFormulaCompiler> Create();
};
