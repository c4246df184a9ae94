#pragma once
// The storage engines a benchmark runs on, from "--backend sqlite|postgresql|both" among its
// arguments (taken out of them, so that Google Benchmark does not see it). A PostgreSQL side
// runs on the tests' throw-away cluster (tests/common/PostgresCluster), started at its first
// use, once the application exists.
// Header-only: each benchmark is its own program.

#include "PostgresCluster.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

struct BenchBackend {
    const char *name;   // "sqlite" or "postgresql", also the suffix of the benchmarks' names
    bool onPostgres;
    // The cluster's connection for a server's data folder; empty on SQLite. Exits with a
    // message when the cluster does not start.
    QString connection() const
    {
        if (!onPostgres)
            return {};
        PostgresCluster *cluster = PostgresCluster::shared();
        if (!cluster->isRunning()) {
            std::fprintf(stderr, "no PostgreSQL cluster: %s\n", qPrintable(cluster->skipReason()));
            std::exit(2);
        }
        return cluster->connectionString(QStringLiteral("postgres"));
    }
};

// SQLite first when both; exits with a message when the value is wrong.
inline std::vector<BenchBackend> takeBackends(int &argc, char **argv, const char *byDefault = "sqlite")
{
    const char *chosen = byDefault;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--backend") != 0 || i + 1 == argc)
            continue;
        chosen = argv[i + 1];
        for (int j = i; j + 2 <= argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        break;
    }
    const bool both = std::strcmp(chosen, "both") == 0;
    std::vector<BenchBackend> backends;
    if (both || std::strcmp(chosen, "sqlite") == 0)
        backends.push_back({"sqlite", false});
    if (both || std::strcmp(chosen, "postgresql") == 0)
        backends.push_back({"postgresql", true});
    if (backends.empty()) {
        std::fprintf(stderr, "--backend is sqlite, postgresql or both\n");
        std::exit(2);
    }
    return backends;
}
