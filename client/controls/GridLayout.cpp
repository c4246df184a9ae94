/*
 * Stores and restores a grid's column layout in an INI file. A setup name built from the window
 * caption, the grid name and a suffix chooses one section per style (0..4). Four comma lists,
 * ColIndex, ColCaption, ColVisibe and ColWidth, hold one entry per saved column. The lists pass
 * through JoinLayoutList and SplitLayoutList plus a quoting wrapper, so entries holding commas,
 * quotes or outer blanks survive the INI reader. LoadColSetup applies a saved layout only when its
 * column count matches the grid; SaveColSetup writes it back, and the destructor saves only when
 * LayoutChanged is set.
 */
#include "GridLayout.h"
#include "GridContentLook.h"

#include "IniFile.h"
#include "StringExGrid.h"
#include "uGridCustom.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <climits>

namespace {
QString &LayoutFileSetting()
{
    // A function-local static starts empty, and empty means the file in the program's folder.
    static QString fileName;
    return fileName;
}

const QString kMasterSetup = QStringLiteral("MasterSetup");
constexpr int kUnknown = INT_MIN;  // a saved column whose ColIndex entry was empty

bool NeedsQuotes(const QString &entry)
{
    return entry.contains(QLatin1Char(',')) || entry.contains(QLatin1Char('"')) ||
           (!entry.isEmpty() && (entry.front().isSpace() || entry.back().isSpace()));
}
} // namespace

int LayoutInt(const QString &entry, int fallback)
{
    bool ok = false;
    // The text is trimmed, so " 80" reads as 80; "" or "abc" gives the fallback.
    const int v = entry.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString GridLayoutFile()
{
    if (!LayoutFileSetting().isEmpty())
        return LayoutFileSetting();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("WinGrid.Dat"));
}

void SetGridLayoutFile(const QString &fileName)
{
    LayoutFileSetting() = fileName;
}

QString MakeSetupName(const QString &windowCaption, const QString &gridName, const QString &suffix)
{
    QString caption = windowCaption.trimmed();
    const int period = caption.indexOf(QStringLiteral("【"));
    if (period >= 0)
        caption = caption.left(period);
    return caption + QLatin1Char('_') + gridName + QLatin1Char('_') + suffix;
}

QString JoinLayoutList(const QStringList &entries)
{
    QStringList out;
    for (const QString &e : entries)
        out << (NeedsQuotes(e) ? QLatin1Char('"') + QString(e).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                                     QLatin1Char('"')
                               : e);
    return out.join(QLatin1Char(','));
}

QStringList SplitLayoutList(const QString &value)
{
    QStringList entries;
    QString entry;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted) {
            // Inside quotes, a doubled quote adds one literal quote and skips the second.
            if (c == u'"' && i + 1 < value.size() && value[i + 1] == u'"') {
                entry += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                entry += c;
            }
        } else if (c == u'"' && entry.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == u',') {
            entries << entry;
            entry.clear();
            wasQuoted = false;
        } else {
            entry += c;
        }
    }
    // The last entry is always added, so an empty value gives one empty entry and "a," gives two.
    entries << entry;
    return entries;
}

QStringList ReadLayoutList(const TIniFile &ini, const QString &section, const QString &key)
{
    return SplitLayoutList(ini.ReadString(section, key, QString()));
}

void WriteLayoutList(TIniFile &ini, const QString &section, const QString &key, const QStringList &entries)
{
    QString value = JoinLayoutList(entries);
    // The INI reader strips outer blanks and one pair of outer quotes: a value that would
    // lose either is wrapped in a pair of its own.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = QLatin1Char('"') + value + QLatin1Char('"');
    ini.WriteString(section, key, value);
}

QStringList LayoutStyleNames()
{
    return {QStringLiteral("样式 一"), QStringLiteral("样式 二"), QStringLiteral("样式 三"), QStringLiteral("样式 四"),
            QStringLiteral("样式 五")};
}

// ---- the grid's layout operations -----------------------------------------------------------

