#include "VoucherWriter.h"

#include "DataFolder.h"
#include "Session.h"

#include <QHash>

namespace server {

namespace {

// What a login keeps of the writer it used.
struct WriterHold {
    std::shared_ptr<VoucherWriter> writer;
};

} // namespace

VoucherWriter &VoucherWriter::of(Session &session)
{
    session.requireAccountSet();
    std::shared_ptr<VoucherWriter> &held = session.loginState<WriterHold>().writer;
    if (held)
        return *held;
    static QMutex guard;
    static QHash<QString, std::weak_ptr<VoucherWriter>> writers;
    const DataFolder &folder = session.dataFolder();
    const QString location = folder.storage().location(session.accountSet());
    QMutexLocker locked(&guard);
    held = writers.value(location).lock();
    if (!held) {
        held = std::make_shared<VoucherWriter>(folder.openAgain(session.accountSet()));
        writers.insert(location, held);
    }
    return *held;
}

} // namespace server
