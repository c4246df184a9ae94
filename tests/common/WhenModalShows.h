#pragma once
// Acting on a modal window from the event loop that runs it.

#include <QApplication>
#include <QTimer>
#include <functional>

// Acts on the next modal window of type T from the event loop that runs it.
template <typename T> void WhenModalShows(std::function<void(T &)> act, int tries = 3000)
{
    QTimer::singleShot(10, [act, tries] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget()))
            act(*w);
        else if (tries > 0)
            WhenModalShows<T>(act, tries - 1);
    });
}
