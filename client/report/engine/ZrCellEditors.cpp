// The cell content editors and the editing of the cell kinds that open them.

#include "ZrCellEditors.h"

#include "ZrCells.h"
#include "ZrKit.h"
#include "ZrPickers.h"
#include "ZrReportClass.h"
#include "ZrRichText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {


// OK and Cancel at the bottom right.
void AddButtons(QDialog &dialog, QBoxLayout &layout, QPushButton *&ok, const char *okName, const QString &okText,
                QPushButton *&cancel, const char *cancelName, const QString &cancelText)
{
    // The stretch pushes both buttons to the right. OK is the default button, so Enter accepts the
    // dialog.
    auto *row = new QHBoxLayout;
    row->addStretch();
    ok = ZrNamedButton(okText, okName, &dialog);
    ok->setDefault(true);
    cancel = ZrNamedButton(cancelText, cancelName, &dialog);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}
} // namespace

// ---- chart

TZrChartForm::TZrChartForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TZrChartForm"));
    setWindowTitle(QStringLiteral("图表设置"));
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1);

    auto *typePage = new QWidget(PageControl1);
    auto *typeLayout = new QVBoxLayout(typePage);
    auto *kinds = new QHBoxLayout;
    auto *kindGroup = new QButtonGroup(this);
    // The group is exclusive, so only one chart kind stays checked. Its ids 0–5 are the Kind
    // values that Execute reads and writes.
    const QString kindNames[6] = {QStringLiteral("折线图"), QStringLiteral("面积图"), QStringLiteral("点图"),
                                  QStringLiteral("柱形图"), QStringLiteral("横条图"), QStringLiteral("饼图")};
    for (int k = 0; k < 6; ++k) {
        SB[k] = new QToolButton(typePage);
        SB[k]->setObjectName(QStringLiteral("SB%1").arg(k + 1));
        SB[k]->setText(kindNames[k]);
        SB[k]->setCheckable(true);
        SB[k]->setMinimumSize(64, 40);
        kindGroup->addButton(SB[k], k);
        kinds->addWidget(SB[k]);
    }
    typeLayout->addLayout(kinds);
    auto *options = new QGridLayout;
    const QString optionNames[6] = {QStringLiteral("3D效果"), QStringLiteral("单线"), QStringLiteral("显示图例"),
                                    QStringLiteral("显示轴"), QStringLiteral("显示标记"), QStringLiteral("多色显示")};
    for (int o = 0; o < 6; ++o) {
        CB[o] = new QCheckBox(optionNames[o], typePage);
        CB[o]->setObjectName(QStringLiteral("CB%1").arg(o + 1));
        // The six options go into two rows of three. Their order must match the flags and targets
        // arrays in Execute.
        options->addWidget(CB[o], o / 3, o % 3);
    }
    typeLayout->addLayout(options);
    auto *marks = new QGroupBox(QStringLiteral("标记"), typePage);
    auto *marksLayout = new QHBoxLayout(marks);
    const QString markNames[5] = {QStringLiteral("值"), QStringLiteral("百分率"), QStringLiteral("标号"),
                                  QStringLiteral("标号和百分率"), QStringLiteral("标号及值")};
    for (int m = 0; m < 5; ++m) {
        // RB indices 0–4 are the MarksStyle values. Only one can be checked because the buttons
        // share the marks group box.
        RB[m] = new QRadioButton(markNames[m], marks);
        RB[m]->setObjectName(QStringLiteral("RB%1").arg(m + 1));
        marksLayout->addWidget(RB[m]);
    }
    typeLayout->addWidget(marks);
    typeLayout->addStretch();
    PageControl1->addTab(typePage, QStringLiteral("类型"));

    auto *dataPage = new QWidget(PageControl1);
    auto *dataLayout = new QVBoxLayout(dataPage);
    auto *definition = new QGroupBox(QStringLiteral("数据定义"), dataPage);
    auto *grid = new QGridLayout(definition);
    // Builds one labelled formula row: the label's buddy is the edit, and a narrow "..." button
    // sits beside it.
    const auto formulaRow = [&](int row, const QString &caption, const char *editName, const char *buttonName,
                                QLineEdit *&edit, QPushButton *&button) {
        auto *label = new QLabel(caption, definition);
        edit = new QLineEdit(definition);
        edit->setObjectName(QLatin1String(editName));
        label->setBuddy(edit);
        button = ZrNamedButton(QStringLiteral("..."), buttonName, definition);
        button->setFixedWidth(28);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
    };
    formulaRow(0, QStringLiteral("图例(&l)"), "E1", "B1", E1, B1);
    formulaRow(1, QStringLiteral("值(&v)"), "E2", "B2", E2, B2);
    formulaRow(2, QStringLiteral("表名(&d)"), "E5", "B5", E5, B5);
    E1->setToolTip(QStringLiteral("在此输入X方向的取值公式"));
    E2->setToolTip(QStringLiteral("在此输入Y方向的取值公式"));
    dataLayout->addWidget(definition);
    auto *top = new QGroupBox(QStringLiteral("只显示前N个较大值"), dataPage);
    auto *topLayout = new QGridLayout(top);
    E3 = new QLineEdit(top);
    E3->setObjectName(QStringLiteral("E3"));
    // Only whole numbers can be typed; an empty box counts as 0 (all values).
    E3->setValidator(new QIntValidator(0, 100000, E3));
    E4 = new QLineEdit(top);
    E4->setObjectName(QStringLiteral("E4"));
    topLayout->addWidget(new QLabel(QStringLiteral("只显示前(&s)"), top), 0, 0);
    topLayout->addWidget(E3, 0, 1);
    topLayout->addWidget(new QLabel(QStringLiteral("个大值"), top), 0, 2);
    topLayout->addWidget(new QLabel(QStringLiteral("其它值标号(&b)"), top), 1, 0);
    topLayout->addWidget(E4, 1, 1, 1, 2);
    dataLayout->addWidget(top);
    dataLayout->addStretch();
    PageControl1->addTab(dataPage, QStringLiteral("数据"));
    AddButtons(*this, *layout, OkBtn, "OkBtn", QStringLiteral("确定"), CancelBtn, "CancelBtn", QStringLiteral("取消"));
    // A count that is no whole number is refused rather than taken as 0 (all values).
    disconnect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Replaces the plain accept. A bad count switches to the data tab (E3's group box sits on that
    // page), warns and selects the text, and the dialog stays open.
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        if (TopNCount() < 0) {
            PageControl1->setCurrentWidget(E3->parentWidget()->parentWidget());
            ZrShowWarning(QStringLiteral("只显示前N个较大值须是一个不小于0的整数！"));
            E3->setFocus();
            E3->selectAll();
            return;
        }
        accept();
    });

    // Works only while Execute is running, because m_chart is set just for that time. The builder
    // gets the current trimmed formula and replaces it only when it returns text, so cancelling
    // the builder keeps the old formula.
    const auto builder = [this](QLineEdit *edit) {
        TZrReport *report = m_chart ? m_chart->Report() : nullptr;
        if (!report)
            return;
        const QString expr = TZrExprForm::Execute(edit->text().trimmed(), *report);
        if (!expr.isEmpty())
            edit->setText(expr);
    };
    connect(B1, &QPushButton::clicked, this, [builder, this] { builder(E1); });
    connect(B2, &QPushButton::clicked, this, [builder, this] { builder(E2); });
    // The table picker follows the same rule: a non-empty choice replaces the data name, and an
    // empty one leaves it unchanged.
    connect(B5, &QPushButton::clicked, this, [this] {
        TZrReport *report = m_chart ? m_chart->Report() : nullptr;
        if (!report)
            return;
        const QString table = TZrGetTableForm::Execute(*report);
        if (!table.isEmpty())
            E5->setText(table);
    });
}

