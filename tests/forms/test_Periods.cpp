// Accounting periods, the period dialog and the date window against the demonstration set.

#include "FormsTest.h"

#include "AccountingPeriods.h"
#include "NumberRoutines.h"
#include "StoredParameter.h"
#include "StringExGrid.h"
#include "uAccCustomMonth.h"
#include "uMessageForm.h"
#include "uSelectDateWindow.h"

using Periods = FormsTest;

TEST_F(Periods, DatesAndPeriodOfADateFromTheServer)
{
    // Both strings start non-empty so the emptiness checks below prove that a failing
    // GetPeriodDates clears its outputs rather than leaving them as they were.
    QString start = QStringLiteral("x"), end = QStringLiteral("y");
    // The demonstration set has no periods yet: no range, and no made-up one.
    ExecAsServer(QStringLiteral("DELETE FROM AAAAAGH"));
    // With the period table emptied, period 2 has no row, so the call fails.
    EXPECT_FALSE(GetPeriodDates(2, start, end));
    EXPECT_TRUE(start.isEmpty() && end.isEmpty());
    // PeriodOfDate answers 0 for a date no period covers, and GetAccountingYear answers -1 when
    // there are no periods at all.
    EXPECT_EQ(PeriodOfDate(QStringLiteral("2024-02-29")), 0);
    EXPECT_EQ(GetAccountingYear(), -1);

    ASSERT_TRUE(LoadCustomPeriods());   // calendar months of the working date's year, 2024
    // The cases cover the first period, the leap-year February with 29 days, and the last period.
    const struct { int period; const char *start, *end; } cases[] = {
        {1, "2024-01-01", "2024-01-31"}, {2, "2024-02-01", "2024-02-29"}, {12, "2024-12-01", "2024-12-31"}};
    for (const auto &c : cases) {
        EXPECT_TRUE(GetPeriodDates(c.period, start, end)) << c.period;
        EXPECT_EQ(start, QLatin1String(c.start));
        EXPECT_EQ(end, QLatin1String(c.end));
    }
    // Periods 0 and 13 lie outside 1 to 12, so both calls fail.
    EXPECT_FALSE(GetPeriodDates(0, start, end));
    EXPECT_FALSE(GetPeriodDates(13, start, end));
    // This checks the outputs of the call for period 13.
    EXPECT_TRUE(start.isEmpty() && end.isEmpty());
    EXPECT_EQ(PeriodOfDate(QStringLiteral("2024-02-29")), 2);
    // 2025-01-01 falls after period 12 ends on 2024-12-31, so no period holds it.
    EXPECT_EQ(PeriodOfDate(QStringLiteral("2025-01-01")), 0);
    // The unpadded month is not accepted and gives 0, so callers must pass yyyy-MM-dd text.
    EXPECT_EQ(PeriodOfDate(QStringLiteral("2024-2-29")), 0);
    EXPECT_EQ(GetAccountingYear(), 2024);

    // Another workstation's change is seen by the next question.
    // A year that starts in July: period 7 starts on 2025-01-01.
    for (int m = 1; m <= 12; ++m) {
        // Worked example: m = 1 gives 2024-07-01 to 2024-07-31, m = 7 gives 2025-01-01 to
        // 2025-01-31, and m = 12 gives 2025-06-01 to 2025-06-30. Adding one month and taking off
        // one day always lands on the month's last day.
        const QDate first = QDate(2024, 7, 1).addMonths(m - 1);
        // The first arg fills %1 and %2 with the two dates, and the second fills %3 with the
        // period number.
        ExecAsServer(QStringLiteral("UPDATE AAAAAGH SET StartDate = '%1', EndDate = '%2' WHERE period = %3")
                 .arg(DateText(first), DateText(first.addMonths(1).addDays(-1)))
                 .arg(m));
    }
    // For periods running from 2024-07 to 2025-06, the year answered is 2025, not the year of
    // period 1.
    EXPECT_EQ(GetAccountingYear(), 2025);
    // 2025-06-30 is the last day of period 12.
    EXPECT_EQ(PeriodOfDate(QStringLiteral("2025-06-30")), 12);
}

