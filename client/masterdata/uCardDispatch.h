#pragma once
// The card dispatcher: windows that add or show a row of basic information name its kind
// letter and an action, and the card of that kind opens. The cards register themselves by
// kind; a kind without a card opens nothing.

#include <functional>

#include <QString>

class TClientDataSet;

// A card: row of the data set, copy flag, action letter ('A', 'S', 'F', 'M', 'R') and the
// data set; True when it saved.
using TBasicInfoCardEntry = std::function<bool(int Row, int Flag, QChar Action, TClientDataSet *DataSet)>;

// Makes the card open for each of the kind letters ('A' subject; 'B', 'C', 'S' unit; 'D',
// 'E', 'J', 'M', 'Z'); an empty card takes the registration back.
void RegisterBasicInfoCard(const QString &Kinds, TBasicInfoCardEntry Card);

// Opens the card of the kind on the data set's row; False at once for a kind without a card.
bool EditBasicInfo(int Row, int Flag, QChar Kind, QChar Action, TClientDataSet *DataSet);

// Loads one record of the kind by tree id into the data module's BasicDataSet and shows it
// read-only in its card. A unit opens in the card of its own type. False for a blank id, a
// refused load, or a kind without a card.
bool ShowBasicInfoRecord(QChar Kind, const QString &SelfID);
