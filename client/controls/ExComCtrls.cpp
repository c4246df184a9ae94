/*
 * Holds each grid column's settings and the collection that owns them. Setters with rules correct
 * the value, then call Changed, which raises the owner's OnUpdate so the grid repaints; Add raises
 * OnChange instead. DataDec prefers the collection's decimals for the column's kind, and LeftPos
 * sums the widths of the columns before it.
 */
#include "ExComCtrls.h"

#include <QApplication>

TGridCol::TGridCol(TGridCols *owner, int colIndex)
    : ColIndex(colIndex), TitleFont(QApplication::font()), FOwner(owner)
{
}

void TGridCol::Changed()
{
    if (FOwner)
        FOwner->Updated();
}

void TGridCol::SetCaption(const QString &text)
{
    FCaption = text;
    // "Qty|Unit" gives Caption1 "Qty" and Caption2 "Unit"; without a bar Caption1 is empty and
    // Caption2 is the whole text.
    const int bar = text.indexOf(QLatin1Char('|'));
    FCaption1 = bar < 0 ? QString() : text.left(bar);
    FCaption2 = bar < 0 ? text : text.mid(bar + 1);
    Changed();
}

void TGridCol::SetCaption1(const QString &text)
{
    if (text == FCaption1)
        return;
    FCaption1 = text;
    if (!text.trimmed().isEmpty())
        FCaption = FCaption1 + QLatin1Char('|') + FCaption2;
    Changed();
}

void TGridCol::SetCaption2(const QString &text)
{
    if (text == FCaption2)
        return;
    FCaption2 = text;
    // A blank top line makes the caption just the bottom line, with no bar.
    FCaption = FCaption1.trimmed().isEmpty() ? FCaption2 : FCaption1 + QLatin1Char('|') + FCaption2;
    Changed();
}

void TGridCol::SetDataTypePro(TDataTypePro kind)
{
    if (kind == FDataTypePro)
        return;
    FDataTypePro = kind;
    // A new kind resets dependent settings: numeric kinds are right-aligned, 15 wide, with 2
    // decimals for currency and tax rate and 4 otherwise; codes become strings without a mask;
    // order numbers turn read-only.
    switch (kind) {
    case dpString:
        Alignment = taLeftJustify;
        break;
    case dpDecimal: case dpQuantity: case dpPrice: case dpDiscount:
    case dpCurrency: case dpTaxRate:
        Alignment = taRightJustify;
        FDataWidth = 15;
        FDataDec = (kind == dpCurrency || kind == dpTaxRate) ? 2 : 4;
        break;
    case dpCode:
        DataType = ftString;
        FDataDec = 0;
        FEditMask.clear();
        break;
    case dpOrderNo:
        Alignment = taLeftJustify;
        FDataDec = 0;
        FReadOnly = true;
        break;
    default:
        break;
    }
    Changed();
}

void TGridCol::SetControlType(TControlType kind)
{
    FControlType = kind;
    // A currency editor forces the currency kind, which fires Changed once more.
    if (kind == ctCurrency)
        SetDataTypePro(dpCurrency);
    Changed();
}

void TGridCol::SetDataWidth(int width)
{
    if (width == FDataWidth)
        return;
    // A width not above the decimals becomes 6: with 2 decimals, width 2 is stored as 6.
    FDataWidth = width < FDataDec + 1 ? 6 : width;
    Changed();
}

void TGridCol::SetDataDec(int dec)
{
    if (dec == FDataDec)
        return;
    // Decimals survive only on numeric kinds and within 0..width-1: width 15 rejects 16 and stores
    // 0.
    FDataDec = (!IsNumericKind(FDataTypePro) || dec < 0 || dec > FDataWidth - 1) ? 0 : dec;
    Changed();
}

int TGridCol::DataDec() const
{
    if (FOwner) {
        const int grid = FOwner->DecimalsFor(FDataTypePro);
        // -1 in the collection means each column uses its own value.
        if (grid >= 0)
            return grid;
    }
    return FDataDec;
}

void TGridCol::SetEditMask(const QString &mask)
{
    // Order-number columns keep their mask.
    if (FDataTypePro == dpOrderNo || mask == FEditMask)
        return;
    FEditMask = mask;
    Changed();
}

void TGridCol::SetReadOnly(bool value)
{
    // Order-number columns stay read-only whatever is asked.
    if (FDataTypePro == dpOrderNo)
        value = true;
    if (value == FReadOnly)
        return;
    FReadOnly = value;
    Changed();
}

static QString CaptionExportText(QString text, const QString &sep)
{
    text.replace(QLatin1Char(';'), sep);
    text.replace(QLatin1Char('-'), QLatin1Char('_'));
    return text;
}

QString TGridCol::GetCaption1Text(const QString &sep) const
{
    return CaptionExportText(FCaption1, sep);
}

QString TGridCol::GetCaption2Text(const QString &sep) const
{
    return CaptionExportText(GetUniteHeader ? FCaption1 + FCaption2 : FCaption2, sep);
}

int TGridCol::LeftPos() const
{
    if (!FOwner)
        return 0;
    int x = 0;
    for (int i = 0, me = FOwner->IndexOf(this); i < me; ++i)
        x += FOwner->Items(i)->Width;
    return x;
}

QString TGridCol::DisplayName() const
{
    return FCaption.isEmpty() ? QStringLiteral("TGridCol") : FCaption;
}

void TGridCol::Assign(const TGridCol &source)
{
    SetCaption(source.FCaption);
    Width = source.Width;
    Alignment = source.Alignment;
}

TGridCol *TGridCols::Add()
{
    // ColIndex is the position at the time of adding; later moves leave it unchanged.
    FItems.push_back(std::make_unique<TGridCol>(this, Count()));
    TGridCol *col = FItems.back().get();
    emit OnChange();
    return col;
}

int TGridCols::IndexOf(const TGridCol *col) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].get() == col)
            return i;
    return -1;
}

void TGridCols::Delete(int index)
{
    // Raises OnUpdate, not OnChange.
    FItems.erase(FItems.begin() + index);
    Updated();
}

void TGridCols::Move(int from, int to)
{
    if (from == to)
        return;
    // Raises neither signal.
    auto item = std::move(FItems[static_cast<size_t>(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
}

int TGridCols::DecimalsFor(TDataTypePro kind) const
{
    switch (kind) {
    // Decimal and quantity share DecimalQTY; kinds not listed use DefaultDecimal.
    case dpDecimal: case dpQuantity: return DecimalQTY;
    case dpPrice: return DecimalPRI;
    case dpCurrency: return DecimalSUM;
    case dpDiscount: return DecimalDIS;
    case dpTaxRate: return DecimalTAX;
    default: return DefaultDecimal;
    }
}
