// Rights on the wire: whatever a client sends, the server refuses an operation or procedure
// to an operator who lacks its right, with the message the client itself would show.

#include "ServerTestClient.h"

#include "Catalogue.h"
#include "Subsystems.h"

#include <gtest/gtest.h>

namespace {

QString refusalOf(int right)
{
    if (right == 0)
        return QStringLiteral("此项功能只有系统管理员才能使用！");
    if (right == 10)
        return QStringLiteral("此项功能只有会计主管和系统管理才能使用！");
    return QStringLiteral("对不起，您没有使用此项功能的权限！");
}

// An operator of the demonstration set (not the supervisor) takes his rights from a group of
// his own; the administrator changes that group's rights string between calls.
class RightsOnTheWire : public StandardSetsTest {
protected:
    void SetUp() override
    {
        admin = std::make_unique<ServerTestClient>();
        ASSERT_TRUE(admin->connectTo(*server));
        ASSERT_TRUE(admin->logIn(QStringLiteral("Demo")));
        logIn(QStringLiteral("Demo"), operatorWithRights(QString(500, u' ')));
    }

    void setGroupRights(const QString &rights) { setOperatorRights(rights); }
    // Everything but the one right.
    static QString allBut(int right)
    {
        QString rights(500, u'1');
        rights[right - 1] = u' ';
        return rights;
    }

    std::unique_ptr<ServerTestClient> admin;
};

} // namespace

TEST_F(RightsOnTheWire, EveryOperationAndProcedureRegisteredWithARightRefusesAnOperatorWithoutIt)
{
    int checked = 0;
    for (const server::Operation *operation : server::catalogue().operations.all()) {
        if (operation->needs.right == server::kNoRight || operation->needs.right >= 1000)
            continue;
        SCOPED_TRACE(operation->name.toStdString());
        // The right is checked before the arguments are looked at: nulls do.
        QVariantList args(operation->arguments);
        EXPECT_EQ(errorOf([&] { client->call(wire::operationRequest(operation->name, args, {})); }), refusalOf(operation->needs.right));
        ++checked;
    }
    for (const server::Procedure *procedure : server::catalogue().procedures.all()) {
        if (procedure->right == server::kNoRight || procedure->right >= 1000)
            continue;
        SCOPED_TRACE(procedure->name.toStdString());
        const QVariant owner = wire::procedureOwnerData(procedure->name);
        EXPECT_EQ(errorOf([&] { client->getParams(QStringLiteral("DataSetProvider"), owner); }),
                  refusalOf(procedure->right));
        EXPECT_EQ(errorOf([&] { client->execute(QStringLiteral("DataSetProvider"), owner, {}); }),
                  refusalOf(procedure->right));
        ++checked;
    }
    EXPECT_GE(checked, 1);
}

TEST_F(RightsOnTheWire, RightsThatDependOnWhatIsAskedAreCheckedForThatRequest)
{
    const auto periodUpdate = [this] {
        client->invoke(QStringLiteral("CustomPeriodRequest"), {{"Month", 4},
                                                               {"StartDate", QStringLiteral("2026-04-01")},
                                                               {"EndDate", QStringLiteral("2026-04-30")},
                                                               {"Mode", QStringLiteral("U")}});
    };
    const auto periodRead = [this] {
        client->invoke(QStringLiteral("CustomPeriodRequest"), {{"Month", 4}, {"Mode", QStringLiteral("S")}});
    };
    const auto logRead = [this] {
        client->invoke(QStringLiteral("WorkLogRequest"), {{"OperatorID", QStringLiteral("00003")},
                                                          {"Mode", QStringLiteral("Q")}});
    };
    const auto optionWrite = [this] {
        client->runProcedure(QStringLiteral("AAAABFM"), {{"@prm_ModuleNo", 0}, {"@prm_ConID", 17}, {"@prm_Stats", 1}});
    };
    const struct {
        const char *what;
        int right;
        std::function<void()> call;
    } cases[] = {
        {"period written (会计期间)", 290, periodUpdate},
        {"operation log read (系统日志)", 224, logRead},
        {"option written (系统配置)", 216, optionWrite},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setGroupRights(allBut(c.right));
        EXPECT_EQ(errorOf(c.call), refusalOf(c.right));
        setGroupRights(QString(c.right, u' ') .replace(c.right - 1, 1, u'1'));
        EXPECT_EQ(errorOf(c.call), QString());
    }
    // Reading the calendar needs no right.
    setGroupRights(QString());
    EXPECT_EQ(errorOf(periodRead), QString());
}
