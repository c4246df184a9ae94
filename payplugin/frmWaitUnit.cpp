#include "frmWaitUnit.h"

#include "ModalSeam.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

TfrmWait::TfrmWait(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("提示"));
    setFixedSize(334, 49);
    RzAnimator1 = new QProgressBar(this);
    RzAnimator1->setRange(0, 0);  // runs without an end: the animated indicator
    RzAnimator1->setTextVisible(false);
    RzAnimator1->setGeometry(12, 16, 16, 16);
    Label1 = new QLabel(QStringLiteral("请等待....."), this);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    Label1->setFont(font);
    Label1->setGeometry(40, 10, 284, 28);
}

void TfrmWait::SetMessage(const QString &S)
{
    // An empty message would leave the cashier with a blank window.
    Label1->setText(S.isEmpty() ? QStringLiteral("请等待.....") : S);
    ModalSeam::Record(QStringLiteral("wait"), Label1->text());
    Label1->repaint();
}

void TfrmWait::Show(const QString &S)
{
    show();
    SetMessage(S);
}

void TfrmWait::UpdateMsg(const QString &S)
{
    SetMessage(S);
    QApplication::processEvents();
}
