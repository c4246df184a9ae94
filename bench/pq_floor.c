/* The PostgreSQL anchors the server's benchmarks are held against: the least a program can
 * do on this machine with libpq against the same database the server serves.
 *
 *   bench_pq_floor query <conninfo> <threads> <seconds> <sql>
 *       each thread its own connection (a Unix socket when the conninfo names a folder as
 *       host) running the one-row statement prepared, in a loop; prints
 *       "queries <n> in <seconds> s".
 *   bench_pq_floor save <conninfo> <threads> <seconds>
 *       each thread its own connection saving four-line vouchers into an account set's
 *       database as the server's save writes them: in one transaction under the set's write
 *       lock (the server's advisory lock), the head numbered next in its period and type,
 *       four lines and the trail row, each statement prepared; prints
 *       "saved <vouchers> in <seconds> s".
 *   bench_pq_floor fetch <conninfo> <sql>
 *       reads every row of the statement in text form, touching every value, as a reader
 *       that keeps nothing; prints "rows <n> in <seconds> s".
 */

#include <libpq-fe.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static const char *g_conninfo;
static const char *g_sql;
static double g_seconds;
static long g_total;
static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
volatile size_t g_sink;   /* what the fetch read, so that the reads are not optimised away */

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

/* Ends a thread's connection and counts what it did. */
static void finish(PGconn *conn, long n)
{
    PQfinish(conn);
    pthread_mutex_lock(&g_lock);
    g_total += n;
    pthread_mutex_unlock(&g_lock);
}

/* Runs the loop on as many threads, each given its seed; prints "<word> <n> in <seconds> s". */
static int run_threads(int threads, void *(*loop)(void *), const char *word)
{
    pthread_t *ids = calloc((size_t)threads, sizeof *ids);
    const double start = now();
    for (int i = 0; i < threads; ++i)
        pthread_create(&ids[i], NULL, loop, (void *)(intptr_t)(i * 1000000L));
    for (int i = 0; i < threads; ++i)
        pthread_join(ids[i], NULL);
    printf("%s %ld in %.3f s\n", word, g_total, now() - start);
    free(ids);
    return 0;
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
    finish(conn, n);
    return NULL;
}

static void run(PGconn *conn, const char *name, int count, const char *const *values, ExecStatusType status)
{
    PGresult *result = PQexecPrepared(conn, name, count, values, NULL, NULL, 0);
    expect(conn, result, status, name);
    PQclear(result);
}

static void prepare(PGconn *conn, const char *name, const char *sql)
{
    PGresult *result = PQprepare(conn, name, sql, 0, NULL);
    expect(conn, result, PGRES_COMMAND_OK, name);
    PQclear(result);
}

static void *save_loop(void *seed_pointer)
{
    long seed = (long)(intptr_t)seed_pointer;
    PGconn *conn = connect_or_die();
    /* The guarded tables let the server's own writes through. */
    PGresult *set = PQexec(conn, "SELECT set_config('ledra.server_write', '1', false)");
    expect(conn, set, PGRES_TUPLES_OK, "server write");
    PQclear(set);
    prepare(conn, "begin", "BEGIN");
    prepare(conn, "lock", "SELECT pg_advisory_xact_lock(7291045022)");
    prepare(conn, "head",
            "INSERT INTO aaaaahr (date, period, originvchcode, vchtype, summary, counttype, voucherno, auditingman, "
            "draft, adjunctcount) SELECT '2026-01-15', 1, 0, 1000, '', 1, coalesce(max(voucherno), 0) + 1, '00000', 2, 0 "
            "FROM aaaaahr WHERE period = 1 AND counttype = 1 AND draft = 2 RETURNING billid, voucherno");
    prepare(conn, "line",
            "INSERT INTO aaaaaho (billid, period, date, accountid, comment, debittotal, lendtotal, orientation, quantity, "
            "debitqty, lendqty, foreignrate, debitforeigntotal, lendforeigntotal, readonly) "
            "VALUES ($1, 1, '2026-01-15', $2, '摘要', $3, $4, '', 0, 0, 0, 0, 0, 0, 'F')");
    prepare(conn, "trail",
            "INSERT INTO vouchertrail (billid, voucherno, period, counttype, action, operatorid, at) "
            "VALUES ($1, $2, 1, 1, 'save', '00000', '2026-01-15 10:00:00')");
    prepare(conn, "commit", "COMMIT");
    long n = 0;
    const double end = now() + g_seconds;
    while (now() < end) {
        char amount[32];
        snprintf(amount, sizeof amount, "%ld.%02ld", 1 + seed % 1000, seed % 100);
        ++seed;
        run(conn, "begin", 0, NULL, PGRES_COMMAND_OK);
        run(conn, "lock", 0, NULL, PGRES_TUPLES_OK);
        PGresult *head = PQexecPrepared(conn, "head", 0, NULL, NULL, NULL, 0);
        expect(conn, head, PGRES_TUPLES_OK, "head");
        char id[32], number[32];
        snprintf(id, sizeof id, "%s", PQgetvalue(head, 0, 0));
        snprintf(number, sizeof number, "%s", PQgetvalue(head, 0, 1));
        PQclear(head);
        for (int i = 0; i < 4; ++i) {
            const char *values[] = {id, i < 2 ? "0000100003" : "0000300001", i < 2 ? amount : "0", i < 2 ? "0" : amount};
            run(conn, "line", 4, values, PGRES_COMMAND_OK);
        }
        const char *trail[] = {id, number};
        run(conn, "trail", 2, trail, PGRES_COMMAND_OK);
        run(conn, "commit", 0, NULL, PGRES_COMMAND_OK);
        ++n;
    }
    finish(conn, n);
    return NULL;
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
    g_sink = bytes;
    printf("rows %d in %.3f s\n", count, seconds);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 6 && strcmp(argv[1], "query") == 0) {
        g_conninfo = argv[2];
        g_seconds = atof(argv[4]);
        g_sql = argv[5];
        return run_threads(atoi(argv[3]), query_loop, "queries");
    }
    if (argc == 5 && strcmp(argv[1], "save") == 0) {
        g_conninfo = argv[2];
        g_seconds = atof(argv[4]);
        return run_threads(atoi(argv[3]), save_loop, "saved");
    }
    if (argc == 4 && strcmp(argv[1], "fetch") == 0) {
        g_conninfo = argv[2];
        g_sql = argv[3];
        return run_fetch();
    }
    fprintf(stderr, "usage: bench_pq_floor query <conninfo> <threads> <seconds> <sql>\n"
                    "       bench_pq_floor save <conninfo> <threads> <seconds>\n"
                    "       bench_pq_floor fetch <conninfo> <sql>\n");
    return 2;
}
