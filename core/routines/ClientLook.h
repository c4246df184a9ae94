#pragma once
// This computer's look of grids, edit boxes and module windows, read from the client
// settings file at start and applied by the base windows to every window opened later.

#include <QColor>
#include <QString>

struct TClientLook
{
    bool UseZebra = false;
    bool UseCurrency = false;
    bool UseFixDecimal = false;
    QColor BodyColor = Qt::white;
    QColor FooterColor = QColor(0xF0, 0xEF, 0xF5);
    QColor ZebraColor = QColor(0xFB, 0xFB, 0xFF);
    int EditFlatStyle = 1;        // 0 flat, 1 underline only, 2 framed
    bool AutoMaxWindows = true;   // module windows open maximised
    bool NoBaseTree = false;
};

extern TClientLook ClientLook;

// Fills ClientLook from the ClientConfig keys (the defaults where a key is missing).
void LoadClientLook();

// A colour as the settings file writes it: "$00BBGGRR", a decimal number in that byte
// order, or a named system colour ("clWindow", "clWhite", ...); `fallback` otherwise.
QColor ColorFromSettingText(const QString &text, const QColor &fallback);
