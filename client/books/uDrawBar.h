#pragma once
// The monthly comparison of a subject (图形界面比较框): its debit and credit amount of each
// month as a table, drawn on request as a bar graph by the painter TfrmDraw, which draws a
// chart grid (series in columns, categories in rows) with a two-digit scale.

#include "uBaseForm.h"
#include "uBaseQueryForm.h"

#include <QImage>

class QLabel;
class QPushButton;
class TClientDataSet;
class TStringExGrid;

class TfrmDraw : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmDraw(TStringExGrid &Grid, const QString &Caption, QWidget *parent = nullptr);

    QLabel *BackImg;
    QPushButton *btnGrid, *btnClose;
    bool ShowGridLines = true;
    double ScaleMin = 0, ScaleMax = 0;
    QImage Picture;   // painted at the given size, shown stretched

    // Paints the chart into a picture of the size (the screen's when the window opens).
    void PaintGraph(const QSize &Size);
    // The largest (smallest) value of the chart grid from 0, raised to a two-digit scale value.
    static double NiceMax(const TStringExGrid &Grid);
    static double NiceMin(const TStringExGrid &Grid);
    // A positive value raised to its two-digit scale value: 12345 gives 13000, 7 stays 7.
    static double TwoDigitScale(double Value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowPicture();
    TStringExGrid &m_grid;
};

// Opens the painter modally on a chart grid with more than two rows and more than one column.
void ShowBarGraph(TStringExGrid &Grid, const QString &Caption, QWidget *parent = nullptr);

class TDrawBarCWForm : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TDrawBarCWForm(QWidget *parent = nullptr);

    TStringExGrid *Pool_Grid;   // the chart grid
    TClientDataSet *RowSet;
    QLabel *lblSubject;
    QAction *tbGraph;

    // Asks the server for the subject's months and fills both grids; false when refused.
    bool LoadMonths(const QString &SubjectID);
    void tbGraphClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

TDrawBarCWForm *ShowGraphCompare(const QString &SubjectID, QWidget *parent = nullptr);
