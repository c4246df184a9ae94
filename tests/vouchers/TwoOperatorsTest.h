#pragma once
// Two operators on the demonstration set with the books open in the working date's period:
// 王芳 (the maker) enters vouchers through 凭证录入, 李娜 (the auditor) signs, audits and posts
// them; 更换用户 moves between them.

#include "LoggedInTest.h"
#include "VoucherWindowFixture.h"

#include "ExEdit.h"
#include "uAccSysCheck.h"
#include "uAccountBillVoucherForm.h"
#include "uMessageForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

inline const QString kMaker = QStringLiteral("王芳");
inline const QString kAuditor = QStringLiteral("李娜");

inline LoginOptions AsMaker()
{
    LoginOptions options;
    options.operatorName = kMaker;
    return options;
}

// Logged in with the books open and the current period the working date's.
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
};

class TwoOperatorsTest : public OpenBooksTest
{
public:
    TwoOperatorsTest() : OpenBooksTest(AsMaker()) {}

protected:
    // 更换用户 to another operator with his (empty) password.
    void SwitchTo(const QString &name)
    {
        if (dm().GetOperatorName() == name)
            return;
        QTimer::singleShot(0, [name] {
            auto *form = qobject_cast<TfrmAccSysCheck *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->cbUserName->setCurrentIndex(form->cbUserName->findText(name));
            form->btnOk->click();
        });
        mainWindow().RunCommand(QStringLiteral("更换用户"));
        ASSERT_EQ(dm().GetOperatorName(), name);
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
