#pragma once
// Blocking HTTP for the payment channels, on the calling thread. Cookies that a peer sets
// are kept for the life of the client (one export call). https addresses are verified.

#include "PayText.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

struct TPayHttpReply {
    bool ok = false;  // a 2xx answer arrived in time
    QByteArray body;
    QString error;    // why not, for the log and the cashier
};

class TPayHttpClient {
public:
    // Time-outs in milliseconds of the plug-in's clock.
    TPayHttpClient(int connectTimeout, int readTimeout);

    TPayHttpReply PostForm(const QUrl &url, const TFormFields &fields);
    TPayHttpReply Get(const QUrl &url);
    TPayHttpReply PostJson(const QUrl &url, const QByteArray &body);

private:
    TPayHttpReply Wait(QNetworkReply *reply);

    QNetworkAccessManager m_manager;
    int m_connectTimeout;
    int m_readTimeout;
};

// A member of a JSON reply as text (numbers in their shortest form); empty when missing.
QString JsonField(const QJsonObject &reply, const char *name);
// The reply text as a JSON object; false when it is none.
bool ParseJsonObject(const QByteArray &text, QJsonObject *object);

// A JSON object written without blanks, members in the given order, values as strings.
QString JsonObjectText(const TFormFields &members);
