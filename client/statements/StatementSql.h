#pragma once
// Texts in the statement windows' SQL enter as string literals with their quotes doubled.

#include "SqlLiteral.h"
