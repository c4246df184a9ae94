#pragma once
// Extraction of zip archives (traditional or AES protection) into a folder.

#include <QString>

// Extracts every file of the archive into the folder (made when missing), recreating its
// sub-folders and overwriting what is there; the password opens protected entries. An entry
// whose name is absolute or climbs out with ".." fails the whole extraction before anything
// is written. False on any error, without a message.
bool UnzipTo(const QString &archive, const QString &folder, const QString &password = QString());
