#pragma once
// The program's single-line edit box: a masked edit holding a typed value (text,
// integer, float, time, date) with display formats, an embedded picker button, a
// background colour while focused, an underline-only look, and a ledger money mode
// that takes digits calculator-style on a digit-cell cursor.

#include <QColor>
#include <QKeySequence>
#include <QLineEdit>
#include <QPixmap>

class QTimer;
class QToolButton;
class TCustomExEdit;

enum TEditType { etString, etInteger, etFloat, etTime, etDate };
enum TButtonGlyphMode { bmDETAIL, bmDOWN, bmSEARCH };

// The embedded button's settings, read and written through the box.
class TButtonClass {
public:
    explicit TButtonClass(TCustomExEdit &edit) : m_edit(edit) {}
    QString Caption() const;
    // A caption removes the glyph.
    void SetCaption(const QString &caption);
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    QString Hint() const;
    // Shown as the button's tool tip while ShowHint is set.
    void SetHint(const QString &hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool show);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int n) { m_numGlyphs = n; }
    QPixmap Glyph() const;
    void SetGlyph(const QPixmap &glyph);
    TButtonGlyphMode GlyphMode() const { return m_glyphMode; }
    void SetGlyphMode(TButtonGlyphMode mode);
    QKeySequence ShortCutKey() const { return m_shortCut; }
    void SetShortCutKey(const QKeySequence &key) { m_shortCut = key; }
    bool Flat() const;
    void SetFlat(bool flat);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);

private:
    friend class TCustomExEdit;
    TCustomExEdit &m_edit;
    bool m_showHint = false;
    QString m_hint;
    int m_numGlyphs = 2;
    // Starts as bmDETAIL although the first glyph drawn is the search glyph.
    TButtonGlyphMode m_glyphMode = bmDETAIL;
    bool m_searchGlyph = true;
    QKeySequence m_shortCut;
    bool m_transparent = false;
};

// The money mode's settings, read and written through the box.
class TCurrencyClass {
public:
    explicit TCurrencyClass(TCustomExEdit &edit) : m_edit(edit) {}
    bool DrawCurrency() const;
    void SetDrawCurrency(bool on);
    QString CurrencySymbol() const;
    void SetCurrencySymbol(const QString &symbol);
    int Digits() const;
    // 1 to 4; other values are refused. Puts the cursor on the units place.
    void SetDigits(int digits);
    QColor BorderColor() const;
    void SetBorderColor(const QColor &c);
    QColor SpliterColor() const;
    void SetSpliterColor(const QColor &c);
    QColor DecimalColor() const;
    void SetDecimalColor(const QColor &c);
    QColor KiloBitColor() const;
    void SetKiloBitColor(const QColor &c);
    QColor CursorColor() const;
    void SetCursorColor(const QColor &c);

private:
    TCustomExEdit &m_edit;
};

class TCustomExEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCustomExEdit(QWidget *parent = nullptr);
    ~TCustomExEdit() override;

    TButtonClass &Button() { return m_buttonSettings; }
    TCurrencyClass &Currency() { return m_currencySettings; }

    TEditType EditType() const { return m_editType; }
    // Stores the kind and, for every kind but etString, reads the text into the value
    // and writes the value back as text.
    void SetEditType(TEditType type);

    QString Format() const { return m_format; }
    void SetFormat(const QString &format);

    QString AsString() const { return text(); }
    void SetAsString(const QString &value);
    int AsInteger() const { return m_intValue; }
    void SetAsInteger(int value);
    double AsFloat() const { return m_floatValue; }
    void SetAsFloat(double value);
    // Day numbers (day 0 = 1899-12-30): the whole-day part of the stored value.
    double AsDate() const;
    void SetAsDate(double days);
    void SetAsDate(const QDate &date);
    QDate AsQDate() const;
    // The fractional (time) part of the stored value.
    double AsTime() const;
    void SetAsTime(double dayFraction);
    void SetAsTime(const QTime &time);

    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment a) { setAlignment(a); }

    QColor Color() const;
    void SetColor(const QColor &c);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool on);
    QColor FocusColor() const { return m_focusColor; }
    void SetFocusColor(const QColor &c) { m_focusColor = c; }

    bool ShowDownLine() const { return m_showDownLine; }
    void SetShowDownLine(bool on);
    bool FixNoDownLine() const { return m_fixNoDownLine; }
    void SetFixNoDownLine(bool on);

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on);

    // Reads the text into the value and writes it back (every kind but etString).
    void Synchronize();

    // Money mode: the cursor cell (1 = the last decimal place) and the digit text
    // (the absolute amount with exactly Digits decimals, without the point).
    int MoneyCursor() const { return m_moneyCursor; }
    QString MoneyDigits() const { return m_moneyDigits; }
    int MoneyCellWidth() const;

