#pragma once
// Small shared services of the report kit: its message boxes, its settings file, the
// folder of generated temporary pages, the selection tint, fitting a font to a width and
// handing a file to the desktop.

#include "ZrVariant.h"

#include <QFont>
#include <QList>
#include <QString>

class QPaintDevice;
class QPainter;
class QRect;
class QWidget;

// Through the program's message box: "提示" with a warning icon, "信息", and "操作确认"
// questions. ZrConfirmCancel gives 1 for 是, 2 for 否 and 0 for 取消 or the close box.
void ZrShowWarning(const QString &text);
void ZrShowInfo(const QString &text);
bool ZrConfirm(const QString &text);
bool ZrConfirmDefNo(const QString &text);
int ZrConfirmCancel(const QString &text);

// The kit settings: where generated pages are kept ("mem" or "file").
class TZrSysWords
{
public:
    // Reads section "Prepare", key "Store" of the settings file; "mem" without the file,
    // "file" when the file exists but lacks the key.
    TZrSysWords();
    QString Store;
    // True when generated pages go to temporary files.
    bool StoresInFiles() const { return Store.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0; }
    static QString GetDesignTitle();
    static QString GetPreviewDesignTitle();
};
TZrSysWords &ZrSysWords();

// The per-user data folder the kit keeps its files in (with no trailing separator).
QString ZrDataFolder();
// The kit settings file, "ZrReport.ini" in the data folder (one spelling for the designer
// and the engine alike).
QString ZrSettingsFileName();
// The folder "zrtmp" of generated temporary pages ("zrrpt" + number + ".pg_").
QString ZrTempPagesFolder();
// Deletes the ".pg_" files left in that folder by earlier runs; files that cannot be
// deleted stay. Returns how many were deleted.
int ZrCleanTempPages();

TZrVariant ZrVarIIf(bool flag, const TZrVariant &a, const TZrVariant &b);
void ZrSetControlsVisible(const QList<QWidget *> &controls, bool visible);

// The selection tint: the area ANDed with the colour (205, 215, 226); ZrTintRect counts both
// edges of the rectangle as inside.
void ZrTintArea(QPainter &painter, int x, int y, int height, int width);
void ZrTintRect(QPainter &painter, const QRect &rect);

// The largest size of sourceFont, going down one point at a time to 1 point, at which text
// fits the width of rect (Right - Left + 1) on the device.
QFont ZrFitFontToWidth(QPaintDevice *device, const QRect &rect, const QFont &sourceFont, const QString &text);

// Opens a file with the desktop's program, or (with parameters) starts the program given
// in fileName with those arguments in dir, without a shell. Above 32 on success, as the
// shell's numbers go (2: could not be started).
int ZrShellExecute(const QString &fileName, const QString &params, const QString &dir, int showCmd);
bool ZrOpenFile(const QString &fileName);

// Lengths for the exporters: unit 0 pixels at 96 per inch, 1 inches, 2 millimetres, 3
// micrometres; 0.03937 inches to the millimetre. Micrometres and pixels are rounded.
double ZrToMicrons(int unit, double value);
double ZrFromMicrons(double microns, int unit);
double ZrPixelsToUnit(double pixels, int unit);
