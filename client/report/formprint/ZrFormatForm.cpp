// The cell format dialog.

#include "ZrFormatForm.h"

#include "ZrBarcode.h"
#include "ZrCells.h"
#include "ZrColorBox.h"
#include "ZrDraw.h"
#include "ZrFormat.h"
#include "ZrKitWidgets.h"
#include "ZrPickers.h"
#include "ZrReportClass.h"
#include "ZrReportCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A format list entry equal to this text is saved as an empty format string in BitBtn1Click, so
// picking it clears the cell's format.
const QString NoFormat = QStringLiteral("无");
// The barcode directions in the order of the list, as angles.
const double Directions[4] = {0, 180, 90, 270};

// Sets the Qt object name and hands back the same pointer, so a widget can be created, named and
// assigned in one expression.
template <typename T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Builds a combo box whose item indices follow the order of items, which is the order the rest of
// the dialog relies on when mapping indices to cell values.
QComboBox *List(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = Named(new QComboBox(parent), name);
    box->addItems(items);
    return box;
}

// Builds a spin box limited to min..max; values set outside that range are clamped by QSpinBox.
QSpinBox *Spin(QWidget *parent, const char *name, int min, int max)
{
    auto *spin = Named(new QSpinBox(parent), name);
    spin->setRange(min, max);
    return spin;
}

// Builds a checkable tool button; its checked state is what the border code reads to decide
// whether a line is on or off.
QToolButton *Toggle(QWidget *parent, const char *name, const QString &text)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setText(text);
    button->setCheckable(true);
    button->setMinimumWidth(44);
    return button;
}

// A page of two explanatory lines.
QWidget *TextPage(const QString &first, const QString &second)
{
    // The page has no parent here; it gets one when the caller adds it to the stacked widget.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(first + QLatin1Char('\n') + second, page));
    layout->addStretch();
    return page;
}

// A widget that leaves its painting and clicks to the dialog.
class TZrPreviewBox : public QWidget
{
public:
    using QWidget::QWidget;
    // Called after the white background is filled, so the callback draws on top of a cleared area
    // on every repaint.
    std::function<void(QPainter &)> OnPaint;
    // Receives the click position in widget coordinates, the same space the paint callback draws
    // in.
    std::function<void(const QPoint &)> OnClick;

protected:
    // Clears to white before the callback so lines removed since the last paint do not remain
    // visible.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (OnPaint)
            OnPaint(painter);
    }
    // Acts on release rather than press, and only for the left button; other buttons and a missing
    // callback are ignored.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && OnClick)
            OnClick(event->position().toPoint());
    }
};

// The diagonal flag bits of the six diagonal buttons.
constexpr int DiagonalBits[6] = {0, 1, 2, 8, 9, 10};

// The preview draws the borders this far inside its edges.
constexpr int PreviewInset = 5;
// Half the width of a click zone.
constexpr int ZoneHalf = 6;

} // namespace

