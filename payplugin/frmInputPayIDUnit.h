#pragma once
// The modal dialog in which the cashier scans or types the customer's payment code.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmInputPayID : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputPayID(QWidget *parent = nullptr);

    // Runs the dialog; under the test script, "code <text>" types the text and presses Enter,
    // "setup" double-clicks the image, anything else cancels.
    int Execute();

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit *Edit1;
    QPushButton *Button1;
    QLabel *Image1;

    QString PayCode;      // the code taken when OK was pressed
    bool bSetup = false;  // the cashier asked for the settings instead

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void Button1Click();
    void Image1DblClick();
};
