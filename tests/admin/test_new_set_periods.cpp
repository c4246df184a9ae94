// The periods of a new account set made on the server in one year and first logged in to with
// a login date in the next: 会计期间 lists the login year's months, as 自动生成 makes them,
// until the operator saves periods of his own.

#include "LoggedInTest.h"

#include "StringExGrid.h"
#include "uAccCustomMonth.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const int kLoginYear = QDate::currentDate().year() + 1;

class NewSetPeriods : public LoggedInTest
{
public:
    NewSetPeriods()
        : LoggedInTest([] {
              LoginOptions options = LoginOnOwnServer(LoginSet::NewStandard);
              options.workingDate = QDate(kLoginYear, 1, 10);
              return options;
          }())
    {
    }

protected:
    // 会计期间 from the menu, `act` run on its dialog before it is left with 退出.
    void InPeriodsWindow(const std::function<void(TfrmAccCustomMonth &)> &act)
    {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<TfrmAccCustomMonth *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr) << "会计期间 shows no dialog";
            shown = true;
            act(*form);
            form->bbExit->click();
        });
        mainWindow().RunCommand(QStringLiteral("会计期间"));
        ASSERT_TRUE(shown);
    }

    static QStringList Rows(TfrmAccCustomMonth &form)
    {
        QStringList rows;
        for (int r : {1, 2, 12})
            rows << form.GridMain->Cells(TfrmAccCustomMonth::colStart, r) + QLatin1Char('|')
                        + form.GridMain->Cells(TfrmAccCustomMonth::colEnd, r);
        return rows;
    }
};

QStringList MonthsOf(int year)
{
    return {QStringLiteral("%1-01-01|%1-01-31").arg(year), QStringLiteral("%1-02-01|%1-02-%2").arg(year).arg(QDate(year, 3, 1).addDays(-1).day()),
            QStringLiteral("%1-12-01|%1-12-31").arg(year)};
}

} // namespace

TEST_F(NewSetPeriods, ThePeriodsAreTheLoginYears)
{
    QStringList listed, generated;
    ASSERT_NO_FATAL_FAILURE(InPeriodsWindow([&](TfrmAccCustomMonth &form) {
        listed = Rows(form);
        form.bbAutCreate->click();
        generated = Rows(form);
    }));
    EXPECT_EQ(listed, MonthsOf(kLoginYear));
    EXPECT_EQ(generated, listed);
    EXPECT_EQ(Scalar(QStringLiteral("select StartDate from AAAAAGH where period = 1")), QStringLiteral("%1-01-01").arg(kLoginYear));

    // Saved, they are the operator's and follow no login any more.
    ASSERT_NO_FATAL_FAILURE(InPeriodsWindow([](TfrmAccCustomMonth &form) {
        TMessageFormScript yes({QStringLiteral("myok")});
        form.bbYes->click();
        EXPECT_EQ(yes.Shown.value(0).Text, QStringLiteral("你确定要保存所有的更改？"));
    }));
    EXPECT_EQ(Scalar(QStringLiteral("select Value from AAAAAHJ where Name = 'PeriodsFollowLogin'")), QStringLiteral("0"));
}
