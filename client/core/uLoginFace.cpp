/*
 * Builds the splash window: a picture from a ".jpg" named after the executable and beside it, or
 * one drawn in code, with a mode and version label over its bottom edge. The window takes the
 * picture's size and centres itself on the primary screen's available area.
 */
#include "uLoginFace.h"

#include "ProgramIdentity.h"
#include "uBaseForm.h"

#include <QApplication>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int kWidth = 487;
constexpr int kHeight = 276;

// Fills the whole kWidth by kHeight pixmap with a vertical gradient, dark at the top and light at
// the bottom, then draws two centred white lines of text in fixed bands at y 60 and y 125.
QPixmap BuiltInPicture()
{
    QPixmap picture(kWidth, kHeight);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    sky.setColorAt(1, QColor(0x8f, 0xb8, 0xe8));
    p.fillRect(picture.rect(), sky);
    p.setPen(Qt::white);
    p.setFont(TfrmBaseForm::DesignFont(QStringLiteral("黑体"), 34));
    p.drawText(QRect(0, 60, kWidth, 60), Qt::AlignCenter, QStringLiteral("FerroLedra 财务"));
    p.setFont(TfrmBaseForm::DesignFont(QStringLiteral("宋体"), 16));
    p.drawText(QRect(0, 125, kWidth, 30), Qt::AlignCenter, QStringLiteral("中小企业复式记账"));
    return picture;
}

} // namespace

TfrmLoginFace::TfrmLoginFace(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmLoginFace"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(SplashPicture());
    Image1->adjustSize();
    // The window is exactly the picture's size, so a larger picture file gives a larger splash.
    setFixedSize(Image1->size());
    lblVersion = new QLabel(GetModeName() + u' ' + GetVersionText(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(TfrmBaseForm::DesignFont(QStringLiteral("宋体"), 12));
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);
    lblVersion->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // This runs after setFixedSize, so width() and height() are the picture's: the label is inset
    // 16 pixels on each side and sits 28 pixels above the bottom edge.
    lblVersion->setGeometry(16, height() - 28, width() - 32, 18);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QPixmap TfrmLoginFace::SplashPicture()
{
    const QFileInfo exe(GetExeName());
    // completeBaseName drops only the last suffix: an executable "app.exe" in folder F gives
    // "F/app.jpg".
    const QString jpg = exe.dir().filePath(exe.completeBaseName() + QStringLiteral(".jpg"));
    QPixmap picture;
    // A file that exists but does not load also falls back to the drawn picture.
    if (QFileInfo::exists(jpg) && picture.load(jpg))
        return picture;
    return BuiltInPicture();
}

void TfrmLoginFace::showEvent(QShowEvent *event)
{
    const QChar mode = DeploymentMode();
    // In these three modes only the mode name shows, without the version. The text is set on every
    // show, after the constructor's combined text.
    if (mode == u'd' || mode == u'w' || mode == u'o')
        lblVersion->setText(GetModeName());
    QWidget::showEvent(event);
}

void TfrmLoginFace::closeEvent(QCloseEvent *event)
{
    // Events still pending are handled before the close goes on.
    QApplication::processEvents();
    QWidget::closeEvent(event);
}