// Builds five tabs and the OK and Cancel buttons; the dialog holds no cell until Execute is
// called, which loads the widgets and shows it modally.
TZrFormatForm::TZrFormatForm(QWidget *parent) : QDialog(ZrDialogParent(parent))
{
    setObjectName(QStringLiteral("TZrFormatForm"));
    setWindowTitle(QStringLiteral("单元格格式设置"));
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(BuildKindPage(), QStringLiteral("单元格类型"));
    PageControl1->addTab(BuildAlignPage(), QStringLiteral("对齐"));
    PageControl1->addTab(BuildFontPage(), QStringLiteral("字体"));
    PageControl1->addTab(BuildBorderPage(), QStringLiteral("边框"));
    auto *fill = new QWidget(PageControl1);
    auto *fillLayout = new QVBoxLayout(fill);
    fillLayout->addWidget(new QLabel(QStringLiteral("填充颜色"), fill));
    Colors = Named(new TZrColorBox(fill), "Colors");
    fillLayout->addWidget(Colors);
    fillLayout->addStretch();
    PageControl1->addTab(fill, QStringLiteral("图案"));
    layout->addWidget(PageControl1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    BitBtn1 = ZrNamedButton(QStringLiteral("确定"), "BitBtn1", this);
    BitBtn1->setDefault(true);
    BitBtn2 = ZrNamedButton(QStringLiteral("取消"), "BitBtn2", this);
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    layout->addLayout(row);
    connect(BitBtn1, &QPushButton::clicked, this, &TZrFormatForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Change signals fired while Execute is loading the widgets are ignored, so only a color
    // picked by the user marks the fill for saving.
    connect(Colors, &TZrColorBox::Change, this, [this] {
        if (!m_loading)
            m_fillChanged = true;
    });
}

// The stacked widget's pages are added in a fixed order: 0 is the default format page, then
// picture, barcode, rich text, plain cell, chart, money, subreport and OLE; each page after the
// first is named after a cell class so CellClassesClick can find it by name.
QWidget *TZrFormatForm::BuildKindPage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("值类型"), page));
    CellClasses = Named(new QListWidget(page), "CellClasses");
    QStringList kinds;
    // The kind list rows follow the format manager's item order, so a row number is also an index
    // for ZrFormatManager().GetItem.
    ZrFormatManager().GetKindNames(kinds);
    CellClasses->addItems(kinds);
    CellClasses->setMaximumWidth(130);
    left->addWidget(CellClasses);
    layout->addLayout(left);
    Notebook1 = Named(new QStackedWidget(page), "Notebook1");
    layout->addWidget(Notebook1, 1);

    auto *defaultPage = Named(new QWidget, "Default");
    auto *defaultLayout = new QVBoxLayout(defaultPage);
    PanelFormat = Named(new QWidget(defaultPage), "PanelFormat");
    auto *format = new QFormLayout(PanelFormat);
    Formats = Named(new QComboBox(PanelFormat), "Formats");
    // Editable, so a format string not in the list can be typed; BitBtn1Click reads the typed
    // text, not the selected index.
    Formats->setEditable(true);
    FormatSample = Named(new QLabel(PanelFormat), "FormatSample");
    ExplaMemo = Named(new QPlainTextEdit(PanelFormat), "ExplaMemo");
    ExplaMemo->setReadOnly(true);
    format->addRow(QStringLiteral("格式"), Formats);
    format->addRow(QStringLiteral("例子"), FormatSample);
    format->addRow(QStringLiteral("说明"), ExplaMemo);
    defaultLayout->addWidget(PanelFormat);
    ClassExplaMemo = Named(new QPlainTextEdit(defaultPage), "ClassExplaMemo");
    ClassExplaMemo->setReadOnly(true);
    defaultLayout->addWidget(ClassExplaMemo);
    Notebook1->addWidget(defaultPage);

    auto *picture = Named(new QWidget, "TZrPicture");
    auto *pictureLayout = new QFormLayout(picture);
    QStringList extensions;
    TZrFileFormatsList().FillList(extensions);
    FormatList = List(picture, "FormatList", extensions);
    StretchCBX = Named(new QCheckBox(QStringLiteral("是否自动伸缩"), picture), "StretchCBX");
    ProporationCBX = Named(new QCheckBox(QStringLiteral("按实际比例缩放"), picture), "ProporationCBX");
    pictureLayout->addRow(QStringLiteral("图像格式："), FormatList);
    pictureLayout->addRow(StretchCBX);
    pictureLayout->addRow(ProporationCBX);
    // Keeping proportions only applies while stretching is on, so the second box is enabled only
    // while the first is checked.
    connect(StretchCBX, &QCheckBox::toggled, ProporationCBX, &QWidget::setEnabled);
    Notebook1->addWidget(picture);

    auto *barcode = Named(new QWidget, "TZrBarC");
    auto *barcodeLayout = new QFormLayout(barcode);
    cbType = Named(new QComboBox(barcode), "cbType");
    // Fills one entry per barcode type from 0 up to bcCodeEAN128C, so a list index equals the
    // numeric barcode type that LoadKindPage and ApplyKindPage store.
    for (int type = 0; type <= int(bcCodeEAN128C); ++type)
        cbType->addItem(TZrBarcode::DisplayName(TZrBarcodeType(type)));
    ckCheckSum = Named(new QCheckBox(QStringLiteral("校验和"), barcode), "ckCheckSum");
    ckViewText = Named(new QCheckBox(QStringLiteral("显示文本"), barcode), "ckViewText");
    cbxBarLockWidth = Named(new QCheckBox(QStringLiteral("锁定宽度"), barcode), "cbxBarLockWidth");
    // The four entries follow the order of Directions, so index 2 stands for an angle of 90.
    rgBarCodeFx = List(barcode, "rgBarCodeFx", {QStringLiteral("左"), QStringLiteral("右"), QStringLiteral("上"), QStringLiteral("下")});
    barcodeLayout->addRow(QStringLiteral("条码类型"), cbType);
    barcodeLayout->addRow(ckCheckSum);
    barcodeLayout->addRow(ckViewText);
    barcodeLayout->addRow(cbxBarLockWidth);
    barcodeLayout->addRow(QStringLiteral("方向"), rgBarCodeFx);
    Notebook1->addWidget(barcode);

    auto *rich = TextPage(QStringLiteral("该类型可以在一个单元格中设置"), QStringLiteral("丰富的字体。"));
    rich->setObjectName(QStringLiteral("TZrRichText"));
    Notebook1->addWidget(rich);
    auto *plain = TextPage(QStringLiteral("该类型自动对文本、数字及日期等"), QStringLiteral("数据格式做默认的处理。"));
    plain->setObjectName(QStringLiteral("TZrReportCell"));
    Notebook1->addWidget(plain);
    auto *chart = TextPage(QStringLiteral("单元格可以显示直方图，折线图、"), QStringLiteral("饼图等图表对象。"));
    chart->setObjectName(QStringLiteral("TZrChart"));
    Notebook1->addWidget(chart);

    auto *money = Named(new QWidget, "TZrMoney");
    auto *moneyLayout = new QFormLayout(money);
    SymbolEd = Named(new QLineEdit(money), "SymbolEd");
    DigitalEd = Spin(money, "DigitalEd", 0, 200);
    DecimalEd = Spin(money, "DecimalEd", 0, 20);
    cbTitle = Named(new QCheckBox(QStringLiteral("显示标头"), money), "cbTitle");
    moneyLayout->addRow(QStringLiteral("币制符号"), SymbolEd);
    moneyLayout->addRow(QStringLiteral("数字位数"), DigitalEd);
    moneyLayout->addRow(QStringLiteral("小数位数"), DecimalEd);
    moneyLayout->addRow(cbTitle);
    DecimalColorEd = Named(new TZrColorToolButton(money), "DecimalColorEd");
    KilobitColorEd = Named(new TZrColorToolButton(money), "KilobitColorEd");
    moneyLayout->addRow(QStringLiteral("小数分隔"), DecimalColorEd);
    moneyLayout->addRow(QStringLiteral("千位分隔"), KilobitColorEd);
    // A single popup and color box are shared by both color buttons; m_colorButton records which
    // button opened it.
    PopupColors = new TZrPopupPanel(this);
    Colors2 = Named(new TZrColorBox(PopupColors), "Colors2");
    Colors2->move(2, 2);
    // The panel is four pixels larger than the color box in each dimension, giving the box, placed
    // at (2, 2), a two-pixel margin on every side.
    PopupColors->resize(Colors2->width() + 4, Colors2->height() + 4);
    for (TZrColorToolButton *button : {DecimalColorEd, KilobitColorEd})
        connect(button, &TZrColorToolButton::DropDown, this, [this, button] { DropColors(button); });
    // The popup always closes on a click, but the button color changes only when the box has an
    // active entry, so a click that selects nothing leaves the color as it was.
    connect(Colors2, &TZrColorBox::Clicked, this, [this] {
        PopupColors->ClosePopup();
        if (m_colorButton && Colors2->ActiveIndex() >= 0)
            m_colorButton->SetColor(Colors2->GetActiveColor());
    });
    Notebook1->addWidget(money);

    auto *sub = Named(new QWidget, "TZrSubReport");
    auto *subLayout = new QFormLayout(sub);
    CBSubReport = Named(new QComboBox(sub), "CBSubReport");
    subLayout->addRow(QStringLiteral("子表:"), CBSubReport);
    subLayout->addRow(new QLabel(QStringLiteral("如果设定此单元格为\"子报表\",则此行\n将以指定的子报表代替。"), sub));
    Notebook1->addWidget(sub);

    auto *ole = Named(new QWidget, "TZrOLE");
    auto *oleLayout = new QFormLayout(ole);
    cbSizeMode = List(ole, "cbSizeMode", {QStringLiteral("原始大小"), QStringLiteral("居中"), QStringLiteral("按比例缩放"),
                                          QStringLiteral("伸缩"), QStringLiteral("自动")});
    cbPrintType = List(ole, "cbPrintType", {QStringLiteral("图元文件"), QStringLiteral("位图")});
    oleLayout->addRow(QStringLiteral("缩放方式"), cbSizeMode);
    oleLayout->addRow(QStringLiteral("打印方式"), cbPrintType);
    Notebook1->addWidget(ole);

    // Selecting a row rebuilds the format list and switches the stacked page; choosing a format
    // fills the sample and explanation.
    connect(CellClasses, &QListWidget::currentRowChanged, this, &TZrFormatForm::CellClassesClick);
    connect(Formats, &QComboBox::activated, this, &TZrFormatForm::FormatsClick);
    return page;
}

