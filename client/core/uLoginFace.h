#pragma once
// The splash window: the program's picture with the mode and build below it.

#include <QLabel>
#include <QPixmap>
#include <QWidget>

class TfrmLoginFace : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmLoginFace(QWidget *parent = nullptr);

    // The built-in picture, or "<program>.jpg" beside the program when it exists.
    static QPixmap SplashPicture();

    QLabel *Image1;
    QLabel *lblVersion;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
