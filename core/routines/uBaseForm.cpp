/*
 * Gives base windows the design font and centres them on the primary screen; CJK font
 * substitutions are registered before any design font is built.
 */
#include "uBaseForm.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

void InstallFontSubstitutions()
{
    // The function-local static initialiser runs the registration at most once, however many
    // windows ask for the font.
    static const bool installed = [] {
        QFont::insertSubstitutions(QStringLiteral("宋体"),
                                   {QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Micro Hei")});
        QFont::insertSubstitutions(QStringLiteral("黑体"),
                                   {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("AR PL UMing CN")});
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

TfrmBaseForm::TfrmBaseForm(QWidget *parent) : QDialog(parent)
{
    setFont(DesignFont());
}

QFont TfrmBaseForm::DesignFont(const QString &family, int pixelSize)
{
    InstallFontSubstitutions();
    QFont f(family);
    f.setPixelSize(pixelSize);
    return f;
}

void TfrmBaseForm::FormCreate()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    // The window is centred, then lifted 10 pixels; e.g. a 400-pixel-high window on a 1080-pixel
    // screen gets y = 330.
    move((s.width() - width()) / 2, (s.height() - height()) / 2 - 10);
}
