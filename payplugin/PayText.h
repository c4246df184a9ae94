#pragma once
// Small text routines of the payment plug-in: amounts, payment codes, pay results, forms.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Fen as yuan in the shortest decimal form: 1200 -> "12", 1234 -> "12.34", 1 -> "0.01".
QString YuanText(qint64 fen);
// A yuan text back to fen; false when it is no plain decimal amount.
bool FenOfYuan(const QString &yuan, qint64 *fen);

// The pay way a payment code belongs to, by the wallets' code ranges: WeChat Pay codes are
// 18 digits beginning 10 to 15, Alipay codes 16 to 24 digits beginning 25 to 30. Empty for
// anything else (also for anything that is not all digits).
QString PayWayOfCode(const QString &code);

// The pay id inside a pay result text: from the second character up to the first comma;
// when that comma stands at position 3 or earlier, or there is none, the rest from the
// second character, at most 255 characters.
QString PayIdOfResult(const QString &payResult);

// A pay id or trade number fit to be a record key and a request value: 1 to 64 letters,
// digits, "_" or "-".
bool IsPlainId(const QString &id);

// "yyyymmddhhnnss" of now, the order number of a pay call without one.
QString OrderNumberOfNow();
// The current date and time as log lines and receipts begin with them.
QString NowText();

using TFormFields = QList<QPair<QString, QString>>;
// An HTML form body: name=value pairs in order, each percent-encoded as UTF-8, joined by "&".
QByteArray FormEncode(const TFormFields &fields);
