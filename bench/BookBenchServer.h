#pragma once
// The books' benchmarks: VornServerAll in a process of its own over a set whose database the
// benchmark fills first (a SQLite file or a PostgreSQL cluster's database), and a client
// logged in to it as the administrator that calls procedures as TQueryDataSet calls them. Header-only: each benchmark is its own program.

#include "ChildServer.h"
#include "DataFolder.h"
#include "Database.h"
#include "KnownIds.h"
#include "WireClient.h"

#include <functional>

// A procedure called as TQueryDataSet calls it, its parameters by "@" name: its answer; with
// rows, count of them wanted (-1 all).
inline wire::Answer callProcedure(wire::WireClient &client, const QString &name, const QVariantMap &values, bool withRows,
                                  int count = -1)
{
    const QVariant owner = wire::procedureOwnerData(name);
    QList<wire::Param> params = client.getParams(QStringLiteral("DataSetProvider"), owner);
    for (wire::Param &p : params)
        if (values.contains(p.name))
            p.value = values.value(p.name);
    if (!withRows)
        return client.execute(QStringLiteral("DataSetProvider"), owner, params);
    return client.getRecords(QStringLiteral("DataSetProvider"), owner, params, count);
}

// The cash journal's list (AAAABIW) of a subject between two days as its window asks it: every
// state, range and direction.
inline QVariantMap cashJournalQuery(const QString &subject, const QString &first, const QString &last)
{
    return {{QStringLiteral("@Type"), 0},          {QStringLiteral("@SubjectID"), subject},
            {QStringLiteral("@StartDate"), first}, {QStringLiteral("@EndDate"), last},
            {QStringLiteral("@InState"), 2},       {QStringLiteral("@RangeType"), 0},
            {QStringLiteral("@RangeStart"), first}, {QStringLiteral("@RangeEnd"), last},
            {QStringLiteral("@StartTotal"), 0.0},  {QStringLiteral("@EndTotal"), 0.0},
            {QStringLiteral("@Direction"), 2}};
}

struct BookBenchServer {
    // postgres: the cluster's connection, or empty for SQLite files.
    explicit BookBenchServer(const std::function<void(server::Database &)> &fill, const QString &postgres = {})
        : server(QStringLiteral("Bench"), QStringLiteral("BenchUnused"), 1, postgres)
    {
        // The set's database opened as the server opens it (its collations, functions).
        file = server.storage().openAccountSet(QStringLiteral("Bench"));
        fill(file);
        client.open(QStringLiteral("127.0.0.1"), server.port());
        client.invoke(QStringLiteral("OpenProductSession"), {{"ProductCode", QStringLiteral("CW")}});
        client.invoke(QStringLiteral("OpenAccountSet"), {{"DBName", QStringLiteral("Bench")},
                                                         {"ClientVersion", QStringLiteral("CW9.23")}});
        call(QStringLiteral("AAAABDT"), {{QStringLiteral("@szOperatorID"), knownid::kAdministrator}}, false);
    }
    // A procedure's answer; with rows, count of them wanted (-1 all).
    wire::Answer call(const QString &name, const QVariantMap &values, bool withRows, int count = -1)
    {
        return callProcedure(client, name, values, withRows, count);
    }
    ChildServer server;
    server::Database file;
    wire::WireClient client;
};
