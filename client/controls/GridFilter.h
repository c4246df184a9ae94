#pragma once
// Filtering of grid rows by up to twenty conditions, with the pinyin match of "包含",
// and the filter dialog "表格过滤".

#include "ExComCtrls.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;
class TStringExGrid;

// One condition: join word ("并且", "或者" or empty), column caption, operator, value.
struct TFilterCondition {
    QString Join, Caption, Operator, Value;
};
constexpr int kFilterConditionCount = 20;
using TFilterConditions = std::array<TFilterCondition, kFilterConditionCount>;

// Whether a cell of a column of the kind passes a condition. An empty value passes every
// cell, an empty cell fails every condition with a value; "包含" also matches the
// cell's pinyin initials. A date column's cell that does not read as a date (or a value
// that does not) fails numeric operators instead of stopping the filter.
bool FilterMatch(TDataTypePro kind, const QString &op, const QString &cell, const QString &value);

class TfrmGridFilter : public QDialog {
    Q_OBJECT
public:
    TfrmGridFilter(const QStringList &captions, const TFilterConditions &conditions, QWidget *parent = nullptr);
    TFilterConditions Conditions() const;
    void ClearConditions();

    struct TConditionRow {
        QComboBox *Join, *Caption, *Operator;
        QLineEdit *Value;
    };
    std::array<TConditionRow, kFilterConditionCount> ConditionRows{};
};

// Runs the filter dialog over the grid (quick: applies the conditions at once without
// showing it); the grid's conditions become the dialog's when it is confirmed.
void ShowGridFilter(TStringExGrid &grid, TFilterConditions &conditions, bool quick);
