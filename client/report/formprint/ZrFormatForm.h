#pragma once
// 单元格格式设置: the kind, display format, kind settings, alignment, font, borders and fill
// of the selected cells. Nothing changes until OK; then every selected cell takes what was
// changed, and cells of another kind are replaced by cells of the chosen kind.

#include "ZrSheetEditor.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QPainter;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class TZrColorBox;
class TZrFontBox;
class TZrFontOutlineBox;
class TZrFontSizeBox;
class TZrLineStyleBox;
class TZrReportCell;
class TZrReportCtrl;

class TZrFormatForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrFormatForm(QWidget *parent = nullptr);
    // The edited cell after OK (a new one when its kind changed), else cell.
    TZrReportCell *Execute(TZrReportCtrl &ctrl, TZrReportCell *cell);
    // Called once on OK before anything changes (the designer's undo step).
    std::function<void()> BeforeApply;

    QTabWidget *PageControl1;
    QListWidget *CellClasses;
    QStackedWidget *Notebook1;
    QComboBox *Formats;
    QLabel *FormatSample;
    QPlainTextEdit *ExplaMemo, *ClassExplaMemo;
    QWidget *PanelFormat;
    // Kind pages.
    QComboBox *FormatList;
    QCheckBox *StretchCBX, *ProporationCBX;
    QComboBox *cbType, *rgBarCodeFx;
    QCheckBox *ckCheckSum, *ckViewText, *cbxBarLockWidth;
    QLineEdit *SymbolEd;
    QSpinBox *DigitalEd, *DecimalEd;
    QCheckBox *cbTitle;
    class TZrColorToolButton *DecimalColorEd, *KilobitColorEd;
    // The palette the money colour buttons drop down.
    class TZrPopupPanel *PopupColors;
    TZrColorBox *Colors2;
    QComboBox *CBSubReport, *cbSizeMode, *cbPrintType;
    // Alignment.
    QComboBox *HAlign, *VAlign, *WrapMode;
    QSpinBox *Indent;
    QCheckBox *CBMerged;
    // Font.
    TZrFontBox *Fonts;
    TZrFontSizeBox *Sizes;
    TZrFontOutlineBox *Outlines;
    QCheckBox *Underline, *Strikeout;
    TZrColorBox *PanelTColor;
    QLabel *PanelPreview;
    // Borders: the six records' buttons in record order, the quick buttons and diagonals.
    QToolButton *SB[6];
    QToolButton *SBGrid, *SBBorder, *SBInside, *SBAll;
    QToolButton *SBDiagonal[6];
    TZrLineStyleBox *LineStyleBox;
    // 边框线颜色: the colour the next border or diagonal is drawn in.
    TZrColorBox *PanelGColor;
    // The preview: a click in the band of an edge or a middle line sets that border.
    QWidget *BordersBox;
    // The record whose click zone holds the point; -1 for none.
    int BorderZoneAt(const QPoint &point) const;
    void BordersBoxClick(const QPoint &point);
    // Fill.
    TZrColorBox *Colors;
    QPushButton *BitBtn1, *BitBtn2;

    bool AlignChanged() const { return m_alignChanged; }
    bool FontChanged() const { return m_fontChanged; }
    bool BordersChanged() const { return m_bordersChanged; }
    bool FillChanged() const { return m_fillChanged; }

private:
    QWidget *BuildKindPage();
    QWidget *BuildAlignPage();
    QWidget *BuildFontPage();
    QWidget *BuildBorderPage();
    void CellClassesClick();
    void FormatsClick();
    void LoadKindPage(const QString &className);
    void ApplyKindPage(TZrReportCell &cell) const;
    void BorderClick(int record);
    void BordersBoxPaint(QPainter &painter) const;
    void QuickBorders(const std::vector<int> &records, bool down);
    void FontsChange();
    void DropColors(TZrColorToolButton *button);
    void BitBtn1Click();

    TZrReportCtrl *m_ctrl = nullptr;
    TZrReportCell *m_cell = nullptr;
    QStringList m_values;
    TZrBorderSetup m_borders;
    QFont m_font;
    TZrColorToolButton *m_colorButton = nullptr;
    bool m_loading = false;
    bool m_alignChanged = false, m_fontChanged = false, m_bordersChanged = false, m_fillChanged = false;
};