// The combo indices are the cell's own alignment and wrap values: Execute sets them straight from
// the cell and BitBtn1Click passes them back unchanged.
QWidget *TZrFormatForm::BuildAlignPage()
{
    auto *page = new QWidget;
    auto *layout = new QFormLayout(page);
    HAlign = List(page, "HAlign", {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    VAlign = List(page, "VAlign", {QStringLiteral("居上"), QStringLiteral("居中"), QStringLiteral("居下")});
    WrapMode = List(page, "WrapMode", {QStringLiteral("自动换行"), QStringLiteral("自动压缩字体"), QStringLiteral("自动截断字符"),
                                       QStringLiteral("无控制")});
    Indent = Spin(page, "Indent", 0, 30);
    // Disabled, so it only shows whether the cell has slave cells and is never written back.
    CBMerged = Named(new QCheckBox(QStringLiteral("合并单元格"), page), "CBMerged");
    CBMerged->setEnabled(false);
    layout->addRow(QStringLiteral("水平对齐"), HAlign);
    layout->addRow(QStringLiteral("垂直对齐"), VAlign);
    layout->addRow(QStringLiteral("文本控制"), WrapMode);
    layout->addRow(QStringLiteral("缩进"), Indent);
    layout->addRow(CBMerged);
    // Any edit on this page marks all four alignment settings for saving, since BitBtn1Click
    // applies them as one group.
    const auto changed = [this] {
        if (!m_loading)
            m_alignChanged = true;
    };
    for (QComboBox *box : {HAlign, VAlign, WrapMode})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    connect(Indent, &QSpinBox::valueChanged, this, changed);
    return page;
}

QWidget *TZrFormatForm::BuildFontPage()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    Fonts = Named(new TZrFontBox(page), "Fonts");
    Sizes = Named(new TZrFontSizeBox(page), "Sizes");
    Outlines = Named(new TZrFontOutlineBox(page), "Outlines");
    // The three font boxes hold pointers to one another so a change in one can update the others.
    Fonts->SizeBox = Sizes;
    Fonts->OutlineBox = Outlines;
    Sizes->FontBox = Fonts;
    Outlines->FontBox = Fonts;
    Underline = Named(new QCheckBox(QStringLiteral("下画线&U"), page), "Underline");
    Strikeout = Named(new QCheckBox(QStringLiteral("删除线&S"), page), "Strikeout");
    PanelTColor = Named(new TZrColorBox(page), "PanelTColor");
    PanelPreview = Named(new QLabel(QStringLiteral("AaBb汉字"), page), "PanelPreview");
    PanelPreview->setAlignment(Qt::AlignCenter);
    PanelPreview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelPreview->setMinimumHeight(60);
    layout->addWidget(new QLabel(QStringLiteral("字体"), page), 0, 0);
    layout->addWidget(Fonts, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("字形"), page), 1, 0);
    layout->addWidget(Outlines, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("字号"), page), 2, 0);
    layout->addWidget(Sizes, 2, 1);
    layout->addWidget(Underline, 3, 1);
    layout->addWidget(Strikeout, 4, 1);
    layout->addWidget(new QLabel(QStringLiteral("颜色"), page), 5, 0);
    layout->addWidget(PanelTColor, 5, 1);
    layout->addWidget(PanelPreview, 6, 0, 1, 2);
    connect(Fonts, &TZrFontBox::FontChange, this, &TZrFormatForm::FontsChange);
    connect(Outlines, &QComboBox::currentIndexChanged, this, &TZrFormatForm::FontsChange);
    connect(Underline, &QCheckBox::toggled, this, &TZrFormatForm::FontsChange);
    connect(Strikeout, &QCheckBox::toggled, this, &TZrFormatForm::FontsChange);
    // A text color change is handled like a font change, so the color is saved together with the
    // font in BitBtn1Click.
    connect(PanelTColor, &TZrColorBox::Change, this, &TZrFormatForm::FontsChange);
    return page;
}

