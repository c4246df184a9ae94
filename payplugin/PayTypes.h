#pragma once
// The channels a payment kind can take, as stored ("AliPay_Mod", "WeiXPay_Mod").

#include <QString>

enum TAliPayMod : unsigned char { amAliPay = 0, amIWX = 1, amLC = 2, amAbcSz = 3 };
enum TWeiXinPayMod : unsigned char { wmWeiXin = 0, wmIWX = 1, wmLC = 2, wmABCSZ = 3 };

// Name of a channel mode as the settings dialog shows it.
QString PayModName(int mode);

// Pay ways of the pay context.
inline const QString kAliPay = QStringLiteral("AliPay");
inline const QString kWeiXinPay = QStringLiteral("WeiXinPay");
inline const QString kWOS = QStringLiteral("WOS");
inline const QString kIWX = QStringLiteral("IWX");

// The bank channel has no transport: it cannot be chosen, and a setting naming it pays nothing.
inline const QString kAbcNoTransport = QStringLiteral("苏州农行通道尚未接通，不能使用，请选择其他支付通道！");
