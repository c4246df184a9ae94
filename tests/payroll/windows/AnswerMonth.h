#pragma once
// The payroll windows ask their month first: the answer a test gives.

#include "uSelectDate.h"

#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QSpinBox>

// Answers the month question with a month of this year.
inline void AnswerMonth(int month)
{
    SelectDateScript = [month](TdlgSelectDate &d) {
        d.udYear->setValue(QDate::currentDate().year());
        d.cbMonth->setCurrentIndex(month - 1);
        d.btnOk->click();
        return d.result();
    };
}
