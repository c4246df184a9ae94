/*
 * Serves answers from a per-library scenario file and records each call in a journal file, both
 * found next to the library that holds anchor. The n-th answer for a key is chosen by counting
 * that key's earlier lines in the journal, so numbering survives the library being unloaded. Each
 * answer lives in the static buffer until the next call.
 */
#define _GNU_SOURCE
#include "ScriptedLibrary.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Freed and replaced on each call, which is why an answer holds only until the next one. */
static char *answer;

static int Path(void *anchor, const char *stem, const char *suffix, char *path, size_t size)
{
    Dl_info info;
    if (dladdr(anchor, &info) == 0 || info.dli_fname == NULL)
        return 0;
    const char *slash = strrchr(info.dli_fname, '/');
    const int folder = slash ? (int)(slash - info.dli_fname) : 1;
    /* A library path without '/' gives "./" plus stem and suffix. A result that would not fit in
       size returns 0. */
    return snprintf(path, size, "%.*s/%s%s", folder, slash ? info.dli_fname : ".", stem, suffix) < (int)size;
}

/* Lines of the file that begin with KEY<TAB>; with pick >= 0 the pick-th one's rest is kept. */
static int CountKeyLines(const char *path, const char *key, int pick, char **kept)
{
    FILE *file = fopen(path, "r");
    if (file == NULL)
        return 0;
    const size_t keyLength = strlen(key);
    char *line = NULL;
    size_t capacity = 0;
    int count = 0;
    while (getline(&line, &capacity, file) > 0) {
        if (strncmp(line, key, keyLength) != 0 || line[keyLength] != '\t')
            continue;
        /* The kept line is replaced up to the pick-th match and then left alone. With pick 2 and
           only two matching lines, the second one is kept. */
        if (kept && (pick < 0 || count <= pick)) {
            free(*kept);
            *kept = strdup(line + keyLength + 1);
            (*kept)[strcspn(*kept, "\r\n")] = 0;
        }
        ++count;
    }
    free(line);
    fclose(file);
    return count;
}

const char *ScriptedAnswer(void *anchor, const char *stem, const char *key, const char *request)
{
    char scenario[4096], journal[4096];
    free(answer);
    answer = NULL;
    if (!Path(anchor, stem, ".scenario", scenario, sizeof scenario) || !Path(anchor, stem, ".journal", journal, sizeof journal))
        return "";
    /* The journal is appended only after this count, so asked equals the number of earlier calls
       with this key, which is the 0-based answer index. */
    const int asked = CountKeyLines(journal, key, -1, NULL);
    CountKeyLines(scenario, key, asked, &answer);
    FILE *file = fopen(journal, "a");
    if (file) {
        fprintf(file, "%s\t%s\n", key, request ? request : "");
        fclose(file);
    }
    return answer ? answer : "";
}
