#include "ClientApplication.h"

#include "ClientLog.h"
#include "CommandIcons.h"
#include "DateTyping.h"
#include "SilentAbort.h"
#include "uMessageForm.h"

#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

namespace {

// Texts of Qt that its Chinese catalogue lacks: the file dialogs name a folder or a drive in
// their type column through the icon provider, whose texts the catalogue does not hold.
class TMissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        if (qstrcmp(sourceText, "Folder") == 0)
            return QStringLiteral("文件夹");
        if (qstrcmp(sourceText, "Drive") == 0)
            return QStringLiteral("驱动器");
        return QString();
    }
};

} // namespace

bool InstallQtTranslations()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qCWarning(lcClient) << "Qt's Chinese translations not found in" << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new TMissingQtTexts(qApp));
    installed = translator;
    return true;
}

TClientApplication::TClientApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallQtTranslations();
    UseDesktopIconTheme();
    InstallDateTyping(*this);
}

bool TClientApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt cannot unwind through its event loop, so nothing may leave this call.
    try {
        return QApplication::notify(receiver, event);
    } catch (const ESilentAbort &) {
        // The action was ended on purpose; whoever ended it has said why.
    } catch (const std::exception &e) {
        ReportError(receiver, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportError(receiver, QStringLiteral("未知错误"));
    }
    return false;
}

void TClientApplication::ReportError(QObject *receiver, const QString &text)
{
    qCCritical(lcClient).noquote() << "uncaught error in an event handler of"
                                      << (receiver ? receiver->metaObject()->className() : "?") << ":" << text;
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}
