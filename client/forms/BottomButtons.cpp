/*
 * Mirrors each toolbar QAction as a button on a panel, matched to the item by object name, and
 * keeps the two in step. BuildBottomButtons first gives each shown item an accelerator letter and
 * adds it to both captions. It then creates the twins in reverse toolbar order, because
 * LayOutBottomButtons places them from the right in creation order. Each item's changed signal
 * calls SyncBottomButton, which looks the twin up by name every time. Items listed in kHiddenTwins
 * keep their twins hidden throughout.
 */
#include "BottomButtons.h"

#include "GbkText.h"
#include "NumberRoutines.h"
#include "PrintButton.h"
#include "XpPrintButton.h"

#include <QAction>
#include <QFontMetrics>
#include <QHash>
#include <QMenu>
#include <QSet>
#include <QToolBar>

#include <algorithm>

namespace {

// The height the twin is centred on; the twin itself is made 21 pixels high.
constexpr int kDefaultButtonHeight = 25;
constexpr int kButtonHeight = 21;
// Items whose twins stay hidden: the title panel's quick buttons stand for them.
const char *const kHiddenTwins[] = {"tbFind", "tbFiltrate", "tbSetup", "tbExport", "tbSmall"};

QString TwinName(const QAction *item)
{
    return QStringLiteral("bb_") + item->objectName();
}

// Tag is carried as a dynamic property and copied from the item to its twin.
int Tag(const QObject *o)
{
    return o->property("Tag").toInt();
}

// A copy of a sub-item on the twin's menu, kept in step with it.
void AddMenuTwin(QWidget *form, QWidget *panel, QMenu *menu, QAction *sub)
{
    // Parented to the menu, so it is deleted along with the menu.
    auto *twin = new QAction(sub->text(), menu);
    twin->setObjectName(QStringLiteral("PopMenu_") + sub->objectName());
    twin->setVisible(sub->isVisible());
    twin->setEnabled(sub->isEnabled());
    twin->setProperty("Tag", Tag(sub));
    QObject::connect(twin, &QAction::triggered, sub, &QAction::trigger);
    // A change of the sub-item reaches SyncBottomButton, which updates this copy through its
    // PopMenu_ name.
    QObject::connect(sub, &QAction::changed, form, [form, panel, sub] { SyncBottomButton(form, panel, sub); });
    menu->addAction(twin);
}

TXpBitBtn *MakeTwin(QWidget *form, QWidget *panel, QAction *item)
{
    const QString name = item->objectName();
    // Print and bar code twins drop down the form's print menus. Their own click handling is cut,
    // so a click only triggers the item.
    if (name == QLatin1String("tbPrint") || name == QLatin1String("tbBarCode")) {
        auto *button = new TPrintButton(panel);
        if (name == QLatin1String("tbPrint"))
            button->SetDropDownMenu(form->findChild<TPrintPopupMenu *>(QStringLiteral("PrintPopupMenu")));
        else
            button->SetDropDownMenu(form->findChild<TPrintPopupMenu *>(QStringLiteral("pmBarCode")));
        button->DisconnectOwnClick();
        QObject::connect(button, &QPushButton::clicked, item, &QAction::trigger);
        return button;
    }
    if (QMenu *submenu = item->menu()) {
        auto *button = new TPopMenuButton(panel);
        // tbUnit reuses the form's PopupUnit menu when one exists. Other submenus get copies of
        // their sub-items, skipping separators and empty captions.
        QMenu *drop = name == QLatin1String("tbUnit") ? form->findChild<QMenu *>(QStringLiteral("PopupUnit")) : nullptr;
        if (!drop) {
            drop = new QMenu(button);
            for (QAction *sub : submenu->actions())
                if (!sub->text().isEmpty() && !sub->isSeparator())
                    AddMenuTwin(form, panel, drop, sub);
        }
        button->SetDropMenu(drop);
        // A click on the button itself, not on its drop menu, triggers the item.
        button->OnPlainClick = [item] { item->trigger(); };
        return button;
    }
    auto *button = new TXpBitBtn(panel);
    QObject::connect(button, &QPushButton::clicked, item, &QAction::trigger);
    return button;
}

void SizeTwin(QWidget *form, QWidget *panel, TXpBitBtn *button)
{
    // Centred against a 25-pixel button and moved 2 lower: a 40-pixel panel gives 20 − 12 + 2 =
    // 10.
    button->move(button->x(), panel->height() / 2 - kDefaultButtonHeight / 2 + 2);
    const QString caption = button->text();
    const QFontMetrics fm(form->font());
    // Captions with a GbkLength under 7 are measured as one fixed sample, so short buttons share a
    // width. A caption holding "(" gets 3 extra pixels, others 6.
    const QString measured = GbkLength(caption) < 7 ? QStringLiteral("　　(&A)") : caption;
    const int width = fm.horizontalAdvance(measured) + (caption.contains(u'(') ? 3 : 6);
    button->resize(width, kButtonHeight);
}

// The letter of a caption made by BuildBottomButtons ("删除(&S)"), or a null character.
QChar CaptionLetter(const QString &caption)
{
    // The last four characters must form "(&X)". For 删除(&S) the size is 6, and index 4 holds S.
    return caption.size() >= 4 && caption.endsWith(u')') && caption.at(caption.size() - 4) == u'(' && caption.at(caption.size() - 3) == u'&'
               ? caption.at(caption.size() - 2)
               : QChar();
}

// An item shown after the panel was built keeps its letter only when no shown twin has it:
// else it takes the first free letter of its pinyin code, or any free letter.
void GiveFreeLetter(QAction *item, const TXpBitBtn *own, const QWidget *panel)
{
    // A caption without a letter is left alone.
    const QChar letter = CaptionLetter(item->text());
    if (letter.isNull())
        return;
    QSet<QChar> taken;
    // Only shown twins other than this one count. A twin without a letter adds a null character,
    // which no candidate equals.
    for (const TXpBitBtn *other : panel->findChildren<TXpBitBtn *>(Qt::FindDirectChildrenOnly))
        if (other != own && !other->isHidden())
            taken.insert(CaptionLetter(other->text()));
    if (!taken.contains(letter))
        return;
    // chopped(4) drops the "(&X)" suffix. The item's pinyin letters are tried first, then A to Z.
    const QString bare = item->text().chopped(4);
    QString candidates = MakePinYinCode(bare).toUpper();
    for (char c = 'A'; c <= 'Z'; ++c)
        candidates += QLatin1Char(c);
    // When all letters are taken, the caption stays as it is.
    const auto free = std::find_if(candidates.cbegin(), candidates.cend(), [&](QChar c) { return !taken.contains(c); });
    if (free != candidates.cend())
        item->setText(bare + QStringLiteral("(&") + *free + u')');
}

} // namespace