TEST_F(Periods, DialogCascadesByEndDateAndByDaysSavesAndReadsBack)
{
    // With the table emptied, FormCreate fills calendar months, so row n holds period n.
    ExecAsServer(QStringLiteral("DELETE FROM AAAAAGH"));
    TfrmAccCustomMonth form;
    form.FormCreate();
    TStringExGrid &g = *form.GridMain;
    ASSERT_EQ(g.Cells(TfrmAccCustomMonth::colStart, 2), QStringLiteral("2024-02-01"));
    EXPECT_EQ(g.Cells(TfrmAccCustomMonth::colDays, 2), QStringLiteral("29"));

    // By end date: period 1 ends on the 25th of February; the later periods follow, keeping their days.
    g.SetCells(TfrmAccCustomMonth::colEnd, 1, QStringLiteral("2024-02-25"));
    // Worked example: period 1 starts 2024-01-01, and ending it on 2024-02-25 gives 31 + 25 = 56
    // days. Row 2 then starts the next day and keeps its 29 days, ending on 2024-02-26 + 28 =
    // 2024-03-25.
    EXPECT_TRUE(form.CheckCell(TfrmAccCustomMonth::colEnd, 1));
    EXPECT_EQ(g.Cells(TfrmAccCustomMonth::colDays, 1), QStringLiteral("56"));
    EXPECT_EQ(g.Cells(TfrmAccCustomMonth::colStart, 2), QStringLiteral("2024-02-26"));
    EXPECT_EQ(g.Cells(TfrmAccCustomMonth::colEnd, 2), QStringLiteral("2024-03-25"));   // 29 days
    // By days: period 3 gets 10 days.
    g.SetCells(TfrmAccCustomMonth::colDays, 3, QStringLiteral("10天"));
    // The trailing character is stripped, so the cell is rewritten as plain digits.
    EXPECT_TRUE(form.CheckCell(TfrmAccCustomMonth::colDays, 3));
    EXPECT_EQ(g.Cells(TfrmAccCustomMonth::colDays, 3), QStringLiteral("10"));
    // Period 3 starts 2024-03-26 after the first cascade; 10 days end it on 2024-04-04, and period
    // 4 starts on the next day.
    EXPECT_EQ(g.Cells(TfrmAccCustomMonth::colEnd, 3), QStringLiteral("2024-04-04"));
    EXPECT_EQ(g.Cells(TfrmAccCustomMonth::colStart, 4), QStringLiteral("2024-04-05"));

    {
        // The script collects every message shown while it lives, so they can be counted and read.
        TMessageFormScript script;
        g.SetCells(TfrmAccCustomMonth::colEnd, 5, QStringLiteral("2024-13-01"));
        EXPECT_FALSE(form.CheckCell(TfrmAccCustomMonth::colEnd, 5));
        g.SetCells(TfrmAccCustomMonth::colDays, 5, QStringLiteral("0"));
        EXPECT_FALSE(form.CheckCell(TfrmAccCustomMonth::colDays, 5));
        // Each failed check shows exactly one message, in the order the checks ran.
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请输入正确的日期。"));
        EXPECT_EQ(script.Shown[1].Text, QStringLiteral("请输入正确的天数。"));
        // An end before the start is replaced by start + days - 1, and the check fails.
        g.SetCells(TfrmAccCustomMonth::colDays, 5, QStringLiteral("30"));
        g.SetCells(TfrmAccCustomMonth::colEnd, 5, QStringLiteral("2020-01-01"));
        EXPECT_FALSE(form.CheckCell(TfrmAccCustomMonth::colEnd, 5));
        // Worked example: 30 days means the start plus 29 days. Once the cell holds that end, a
        // second check passes.
        EXPECT_EQ(g.Cells(TfrmAccCustomMonth::colEnd, 5), DateText(QDate::fromString(g.Cells(TfrmAccCustomMonth::colStart, 5), Qt::ISODate).addDays(29)));
        EXPECT_TRUE(form.CheckCell(TfrmAccCustomMonth::colEnd, 5));
    }

    // Index 2 holds the text "3". The save stores it as OpenPeriod, and a fresh dialog shows it
    // again.
    form.cbx1->setCurrentIndex(2);
    {
        // The script answers the save's confirmation with "myok", so the save goes on.
        TMessageFormScript script({QStringLiteral("myok")});
        form.bbYesClick();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("你确定要保存所有的更改？"));
    }
    EXPECT_TRUE(form.Saved());
    // These are read straight from the server table and match the cascaded grid values.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = 4")), QStringLiteral("2024-04-05"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT EndDate FROM AAAAAGH WHERE period = 1")), QStringLiteral("2024-02-25"));
    EXPECT_EQ(StoredParameter(QStringLiteral("OpenPeriod")), QStringLiteral("3"));
    QString start, end;
    // GetPeriodDates sees the saved end at once.
    EXPECT_TRUE(GetPeriodDates(3, start, end));
    EXPECT_EQ(end, QStringLiteral("2024-04-04"));

    // A fresh dialog shows what the server holds.
    TfrmAccCustomMonth again;
    again.FormCreate();
    EXPECT_EQ(again.GridMain->Cells(TfrmAccCustomMonth::colStart, 2), QStringLiteral("2024-02-26"));
    EXPECT_EQ(again.cbx1->currentText(), QStringLiteral("3"));
}

