#pragma once
// This computer's look of grids and edit boxes, read from the client settings file when the
// main window is made and changed by the interface settings; windows made afterwards apply it.

#include <QColor>
#include <QString>

struct TClientLook
{
    bool UseZebra = false;
    bool UseCurrency = false;
    bool UseFixDecimal = false;
    QColor BodyColor;
    QColor FooterColor;
    QColor ZebraColor;
    int EditFlatStyle = 1;   // 0 flat, 1 underline, 2 three-dimensional
    bool AutoMaxWindows = true;
    bool NoBaseTree = false;
};

// The program-wide look.
TClientLook &ClientLook();
// Reads the keys of section ClientConfig into ClientLook().
void LoadClientLook();

// Colour texts as the settings file keeps them: a name ("clWindow", "clBtnFace", "clWhite",
// ...) or "$" and eight hexadecimal digits, 00BBGGRR. An unreadable text gives an invalid colour.
QColor ColorFromText(const QString &text);
// The name for a colour of the names' list, otherwise "$00BBGGRR".
QString ColorToText(const QColor &color);
