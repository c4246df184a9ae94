// The page setup dialog.

#include "ZrPgOptForm.h"

#include "ZrFloatEdit.h"
#include "ZrPrinter.h"
#include "ZrReportClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// A sheet of paper with a few text lines, upright or lying.
QPixmap PaperPicture(bool landscape)
{
    // The pixmap is a 56-pixel transparent square with an upright or lying sheet. Lines are drawn
    // every 5 px, starting 6 below the sheet's top and stopping at least 4 above its bottom.
    QPixmap pixmap(56, 56);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QRect sheet = landscape ? QRect(4, 14, 48, 34) : QRect(12, 4, 34, 48);
    p.fillRect(sheet, Qt::white);
    p.setPen(Qt::darkGray);
    p.drawRect(sheet);
    for (int y = sheet.top() + 6; y < sheet.bottom() - 4; y += 5)
        p.drawLine(sheet.left() + 5, y, sheet.right() - 5, y);
    return pixmap;
}

// A millimetre number of the box, in tenths rounded halves to even; false when the text
// is no number.
bool ReadTenths(const QLineEdit *edit, int &tenths)
{
    bool ok = false;
    const double mm = edit->text().trimmed().toDouble(&ok);
    if (ok)
        tenths = int(std::nearbyint(mm * 10));
    return ok;
}

// The printer and paper of a report as they were before the dialog.
struct TPaperChoice
{
    // Snapshots every report field that choosing a printer or paper can change, including the
    // twelve printer metrics.
    explicit TPaperChoice(const TZrReport &report)
        : printerName(report.PrinterName), code(report.PaperCode), width(report.PaperWidth),
          height(report.PaperHeight), bin(report.PaperBin), orientation(report.Orientation)
    {
        std::copy(std::begin(report.PrinterMetrics), std::end(report.PrinterMetrics), metrics);
    }
    // Writes the fields straight back without calling `SetPaper`, so the printer itself is
    // untouched. `UpdatePageSize` recomputes page and margin pixels from the restored sizes.
    void Restore(TZrReport &report) const
    {
        report.PrinterName = printerName;
        report.PaperCode = code;
        report.PaperWidth = width;
        report.PaperHeight = height;
        report.PaperBin = bin;
        report.Orientation = orientation;
        std::copy(std::begin(metrics), std::end(metrics), report.PrinterMetrics);
        report.UpdatePageSize();
    }
    QString printerName;
    int code, width, height, bin;
    quint8 orientation;
    int metrics[12];
};

} // namespace

