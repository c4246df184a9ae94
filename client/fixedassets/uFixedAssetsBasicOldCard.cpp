/*
 * A read-only asset card: the editable card window with an added Exit button that rejects, and
 * LockFields making every field read-only. ShowFixCard trims the id and shows the card.
 */
#include "uFixedAssetsBasicOldCard.h"

#include <QHBoxLayout>
#include <QPushButton>

TfrmFixListCard::TfrmFixListCard(QWidget *parent) : TfrmFixCardNew(parent)
{
    setWindowTitle(QStringLiteral("固定资产卡片"));
    BitBtn1 = new QPushButton(QStringLiteral("退出(&X)"), pnlButtons);
    pnlButtons->layout()->addWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFixListCard::LockFields()
{
    SetReadOnly(true);
}

bool ShowFixCard(const QString &FixID, QWidget *parent)
{
    // An id of spaces only counts as empty, and no window opens.
    if (FixID.trimmed().isEmpty())
        return false;
    TfrmFixListCard card(parent);
    card.FixID = FixID.trimmed();
    card.ShowCard();
    return true;
}
