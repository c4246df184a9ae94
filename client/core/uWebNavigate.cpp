/*
 * Builds the home page widget and the free functions around it. ShowHomePage creates the page,
 * records it in g_homePage, wraps it in a frameless MDI frame that is lowered whenever it is
 * activated, and sizes it to the MDI viewport. At construction, FormCreate unpacks the page
 * archive into a fresh temporary folder and loads Index.htm into a QTextBrowser. Link clicks go to
 * RunOpenCommand, which triggers the host's matching command action. UpdateStatusLine reads the
 * current period and copies the status line into a main-window status-bar label found by the
 * object name lblSessionLine; ShowSessionLineWhileCovered shows that label only while module
 * windows hide the page.
 */
#include "uWebNavigate.h"

#include "ClientConfig.h"
#include "ClientDataSet.h"
#include "ClientLog.h"
#include "ProgramIdentity.h"
#include "MainCommands.h"
#include "Rights.h"
#include "FileRoutines.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <algorithm>

#include <QAction>
#include <QLabel>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QStatusBar>

#ifndef LEDRA_PAGE_ARCHIVE_KEY
#define LEDRA_PAGE_ARCHIVE_KEY ""
#endif

namespace {

// A QPointer, so the value becomes null once the page is destroyed.
QPointer<TfrmWebNavigate> g_homePage;
// While empty, PageArchiveFile falls back to the file beside the program.
QString g_archiveFile;

const QString kBuiltInPicture = QStringLiteral(":/HomePage/back.jpg");

bool IsShortcutKey(const QKeyEvent *event)
{
    // Only the Control flag is tested, so Ctrl+Shift+S also counts; Alt+S and F-keys do not.
    const int key = event->key();
    return event->modifiers().testFlag(Qt::ControlModifier)
           && ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9));
}

// The link as the page wrote it: a host such as 《凭证录入》 comes back from its ASCII form.
QString LinkText(const QUrl &url)
{
    // A link without a host, for example a relative file link, is returned whole.
    if (url.host().isEmpty())
        return url.toString();
    return url.scheme() + QStringLiteral("://") + QUrl::fromAce(url.host(QUrl::FullyEncoded).toLatin1(), QUrl::IgnoreIDNWhitelist)
           + url.path(QUrl::FullyDecoded);
}

// The status bar repeats the page's own line only while module windows cover the page.
void ShowSessionLineWhileCovered(QStatusBar *bar, const QMdiArea *area, const QMdiSubWindow *home)
{
    auto *line = bar->findChild<QLabel *>(QStringLiteral("lblSessionLine"));
    // The label exists only after the first UpdateStatusLine call; before that, nothing is shown
    // or hidden.
    if (!line)
        return;
    const QList<QMdiSubWindow *> windows = area->subWindowList();
    // Visible when some visible window other than the home page exists. With the home page alone,
    // the line is hidden.
    line->setVisible(std::any_of(windows.cbegin(), windows.cend(),
                                 [home](const QMdiSubWindow *window) { return window != home && window->isVisible(); }));
}

} // namespace

QString GetProductArchiveName()
{
    return QStringLiteral("FerroGraphics") + ProductCode();
}

QString PageArchiveFile()
{
    return g_archiveFile.isEmpty() ? GetExeDir() + GetProductArchiveName() + QStringLiteral(".Dll") : g_archiveFile;
}

void SetPageArchiveFile(const QString &fileName)
{
    g_archiveFile = fileName;
}

QString PageArchivePassword()
{
    return ReadClientConfig(QStringLiteral("HomePageKey"), QStringLiteral(LEDRA_PAGE_ARCHIVE_KEY), kClientConfig);
}

TfrmWebNavigate *HomePage()
{
    return g_homePage;
}

