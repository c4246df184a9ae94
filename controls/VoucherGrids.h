#pragma once
// The voucher grid: the form on which an accountant types the lines of a voucher,
// with its money editors (one digit per ledger cell), in-place text editor, foreign
// currency cells, money headers and the rate dialog.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QLineEdit;
class QPainter;
class QToolButton;
class QScrollBar;
class QKeyEvent;

// ---- Number texts of the voucher lines ---------------------------------------------------

// x rounded to 2 (amount), 4 (price) or 5 (rate) places, in the shortest decimal form
// of up to 15 significant digits: 100.00 -> "100", 12.50 -> "12.5".
QString AmountText(double x);
QString PriceText(double x);
QString RateText(double x);
// Blanks removed; empty or no number -> 0; sign, point and exponent allowed.
double ParseAmount(const QString &text);
// Whether |x| fits the twelve money cells (at most 9,999,999,999.99).
bool FitsMoneyCells(double x);

// ---- Warnings and the rate dialog --------------------------------------------------------

// Every warning of the voucher controls: the message box titled "提示", warning icon, OK.
void ShowVoucherWarning(const QString &text);

// A modal one-line input dialog: true and the edited text on OK, false and the text
// unchanged on cancel.
bool InputRateDialog(const QString &caption, const QString &prompt, QString &text);
// Answers the rate dialog without showing it (tests); an empty hook restores it.
using TInputRateHook = std::function<bool(const QString &caption, const QString &prompt, QString &text)>;
void SetInputRateDialogHook(TInputRateHook hook);

// ---- Event types -------------------------------------------------------------------------

using TVoucherNotifyEvent = std::function<void(QObject *sender)>;
using TPosChangeEvent = std::function<void(QObject *sender, int ARow, int ACol)>;
using TChangeEvent = std::function<void(QObject *sender, double NewValue, bool &CanChange)>;
// A key that a child control offers its owner before handling it itself
// (Tab, Enter, Up, Down); the handler sets Result to 1 to consume it.
struct TChildKeyMessage {
    int CharCode = 0;
    QWidget *Control = nullptr;
    int Result = 0;
};
using TChildKeyEvent = std::function<void(TChildKeyMessage &Message)>;
using TVoucherMouseEvent =
    std::function<void(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;

// ---- A label that reports clicks ---------------------------------------------------------

class TVoucherLabel : public QLabel {
    Q_OBJECT
public:
    explicit TVoucherLabel(QWidget *parent = nullptr);
    TVoucherNotifyEvent OnClick;

protected:
    void mousePressEvent(QMouseEvent *e) override;
};

// ---- TLedgerCellBox: a framed box ruled into twelve ledger cells -------------------------

class TLedgerCellBox : public QWidget {
    Q_OBJECT
public:
    explicit TLedgerCellBox(QWidget *parent = nullptr) : QWidget(parent) {}

    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor &c);
    QColor SpliterColor() const { return FSpliterColor; }
    void SetSpliterColor(const QColor &c);
    QColor KiloBitColor() const { return FKiloBitColor; }
    void SetKiloBitColor(const QColor &c);
    QColor DecimalColor() const { return FDecimalColor; }
    void SetDecimalColor(const QColor &c);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &c);

protected:
    // The fill, the frame and the eleven rules between the cells.
    void PaintCells(QPainter &p) const;

private:
    QColor FBorderColor = Qt::black;
    QColor FSpliterColor{0x00, 0xCE, 0xCE};
    QColor FKiloBitColor{0x80, 0x80, 0x80};
    QColor FDecimalColor = Qt::red;
    QColor FColor = Qt::white;
};

// ---- TTovVoucherEdit: money editor of twelve ledger cells --------------------------------

class TTovVoucherEdit : public TLedgerCellBox {
    Q_OBJECT
public:
    explicit TTovVoucherEdit(QWidget *parent = nullptr);

