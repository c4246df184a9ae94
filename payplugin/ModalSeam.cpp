/*
 * Runs every modal window either for real or from a test script named by environment variables.
 * When KELPAY_TEST_SCRIPT is set, Active is true, message boxes are skipped, and AskText and
 * ExecDialog take successive script lines through NextAnswer. Record appends each event to the
 * transcript whenever KELPAY_TEST_TRANSCRIPT is set, scripted or not.
 */
#include "ModalSeam.h"

#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

namespace {

// The variable is read on each call, so changing it mid-process switches scripts.
QString ScriptFile() { return qEnvironmentVariable("KELPAY_TEST_SCRIPT"); }

// Lines of the script already answered, across the export calls of one process; a new
// script starts from its first line.
int answered = 0;
QString answeredScript;

QString NextAnswer()
{
    if (ScriptFile() != answeredScript) {
        answeredScript = ScriptFile();
        answered = 0;
    }
    // The file is reread whole for each answer; if it cannot be opened, the answer is empty (a
    // cancel) and the counter does not advance.
    QFile file(ScriptFile());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Past the last line the answer is empty and the counter still advances, so a trailing newline
    // in the file acts as one cancel.
    const QString answer = answered < lines.size() ? lines[answered].trimmed() : QString();
    ++answered;
    return answer;
}

} // namespace

bool ModalSeam::Active()
{
    return !ScriptFile().isEmpty();
}

void ModalSeam::Record(const QString &kind, const QString &text)
{
    const QString path = qEnvironmentVariable("KELPAY_TEST_TRANSCRIPT");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append)) {
        QString line = kind + u'\t' + text;
        // Escaping newlines keeps each record on a single transcript line.
        line.replace(u'\n', u"\\n"_qs);
        file.write(line.toUtf8() + '\n');
    }
}

void ShowPayMessage(const QString &title, const QString &text)
{
    ModalSeam::Record(QStringLiteral("message"), title + u'|' + text);
    if (!ModalSeam::Active())
        QMessageBox::information(nullptr, title, text);
}

bool AskText(const QString &caption, const QString &prompt, QString *answer, bool secret)
{
    ModalSeam::Record(QStringLiteral("ask"), caption + u'|' + prompt);
    if (ModalSeam::Active()) {
        *answer = NextAnswer();
        // An empty script line counts as cancelled, so a script cannot answer with empty text.
        return !answer->isEmpty();
    }
    bool ok = false;
    *answer = QInputDialog::getText(nullptr, caption, prompt, secret ? QLineEdit::Password : QLineEdit::Normal,
                                    QString(), &ok);
    return ok;
}

int ExecDialog(QDialog &dialog, const std::function<void(const QString &answer)> &act)
{
    ModalSeam::Record(QStringLiteral("open"), dialog.windowTitle());
    if (ModalSeam::Active()) {
        const QString answer = NextAnswer();
        // The zero-delay shot fires once exec has started its event loop, so act works on the
        // running dialog; an empty answer rejects it, making exec return Rejected.
        QTimer::singleShot(0, &dialog, [&dialog, act, answer] {
            if (answer.isEmpty())
                dialog.reject();
            else
                act(answer);
        });
    }
    return dialog.exec();
}
