/* libMerSAPI.so: the bank-API library's stand-in. Answers come from MerSAPI.scenario beside
 * it, keyed by service name; calls are journalled to MerSAPI.journal (see ScriptedLibrary.h). */
#include "ScriptedLibrary.h"

#include <stdio.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT int MerInit(const char *storeUid, const char *appKey)
{
    char request[1024];
    snprintf(request, sizeof request, "%s&%s", storeUid ? storeUid : "", appKey ? appKey : "");
    ScriptedAnswer((void *)&MerInit, "MerSAPI", "MerInit", request);
    return 0;
}

EXPORT const char *MerDoApi(const char *service, const char *params, const char *extra)
{
    (void)extra;
    return ScriptedAnswer((void *)&MerInit, "MerSAPI", service ? service : "", params);
}
