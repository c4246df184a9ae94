// Build step: packs the home page's files into its password-protected archive.
//   MakePageArchive ARCHIVE PASSWORD FOLDER-IN-ARCHIVE FILE...
// Each file goes into FOLDER-IN-ARCHIVE under its own name, protected with AES-256.

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s ARCHIVE PASSWORD FOLDER FILE...\n", argv[0]);
        return 2;
    }
    int error = 0;
    zip_t *archive = zip_open(argv[1], ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        std::fprintf(stderr, "%s: cannot create (libzip error %d)\n", argv[1], error);
        return 1;
    }
    const std::string folder = argv[3];
    zip_dir_add(archive, (folder + "/").c_str(), ZIP_FL_ENC_UTF_8);
    for (int i = 4; i < argc; ++i) {
        const char *path = argv[i];
        const char *slash = std::strrchr(path, '/');
        const std::string name = folder + "/" + (slash ? slash + 1 : path);
        zip_source_t *source = zip_source_file(archive, path, 0, -1);
        zip_int64_t index = -1;
        if (source) {
            index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0)
                zip_source_free(source);   // still ours when it was not added
        }
        if (index < 0 || zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, argv[2]) != 0) {
            std::fprintf(stderr, "%s: %s\n", path, zip_strerror(archive));
            zip_discard(archive);
            return 1;
        }
    }
    if (zip_close(archive) != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], zip_strerror(archive));
        zip_discard(archive);
        return 1;
    }
    return 0;
}
