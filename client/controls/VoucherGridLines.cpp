/*
 * Keeps the voucher's line table and mirrors it on the visible rows, the totals and the detail
 * panel. Each line in FLines[1..RowCount()] holds its fields as text in f, plus parsed debit and
 * credit amounts that StoreField keeps in step with the text. Setters check the line with
 * CheckLine or CheckField and store through StoreField; ShowCell then copies the field into the
 * visible row when the line is on the screen. Edits made in the row widgets flow back through
 * AmountChanging and ForeignChanging, which FShowing silences while the grid is filling the
 * widgets itself. Setters and widget edits refuse a nonzero amount on one side while the other
 * side is nonzero, and totals are summed again after each change only while FAutoCalcTotal is set.
 */
#include "VoucherGrid.h"

#include "NumberRoutines.h"

#include <stdexcept>

using VoucherNumbers::AmountText;
using VoucherNumbers::PriceText;
using VoucherNumbers::RateText;

namespace {

// Warnings shown when one side is refused because the other side already holds an amount;
// DebitRefusedText is used when the debit is refused.
const QString DebitRefusedText = QStringLiteral("贷方栏已经录有金额数据，\r\n不可再在借方栏输入数据。");
const QString CreditRefusedText = QStringLiteral("借方栏已经录有金额数据，\r\n不可再在贷方栏输入数据。");
// Shown by CheckRow when a row lacks a subject or an amount.
const QString RowInvalidText = QStringLiteral("本行的数据无效，请重新输入! \r\n其中：会计科目和金额都不可为空。");
// Default caption for the client detail label when the line gives none.
const QString PartnerCaption = QStringLiteral("客　户");

} // namespace

// ---- TVNAccountGrid: the line table ----------------------------------------------------

QString TVNAccountGrid::Field(int line, int field) const
{
    // An out-of-range line or field yields an empty string instead of throwing, unlike GetCells.
    if (line < 1 || line > RowCount() || field < 1 || field > FieldCount)
        return QString();
    return FLines[line].f[field];
}

void TVNAccountGrid::CheckLine(int line) const
{
    if (line < 1 || line > RowCount())
        throw std::out_of_range(QStringLiteral("行数=%1 不在有效范围。").arg(line).toStdString());
}

static void CheckField(int field, int line, int rowCount)
{
    // Checks both the field and the line; GetCells and SetCells use it.
    if (field < 1 || field > TVNAccountGrid::FieldCount || line < 1 || line > rowCount)
        throw std::out_of_range(QStringLiteral("列数=%1,行数=%2 不在有效范围。").arg(field).arg(line).toStdString());
}

QString TVNAccountGrid::GetCells(int field, int line) const
{
    CheckField(field, line, RowCount());
    return FLines[line].f[field];
}

bool TVNAccountGrid::GetRowEditable(int line) const
{
    CheckLine(line);
    // Only "0" marks a line read-only; any other text, empty included, counts as editable.
    return FLines[line].f[lfEditable] != QLatin1String("0");
}

Decimal TVNAccountGrid::GetDebitTotal()
{
    // With auto-calc off, the sums are computed again on each call; with it on, the setters keep
    // them current.
    if (!FAutoCalcTotal)
        SumDebit();
    return FDebitSum;
}

Decimal TVNAccountGrid::GetLendTotal()
{
    if (!FAutoCalcTotal)
        SumCredit();
    return FCreditSum;
}

void TVNAccountGrid::StoreField(int line, int field, const QString &text)
{
    TLine &l = FLines[line];
    l.f[field] = text;
    // Debit and credit also keep their parsed value, so the sums add Decimals without parsing the
    // text.
    if (field == DebitSide)
        l.debit = ParseExactAmount(text);
    else if (field == CreditSide)
        l.credit = ParseExactAmount(text);
}