QWidget *TZrFormatForm::BuildBorderPage()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    // Button index r is also the border record r and the click zone r: left, top, inner
    // horizontal, inner vertical, right, bottom.
    const char *names[6] = {"SBLeft", "SBTop", "SBHInternal", "SBVInternal", "SBRight", "SBBottom"};
    const QString captions[6] = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("内横"),
                                 QStringLiteral("内竖"), QStringLiteral("右"), QStringLiteral("下")};
    auto *sides = new QGroupBox(QStringLiteral("边框"), page);
    auto *sidesLayout = new QHBoxLayout(sides);
    for (int r = 0; r < 6; ++r) {
        SB[r] = Toggle(sides, names[r], captions[r]);
        sidesLayout->addWidget(SB[r]);
        // clicked fires only on user interaction, not on setChecked, so the checks Execute makes
        // while loading do not mark the borders changed.
        connect(SB[r], &QToolButton::clicked, this, [this, r] { BorderClick(r); });
    }
    layout->addWidget(sides, 0, 0);
    auto *quick = new QGroupBox(QStringLiteral("预置"), page);
    auto *quickLayout = new QHBoxLayout(quick);
    SBGrid = Named(new QToolButton(quick), "SBGrid");
    SBGrid->setText(QStringLiteral("无"));
    SBBorder = Named(new QToolButton(quick), "SBBorder");
    SBBorder->setText(QStringLiteral("外边框"));
    SBInside = Named(new QToolButton(quick), "SBInside");
    SBInside->setText(QStringLiteral("内部"));
    SBAll = Named(new QToolButton(quick), "SBAll");
    SBAll->setText(QStringLiteral("全部"));
    for (QToolButton *button : {SBGrid, SBBorder, SBInside, SBAll})
        quickLayout->addWidget(button);
    // Each preset sets its buttons and then runs BorderClick on each, so the chosen records take
    // the current line style; the first preset turns all six off.
    connect(SBGrid, &QToolButton::clicked, this, [this] { QuickBorders({0, 1, 2, 3, 4, 5}, false); });
    connect(SBBorder, &QToolButton::clicked, this, [this] { QuickBorders({0, 1, 4, 5}, true); });
    connect(SBInside, &QToolButton::clicked, this, [this] { QuickBorders({2, 3}, true); });
    connect(SBAll, &QToolButton::clicked, this, [this] { QuickBorders({0, 1, 2, 3, 4, 5}, true); });
    layout->addWidget(quick, 1, 0);
    // Diagonal bits: from the top left to the bottom right, the middle of the right side and
    // the middle of the bottom; from the top right to the bottom left, the middle of the left
    // side and the middle of the bottom.
    const char *diagonalNames[6] = {"SBLeft1", "SBLeft2", "SBLeft3", "SBRight1", "SBRight2", "SBRight3"};
    auto *diagonals = new QGroupBox(QStringLiteral("斜线"), page);
    auto *diagonalLayout = new QHBoxLayout(diagonals);
    for (int d = 0; d < 6; ++d) {
        // The first three buttons read \1 to \3 and the last three /1 to /3, since d - 2 turns 3,
        // 4 and 5 into 1, 2 and 3.
        SBDiagonal[d] = Toggle(diagonals, diagonalNames[d], d < 3 ? QStringLiteral("\\%1").arg(d + 1) : QStringLiteral("/%1").arg(d - 2));
        diagonalLayout->addWidget(SBDiagonal[d]);
        // All six diagonals share one width, color and style, so every click stores the current
        // line style for the whole set and then sets or clears only its own bit; for d = 3 the bit
        // is 8, so pressing adds 256 to the mask.
        connect(SBDiagonal[d], &QToolButton::clicked, this, [this, d, bit = DiagonalBits[d]](bool down) {
            const TZrLineStyle style = LineStyleBox->GetLineStyle();
            m_borders.DiagonalWidth = quint8(style.Width);
            m_borders.DiagonalColor = LineStyleBox->LineColor();
            m_borders.DiagonalStyle = quint8(style.Kind);
            m_borders.DiagonalMask = down ? (m_borders.DiagonalMask | (1 << bit)) : (m_borders.DiagonalMask & ~(1 << bit));
            m_bordersChanged = true;
        });
    }
    layout->addWidget(diagonals, 2, 0);
    auto *styles = new QGroupBox(QStringLiteral("线型"), page);
    auto *stylesLayout = new QVBoxLayout(styles);
    LineStyleBox = Named(new TZrLineStyleBox(styles), "LineStyleBox");
    LineStyleBox->setMinimumSize(130, 100);
    stylesLayout->addWidget(LineStyleBox);
    stylesLayout->addWidget(new QLabel(QStringLiteral("边框线颜色"), styles));
    PanelGColor = Named(new TZrColorBox(styles), "PanelGColor");
    stylesLayout->addWidget(PanelGColor);
    // The border line color comes from this box but is kept in the line style box, which is where
    // BorderClick and the diagonal buttons read it.
    connect(PanelGColor, &TZrColorBox::Change, this, [this] { LineStyleBox->SetLineColor(PanelGColor->GetActiveColor()); });
    layout->addWidget(styles, 0, 1, 3, 1);
    auto *preview = Named(new TZrPreviewBox(page), "BordersBox");
    preview->setToolTip(QStringLiteral("选取线型后在边框位置单击设定边框"));
    preview->setMinimumSize(200, 120);
    preview->setCursor(Qt::CrossCursor);
    preview->OnPaint = [this](QPainter &painter) { BordersBoxPaint(painter); };
    preview->OnClick = [this](const QPoint &point) { BordersBoxClick(point); };
    BordersBox = preview;
    layout->addWidget(BordersBox, 3, 0, 1, 2);
    return page;
}

