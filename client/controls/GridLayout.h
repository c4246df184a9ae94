#pragma once
// Column layouts of the string grids in "WinGrid.Dat": where the file is, how a list of
// entries is written, and the layout sections' names.

#include <QString>
#include <QStringList>

class TIniFile;

// "WinGrid.Dat" in the folder of the running program, unless another file was set.
QString GridLayoutFile();
// An empty name goes back to the program's folder.
void SetGridLayoutFile(const QString &fileName);

// A window caption, cut before its first "【" (the period part), the grid's name and the
// window's suffix: "科目余额表【2008年】", "MainGrid", "" give "科目余额表_MainGrid_".
QString MakeSetupName(const QString &windowCaption, const QString &gridName, const QString &suffix);
// The section of one style of a layout.
inline QString LayoutSection(const QString &setupName, int style)
{
    return setupName + QLatin1Char('_') + QString::number(style);
}

// A layout list: entries joined by ",". An entry holding ",", a quote or outer blanks is
// quoted ("a,b" with "" for a quote) so that it reads back whole; lists without such
// entries are written as they always were.
QString JoinLayoutList(const QStringList &entries);
QStringList SplitLayoutList(const QString &value);
// Reading and writing one list through the INI file, which would take a value wrapped in
// quotes (or with outer blanks) apart.
QStringList ReadLayoutList(const TIniFile &ini, const QString &section, const QString &key);
void WriteLayoutList(TIniFile &ini, const QString &section, const QString &key, const QStringList &entries);

// An entry read as an integer; the fallback when it is none.
int LayoutInt(const QString &entry, int fallback);

// The style names of the set-up dialog, 0..4.
QStringList LayoutStyleNames();
