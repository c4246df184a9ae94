/*
 * Cuts a picker row's three texts to their GBK byte capacities of 30, 100 and 50.
 */
#include "AccBase.h"

#include "GbkText.h"

void SetAccBaseTexts(TAccBase &Record, const QString &CodeName, const QString &LongName, const QString &SelfID)
{
    Record.CodeName = GbkLeft(CodeName, 30);
    Record.LongName = GbkLeft(LongName, 100);
    Record.SelfID = GbkLeft(SelfID, 50);
}
