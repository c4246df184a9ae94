#pragma once
// 工序明细表: the procedures of one work class with their quantities and piece wages of a
// calendar month; procedures without wages can be hidden.

#include "uBaseQueryForm.h"

class TWorkODetail : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TWorkODetail(QWidget *parent = nullptr);

    QLabel *labName;
    QCheckBox *chbAll;

    void LoadRows(qint64 classId, const QString &firstDay, const QString &lastDay);
    void chbAllClick();
};

TWorkODetail *ShowWorkProcedureDetail(qint64 classId, const QString &className, const QString &firstDay,
                                      const QString &lastDay, QWidget *parent = nullptr);
