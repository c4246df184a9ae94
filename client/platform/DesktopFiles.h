#pragma once
// Handing files to the desktop: which program the desktop would use for a file type, and
// opening a file with that program. Both go through replaceable functions so that tests
// can pretend a program is (or is not) installed without starting one.

#include <QString>
#include <functional>
#include <stdexcept>

// The desktop entry registered for a MIME type (e.g. "libreoffice-calc.desktop"), empty
// when none is; asks xdg-mime.
QString DefaultApplicationFor(const QString &mimeType);
// Opens the file with the desktop's program for its type; false and the user's message on
// failure (a missing folder, a missing file, or no program that opened it).
bool OpenWithDesktop(const QString &fileName, QString *error = nullptr);

using TApplicationQuery = std::function<QString(const QString &mimeType)>;
using TDesktopOpener = std::function<bool(const QString &fileName)>;
// Replace the two routines (an empty function restores the real one); returns the previous one.
TApplicationQuery SetApplicationQuery(TApplicationQuery query);
TDesktopOpener SetDesktopOpener(TDesktopOpener opener);

// Raised when an automation stand-in cannot be created or cannot do its work.
class EAutomationError : public std::runtime_error {
public:
    explicit EAutomationError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A file name for a document the user is to see: in the temporary folder, named after the
// document (characters a file name cannot hold replaced), made unique, with the suffix.
QString NewDocumentPath(const QString &name, const QString &suffix);