TfrmWebNavigate::TfrmWebNavigate(THomePageHost host) : QWidget(nullptr), m_host(std::move(host))
{
    setObjectName(QStringLiteral("frmWebNavigate"));
    setWindowTitle(QStringLiteral("导航图"));
    setAutoFillBackground(true);

    pnlWebBrowser = new QWidget(this);
    pnlWebBrowser->setObjectName(QStringLiteral("pnlWebBrowser"));
    WebBrowser = new QTextBrowser(pnlWebBrowser);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // The anchorClicked handler decides what happens; otherwise the browser would follow every
    // link itself.
    WebBrowser->setOpenLinks(false);
    WebBrowser->setFrameShape(QFrame::NoFrame);
    auto *browserLayout = new QVBoxLayout(pnlWebBrowser);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    browserLayout->addWidget(WebBrowser);

    pnlStatus = new QWidget(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setFixedHeight(18);
    pnlStatus->setAutoFillBackground(true);
    QPalette white = pnlStatus->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlStatus->setPalette(white);
    lblDateTime = new QLabel(QStringLiteral("系统会计期间："), pnlStatus);
    lblAccount = new QLabel(QStringLiteral("账套："), pnlStatus);
    lblOperator = new QLabel(QStringLiteral("操作员："), pnlStatus);
    lblDateTime->setObjectName(QStringLiteral("lblDateTime"));
    lblAccount->setObjectName(QStringLiteral("lblAccount"));
    lblOperator->setObjectName(QStringLiteral("lblOperator"));
    auto *statusLayout = new QHBoxLayout(pnlStatus);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    statusLayout->addWidget(lblDateTime);
    statusLayout->addStretch();
    statusLayout->addWidget(lblAccount);
    statusLayout->addStretch();
    statusLayout->addWidget(lblOperator);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlWebBrowser, 1);
    // Keeps the status panel at the bottom when the browser panel is hidden by ApplyBackground.
    layout->addStretch();
    layout->addWidget(pnlStatus);

    ClientDataSet = new TClientDataSet(this);
    ClientDataSet->setObjectName(QStringLiteral("ClientDataSet"));
    ClientDataSet->ProviderName = QStringLiteral("QueryProvider");
    // Without a data module the dataset has no remote server.
    if (DataModule1)
        ClientDataSet->RemoteServer = DataModule1->ComConnect;

    connect(WebBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // Links that name no command stay in the browser; scripts never run in it.
        if (!RunOpenCommand(LinkText(url)))
            WebBrowser->setSource(url);
    });
    WebBrowser->installEventFilter(this);
    // Keys can reach the viewport as well as the browser, so both are filtered.
    WebBrowser->viewport()->installEventFilter(this);
    FormCreate();
}

TfrmWebNavigate::~TfrmWebNavigate()
{
    // The work folder goes with the window (QTemporaryDir removes it).
    if (g_homePage == this)
        g_homePage = nullptr;
}

void TfrmWebNavigate::FormCreate()
{
    const QString archive = PageArchiveFile();
    // With no archive, m_page stays empty and only the background picture shows.
    if (QFileInfo::exists(archive)) {
        // A fresh private folder (mode 0700) each time: nothing of an earlier run or of
        // another user is reused.
        m_workFolder = std::make_unique<QTemporaryDir>(GetSystemDir() + QStringLiteral("VornClientDesktop-XXXXXX"));
        // On failure m_page stays empty.
        if (!m_workFolder->isValid() || !UnzipTo(archive, m_workFolder->path(), PageArchivePassword())) {
            qCWarning(lcAppServer) << "home page archive not unpacked:" << archive;
        } else {
            // The archive holds a folder named like the archive, e.g. <work folder>/<archive
            // name>/Index.htm.
            const QString page = m_workFolder->filePath(GetProductArchiveName() + QStringLiteral("/Index.htm"));
            if (QFileInfo::exists(page))
                m_page = page;
        }
    }
    if (!m_page.isEmpty())
        WebBrowser->setSource(QUrl::fromLocalFile(m_page));
    ApplyBackground();
}

void TfrmWebNavigate::ApplyBackground()
{
    QImage picture;
    const QString file = ReadClientConfig(QStringLiteral("BackPicture"));
    // A missing setting or an unreadable file falls back to the picture built into the resources.
    if (file.isEmpty() || !picture.load(file))
        picture.load(kBuiltInPicture);
    QPalette p = palette();
    // A pixmap brush tiles the picture across the window.
    p.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(picture)));
    setPalette(p);
    // The page panel shows only when UseWebNavigate reads as true; otherwise only the background
    // shows.
    pnlWebBrowser->setVisible(IsTrueText(ReadClientConfig(QStringLiteral("UseWebNavigate"))));
    update();
}

