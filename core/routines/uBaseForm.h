#pragma once
// The base of the program's windows: the design font and the placement on the screen.

#include <QDialog>

class TfrmBaseForm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBaseForm(QWidget *parent = nullptr);

    // Places the window: half-way across, a little above the middle.
    void FormCreate();

    // The design font of the program's windows; "宋体" and "黑体" reach the installed CJK fonts.
    static QFont DesignFont(const QString &family = QStringLiteral("宋体"), int pixelSize = 12);
};