int TZrChartForm::TopNCount() const
{
    // For example, "" gives 0, "25" gives 25, and "-3" or "2.5" give -1. The validator already
    // limits what can be typed, but pasted or set text still goes through this check.
    const QString text = E3->text().trimmed();
    if (text.isEmpty())
        return 0;
    bool whole = false;
    const int count = text.toInt(&whole);
    return whole && count >= 0 ? count : -1;
}

TZrChartForm &ZrChartForm()
{
    // A single parentless form is made on first use. QPointer goes null if the form is deleted,
    // and the next call then builds a new one.
    static QPointer<TZrChartForm> form;
    if (!form)
        form = new TZrChartForm;
    return *form;
}

bool TZrChartForm::Execute(TZrChart &chart)
{
    // The expression and table buttons read m_chart, so it has to be set before exec and cleared
    // after.
    m_chart = &chart;
    const TZrChartSettings &s = chart.Settings;
    // qBound keeps a stored kind or mark style outside the button range from indexing past the
    // arrays; for example, a Kind of 9 selects the sixth button.
    SB[qBound(0, int(s.Kind), 5)]->setChecked(true);
    RB[qBound(0, int(s.MarksStyle), 4)]->setChecked(true);
    // The same order as the CB check boxes: 3D, single series, legend, axes, marks, colour each.
    const quint8 flags[6] = {s.View3D, s.SingleSeries, s.Legend, s.Axes, s.Marks, s.ColorEach};
    for (int o = 0; o < 6; ++o)
        CB[o]->setChecked(flags[o] != 0);
    E1->setText(chart.LabelFormula);
    E2->setText(chart.ValueFormula);
    E3->setText(QString::number(s.TopN));
    E4->setText(chart.OthersLabel);
    E5->setText(chart.DataName);
    PageControl1->setCurrentIndex(0);
    // Cancel returns before anything is written back, so the chart keeps all its settings.
    const bool ok = exec() == QDialog::Accepted;
    m_chart = nullptr;
    if (!ok)
        return false;
    TZrChartSettings &t = chart.Settings;
    // If several buttons were checked, the last one would win; the exclusive groups leave only
    // one.
    for (int k = 0; k < 6; ++k)
        if (SB[k]->isChecked())
            t.Kind = quint8(k);
    for (int m = 0; m < 5; ++m)
        if (RB[m]->isChecked())
            t.MarksStyle = quint8(m);
    quint8 *targets[6] = {&t.View3D, &t.SingleSeries, &t.Legend, &t.Axes, &t.Marks, &t.ColorEach};
    for (int o = 0; o < 6; ++o)
        *targets[o] = CB[o]->isChecked() ? 1 : 0;
    // The OK handler has already refused -1, so TopN is 0 or more here.
    t.TopN = TopNCount();
    // This must be compared before the fields below are overwritten, or every change would look
    // unchanged.
    const bool dataChanged = chart.LabelFormula != E1->text() || chart.ValueFormula != E2->text() || chart.DataName != E5->text();
    chart.LabelFormula = E1->text();
    chart.ValueFormula = E2->text();
    chart.DataName = E5->text();
    chart.OthersLabel = E4->text();
    // New formulas, a new table or no cached rows mean the data is evaluated again. Otherwise only
    // the chart is rebuilt from the rows it already has. An evaluation error is shown as a
    // warning, but the call still returns true because the settings are already stored.
    try {
        if (dataChanged || chart.DataRows.isEmpty())
            chart.Evaluate();
        else
            chart.BuildChart();
    } catch (const EZrError &error) {
        ZrShowWarning(error.Message);
    }
    return true;
}

