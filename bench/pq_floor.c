/* The PostgreSQL anchors the server's benchmarks are held against: the least a program can
 * do on this machine with libpq against the same database the server serves.
 *
 *   bench_pq_floor query <conninfo> <threads> <seconds> <sql>
 *       each thread its own connection (a Unix socket when the conninfo names a folder as
 *       host) running the one-row statement prepared, in a loop; prints
 *       "queries <n> in <seconds> s".
 *   bench_pq_floor fetch <conninfo> <sql>
 *       reads every row of the statement in text form, touching every value, as a reader
 *       that keeps nothing; prints "rows <n> in <seconds> s".
 */

#include <libpq-fe.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static const char *g_conninfo;
static const char *g_sql;
static double g_seconds;
static long g_total;
static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static PGconn *connect_or_die(void)
{
    PGconn *conn = PQconnectdb(g_conninfo);
    if (PQstatus(conn) != CONNECTION_OK) {
        fprintf(stderr, "connect: %s", PQerrorMessage(conn));
        exit(1);
    }
    return conn;
}

static void expect(PGconn *conn, PGresult *result, ExecStatusType status, const char *what)
{
    if (PQresultStatus(result) != status) {
        fprintf(stderr, "%s: %s", what, PQerrorMessage(conn));
        exit(1);
    }
}

static void *query_loop(void *unused)
{
    (void)unused;
    PGconn *conn = connect_or_die();
    PGresult *prepared = PQprepare(conn, "one_row", g_sql, 0, NULL);
    expect(conn, prepared, PGRES_COMMAND_OK, "prepare");
    PQclear(prepared);
    long n = 0;
    const double end = now() + g_seconds;
    while (now() < end) {
        PGresult *rows = PQexecPrepared(conn, "one_row", 0, NULL, NULL, NULL, 0);
        expect(conn, rows, PGRES_TUPLES_OK, "query");
        if (PQntuples(rows) != 1) {
            fprintf(stderr, "query: %d rows, not one\n", PQntuples(rows));
            exit(1);
        }
        PQclear(rows);
        ++n;
    }
    PQfinish(conn);
    pthread_mutex_lock(&g_lock);
    g_total += n;
    pthread_mutex_unlock(&g_lock);
    return NULL;
}

static int run_query(int threads)
{
    pthread_t *ids = calloc((size_t)threads, sizeof *ids);
    const double start = now();
    for (int i = 0; i < threads; ++i)
        pthread_create(&ids[i], NULL, query_loop, NULL);
    for (int i = 0; i < threads; ++i)
        pthread_join(ids[i], NULL);
    printf("queries %ld in %.3f s\n", g_total, now() - start);
    free(ids);
    return 0;
}

static int run_fetch(void)
{
    PGconn *conn = connect_or_die();
    const double start = now();
    PGresult *rows = PQexec(conn, g_sql);
    expect(conn, rows, PGRES_TUPLES_OK, "fetch");
    const int count = PQntuples(rows), columns = PQnfields(rows);
    size_t bytes = 0;
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < columns; ++c)
            bytes += (size_t)PQgetlength(rows, r, c) + (PQgetisnull(rows, r, c) ? 0 : (size_t)PQgetvalue(rows, r, c)[0]);
    PQclear(rows);
    const double seconds = now() - start;
    PQfinish(conn);
    /* The byte sum keeps the reads from being optimised away. */
    static volatile size_t sink;
    sink = bytes;
    printf("rows %d in %.3f s\n", count, seconds);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 6 && strcmp(argv[1], "query") == 0) {
        g_conninfo = argv[2];
        g_seconds = atof(argv[4]);
        g_sql = argv[5];
        return run_query(atoi(argv[3]));
    }
    if (argc == 4 && strcmp(argv[1], "fetch") == 0) {
        g_conninfo = argv[2];
        g_sql = argv[3];
        return run_fetch();
    }
    fprintf(stderr, "usage: bench_pq_floor query <conninfo> <threads> <seconds> <sql>\n"
                    "       bench_pq_floor fetch <conninfo> <sql>\n");
    return 2;
}
