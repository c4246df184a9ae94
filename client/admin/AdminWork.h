#pragma once
// Long server calls of the administration windows (backup, restore, upgrade) run on a worker
// thread that borrows the connection, while the window keeps painting and its progress bar
// moves. Texts the windows share.

#include "IVornServerAllDisp.h"

#include <QList>
#include <QString>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// Runs work with the server object on a worker thread and waits in an event loop; the bar
// (if any) goes to its minimum, then advances by one every 30 ms while it is more than 10
// below its maximum. An exception of the work is raised here.
void RunServerWork(QProgressBar *bar, const std::function<void(IVornServerAllDisp &)> &work);

// Result -201 of the administration operations.
inline const QString kServerMismatchText =
    QStringLiteral("你当前连接的服务端和客户端不对应.请关闭所有服务端,再从新启动对应的服务端!");

// True when the text begins with a digit '0' to '9'.
bool StartsWithDigit(const QString &text);

// The server administrator's login (preset "sa") and masked password of the account-set dialogs.
QLineEdit *AdminLoginEdit(QWidget *parent);
QLineEdit *AdminPasswordEdit(QWidget *parent);
// A masked box for an operator's password (at most 20 characters) of the given name.
QLineEdit *OperatorPasswordEdit(const QString &name, QWidget *parent);
// Enter moves along the fields, and from the last to the button.
void ChainEnter(const QList<QLineEdit *> &edits, QPushButton *button);
// "确定" and "取消" at the right of a row.
QHBoxLayout *ButtonRow(QPushButton *yes, QPushButton *cancel);
