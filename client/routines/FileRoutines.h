#pragma once
// File routines of the client: unpacking an archive, deleting, downloading one file, and the
// desktop's calculator.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;

// Extracts every file of a zip archive into folder (sub-folders recreated, files replaced),
// with the password for protected entries when one is given; hourglass cursor meanwhile.
// False on any error, without a message; nothing is written outside folder.
bool UnzipTo(const QString &archive, const QString &folder, const QString &password = QString());
// A file, or a folder with everything in it; true when it is gone.
bool DeleteFileOrFolder(const QString &path);

// Asks where to save a file in Qt's own dialog (the same on every desktop, and one a test can
// drive) with Chinese labels; empty when cancelled. A name without the suffix gets it. When
// `exec` is set it runs the dialog in place of its exec(): tests answer there.
QString AskSaveFileName(const QString &caption, const QString &suggested, const QString &filter, const QString &suffix,
                        const std::function<int(QFileDialog &)> &exec = {});

// Downloads address into folder as fileName, with a progress window; when folder already
// holds the file, the server sends it only when its copy is newer. True when the download
// succeeded (also when nothing newer was there).
bool DownloadFile(const QString &address, const QString &folder, const QString &fileName);

// The progress window of DownloadFile.
class TDownloadDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TDownloadDialog(const QString &address, const QString &target, QWidget *parent = nullptr);
    void SetProgress(qint64 received, qint64 total, double bytesPerSecond);

    QLabel *lblFile, *lblFrom, *lblTo, *lblProgress, *lblRate, *lblRemaining;
    QProgressBar *Progress;
    QPushButton *btnCancel;
};

// The calculator programs looked for, in order of preference.
QStringList CalculatorPrograms();
// Brings the desktop's calculator up; when none is installed (or it cannot start) says so.
void RunCalculator();
