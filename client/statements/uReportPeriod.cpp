/*
 * A small dialog chooses one month, from a 1–12 list, or the whole year. SelectReportPeriod runs
 * it modally and converts between its signed month code and the dialog's controls.
 */
#include "uReportPeriod.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDlgAutoRepData::TDlgAutoRepData(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("选择报表日期"));
    rbMonth = new QRadioButton(QStringLiteral("按月份&M"), this);
    rbMonth->setObjectName(QStringLiteral("rbMonth"));
    rbYear = new QRadioButton(QStringLiteral("本年度&Y"), this);
    rbYear->setObjectName(QStringLiteral("rbYear"));
    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    // Each item's data is its month number, so month m is at index m-1.
    for (int m = 1; m <= 12; ++m)
        cbMonth->addItem(QString::number(m), m);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    rbMonth->setChecked(true);

    auto *choices = new QGridLayout;
    choices->addWidget(rbMonth, 0, 0);
    choices->addWidget(cbMonth, 0, 1);
    choices->addWidget(rbYear, 1, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *lines = new QVBoxLayout(this);
    lines->addLayout(choices);
    lines->addStretch();
    lines->addLayout(buttons);
    resize(280, 140);

    // The month list is usable only while the month button is checked, and it is checked by
    // default.
    connect(rbMonth, &QRadioButton::toggled, cbMonth, &QWidget::setEnabled);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

bool SelectReportPeriod(qint16 &Month, QWidget *parent)
{
    TDlgAutoRepData dialog(parent);
    // For Month = -5: the absolute value is 5, the whole-year option is disabled, and index 4
    // ("5") is preselected. Values outside 1..12, including 0, preselect month 1.
    const int month = std::abs(Month);
    dialog.rbYear->setEnabled(Month >= 0);
    dialog.cbMonth->setCurrentIndex(month >= 1 && month <= 12 ? month - 1 : 0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The whole year comes back as 0, otherwise the chosen month number.
    Month = qint16(dialog.rbYear->isChecked() ? 0 : dialog.cbMonth->currentData().toInt());
    return true;
}