TZrPgOptForm::TZrPgOptForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("报表页面设置"));
    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    layout->addWidget(PageControl);

    // 纸张
    auto *paperPage = new QWidget;
    auto *paperLayout = new QGridLayout(paperPage);
    auto *orientation = new QGroupBox(QStringLiteral("方向"), paperPage);
    auto *orientationLayout = new QHBoxLayout(orientation);
    auto *radios = new QVBoxLayout;
    RB1 = new QRadioButton(QStringLiteral("纵向"), orientation);
    RB2 = new QRadioButton(QStringLiteral("横向"), orientation);
    radios->addWidget(RB1);
    radios->addWidget(RB2);
    orientationLayout->addLayout(radios);
    OrientationPicture = new QLabel(orientation);
    orientationLayout->addWidget(OrientationPicture);
    // The two radios in one group box are auto-exclusive, so checking `RB2` also toggles `RB1`;
    // one connection covers both.
    connect(RB1, &QRadioButton::toggled, this, &TZrPgOptForm::RB1Click);
    paperLayout->addWidget(orientation, 0, 0);

    auto *size = new QGroupBox(QStringLiteral("纸张大小"), paperPage);
    auto *sizeLayout = new QFormLayout(size);
    ComB1 = new QComboBox(size);
    sizeLayout->addRow(ComB1);
    E1 = new TZrFloatEdit(size);
    E1->SetDigits(0);
    E1->SetMax(99999999);
    E2 = new TZrFloatEdit(size);
    E2->SetDigits(1);
    E2->SetMax(99999999.9);
    sizeLayout->addRow(QStringLiteral("宽度,          mm"), E1);
    sizeLayout->addRow(QStringLiteral("高度,          mm"), E2);
    AutoPgHeightCBX = new QCheckBox(QStringLiteral("自动调整纸高,即打即停"), size);
    sizeLayout->addRow(AutoPgHeightCBX);
    // `m_loading` stops programmatic list changes in `FormCreate` and `LB1Click` from setting
    // paper through `ComB1Change`.
    connect(ComB1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            ComB1Change();
    });
    paperLayout->addWidget(size, 0, 1);

    auto *printerBox = new QGroupBox(QStringLiteral("打印机"), paperPage);
    auto *printerLayout = new QVBoxLayout(printerBox);
    PrnCB1 = new QCheckBox(QStringLiteral("默认的打印机"), printerBox);
    LB1 = new QListWidget(printerBox);
    LB1->setIconSize(QSize(16, 16));
    printerLayout->addWidget(PrnCB1);
    printerLayout->addWidget(LB1);
    // `LB1Click` selects a printer for real, so it runs only on user changes, not while the list
    // is being filled.
    connect(LB1, &QListWidget::currentRowChanged, this, [this] {
        if (!m_loading)
            LB1Click();
    });
    paperLayout->addWidget(printerBox, 1, 0);

    auto *source = new QGroupBox(QStringLiteral("来源"), paperPage);
    auto *sourceLayout = new QVBoxLayout(source);
    BinList = new QComboBox(source);
    sourceLayout->addWidget(BinList);
    sourceLayout->addStretch();
    paperLayout->addWidget(source, 1, 1);
    PageControl->addTab(paperPage, QStringLiteral("纸张"));

    // 页边距
    auto *marginPage = new QWidget;
    auto *marginLayout = new QFormLayout(marginPage);
    const auto marginEdit = [&](const QString &caption) {
        auto *edit = new QLineEdit(marginPage);
        marginLayout->addRow(caption, edit);
        return edit;
    };
    E3 = marginEdit(QStringLiteral("左边距, mm"));
    E4 = marginEdit(QStringLiteral("上边距, mm"));
    E5 = marginEdit(QStringLiteral("右边距, mm"));
    E6 = marginEdit(QStringLiteral("下边距, mm"));
    PageControl->addTab(marginPage, QStringLiteral("页边距"));

    // 选项
    auto *optionPage = new QWidget;
    auto *optionLayout = new QVBoxLayout(optionPage);
    auto *columns = new QGroupBox(QStringLiteral("报表多栏设置"), optionPage);
    auto *columnsLayout = new QFormLayout(columns);
    ColsUD = new QSpinBox(columns);
    ColsUD->setRange(1, 20);
    ColsUD->setValue(1);
    ColWidthEd = new QLineEdit(columns);
    ColWidthEd->setEnabled(false);
    columnsLayout->addRow(QStringLiteral("栏数"), ColsUD);
    columnsLayout->addRow(QStringLiteral("栏宽        mm"), ColWidthEd);
    optionLayout->addWidget(columns);
    CBModi = new QCheckBox(QStringLiteral("允许预览时编辑报表内容"), optionPage);
    CBGridReset = new QCheckBox(QStringLiteral("允许预览时调整表格线"), optionPage);
    CBTwice = new QCheckBox(QStringLiteral("两遍报表"), optionPage);
    optionLayout->addWidget(CBModi);
    optionLayout->addWidget(CBGridReset);
    optionLayout->addWidget(CBTwice);
    optionLayout->addStretch();
    PageControl->addTab(optionPage, QStringLiteral("选项"));

    auto *buttons = new QDialogButtonBox(this);
    Button1 = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    Button2 = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(Button1, &QPushButton::clicked, this, &TZrPgOptForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Returns false for an empty or out-of-range selection. Otherwise a paper is custom when its code
// is 256 or the printer reports it as custom.
bool TZrPgOptForm::ChosenCustom() const
{
    const TZrPrinter &printer = ZrPrinter();
    const int index = ComB1->currentIndex();
    if (index < 0 || index >= int(printer.Papers.size()))
        return false;
    const int code = printer.Papers[size_t(index)].Code;
    return code == 256 || printer.IsCustomPaper(code);
}

// Clearing and refilling fires `currentIndexChanged`; callers set `m_loading` around this call.
// The report's code chooses the row.
void TZrPgOptForm::FillPapers()
{
    const TZrPrinter &printer = ZrPrinter();
    ComB1->clear();
    for (const TZrPaperEntry &paper : printer.Papers)
        ComB1->addItem(paper.Name);
    ComB1->setCurrentIndex(printer.PaperIndexOf(m_report->PaperCode));
}

void TZrPgOptForm::FormCreate()
{
    TZrReport &report = *m_report;
    m_loading = true;
    PrnCB1->setChecked(report.UseDefaultPrinter);
    CBModi->setChecked(report.AllowEditInPreview);
    CBGridReset->setChecked(report.GetOption(1));
    CBTwice->setChecked(report.GetOption(0));
    AutoPgHeightCBX->setChecked(report.ContinuousPaper);

    // The printer is first brought in line with the report, so the lists below show that printer's
    // papers and bins.
    report.ApplyPrinterSettings();
    TZrPrinter &printer = ZrPrinter();
    LB1->clear();
    const QIcon printerIcon = QIcon::fromTheme(QStringLiteral("printer"), style()->standardIcon(QStyle::SP_ComputerIcon));
    for (const QString &name : printer.Printers)
        LB1->addItem(new QListWidgetItem(printerIcon, name));
    // Only installed printers, those before `VirtualIndex`, are searched; otherwise the default
    // row is chosen.
    const int installed = int(printer.Printers.mid(0, printer.VirtualIndex).indexOf(report.PrinterName));
    LB1->setCurrentRow(installed >= 0 ? installed : printer.DefaultIndex());

    (report.Orientation == 1 ? RB2 : RB1)->setChecked(true);
    // Called directly because `setChecked` emits nothing when the state does not change, and the
    // picture would stay empty.
    RB1Click();
    FillPapers();
    // Width and height are editable only for custom paper.
    const bool custom = ChosenCustom();
    E1->setEnabled(custom);
    E2->setEnabled(custom);
    E1->SetValue(report.PaperWidth / 10.0);
    E2->SetValue(report.PaperHeight / 10.0);

    BinList->clear();
    for (const auto &bin : printer.Bins)
        BinList->addItem(bin.first);
    BinList->setCurrentIndex(printer.BinIndexOf(report.PaperBin == 0xFFFF ? -1 : report.PaperBin));

    const TZrRect &m = report.MarginTenths;
    // Tenths are shown as millimetres: 125 becomes "12.5".
    E3->setText(QString::number(m.Left / 10.0));
    E4->setText(QString::number(m.Top / 10.0));
    E5->setText(QString::number(m.Right / 10.0));
    E6->setText(QString::number(m.Bottom / 10.0));
    ColsUD->setValue(report.PageColumns);
    PageControl->setCurrentIndex(0);
    m_loading = false;
}

bool TZrPgOptForm::Execute(TZrReport *report, bool hideOptions)
{
    if (!report)
        return false;
    m_report = report;
    // A printer or paper chosen in the dialog reaches the report at once; Cancel gives the
    // report back its own, so that nothing of a cancelled dialog is saved with it.
    TZrPrinter &printer = ZrPrinter();
    // The snapshot is taken before `FormCreate`, whose `ApplyPrinterSettings` may already change
    // the printer and the report.
    const int printerIndex = printer.PrinterIndex;
    const TPaperChoice before(*report);
    FormCreate();
    // Index 2 is the 选项 tab.
    PageControl->widget(2)->setEnabled(!hideOptions);
    PageControl->setTabEnabled(2, !hideOptions);
    // On OK, `Button1Click` has already written everything back.
    if (exec() == QDialog::Accepted)
        return true;
    // The original printer is reselected before the fields are restored, so the printer and the
    // restored name agree again.
    if (printer.PrinterIndex != printerIndex)
        report->SelectPrinter(printer.PrinterIndex, printerIndex);
    before.Restore(*report);
    return false;
}

void TZrPgOptForm::RB1Click() { OrientationPicture->setPixmap(PaperPicture(!RB1->isChecked())); }

void TZrPgOptForm::LB1Click()
{
    TZrPrinter &printer = ZrPrinter();
    // A failed selection has already put back the old printer, so nothing is refilled. On success
    // the papers are refilled quietly, and `ComB1Change` then applies the chosen paper once.
    if (!m_report->SelectPrinter(printer.PrinterIndex, LB1->currentRow()))
        return;
    m_loading = true;
    FillPapers();
    m_loading = false;
    ComB1Change();
}

void TZrPgOptForm::ComB1Change()
{
    TZrPrinter &printer = ZrPrinter();
    const bool custom = ChosenCustom();
    E1->setEnabled(custom);
    E2->setEnabled(custom);
    const int index = ComB1->currentIndex();
    // Custom paper is not applied here; its size comes from the edits on OK.
    if (custom || index < 0)
        return;
    // An unselected bin list counts as its first entry, and a printer without bins gives -1.
    const int bin = printer.Bins.empty() ? -1 : printer.Bins[size_t(qMax(0, BinList->currentIndex()))].second;
    m_report->SetPaper(printer.Papers[size_t(index)].Code, m_report->PaperWidth, RB2->isChecked() ? 1 : 0, bin,
                       m_report->PaperHeight);
    // The edits show the size `SetPaper` stored, which for non-custom paper is the printer's.
    E1->SetValue(m_report->PaperWidth / 10.0);
    E2->SetValue(m_report->PaperHeight / 10.0);
}

void TZrPgOptForm::Button1Click()
{
    TZrReport &report = *m_report;
    TZrPrinter &printer = ZrPrinter();
    report.UseDefaultPrinter = PrnCB1->isChecked();
    report.AllowEditInPreview = CBModi->isChecked();
    report.SetOption(1, CBGridReset->isChecked());
    report.SetOption(0, CBTwice->isChecked());
    report.ContinuousPaper = AutoPgHeightCBX->isChecked();
    const int landscape = RB1->isChecked() ? 0 : 1;

    const int index = ComB1->currentIndex();
    // Code 9 is the fallback when no paper is selected, and also below when a custom size cannot
    // be read.
    int code = index >= 0 && index < int(printer.Papers.size()) ? printer.Papers[size_t(index)].Code : 9;
    // For non-custom paper these values do not matter, since `SetPaper` takes the printer's size.
    int width = printer.PaperWidth, height = printer.PaperHeight;
    if (ChosenCustom()) {
        bool wide = false, high = false;
        const double w = E1->text().trimmed().toDouble(&wide), h = E2->text().trimmed().toDouble(&high);
        if (wide && high) {
            // Adding 0.5 before truncating rounds positive halves up: 148.55 mm gives about 1486,
            // unlike the half-to-even rounding in `ReadTenths`.
            width = int(w * 10 + 0.5);
            height = int(h * 10 + 0.5);
        } else {
            // If either custom edit is unreadable, the code falls back to 9 while width and height
            // stay the printer's.
            code = 9;
        }
    }

    TZrRect margins;
    // If any margin fails to read, all four become 10 tenths, replacing any that were already
    // read.
    if (!ReadTenths(E3, margins.Left) || !ReadTenths(E4, margins.Top) || !ReadTenths(E5, margins.Right)
        || !ReadTenths(E6, margins.Bottom))
        margins = {10, 10, 10, 10};
    // Margins are set before the paper; `SetPaper` recomputes their pixels again for the new page
    // size.
    report.SetMargins(margins);
    report.PageColumns = ColsUD->value();
    const int bin = printer.Bins.empty() ? -1 : printer.Bins[size_t(qMax(0, BinList->currentIndex()))].second;
    report.SetPaper(code, width, landscape, bin, height);
    accept();
}
