#pragma once

#include <QString>

// The source tree and the folder of the built programs, for tests that read fixtures or start
// programs. Only TestPaths.cpp knows them, so that no other test object depends on where the
// clone lies (which keeps them in the compiler cache across clones).
QString LedraSourceDir();
QString LedraBinDir();
