// The grid's border and three-dimensional look, and its ties to the desktop: the
// program's folder and opening documents.
#include "CustomExGrid.h"

#include "DesktopFiles.h"
#include "uMessageForm.h"

#include <QCoreApplication>
#include <QDir>

void TCustomExGrid::SetBorderStyle(TBorderStyle v)
{
    if (v == FBorderStyle)
        return;
    FBorderStyle = v;
    // Also runs when only the border style changed.
    ApplyBorder();
}

void TCustomExGrid::SetCtl3D(bool v)
{
    if (v == FCtl3D)
        return;
    FCtl3D = v;
    // The frame's style and width change, so scroll ranges and the view are redone.
    ApplyBorder();
    UpdateScrollRange();
    viewport()->update();
}

void TCustomExGrid::ApplyBorder()
{
    // With bsNone there is no frame whatever FCtl3D says; otherwise a sunken 2-pixel panel or a
    // plain 1-pixel box.
    if (FBorderStyle == bsNone) {
        setFrameStyle(QFrame::NoFrame);
    } else if (FCtl3D) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
}

QString TCustomExGrid::ModulePath()
{
    // Ends in "/" so a file name can be appended directly.
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
}

bool TCustomExGrid::OpenDocument(const QString &fileName)
{
    QString error;
    if (OpenWithDesktop(fileName, &error))
        return true;
    // Shows OpenWithDesktop's error text in the message form, then reports failure.
    ShowMessageForm(QStringLiteral("提示"), error, QStringLiteral("myok"), QString(), QStringLiteral("info2"));
    return false;
}
