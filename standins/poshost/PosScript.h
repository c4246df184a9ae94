/* A point-of-sale host's use of the plug-in, as a script of export calls. */
#ifndef POSSCRIPT_H
#define POSSCRIPT_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Called after every export call, to let the host check its own state. */
typedef void (*TAfterCall)(FILE *out);

/* Runs the commands in words[0..count) against the loaded library and writes one line
 * per call to out, "NAME<TAB>result". Commands:
 *   pay ORDER WAY AMOUNT DISCOUNTABLE   CodeBarPay
 *   opay ORDER AMOUNT | wxpay ORDER AMOUNT
 *   cancel RESULT AMOUNT | ocancel RESULT AMOUNT   ("@" stands for the last pay result)
 *   again      prints the last pay result text once more, through the pointer received
 *   cfg | version
 * A text argument "-" passes NULL, "hex:..." passes the bytes written in hex (GBK texts).
 * Returns 0, or 2 for an unknown command or a missing export. */
int RunPosScript(void *library, int count, char **words, FILE *out, TAfterCall after);

#ifdef __cplusplus
}
#endif

#endif