bool TVNAccountGrid::AcceptAmount(int line, int field, const Decimal &value)
{
    // A value the money cells cannot hold is refused.
    if (!FitsMoneyCells(value))
        return false;
    if (field == DebitSide || field == CreditSide) {
        const TLine &l = FLines[line];
        const Decimal &other = field == DebitSide ? l.credit : l.debit;
        // Both amounts are compared as EditorAmount gives them: a debit of 100 on a line whose
        // credit is 50 is refused with a warning, while 0 always passes.
        if (!EditorAmount(value).isZero() && !EditorAmount(other).isZero()) {
            ShowVoucherWarning(field == DebitSide ? DebitRefusedText : CreditRefusedText);
            return false;
        }
    }
    return true;
}

void TVNAccountGrid::SetShownField(int line, int field, const QString &text)
{
    CheckLine(line);
    StoreField(line, field, text);
    // The field is stored first and shown after, so ShowCell reads the new text.
    ShowCell(line, field);
}

void TVNAccountGrid::SetAbstract(int line, const QString &text) { SetShownField(line, lfSummary, text); }
void TVNAccountGrid::SetSubject(int line, const QString &text) { SetShownField(line, lfSubject, text); }
void TVNAccountGrid::SetSubjectDetail(int line, const QString &text) { SetShownField(line, lfSubjectDetail, text); }

void TVNAccountGrid::SetSubjectCode(int line, const QString &text)
{
    CheckLine(line);
    // The code is only stored here; the displayed subject is rebuilt when lfSubject or
    // lfSubjectDetail is shown.
    StoreField(line, lfSubjectCode, text);
}

void TVNAccountGrid::SetAmountField(int line, int field, const Decimal &value)
{
    CheckLine(line);
    // A refused amount leaves the line unchanged.
    if (!AcceptAmount(line, field, value))
        return;
    // The amount is stored as formatted by AmountText.
    SetShownField(line, field, AmountText(value));
    if (FAutoCalcTotal)
        field == CreditSide ? SumCredit() : SumDebit();
}

void TVNAccountGrid::SetDebit(int line, const Decimal &value) { SetAmountField(line, DebitSide, value); }
void TVNAccountGrid::SetLend(int line, const Decimal &value) { SetAmountField(line, CreditSide, value); }

void TVNAccountGrid::SetCells(int field, int line, const QString &text)
{
    CheckField(field, line, RowCount());
    // The text is parsed only for the check; it is stored as given.
    if ((field == DebitSide || field == CreditSide || field == lfOutAmount) && !AcceptAmount(line, field, ParseAmount(text)))
        return;
    StoreField(line, field, text);
    ShowCell(line, field);
    if (FAutoCalcTotal && field == DebitSide)
        SumDebit();
    else if (FAutoCalcTotal && field == CreditSide)
        SumCredit();
}

void TVNAccountGrid::SetRowEditable(int line, bool editable)
{
    CheckLine(line);
    const QString flag = editable ? QStringLiteral("1") : QStringLiteral("0");
    // Setting the same flag again does nothing.
    if (FLines[line].f[lfEditable] == flag)
        return;
    StoreField(line, lfEditable, flag);
    // Only a line on the screen needs redrawing; RefreshVisibleRows also applies the read-only
    // state again.
    if (OnScreen(line))
        RefreshVisibleRows();
}

void TVNAccountGrid::SetOutKind(int line, const QString &text)
{
    SetShownField(line, lfOutKind, text);
    // A change of currency kind or rate sums the debit again while auto-calc is on.
    if (FAutoCalcTotal)
        SumDebit();
}

void TVNAccountGrid::SetOutRate(int line, const Decimal &value)
{
    SetShownField(line, lfOutRate, RateText(value));
    if (FAutoCalcTotal)
        SumDebit();
}

void TVNAccountGrid::SetOutAmount(int line, const Decimal &value) { SetAmountField(line, lfOutAmount, value); }

void TVNAccountGrid::SetQty(int line, const Decimal &value) { SetDetailField(line, lfQty, value.toShortString()); }

void TVNAccountGrid::SetPrice(int line, const Decimal &value) { SetDetailField(line, lfPrice, PriceText(value)); }

void TVNAccountGrid::SetDetailField(int line, int field, const QString &text)
{
    CheckLine(line);
    StoreField(line, field, text);
    // Detail fields have no cell in the rows; they appear only in the detail panel, for the
    // current line.
    RefreshDetail();
}

// ---- TVNAccountGrid: lines on screen ---------------------------------------------------

