#include "frmInputPayIDUnit.h"

#include "ModalSeam.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

TfrmInputPayID::TfrmInputPayID(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("请输入付款码"));
    setFixedSize(455, 188);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    setFont(font);

    const auto label = [this](const QString &text, int x, int y) {
        auto *l = new QLabel(text, this);
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    Label1 = label(QStringLiteral("付款金额："), 24, 20);
    Label6 = label(QStringLiteral("元"), 300, 20);
    Label2 = label(QStringLiteral("商品标题："), 24, 50);
    Label3 = label(QStringLiteral("支付方式："), 24, 80);
    Label5 = label(QStringLiteral("支付日期："), 240, 80);
    Label4 = label(QStringLiteral("付款码："), 24, 124);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(104, 118, 250, 30);
    Button1 = new QPushButton(QStringLiteral(">>"), this);
    Button1->setGeometry(364, 118, 64, 30);
    Button1->setDefault(true);
    Image1 = new QLabel(this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    Image1->setGeometry(411, 8, 36, 36);
    Image1->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, &TfrmInputPayID::Button1Click);
    FormCreate();
}

void TfrmInputPayID::FormCreate()
{
    bSetup = false;
}

void TfrmInputPayID::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmInputPayID::FormShow()
{
    Label5->setText(QStringLiteral("支付日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Label5->adjustSize();
    Edit1->setFocus();
}

void TfrmInputPayID::Button1Click()
{
    PayCode = Edit1->text().trimmed();
    accept();
}

void TfrmInputPayID::Image1DblClick()
{
    bSetup = true;
    reject();
}

bool TfrmInputPayID::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        Image1DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

int TfrmInputPayID::Execute()
{
    return ExecDialog(*this, [this](const QString &answer) {
        if (answer.startsWith(QStringLiteral("code "))) {
            Edit1->setText(answer.mid(5));
            QApplication::postEvent(Edit1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        } else if (answer == QStringLiteral("setup")) {
            const QPointF at(4, 4);
            QApplication::postEvent(Image1, new QMouseEvent(QEvent::MouseButtonDblClick, at, Image1->mapToGlobal(at),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        } else {
            reject();
        }
    });
}
