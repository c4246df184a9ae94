/*
 * Three small voucher-entry widgets: a label that reports left clicks only while something
 * listens, a line edit with a side button that passes navigation keys, double clicks and focus
 * loss to callbacks and signals, and a money editor that stacks a voucher edit above a kind label
 * and a clickable rate label. Each composite hands focus to its inner edit with setFocusProxy and
 * relays the inner widget's callbacks and signals with itself as sender. Layout is recomputed from
 * the widget's own size on each resize.
 */
#include "VoucherEditors.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

using VoucherNumbers::RateText;

// ---- TVoucherLabel ---------------------------------------------------------------------

TVoucherLabel::TVoucherLabel(QWidget *parent) : QLabel(parent) {}

void TVoucherLabel::mousePressEvent(QMouseEvent *e)
{
    QLabel::mousePressEvent(e);
    // With nothing connected to OnClick the event stays unaccepted, so it travels on to the
    // parent.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TVoucherLabel::OnClick)))
        return;  // a plain label leaves the click to its parent
    e->accept();
    // Once connected, every button's press is accepted, but only the left button emits.
    if (e->button() == Qt::LeftButton)
        emit OnClick(this);
}

// ---- TTovBtnEdit -----------------------------------------------------------------------

TTovBtnEdit::TTovBtnEdit(QWidget *parent) : QWidget(parent)
{
    FEdit = new QLineEdit(this);
    FEdit->setFrame(false);
    // Starting geometry only; resize(160, 19) at the end makes resizeEvent lay the children out
    // again.
    FEdit->setGeometry(0, 0, 144, 18);
    FButton = new QToolButton(this);
    FButton->setAutoRaise(true);
    FButton->setCursor(Qt::ArrowCursor);
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setGeometry(145, 1, 15, 16);
    // Lowered so the button is drawn above the edit.
    FEdit->lower();
    setFocusProxy(FEdit);
    FEdit->installEventFilter(this);
    connect(FButton, &QToolButton::clicked, this, [this] {
        emit OnButtonClick(this);
    });
    resize(160, 19);
}

QString TTovBtnEdit::Text() const { return FEdit->text(); }
void TTovBtnEdit::SetText(const QString &text) { FEdit->setText(text); }

void TTovBtnEdit::SetBKColor(const QColor &c)
{
    // FBKColor also fills the frame around the edit in paintEvent.
    FBKColor = c;
    QPalette pal = FEdit->palette();
    pal.setColor(QPalette::Base, c);
    FEdit->setPalette(pal);
    update();
}

void TTovBtnEdit::SetBottomLineColor(const QColor &c)
{
    FBottomLineColor = c;
    update();
}

bool TTovBtnEdit::ButtonEnabled() const { return FButton->isEnabled(); }
void TTovBtnEdit::SetButtonEnabled(bool v) { FButton->setEnabled(v); }
void TTovBtnEdit::SetGlyph(const QPixmap &glyph) { FButton->setIcon(QIcon(glyph)); }
void TTovBtnEdit::SetBtnCaption(const QString &caption) { FButton->setText(caption); }
bool TTovBtnEdit::TextReadOnly() const { return FEdit->isReadOnly(); }
void TTovBtnEdit::SetTextReadOnly(bool v) { FEdit->setReadOnly(v); }

bool TTovBtnEdit::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != FEdit)
        return false;
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        switch (k->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Escape:
            // Navigation keys go first to OnCtrlKeyDown, and a nonzero Result consumes them.
            if (OnCtrlKeyDown) {
                TChildKeyMessage m{k->key(), this, 0};
                OnCtrlKeyDown(m);
                if (m.Result)
                    return true;
            }
            break;
        default:
            break;
        }
        if (OnEditKeyDown) {
            // Every key is then offered to OnEditKeyDown by reference; a handler that sets it to 0
            // swallows the key.
            int key = k->key();
            OnEditKeyDown(FEdit, key, k->modifiers());
            if (key == 0)
                return true;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // The edit, not the widget, is the sender here, and the double click still reaches the
        // edit.
        emit OnButtonClick(FEdit);
        return false;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // Switching to another program is not leaving the editor.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            emit OnExit(this);
        return false;
    }
    default:
        return false;
    }
}

