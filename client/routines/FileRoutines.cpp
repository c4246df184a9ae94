/*
 * Wraps file chores for the client: unpacking a zip through ExtractZipArchive, removing a file or
 * folder tree, fetching one file over HTTP with a modal progress window, starting an installed
 * desktop calculator, and asking for a save path. DownloadFile builds a TDownloadDialog and feeds
 * it through SetProgress from the reply's downloadProgress signal. The reply's finished signal
 * accepts the dialog, so the dialog's event loop is what drives the transfer. Body bytes go to a
 * QSaveFile, so the target is replaced only when commit succeeds.
 */
#include "FileRoutines.h"

#include "ClientLog.h"
#include "ProgramIdentity.h"
#include "ZipArchive.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>

bool UnzipTo(const QString &archive, const QString &folder, const QString &password)
{
    // The wait cursor is restored whatever extraction returns; the error text is only logged,
    // never shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = ExtractZipArchive(archive, folder, password, &error);
    QApplication::restoreOverrideCursor();
    if (!ok)
        qCWarning(lcClient) << "archive" << archive << "not extracted:" << error;
    return ok;
}

bool DeleteFileOrFolder(const QString &path)
{
    const QFileInfo info(path);
    // A dangling symlink reports exists() as false yet can still be removed, so it is not treated
    // as missing.
    if (!info.exists() && !info.isSymLink())
        return false;
    // A link is removed itself, never what it points to.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

TDownloadDialog::TDownloadDialog(const QString &address, const QString &target, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DownloadDialog"));
    setWindowTitle(QStringLiteral("从服务器下载文件，请等候..."));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Each call adds a caption in column 0 and a value label in column 1 of the next row. It
    // returns the value label so SetProgress can update it later.
    const auto line = [&](const QString &caption, const QString &text) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto *label = new QLabel(text, this);
        grid->addWidget(label, row++, 1);
        return label;
    };
    lblFile = line(QStringLiteral("文件："), QFileInfo(target).fileName());
    lblFrom = line(QStringLiteral("从"), address);
    lblTo = line(QStringLiteral("到"), QFileInfo(target).path());
    Progress = new QProgressBar(this);
    grid->addWidget(new QLabel(QStringLiteral("进度："), this), row, 0);
    grid->addWidget(Progress, row++, 1);
    lblProgress = line(QStringLiteral("下载"), QString());
    lblRate = line(QStringLiteral("速度："), QString());
    lblRemaining = line(QStringLiteral("估计剩余时间："), QString());
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    grid->addWidget(btnCancel, row, 1, Qt::AlignRight);
    // Cancel rejects the dialog; DownloadFile then finds the reply unfinished and aborts it.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 200);
}

void TDownloadDialog::SetProgress(qint64 received, qint64 total, double bytesPerSecond)
{
    const QLocale locale;
    // An unknown total (-1 or 0) gives the range 0..0, which turns the bar into a busy indicator.
    // Otherwise the bar shows percent, e.g. 3,000,000 of 12,000,000 bytes gives 25.
    Progress->setRange(0, total > 0 ? 100 : 0);
    if (total > 0)
        Progress->setValue(int(received * 100 / total));
    lblProgress->setText(total > 0 ? locale.formattedDataSize(received) + QStringLiteral(" 共 ")
                                         + locale.formattedDataSize(total)
                                   : locale.formattedDataSize(received));
    lblRate->setText(locale.formattedDataSize(qint64(bytesPerSecond)) + QStringLiteral("/s"));
    // Remaining seconds are (total - received) / rate, e.g. 6,000,000 bytes left at 100,000 B/s
    // gives 00:01:00. Without a total or a rate, the previous text stays.
    if (total > 0 && bytesPerSecond > 0)
        lblRemaining->setText(QTime(0, 0).addSecs(int((total - received) / bytesPerSecond)).toString(
            QStringLiteral("hh:mm:ss")));
}