// A null cell returns at once without showing the dialog. On OK the result is m_cell, which is the
// replaced cell if the class was changed; on Cancel it is the cell passed in.
TZrReportCell *TZrFormatForm::Execute(TZrReportCtrl &ctrl, TZrReportCell *cell)
{
    if (!cell)
        return cell;
    m_ctrl = &ctrl;
    m_cell = cell;
    // While this is set the change handlers leave their flags alone, so the values loaded below do
    // not count as user edits.
    m_loading = true;
    // The selection's font is used when the sheet provides one; otherwise the cell builds its own.
    if (!ctrl.Sheet().GetSelectionFont(m_font))
        m_font = cell->CreateFont();
    HAlign->setCurrentIndex(cell->HorzAlign());
    VAlign->setCurrentIndex(cell->VertAlign());
    Indent->setValue(cell->Indent());
    WrapMode->setCurrentIndex(cell->WrapMode());
    CBMerged->setChecked(cell->GetSlaveCount() > 0);

    const TZrLogFont &logFont = cell->LogFont();
    Fonts->SetSelFont(m_font);
    // Style bits are 1 for bold and 2 for italic; a weight of 700 with italic on gives 3.
    Outlines->SetFontStyles((logFont.Weight >= 600 ? 1 : 0) | (logFont.Italic ? 2 : 0));
    Underline->setChecked(logFont.Underline);
    Strikeout->setChecked(logFont.StrikeOut);
    PanelTColor->SetActiveColor(cell->TextColor());
    PanelPreview->setFont(m_font);

    // Record r is read from the cell side at position r, so the two inner records take the cell's
    // bottom and right borders.
    const int sides[6] = {bsLeft, bsTop, bsBottom, bsRight, bsRight, bsBottom};
    for (int r = 0; r < 6; ++r) {
        m_borders.Borders[r] = cell->GetBorder(sides[r]);
        // A record whose style is 5 counts as off: its button is left unchecked here and the
        // preview does not draw it.
        SB[r]->setChecked(m_borders.Borders[r].Style != 5);
    }
    m_borders.DiagonalMask = cell->DiagonalMask;
    m_borders.DiagonalColor = cell->DiagonalColor;
    m_borders.DiagonalWidth = cell->DiagonalWidth;
    m_borders.DiagonalStyle = cell->DiagonalStyle;
    for (int d = 0; d < 6; ++d)
        SBDiagonal[d]->setChecked(cell->DiagonalMask & (1 << DiagonalBits[d]));
    // The line style box starts from the same fixed color and entry each time the dialog opens,
    // not from the cell's borders.
    PanelGColor->SetActiveColor(0);
    LineStyleBox->SetLineColor(0);
    LineStyleBox->SetSelected(1);
    Colors->SetActiveColor(cell->FillColor());

    int kind = -1;
    // Picks the first format kind whose prototype has the cell's class name; if none matches, kind
    // stays -1 and the list ends up with no current row.
    for (int k = 0; k < ZrFormatManager().Count(); ++k)
        if (kind < 0 && qstrcmp(ZrFormatManager().GetItem(k).Prototype->ClassName(), cell->ClassName()) == 0)
            kind = k;
    CellClasses->setCurrentRow(kind);
    // Called directly because setCurrentRow emits no signal when the row does not change, and the
    // kind page must still be loaded for this cell.
    CellClassesClick();
    // Reset after all loading is done, so only edits made while the dialog is open are saved.
    m_alignChanged = m_fontChanged = m_bordersChanged = m_fillChanged = false;
    m_loading = false;
    return exec() == QDialog::Accepted ? m_cell : cell;
}

