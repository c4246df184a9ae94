#pragma once
// The stay-on-top window that counts while the customer confirms a payment on the phone.

#include <QDialog>

class QLabel;
class QProgressBar;

class TfrmWait : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget *parent = nullptr);

    // Shows the window without waiting and the message at once.
    void Show(const QString &S);
    // Changes the message and lets pending window messages run, so the host repaints.
    void UpdateMsg(const QString &S);

    QLabel *Label1;
    QProgressBar *RzAnimator1;

private:
    void SetMessage(const QString &S);
};