void TTovBtnEdit::resizeEvent(QResizeEvent *)
{
    // At 160x19 the edit gets 143x17 and the 15-wide button sits at x = 144, leaving a 2-pixel
    // strip below for the bottom line.
    const int editWidth = width() - 17;
    const int editHeight = height() - 2;
    FEdit->setGeometry(0, 0, editWidth, editHeight);
    FButton->setGeometry(editWidth + 1, 1, 15, std::max(1, editHeight - 1));
}

void TTovBtnEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FBKColor);
    // The bottom line fills that strip under the edit.
    p.fillRect(0, FEdit->height() + 1, width(), 2, FBottomLineColor);
}

// ---- TOutMoneyEdit ---------------------------------------------------------------------

TOutMoneyEdit::TOutMoneyEdit(QWidget *parent) : QWidget(parent)
{
    FEdit = new TTovVoucherEdit(this);
    FKind = new QLabel(this);
    FRate = new TVoucherLabel(this);
    FKind->setFont(VoucherFont());
    FRate->setFont(VoucherFont());
    SetTextColor(FRate, Qt::blue);
    FRate->setCursor(Qt::PointingHandCursor);
    FRate->setText(QStringLiteral("0.00"));
    setFocusProxy(FEdit);
    // The outer handler's canChange is passed by reference, so its verdict flows back to the inner
    // edit.
    FEdit->OnChange = [this](QObject *, const Decimal &v, bool &canChange) {
        if (OnChange)
            OnChange(this, v, canChange);
    };
    connect(FEdit, &TTovVoucherEdit::OnClick, this, [this] { emit OnClick(this); });
    FEdit->OnControlKeyDown = [this](TChildKeyMessage &m) {
        if (OnCtrlKeyDown)
            OnCtrlKeyDown(m);
    };
    connect(FRate, &TVoucherLabel::OnClick, this, [this] { emit OnLabelClick(this); });
    resize(110, 48);
}

QString TOutMoneyEdit::Caption() const { return FEdit->Caption(); }
void TOutMoneyEdit::SetCaption(const QString &text) { FEdit->SetCaption(text); }
QString TOutMoneyEdit::OutKind() const { return FKind->text(); }

void TOutMoneyEdit::SetOutKind(const QString &kind)
{
    FKind->setText(kind);
    PlaceLabels();
}

// After Clear the rate label is empty and the rate is parsed from that empty text.
Decimal TOutMoneyEdit::OutRate() const { return ParseAmount(FRate->text()); }

void TOutMoneyEdit::SetOutRate(const Decimal &rate)
{
    // The label's width changes with the text, so the labels are placed again.
    FRate->setText(RateText(rate));
    PlaceLabels();
}

bool TOutMoneyEdit::Enabled() const { return FEdit->isEnabled(); }
void TOutMoneyEdit::SetEnabled(bool v) { FEdit->setEnabled(v); }
bool TOutMoneyEdit::ReadOnly() const { return FEdit->ReadOnly(); }
void TOutMoneyEdit::SetReadOnly(bool v) { FEdit->SetReadOnly(v); }

void TOutMoneyEdit::Clear()
{
    FEdit->SetCaption(QString());
    FKind->clear();
    FRate->clear();
    PlaceLabels();
}

void TOutMoneyEdit::PlaceLabels()
{
    const int w = width(), h = height();
    // At 110x48 the split is 27 and the edit takes the top 24 pixels; the kind label is centred in
    // the left quarter less 5 pixels, and the rate starts at x = 32.
    const int split = w * 3 / 12;
    const int e = h / 2;
    FEdit->setGeometry(0, 0, w, e);
    FKind->adjustSize();
    FRate->adjustSize();
    const int top = e + (h - e - FKind->height()) / 2;
    FKind->move((split - FKind->width()) / 2 - 5, top);
    FRate->move(split + 5, top);
}

void TOutMoneyEdit::resizeEvent(QResizeEvent *) { PlaceLabels(); }

void TOutMoneyEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height(), e = h / 2;
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(Qt::black);
    // The frame around the lower half and its divider use the same half height and quarter split
    // as PlaceLabels.
    p.drawRect(0, e - 1, w - 1, h - e);
    p.drawLine(w * 3 / 12, e - 1, w * 3 / 12, h - 1);
}
