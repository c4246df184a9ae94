#pragma once
// Who the program is (build, database version, deployment mode, title) and where it runs.

#include <QDateTime>
#include <QString>
#include <QStringList>

// "Build 9.23".
QString GetVersionText();
// The database version this client speaks: "CW9.23" (product code "CW").
QString ClientDBVersion();
QString ProductCode();

// The deployment mode letter of this run: 'w' until set from the command line.
QChar DeploymentMode();
void SetDeploymentMode(QChar mode);
// The letter of a command line: the second argument's second character when it starts with
// "-", lower-cased; 'w' otherwise.
QChar ModeFromArguments(const QStringList &arguments);
// "单机版", "网络版", "远程版", "WEB版", the cloud name for 'y'; empty for other letters.
QString GetModeName(QChar mode);
QString GetModeName();
// "《FerroLedra》" + mode name + "(" + build text + ")".
QString ProductLineText();
// True when a database version such as "CW9.30" is newer than this client's.
bool IsNewerVersion(const QString &version);

QString GetExeName();
// With a trailing separator.
QString GetExeDir();
// The folder where the client unpacks what it shows (the home page), with a trailing
// separator: the system's folder for temporary files.
QString GetSystemDir();
// "FerroClientCW.ico" beside the program when it is there, else the built-in icon, as the
// application's icon.
void LoadAppIcon();
// The icon file LoadAppIcon looks for beside the program.
QString AppIconFileName();
// The program file's last-write time; invalid for a missing file.
QDateTime GetFileDate(const QString &fileName);
// Empty when it cannot be read.
QString GetLocalComputerName();
// The last address the computer's host name resolves to; empty when the lookup fails.
QString GetLocalIP();
