#pragma once
// The dialogs in which chart, picture, rich-text and sub-report cells are edited when they
// are double-clicked in the designer. Each gets its data from the cell and gives it back
// only on OK.

#include "ZrPictures.h"
#include "ZrRichForm.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextDocument;
class QToolButton;
class TZrChart;
class TZrReport;

// Asks for a picture file and loads it; a file that does not load is refused with the
// reason. False when nothing was loaded.
bool ZrChoosePicture(QWidget *parent, const QString &title, TPicture &picture);

// 图表设置: one dialog for the whole program.
class TZrChartForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrChartForm(QWidget *parent = nullptr);
    // Shows the chart's settings; on OK the cell takes them. True for OK.
    bool Execute(TZrChart &chart);

    QTabWidget *PageControl1;
    QToolButton *SB[6];
    QCheckBox *CB[6];
    QRadioButton *RB[5];
    QLineEdit *E1, *E2, *E3, *E4, *E5;
    QPushButton *B1, *B2, *B5, *OkBtn, *CancelBtn;

private:
    // The top-N count typed: 0 for an empty box, -1 for a text that is no whole number.
    int TopNCount() const;
    TZrChart *m_chart = nullptr;
};
TZrChartForm &ZrChartForm();

// 插入图像.
class TZrPicEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TZrPicEditor(QWidget *parent = nullptr);
    void SetPicture(const TPicture &picture);
    const TPicture &Picture() const { return m_picture; }

    QLabel *Image1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5;

private:
    void LoadFile();
    void SaveFile();
    void ShowPicture();
    TPicture m_picture;
};

// The rich-text cell's editor: the kit's editor with a button that inserts an expression.
class TZrRichEdForm : public TZrRichForm
{
    Q_OBJECT
public:
    explicit TZrRichEdForm(QWidget *parent = nullptr);
    // Edits the holder's text; true and the text copied back on OK.
    bool Execute(QTextDocument *holder, TZrReport *report);

private:
    void InsertExpression();
    TZrReport *m_report = nullptr;
};

// 子报表设置: the sub-page that replaces the line of a sub-report cell.
class TDlgSubReportEd : public QDialog
{
    Q_OBJECT
public:
    explicit TDlgSubReportEd(QWidget *parent = nullptr);
    QComboBox *CBSubReport;
    QPushButton *OkBtn, *CancelBtn;
};
