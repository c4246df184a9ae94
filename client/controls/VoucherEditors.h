#pragma once
// The voucher's editors: a clickable label, the money editor of twelve ledger cells, the
// text box with a button, the foreign amount cell and the money headers.

#include "VoucherTexts.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPainter;
class QToolButton;

// ---- Events that answer (notifications are Qt signals) -------------------------------------

// The handler may refuse the new value by clearing CanChange.
using TChangeEvent = std::function<void(QObject *sender, const Decimal &NewValue, bool &CanChange)>;
// A key that a child control offers its owner before handling it itself
// (Tab, Enter, Up, Down); the handler sets Result to 1 to consume it.
struct TChildKeyMessage {
    int CharCode = 0;
    QWidget *Control = nullptr;
    int Result = 0;
};
using TChildKeyEvent = std::function<void(TChildKeyMessage &Message)>;

// ---- A label that reports clicks ---------------------------------------------------------

class TVoucherLabel : public QLabel {
    Q_OBJECT
public:
    explicit TVoucherLabel(QWidget *parent = nullptr);

signals:
    // A left click; while nothing listens the click goes to the parent.
    void OnClick(QObject *sender);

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

    // The amount exactly as the cells show it, at two places.
    Decimal Value() const { return FValue; }
    void SetValue(const Decimal &v);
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
    // The whole amount is selected: the next digit replaces it, Backspace or Delete clears it.
    bool AllSelected() const { return FAllSelected; }
    void SelectAll();

    TChangeEvent OnChange;
    TChildKeyEvent OnControlKeyDown;

    QSize sizeHint() const override { return {110, 42}; }

signals:
    void OnSpaceKey(QObject *sender);
    void OnEqualKey(QObject *sender);
    void OnClick(QObject *sender);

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
    // The caret moved by the user to cell c: the digits typed from now on overwrite.
    void MoveCursor(int c);
    void Deselect();
    // A new amount in place of the selected one, the caret on cell `cursor`.
    void ReplaceSelection(const Decimal &v, int cursor);
    // The new value through the change check; false when it was refused.
    bool TakeValue(const Decimal &v);
    // The digit string D with "." before its last two digits, taken as the new value.
    bool TakeDigits(const QString &digits);
    int Length() const { return int(FDigits.size()); }

    Decimal FValue{0, 2};
    QString FDigits = QStringLiteral("000");
    bool FRedWord = false;
    int FCursor = 3;
    bool FAllSelected = false;
    // Set once the caret was moved into the amount: a digit then takes the caret's cell, as
    // on a ledger page, instead of pushing the higher digits left.
    bool FOverwrite = false;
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

    // The text box's key-down; the handler sets key to 0 to consume it.
    std::function<void(QObject *sender, int &key, Qt::KeyboardModifiers shift)> OnEditKeyDown;
    TChildKeyEvent OnCtrlKeyDown;

    QSize sizeHint() const override { return {160, 19}; }

signals:
    // A click on the button (sender: this) or a double click on the text (sender: the text box).
    void OnButtonClick(QObject *sender);
    // The text box lost the focus to another control of the program.
    void OnExit(QObject *sender);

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
    Decimal OutRate() const;
    void SetOutRate(const Decimal &rate);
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
    TChildKeyEvent OnCtrlKeyDown;

    QSize sizeHint() const override { return {110, 48}; }

signals:
    void OnClick(QObject *sender);
    // A click on the rate.
    void OnLabelClick(QObject *sender);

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
