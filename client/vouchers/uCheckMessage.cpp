/*
 * Builds a modal dialog that lists check messages in a two-column grid, numbered from 1, with a
 * title label set against the heading. ShowCheckMessages builds one on the stack and runs it to
 * the end.
 */
#include "uCheckMessage.h"

#include "PeriodEndDialogs.h"
#include "StringExGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCheckMessage::TfrmCheckMessage(const QStringList &Messages, const QString &Title, QWidget *parent)
    : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("对账错误列表"));
    lblHeading = new QLabel(QStringLiteral("对账错误列表"), this);
    lblHeading->setFont(HeadingFont(lblHeading->font(), 4));
    lblTitle = new QLabel(Title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    MessageGrid = new TStringExGrid(this);
    MessageGrid->setObjectName(QStringLiteral("MessageGrid"));
    MessageGrid->InitCols(2, {QStringLiteral("No"), QStringLiteral("Message")}, {QStringLiteral("序号"), QStringLiteral("错误信息")},
                          {48, 560}, {}, {1, 1}, {}, {});
    // Row 0 holds the headers, so message i goes to row i+1. The grid keeps at least 30 rows so
    // that a short list still fills the view; for example, 3 messages use rows 1..3 of 30.
    MessageGrid->SetRowCount(std::max(int(Messages.size()) + 1, 30));
    for (int i = 0; i < Messages.size(); ++i)
        MessageGrid->SetRowCells(i + 1, {QString::number(i + 1), Messages[i]});
    btnExit = new QPushButton(QStringLiteral("退出(&E)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto *top = new QHBoxLayout;
    top->addWidget(lblHeading);
    top->addStretch();
    top->addWidget(lblTitle);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MessageGrid, 1);
    layout->addLayout(bottom);
    // Exit rejects the dialog, but ShowCheckMessages ignores what exec returns, so the way the
    // dialog closes makes no difference to the caller.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(680, 480);
    FormCreate();
}

void ShowCheckMessages(const QStringList &Messages, const QString &Title, QWidget *parent)
{
    TfrmCheckMessage form(Messages, Title, parent);
    form.exec();
}
