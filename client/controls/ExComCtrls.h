#pragma once
// The column model of the program's grid: one TGridCol per display position, kept in
// a TGridCols collection. Forms address columns by ColIndex, which travels with the
// column when users move, hide or lock it.

#include "DataFields.h"  // TFieldType: a column's data kind is its field's type

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QMenu;
class TGridCols;

// Data kind of a column. dpDecimal..dpTaxRate are the numeric kinds.
enum TDataTypePro {
    dpString, dpInteger, dpDecimal, dpQuantity, dpPrice, dpCurrency, dpDiscount, dpTaxRate,
    dpDate, dpDateTime, dpDateMonth, dpCode, dpOrderNo
};

// Editor kind of a column.
enum TControlType { ctDefault, ctButton, ctCheck, ctCombo, ctDate, ctCurrency };

enum TAlignment { taLeftJustify, taRightJustify, taCenter };


// A check-box cell reads as ticked for these texts.
inline bool IsCheckedText(const QString &t)
{
    return t == QLatin1String("True") || t == QLatin1String("T") || t == QLatin1String("1");
}

inline bool IsNumericKind(TDataTypePro k) { return k >= dpDecimal && k <= dpTaxRate; }
inline bool IsDateKind(TDataTypePro k) { return k == dpDate || k == dpDateTime || k == dpDateMonth; }

class TGridCol {
public:
    explicit TGridCol(TGridCols *owner = nullptr, int colIndex = 0);

    // Plain settings.
    TAlignment Alignment = taLeftJustify;
    int Width = 64;               // -1 while hidden
    bool AutoEnter = false;       // text cells wrap onto a second line
    QString FieldName;
    int ColIndex = 0;             // the column's identity for the forms
    QString ColName = QStringLiteral("GridCol");
    int ImeMode = 0;
    QString ImeName;
    QMenu *PopupMenu = nullptr;   // kept with the column, never shown by the grid
    TFieldType DataType = ftUnknown;
    bool ShowZero = false;
    QFont TitleFont;
    QString CurValue;             // text shown in the current cell of this column
    QStringList ComboItems;
    bool EditReadOnly = false;
    QString CheckValue = QStringLiteral("1");
    bool IsSystemID = false;
    bool IsFixedVisible = false;
    int DoubleHeaderHeight = 0;   // 0: half the grid's header height
    bool ColSumFooter = true;
    bool SaveColCustom = true;
    int PrintFlag = 0;
    bool GetUniteHeader = false;
    bool FixColSumValue = false;
    QString ColSumValue;
    int KeptWidth = 0;            // width kept while hidden
    int DrawLeft = 0;             // header cell position in the current layout
    int DrawTop = 0;
    QString DefaultCaption;

    // Settings with rules.
    QString Caption() const { return FCaption; }
    QString Caption1() const { return FCaption1; }
    QString Caption2() const { return FCaption2; }
    // Splits at the first "|" into Caption1 (top line) and Caption2.
    void SetCaption(const QString &text);
    void SetCaption1(const QString &text);
    void SetCaption2(const QString &text);

    TDataTypePro DataTypePro() const { return FDataTypePro; }
    void SetDataTypePro(TDataTypePro kind);
    TControlType ControlType() const { return FControlType; }
    void SetControlType(TControlType kind);
    int DataWidth() const { return FDataWidth; }
    void SetDataWidth(int width);
    // The grid-wide decimals of the column's kind when set, else the column's own.
    int DataDec() const;
    int OwnDataDec() const { return FDataDec; }
    void SetDataDec(int dec);
    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString &mask);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);

    // Top line with ";" turned into sep and "-" into "_".
    QString GetCaption1Text(const QString &sep) const;
    // Bottom line (both lines joined with GetUniteHeader), same replacements.
    QString GetCaption2Text(const QString &sep) const;
    int LeftPos() const;
    int RightPos() const { return LeftPos() + Width; }
    QString DisplayName() const;
    // Copies Caption, Width and Alignment.
    void Assign(const TGridCol &source);

    TGridCols *Collection() const { return FOwner; }

private:
    friend class TGridCols;
    void Changed();  // the grid repaints its header

    TGridCols *FOwner;
    QString FCaption, FCaption1, FCaption2;
    TDataTypePro FDataTypePro = dpString;
    TControlType FControlType = ctDefault;
    int FDataWidth = 0;
    int FDataDec = 0;
    QString FEditMask;
    bool FReadOnly = false;
};

// The top line of a two-line caption: the part before the first "|" (empty without one).
inline QString CaptionTopLine(const TGridCol *c)
{
    const int bar = c->Caption().indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : c->Caption().left(bar);
}

class TGridCols : public QObject {
    Q_OBJECT
public:
    TGridCols() = default;
    TGridCols(const TGridCols &) = delete;
    TGridCols &operator=(const TGridCols &) = delete;

    // Adds a column at the end (ColIndex = its position), then fires OnChange.
    TGridCol *Add();
    TGridCol *Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
    TGridCol *operator[](int index) const { return Items(index); }
    int Count() const { return static_cast<int>(FItems.size()); }
    int IndexOf(const TGridCol *col) const;
    void Delete(int index);
    // Moves one column object; the ones between shift by one.
    void Move(int from, int to);
    void Clear() { FItems.clear(); Updated(); }

signals:
    // A column was added.
    void OnChange();
    // A column setting changed (the grid repaints).
    void OnUpdate();

public:

    // Grid-wide decimals per kind; -1 = each column's own.
    int DefaultDecimal = -1, DecimalQTY = -1, DecimalPRI = -1, DecimalSUM = -1,
        DecimalDIS = -1, DecimalTAX = -1;
    int DecimalsFor(TDataTypePro kind) const;

private:
    friend class TGridCol;
    void Updated() { emit OnUpdate(); }
    std::vector<std::unique_ptr<TGridCol>> FItems;
};
