#pragma once
// The telephone login of the cloud mode: the telephone number and the cloud password are
// posted by HTTPS to the cloud login service, whose JSON answer says whether they are right.
// Certificates are always verified; a test may add its own authority (CloudLoginCaFile).

#include <QString>
#include <QUrl>

// The cloud login service: ClientConfig keys CloudLoginHost and CloudLoginPort.
QUrl CloudServiceUrl(const QString &path);
// The cloud application server put into the server box: ClientConfig key CloudServerHost.
QString CloudServerHost();

// Posts phone (up to its first "@") and password to /mfc_login/getInfo.htm. True when the
// answer's "result" is "ok"; otherwise false with the text to show in message.
bool PostCloudLogin(const QString &phone, const QString &password, QString &message);