void TVNAccountGrid::ShowCell(int line, int field)
{
    // Nothing is shown while FVisibleFlag is off or the line is off the screen; the table still
    // holds the value.
    if (!FVisibleFlag || field < 1 || field > FieldCount || line < 1 || line > RowCount() || !OnScreen(line))
        return;
    const int v = line - FTopRow + 1;
    TVisibleRow &r = FRows[v];
    const auto &f = FLines[line].f;
    // FShowing marks widget changes as coming from the grid, so AmountChanging and ForeignChanging
    // do not write them back into the line.
    FShowing = true;
    switch (field) {
    case lfSummary:
        r.summary = f[lfSummary];
        update(SummaryCellRect(v));
        break;
    case lfSubject:
    case lfSubjectDetail:
        // The subject reads as code, a space and the name, then an arrow and the detail when there
        // is one, e.g. "1001 Cash→Petty".
        r.subject = f[lfSubjectCode] + QLatin1Char(' ') + f[lfSubject];
        if (!f[lfSubjectDetail].isEmpty())
            r.subject += QStringLiteral("→") + f[lfSubjectDetail];
        update(SubjectCellRect(v));
        break;
    case DebitSide:
        r.debit->SetValue(ParseAmount(f[lfDebit]));
        break;
    case CreditSide:
        r.credit->SetValue(ParseAmount(f[lfCredit]));
        break;
    case lfOutKind:
        r.foreign->SetOutKind(f[lfOutKind]);
        // The foreign cell takes input only when the line has a currency kind.
        r.foreign->SetEnabled(!f[lfOutKind].isEmpty());
        break;
    case lfOutRate:
        r.foreign->SetOutRate(ParseAmount(f[lfOutRate]));
        break;
    case lfOutAmount:
        r.foreign->AmountEdit()->SetValue(ParseAmount(f[lfOutAmount]));
        break;
    default:
        break;
    }
    FShowing = false;
}

void TVNAccountGrid::ClearCell(int line, int field)
{
    // Same guards as ShowCell apart from the range checks; fields not listed below are ignored.
    if (!FVisibleFlag || !OnScreen(line))
        return;
    const int v = line - FTopRow + 1;
    TVisibleRow &r = FRows[v];
    FShowing = true;
    switch (field) {
    case lfSummary:
        r.summary.clear();
        update(SummaryCellRect(v));
        break;
    case lfSubject:
        r.subject.clear();
        update(SubjectCellRect(v));
        break;
    case DebitSide:
        r.debit->SetValue(Decimal());
        break;
    case CreditSide:
        r.credit->SetValue(Decimal());
        break;
    case lfOutAmount:
        r.foreign->Clear();
        break;
    default:
        break;
    }
    FShowing = false;
}

void TVNAccountGrid::EnableVisibleRow(int v, bool enabled)
{
    TVisibleRow &r = FRows[v];
    // The text cells are repainted only when the state actually changes.
    if (r.enabled != enabled) {
        r.enabled = enabled;
        update(SummaryCellRect(v).united(SubjectCellRect(v)));
    }
    r.debit->setEnabled(enabled);
    r.credit->setEnabled(enabled);
    // The foreign cell takes input only for a line with a currency.
    r.foreign->SetEnabled(enabled && !Field(FTopRow + v - 1, lfOutKind).isEmpty());
}

void TVNAccountGrid::RefreshVisibleRows()
{
    for (int v = 1; v <= VisibleRows; ++v) {
        const int line = FTopRow + v - 1;
        const bool shown = line <= RowCount();
        EnableVisibleRow(v, shown);
        // Both sides are emptied first, so that the one-side check does not refuse
        // the new line's amount because of the amount the row showed before.
        for (int f : {lfSummary, lfSubject, lfDebit, lfCredit, lfOutAmount})
            ClearCell(line, f);
        if (shown) {
            for (int f : {lfSummary, lfSubject, lfDebit, lfCredit, lfOutKind, lfOutRate, lfOutAmount})
                ShowCell(line, f);
        }
    }
    ApplyReadOnly();
}