void TZrChart::StartEdit() { ZrChartForm().Execute(*this); }

// ---- picture

TZrPicEditor::TZrPicEditor(QWidget *parent) : QDialog(ZrDialogParent(parent))
{
    setObjectName(QStringLiteral("TZrPicEditor"));
    setWindowTitle(QStringLiteral("插入图像"));
    auto *layout = new QHBoxLayout(this);
    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *panelLayout = new QVBoxLayout(panel);
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setMinimumSize(240, 200);
    panelLayout->addWidget(Image1);
    layout->addWidget(panel, 1);
    auto *buttons = new QVBoxLayout;
    BitBtn1 = ZrNamedButton(QStringLiteral("装入文件..."), "BitBtn1", this);
    BitBtn2 = ZrNamedButton(QStringLiteral("另存为..."), "BitBtn2", this);
    BitBtn3 = ZrNamedButton(QStringLiteral("清除"), "BitBtn3", this);
    BitBtn4 = ZrNamedButton(QStringLiteral("确定&O"), "BitBtn4", this);
    BitBtn5 = ZrNamedButton(QStringLiteral("取消&C"), "BitBtn5", this);
    for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn3})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn5);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TZrPicEditor::LoadFile);
    connect(BitBtn2, &QPushButton::clicked, this, &TZrPicEditor::SaveFile);
    // Clear puts in an empty picture, and the preview is emptied to match.
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        m_picture = TPicture();
        ShowPicture();
    });
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

void TZrPicEditor::SetPicture(const TPicture &picture)
{
    m_picture = picture;
    ShowPicture();
}

void TZrPicEditor::ShowPicture()
{
    // A null image gives an empty pixmap, so a cleared picture shows a blank panel.
    Image1->setPixmap(QPixmap::fromImage(m_picture.Graphic.Image));
}

// Cancelling the file dialog returns false without a message. Only a failed load shows the error
// text from ZrLoadPictureFile.
bool ZrChoosePicture(QWidget *parent, const QString &title, TPicture &picture)
{
    const QString file = QFileDialog::getOpenFileName(parent, title, QString(), ZrPictureFileFilter());
    if (file.isEmpty())
        return false;
    QString error;
    if (ZrLoadPictureFile(picture, file, error))
        return true;
    ZrShowWarning(error);
    return false;
}