TEST_F(Periods, RefusedSaveSaysSo)
{
    ExecAsServer(QStringLiteral("DELETE FROM AAAAAGH"));
    TfrmAccCustomMonth form;
    form.FormCreate();
    // Periods that overlap are refused by the server.
    form.GridMain->SetCol(TfrmAccCustomMonth::colEnd);
    form.GridMain->SetRow(12);
    // Writing the cell directly skips CheckCell, so no cascade runs. Period 5 then starts on
    // 2024-03-01, inside periods 3 and 4.
    form.GridMain->SetCells(TfrmAccCustomMonth::colStart, 5, QStringLiteral("2024-03-01"));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        form.bbYesClick();
        // The first message is the confirmation answered "myok", and the second is the server's
        // refusal.
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_TRUE(script.Shown[1].Text.contains(QStringLiteral("未能保存"))) << script.Shown[1].Text.toStdString();
    }
    EXPECT_FALSE(form.Saved());

}

TEST_F(Periods, DateWindowHandsBackThePickersAndRemembers)
{
    ExecAsServer(QStringLiteral("DELETE FROM AAAAAGH"));
    LoadCustomPeriods();
    // Period 2 is the current period, so the window opens on 2024-02-01 to 2024-02-29.
    ASSERT_TRUE(SetState::Write(QStringLiteral("period"), QStringLiteral("2")));
    // This clears anything the window kept from earlier runs, so the first opening shows the
    // period's dates.
    ResetSelectDateMemory();
    QString start, end;
    // The hook acts in place of a user: it checks the opening dates, moves the start, ticks
    // CheckBox1 and cancels.
    SetSelectDateHook([](TfrmSelectDateWindow &w) {
        EXPECT_EQ(w.DateTime1->date(), QDate(2024, 2, 1));
        EXPECT_EQ(w.DateTime2->date(), QDate(2024, 2, 29));
        w.DateTime1->setDate(QDate(2024, 2, 10));
        w.CheckBox1->setChecked(true);
        w.reject();
    });
    // The window was cancelled, so the call answers false, yet the pickers' dates are still handed
    // back.
    EXPECT_FALSE(SelectDateRange(QStringLiteral("选择日期段"), start, end));
    EXPECT_EQ(start, QStringLiteral("2024-02-10"));
    EXPECT_EQ(end, QStringLiteral("2024-02-29"));
    // The second opening finds the tick and the moved start kept from the cancelled one. An empty
    // caption is accepted.
    SetSelectDateHook([](TfrmSelectDateWindow &w) {
        EXPECT_TRUE(w.CheckBox1->isChecked());
        EXPECT_EQ(w.DateTime1->date(), QDate(2024, 2, 10));
        w.accept();
    });
    EXPECT_TRUE(SelectDateRange(QString(), start, end));
    // The hook and the memory are cleared so later tests open the real window from a clean state.
    SetSelectDateHook(nullptr);
    ResetSelectDateMemory();
}