bool DownloadFile(const QString &address, const QString &folder, const QString &fileName)
{
    const QUrl url(address);
    // Refuses an invalid URL and any name that is empty, contains '/', or equals "..".
    if (!url.isValid() || fileName.isEmpty() || fileName.contains(u'/') || fileName == QLatin1String("..")) {
        qCWarning(lcClient) << "download refused:" << address << fileName;
        return false;
    }
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(fileName);
    QNetworkRequest request(url);
    // Redirects are followed, except a redirect from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // When the local copy has a valid date, that date is sent as If-Modified-Since, so the server
    // may answer 304 and nothing is written.
    if (const QDateTime date = GetFileDate(target); date.isValid())
        request.setHeader(QNetworkRequest::IfModifiedSinceHeader, date.toUTC());
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // cancelled download leaves the old copy in place.
    QSaveFile out(target);
    bool writing = false;
    TDownloadDialog dialog(address, target, QApplication::activeWindow());
    QElapsedTimer clock;
    clock.start();
    // Chunks are written only under status 200, so the body of a 304 or an error page never
    // reaches the file. The file is opened on the first such chunk.
    QObject::connect(reply, &QNetworkReply::readyRead, &dialog, [&] {
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        if (!writing)
            writing = out.open(QIODevice::WriteOnly);
        if (writing)
            out.write(reply->readAll());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &dialog, [&](qint64 received, qint64 total) {
        dialog.SetProgress(received, total, clock.elapsed() > 0 ? received * 1000.0 / clock.elapsed() : 0);
    });
    QObject::connect(reply, &QNetworkReply::finished, &dialog, &QDialog::accept);
    // exec runs a local event loop that carries the reply. The check skips the loop when the reply
    // has already finished, because accept would then never come.
    if (!reply->isFinished())
        dialog.exec();
    // A reply still unfinished here means the dialog was cancelled; after abort the reply has an
    // error, so ok stays false below.
    if (!reply->isFinished())
        reply->abort();   // cancelled
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool ok = false;
    if (reply->error() == QNetworkReply::NoError && status == 304) {
        ok = true;   // our copy is as new as the server's
    } else if (reply->error() == QNetworkReply::NoError && status == 200) {
        // Bytes still buffered after the last readyRead, or a whole body that never raised
        // readyRead, are written here before commit.
        if (!writing)
            writing = out.open(QIODevice::WriteOnly);
        ok = writing && out.write(reply->readAll()) >= 0 && out.commit();
    }
    if (!ok)
        qCWarning(lcClient) << "download of" << address << "failed:" << status << reply->errorString();
    else
        qCInfo(lcClient) << "downloaded" << address << "status" << status;
    reply->deleteLater();
    return ok;
}

QStringList CalculatorPrograms()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),     QStringLiteral("galculator"),
            QStringLiteral("mate-calc"),        QStringLiteral("qalculate-gtk"), QStringLiteral("speedcrunch"),
            QStringLiteral("xcalc")};
}

void RunCalculator()
{
    // Names are tried in order, and the first one found on PATH is started. If that start fails,
    // the search stops instead of trying the next name.
    for (const QString &name : CalculatorPrograms()) {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            continue;
        if (QProcess::startDetached(program, {}))
            return;
        qCWarning(lcClient) << "calculator" << program << "did not start";
        break;
    }
    // Reached when no listed program is on PATH, or when the one found did not start.
    ShowMessageForm(QStringLiteral("错误"),
                    QStringLiteral("运行《计算器》出错，系统资源不够或没有安装计算器程序（如 gnome-calculator、kcalc、galculator、mate-calc 或 xcalc）。"),
                    QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

QString AskSaveFileName(const QString &caption, const QString &suggested, const QString &filter, const QString &suffix,
                        const std::function<int(QFileDialog &)> &exec)
{
    // Qt's own widget dialog is used, so the labels set below apply and a test's exec callback can
    // drive it.
    QFileDialog dialog(QApplication::activeWindow(), caption, suggested, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存(&S)"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消(&X)"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("保存在："));
    // A supplied exec stands in for the modal loop, and its return value is read like
    // QDialog::exec's result.
    const int answer = exec ? exec(dialog) : dialog.exec();
    // Rejected, or accepted with nothing selected, both give an empty string.
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