void TZrFormatForm::CellClassesClick()
{
    // Returns without changes when no row is selected or no cell is loaded, which includes the -1
    // row Execute sets for an unknown class.
    const int row = CellClasses->currentRow();
    if (row < 0 || !m_cell)
        return;
    const TZrFormatItem &kind = ZrFormatManager().GetItem(row);
    QStringList names;
    // m_values is filled alongside names; FormatsClick reads it with the list index, so its
    // entries must stay in step with the list.
    ZrFormatManager().GetFormats(kind.Name, names, m_values);
    Formats->clear();
    Formats->addItems(names);
    const QString className = QLatin1String(kind.Prototype->ClassName());
    // A kind with more than one format uses the format panel on page 0; the cell's current format
    // is shown only when the cell already is this kind and has one, otherwise the first format.
    if (names.size() > 1) {
        Notebook1->setCurrentIndex(0);
        PanelFormat->show();
        ClassExplaMemo->hide();
        const bool own = className == QLatin1String(m_cell->ClassName());
        Formats->setEditText(own && !m_cell->Format().isEmpty() ? m_cell->Format() : names.first());
        return;
    }
    // Looks for a page named after the class, ignoring case, starting after page 0; the first
    // match is shown and loaded from the cell.
    for (int p = 1; p < Notebook1->count(); ++p)
        if (Notebook1->widget(p)->objectName().compare(className, Qt::CaseInsensitive) == 0) {
            Notebook1->setCurrentIndex(p);
            LoadKindPage(className);
            return;
        }
    // A kind with no format list and no page of its own shows its explanation text on page 0
    // instead of the format panel.
    Notebook1->setCurrentIndex(0);
    PanelFormat->hide();
    ClassExplaMemo->show();
    ClassExplaMemo->setPlainText(kind.Expla);
}

void TZrFormatForm::FormatsClick()
{
    // QStringList::value returns an empty string for an out-of-range index, so an unmatched entry
    // just clears the sample and the explanation.
    const QString value = m_values.value(Formats->currentIndex());
    // Text before the first slash is the sample and text after it is the explanation;
    // "1,234.00/Two decimals" shows "1,234.00" and "Two decimals". Without a slash the whole value
    // is the sample.
    const int slash = value.indexOf(QLatin1Char('/'));
    FormatSample->setText(slash < 0 ? value : value.left(slash));
    ExplaMemo->setPlainText(slash < 0 ? QString() : value.mid(slash + 1));
}

void TZrFormatForm::LoadKindPage(const QString &className)
{
    // The page loads from the cell only if the cell already is this class, which is what makes
    // each static_cast below valid; otherwise the page shows fixed defaults.
    const bool own = className == QLatin1String(m_cell->ClassName());
    if (className == QLatin1String("TZrPicture")) {
        const auto *picture = own ? static_cast<const TZrPicture *>(m_cell) : nullptr;
        StretchCBX->setChecked(picture ? picture->AutoStretch : true);
        ProporationCBX->setChecked(picture && picture->KeepProportions);
        ProporationCBX->setEnabled(StretchCBX->isChecked());
        // A picture format missing from the list gives -1, which qMax turns into the first entry.
        const int ext = picture ? FormatList->findText(picture->PictureKind, Qt::MatchFixedString) : 0;
        FormatList->setCurrentIndex(qMax(0, ext));
    } else if (className == QLatin1String("TZrBarC")) {
        const auto *bar = own ? static_cast<const TZrBarC *>(m_cell) : nullptr;
        cbType->setCurrentIndex(bar ? bar->BarcodeType : 0);
        ckCheckSum->setChecked(bar && bar->Checksum);
        ckViewText->setChecked(bar ? bar->ShowText : true);
        cbxBarLockWidth->setChecked(bar ? bar->LockWidth : true);
        int direction = 0;
        for (int d = 0; d < 4; ++d)
            if (bar && qFuzzyCompare(bar->Angle + 1, Directions[d] + 1))
                direction = d;
        rgBarCodeFx->setCurrentIndex(direction);
    } else if (className == QLatin1String("TZrSubReport")) {
        // The subreport list is filled once, the first time the page loads, and then kept as long
        // as the dialog exists.
        if (CBSubReport->count() == 0)
            if (TZrReport *report = m_cell->Report())
                for (int p = 0; p < report->GetSubPageCount(); ++p)
                    CBSubReport->addItem(report->GetSubPage(p)->PageName());
        if (own)
            CBSubReport->setCurrentIndex(
                CBSubReport->findText(static_cast<const TZrSubReport *>(m_cell)->SubPageName, Qt::MatchFixedString));
    } else if (className == QLatin1String("TZrMoney")) {
        const auto *money = own ? static_cast<const TZrMoney *>(m_cell) : nullptr;
        SymbolEd->setText(money ? money->CurrencySymbol : QStringLiteral("￥"));
        cbTitle->setChecked(money && money->HeadingMode);
        DigitalEd->setValue(money ? money->DigitColumns : 12);
        DecimalEd->setValue(money ? money->DecimalDigits : 2);
        // A cell that is not already a money cell starts with these fixed colors, a 12-column
        // layout and 2 decimals.
        DecimalColorEd->SetColor(money ? money->DecimalLineColor : 0x0000FF);
        KilobitColorEd->SetColor(money ? money->GroupLineColor : 0);
    } else if (className == QLatin1String("TZrOLE")) {
        const auto *ole = own ? static_cast<const TZrOLE *>(m_cell) : nullptr;
        cbSizeMode->setCurrentIndex(ole ? ole->SizeMode : 0);
        cbPrintType->setCurrentIndex(ole ? ole->RenderMode : 0);
    }
}

