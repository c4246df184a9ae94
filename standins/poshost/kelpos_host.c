/* kelpos-host: a point-of-sale host without Qt. It loads the plug-in by path, runs the
 * export calls given as arguments (see PosScript.h) and, after each, reports whether a Qt
 * application object is left in the process and whether its working folder moved.
 *   kelpos-host LIBRARY COMMAND... */

#include "PosScript.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static char startFolder[PATH_MAX];

static void CheckProcess(FILE *out)
{
    /* QCoreApplication's instance pointer, if Qt is loaded at all. */
    void **self = (void **)dlsym(RTLD_DEFAULT, "_ZN16QCoreApplication4selfE");
    char folder[PATH_MAX];
    const int moved = getcwd(folder, sizeof folder) == NULL || strcmp(folder, startFolder) != 0;
    fprintf(out, "process\tqapp=%s cwd=%s\n", self && *self ? "present" : "none", moved ? "moved" : "same");
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: kelpos-host LIBRARY COMMAND...\n");
        return 1;
    }
    if (getcwd(startFolder, sizeof startFolder) == NULL)
        return 1;
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    return RunPosScript(library, argc - 2, argv + 2, stdout, CheckProcess);
}
