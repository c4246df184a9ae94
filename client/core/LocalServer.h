#pragma once
// The application server of this computer: its port, its data folder and starting it when
// none answers.

#include <QString>

// The port of every server this client reaches: LEDRA_PORT, as ./run reads it, else 2211.
quint16 ServerPort();
// The default data folder of VornServerAll (where it keeps its databases and its lock).
QString LocalServerDataFolder();
// Digits and dots only, with exactly three dots.
bool IsIPAddress(const QString &text);
// "本地计算机", "localhost" in any case or "127.0.0.1".
bool IsLocalServerName(const QString &text);
bool ServerAnswers(const QString &host, quint16 port, int timeoutMs = 300);
// For a local server name, starts VornServerAll from the program's folder on the default data
// folder when no server answers, and waits until it does. A lock in the data folder makes
// two clients starting at once start one server. False when no local server could be had;
// true at once for other names.
bool LaunchLocalServer(const QString &serverName);
