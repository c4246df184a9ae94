#pragma once
// The home page: the first window inside the main window, borderless and behind the others.
// It shows the navigation page, whose links "Open://《caption》" run the main window's
// commands, or a tiled background picture, with a status line of account set, operator and
// accounting period. The page comes from a password-protected archive beside the program,
// unpacked at creation into a fresh private folder that goes when the window goes.

#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWidget>

#include <memory>

class TClientDataSet;
class TfrmMainWindow;

class TfrmWebNavigate : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmWebNavigate(TfrmMainWindow *mainWindow);
    ~TfrmWebNavigate() override;

    QWidget *pnlWebBrowser;
    QTextBrowser *WebBrowser;
    QWidget *pnlStatus;
    QLabel *lblDateTime;
    QLabel *lblAccount;
    QLabel *lblOperator;
    TClientDataSet *ClientDataSet;

    // BackPicture and UseWebNavigate of the settings file: the picture tiles the window; the
    // page covers it unless the background alone is chosen.
    void ApplyBackground();
    // Runs the command a link names; true when the link was one (the browser then stays).
    bool RunOpenCommand(const QString &url);
    // The unpacked page; empty when the archive or the page is missing.
    QString PagePath() const { return m_page; }
    QString WorkFolder() const { return m_workFolder ? m_workFolder->path() : QString(); }

public slots:
    // Covers the main window's MDI area.
    void FormResize();
    // Account set, operator and "系统会计期间：第N期".
    void UpdateStatusLine();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();

    TfrmMainWindow *m_main;
    std::unique_ptr<QTemporaryDir> m_workFolder;
    QString m_page;
};

// The home page while it exists.
TfrmWebNavigate *HomePage();
// Creates the home page in the main window and shows it.
void ShowHomePage(TfrmMainWindow *mainWindow);

// "FerroGraphicsCW": the archive's base name and its folder inside the archive.
QString GetProductArchiveName();
// The archive beside the program; tests point it elsewhere with SetPageArchiveFile.
QString PageArchiveFile();
void SetPageArchiveFile(const QString &fileName);
// The archive's password: the deployment's setting (ClientConfig/HomePageKey), by default
// the one the build packed the archive with.
QString PageArchivePassword();