bool TfrmWebNavigate::RunOpenCommand(const QString &url)
{
    // Latin letters upper-cased; the scheme and every "/" dropped.
    QString text;
    for (const QChar c : QUrl::fromPercentEncoding(url.toUtf8()))
        text += c.unicode() < 128 ? c.toUpper() : c;
    text.remove(QStringLiteral("OPEN:"));
    text.remove(u'/');
    // Commands are compared in table order, and the first caption that matches wins.
    for (const TMainCommand &command : MainCommands()) {
        if (QStringLiteral("《") + CommandCaption(command) + QStringLiteral("》") != text)
            continue;
        QAction *action = m_host.CommandAction(CommandCaption(command));
        // A hidden action, or a disabled action without a tip, does nothing silently. Every
        // matching case still returns true, so the browser does not navigate.
        if (action->isVisible() && action->isEnabled())
            action->trigger();
        else if (action->isVisible() && !action->statusTip().isEmpty())   // a command not built yet says so
            ShowMessageForm(QStringLiteral("提示"), CommandCaption(command) + QStringLiteral("：") + action->statusTip(),
                            QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return true;
    }
    return false;
}

void TfrmWebNavigate::FormResize()
{
    // Until the page sits in an MDI frame there is nothing to size.
    if (QMdiSubWindow *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->setGeometry(QRect(QPoint(0, 0), m_host.MdiArea->viewport()->size()));
}

void TfrmWebNavigate::UpdateStatusLine()
{
    lblAccount->setText(QStringLiteral("账套：") + DataModule1->GetAccountSetName());
    lblOperator->setText(QStringLiteral("操作员：") + DataModule1->GetOperatorName());
    try {
        // Closes the dataset and clears its filter and parameters first, so state from an earlier
        // request does not carry into this query.
        const int period = GetCurrentPeriod();
        ClientDataSet->Close();
        ClientDataSet->SetFilter(QString());
        ClientDataSet->Params.Clear();
        int result = -1;
        DataModule1->GetAppServer().CustomPeriodRequest(period, QString(), QString(), QStringLiteral("S"), result);
        // One month found answers 0, all months their number; negative is none.
        if (result >= 0) {
            ClientDataSet->Open();
            if (!ClientDataSet->IsEmpty())
                lblDateTime->setText(QStringLiteral("系统会计期间：第%1期").arg(period));
            ClientDataSet->Close();
        }
    } catch (const std::exception &e) {
        // The account and operator labels are already updated, and the session line below is still
        // built.
        qCWarning(lcAppServer) << "current period not read:" << e.what();
    }
    // The same line stays in the main window's status bar while module windows cover this page.
    QStatusBar *bar = m_host.StatusBar;
    auto *line = bar->findChild<QLabel *>(QStringLiteral("lblSessionLine"));
    // The label is created once as a permanent status-bar widget; later calls find it by its
    // object name.
    if (!line) {
        line = new QLabel(bar);
        line->setObjectName(QStringLiteral("lblSessionLine"));
        bar->addPermanentWidget(line);
    }
    // The three parts are joined with ideographic spaces.
    line->setText(QStringList{lblAccount->text(), lblOperator->text(), lblDateTime->text()}.join(QStringLiteral("　　")));
    ShowSessionLineWhileCovered(bar, m_host.MdiArea, qobject_cast<QMdiSubWindow *>(parentWidget()));
}

bool TfrmWebNavigate::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl with a letter or digit belongs to the main window's shortcuts, not the browser.
    if (event->type() == QEvent::ShortcutOverride && IsShortcutKey(static_cast<QKeyEvent *>(event)))
        return true;   // not accepted: the shortcut map gets the key
    // Swallows the key press as well, so the browser never acts on, for example, Ctrl+A.
    if (event->type() == QEvent::KeyPress && IsShortcutKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

TfrmWebNavigate *ShowHomePage(THomePageHost host)
{
    QMdiArea *area = host.MdiArea;
    // The lambda may run after the status bar is gone; the QPointer makes it skip the bar then.
    const QPointer<QStatusBar> bar = host.StatusBar;
    auto *page = new TfrmWebNavigate(std::move(host));
    // Closing deletes the page, which also removes its temporary folder.
    page->setAttribute(Qt::WA_DeleteOnClose);
    g_homePage = page;
    QMdiSubWindow *frame = area->addSubWindow(page, Qt::FramelessWindowHint);
    frame->setObjectName(QStringLiteral("frmWebNavigateFrame"));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // Behind the module windows whatever is activated.
    QObject::connect(area, &QMdiArea::subWindowActivated, frame, [frame, area, bar](QMdiSubWindow *active) {
        if (active == frame)
            frame->lower();
        if (bar)
            ShowSessionLineWhileCovered(bar, area, frame);
    });
    // Sized to the viewport before it is first shown.
    page->FormResize();
    frame->show();
    return page;
}
