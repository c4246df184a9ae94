#pragma once
// A fresh set's cashier for the server tests: the demo chart's cash subject and first bank
// account, the days of its periods and a handler, and the start in period 2.

#include "CashierCalls.h"
#include "PeriodEndFixture.h"

#include <QDate>
#include <QHash>
#include <gtest/gtest.h>

inline const QString kCash = QStringLiteral("0000100003");
inline const QString kBank = QStringLiteral("000010000400001");
inline const QString kBanks = QStringLiteral("0000100004");

class CashierTest : public PeriodEndFixture {
protected:
    void SetUp() override
    {
        PeriodEndFixture::SetUp();
        const wire::DataPacket periods = maker->queryRows(QStringLiteral("select period, StartDate from AAAAAGH order by period"));
        for (int r = 0; r < periods.rows.size(); ++r)
            starts[cell(periods, r, "period").toInt()] = cell(periods, r, "StartDate").toString();
        handler = cell(maker->queryRows(QStringLiteral("select SelfID from AAAAADG where NodeSum = 0 and Deleted = 0 order by SelfID")),
                       0, "SelfID")
                      .toString();
    }
    // A day of the period: its first day plus `offset` days.
    QString day(int period, int offset = 0) const
    {
        return QDate::fromString(starts.value(period), Qt::ISODate).addDays(offset).toString(Qt::ISODate);
    }
    // The cashier started in period 2.
    void start()
    {
        ASSERT_EQ(cashiercalls::setOpenMonth(*maker, 2), 0);
        ASSERT_EQ(cashiercalls::startCashier(*maker).result, 0);
    }
    QString parameter(const QString &name) { return systemValue(*maker, name); }

    QHash<int, QString> starts;
    QString handler;
};
