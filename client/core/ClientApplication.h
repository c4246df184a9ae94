#pragma once
// The client's application object. It keeps the program running when a slot or event
// handler throws: the error is logged and shown as the program shows errors.

#include <QApplication>

// Qt's own texts (file dialogs, standard buttons, edit menus) in Chinese, from the translations
// Debian installs with Qt. False when they are not installed: those texts stay English.
bool InstallQtTranslations();

class TClientApplication : public QApplication
{
    Q_OBJECT
public:
    TClientApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void ReportError(QObject *receiver, const QString &text);
};