void TZrPicEditor::LoadFile()
{
    // The file is loaded into a local picture first, so a failed or cancelled load leaves the
    // current picture untouched.
    TPicture loaded;
    if (!ZrChoosePicture(this, QStringLiteral("装入图像"), loaded))
        return;
    m_picture = loaded;
    ShowPicture();
}

void TZrPicEditor::SaveFile()
{
    // With no image there is nothing to write, so the save dialog is not opened.
    if (m_picture.Graphic.Image.isNull())
        return;
    QFileDialog dialog(this, QStringLiteral("保存图像"), QString(), ZrPictureFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets .bmp. QImageWriter picks the format from the file name's
    // suffix.
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    QImageWriter writer(file);
    if (!writer.write(m_picture.Graphic.Image))
        ZrShowWarning(QStringLiteral("无法保存图像文件%1。").arg(QFileInfo(file).fileName()));
}

void TZrPicture::StartEdit()
{
    // The editor works on a copy, and the cell takes the picture only on OK.
    TZrPicEditor editor;
    editor.SetPicture(m_picture);
    if (editor.exec() == QDialog::Accepted)
        TakePicture(editor.Picture());
}

// ---- rich text

TZrRichEdForm::TZrRichEdForm(QWidget *parent) : TZrRichForm(ZrDialogParent(parent))
{
    setObjectName(QStringLiteral("TZrRichEdForm"));
    // These three buttons are shown explicitly on the kit's rich form for this editor.
    ExprBtn->show();
    OkBtn->show();
    CancBtn->show();
    connect(ExprBtn, &QToolButton::clicked, this, &TZrRichEdForm::InsertExpression);
}

bool TZrRichEdForm::Execute(QTextDocument *holder, TZrReport *report)
{
    if (!holder)
        return false;
    m_report = report;
    // The text goes into the editor first and is copied back to the holder only on OK, so Cancel
    // leaves the cell's text as it was.
    ZrCopyRichText(RichEdit1->document(), holder);
    if (exec() != QDialog::Accepted)
        return false;
    ZrCopyRichText(holder, RichEdit1->document());
    return true;
}

void TZrRichEdForm::InsertExpression()
{
    if (!m_report)
        return;
    // The selected text is the starting expression. The result is wrapped in &[ ]: "Sum(x)" is
    // inserted as "&[Sum(x)]", and text that already has the brackets is not wrapped again.
    QString expr = TZrExprForm::Execute(RichEdit1->textCursor().selectedText(), *m_report);
    if (expr.isEmpty())
        return;
    if (!expr.startsWith(QLatin1String("&[")))
        expr.prepend(QLatin1String("&["));
    if (!expr.endsWith(QLatin1Char(']')))
        expr.append(QLatin1Char(']'));
    RichEdit1->textCursor().insertText(expr);
}

// A new form is built for each edit and is destroyed when the call returns.
void TZrRichText::StartEdit() { TZrRichEdForm().Execute(m_document.get(), Report()); }

// ---- sub-report

TDlgSubReportEd::TDlgSubReportEd(QWidget *parent) : QDialog(ZrDialogParent(parent))
{
    setObjectName(QStringLiteral("TDlgSubReportEd"));
    setWindowTitle(QStringLiteral("子报表设置"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("子报表设置"), this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("如果设定此单元格为\"子报表\",则此行"), group));
    groupLayout->addWidget(new QLabel(QStringLiteral("将以指定的子报表代替。"), group));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("子表名称:"), group));
    CBSubReport = new QComboBox(group);
    CBSubReport->setObjectName(QStringLiteral("CBSubReport"));
    row->addWidget(CBSubReport, 1);
    groupLayout->addLayout(row);
    layout->addWidget(group);
    AddButtons(*this, *layout, OkBtn, "OkBtn", QStringLiteral("确定&O"), CancelBtn, "CancelBtn", QStringLiteral("取消&C"));
}

void TZrSubReport::StartEdit()
{
    TDlgSubReportEd dialog;
    // The combo lists every sub-page name in page order; without a report it stays empty.
    if (TZrReport *report = Report())
        for (int p = 0; p < report->GetSubPageCount(); ++p)
            dialog.CBSubReport->addItem(report->GetSubPage(p)->PageName());
    // MatchFixedString matches regardless of case. When no page has the stored name, the index is
    // -1 and nothing is selected, so OK then stores an empty name.
    dialog.CBSubReport->setCurrentIndex(dialog.CBSubReport->findText(SubPageName, Qt::MatchFixedString));
    if (dialog.exec() == QDialog::Accepted)
        SubPageName = dialog.CBSubReport->currentText();
}