signals:
    // The embedded button was clicked or its shortcut pressed.
    void OnButtonClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;

    // Whether the box is drawn with a single frame; the grid's editor has none.
    virtual bool HasBorder() const { return hasFrame(); }
    virtual bool Border3D() const { return false; }
    // Places the embedded button and keeps the text clear of it.
    void LayoutButton();
    // Resets the money digit text, as the grid's editor does before it loads a cell.
    void ResetMoneyDigits();

private:
    friend class TButtonClass;
    friend class TCurrencyClass;

    bool AcceptsChar(QChar c) const;
    void ReadTextIntoValue();
    void WriteValueAsText();
    QString CurrentFormat() const;
    void WriteText(const QString &text);
    void ApplyGlyph();

    // Money mode.
    bool MoneyKey(QKeyEvent *e);
    void DeriveMoneyDigits();
    void SetMoneyDigitText(const QString &digits);
    double MoneyAmount() const;
    void DrawMoney(QPainter &p);
    QRect MoneyCursorRect() const;

    TButtonClass m_buttonSettings;
    TCurrencyClass m_currencySettings;
    QToolButton *m_button = nullptr;

    TEditType m_editType = etString;
    int m_intValue = 0;
    double m_floatValue = 0;
    double m_dateTimeValue = 0;
    QString m_format;
    QColor m_focusColor{0xE6, 0xF2, 0xFF};
    QColor m_savedColor;
    bool m_parentColor = false;
    bool m_showDownLine = false;
    bool m_fixNoDownLine = false;
    bool m_formatting = false;
    bool m_textChanged = false;
    bool m_mouseFocus = false;

    // Money mode.
    bool m_drawCurrency = false;
    QString m_symbol;
    int m_digits = 2;
    QColor m_borderColor = Qt::black;
    QColor m_spliterColor{0xC0, 0xC0, 0xC0};
    QColor m_decimalColor = Qt::red;
    QColor m_kiloBitColor{0x80, 0x80, 0x80};
    QColor m_cursorColor = Qt::black;
    QString m_moneyDigits = QStringLiteral("000");
    bool m_moneyNegative = false;
    int m_moneyCursor = 3;
    bool m_cursorShown = false;
    QTimer *m_blink = nullptr;
};

// The edit box placed on forms: adds the sunken-border switch.
class TExEdit : public TCustomExEdit {
    Q_OBJECT
public:
    explicit TExEdit(QWidget *parent = nullptr) : TCustomExEdit(parent) {}
    bool BorderCtl3D() const { return m_borderCtl3D; }
    void SetBorderCtl3D(bool on);

protected:
    bool Border3D() const override { return m_borderCtl3D; }

private:
    bool m_borderCtl3D = false;
};

// Date and time reading as the box does it, tolerant of the user's typing; 0 when the
// text gives no date (or time). The part order comes from the program's formats.
double ReadDateTextTolerant(const QString &text);
double ReadTimeTextTolerant(const QString &text);
