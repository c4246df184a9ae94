#pragma once
// Two operators on the demonstration set with the books open in the working date's period,
// each in a group of his own with every right of the catalogue: 张伟 (the maker, 00001)
// enters vouchers through 凭证录入, 刘洋 (the auditor, 00004) signs, audits and posts them;
// 更换用户 moves between them. The administrator makes them after his login.

#include "LoggedInTest.h"
#include "VoucherWindowFixture.h"

#include "ExEdit.h"
#include "uAccSysCheck.h"
#include "uAccountBillVoucherForm.h"
#include "uMessageForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

inline const QString kMaker = QStringLiteral("张伟");
inline const QString kAuditor = QStringLiteral("刘洋");
inline const QString kMakerId = QStringLiteral("00001");
inline const QString kAuditorId = QStringLiteral("00004");

// Logged in with the books open and the current period the working date's, and what a user
// does with vouchers there.
class OpenBooksTest : public LoggedInTest
{
public:
    using LoggedInTest::LoggedInTest;

protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        ExecAsServer(QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'OpenPeriod'); "
                                    "UPDATE AAAAAHJ SET Value = '%1' WHERE Name = 'period';")
                         .arg(QDate::currentDate().month()));
    }

    // 更换用户 to another operator with his (empty) password, unless he is logged in.
    void SwitchTo(const QString &name)
    {
        if (dm().GetOperatorName() != name)
            changeOperator(name);
    }

    // The voucher in a window of its own, as the books open it for change.
    TfrmBill_AccountForm *Show(int id)
    {
        mainWindow().MdiArea->closeAllSubWindows();
        ShowVoucherForm(1000, id, u'D', u'E');
        return activeWindow<TfrmBill_AccountForm>();
    }

    // A voucher saved by the logged-in operator from 凭证录入: type index 0 收 (cash against
    // income) or 2 转 (production cost against income).
    int Enter(int typeIndex, double amount)
    {
        mainWindow().MdiArea->closeAllSubWindows();
        mainWindow().RunCommand(QStringLiteral("凭证录入"));
        TfrmBill_AccountForm *w = activeWindow<TfrmBill_AccountForm>();
        if (!w)
            return 0;
        w->cbCountType->setCurrentIndex(typeIndex);
        w->SelectVoucherType(typeIndex);
        if (typeIndex == 0)
            PutVoucherLine(*w, 1, QStringLiteral("0000100003"), QStringLiteral("1001"), amount, 0);
        else
            PutVoucherLine(*w, 1, QStringLiteral("0000600001"), QStringLiteral("4001"), amount, 0);
        PutVoucherLine(*w, 2, QStringLiteral("0000300001"), QStringLiteral("5001"), 0, amount);
        w->Head.Number = 0;   // the server numbers it
        TMessageFormScript script;
        EXPECT_TRUE(w->SaveVoucher());
        for (const TShownMessage &m : script.Shown)
            ADD_FAILURE() << "saving said " << m.Text.toStdString();
        return w->Head.BillID;
    }

    QString Head(int id, const QString &column)
    {
        return Scalar(QStringLiteral("SELECT %1 FROM AAAAAHR WHERE BillID = %2").arg(column).arg(id));
    }
};

class TwoOperatorsTest : public OpenBooksTest
{
protected:
    void SetUp() override
    {
        OpenBooksTest::SetUp();
        addOperatorInOwnGroup(kMakerId, kWideRights);
        addOperatorInOwnGroup(kAuditorId, kWideRights);
        changeOperator(kMaker);
    }
};
