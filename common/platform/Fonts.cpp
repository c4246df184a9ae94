#include "Fonts.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutes()
{
    // One sans-serif face for the whole interface, Chinese text and figures alike; the Ming face
    // only where the sans-serif one is missing.
    const QStringList song{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("AR PL UMing CN")};
    const QStringList hei{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("AR PL UMing CN")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), song);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), song);
    QFont::insertSubstitutions(QStringLiteral("黑体"), hei);
    QFont::insertSubstitutions(QStringLiteral("SimHei"), hei);
}
