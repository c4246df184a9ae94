/*
 * The print bridge is a function-local static that SetFormPrintBridge installs;
 * FormPrintAvailable, RunFormPrint and ShowPrintAvailability test it. Each time TPrintPopupMenu is
 * shown, it rereads its style list and chosen index from WinPrintFileName's file, under the owner
 * window's print name. MenuClick handles every item: SelectStyleItem stores a chosen style and
 * OnBeforePrint may veto. The item's name then picks a bridge mode, which RunBridge sends together
 * with the menu's data sets, context and connection.
 */
#include "PrintButton.h"

#include "IniFile.h"
#include "uMessageForm.h"
#include "uPrintSetup.h"

#include <QFileInfo>
#include <QMdiSubWindow>

namespace {

TFormPrintBridge &Bridge()
{
    static TFormPrintBridge bridge;
    return bridge;
}

const QString kCommonSection = QStringLiteral("打印公用设置");
const QString kNoBridgeTip = QStringLiteral("报表打印组件尚未安装，暂不能打印");

} // namespace

void ShowPrintAvailability(QAction *item)
{
    item->setEnabled(FormPrintAvailable());
    item->setStatusTip(FormPrintAvailable() ? QString() : kNoBridgeTip);
    // While printing works, an action's tip falls back to its caption; the button overload below
    // gives an empty tip instead.
    item->setToolTip(FormPrintAvailable() ? item->text() : kNoBridgeTip);
}

void ShowPrintAvailability(QWidget *button)
{
    button->setEnabled(FormPrintAvailable());
    button->setStatusTip(FormPrintAvailable() ? QString() : kNoBridgeTip);
    button->setToolTip(FormPrintAvailable() ? QString() : kNoBridgeTip);
}

namespace {

QString DefaultStyleName(int n)
{
    return QStringLiteral("打印样式（%1）").arg(n);
}

} // namespace

void SetFormPrintBridge(TFormPrintBridge bridge)
{
    Bridge() = std::move(bridge);
}

bool FormPrintAvailable()
{
    return bool(Bridge());
}

void RunFormPrint(const TFormPrintRequest &request)
{
    if (Bridge())
        Bridge()(request);
}

QString FormPrintSection(const QString &caption)
{
    const QString trimmed = caption.trimmed();
    const qsizetype cut = trimmed.indexOf(QStringLiteral("【"));
    // After trimming, everything from the first 【 on is dropped: "销售单【草稿】" gives "销售单", while "销售单
    // 【草稿】" keeps the inner space and gives "销售单 ".
    return cut >= 0 ? trimmed.left(cut) : trimmed;
}

TPrintPopupMenu::TPrintPopupMenu(QWidget *owner) : QMenu(owner), m_owner(owner)
{
    const auto add = [this](const char *name, const QString &caption) {
        QAction *a = addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, a] { MenuClick(a); });
        return a;
    };
    MenuPrint = add("MenuPrint", QStringLiteral("开始打印"));
    MenuPreview = add("MenuPreview", QStringLiteral("打印预览"));
    // Offered whether or not a printer is installed.
    MenuPdf = add("MenuPdf", QStringLiteral("打印到PDF文件"));
    MenuDesign = add("MenuDesign", QStringLiteral("样式设计"));
    addSeparator();
    MenuResume = add("MenuResume", QStringLiteral("恢复默认"));
    MenuSelect = addMenu(QStringLiteral("打印样式"));
    MenuSelect->setObjectName(QStringLiteral("MenuSelect"));
    MenuSelect->menuAction()->setObjectName(QStringLiteral("MenuSelect"));
    UpdatePrintItems();
}

void TPrintPopupMenu::UpdatePrintItems()
{
    for (QAction *a : {MenuPrint, MenuPreview, MenuPdf, MenuDesign, MenuResume})
        ShowPrintAvailability(a);
}

