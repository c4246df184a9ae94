/*
 * Runs a long server call on a worker thread while the calling thread spins an event loop. It also
 * builds the edit boxes, the Enter chaining and the button row that the administration dialogs
 * share. RunServerWork hands the server object to the worker and lifts its timeout. It gets both
 * back before returning or rethrowing the work's failure.
 */
#include "AdminWork.h"

#include "LentConnection.h"
#include "uDataModule1.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

void RunServerWork(QProgressBar *bar, const std::function<void(IVornServerAllDisp &)> &work)
{
    IVornServerAllDisp server = DataModule1->GetAppServer();
    QThread *home = QThread::currentThread();
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work(server);
        } catch (...) {
            failure = std::current_exception();
        }
        // This runs after any exception has been caught, so the server object is moved back to the
        // calling thread before the worker finishes.
        server.MoveToThread(home);
    }));
    // Restores and upgrades of big sets take as long as they take.
    const int timeout = server.Timeout();
    // The old timeout is saved here and restored after the wait. This holds even when the work
    // failed, because the exception is rethrown only after that.
    server.SetTimeout(-1);
    server.MoveToThread(worker.get());

    QTimer step;
    step.setInterval(30);
    if (bar) {
        bar->setValue(bar->minimum());
        bar->show();
        QObject::connect(&step, &QTimer::timeout, bar, [bar] {
            // With a range of 0 to 100 the bar climbs to 90 and waits there.
            if (bar->value() < bar->maximum() - 10)
                bar->setValue(bar->value() + 1);
        });
    }
    // The loop below runs whatever the main thread has queued; none of it may use the connection.
    const TLentConnection lent;
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    step.start();
    worker->start();
    loop.exec();
    // finished has already quit the loop; wait makes sure the thread has ended before the locals
    // it captured by reference go out of scope.
    worker->wait();
    step.stop();
    server.SetTimeout(timeout);
    if (failure)
        std::rethrow_exception(failure);
}

bool StartsWithDigit(const QString &text)
{
    return !text.isEmpty() && text[0] >= u'0' && text[0] <= u'9';
}

QLineEdit *AdminLoginEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(QStringLiteral("sa"), parent);
    edit->setObjectName(QStringLiteral("UserName_Edit"));
    return edit;
}

QLineEdit *AdminPasswordEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("Pass_Edit"));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLineEdit *OperatorPasswordEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(20);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void ChainEnter(const QList<QLineEdit *> &edits, QPushButton *button)
{
    for (int i = 0; i < edits.size(); ++i) {
        QWidget *next = i + 1 < edits.size() ? static_cast<QWidget *>(edits[i + 1]) : button;
        // qOverload picks the setFocus that takes no arguments. With no edits, nothing is
        // connected.
        QObject::connect(edits[i], &QLineEdit::returnPressed, next, qOverload<>(&QWidget::setFocus));
    }
}

QHBoxLayout *ButtonRow(QPushButton *yes, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(yes);
    row->addWidget(cancel);
    return row;
}
