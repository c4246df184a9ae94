#pragma once
// The rights that can be granted: 135 positions of the 500-character rights string, each with
// the page and the item text under which the rights editor shows it. A main-window command
// that checks right n can be granted only when n stands here (0, 10, 224 and 1000 and up are
// decided otherwise, see HasRight).

#include <QString>
#include <QStringList>

#include <span>

inline constexpr int kRightsLength = 500;

struct TRightsPage
{
    const char *Tab;   // the tab's caption, blanks included
    int Columns;       // of its check list
};

struct TRightsItem
{
    int Page;          // from 1
    const char *Item;
    int Right;         // position in the rights string, from 1
};

std::span<const TRightsPage> RightsPages();
// Every item, page by page in the order shown.
std::span<const TRightsItem> RightsCatalogue();
bool IsCatalogueRight(int right);
// The item text the editor shows for the right ("凭证审核" for 202); "" for a right not here.
QString RightCaption(int right);

// The string padded with blanks to 500 characters (a longer one is kept whole).
QString PadRights(const QString &rights);
// Position-wise union of group strings: '1' where any has '1', else a blank; empty for none.
QString CombineRights(const QStringList &groupRights);