void TZrFormatForm::ApplyKindPage(TZrReportCell &cell) const
{
    // Only the page matching the cell's actual class is written; a cell of any other class is left
    // unchanged.
    if (auto *picture = dynamic_cast<TZrPicture *>(&cell)) {
        picture->AutoStretch = StretchCBX->isChecked();
        picture->KeepProportions = ProporationCBX->isChecked();
        picture->PictureKind = FormatList->currentText();
    } else if (auto *bar = dynamic_cast<TZrBarC *>(&cell)) {
        bar->ShowText = ckViewText->isChecked();
        bar->Checksum = ckCheckSum->isChecked();
        bar->LockWidth = cbxBarLockWidth->isChecked();
        // qMax guards against an unselected list, which would otherwise index Directions at -1.
        bar->Angle = Directions[qMax(0, rgBarCodeFx->currentIndex())];
        bar->BarcodeType = qMax(0, cbType->currentIndex());
    } else if (auto *sub = dynamic_cast<TZrSubReport *>(&cell)) {
        sub->SubPageName = CBSubReport->currentText();
    } else if (auto *money = dynamic_cast<TZrMoney *>(&cell)) {
        money->CurrencySymbol = SymbolEd->text();
        money->HeadingMode = cbTitle->isChecked();
        money->DigitColumns = DigitalEd->value();
        money->DecimalDigits = DecimalEd->value();
        money->DecimalLineColor = DecimalColorEd->Color();
        money->GroupLineColor = KilobitColorEd->Color();
    } else if (auto *ole = dynamic_cast<TZrOLE *>(&cell)) {
        ole->SetSizeMode(cbSizeMode->currentIndex());
        ole->RenderMode = quint8(cbPrintType->currentIndex());
    }
}

// Copies the current line width and color into the record, and its style only while the button is
// down; an unchecked button stores style 5, which turns the line off.
void TZrFormatForm::BorderClick(int record)
{
    BordersBox->update();
    const TZrLineStyle style = LineStyleBox->GetLineStyle();
    TZrBorder &border = m_borders.Borders[record];
    border.Width = quint8(style.Width);
    border.Color = LineStyleBox->LineColor();
    border.Style = quint8(SB[record]->isChecked() ? style.Kind : 5);
    // Picking style 5 with the button down still turns the line off, so the button is released to
    // match.
    if (style.Kind == 5)
        SB[record]->setChecked(false);
    m_bordersChanged = true;
}

// The checks run in order top, bottom, left, right, inner horizontal, inner vertical, so a corner
// click picks the top or bottom edge. On a 200x120 box the inset frame spans 5..194 by 5..114 with
// center (99, 59): (100, 60) returns 2 and (10, 8) returns 1. Returns -1 when no zone is within
// ZoneHalf pixels.
int TZrFormatForm::BorderZoneAt(const QPoint &point) const
{
    const QRect box = BordersBox->rect().adjusted(PreviewInset, PreviewInset, -PreviewInset, -PreviewInset);
    const auto near = [](int a, int b) { return qAbs(a - b) <= ZoneHalf; };
    if (near(point.y(), box.top()))
        return 1;
    if (near(point.y(), box.bottom()))
        return 5;
    if (near(point.x(), box.left()))
        return 0;
    if (near(point.x(), box.right()))
        return 4;
    if (near(point.y(), box.center().y()))
        return 2;
    if (near(point.x(), box.center().x()))
        return 3;
    return -1;
}

void TZrFormatForm::BordersBoxClick(const QPoint &point)
{
    const int record = BorderZoneAt(point);
    if (record < 0)
        return;
    const TZrLineStyle style = LineStyleBox->GetLineStyle();
    // The border the current line style would give, compared with the stored record to decide
    // whether the click adds the line or removes it.
    const TZrBorder picked{quint8(style.Width), quint8(style.Kind), LineStyleBox->LineColor()};
    // The border it already has is taken off; any other is put on.
    SB[record]->setChecked(m_borders.Borders[record] == picked ? !SB[record]->isChecked() : true);
    // BorderClick then stores the picked style, or style 5 if the toggle just unchecked the
    // button.
    BorderClick(record);
    BordersBox->update();
}

void TZrFormatForm::BordersBoxPaint(QPainter &painter) const
{
    // Uses the same inset frame as BorderZoneAt, so each line is drawn where its click zone is.
    const QRect box = BordersBox->rect().adjusted(PreviewInset, PreviewInset, -PreviewInset, -PreviewInset);
    const QPoint mid = box.center();
    // The six lines are in record order: left, top, middle horizontal, middle vertical, right,
    // bottom.
    const QLine lines[6] = {{box.topLeft(), box.bottomLeft()},   {box.topLeft(), box.topRight()},
                            {box.left(), mid.y(), box.right(), mid.y()}, {mid.x(), box.top(), mid.x(), box.bottom()},
                            {box.topRight(), box.bottomRight()}, {box.bottomLeft(), box.bottomRight()}};
    TZrDraw &draw = ZrDraw();
    // The shared drawer is pointed at this painter only while painting and is cleared at the end,
    // so it keeps no pointer to a painter that ends with the paint event.
    draw.Canvas = &painter;
    const auto drawLine = [&](const QLine &line, quint8 kind, quint8 width, qint32 color) {
        painter.setPen(QPen(ZrColor(color), width));
        draw.SetPenStyle(kind);
        draw.MoveTo(line.x1(), line.y1());
        draw.LineTo(line.x2(), line.y2());
    };
    for (int r = 0; r < 6; ++r)
        if (m_borders.Borders[r].Style != 5)
            drawLine(lines[r], m_borders.Borders[r].Style, m_borders.Borders[r].Width, m_borders.Borders[r].Color);
    // In DiagonalBits order: the three lines from the top left end at the bottom right, the middle
    // of the right side and the middle of the bottom; the three from the top right end at the
    // bottom left, the middle of the left side and the middle of the bottom.
    const QLine diagonals[6] = {{box.topLeft(), box.bottomRight()},   {box.left(), box.top(), box.right(), mid.y()},
                                {box.left(), box.top(), mid.x(), box.bottom()}, {box.topRight(), box.bottomLeft()},
                                {box.right(), box.top(), box.left(), mid.y()}, {box.right(), box.top(), mid.x(), box.bottom()}};
    for (int d = 0; d < 6; ++d)
        if (m_borders.DiagonalMask & (1 << DiagonalBits[d]))
            drawLine(diagonals[d], m_borders.DiagonalStyle, m_borders.DiagonalWidth, m_borders.DiagonalColor);
    draw.Canvas = nullptr;
}

