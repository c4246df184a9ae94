// The throw-away cluster itself (tests/common/PostgresCluster.h): reachable on its private
// socket only, and never as root.

#include "PgTestSession.h"

#include <QFileInfo>
#include <unistd.h>

namespace {

class Cluster : public PostgresTest {};

TEST_F(Cluster, ListensOnItsPrivateSocketOnly)
{
    EXPECT_EQ(pg().value(QStringLiteral("SHOW listen_addresses")), QString());
    EXPECT_EQ(pg().value(QStringLiteral("SHOW unix_socket_directories")), PostgresCluster::shared()->socketFolder());
    EXPECT_EQ(pg().value(QStringLiteral("SHOW server_encoding")), QStringLiteral("UTF8"));
}

TEST_F(Cluster, RunsAsAnUnprivilegedUser)
{
    // initdb and the server refuse root; the superuser is the cluster's owner
    const QString owner = pg().value(QStringLiteral("SELECT current_user"));
    EXPECT_EQ(owner, PostgresCluster::shared()->superuser());
    EXPECT_NE(owner, QStringLiteral("root"));
    if (geteuid() == 0) {
        EXPECT_EQ(owner, QStringLiteral("postgres"));
    }
    EXPECT_NE(QFileInfo(PostgresCluster::shared()->socketFolder() + QStringLiteral("/data")).ownerId(), 0u);
}

} // namespace
