#pragma once
// The registry and the account sets as SQLite files of the data folder: Master.db and
// sets/<name>.db. One server process serves the folder (it locks it).

#include "SetStorage.h"

namespace server {

class SqliteSets : public SetStorage {
public:
    SqliteSets(const QString &dataFolder, OpenFile openFile);

    Database open(const QString &name) const override;
    void prepareRegistry() const override;
    Database makeSet(const QString &name) const override;
    void dropSet(const QString &name, const std::function<void()> &unregister) const override;
    std::unique_ptr<IncomingDatabase> incomingFile(const QString &name, const QString &copyFile) const override;
    std::unique_ptr<IncomingDatabase> incomingCopy(const QString &name, const QString &kind,
                                                   const Database &source) const override;
    QString location(const QString &name) const override;
    bool holds(const QString &name) const override;
    QList<StoredDatabase> storedDatabases() const override;
    QString checkNote() const override { return {}; }
    bool sharedWithOtherServers() const override { return false; }
    void removeInterruptedSwaps(const WhileUnused &) const override {}

private:
    QString m_folder;
    OpenFile m_openFile;
};

} // namespace server
