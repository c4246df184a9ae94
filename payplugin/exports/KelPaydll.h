/* The payment plug-in's exports, for the host programs that load libKelPaydll.so.
 * Texts are zero-terminated GBK; amounts are in fen. The text a pay call returns belongs to
 * the library and stays valid until the next call of CodeBarPay, OPay or WeiXinPay. */
#ifndef KELPAYDLL_H
#define KELPAYDLL_H

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*TShowVersion)(void);
typedef int (*TShowCfg)(int, int, int, int);
typedef int (*TCancelPay)(const char *payResult, int amount);
typedef const char *(*TOrderPay)(const char *orderNo, int amount);
typedef const char *(*TCodeBarPay)(const char *orderNo, const char *payWay, int amount, unsigned discountable);

#ifdef __cplusplus
}
#endif

#endif
