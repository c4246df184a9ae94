// KelPosQtHost: a point-of-sale host built on Qt Widgets. Its own QApplication and main
// window exist before the plug-in is loaded; after every export call it reports whether
// they are still the same objects and still in charge.
//   KelPosQtHost LIBRARY COMMAND...

#include "PosScript.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

#include <cstdio>
#include <dlfcn.h>

namespace {

QApplication *hostApplication = nullptr;
QPointer<QMainWindow> hostWindow;

void CheckHost(FILE *out)
{
    const bool same = QCoreApplication::instance() == hostApplication && hostWindow && hostWindow->isVisible()
                     
                      && QApplication::quitOnLastWindowClosed();
    std::fprintf(out, "process\thost-qapp=%s\n", same ? "same" : "changed");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    hostApplication = &app;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("收银台"));
    window.resize(640, 480);
    window.show();
    hostWindow = &window;
    if (argc < 2)
        return 1;
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    return RunPosScript(library, argc - 2, argv + 2, stdout, CheckHost);
}
