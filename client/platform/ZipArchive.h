#pragma once
// Reading zip archives (libzip): every entry extracted into one folder, with an optional
// password for entries under traditional zip encryption.

#include <QString>

// Extracts every entry of the archive into folder, recreating sub-folders. The entries are
// first written into a fresh folder beside the target and moved into place only when all of
// them came out whole; files of the same name in the target are replaced. Refused, with
// nothing written to the target: an entry whose name holds "..", is absolute or names a
// drive, a symbolic link, a wrong password, a damaged archive, a target path that passes
// through a symbolic link. error (when given) says why.
bool ExtractZipArchive(const QString &archive, const QString &folder, const QString &password,
                       QString *error = nullptr);
