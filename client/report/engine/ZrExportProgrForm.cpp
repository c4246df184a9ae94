/*
 * A progress window driven by an exporter; its owner window takes no input while it is shown.
 * Start takes the page count and the cancel flag and shows the window. BeginPage moves the overall
 * bar and resets the page bar to the page's lines. StepLine and AddObjects advance the page bar
 * and the object count. BeginPage and StepLine process pending events, which is how a click on the
 * cancel button reaches BitBtn1Click during an export.
 */
#include "ZrExportProgrForm.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TZrExportProgrForm::TZrExportProgrForm(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("导出Zr Report 报表"));
    // The owner takes no input while the export runs; closing the window frees it again.
    setWindowModality(Qt::WindowModal);
    Label1 = new QLabel(QStringLiteral("正在处理0/0页"), this);
    Label2 = new QLabel(QStringLiteral("处理对象数:"), this);
    CntLab = new QLabel(QStringLiteral("0    "), this);
    Label4 = new QLabel(QStringLiteral("当前页进度"), this);
    Label5 = new QLabel(QStringLiteral("全部进度"), this);
    PrgBarPg = new QProgressBar(this);
    PrgBarAll = new QProgressBar(this);
    BitBtn1 = new QPushButton(QStringLiteral("中止"), this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(CntLab, 1, 1);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(PrgBarPg, 2, 1);
    grid->addWidget(Label5, 3, 0);
    grid->addWidget(PrgBarAll, 3, 1);
    grid->addWidget(BitBtn1, 4, 1, Qt::AlignRight);
    connect(BitBtn1, &QPushButton::clicked, this, &TZrExportProgrForm::BitBtn1Click);
}

void TZrExportProgrForm::Start(int pageCount, bool *cancelFlag)
{
    m_pageCount = pageCount;
    m_cancel = cancelFlag;
    m_objects = 0;
    // BeginPage sets the overall bar to the page number, so with 4 pages it is full as the last
    // page starts.
    PrgBarAll->setRange(0, pageCount);
    show();
}

void TZrExportProgrForm::BeginPage(int pageNo, int lineCount)
{
    Label1->setText(QStringLiteral("正在处理第%1/%2页").arg(pageNo).arg(m_pageCount));
    PrgBarAll->setValue(pageNo);
    PrgBarPg->setRange(0, lineCount);
    PrgBarPg->setValue(0);
    QCoreApplication::processEvents();
}

void TZrExportProgrForm::StepLine(int lineNo)
{
    PrgBarPg->setValue(lineNo);
    repaint();
    // Without this the window would not repaint, and the cancel click would not arrive until the
    // export returned.
    QCoreApplication::processEvents();
}

void TZrExportProgrForm::AddObjects(int count)
{
    m_objects += count;
    CntLab->setText(QString::number(m_objects));
}

void TZrExportProgrForm::BitBtn1Click()
{
    // Before Start there is no flag, and the click only closes the window; the exporter sees the
    // flag after the current line.
    if (m_cancel)
        *m_cancel = true;
    close();
}
