/*
 * Drives a loaded plug-in the way a till would. RunPosScript first resolves all seven exports,
 * then walks the words as commands, each taking a fixed number of following words as arguments. It
 * prints one line per call. The text pointer returned by the last pay call is kept in last, so
 * "again" and "@" reuse the library's own pointer. After each command the host's callback may add
 * its own check line.
 */
#include "PosScript.h"

#include "KelPaydll.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

/* Decoded "hex:" arguments live until the end of the run. */
static char *TextArg(const char *word)
{
    /* "-" becomes NULL, and any other word without "hex:" is copied unchanged. */
    if (strcmp(word, "-") == 0)
        return NULL;
    if (strncmp(word, "hex:", 4) != 0)
        return strdup(word);
    const char *hex = word + 4;
    /* Two hex digits make one byte, so "hex:4142" gives the bytes 0x41 0x42, and an odd final
       digit is ignored. */
    size_t n = strlen(hex) / 2;
    char *bytes = calloc(n + 1, 1);
    for (size_t i = 0; i < n; ++i) {
        char pair[3] = {hex[2 * i], hex[2 * i + 1], 0};
        bytes[i] = (char)strtol(pair, NULL, 16);
    }
    return bytes;
}

int RunPosScript(void *library, int count, char **words, FILE *out, TAfterCall after)
{
    TCodeBarPay codeBarPay = (TCodeBarPay)dlsym(library, "CodeBarPay");
    TOrderPay oPay = (TOrderPay)dlsym(library, "OPay");
    TOrderPay weiXinPay = (TOrderPay)dlsym(library, "WeiXinPay");
    TCancelPay cancelPay = (TCancelPay)dlsym(library, "CancelPay");
    TCancelPay oCancelPay = (TCancelPay)dlsym(library, "OCancelPay");
    TShowCfg showCfg = (TShowCfg)dlsym(library, "ShowCfg");
    TShowVersion showVersion = (TShowVersion)dlsym(library, "ShowVersion");
    if (!codeBarPay || !oPay || !weiXinPay || !cancelPay || !oCancelPay || !showCfg || !showVersion) {
        fprintf(out, "error\tmissing export\n");
        return 2;
    }

    const char *last = "";
    char *owned[256];
    int ownedCount = 0;
    int status = 0;
    for (int i = 0; i < count && status == 0; ++i) {
        const char *command = words[i];
        /* The next two words are decoded whatever the command is, even when they are numbers or
           the following command, so that a and b are ready for any command. */
        char *a = i + 1 < count ? TextArg(words[i + 1]) : NULL;
        char *b = i + 2 < count ? TextArg(words[i + 2]) : NULL;
        if (ownedCount < 254) {
            owned[ownedCount++] = a;
            owned[ownedCount++] = b;
        }
        /* When too few words remain, "pay" matches no branch and is reported as an unknown
           command, which ends the run. */
        if (strcmp(command, "pay") == 0 && i + 4 < count) {
            last = codeBarPay(a, b, atoi(words[i + 3]), (unsigned)strtoul(words[i + 4], NULL, 10));
            fprintf(out, "pay\t%s\n", last);
            i += 4;
        } else if ((strcmp(command, "opay") == 0 || strcmp(command, "wxpay") == 0) && i + 2 < count) {
            last = (command[0] == 'o' ? oPay : weiXinPay)(a, atoi(words[i + 2]));
            fprintf(out, "%s\t%s\n", command, last);
            i += 2;
        } else if ((strcmp(command, "cancel") == 0 || strcmp(command, "ocancel") == 0) && i + 2 < count) {
            /* "@" passes the pointer from the last pay call; if no pay has run yet, that is an
               empty text. */
            const char *result = a && strcmp(a, "@") == 0 ? last : a;
            int refunded = (command[0] == 'o' ? oCancelPay : cancelPay)(result, atoi(words[i + 2]));
            fprintf(out, "%s\t%d\n", command, refunded);
            i += 2;
        } else if (strcmp(command, "again") == 0) {
            fprintf(out, "again\t%s\n", last);
        } else if (strcmp(command, "cfg") == 0) {
            /* The four arguments are fixed values; only the return code is printed. */
            fprintf(out, "cfg\t%d\n", showCfg(1, 2, 3, 4));
        } else if (strcmp(command, "version") == 0) {
            showVersion();
            fprintf(out, "version\tdone\n");
        } else {
            fprintf(out, "error\tunknown command %s\n", command);
            status = 2;
        }
        /* The callback runs after every command, including the unknown one that stops the loop. */
        if (after)
            after(out);
        fflush(out);
    }
    /* The decoded arguments are freed only here, so pointers into them stay valid across every
       call in the run. */
    for (int k = 0; k < ownedCount; ++k)
        free(owned[k]);
    return status;
}
