/*
 * Draws a grid of numbers as a bar chart, and hosts the window that fills such a grid with a
 * subject's monthly debit and credit totals. The chart reads a fixed layout: column 0 holds
 * category labels, row 0 series names, row 1 series colours, and rows 2 onward the values, one
 * column per series. TfrmDraw paints the whole chart into an image at a chosen size and shows it
 * through a label that scales it to the window, repainting when the grid-line button toggles.
 * TDrawBarCWForm fetches the totals from the server and writes every month into its hidden pool
 * grid in that layout and the first record's months into its visible grid; its toolbar button
 * passes the pool grid to ShowBarGraph.
 */
#include "uDrawBar.h"

#include "BookCalls.h"
#include "BookCommon.h"
#include "ClientDataSet.h"
#include "KnownIds.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBackground(243, 219, 203);
const QColor kGrey(128, 128, 128);
// The plot runs from kLeft to the width less kRightMargin, and from kTop to the height less
// kBottomMargin; the 200 and 90 used below are these margins added up.
constexpr int kLeft = 80, kTop = 40, kBottomMargin = 50, kRightMargin = 120;

// The whole number nearest to x, a half going to the even neighbour.
int Nearest(double x)
{
    return int(std::nearbyint(x));
}

// A series colour: the decimal text of a Windows colour value (0x00BBGGRR); black otherwise.
QColor SeriesColor(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return Qt::black;
    // The low byte is red, so "255" gives red and "16711680" (0xFF0000) gives blue, the two
    // colours the comparison window stores.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The values of the series' cells from row 2 on that are numbers.
template <typename Pick>
double Extreme(const TStringExGrid &grid, Pick pick)
{
    // Starting from 0 means the maximum is never below zero and the minimum never above it, so the
    // scale always reaches zero. Column 0 and rows 0-1 hold labels, names and colours and are
    // skipped.
    double result = 0;
    for (int row = 2; row < grid.RowCount(); ++row)
        for (int col = 1; col < grid.ColCount(); ++col) {
            bool ok = false;
            const double v = grid.Cells(col, row).trimmed().toDouble(&ok);
            if (ok)
                result = pick(result, v);
        }
    return result;
}

// A tick value cut to six decimals, written as the axis writes it.
QString TickText(double value)
{
    // Values are cut through "%8.6f" first, so 0.0000004 becomes 0 and prints "0". In the exponent
    // form, 2500 has exponent 3 and mantissa "2.500", giving "2.5E03", and 0.0005 gives "5E-04".
    const double cut = QString::asprintf("%8.6f", value).trimmed().toDouble();
    if (cut == 0)
        return QStringLiteral("0");
    if (std::abs(cut) > 1000 || std::abs(cut) < 0.001) {
        // "0.###E-##": up to three decimals in the mantissa, a sign only for a negative exponent.
        const int exponent = int(std::floor(std::log10(std::abs(cut))));
        QString mantissa = QString::number(cut / std::pow(10.0, exponent), 'f', 3);
        while (mantissa.endsWith(u'0'))
            mantissa.chop(1);
        if (mantissa.endsWith(u'.'))
            mantissa.chop(1);
        return mantissa + QStringLiteral("E%1%2").arg(exponent < 0 ? QStringLiteral("-") : QString()).arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    }
    // In the plain range four decimals are kept and trailing zeros dropped, so 12.5 prints "12.5"
    // and 300 prints "300".
    QString text = QString::number(cut, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

// The grid is held by reference, so it must outlive the dialog.
TfrmDraw::TfrmDraw(TStringExGrid &Grid, const QString &Caption, QWidget *parent) : TfrmBaseForm(parent), m_grid(Grid)
{
    setWindowTitle(Caption);
    setMinimumSize(480, 360);
    setAttribute(Qt::WA_OpaquePaintEvent);
    BackImg = new QLabel(this);
    BackImg->setObjectName(QStringLiteral("BackImg"));
    BackImg->setScaledContents(true);
    btnGrid = new QPushButton(QStringLiteral("显示格栅"), this);
    btnGrid->setObjectName(QStringLiteral("btnGrid"));
    btnGrid->setCheckable(true);
    btnGrid->setChecked(true);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Toggling repaints at the picture's existing size, so the font and layout stay those of the
    // first painting.
    connect(btnGrid, &QPushButton::toggled, this, [this](bool down) {
        ShowGridLines = down;
        PaintGraph(Picture.size());
    });
    resize(640, 480);
    // The first picture is painted at the screen's size (1024 by 768 without a screen), and the
    // label scales it to the window, so it stays sharp when the window is enlarged.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
    PaintGraph(screen);
}

// The label covers the whole window, so both buttons are raised above it after moving to the
// bottom-right corner, the grid button 10 pixels above Close.
void TfrmDraw::resizeEvent(QResizeEvent *event)
{
    TfrmBaseForm::resizeEvent(event);
    BackImg->setGeometry(rect());
    btnClose->move(width() - 16 - btnClose->width(), height() - 20 - btnClose->height());
    btnGrid->move(btnClose->x(), btnClose->y() - 10 - btnGrid->height());
    btnGrid->raise();
    btnClose->raise();
}

void TfrmDraw::ShowPicture()
{
    BackImg->setPixmap(QPixmap::fromImage(Picture));
}

// Raises a value to the next step of two significant digits: the first significant digit and the
// one after it form a two-digit number, one is added, and the result is put back at the second
// digit's power of ten. 1234.5 gives 13 at power 2, so 1300; 0.0456 gives 46e-3, so 0.046; 1200
// still rises to 1300. A value with a single digit, such as 5, is returned unchanged.
double TfrmDraw::TwoDigitScale(double Value)
{
    const QString text = QString::number(Value, 'g', 15);
    const qsizetype e = text.indexOf(u'e');
    const QString digits = e < 0 ? text : text.left(e);
    const int exponentShift = e < 0 ? 0 : text.mid(e + 1).toInt();
    const qsizetype point = digits.contains(u'.') ? digits.indexOf(u'.') : digits.size();
    // Each digit's power of ten from its place to the point.
    const auto power = [&](qsizetype at) { return at < point ? int(point - at - 1) : -int(at - point); };
    qsizetype first = -1, second = -1;
    for (qsizetype at = 0; at < digits.size(); ++at) {
        // Zeros are skipped only before the first significant digit; later zeros count, so 1.05
        // gives 1 and 0 and rises to 1.1.
        if (!digits[at].isDigit() || (first < 0 && digits[at] == u'0'))
            continue;
        if (first < 0) {
            first = at;
        } else {
            second = at;
            break;
        }
    }
    if (first < 0 || second < 0)
        return Value;
    const int leading = digits[first].digitValue() * 10 + digits[second].digitValue() + 1;
    return QStringLiteral("%1e%2").arg(leading).arg(power(second) + exponentShift).toDouble();
}

double TfrmDraw::NiceMax(const TStringExGrid &Grid)
{
    const double max = Extreme(Grid, [](double a, double b) { return std::max(a, b); });
    // Only a positive maximum is rounded up; with no positive value the maximum stays 0.
    return max > 0 ? TwoDigitScale(max) : max;
}

double TfrmDraw::NiceMin(const TStringExGrid &Grid)
{
    const double min = Extreme(Grid, [](double a, double b) { return std::min(a, b); });
    // A negative minimum is rounded away from zero by the same step, so -1234.5 becomes -1300.
    return min < 0 ? -TwoDigitScale(-min) : min;
}

void TfrmDraw::PaintGraph(const QSize &Size)
{
    const int W = Size.width(), H = Size.height();
    // Each column after the first is a series, and each row after the two header rows is a
    // category.
    const int series = m_grid.ColCount() - 1, categories = m_grid.RowCount() - 2;
    Picture = QImage(Size, QImage::Format_RGB32);
    Picture.fill(kBackground);
    QPainter p(&Picture);
    QFont font(QStringLiteral("宋体"));
    // The text size follows the ratio of picture width to window width, so it reads at about 10
    // points once scaled: a 1920-wide picture in the 640-wide window gets 30-point text.
    font.setPointSize(std::max(1, Nearest(10.0 * W / std::max(1, width()))));
    p.setFont(font);
    const int fontHeight = p.fontMetrics().height();
    // X is the width of one category and b the width of one bar, so the bars of all series fill
    // half a category. With 1920 pixels, 12 months and 2 series, X is about 143.3 and b is 36.
    const double X = double(W - 200) / categories;
    const int b = Nearest(X / series / 2);

    ScaleMax = NiceMax(m_grid);
    ScaleMin = NiceMin(m_grid);
    // With all values zero the range below would be empty, so the top becomes 1.
    if (ScaleMax == 0)
        ScaleMax = 1;
    // Converts amounts to pixels over the plot height; zero is the height of the zero line above
    // the bottom edge. With a 1080 picture, top 1300 and bottom 0, the factor is 990/1300, and a
    // bar of 650 stands 495 pixels.
    const double scale = (H - 90) / (ScaleMax - ScaleMin);
    const int zero = Nearest(std::abs(ScaleMin) * scale);
    const int bottom = H - kBottomMargin, right = W - kRightMargin;

    const QPen gridPen(kGrey, 1, Qt::DotLine);
    if (ShowGridLines) {
        p.setPen(gridPen);
        // A dotted line marks each category's left edge; the first falls on the axis drawn later.
        for (int c = 1; c <= categories; ++c) {
            const int x = Nearest((c - 1) * X + kLeft);
            p.drawLine(x, bottom, x, kTop);
        }
    }
    p.setPen(Qt::black);
    for (int c = 0; c < categories; ++c) {
        const QString label = m_grid.Cells(0, c + 2);
        // Each label is centred in its category and starts 4 pixels under the plot's bottom edge.
        p.drawText(Nearest(c * X + kLeft + (X - p.fontMetrics().horizontalAdvance(label)) / 2), H - 46 + p.fontMetrics().ascent(),
                   label);
    }
    // Eleven ticks split the plot height into ten steps, the top value at kTop and the bottom
    // value at the lower edge; each label is right-aligned in the left margin and centred on its
    // line.
    const double spacing = (H - 90) / 10.0;
    for (int i = 0; i <= 10; ++i) {
        const int y = kTop + Nearest(i * spacing);
        if (ShowGridLines) {
            p.setPen(gridPen);
            p.drawLine(kLeft, y, right, y);
        }
        p.setPen(Qt::black);
        const QString text = TickText((10 - i) * (ScaleMax - ScaleMin) / 10 + ScaleMin);
        const int top = y - fontHeight / 2;
        p.drawText(QRect(0, top, kLeft - 2, fontHeight), Qt::AlignRight | Qt::AlignTop, text);
    }
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(kLeft, kTop, kLeft, bottom);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(kLeft, bottom, right, bottom);
    p.drawLine(kLeft, kTop, right, kTop);
    p.drawLine(right, kTop, right, bottom);

    // The pen is still the 1-pixel black of the frame, so each bar is outlined in black and filled
    // with its series' colour.
    for (int s = 1; s <= series; ++s) {
        p.setBrush(SeriesColor(m_grid.Cells(s, 1)));
        for (int c = 0; c < categories; ++c) {
            const QString cell = m_grid.Cells(s, c + 2).trimmed();
            bool ok = false;
            const double v = cell.toDouble(&ok);
            if (cell.isEmpty() || !ok)
                continue;
            const int h = Nearest(v * scale);
            // Bars under 2 pixels high are left out, like empty or non-numeric cells.
            if (std::abs(h) < 2)
                continue;
            const int x = Nearest(c * X + X / 4 + kLeft + (s - 1) * b);
            // Series stand side by side, the first a quarter of a category in; a negative height
            // puts the bar below the zero line, and normalized() keeps the rectangle valid.
            p.drawRect(QRect(QPoint(x, bottom - zero - h), QPoint(x + b, bottom - zero)).normalized());
        }
    }

    // The legend, on its grey shadow.
    const int legendBottom = 2 * fontHeight * series;
    // The shadow is the box shifted 4 pixels right and down; two text heights are kept per series.
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawRect(QRect(QPoint(W - 108, 44), QPoint(W - 20, legendBottom + 44)));
    p.setPen(Qt::black);
    p.setBrush(kBackground);
    p.drawRect(QRect(QPoint(W - 112, 40), QPoint(W - 24, legendBottom + 40)));
    // Each entry advances one text height, draws a 12-pixel-high swatch and the name, then
    // advances another, using up the two heights per series.
    int y = 40 - font.pointSize() / 2;
    for (int s = 1; s <= series; ++s) {
        y += fontHeight;
        p.setBrush(SeriesColor(m_grid.Cells(s, 1)));
        p.drawRect(QRect(QPoint(W - 108, y), QPoint(W - 100, y + 12)));
        p.drawText(W - 92, y + p.fontMetrics().ascent(), m_grid.Cells(s, 0));
        y += fontHeight;
    }
    // The painter is ended before the image becomes the label's pixmap.
    p.end();
    ShowPicture();
}

void ShowBarGraph(TStringExGrid &Grid, const QString &Caption, QWidget *parent)
{
    // Nothing is shown unless the grid has at least one value row and one series column.
    if (Grid.RowCount() <= 2 || Grid.ColCount() <= 1)
        return;
    // The dialog lives on the stack and exec() blocks until it closes, so the referenced grid
    // stays valid throughout.
    TfrmDraw painter(Grid, Caption, parent);
    painter.exec();
}

TDrawBarCWForm::TDrawBarCWForm(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("图形界面比较框"));
    lblCaption->setText(QStringLiteral("图形比较-会计科目"));
    RowSet = new TClientDataSet(this);
    RowSet->ProviderName = QStringLiteral("QueryProvider");
    RowSet->RemoteServer = DataModule1->ComConnect;
    Pool_Grid = new TStringExGrid(this);
    Pool_Grid->setObjectName(QStringLiteral("Pool_Grid"));
    Pool_Grid->hide();
    // The pool grid starts with only its two header rows; LoadMonths adds the values from row 2.
    Pool_Grid->SetColCount(3);
    Pool_Grid->SetRowCount(2);
    // Series names (the fixed row) and colours: red and blue.
    Pool_Grid->SetCells(1, 0, QStringLiteral("借方金额"));
    Pool_Grid->SetCells(2, 0, QStringLiteral("贷方金额"));
    Pool_Grid->SetRowCells(1, {QString(), QString::number(255), QString::number(0xFF0000)});
    PrepareBookGrid(*MainGrid);
    const QStringList captions{QStringLiteral("行号"), QStringLiteral("项目"), QStringLiteral("一月"), QStringLiteral("二月"),
                               QStringLiteral("三月"), QStringLiteral("四月"), QStringLiteral("五月"), QStringLiteral("六月"),
                               QStringLiteral("七月"), QStringLiteral("八月"), QStringLiteral("九月"), QStringLiteral("十月"),
                               QStringLiteral("十一月"), QStringLiteral("十二月")};
    MainGrid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        TGridCol *col = MainGrid->GridCols()[c];
        col->SetCaption(captions[c]);
        col->ColName = captions[c];
        // Month columns, from column 2, show currency; row number and item stay plain.
        col->SetControlType(c >= 2 ? ctCurrency : ctDefault);
    }
    // Rows 1 and 2 carry the debit and credit lines; month m goes to column m + 1.
    MainGrid->SetRowCount(15);
    MainGrid->SetRowCells(1, {QStringLiteral("1"), QStringLiteral("借方金额")});
    MainGrid->SetRowCells(2, {QStringLiteral("2"), QStringLiteral("贷方金额")});
    lblSubject = new QLabel(pnlTitle);
    lblSubject->setObjectName(QStringLiteral("lblSubject"));
    AddTitleRow(pnlTitle, {{QString(), lblSubject}});
    tbGraph = AddToolItem(TBToolbar1, QStringLiteral("图形比较"), "tbGraph");
    tbExit->setVisible(true);
    connect(tbGraph, &QAction::triggered, this, &TDrawBarCWForm::tbGraphClick);
    FormCreate();
}

bool TDrawBarCWForm::LoadMonths(const QString &SubjectID)
{
    QString name = SubjectID, unit = knownid::kTreeRoot, employee = knownid::kTreeRoot;
    if (SubjectID.isEmpty() || SubjectID == knownid::kTreeRoot)
        name = QStringLiteral("全部科目");
    else
        GetFullNames(name, unit, employee, QLatin1Char('N'));
    lblSubject->setText(QStringLiteral("会计科目 : ") + name);
    // The wait cursor is restored before any message; a thrown error or a failing result code
    // returns false before either grid is written.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RowSet->Close();
    RowSet->SetFilter(QString());
    RowSet->Params.Clear();
    int result = -1;
    QString refusal;
    try {
        result = PrepareGraphCompare(SubjectID);
    } catch (const std::exception &e) {
        refusal = QString::fromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
    if (!refusal.isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), refusal, QStringLiteral("myok"), QString(), QString());
        return false;
    }
    if (!CheckResultCode(result))
        return false;
    RowSet->Open();
    // Each record adds twelve pool rows from row 2, month 1 at row 2 and month 12 at row 13; the
    // row counter is not reset between records, so later records lengthen the chart, while only
    // the first record's months, up to row 13, reach the visible grid.
    int row = 2;
    for (RowSet->First(); !RowSet->Eof(); RowSet->Next())
        for (int month = 1; month <= 12; ++month, ++row) {
            const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
            // Both series are amounts, written with the amount places.
            const QString debit = FloatToStrKind(dkAmount, FieldExact(*RowSet, QStringLiteral("DebitTotal") + mm).toDouble());
            const QString credit = FloatToStrKind(dkAmount, FieldExact(*RowSet, QStringLiteral("LendTotal") + mm).toDouble());
            Pool_Grid->SetRowCount(row + 1);
            Pool_Grid->SetRowCells(row, {mm, debit, credit});
            if (row <= 13) {
                MainGrid->SetCells(month + 1, 1, debit);
                MainGrid->SetCells(month + 1, 2, credit);
            }
        }
    // Months without an amount stay empty.
    for (int r = 1; r <= 2; ++r)
        for (int c = 2; c <= 13; ++c)
            if (MainGrid->Cells(c, r).toDouble() == 0)
                MainGrid->SetCells(c, r, QString());
    return true;
}

void TDrawBarCWForm::tbGraphClick()
{
    ShowBarGraph(*Pool_Grid, QStringLiteral("会计科目比较"), this);
}

void TDrawBarCWForm::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window; other keys go to the base form.
    if (event->key() == Qt::Key_Escape)
        return void(close());
    TfrmBaseQueryForm::keyPressEvent(event);
}

TDrawBarCWForm *ShowGraphCompare(const QString &SubjectID, QWidget *parent)
{
    auto *window = new TDrawBarCWForm(parent);
    ShowMdiChild(window, parent);
    window->MainGrid->LoadColSetup();
    // Pending events are processed so the new window is drawn before the blocking load; the window
    // is returned even when LoadMonths fails.
    QApplication::processEvents();
    window->LoadMonths(SubjectID);
    return window;
}
