#pragma once
// "对账错误列表": the messages of an internal check run, one per row.

#include "uBaseEditForm.h"

class QLabel;
class QPushButton;
class TStringExGrid;

class TfrmCheckMessage : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TfrmCheckMessage(const QStringList &Messages, const QString &Title, QWidget *parent = nullptr);

    QLabel *lblHeading, *lblTitle;
    TStringExGrid *MessageGrid;
    QPushButton *btnExit;
};

void ShowCheckMessages(const QStringList &Messages, const QString &Title, QWidget *parent = nullptr);
