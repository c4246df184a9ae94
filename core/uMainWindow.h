#pragma once
// The main window: once it is on screen its one-shot timer runs the login and the start-up
// checks of the chosen account set.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class TfrmMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMainWindow(QWidget *parent = nullptr);

    // The splash, freed once the main window shows.
    void SetSplash(QWidget *splash) { m_splash = splash; }
    // Set when the login was cancelled: closing then asks nothing.
    bool Closing() const { return m_closing; }

    QTimer *Timer1;

public slots:
    // The start-up sequence: login wizard, module switches, caption, database version.
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The parameter, or nullopt when the account set's parameters cannot be read.
    std::optional<QString> ReadParameter(const QString &name) const;
    void SetModuleSwitches();
    // A database of another product brings the wizard again; one of another version closes.
    void CheckDatabaseVersion();

    QPointer<QWidget> m_splash;
    bool m_closing = false;
};
