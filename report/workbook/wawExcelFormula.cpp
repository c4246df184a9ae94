/*
 * Keeps the workbooks and sheets that formulas refer to without duplicates, and holds one
 * process-wide factory that makes the formula compiler.
 */
#include "wawExcelFormula.h"

// Sheet indices count across all workbooks: on an empty list, Add("", "A") gives 0, Add("", "B")
// gives 1 (second sheet of workbook 0), and Add("X", "A") gives 2 (workbook 1, its sheet 0).
int TwawExtRefs::Add(const QString &workbookName, const QString &sheetName)
{
    for (size_t w = 0; w < m_workbooks.size(); ++w) {
        Workbook &book = m_workbooks[w];
        if (book.Name != workbookName)
            continue;
        for (size_t s = 0; s < m_sheets.size(); ++s)
            if (m_sheets[s].WorkbookIndex == int(w) && m_sheets[s].Name == sheetName)
                return int(s);
        book.Sheets.append(sheetName);
        m_sheets.push_back({sheetName, int(w), int(book.Sheets.size()) - 1});
        return int(m_sheets.size()) - 1;
    }
    m_workbooks.push_back({workbookName, {sheetName}});
    m_sheets.push_back({sheetName, int(m_workbooks.size()) - 1, 0});
    return int(m_sheets.size()) - 1;
}

void TwawExtRefs::Clear()
{
    m_workbooks.clear();
    m_sheets.clear();
}

static TwawFormulaCompiler::Factory &factorySlot()
{
    // A function-local static exists on first use, whatever order the units' static objects start
    // in.
    static TwawFormulaCompiler::Factory factory;
    return factory;
}

void TwawFormulaCompiler::SetFactory(Factory factory) { factorySlot() = std::move(factory); }

std::unique_ptr<TwawFormulaCompiler> TwawFormulaCompiler::Create()
{
    // Returns nullptr until a factory is installed, so callers must check the result.
    return factorySlot() ? factorySlot()() : nullptr;
}