QWidget *TPrintPopupMenu::OwnerForm() const
{
    // An MDI child is the window of its own controls, not the main window it sits in.
    for (QWidget *w = m_owner; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            return w;
    // Reached when the owner is gone (the QPointer clears itself) or when no ancestor qualifies;
    // Section then works from an empty caption.
    return nullptr;
}

QString TPrintPopupMenu::Section() const
{
    return FormPrintSection(OwnerForm() ? OwnerForm()->windowTitle() : QString());
}

void TPrintPopupMenu::showEvent(QShowEvent *event)
{
    // Rebuilt on every show, so styles or an index changed in the file since the last show appear.
    RebuildMenu();
    ReadSelectAfterPrint();
    QMenu::showEvent(event);
}

void TPrintPopupMenu::RebuildMenu()
{
    UpdatePrintItems();
    MenuSelect->clear();
    const TIniFile ini(WinPrintFileName());
    const bool exists = QFileInfo::exists(ini.FileName());
    const QString section = Section();
    // Without the file or the key there are five styles, named 打印样式（1）to（5）; a count of zero or
    // less lists none.
    const int count = exists ? ini.ReadInteger(section, QStringLiteral("PrintMenuCount"), 5) : 5;
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("MenuManner%1").arg(i);
        QAction *a = MenuSelect->addAction(exists ? ini.ReadString(section, name, DefaultStyleName(i)) : DefaultStyleName(i));
        a->setObjectName(name);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { MenuClick(a); });
    }
    // The separator and the setup item come after the styles, so actions 0 to count-1 are the
    // styles and items[StyleIndex - 1] below is a style. With PrintMenuIndex 2, MenuManner2 is
    // checked; an index outside 1..count checks none.
    MenuSelect->addSeparator()->setObjectName(QStringLiteral("MenuManner_Split"));
    QAction *setup = MenuSelect->addAction(QStringLiteral("打印菜单设置..."));
    setup->setObjectName(QStringLiteral("PrintMenu_Setup"));
    connect(setup, &QAction::triggered, this, [this, setup] { MenuClick(setup); });
    StyleIndex = exists ? ini.ReadInteger(section, QStringLiteral("PrintMenuIndex"), 1) : 1;
    const QList<QAction *> items = MenuSelect->actions();
    if (StyleIndex >= 1 && StyleIndex <= count)
        items[StyleIndex - 1]->setChecked(true);
}

void TPrintPopupMenu::ReadSelectAfterPrint()
{
    const TIniFile ini(WinPrintFileName());
    // Without the file, SelectAfterPrint keeps its current value; with the file but no key, it
    // becomes true.
    if (QFileInfo::exists(ini.FileName()))
        SelectAfterPrint = ini.ReadBool(kCommonSection, QStringLiteral("SelectAfterPrint"), true);
}

bool TPrintPopupMenu::SelectStyleItem(QAction *sender)
{
    // Clicks that are not a style pass straight on: no sender, the top-level items, and the
    // separator and setup entries of the submenu.
    if (!sender || !MenuSelect->actions().contains(sender) || sender->objectName() == QLatin1String("MenuManner_Split")
        || sender->objectName() == QLatin1String("PrintMenu_Setup"))
        return true;
    const QList<QAction *> items = MenuSelect->actions();
    for (QAction *a : items)
        a->setChecked(false);
    sender->setChecked(true);
    // The position in the submenu plus one is the style number: the third action gives 3, stored
    // as PrintMenuIndex under this window's section.
    StyleIndex = int(items.indexOf(sender)) + 1;
    TIniFile(WinPrintFileName()).WriteInteger(Section(), QStringLiteral("PrintMenuIndex"), StyleIndex);
    // When SelectAfterPrint is false, the click ends once the style is stored; when true,
    // MenuClick goes on to preview with that style.
    return SelectAfterPrint;
}

void TPrintPopupMenu::RunBridge(int mode)
{
    TFormPrintRequest request;
    request.Form = OwnerForm();
    request.Mode = mode;
    request.StyleIndex = StyleIndex;
    request.DataSets = PrintDataSets;
    request.PrintIDInfo = m_printIDInfo;
    request.Connection = SotcketConnet;
    request.FormMode = FormMode;
    RunFormPrint(request);
}

void TPrintPopupMenu::MenuClick(QAction *sender)
{
    if (!SelectStyleItem(sender))
        return;
    if (OnBeforePrint) {
        // The handler must set canPrint to true; leaving it false cancels the request and also
        // skips OnAfterPrint.
        bool canPrint = false;
        OnBeforePrint(*this, canPrint);
        if (!canPrint)
            return;
    }
    const QString name = sender ? sender->objectName() : QString();
    if (!sender) {
        // A call without an item rereads StyleIndex from the file before printing.
        RebuildMenu();
        RunBridge(0);
    } else if (name == QLatin1String("MenuResume")) {
        if (ShowMessageForm(QStringLiteral("提示"),
                            QStringLiteral("此功能会把当前打印样式恢复为最初设计，请确认要恢复默认样式？"),
                            QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
            == QLatin1String("myok"))
            RunBridge(3);
    } else if (name == QLatin1String("MenuDesign")) {
        RunBridge(2);
    } else if (name == QLatin1String("MenuPrint")) {
        RunBridge(0);
    } else if (name == QLatin1String("MenuPreview")) {
        RunBridge(1);
    } else if (name == QLatin1String("MenuPdf")) {
        RunBridge(4);
    } else if (name.contains(QLatin1String("MenuManner"))) {
        // "MenuManner" is ten characters long, so "MenuManner3" gives style 3, which is then
        // previewed.
        StyleIndex = name.mid(10).toInt();
        RunBridge(1);
    } else if (name == QLatin1String("PrintMenu_Setup")) {
        ShowPrintSetup(Section());
    }
    // Called with true after every branch, including when the restore was not confirmed or the
    // item sent no request.
    if (OnAfterPrint)
        OnAfterPrint(*this, true);
}
