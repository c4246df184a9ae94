#pragma once
// What the exports do, in Qt terms; the C boundary (GBK texts, lifetime of the returned
// text, the Qt application) is the exports' own.

#include <QString>

QString RunCodeBarPay(const QString &orderNo, const QString &payWay, int amount, quint32 discountable);
int RunCancelPay(const QString &payResult, int amount);
void RunShowCfg();
void RunShowVersion();

// The folder of the plug-in library, where its settings lie.
QString PluginFolder();
