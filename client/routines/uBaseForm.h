#pragma once
// The base of the program's windows: the design font, the placement on the screen and the
// maximising of module (MDI child) windows.

#include <QDialog>

class TfrmBaseForm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBaseForm(QWidget *parent = nullptr);

    // A module window lives as a tab of the main window's MDI area.
    bool MdiChild() const { return m_mdiChild; }
    void SetMdiChild(bool on) { m_mdiChild = on; }

    // Places the window: half-way across, a little above the middle (module windows higher).
    void FormCreate();
    // Maximises a module window when ClientLook asks for it or the screen is small.
    void FormActivate();

    // The design font of the program's windows; "宋体" and "黑体" reach the installed CJK fonts.
    static QFont DesignFont(const QString &family = QStringLiteral("宋体"), int pixelSize = 12);

    // Top-left of a window of the given size on the given screen size.
    static QPoint PlacementFor(QSize screen, QSize form, bool mdiChild);
    // Whether a module window opens maximised on a screen of this size.
    static bool MaximiseFor(QSize screen, bool autoMaxWindows);

private:
    bool m_mdiChild = false;
};
