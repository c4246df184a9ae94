#pragma once
// The account set's twelve accounting periods: the boundary dates read from the server on
// every question, so that a change made on another workstation is seen at once.

#include <QString>

// Index 1..13: the starts of periods 1..12, and the day after the end of period 12.
extern QString PeriodStartDates[14];
// Index 1..12: the end dates as the server holds them.
extern QString PeriodEndDates[13];

// Reads the twelve periods into the tables (left empty when the server has none).
void LoadPeriodTable();
// The dates of a period as "YYYY-MM-DD". False, with both texts empty, for a period
// outside 1..12 or one whose dates the server does not hold.
bool GetPeriodDates(int period, QString &start, QString &end);
// The period 1..12 holding the date; 0 when none does or the text is no valid date.
int PeriodOfDate(const QString &date);
// The current period's dates; with no current period (or no dates) both become the
// working date and the result is False.
bool GetCurrentPeriodDates(QString &start, QString &end);
// The year of period 7's start; -1 when it cannot be read.
int GetAccountingYear();
// Makes sure the server holds twelve periods (calendar months of the working date's year
// for missing ones, and for all of a new set's until its periods are saved or its books
// opened). Always True.
bool EnsureDefaultPeriods();
bool LoadCustomPeriods();