void TVNAccountGrid::ApplyReadOnly()
{
    // The editor follows the current line's editability; each money widget follows its own line.
    const bool editable = !FReadOnly && FRow >= 1 && FRow <= RowCount() && GetRowEditable(FRow);
    FEditor->SetTextReadOnly(!editable);
    FEditor->SetButtonEnabled(editable);
    for (int v = 1; v <= VisibleRows; ++v) {
        const int line = FTopRow + v - 1;
        // Rows past the last line are left alone; EnableVisibleRow has already disabled them.
        if (line > RowCount())
            break;
        const bool ro = FReadOnly || !GetRowEditable(line);
        FRows[v].debit->SetReadOnly(ro);
        FRows[v].credit->SetReadOnly(ro);
        FRows[v].foreign->SetReadOnly(ro);
    }
}

void TVNAccountGrid::RefreshDetail()
{
    // With no current line, the static empty fields blank every label and the caption falls back
    // to PartnerCaption.
    static const std::array<QString, FieldCount + 1> none;
    const auto &f = (FRow >= 1 && FRow <= RowCount()) ? FLines[FRow].f : none;
    // Quantity is shown with its unit, and only when nonzero; price likewise shows only when
    // nonzero.
    FDetail[lfQty]->setText(!ParseAmount(f[lfQty]).isZero() ? f[lfQty] + QLatin1Char(' ') + f[lfQtyUnit] : QString());
    FDetail[lfPrice]->setText(!ParseAmount(f[lfPrice]).isZero() ? f[lfPrice] : QString());
    for (int field : {lfTicket, lfDate, lfItem, lfPerson, lfClient, lfYeWu, lfDep})
        FDetail[field]->setText(f[field]);
    FDetail[lfClientCaption]->setText(f[lfClientCaption].isEmpty() ? PartnerCaption : f[lfClientCaption]);
    for (int field : {lfQty, lfPrice, lfTicket, lfDate, lfItem, lfPerson, lfClient, lfYeWu, lfDep, lfClientCaption})
        FDetail[field]->adjustSize();
    update();
}

// ---- TVNAccountGrid: totals and amounts ------------------------------------------------

void TVNAccountGrid::SumDebit()
{
    FDebitSum = Decimal();
    // Adds the cached debit of every line.
    for (int line = 1; line <= RowCount(); ++line)
        FDebitSum = FDebitSum + FLines[line].debit;
}

void TVNAccountGrid::SumCredit()
{
    FCreditSum = Decimal();
    for (int line = 1; line <= RowCount(); ++line)
        FCreditSum = FCreditSum + FLines[line].credit;
}

void TVNAccountGrid::ShowTotal(int side)
{
    if (side == DebitSide)
        FDebitTotal->SetValue(FDebitSum);
    else
        FCreditTotal->SetValue(FCreditSum);
}

void TVNAccountGrid::UpdateTotal(int side)
{
    // Sums one side only and shows it.
    side == DebitSide ? SumDebit() : SumCredit();
    ShowTotal(side);
}

void TVNAccountGrid::CalcTotals()
{
    SumDebit();
    SumCredit();
    ShowTotal(DebitSide);
    ShowTotal(CreditSide);
}

void TVNAccountGrid::AmountChanging(int v, int side, const Decimal &value, bool &canChange)
{
    // The other side is read from its widget, which is what the row shows, so the one-side check
    // holds even while the grid is filling widgets.
    const TTovVoucherEdit *other = SideEdit(v, side == DebitSide ? CreditSide : DebitSide);
    if (!EditorAmount(value).isZero() && !other->Value().isZero()) {
        ShowVoucherWarning(side == DebitSide ? DebitRefusedText : CreditRefusedText);
        canChange = false;
        return;
    }
    const int line = FTopRow + v - 1;
    // While ShowCell or ClearCell runs, or on a row past the last line, the value is not stored.
    if (FShowing || line > RowCount())
        return;
    // The widget value goes into the line formatted by AmountText.
    StoreField(line, side, AmountText(value));
    if (FAutoCalcTotal)
        UpdateTotal(side);
}

