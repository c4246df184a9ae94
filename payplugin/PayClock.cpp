/*
 * Scales waits by KELPAY_TIME_SCALE, which is read again on each call and used only when it parses
 * within (0, 1]. A sleep always lasts at least 1 ms.
 */
#include "PayClock.h"

#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

double TimeScale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("KELPAY_TIME_SCALE").toDouble(&ok);
    return ok && scale > 0 && scale <= 1 ? scale : 1.0;
}

int Scaled(int ms)
{
    return int(std::lround(ms * TimeScale()));
}

} // namespace

void PaySleep(int ms)
{
    QThread::msleep(std::max(Scaled(ms), 1));
}

int PayTimeout(int ms)
{
    return std::max(Scaled(ms), 2000);
}
