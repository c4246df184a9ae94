/*
 * Shared helpers for the voucher controls. They round amounts to the editor's two places, format
 * amounts, prices and rates to 2, 4 and 5 places, and parse cell texts. They also check whether an
 * amount fits twelve cells and supply the font, text colour, warning box and a one-line rate input
 * dialog. A process-wide hook can answer the rate dialog in place of the real one.
 */
#include "VoucherTexts.h"

#include "NumberRoutines.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>


namespace {

constexpr int kCellPlaces = 2;


TInputRateHook &RateHook()
{
    // A function-local static, created on first use and shared by every caller.
    static TInputRateHook hook;
    return hook;
}

} // namespace

Decimal EditorAmount(const Decimal &v)
{
    // Values with two places or fewer are kept exactly as written.
    return v.scale() > kCellPlaces ? v.rescaled(kCellPlaces) : v;
}

QFont VoucherFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    return f;
}

void SetTextColor(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

// ---- Number texts ----------------------------------------------------------------------

namespace VoucherNumbers {
QString AmountText(const Decimal &x) { return EditorAmount(x).toShortString(); }
QString PriceText(const Decimal &x) { return (x.scale() > 4 ? x.rescaled(4) : x).toShortString(); }
QString RateText(const Decimal &x) { return (x.scale() > 5 ? x.rescaled(5) : x).toShortString(); }
} // namespace VoucherNumbers

Decimal ParseAmount(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    // Blanks are stripped first, and a text that fails to parse counts as zero.
    return TextToDecimal(t).value_or(Decimal());
}

Decimal ParseExactAmount(const QString &text)
{
    return ParseAmount(text).rescaled(Decimal::kMoneyScale);
}

bool FitsMoneyCells(const Decimal &x)
{
    // The bound is built once, and the check compares the amount after rounding to two places.
    static const Decimal largest(999999999999, kCellPlaces);
    const Decimal cents = EditorAmount(x);
    return cents <= largest && cents >= -largest;
}

// ---- Warnings and the rate dialog ------------------------------------------------------

void ShowVoucherWarning(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info2"));
}

void SetInputRateDialogHook(TInputRateHook hook) { RateHook() = std::move(hook); }

bool InputRateDialog(const QString &caption, const QString &prompt, QString &text)
{
    // When a hook is set, it decides the result and no dialog is shown.
    if (RateHook())
        return RateHook()(caption, prompt, text);
    QDialog dlg(QApplication::activeWindow());
    dlg.setFont(VoucherFont());
    dlg.setWindowTitle(caption);
    // Measures in dialog units of the dialog's font.
    const QFontMetrics fm(dlg.font());
    // Average character width over 52 letters. ux and uy turn dialog units into pixels at a
    // quarter of that width and an eighth of the height, e.g. cx 6 gives ux(180) = 270.
    const int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int cy = fm.height();
    auto ux = [cx](int n) { return n * cx / 4; };
    auto uy = [cy](int n) { return n * cy / 8; };
    dlg.setFixedSize(ux(180), uy(63));
    auto *label = new QLabel(prompt, &dlg);
    label->move(ux(8), uy(8));
    label->adjustSize();
    auto *edit = new QLineEdit(text, &dlg);
    edit->setMaxLength(255);
    edit->setGeometry(ux(8), uy(19), ux(164), edit->sizeHint().height());
    edit->selectAll();
    auto *ok = new QPushButton(QStringLiteral("确定"), &dlg);
    ok->setGeometry(ux(38), uy(41), ux(50), uy(14));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), &dlg);
    cancel->setGeometry(ux(92), uy(41), ux(50), uy(14));
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    edit->setFocus();
    // On cancel, the caller's text is left untouched.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    text = edit->text();
    return true;
}