void TVNAccountGrid::ForeignChanging(int v, const Decimal &amount, bool &canChange)
{
    const int line = FTopRow + v - 1;
    // The same guard as in AmountChanging.
    if (FShowing || line > RowCount())
        return;
    if (!ApplyForeignAmount(line, amount))
        canChange = false;
}

bool TVNAccountGrid::ApplyForeignAmount(int line, const Decimal &amount)
{
    const auto &f = FLines[line].f;
    const bool hasCurrency = !f[lfOutKind].isEmpty();
    // The product is exact; it is rounded once, to the cents of the money cells.
    const Decimal local = EditorAmount(EditorAmount(amount) * ParseAmount(f[lfOutRate]));
    // A local amount the money cells cannot hold is refused with the foreign amount,
    // so that the line and the screen never disagree.
    if (hasCurrency && !FitsMoneyCells(local))
        return false;
    // The foreign amount is stored even without a currency kind, and then nothing else changes.
    StoreField(line, lfOutAmount, AmountText(amount));
    if (!hasCurrency)
        return true;
    // The local amount goes to the credit side when the line already has a credit, otherwise to
    // the debit: 100 at rate 6.5 on a line with no credit gives a debit of 650.
    const int side = FLines[line].credit.isZero() ? DebitSide : CreditSide;
    StoreField(line, side, AmountText(local));
    ShowCell(line, side);
    if (FAutoCalcTotal)
        UpdateTotal(side);
    return true;
}

void TVNAccountGrid::EditRate(int v)
{
    TOutMoneyEdit *cell = FRows[v].foreign;
    const int line = FTopRow + v - 1;
    if (!cell->Enabled() || cell->isHidden() || cell->ReadOnly() || line > RowCount())
        return;
    // The dialog starts with the current rate, formatted; a cancelled dialog leaves everything as
    // it was.
    QString text = RateText(ParseAmount(FLines[line].f[lfOutRate]));
    if (!InputRateDialog(QStringLiteral("修改汇率"), QStringLiteral("请输入新的汇率。"), text))
        return;
    // The old rate is kept so it can be restored if the local amount no longer fits.
    const QString oldRate = FLines[line].f[lfOutRate];
    StoreField(line, lfOutRate, RateText(ParseAmount(text)));
    if (!ApplyForeignAmount(line, ParseAmount(FLines[line].f[lfOutAmount]))) {
        StoreField(line, lfOutRate, oldRate);
        return;
    }
    // The cell shows the new rate only after the amount was accepted.
    cell->SetOutRate(ParseAmount(FLines[line].f[lfOutRate]));
}

void TVNAccountGrid::BalanceAmount(int v, int side)
{
    TTovVoucherEdit *ed = SideEdit(v, side);
    TTovVoucherEdit *other = SideEdit(v, side == DebitSide ? CreditSide : DebitSide);
    if (ed->ReadOnly())
        return;
    // Auto-calc is off while both sides are emptied, then turned on through SetAutoCalcTotal
    // before the sums are read; the saved flag is restored at the end.
    const bool saved = FAutoCalcTotal;
    FAutoCalcTotal = false;
    ed->SetValue(Decimal());
    other->SetValue(Decimal());
    SetAutoCalcTotal(true);
    // With sums of 500 debit and 300 credit, balancing the credit side sets 200, so both totals
    // reach 500.
    ed->SetValue(side == DebitSide ? FCreditSum - FDebitSum : FDebitSum - FCreditSum);
    FAutoCalcTotal = saved;
}

void TVNAccountGrid::SwapAmount(int v, int side)
{
    TTovVoucherEdit *ed = SideEdit(v, side);
    TTovVoucherEdit *other = SideEdit(v, side == DebitSide ? CreditSide : DebitSide);
    if (ed->ReadOnly())
        return;
    // Zeroing this side first means the amount moved to the other side does not meet a nonzero
    // value here in the one-side check.
    const Decimal mine = ed->Value(), others = other->Value();
    ed->SetValue(Decimal());
    other->SetValue(mine);
    ed->SetValue(others);
    other->setFocus();
    // The current column follows the focus to the other side; SetCol may refuse the move.
    SetCol(side == DebitSide ? CreditSide : DebitSide);
    emit OnSelectCells(this, FRow, FCol);
}