bool IsToolbarTwin(const QObject *sender, const QAction *item)
{
    if (!sender || !item)
        return false;
    if (sender == item)
        return true;
    const QString name = sender->objectName();
    // The button twin and a menu copy are both recognised, by name alone.
    return name == QStringLiteral("bb_") + item->objectName() || name == QStringLiteral("PopMenu_") + item->objectName();
}

void LayOutBottomButtons(QWidget *panel)
{
    const bool bottomPanel = panel->objectName() == QLatin1String("pnlBottom");
    // Starts 5 pixels from the right edge. Each visible twin goes to the left of the previous one,
    // with a gap of 1 on pnlBottom and 4 elsewhere, and 12 more for print and bar code twins. On a
    // 600-wide pnlBottom, 60-wide twins land at 534, then 473.
    int x = panel->width() - 5;
    // Children come in creation order, which BuildBottomButtons makes the reverse of the toolbar's
    // order.
    for (QObject *child : panel->children()) {
        auto *button = qobject_cast<TXpBitBtn *>(child);
        if (!button || button->isHidden())
            continue;
        x -= button->width() + (bottomPanel ? 1 : 4);
        if (button->objectName() == QLatin1String("bb_tbPrint") || button->objectName() == QLatin1String("bb_tbBarCode"))
            x -= 12;
        button->move(x, button->y());
    }
}