void TStringExGrid::LoadColSetup(const QString &suffix)
{
    if (!parentWidget())
        return;
    SetupName = MakeSetupName(window()->windowTitle(), objectName(), suffix);
    const TIniFile ini(GridLayoutFile());
    // A stored style outside 0..4 falls back to style 0.
    SetupStyle = ini.ReadInteger(kMasterSetup, SetupName, 0);
    if (SetupStyle < 0 || SetupStyle > 4)
        SetupStyle = 0;

    const QString section = LayoutSection(SetupName, SetupStyle);
    const int savedCount = ini.ReadInteger(section, QStringLiteral("ColCount"), 0);
    // A saved layout whose column count differs from the grid's is ignored, and the grid keeps its
    // defaults and may be auto-fitted.
    const bool apply = savedCount > 0 && savedCount == ColCount();
    if (apply) {
        std::vector<int> ids;
        for (const QString &e : ReadLayoutList(ini, section, QStringLiteral("ColIndex")))
            ids.push_back(e.isEmpty() ? kUnknown : LayoutInt(e, -1));
        // Calls fn(entry k, position of saved column k) for the entries that apply.
        auto each = [&](const QString &key, const std::function<void(int, const QString &, int)> &fn) {
            const QStringList entries = ReadLayoutList(ini, section, key);
            for (int k = 0; k < entries.size() && k < int(ids.size()); ++k) {
                if (entries[k].isEmpty() || ids[size_t(k)] == kUnknown)
                    continue;
                const int pos = ColIndexToPos(ids[size_t(k)]);
                // Position 0 and system-ID columns are never changed from the file, and entries
                // past the end of either list are ignored.
                if (pos <= 0 || pos >= GridCols().Count() || GridCols()[pos]->IsSystemID)
                    continue;
                fn(k, entries[k], pos);
            }
        };
        each(QStringLiteral("ColCaption"), [this](int, const QString &caption, int pos) {
            TGridCol *c = GridCols()[pos];
            if (!c->SaveColCustom)
                return;
            // The design caption is kept in DefaultCaption only the first time, so later loads do
            // not overwrite it with a saved caption.
            if (c->DefaultCaption.isEmpty())
                c->DefaultCaption = c->Caption();
            c->SetCaption(caption);
        });
        each(QStringLiteral("ColWidth"), [this](int, const QString &width, int pos) {
            const int w = LayoutInt(width, 0);
            // A zero or unreadable width keeps the current one. Hidden columns were saved with -1,
            // and ColVisibe hides them instead.
            if (w > 0)
                SetColWidths(pos, w);
        });
        // The ColWidth list is reused here only to walk the saved columns in saved order. Each
        // position is looked up afresh before its move, and a column already at or before its
        // saved place (k >= pos) is left where it is.
        if (HasOption(goColMoving))
            each(QStringLiteral("ColWidth"), [this](int k, const QString &, int pos) {
                if (k < pos)
                    MoveColumn(pos, k, false);
            });
        each(QStringLiteral("ColVisibe"), [this](int, const QString &shown, int pos) {
            // Only "0" hides a column; any other entry leaves its visibility as it is.
            if (shown == QLatin1String("0"))
                HideCol(pos);
        });
    }

    // This runs whether or not a layout was applied: system-ID columns not marked IsFixedVisible
    // are hidden.
    for (int ci = FixedCols(); ci < ColCount(); ++ci) {
        const int pos = ColIndexToPos(ci);
        if (pos >= FixedCols() && pos < GridCols().Count() && GridCols()[pos]->IsSystemID &&
            !GridCols()[pos]->IsFixedVisible)
            HideCol(pos);
    }
    if (!apply && AutoColWidth)
        AutoFitCols();
    TGridContentLook::Of(*this).SetFitPending(!apply && AutoColWidth);

    QMenu *menu = HeaderPopupMenu();
    // The "自定义" item is added once per menu and found again by its object name on later loads.
    if (menu && !SetupName.isEmpty() && !menu->findChild<QAction *>(QStringLiteral("HMenuItem10"))) {
        menu->addSeparator();
        QAction *item = menu->addAction(QStringLiteral("自定义"));
        item->setObjectName(QStringLiteral("HMenuItem10"));
        connect(item, &QAction::triggered, this, [this, item] { RunHeaderMenuItem(item); });
    }
    HideEditor();
}

void TStringExGrid::SaveColSetup()
{
    // Nothing is saved for a grid with no setup name, or after the custom dialog reverted the
    // layout.
    if (SetupName.isEmpty() || FColSetupReverted)
        return;
    QStringList ids, captions, shown, widths;
    for (int pos = 0; pos < ColCount() && pos < GridCols().Count(); ++pos) {
        const TGridCol *c = GridCols()[pos];
        if (c->IsSystemID) {
            if (pos == 0)  // the lists then begin with an empty entry
                ids << QString(), captions << QString(), shown << QString(), widths << QString();
            continue;
        }
        // A width of zero or less counts as hidden: it is saved as "0" and -1, so loading hides
        // the column instead of sizing it.
        const bool hidden = ColWidths(pos) <= 0;
        ids << QString::number(c->ColIndex);
        captions << c->Caption();
        shown << (hidden ? QStringLiteral("0") : QStringLiteral("1"));
        widths << QString::number(hidden ? -1 : ColWidths(pos));
    }
    TIniFile ini(GridLayoutFile());
    // MasterSetup records which style is current for this setup name; the lists go into that
    // style's section.
    ini.WriteInteger(kMasterSetup, SetupName, SetupStyle);
    const QString section = LayoutSection(SetupName, SetupStyle);
    ini.WriteInteger(section, QStringLiteral("ColCount"), ColCount());
    WriteLayoutList(ini, section, QStringLiteral("ColIndex"), ids);
    WriteLayoutList(ini, section, QStringLiteral("ColCaption"), captions);
    WriteLayoutList(ini, section, QStringLiteral("ColVisibe"), shown);
    WriteLayoutList(ini, section, QStringLiteral("ColWidth"), widths);
}

void TStringExGrid::ShowColCustom()
{
    if (SetupName.isEmpty())
        return;
    // A true result from ShowGridCustom sets FColSetupReverted, and the OR keeps it set, so no
    // later edit is saved either.
    FColSetupReverted = ShowGridCustom(*this) || FColSetupReverted;
    if (!FColSetupReverted)
        LayoutChanged = true;
}

TStringExGrid::~TStringExGrid()
{
    // Without LayoutChanged the file is not touched.
    if (!LayoutChanged)
        return;
    try {
        // An exception leaving a destructor would terminate the program, so a write failure is
        // caught here.
        SaveColSetup();
    } catch (const EIniFileException &) {
        // A program folder that cannot be written keeps the old layout.
    }
}
