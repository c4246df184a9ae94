/*
 * Shows a report in a report control inside a scroll area, with Save and Close buttons below it,
 * as a dialog. Save commits the control's open edit, writes the report to its own FileName and
 * accepts the dialog only when the write succeeds; otherwise a stop message names the file and the
 * dialog stays open. Close rejects without writing. The dialog holds the report by reference, so
 * the report must outlive it.
 */
#include "FormPrintDesigner.h"

#include "ZrReportClass.h"
#include "ZrReportCtrl.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TFormPrintDesigner::TFormPrintDesigner(TZrReport &report, QWidget *parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), m_report(report)
{
    setObjectName(QStringLiteral("TFormPrintDesigner"));
    setWindowTitle(QStringLiteral("样式设计"));
    auto *layout = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    ReportCtrl = new TZrReportCtrl(scroll);
    ReportCtrl->setObjectName(QStringLiteral("ReportCtrl"));
    ReportCtrl->SetReport(&report);
    scroll->setWidget(ReportCtrl);
    layout->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        // A failed save leaves the dialog open, so the user can retry or close it.
        if (SaveStyle())
            accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 650);
}

bool TFormPrintDesigner::SaveStyle()
{
    // This runs before the write, so a cell still being edited in the control reaches the report
    // first.
    ReportCtrl->EndEdit();
    if (m_report.SaveToFile(m_report.FileName))
        return true;
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("不能保存打印样式：") + m_report.FileName,
                    QStringLiteral("myok"), QString(), QStringLiteral("stop"));
    return false;
}