bool TVNAccountGrid::CurrentAmountAllowed() const
{
    // Balance and swap act only on an editable current line that is on the screen, with a money
    // side as the current column.
    return !FReadOnly && FRow >= 1 && FRow <= RowCount() && GetRowEditable(FRow)
           && (FCol == DebitSide || FCol == CreditSide) && OnScreen(FRow);
}

void TVNAccountGrid::BalanceCurrentAmount()
{
    if (CurrentAmountAllowed())
        BalanceAmount(FRow - FTopRow + 1, FCol);
}

void TVNAccountGrid::SwapCurrentAmount()
{
    if (CurrentAmountAllowed())
        SwapAmount(FRow - FTopRow + 1, FCol);
}

bool TVNAccountGrid::CheckCurrentRow() { return CheckRow(FCurVisRow); }

bool TVNAccountGrid::CheckRow(int v)
{
    // A row is valid with a nonblank subject and a nonzero amount on either side, both read from
    // the visible row, not from the table.
    if (v >= 1 && v <= VisibleRows && !FRows[v].subject.trimmed().isEmpty()
        && (!FRows[v].debit->Value().isZero() || !FRows[v].credit->Value().isZero()))
        return true;
    ShowVoucherWarning(RowInvalidText);
    return false;
}

// ---- TVNAccountGrid: line count --------------------------------------------------------

void TVNAccountGrid::SetRowCount(int n)
{
    // There is always at least one line; slot 0 is unused, so the vector holds n + 1 entries.
    n = std::max(n, 1);
    FLines.resize(n + 1);
    // Rows whose line is gone are disabled and emptied: they must not go on showing
    // amounts that are no longer in the table.
    for (int v = 1; v <= VisibleRows; ++v) {
        const int line = FTopRow + v - 1;
        EnableVisibleRow(v, line <= n);
        if (line > n) {
            for (int f : {lfSummary, lfSubject, lfDebit, lfCredit, lfOutAmount})
                ClearCell(line, f);
        }
    }
    // The current line is clamped to the new count and kept on the screen.
    if (n < FRow)
        FRow = n;
    if (FRow < FTopRow) {
        SetTopRow(FRow);
        FCurVisRow = 1;
    }
    // The current visible row may not lie below the current line's row.
    if (FCurVisRow + FTopRow > FRow)
        FCurVisRow = FRow - FTopRow + 1;
    // When the current row is the bottom one, the screen scrolls one line.
    if (FCurVisRow == VisibleRows)
        SetTopRow(FTopRow + 1);
    // The scroll range runs two past the last line.
    SetScrollMaximum(n + 2);
    SetScrollPosition(FTopRow + FCurVisRow - 1);
}

void TVNAccountGrid::InsertRow(int line)
{
    CheckLine(line);
    // The new empty line takes number line, and the lines from there on move down one.
    FLines.insert(FLines.begin() + line, TLine{});
    if (RowCount() + 1 >= FScrollBar->value())
        SetScrollMaximum(RowCount() + 1);
    // The editor shows the current line's text cell, which is now the empty new line.
    if (FRow == line && (FCol == 1 || FCol == 2))
        FEditor->SetText(QString());
    RefreshVisibleRows();
    RefreshDetail();
}

void TVNAccountGrid::DeleteRow(int line)
{
    if (RowCount() == 1) {
        FRow = 1;
        SetTopRow(1);
        RefreshDetail();
        return;
    }
    CheckLine(line);
    FLines.erase(FLines.begin() + line);
    if (RowCount() + 1 >= FScrollBar->value())
        SetScrollMaximum(RowCount() + 1);
    // Only a deletion at or above the bottom of the screen changes the shown rows; the current
    // line, if at or below it, moves up one but not below 1.
    if (line < FTopRow + VisibleRows) {
        if (FRow >= line && FRow > 1)
            --FRow;
        if (FRow < FTopRow)
            --FTopRow;
        RefreshVisibleRows();
        ShowCurrentCell();
    }
    // The current line may have been the last one, below the screen.
    FRow = std::min(FRow, RowCount());
    // Totals are always computed again here, even with auto-calc off.
    CalcTotals();
    RefreshDetail();
}
