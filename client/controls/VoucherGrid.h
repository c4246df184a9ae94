#pragma once
// The voucher grid: the form on which an accountant types the lines of a voucher,
// with its money editors (one digit per ledger cell), in-place text editor, foreign
// currency cells and money headers.

#include "VoucherEditors.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <array>
#include <vector>

class QScrollBar;

// ---- TVNAccountGrid ----------------------------------------------------------------------

// Lines are numbered from 1 to RowCount, fields from 1 to 21:
// 1 summary, 2 subject name, 3 debit, 4 credit, 5 subject code, 6 subject detail,
// 7 editable flag ("0" = locked), 8 quantity, 9 unit price, 10 settlement number,
// 11 bill date, 12 project, 13 quantity unit, 14 person, 15 partner, 16 business item,
// 17 department, 18 partner label, 19 currency, 20 rate, 21 foreign amount.
// Setters and a few getters throw std::out_of_range for a line or field outside the
// table, with the message "行数=%d 不在有效范围。" (or "列数=%d,行数=%d 不在有效范围。").
class TVNAccountGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int VisibleRows = 8;
    static constexpr int FieldCount = 21;
    // The fields of a line, numbered as GetCells and SetCells take them.
    enum TLineField {
        lfSummary = 1, lfSubject, lfDebit, lfCredit, lfSubjectCode, lfSubjectDetail, lfEditable,
        lfQty, lfPrice, lfTicket, lfDate, lfItem, lfQtyUnit, lfPerson, lfClient, lfYeWu, lfDep,
        lfClientCaption, lfOutKind, lfOutRate, lfOutAmount
    };
    static_assert(lfOutAmount == FieldCount);

    explicit TVNAccountGrid(QWidget *parent = nullptr);
    ~TVNAccountGrid() override;

    // ---- reading lines
    QString GetAbstract(int line) const { return Field(line, lfSummary); }
    QString GetSubject(int line) const { return Field(line, lfSubject); }
    QString GetSubjectCode(int line) const { return Field(line, lfSubjectCode); }
    // The numbers of a line exactly as the cells hold them (0 for none); the amounts at
    // money scale.
    Decimal GetDebit(int line) const { return ParseExactAmount(Field(line, lfDebit)); }
    Decimal GetLend(int line) const { return ParseExactAmount(Field(line, lfCredit)); }
    // The quantity keeps its blanks: "1 5" is no number.
    Decimal GetQty(int line) const { return Decimal::parse(Field(line, lfQty)).value_or(Decimal()); }
    Decimal GetPrice(int line) const { return ParseAmount(Field(line, lfPrice)); }
    QString GetTicket(int line) const { return Field(line, lfTicket); }
    QString GetDate(int line) const { return Field(line, lfDate); }
    QString GetItem(int line) const { return Field(line, lfItem); }
    QString GetPerson(int line) const { return Field(line, lfPerson); }
    QString GetClient(int line) const { return Field(line, lfClient); }
    QString GetDep(int line) const { return Field(line, lfDep); }
    QString GetClientCaption(int line) const { return Field(line, lfClientCaption); }
    QString GetOutKind(int line) const { return Field(line, lfOutKind); }
    Decimal GetOutRate(int line) const { return ParseAmount(Field(line, lfOutRate)); }
    Decimal GetOutAmount(int line) const { return ParseExactAmount(Field(line, lfOutAmount)); }
    QString GetCells(int field, int line) const;
    bool GetRowEditable(int line) const;
    Decimal GetDebitTotal();
    Decimal GetLendTotal();
    int GetRowCount() const { return RowCount(); }
    int RowCount() const { return int(FLines.size()) - 1; }

    // ---- writing lines
    void SetAbstract(int line, const QString &text);
    void SetSubject(int line, const QString &text);
    void SetSubjectDetail(int line, const QString &text);
    void SetSubjectCode(int line, const QString &text);
    // A line holds one side only: an amount beside a non-zero other side is refused
    // with a warning. An amount beyond the money cells is refused silently.
    void SetDebit(int line, const Decimal &value);
    void SetLend(int line, const Decimal &value);
    void SetCells(int field, int line, const QString &text);
    void SetRowEditable(int line, bool editable);
    void SetOutKind(int line, const QString &text);
    void SetOutRate(int line, const Decimal &value);
    void SetOutAmount(int line, const Decimal &value);
    // The quantity as given; the price at four places at most.
    void SetQty(int line, const Decimal &value);
    void SetPrice(int line, const Decimal &value);
    void SetTicket(int line, const QString &text) { SetDetailField(line, lfTicket, text); }
    void SetDate(int line, const QString &text) { SetDetailField(line, lfDate, text); }
    void SetItem(int line, const QString &text) { SetDetailField(line, lfItem, text); }
    void SetQtyUnit(int line, const QString &text) { SetDetailField(line, lfQtyUnit, text); }
    void SetPerson(int line, const QString &text) { SetDetailField(line, lfPerson, text); }
    void SetClient(int line, const QString &text) { SetDetailField(line, lfClient, text); }
    void SetYeWu(int line, const QString &text) { SetDetailField(line, lfYeWu, text); }
    void SetDep(int line, const QString &text) { SetDetailField(line, lfDep, text); }
    void SetClientCaption(int line, const QString &text) { SetDetailField(line, lfClientCaption, text); }

    // ---- lines, totals and amounts
    void SetRowCount(int n);
    void InsertRow(int line);
    void DeleteRow(int line);
    void CalcTotals();
    void BalanceCurrentAmount();
    void SwapCurrentAmount();
    bool CheckCurrentRow();
    // Visible row v (1..8) has a subject and an amount; otherwise a warning and false.
    bool CheckRow(int v);
    void RefreshDetail();
    void RebuildLayout();

    // ---- current cell and navigation
    int Row() const { return FRow; }
    int Col() const { return FCol; }
    int TopRow() const { return FTopRow; }
    int CurrentVisibleRow() const { return FCurVisRow; }
    void SetRow(int line);
    void SetCol(int c);
    void SetTopRow(int t);
    void GoToCell(int v, int c);
    void NextCell();
    void NextRow();
    void PriorRow();
    void AppendRow();
    void ShowCurrentCell();
    bool CanLeaveCell(int line, int c) const;
    QString EditText() const;
    void SetEditText(const QString &text);

    // ---- properties
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor &c);
    QColor BKColor() const { return FBKColor; }
    void SetBKColor(const QColor &c);
    int DefaultRowHeight() const { return FH; }
    void SetDefaultRowHeight(int h);
    QColor SpliterColor() const;
    void SetSpliterColor(const QColor &c);
    QColor KiloBitColor() const;
    void SetKiloBitColor(const QColor &c);
    QColor DecimalColor() const;
    void SetDecimalColor(const QColor &c);
    QFont CaptionFont() const { return font(); }
    void SetCaptionFont(const QFont &f);
    bool AutoCalcTotal() const { return FAutoCalcTotal; }
    void SetAutoCalcTotal(bool v);
    int AbstractWidth() const { return FA; }
    void SetAbstractWidth(int w);
    int SubjectWidth() const { return FS; }
    void SetSubjectWidth(int w);
    int MoneyWidth() const { return FM; }
    void SetMoneyWidth(int w);
    QString TotalText() const { return FTotalText; }
    void SetTotalText(const QString &t);
    QString SubjectText() const { return FSubjectText; }
    void SetSubjectText(const QString &t);
    QString AbstractText() const { return FAbstractText; }
    void SetAbstractText(const QString &t);
    QString DebitText() const { return FDebitText; }
    void SetDebitText(const QString &t);
    QString LendText() const { return FLendText; }
    void SetLendText(const QString &t);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v);
    bool OutMoney() const { return FOutMoney; }
    // Takes effect with the next RebuildLayout.
    void SetOutMoney(bool v);
    QColor LabelColor() const { return FLabelColor; }
    void SetLabelColor(const QColor &c);
    bool NewFormat() const { return FNewFormat; }
    void SetNewFormat(bool v);
    bool NeedQty() const { return FNeedQty; }
    void SetNeedQty(bool v);
    bool NeedTicket() const { return FNeedTicket; }
    void SetNeedTicket(bool v);
    // The control's own visible flag: while false nothing is written into the cells.
    void setVisible(bool visible) override;

    // ---- parts, for the owner's layout and for tests
    TTovVoucherEdit *DebitEdit(int v) const { return FRows[v].debit; }
    TTovVoucherEdit *CreditEdit(int v) const { return FRows[v].credit; }
    TOutMoneyEdit *ForeignCell(int v) const { return FRows[v].foreign; }
    TTovVoucherEdit *DebitTotalEdit() const { return FDebitTotal; }
    TTovVoucherEdit *CreditTotalEdit() const { return FCreditTotal; }
    TTovVCHHeader *DebitHeader() const { return FDebitHeader; }
    TTovVCHHeader *CreditHeader() const { return FCreditHeader; }
    TTovBtnEdit *InPlaceEditor() const { return FEditor; }
    QScrollBar *ScrollBar() const { return FScrollBar; }
    QString SummaryCellText(int v) const { return FRows[v].summary; }
    QString SubjectCellText(int v) const { return FRows[v].subject; }
    bool VisibleRowEnabled(int v) const { return FRows[v].enabled; }
    QRect SummaryCellRect(int v) const;
    QRect SubjectCellRect(int v) const;
    // The detail strip's value labels, by the field they show (8, 9, 10, 11, 12, 14, 15,
    // 16, 17) and 18 for the partner caption.
    QLabel *DetailLabel(int field) const;
    int DesignWidth() const;
    int DesignHeight() const;

    QSize sizeHint() const override { return {DesignWidth(), DesignHeight()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // Clicks on the detail strip's labels.
    void OnItemClick(QObject *sender);
    void OnDepClick(QObject *sender);
    void OnPersonClick(QObject *sender);
    void OnClientClick(QObject *sender);
    void OnYeWuClick(QObject *sender);
    void OnQtyClick(QObject *sender);
    void OnPriceClick(QObject *sender);
    void OnTicketClick(QObject *sender);
    void OnDateClick(QObject *sender);
    void OnButtonClick(QObject *sender);
    void OnButtonEditExit(QObject *sender);
    void OnSelectCells(QObject *sender, int ARow, int ACol);
    void OnEnterKeyDown(QObject *sender);
    void OnMouseDown(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    struct TLine {
        std::array<QString, FieldCount + 1> f;
        Decimal debit;   // field 3 read as a number, kept for the sums
        Decimal credit;  // field 4 likewise
    };
    struct TVisibleRow {
        bool enabled = false;
        QString summary;
        QString subject;
        TTovVoucherEdit *debit = nullptr;
        TTovVoucherEdit *credit = nullptr;
        TOutMoneyEdit *foreign = nullptr;
    };
    enum Side { DebitSide = lfDebit, CreditSide = lfCredit };

    QString Field(int line, int field) const;
    void CheckLine(int line) const;
    void StoreField(int line, int field, const QString &text);
    // The line table refuses a second amount (with the warning) and one beyond the cells.
    bool AcceptAmount(int line, int field, const Decimal &value);
    void SetDetailField(int line, int field, const QString &text);
    void SetShownField(int line, int field, const QString &text);
    // The debit, credit or foreign amount through the amount checks, then the sums.
    void SetAmountField(int line, int field, const Decimal &value);
    void SetColumnWidth(int &width, int w);
    QRect TextCellRect(int v, int c) const;  // c: 1 summary, 2 subject
    bool OnScreen(int line) const { return line >= FTopRow && line <= FTopRow + VisibleRows - 1; }
    TTovVoucherEdit *SideEdit(int v, int side) const { return side == DebitSide ? FRows[v].debit : FRows[v].credit; }

    void ShowCell(int line, int field);
    void ClearCell(int line, int field);
    void RefreshVisibleRows();
    void EnableVisibleRow(int v, bool enabled);
    void ApplyReadOnly();
    void ShowTotal(int side);
    void SumDebit();
    void SumCredit();
    void UpdateTotal(int side);  // summed anew and shown

    void AmountChanging(int v, int side, const Decimal &value, bool &canChange);
    void ForeignChanging(int v, const Decimal &amount, bool &canChange);
    bool ApplyForeignAmount(int line, const Decimal &amount);
    void EditRate(int v);
    void BalanceAmount(int v, int side);
    void SwapAmount(int v, int side);

    bool CurrentAmountAllowed() const;
    void FocusCell(int v, int c);
    void TextCellEntered(int v, int c);
    // Makes (v, c) current unless the current cell may not be left.
    bool MoveToCell(int v, int c);
    void SetEditedCell(int v, int c);
    void ShowTextEditor();
    void EditorExited();
    void HideEditor();
    void MoneyCellEntered(int v, int c);
    void SelectTextCell(int v, int c);
    void SetCurrentVisibleRow(int v);
    void ScrollBarScrolled(int p);
    void SetScrollPosition(int p);
    void SetScrollMaximum(int max);
    void EnterKey(QObject *sender);
    bool CellKey(int key, QObject *sender, bool tab);

    void CreateChildren();
    void ApplyDetailLabels();
    void ApplyChildColors();
    // The grid's own money editors: eight debit, eight credit and the two totals.
    template <typename Fn> void ForMoneyEditors(Fn fn) const
    {
        for (int v = 1; v <= VisibleRows; ++v) {
            fn(FRows[v].debit);
            fn(FRows[v].credit);
        }
        fn(FDebitTotal);
        fn(FCreditTotal);
    }
    // The money editors and the two money headers.
    template <typename Fn> void ForRuledCells(Fn fn) const
    {
        ForMoneyEditors(fn);
        fn(FDebitHeader);
        fn(FCreditHeader);
    }
    // Width of the foreign column as last laid out (OutMoney takes effect on relayout).
    int ForeignWidth() const { return FF; }
    int TextCellAt(const QPoint &pos, int &v) const;

    std::vector<TLine> FLines;
    std::array<TVisibleRow, VisibleRows + 1> FRows;
    int FRow = 1, FCol = 1, FTopRow = 1, FCurVisRow = 1;
    int FEditedV = 0, FEditedC = 0;  // the text cell under the in-place editor, 0 for none
    Decimal FDebitSum, FCreditSum;
    bool FShowing = false;
    bool FExiting = false;
    bool FAutoCalcTotal = true;
    bool FVisibleFlag = true;
    bool FReadOnly = false;
    bool FOutMoney = false;
    bool FNewFormat = false;
    bool FNeedQty = false;
    bool FNeedTicket = false;
    int FH = 42, FA = 270, FS = 300, FM = 110, FF = 0;
    QColor FBorderColor = Qt::black;
    QColor FBKColor = Qt::white;
    QColor FLabelColor = Qt::blue;
    QString FTotalText, FSubjectText, FAbstractText, FDebitText, FLendText;

    TTovVCHHeader *FDebitHeader = nullptr;
    TTovVCHHeader *FCreditHeader = nullptr;
    TTovVoucherEdit *FDebitTotal = nullptr;
    TTovVoucherEdit *FCreditTotal = nullptr;
    TTovBtnEdit *FEditor = nullptr;
    QWidget *FScrollPanel = nullptr;
    QScrollBar *FScrollBar = nullptr;
    std::array<TVoucherLabel *, FieldCount + 1> FDetail{};  // by field
};
