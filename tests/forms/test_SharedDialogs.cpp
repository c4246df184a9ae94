// The operator picker against the demonstration set, and the calendar.

#include "FormsTest.h"

#include "ServerParams.h"
#include "uAccGetOperator.h"
#include "uCarForm.h"
#include "uMessageForm.h"

#include <QTest>

namespace {

class SharedDialogs : public FormsTest
{
protected:
    void TearDown() override
    {
        Tzz_frmAccGetOperator::ExecHook() = nullptr;
        FormsTest::TearDown();
    }
    // The names the picker offers, and what it gives back when the given row is confirmed.
    QStringList Offered(bool allowSelf, int confirmRow, QString &id, QString &name, bool &chosen)
    {
        QStringList names;
        Tzz_frmAccGetOperator::ExecHook() = [&](Tzz_frmAccGetOperator &form) {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("选择操作员"));
            EXPECT_EQ(form.lbOperator->currentRow(), 0);
            for (int i = 0; i < form.lbOperator->count(); ++i)
                names << form.lbOperator->item(i)->text();
            if (confirmRow < 0)
                return int(QDialog::Rejected);
            form.lbOperator->setCurrentRow(confirmRow);
            return int(QDialog::Accepted);
        };
        chosen = SelectOperator(id, name, allowSelf);
        return names;
    }
};

} // namespace

TEST_F(SharedDialogs, TheOperatorPickerNeverOffersTheAdministrator)
{
    QString id = QStringLiteral("x"), name = QStringLiteral("x");
    bool chosen = false;
    EXPECT_EQ(Offered(false, 1, id, name, chosen), (QStringList{"李娜", "王芳"}));
    EXPECT_TRUE(chosen);
    EXPECT_EQ(id, QStringLiteral("00003"));
    EXPECT_EQ(name, QStringLiteral("王芳"));

    EXPECT_EQ(Offered(true, -1, id, name, chosen), (QStringList{"李娜", "王芳"}));
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(id.isEmpty() && name.isEmpty());

    // 王芳 sees herself only when the caller allows it.
    changeOperator(QStringLiteral("王芳"));
    EXPECT_EQ(Offered(false, 0, id, name, chosen), (QStringList{"李娜"}));
    EXPECT_EQ(id, QStringLiteral("00002"));
    EXPECT_EQ(Offered(true, 0, id, name, chosen), (QStringList{"李娜", "王芳"}));
}

TEST_F(SharedDialogs, TheCalendarFollowsItsBoxesWhenTheyHoldANumber)
{
    Tcarform form;
    const QDate today = QDate::currentDate();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("电子日历"));
    EXPECT_EQ(form.car->selectedDate(), today);
    EXPECT_EQ(form.comyear->currentText(), QString::number(today.year()));
    EXPECT_EQ(form.commonth->currentText(), QString::number(today.month()));
    EXPECT_EQ(form.lblDay->text(), QString::number(today.day()));
    EXPECT_EQ(form.comyear->itemText(0), QStringLiteral("1995"));
    EXPECT_EQ(form.comyear->count(), 11);
    EXPECT_TRUE(form.pnlTime->text().startsWith(QStringLiteral("当前时间: ")));
    EXPECT_EQ(form.Timer1->interval(), 1000);
    EXPECT_TRUE(form.Timer1->isActive());

    form.car->setSelectedDate(QDate(2024, 2, 29));
    EXPECT_EQ(form.comyear->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(form.commonth->currentText(), QStringLiteral("2"));
    EXPECT_EQ(form.lblDay->text(), QStringLiteral("29"));
    for (const char *text : {"20a3", "", "20233", "-203"}) {
        form.comyear->setCurrentText(QString::fromUtf8(text));
        EXPECT_EQ(form.car->selectedDate(), QDate(2024, 2, 29)) << text;
    }
    // A year without the 29th of February ends the month on the 28th.
    form.comyear->setCurrentText(QStringLiteral("2023"));
    EXPECT_EQ(form.car->selectedDate(), QDate(2023, 2, 28));
    form.commonth->setCurrentText(QStringLiteral("11"));
    EXPECT_EQ(form.car->selectedDate(), QDate(2023, 11, 28));
    form.commonth->setCurrentText(QStringLiteral("1x"));
    EXPECT_EQ(form.car->selectedDate(), QDate(2023, 11, 28));

    form.speedbutton2->click();
    EXPECT_EQ(form.car->selectedDate(), today);

    form.show();
    QTest::keyClick(form.comyear, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}
