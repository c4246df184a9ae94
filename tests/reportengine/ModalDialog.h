#pragma once
// Acting on a modal dialog once its event loop runs: the test arms it, then clicks the
// button that opens the dialog.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

template <typename T> void WhenModalShows(std::function<void(T &)> act, int tries = 3000)
{
    QTimer::singleShot(10, [act, tries] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget()))
            act(*w);
        else if (tries > 0)
            WhenModalShows<T>(act, tries - 1);
    });
}
