/*
 * Shows the start-up splash picture in a modal dialog sized to the picture and centred on the
 * primary screen; an event filter on the picture label accepts the dialog on a mouse release.
 */
#include "uAbout.h"

#include "uLoginFace.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于信息"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The same picture as the splash at start-up, wherever it comes from.
    Image1->setPixmap(TfrmLoginFace::SplashPicture());
    Image1->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    // SetFixedSize gives the dialog exactly the label's size, which with zero margins is the
    // picture's.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(Image1->pixmap().width() / 2, Image1->pixmap().height() / 2));
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        accept();
        // The release is consumed once the dialog is accepted.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutBox(QWidget *parent)
{
    // On the stack: exec blocks until the box closes, and the dialog is destroyed on return.
    TfrmAbout about(parent);
    about.exec();
}
