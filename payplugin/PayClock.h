#pragma once
// The plug-in's clock for its waits. KELPAY_TIME_SCALE (a positive factor, read only here)
// shortens every pause and network time-out, so that tests run a full poll in milliseconds.

// Sleeps ms milliseconds of scaled time on the calling thread, processing nothing.
void PaySleep(int ms);
// A network time-out of ms milliseconds in scaled time; never below two seconds, so that a
// loopback peer on a busy machine still has time to answer.
int PayTimeout(int ms);
