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
    const QString path = folder.accountSetPath(session.accountSet());
    QMutexLocker locked(&guard);
    held = writers.value(path).lock();
    if (!held) {
        held = std::make_shared<VoucherWriter>(folder.openAgain(session.accountSet()));
        writers.insert(path, held);
    }
    return *held;
}

} // namespace server
