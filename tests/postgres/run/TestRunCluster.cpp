// Starts and stops the PostgreSQL cluster that the suites' PostgreSQL pass shares for one
// CTest run (the fixture around the pg. tests):
//
//   ledra-test-cluster start FOLDER    a fresh cluster in FOLDER (a killed run's is removed)
//   ledra-test-cluster stop FOLDER

#include "PostgresCluster.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3 || (arguments[1] != QLatin1String("start") && arguments[1] != QLatin1String("stop"))) {
        std::fprintf(stderr, "usage: ledra-test-cluster start|stop FOLDER\n");
        return 2;
    }
    if (arguments[1] == QLatin1String("stop")) {
        PostgresCluster::stopRunCluster(arguments[2]);
        return 0;
    }
    QString reason;
    if (!PostgresCluster::startRunCluster(arguments[2], reason)) {
        std::fprintf(stderr, "the test cluster did not start: %s\n", qPrintable(reason));
        return 1;
    }
    return 0;
}
