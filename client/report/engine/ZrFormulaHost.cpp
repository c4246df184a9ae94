/*
 * Wires the parser's callbacks: names resolve through this object's bindings and variables, and
 * function calls go to the shared library with this object as context.
 */
#include "ZrFormulaHost.h"

TZrFormulaHost::TZrFormulaHost()
{
    m_parser.OnGetValue = [this](const QString &name, TZrVariant &value) {
        return ZrResolveName(m_dataSets, m_variants, name, value);
    };
    m_parser.OnFunction = [this](const QString &name, const QString &a1, const QString &a2, const QString &a3,
                                 TZrVariant &value) { ZrFunctionManager().Dispatch(*this, name, a1, a2, a3, value); };
}
