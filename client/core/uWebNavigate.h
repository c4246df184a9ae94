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

#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QStatusBar;
class TClientDataSet;

// What the home page needs of the window it lives in: the action of a command by its
// caption (null for an unknown one), the MDI area it covers and the status bar that repeats
// its status line. The page never sees the main window itself.
struct THomePageHost {
    std::function<QAction *(const QString &caption)> CommandAction;
    QMdiArea *MdiArea = nullptr;
    QStatusBar *StatusBar = nullptr;
};

class TfrmWebNavigate : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmWebNavigate(THomePageHost host);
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

    THomePageHost m_host;
    std::unique_ptr<QTemporaryDir> m_workFolder;
    QString m_page;
};

// The home page while it exists.
TfrmWebNavigate *HomePage();
// Creates the home page in the host's MDI area and shows it.
TfrmWebNavigate *ShowHomePage(THomePageHost host);

// "FerroGraphicsCW": the archive's base name and its folder inside the archive.
QString GetProductArchiveName();
// The archive beside the program; tests point it elsewhere with SetPageArchiveFile.
QString PageArchiveFile();
void SetPageArchiveFile(const QString &fileName);
// The archive's password: the deployment's setting (ClientConfig/HomePageKey), by default
// the one the build packed the archive with.
QString PageArchivePassword();
