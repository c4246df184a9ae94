#pragma once
// Shared by the lookup operations: picker rows of a kind under a condition, and the
// provider names they leave their rows in.

#include "MasterDataLookupKinds.h"
#include "Messages.h"

namespace server {

inline const QString kSubProvider = QStringLiteral("SubProvider");
inline const QString kBasicProvider = QStringLiteral("BasicProvider");

// The picker rows of the kind (not deleted, the administrator's employee row left out)
// that meet the condition over alias t, in code order. A kind without a table answers
// its columns and no rows.
wire::DataPacket pickerRows(const Database &db, const LookupKind &kind, const QString &condition,
                            const QVariantList &binds, const QString &extraColumns = QString());

// Columns of whole numbers that an expression gave: typed as integers for the client.
void markIntegerColumns(wire::DataPacket &packet, const QStringList &names);

} // namespace server
