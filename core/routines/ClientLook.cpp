/*
 * Holds the process-wide look settings and fills them from the client config: flags through
 * IsTrueText, colours through ColorFromSettingText with the struct's defaults as fallback, and the
 * edit style through StrToIntLead.
 */
#include "ClientLook.h"

#include "ClientConfig.h"
#include "NumberRoutines.h"

#include <QHash>

TClientLook ClientLook;

QColor ColorFromSettingText(const QString &text, const QColor &fallback)
{
    static const QHash<QString, QColor> named{
        {QStringLiteral("clwindow"), Qt::white}, {QStringLiteral("clwhite"), Qt::white},
        {QStringLiteral("clblack"), Qt::black},  {QStringLiteral("clbtnface"), QColor(240, 240, 240)},
        {QStringLiteral("clinfobk"), QColor(255, 255, 225)}, {QStringLiteral("clcream"), QColor(255, 251, 240)},
    };
    const QString t = text.trimmed();
    // Names match case-insensitively after trimming, so "clWindow" gives white.
    if (const auto it = named.constFind(t.toLower()); it != named.cend())
        return it.value();
    bool ok = false;
    // A leading $ means hexadecimal, otherwise decimal. The low byte is red: $000000FF gives pure
    // red, and $00FF0000 gives pure blue.
    const uint value = t.startsWith(u'$') ? t.mid(1).toUInt(&ok, 16) : t.toUInt(&ok, 10);
    if (!ok || value > 0xFFFFFF)
        return fallback;
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void LoadClientLook()
{
    const auto flag = [](const char *key) { return IsTrueText(ReadClientConfig(QLatin1String(key))); };
    // A fresh struct supplies the fallback colours, so a missing or bad key restores the default
    // rather than keeping an earlier loaded colour.
    const TClientLook defaults;
    ClientLook.UseZebra = flag("GridUseZebra");
    ClientLook.UseCurrency = flag("GridUseCurrency");
    ClientLook.UseFixDecimal = flag("GridUseFixDecimal");
    ClientLook.AutoMaxWindows = flag("AutoMaxWindows");
    ClientLook.NoBaseTree = flag("NoBaseTree");
    ClientLook.BodyColor = ColorFromSettingText(ReadClientConfig(QStringLiteral("GridBodyColor")), defaults.BodyColor);
    ClientLook.FooterColor = ColorFromSettingText(ReadClientConfig(QStringLiteral("GridFooterColor")), defaults.FooterColor);
    ClientLook.ZebraColor = ColorFromSettingText(ReadClientConfig(QStringLiteral("GridZebraColor")), defaults.ZebraColor);
    ClientLook.EditFlatStyle = StrToIntLead(ReadClientConfig(QStringLiteral("EditFlatStyle")));
}
