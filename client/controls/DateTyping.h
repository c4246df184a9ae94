#pragma once
// Dates typed into date boxes the way they are shown, separators included.

class QApplication;

// Makes every date and time box of the application take a separator typed at the start of
// a section as already passed: after a full year the box has moved on to the month by
// itself, so the "-" of "2026-04-08" must not move it on once more, to the day.
void InstallDateTyping(QApplication &app);
