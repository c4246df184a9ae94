/*
 * Turns the ClientConfig keys into the program-wide TClientLook and converts colours to and from
 * their settings text. Colour names are looked up in one table: some give a fixed colour, others
 * the current application palette's colour for a role, resolved at each call. LoadClientLook reads
 * every key through ReadClientConfig and then replaces any unreadable colour with the colour of
 * its key's default text.
 */
#include "ClientLook.h"

#include "ClientConfig.h"
#include "NumberRoutines.h"

#include <QApplication>
#include <QPalette>

namespace {

struct TNamedColor
{
    const char *Name;
    QPalette::ColorRole Role;   // NoRole: a fixed colour
    QRgb Fixed;
};

const TNamedColor kNamedColors[] = {
    {"clWindow", QPalette::Base, 0},          {"clBtnFace", QPalette::Button, 0},
    {"clWindowText", QPalette::Text, 0},      {"clHighlight", QPalette::Highlight, 0},
    {"clWhite", QPalette::NoRole, 0xFFFFFF},  {"clBlack", QPalette::NoRole, 0x000000},
    {"clSilver", QPalette::NoRole, 0xC0C0C0}, {"clGray", QPalette::NoRole, 0x808080},
    {"clRed", QPalette::NoRole, 0xFF0000},    {"clGreen", QPalette::NoRole, 0x008000},
    {"clBlue", QPalette::NoRole, 0x0000FF},   {"clYellow", QPalette::NoRole, 0xFFFF00},
};

// Palette colours are read when called, so the same name can give another colour after the palette
// changes.
QColor NamedColor(const TNamedColor &c)
{
    return c.Role == QPalette::NoRole ? QColor(c.Fixed) : QApplication::palette().color(c.Role);
}

} // namespace

TClientLook &ClientLook()
{
    static TClientLook look;
    return look;
}

void LoadClientLook()
{
    TClientLook &look = ClientLook();
    look.UseCurrency = IsTrueText(ReadClientConfig(QStringLiteral("GridUseCurrency")));
    look.UseFixDecimal = IsTrueText(ReadClientConfig(QStringLiteral("GridUseFixDecimal")));
    look.AutoMaxWindows = IsTrueText(ReadClientConfig(QStringLiteral("AutoMaxWindows")));
    look.BodyColor = ColorFromText(ReadClientConfig(QStringLiteral("GridBodyColor")));
    look.FooterColor = ColorFromText(ReadClientConfig(QStringLiteral("GridFooterColor")));
    look.ZebraColor = ColorFromText(ReadClientConfig(QStringLiteral("GridZebraColor")));
    look.NoBaseTree = IsTrueText(ReadClientConfig(QStringLiteral("NoBaseTree")));
    look.UseZebra = IsTrueText(ReadClientConfig(QStringLiteral("GridUseZebra")));
    look.EditFlatStyle = StrToIntLead(ReadClientConfig(QStringLiteral("EditFlatStyle")));
    // A colour text that cannot be read keeps the key's default.
    for (auto [color, key] : {std::pair{&look.BodyColor, "GridBodyColor"}, std::pair{&look.FooterColor, "GridFooterColor"},
                              std::pair{&look.ZebraColor, "GridZebraColor"}})
        if (!color->isValid())
            *color = ColorFromText(ClientConfigDefault(kClientConfig, QLatin1String(key)));
}

QColor ColorFromText(const QString &text)
{
    const QString t = text.trimmed();
    for (const TNamedColor &c : kNamedColors)
        if (t.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
            return NamedColor(c);
    // Any text that is neither a known name nor starts with "$" gives an invalid colour.
    if (!t.startsWith(u'$'))
        return QColor();
    bool ok = false;
    const uint value = t.mid(1).toUInt(&ok, 16);
    // The length check allows at most eight digits after "$", so the value always fits in uint.
    if (!ok || t.size() > 9)
        return QColor();
    // Low byte is red: "$00F5EFF0" gives red 0xF0, green 0xEF, blue 0xF5; the top byte is dropped.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString ColorToText(const QColor &color)
{
    // Palette names are tried first, so a window base of white is written as "clWindow", not
    // "clWhite".
    for (const TNamedColor &c : kNamedColors)
        if (NamedColor(c).rgb() == color.rgb() && c.Role != QPalette::NoRole)
            return QLatin1String(c.Name);
    for (const TNamedColor &c : kNamedColors)
        if (NamedColor(c).rgb() == color.rgb())
            return QLatin1String(c.Name);
    // Digits are written blue first: QColor(240, 239, 245) becomes "$00F5EFF0", which
    // ColorFromText reads back to the same colour.
    return QStringLiteral("$00%1%2%3")
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}