    double Value() const { return FValue; }
    void SetValue(double v);
    // "-12.34": the digit string with "." before its last two digits.
    QString Caption() const;
    void SetCaption(const QString &text);
    bool RedWord() const { return FRedWord; }
    void SetRedWord(bool v);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v);
    bool NeedDrawZero() const { return FNeedDrawZero; }
    void SetNeedDrawZero(bool v);
    QColor CursorColor() const { return FCursorColor; }
    void SetCursorColor(const QColor &c);
    int CursorHeight() const { return FCursorHeight; }
    void SetCursorHeight(int h);
    unsigned FlashTime() const { return FFlashTime; }
    void SetFlashTime(unsigned ms);

    // Digits of |Value| with two decimals, without the point ("000" for 0).
    QString DigitText() const { return FDigits; }
    // Where the next digit goes: 1 = 分, 2 = 角, 3 = 元, ... 12 = 十亿.
    int CursorCell() const { return FCursor; }

    TChangeEvent OnChange;
    TVoucherNotifyEvent OnSpaceKey;
    TVoucherNotifyEvent OnEqualKey;
    TChildKeyEvent OnControlKeyDown;
    TVoucherNotifyEvent OnClick;

    QSize sizeHint() const override { return {110, 42}; }

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void TypeDigit(QChar d);
    void BackspaceKey();
    void DeleteKey();
    // The new value through the change check; false when it was refused.
    bool TakeValue(double v);
    // The digit string D with "." before its last two digits, taken as the new value.
    bool TakeDigits(const QString &digits);
    int Length() const { return int(FDigits.size()); }

    double FValue = 0;
    QString FDigits = QStringLiteral("000");
    bool FRedWord = false;
    int FCursor = 3;
    bool FReadOnly = false;
    bool FNeedDrawZero = false;
    bool FBarOn = false;
    bool FPressed = false;
    QColor FCursorColor = Qt::black;
    int FCursorHeight = 2;
    unsigned FFlashTime = 220;
    QTimer FTimer;
};

// ---- TTovBtnEdit: one-line text box with a button and a line under it --------------------

class TTovBtnEdit : public QWidget {
    Q_OBJECT
public:
    explicit TTovBtnEdit(QWidget *parent = nullptr);

    QString Text() const;
    void SetText(const QString &text);
    QColor BKColor() const { return FBKColor; }
    void SetBKColor(const QColor &c);
    QColor BottomLineColor() const { return FBottomLineColor; }
    void SetBottomLineColor(const QColor &c);
    bool ButtonEnabled() const;
    void SetButtonEnabled(bool v);
    void SetGlyph(const QPixmap &glyph);
    void SetBtnCaption(const QString &caption);
    bool TextReadOnly() const;
    void SetTextReadOnly(bool v);
    QLineEdit *Edit() const { return FEdit; }
    QToolButton *Button() const { return FButton; }

    // A click on the button (sender: this) or a double click on the text (sender: the text box).
    TVoucherNotifyEvent OnButtonClick;
    // The text box's key-down; the handler sets key to 0 to consume it.
    std::function<void(QObject *sender, int &key, Qt::KeyboardModifiers shift)> OnEditKeyDown;
    TChildKeyEvent OnCtrlKeyDown;
    // The text box lost the focus to another control of the program.
    TVoucherNotifyEvent OnExit;

    QSize sizeHint() const override { return {160, 19}; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QLineEdit *FEdit;
    QToolButton *FButton;
    QColor FBKColor = Qt::white;
    QColor FBottomLineColor{0x80, 0x80, 0x80};
};

// ---- TOutMoneyEdit: foreign amount over its currency and rate ----------------------------

class TOutMoneyEdit : public QWidget {
    Q_OBJECT
public:
    explicit TOutMoneyEdit(QWidget *parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString &text);
    QString OutKind() const;
    void SetOutKind(const QString &kind);
    // The rate label's text as a number (0 when it is none).
    double OutRate() const;
    void SetOutRate(double rate);
    // The amount editor's enabled state; the labels stay enabled.
    bool Enabled() const;
    void SetEnabled(bool v);
    bool ReadOnly() const;
    void SetReadOnly(bool v);
    // Amount 0, both labels empty.
    void Clear();

    TTovVoucherEdit *AmountEdit() const { return FEdit; }
    TVoucherLabel *RateLabel() const { return FRate; }
    QLabel *KindLabel() const { return FKind; }

    TChangeEvent OnChange;
    TVoucherNotifyEvent OnClick;
    TVoucherNotifyEvent OnLabelClick;
    TChildKeyEvent OnCtrlKeyDown;

    QSize sizeHint() const override { return {110, 48}; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void PlaceLabels();

    TTovVoucherEdit *FEdit;
    QLabel *FKind;
    TVoucherLabel *FRate;
};

// ---- TTovVCHHeader: the twelve ledger heads over a money column --------------------------

class TTovVCHHeader : public TLedgerCellBox {
    Q_OBJECT
public:
    explicit TTovVCHHeader(QWidget *parent = nullptr);

    // 十 亿 千 百 十 万 千 百 十 元 角 分
    static QString HeadWords();

    QString FontName() const { return FFontName; }
    // Empty sets "宋体"; another name is taken only when the font is installed.
    void SetFontName(const QString &name);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor &c);
    // The squeezed font the heads are written with at the current size.
    QFont HeadFont() const;

    QSize sizeHint() const override { return {110, 21}; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString FFontName;
    QColor FFontColor = Qt::black;
};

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

    explicit TVNAccountGrid(QWidget *parent = nullptr);
    ~TVNAccountGrid() override;

