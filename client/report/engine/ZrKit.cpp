/*
 * Small services for the report kit. The message boxes are built on ShowMessageForm. The settings
 * object reads the ini file once and then stays in memory. The file keeps the data and
 * temporary-page paths, tints areas for selection, fits fonts to a width and opens or starts
 * files. Length conversion goes through micrometres, so converting between two units rounds at
 * most once on the way in and once on the way out.
 */
#include "ZrKit.h"

#include "DesktopFiles.h"
#include "IniFile.h"
#include "uMessageForm.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <cmath>

namespace {

const QString ConfirmTitle = QStringLiteral("操作确认");

} // namespace

void ZrShowWarning(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info2"));
}

void ZrShowInfo(const QString &text)
{
    ShowMessageForm(QStringLiteral("信息"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

bool ZrConfirm(const QString &text)
{
    // Returns true only when the box answers "myok". ZrConfirmDefNo differs only in the fourth
    // argument it passes.
    return ShowMessageForm(ConfirmTitle, text, QStringLiteral("myyesno"), QStringLiteral("initiatok"),
                           QStringLiteral("question")) == QLatin1String("myok");
}

bool ZrConfirmDefNo(const QString &text)
{
    return ShowMessageForm(ConfirmTitle, text, QStringLiteral("myyesno"), QStringLiteral("initiatcancel"),
                           QStringLiteral("question")) == QLatin1String("myok");
}

int ZrConfirmCancel(const QString &text)
{
    // The program's box names its third button 忽略; here it is the cancel button, and the
    // close box must not count as 否, so the window is driven directly.
    const QString buttons = QStringLiteral("myyesnoignore");
    const QString icon = QStringLiteral("question");
    // With a message script active, the answer word from ShowMessageForm is mapped instead: "myok"
    // gives 1, "mycancel" gives 2 and any other word gives 0.
    if (TMessageFormScript::Active()) {
        const QString word = ShowMessageForm(ConfirmTitle, text, buttons, QString(), icon);
        return word == QLatin1String("myok") ? 1 : word == QLatin1String("mycancel") ? 2 : 0;
    }
    TfrmMessageForm form;
    form.LayOut(ConfirmTitle, text, buttons, QString(), icon);
    form.IgnoreBtn->setText(QStringLiteral("取消(&C)"));
    const int result = form.exec();
    return result == TfrmMessageForm::mrOk ? 1 : result == TfrmMessageForm::mrCancel ? 2 : 0;
}

// Store stays "mem" when no settings file exists.
TZrSysWords::TZrSysWords() : Store(QStringLiteral("mem"))
{
    const QString file = ZrSettingsFileName();
    if (QFileInfo::exists(file))
        Store = TIniFile(file).ReadString(QStringLiteral("Prepare"), QStringLiteral("Store"), QStringLiteral("file"));
}

QString TZrSysWords::GetDesignTitle() { return QStringLiteral("报表样式设计器"); }
QString TZrSysWords::GetPreviewDesignTitle() { return QStringLiteral("报表样式设计器"); }

TZrSysWords &ZrSysWords()
{
    // Built once on first use, so the settings file is read only then, and later changes to it are
    // not seen while the program runs.
    static TZrSysWords words;
    return words;
}

QString ZrDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ZrSettingsFileName() { return ZrDataFolder() + QStringLiteral("/ZrReport.ini"); }

QString ZrTempPagesFolder() { return ZrDataFolder() + QStringLiteral("/zrtmp"); }

int ZrCleanTempPages()
{
    int deleted = 0;
    // Only the top level of the folder is searched, hidden and system files included. A missing
    // folder yields no files and returns 0.
    QDirIterator it(ZrTempPagesFolder(), {QStringLiteral("*.pg_")}, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.remove())
            ++deleted;
    }
    return deleted;
}

TZrVariant ZrVarIIf(bool flag, const TZrVariant &a, const TZrVariant &b) { return flag ? a : b; }

void ZrSetControlsVisible(const QList<QWidget *> &controls, bool visible)
{
    for (QWidget *w : controls)
        w->setVisible(visible);
}

void ZrTintArea(QPainter &painter, int x, int y, int height, int width)
{
    painter.save();
    // The raster AND keeps black as black and turns white into the tint colour, so text stays
    // readable under the tint. save/restore keeps the caller's composition mode.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.fillRect(QRect(x, y, width, height), QColor(205, 215, 226));
    painter.restore();
}

void ZrTintRect(QPainter &painter, const QRect &rect)
{
    // The + 1 is there because a QRect's right and bottom edges are inclusive.
    ZrTintArea(painter, rect.left(), rect.top(), rect.bottom() - rect.top() + 1, rect.right() - rect.left() + 1);
}

QFont ZrFitFontToWidth(QPaintDevice *device, const QRect &rect, const QFont &sourceFont, const QString &text)
{
    QFont font = sourceFont;
    const int width = rect.right() - rect.left() + 1;
    if (font.pointSize() <= 0)
        font.setPointSizeF(qMax(1.0, font.pointSizeF()));
    // The font shrinks by whole points until the text, measured on the given device, fits. It
    // stops at 1 point even when the text is still too wide.
    for (;;) {
        if (QFontMetrics(font, device).horizontalAdvance(text) <= width)
            break;
        if (font.pointSize() <= 1)
            break;
        font.setPointSize(font.pointSize() - 1);
    }
    return font;
}

int ZrShellExecute(const QString &fileName, const QString &params, const QString &dir, int showCmd)
{
    Q_UNUSED(showCmd);
    constexpr int ok = 42, notStarted = 2;
    // With no parameters and no folder, the file goes to the desktop's handler; showCmd is never
    // used. The numbers 42 and 2 only need to fall on either side of the 32 that ZrOpenFile tests.
    if (params.isEmpty() && dir.isEmpty())
        return OpenWithDesktop(fileName) ? ok : notStarted;
    return QProcess::startDetached(fileName, QProcess::splitCommand(params), dir) ? ok : notStarted;
}

bool ZrOpenFile(const QString &fileName) { return ZrShellExecute(fileName, QString(), QString(), 4) > 32; }

namespace {

constexpr double InchesPerMillimetre = 0.03937;

// Rounds halves upward for non-negative values: 2.5 gives 3.
double RoundHalfUp(double value) { return std::trunc(value + 0.5); }

} // namespace

double ZrToMicrons(int unit, double value)
{
    switch (unit) {
    // 96 pixels, one inch, gives 1 / 0.03937 * 1000, about 25400.05, which rounds to 25400
    // micrometres.
    case 0: return RoundHalfUp(value / 96.0 / InchesPerMillimetre * 1000.0);
    case 1: return RoundHalfUp(value / InchesPerMillimetre * 1000.0);
    case 2: return RoundHalfUp(value * 1000.0);
    default: return value;
    }
}

double ZrFromMicrons(double microns, int unit)
{
    switch (unit) {
    // 25400 micrometres gives 25.4 * 0.03937 * 96, about 95.9998, which rounds back to 96 pixels.
    case 0: return RoundHalfUp(microns / 1000.0 * InchesPerMillimetre * 96.0);
    case 1: return microns / 1000.0 * InchesPerMillimetre;
    case 2: return microns / 1000.0;
    default: return microns;
    }
}

// The pixels are rounded once to whole micrometres before going on to the target unit.
double ZrPixelsToUnit(double pixels, int unit) { return ZrFromMicrons(ZrToMicrons(0, pixels), unit); }
