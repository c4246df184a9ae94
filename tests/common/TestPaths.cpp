#include "TestPaths.h"

QString LedraSourceDir()
{
    return QStringLiteral(LEDRA_SOURCE_DIR);
}

QString LedraBinDir()
{
    return QStringLiteral(LEDRA_BIN_DIR);
}
