#pragma once
// Dates typed into date boxes the way they are shown, separators included.

class QApplication;

// Makes every date and time box of the application take a separator typed at the start of
// a section as already passed: after a full year the box has moved on to the month by
// itself, so the "-" of "2026-04-08" must not move it on once more, to the day. A box shown
// with one-digit months or days ("2026年3月25日") takes typed digits and separators here, a
// section ending where no digit more makes a valid month or day, so that "20260325",
// "2026-3-25" and "2026/03/25" are all that date.
void InstallDateTyping(QApplication &app);
