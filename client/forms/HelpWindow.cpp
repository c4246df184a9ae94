/*
 * Keeps one help window in a guarded static pointer. ShowPage creates it on first use with the
 * active window as parent, loads the page as a local file URL and brings the window forward;
 * Current returns it. The window deletes itself on close, which nulls the pointer, so the next
 * ShowPage builds a new one. Back and forward follow the browser's own history through its
 * signals, and the title follows the document title of each loaded page.
 */
#include "HelpWindow.h"

#include "HelpFiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPointer<THelpWindow> &Instance()
{
    static QPointer<THelpWindow> window;
    return window;
}

} // namespace

THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("帮助"));
    const auto button = [this](const QString &name, const QString &caption, const QString &icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(caption);
        b->setIcon(QIcon::fromTheme(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return b;
    };
    btnContents = button(QStringLiteral("btnContents"), QStringLiteral("目录(&C)"), QStringLiteral("go-home"));
    btnBack = button(QStringLiteral("btnBack"), QStringLiteral("后退(&B)"), QStringLiteral("go-previous"));
    btnForward = button(QStringLiteral("btnForward"), QStringLiteral("前进(&F)"), QStringLiteral("go-next"));
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenExternalLinks(true);
    auto *bar = new QHBoxLayout;
    bar->addWidget(btnContents);
    bar->addWidget(btnBack);
    bar->addWidget(btnForward);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(Browser, 1);
    // Both start disabled because a new browser has no history yet; backwardAvailable and
    // forwardAvailable enable them as pages are visited.
    btnBack->setEnabled(false);
    btnForward->setEnabled(false);
    // 目录 loads the start page: HelpPageFor with an empty topic, which is index.htm in the help
    // folder.
    connect(btnContents, &QToolButton::clicked, this, [this] { Browser->setSource(QUrl::fromLocalFile(HelpPageFor(QString()))); });
    connect(btnBack, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(btnForward, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, btnBack, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, btnForward, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(QStringLiteral("帮助 - ") + Browser->documentTitle()); });
    resize(720, 560);
}

THelpWindow *THelpWindow::Current()
{
    return Instance();
}

THelpWindow *THelpWindow::ShowPage(const QString &file)
{
    if (!Instance())
        Instance() = new THelpWindow(QApplication::activeWindow());
    THelpWindow *window = Instance();
    // The absolute path makes a relative file name resolve against the current folder now, and
    // gives the page a file URL that its relative links resolve against.
    window->Browser->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