// Each listed record's button is set first, because BorderClick reads the button to choose between
// the line style and style 5.
void TZrFormatForm::QuickBorders(const std::vector<int> &records, bool down)
{
    for (int record : records) {
        SB[record]->setChecked(down);
        BorderClick(record);
    }
}

void TZrFormatForm::DropColors(TZrColorToolButton *button)
{
    // Remembered so the shared color box's click handler knows which button to update.
    m_colorButton = button;
    Colors2->SetActiveColor(button->Color());
    PopupColors->Popup(button, 0);
}

void TZrFormatForm::FontsChange()
{
    // Font and text color changes made while Execute loads the widgets must not mark the font for
    // saving.
    if (m_loading)
        return;
    QFont font = Fonts->SelFont();
    font.setPointSize(Sizes->FontSize());
    // Same bits as in Execute: 1 for bold and 2 for italic.
    const int styles = Outlines->FontStyles();
    font.setBold(styles & 1);
    font.setItalic(styles & 2);
    font.setUnderline(Underline->isChecked());
    font.setStrikeOut(Strikeout->isChecked());
    m_font = font;
    PanelPreview->setFont(font);
    m_fontChanged = true;
}

void TZrFormatForm::BitBtn1Click()
{
    // The optional hook runs before any cell is changed.
    if (BeforeApply)
        BeforeApply();
    TZrSheetEditor &sheet = m_ctrl->Sheet();
    // The kind is looked up by the selected row's text, or by an empty name when no row is
    // selected.
    const TZrFormatItem &kind = ZrFormatManager().ItemByName(CellClasses->currentItem() ? CellClasses->currentItem()->text() : QString());
    // Surrounding spaces are dropped, and the no-format entry becomes an empty string.
    const QString chosenFormat = Formats->currentText().trimmed() == NoFormat ? QString() : Formats->currentText().trimmed();
    // Asked of the page, not of the screen: OK may be pressed while another tab shows.
    const bool formatShown = Notebook1->currentIndex() == 0 && !PanelFormat->isHidden();
    // A different class replaces every selected cell. The selection is copied first because the
    // loop unselects cells; each new cell gets the chosen format and page settings, then all new
    // cells are selected and the last one becomes m_cell.
    if (qstrcmp(kind.Prototype->ClassName(), m_cell->ClassName()) != 0) {
        const std::vector<TZrReportCell *> selected = sheet.Selection();
        std::vector<TZrReportCell *> replaced;
        for (TZrReportCell *cell : selected) {
            const int line = cell->Line()->Index(), index = cell->Index();
            sheet.UnselectCell(cell);
            TZrReportCell *fresh = m_ctrl->Report()->ChangeCellClass(index, line, *kind.Prototype);
            fresh->SetFormat(chosenFormat);
            ApplyKindPage(*fresh);
            replaced.push_back(fresh);
        }
        for (TZrReportCell *cell : replaced)
            sheet.SelectCell(cell);
        if (!replaced.empty())
            m_cell = replaced.back();
    } else {
        // With the class unchanged, only selected cells of m_cell's class are updated. The format
        // is written only when the format panel is in use and differs from m_cell's own format, so
        // other cells keep theirs if the user left it alone.
        const QString ownFormat = m_cell->Format();
        for (TZrReportCell *cell : sheet.Selection()) {
            if (qstrcmp(cell->ClassName(), m_cell->ClassName()) != 0)
                continue;
            if (formatShown && ownFormat != chosenFormat)
                cell->SetFormat(chosenFormat);
            ApplyKindPage(*cell);
        }
    }
    // Each group is applied to the whole selection only if its flag was set by a user edit, so
    // untouched groups keep each cell's own values.
    if (m_alignChanged) {
        sheet.SetHorzAlign(HAlign->currentIndex());
        sheet.SetVertAlign(VAlign->currentIndex());
        sheet.SetWrapMode(WrapMode->currentIndex());
        sheet.SetIndent(Indent->value());
    }
    if (m_fontChanged) {
        sheet.SetLogFont(TZrLogFont::FromFont(m_font));
        sheet.SetTextColor(PanelTColor->GetActiveColor());
    }
    // The border records and diagonal settings are sent together as one set.
    if (m_bordersChanged)
        sheet.SetBorders(m_borders, 0);
    if (m_fillChanged)
        sheet.SetFillColor(Colors->GetActiveColor());
    // Relayout runs once after all changes, before the dialog closes with an accepted result.
    m_ctrl->Relayout();
    accept();
}