    // ---- reading lines
    QString GetAbstract(int line) const { return Field(line, 1); }
    QString GetSubject(int line) const { return Field(line, 2); }
    QString GetSubjectCode(int line) const { return Field(line, 5); }
    double GetDebit(int line) const { return ParseAmount(Field(line, 3)); }
    double GetLend(int line) const { return ParseAmount(Field(line, 4)); }
    double GetQty(int line) const;
    double GetPrice(int line) const { return ParseAmount(Field(line, 9)); }
    QString GetTicket(int line) const { return Field(line, 10); }
    QString GetDate(int line) const { return Field(line, 11); }
    QString GetItem(int line) const { return Field(line, 12); }
    QString GetPerson(int line) const { return Field(line, 14); }
    QString GetClient(int line) const { return Field(line, 15); }
    QString GetDep(int line) const { return Field(line, 17); }
    QString GetClientCaption(int line) const { return Field(line, 18); }
    QString GetOutKind(int line) const { return Field(line, 19); }
    double GetOutRate(int line) const { return ParseAmount(Field(line, 20)); }
    double GetOutAmount(int line) const { return ParseAmount(Field(line, 21)); }
    QString GetCells(int field, int line) const;
    bool GetRowEditable(int line) const;
    double GetDebitTotal();
    double GetLendTotal();
    int GetRowCount() const { return RowCount(); }
    int RowCount() const { return int(FLines.size()) - 1; }

    // ---- writing lines
    void SetAbstract(int line, const QString &text);
    void SetSubject(int line, const QString &text);
    void SetSubjectDetail(int line, const QString &text);
    void SetSubjectCode(int line, const QString &text);
    // A line holds one side only: an amount beside a non-zero other side is refused
    // with a warning. An amount beyond the money cells is refused silently.
    void SetDebit(int line, double value);
    void SetLend(int line, double value);
    void SetCells(int field, int line, const QString &text);
    void SetRowEditable(int line, bool editable);
    void SetOutKind(int line, const QString &text);
    void SetOutRate(int line, double value);
    void SetOutAmount(int line, double value);
    void SetQty(int line, double value);
    void SetPrice(int line, double value);
    void SetTicket(int line, const QString &text) { SetDetailField(line, 10, text); }
    void SetDate(int line, const QString &text) { SetDetailField(line, 11, text); }
    void SetItem(int line, const QString &text) { SetDetailField(line, 12, text); }
    void SetQtyUnit(int line, const QString &text) { SetDetailField(line, 13, text); }
    void SetPerson(int line, const QString &text) { SetDetailField(line, 14, text); }
    void SetClient(int line, const QString &text) { SetDetailField(line, 15, text); }
    void SetYeWu(int line, const QString &text) { SetDetailField(line, 16, text); }
    void SetDep(int line, const QString &text) { SetDetailField(line, 17, text); }
    void SetClientCaption(int line, const QString &text) { SetDetailField(line, 18, text); }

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

    // ---- events
    TVoucherNotifyEvent OnItemClick, OnDepClick, OnPersonClick, OnClientClick, OnYeWuClick,
        OnQtyClick, OnPriceClick, OnTicketClick, OnDateClick;
    TVoucherNotifyEvent OnButtonClick;
    TVoucherNotifyEvent OnButtonEditExit;
    TPosChangeEvent OnSelectCells;
    TVoucherNotifyEvent OnEnterKeyDown;
    TVoucherMouseEvent OnMouseDown;

    QSize sizeHint() const override { return {DesignWidth(), DesignHeight()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    struct TLine {
        std::array<QString, FieldCount + 1> f;
        double debit = 0;   // field 3 read as a number, kept for the sums
        double credit = 0;  // field 4 likewise
    };
    struct TVisibleRow {
        bool enabled = false;
        QString summary;
        QString subject;
        TTovVoucherEdit *debit = nullptr;
        TTovVoucherEdit *credit = nullptr;
        TOutMoneyEdit *foreign = nullptr;
    };
    enum Side { DebitSide = 3, CreditSide = 4 };

    QString Field(int line, int field) const;
    void CheckLine(int line) const;
    void StoreField(int line, int field, const QString &text);
    // The line table refuses a second amount (with the warning) and one beyond the cells.
    bool AcceptAmount(int line, int field, double value);
    void SetDetailField(int line, int field, const QString &text);
    void SetShownField(int line, int field, const QString &text);
    // Field 3, 4 or 21 through the amount checks, then the sums.
    void SetAmountField(int line, int field, double value);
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

    void AmountChanging(int v, int side, double value, bool &canChange);
    void ForeignChanging(int v, double amount, bool &canChange);
    bool ApplyForeignAmount(int line, double amount);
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
    double FDebitSum = 0, FCreditSum = 0;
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
