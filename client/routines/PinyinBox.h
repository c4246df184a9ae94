#pragma once

class QLineEdit;

// The query-code box of a master-data card follows its name box: while the user types a name,
// the box takes the name's pinyin initials (MakePinYinCode), until the user types in the box
// himself. A card opened on a copy of another record thus never keeps that record's code for
// a new name.
void FollowNameWithPinyin(QLineEdit *name, QLineEdit *pinyin);