void BuildBottomButtons(QWidget *form, QWidget *panel, QToolBar *toolbar)
{
    const QList<QAction *> items = toolbar->actions();
    // Each shown item gets a letter of its own: the first letter of its pinyin code that no
    // shown item before it has taken (删除(S), then 删除密码(C)).
    QHash<QAction *, QChar> letters;
    QSet<QChar> taken;
    for (QAction *item : items) {
        const QString code = MakePinYinCode(item->text()).toUpper();
        // Separators, items with a Tag of 100000 or more, and captions with no pinyin code get no
        // letter.
        if (item->isSeparator() || Tag(item) >= 100000 || code.isEmpty())
            continue;
        QChar letter = code.front();
        // Hidden items and items in kHiddenTwins take their code's first letter without claiming
        // it, so they may share it with a shown item.
        if (item->isVisible() && !std::count(std::begin(kHiddenTwins), std::end(kHiddenTwins), item->objectName())) {
            const auto free = std::find_if(code.cbegin(), code.cend(), [&](QChar c) { return !taken.contains(c); });
            if (free != code.cend())
                letter = *free;
            taken.insert(letter);
        }
        letters.insert(item, letter);
    }
    // Created from the last item back, so the first twin laid out at the right edge is the
    // toolbar's last item.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        QAction *item = *it;
        if (item->isSeparator() || item->objectName().isEmpty())
            continue;
        TXpBitBtn *twin = MakeTwin(form, panel, item);
        twin->setObjectName(TwinName(item));
        // A twin is a toolbar item: Enter in an edit box of a dialog must not click it.
        twin->setAutoDefault(false);
        twin->setText(item->text());
        twin->setVisible(item->isVisible());
        twin->setEnabled(item->isEnabled());
        twin->setProperty("Tag", Tag(item));
        if (letters.contains(item)) {
            const QString caption = item->text() + QStringLiteral("(&") + letters.value(item) + u')';
            twin->setText(caption);
            // The item also takes the lettered caption, so later syncs copy it to the twin
            // unchanged.
            item->setText(caption);
        }
        SizeTwin(form, panel, twin);
        QObject::connect(item, &QAction::changed, form, [form, panel, item] { SyncBottomButton(form, panel, item); });
    }
    // Hidden after every twin exists, whatever the item's visibility.
    for (const char *hidden : kHiddenTwins)
        if (QWidget *twin = panel->findChild<QWidget *>(QStringLiteral("bb_") + QLatin1String(hidden), Qt::FindDirectChildrenOnly))
            twin->hide();
    toolbar->hide();
    panel->show();
    if (panel->objectName() == QLatin1String("pnlBottom")) {
        // The form's old bbSave and bbExit widgets are deleted before the twins take those names;
        // in the other order, the twins themselves would be deleted.
        for (const char *old : {"bbSave", "bbExit"})
            for (QWidget *w : form->findChildren<QWidget *>(QLatin1String(old)))
                delete w;
        if (QWidget *save = panel->findChild<QWidget *>(QStringLiteral("bb_tbSave")))
            save->setObjectName(QStringLiteral("bbSave"));
        if (QWidget *exit = panel->findChild<QWidget *>(QStringLiteral("bb_tbExit")))
            exit->setObjectName(QStringLiteral("bbExit"));
    }
    LayOutBottomButtons(panel);
}

void SyncBottomButton(QWidget *form, QWidget *panel, QAction *item)
{
    const QString name = item->objectName();
    // Changes to tbSmall are not mirrored at all.
    if (name == QLatin1String("tbSmall"))
        return;
    if (auto *twin = form->findChild<TXpBitBtn *>(QStringLiteral("bb_") + name)) {
        // The title panel stands for some items: their twins stay hidden whatever changes.
        const bool shown = item->isVisible() && !std::count(std::begin(kHiddenTwins), std::end(kHiddenTwins), name);
        // A twin that was hidden and is about to show has its letter checked against the twins
        // already shown.
        if (twin->isHidden() && shown)
            GiveFreeLetter(item, twin, panel);   // its change comes back here first
        twin->setVisible(shown);
        twin->setEnabled(item->isEnabled());
        // A renamed item ("调阅凭证" for 打开) is measured again, or its caption is cut.
        if (twin->text() != item->text()) {
            twin->setText(item->text());
            SizeTwin(form, panel, twin);
        }
        LayOutBottomButtons(panel);
        return;
    }
    // With no button twin, the item may be a sub-item with a copy on a twin's menu.
    if (auto *twin = form->findChild<QAction *>(QStringLiteral("PopMenu_") + name)) {
        twin->setVisible(item->isVisible());
        twin->setEnabled(item->isEnabled());
        twin->setText(item->text());
        twin->setProperty("Tag", Tag(item));
    }
}
