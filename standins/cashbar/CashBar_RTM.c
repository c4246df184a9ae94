/* libCashBar_RTM.so: the payment terminal library's stand-in. The reply to a request comes
 * from CashBar_RTM.scenario beside it, keyed by the request's kind ("create sign",
 * "refund sign"); every call is journalled to CashBar_RTM.journal (see ScriptedLibrary.h). */
#include "ScriptedLibrary.h"

#include <stdio.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static void Note(const char *call)
{
    ScriptedAnswer((void *)&Note, "CashBar_RTM", call, "");
}

EXPORT void bootCashBarSDK(void) { Note("boot"); }
EXPORT void setNeedUICashBarSDK(int flag) { Note(flag ? "needUI1" : "needUI0"); }
EXPORT void quitCashBarSDK(void) { Note("quit"); }
EXPORT void cleanCashBarSDK(void) { Note("clean"); }

EXPORT const char *callCashBarSDKAndWaitResult(const char *request)
{
    char kind[32] = "";
    const char *colon = request ? strchr(request, ':') : NULL;
    if (colon && colon - request < (long)sizeof kind)
        snprintf(kind, sizeof kind, "%.*s", (int)(colon - request), request);
    return ScriptedAnswer((void *)&Note, "CashBar_RTM", kind, request);
}
