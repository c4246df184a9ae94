#pragma once
// What the picker shows and sends for each kind letter.

#include <QChar>
#include <QString>

struct TPickerKind {
    QChar Letter;
    const char *Key;          // names the kind to the server
    int CacheSlot;
    const char *Caption;
    const char *CodeHeader, *NameHeader;
    const char *AllCaption;   // caption of 全部
    const char *AllName;      // full name of the whole-kind record; nullptr: none
    int AddRight;             // kAddFree: no right needed; kAddHidden: no 增加 button
};

inline constexpr int kAddFree = -1;
inline constexpr int kAddHidden = -2;

// nullptr for a letter outside the table.
const TPickerKind *PickerKind(QChar Letter);
// 'B', 'C', 'F', 'O', 'R', 'S' and 'X'.
bool IsUnitKindLetter(QChar Letter);
