#pragma once
// A voucher grid whose message box is scripted: every warning is recorded and none
// waits for a click.

#include "DecimalLiteral.h"
#include "QStringPrint.h"
#include "VoucherGrid.h"
#include "uMessageForm.h"

#include <QStringList>
#include <gtest/gtest.h>

class VoucherGridTest : public ::testing::Test {
protected:
    QStringList Warnings() const
    {
        QStringList texts;
        for (const TShownMessage &m : messages.Shown)
            texts << m.Text;
        return texts;
    }

    TMessageFormScript messages;
    TVNAccountGrid grid;
};

inline const QString DebitRefused = QStringLiteral("贷方栏已经录有金额数据，\r\n不可再在借方栏输入数据。");
inline const QString CreditRefused = QStringLiteral("借方栏已经录有金额数据，\r\n不可再在贷方栏输入数据。");
inline const QString RowInvalid = QStringLiteral("本行的数据无效，请重新输入! \r\n其中：会计科目和金额都不可为空。");
