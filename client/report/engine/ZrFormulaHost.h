#pragma once
// What a report's formulas read: the parser, wired to the report's data bindings and
// variables (then the common variables) for names and to the function library for calls.
// The report derives from it and answers Cell().

#include "ZrDataList.h"
#include "ZrFuncManager.h"
#include "ZrParser.h"
#include "ZrVariables.h"

class TZrFormulaHost : public TZrFunctionContext
{
public:
    TZrFormulaHost();
    TZrFormulaHost(const TZrFormulaHost &) = delete;
    TZrFormulaHost &operator=(const TZrFormulaHost &) = delete;

    TZrParser &Parser() override { return m_parser; }
    TZrDataList &DataSets() override { return m_dataSets; }
    TZrVariants &Variants() { return m_variants; }

private:
    TZrParser m_parser;
    TZrDataList m_dataSets;
    TZrVariants m_variants;
};
