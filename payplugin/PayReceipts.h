#pragma once
// The lines of the three receipts; `now` is the time they show.

#include <QString>
#include <QStringList>

struct TReceiptFacts {
    QString orderTitle, payer, payId, payWay, paymoney, now;
    qint64 fen = 0;  // the order's amount
};

QStringList PaymentReceiptLines(const TReceiptFacts &facts);
QStringList LcReceiptLines(const TReceiptFacts &facts);
QStringList RefundReceiptLines(const TReceiptFacts &facts);
