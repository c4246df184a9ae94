#pragma once
// The about box: the splash picture in a small dialog; a click on it closes the box.

#include <QDialog>
#include <QLabel>

class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QLabel *Image1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void ShowAboutBox(QWidget *parent = nullptr);
