/* The anchor of bench_voucher_save: the least a program can do on this machine to save a
 * four-line voucher into an account set's file. Plain sqlite3: WAL, synchronous=NORMAL, one
 * transaction per voucher writing what the server's save writes (the head numbered next in
 * its period and type, four lines, the trail row) into the same tables and indexes; the file
 * is an account set the server made. Each thread has its own connection; writers take turns
 * on a mutex, the fastest way for threads of one process to share SQLite's single writer.
 * Prints "saved <vouchers> in <seconds> s".
 *
 *   bench_voucher_save_floor <account set file> <threads> <seconds>
 */

#include <ctype.h>
#include <pthread.h>
#include <sqlite3.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static const char *g_path;
static double g_seconds;
static pthread_mutex_t g_writer = PTHREAD_MUTEX_INITIALIZER;

/* The set's text collation as the server registers it: case-blind, trailing blanks ignored. */
static int compare_texts(void *unused, int n1, const void *p1, int n2, const void *p2)
{
    const unsigned char *a = p1, *b = p2;
    (void)unused;
    while (n1 > 0 && a[n1 - 1] == ' ')
        --n1;
    while (n2 > 0 && b[n2 - 1] == ' ')
        --n2;
    for (int i = 0; i < n1 && i < n2; ++i) {
        const int x = tolower(a[i]), y = tolower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return n1 < n2 ? -1 : n1 > n2;
}

/* The triggers of the set's guarded tables let the server's own writes through. */
static void server_write(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    (void)argc;
    (void)argv;
    sqlite3_result_int(context, 1);
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void check(sqlite3 *db, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        exit(1);
    }
}

static sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = NULL;
    check(db, sqlite3_prepare_v2(db, sql, -1, &statement, NULL), sql);
    return statement;
}

static void run(sqlite3 *db, sqlite3_stmt *statement, const char *what)
{
    check(db, sqlite3_step(statement), what);
    sqlite3_reset(statement);
}

struct worker {
    pthread_t thread;
    int seed;
    long saved;
};

static void *save_vouchers(void *argument)
{
    struct worker *w = argument;
    sqlite3 *db = NULL;
    check(db, sqlite3_open(g_path, &db), g_path);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_create_collation(db, "CHINESE_PRC_CI_AS", SQLITE_UTF8, NULL, compare_texts);
    sqlite3_create_function(db, "ledra_server_write", 0, SQLITE_UTF8, NULL, server_write, NULL, NULL);
    check(db, sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", NULL, NULL, NULL),
          "pragmas");
    sqlite3_stmt *begin = prepare(db, "BEGIN IMMEDIATE");
    sqlite3_stmt *commit = prepare(db, "COMMIT");
    sqlite3_stmt *number = prepare(db, "SELECT coalesce(max(VoucherNo), 0) + 1 FROM AAAAAHR "
                                       "WHERE Period = 1 AND COUNTTYPE = 1 AND Draft = 2");
    sqlite3_stmt *head = prepare(db, "INSERT INTO AAAAAHR (\"DATE\", Period, OriginVchcode, VCHTYPE, SUMMARY, COUNTTYPE, "
                                     "VoucherNo, AuditingMan, Draft, AdjunctCount) "
                                     "VALUES ('2026-01-15', 1, 0, 1000, '', 1, ?, '00000', 2, 0)");
    sqlite3_stmt *line = prepare(db, "INSERT INTO AAAAAHO (BillID, Period, \"DATE\", AccountID, COMMENT, DEBITTOTAL, "
                                     "LENDTOTAL, Orientation, Quantity, DEBITQTY, LENDQTY, ForeignRate, "
                                     "DebitForeignTotal, LendForeignTotal, \"READONLY\") "
                                     "VALUES (?, 1, '2026-01-15', ?, '摘要', ?, ?, '', 0, 0, 0, 0, 0, 0, 'F')");
    sqlite3_stmt *trail = prepare(db, "INSERT INTO VoucherTrail (BillID, VoucherNo, Period, COUNTTYPE, Action, "
                                      "OperatorID, At) VALUES (?, ?, 1, 1, 'save', '00000', '2026-01-15 10:00:00')");
    const double end = now() + g_seconds;
    int seed = w->seed;
    while (now() < end) {
        /* Money columns keep units of 1/10000. */
        const int64_t amount = ((1 + seed % 1000) * 100 + seed % 100) * 100;
        ++seed;
        pthread_mutex_lock(&g_writer);
        run(db, begin, "begin");
        check(db, sqlite3_step(number), "number");
        const int64_t next = sqlite3_column_int64(number, 0);
        sqlite3_reset(number);
        sqlite3_bind_int64(head, 1, next);
        run(db, head, "head");
        const int64_t id = sqlite3_last_insert_rowid(db);
        for (int i = 0; i < 4; ++i) {
            sqlite3_bind_int64(line, 1, id);
            sqlite3_bind_text(line, 2, i < 2 ? "0000100003" : "0000300001", -1, SQLITE_STATIC);
            sqlite3_bind_int64(line, 3, i < 2 ? amount : 0);
            sqlite3_bind_int64(line, 4, i < 2 ? 0 : amount);
            run(db, line, "line");
        }
        sqlite3_bind_int64(trail, 1, id);
        sqlite3_bind_int64(trail, 2, next);
        run(db, trail, "trail");
        run(db, commit, "commit");
        pthread_mutex_unlock(&g_writer);
        ++w->saved;
    }
    sqlite3_stmt *statements[] = {begin, commit, number, head, line, trail};
    for (size_t i = 0; i < sizeof statements / sizeof *statements; ++i)
        sqlite3_finalize(statements[i]);
    sqlite3_close(db);
    return NULL;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s <account set file> <threads> <seconds>\n", argv[0]);
        return 2;
    }
    g_path = argv[1];
    const int threads = atoi(argv[2]);
    g_seconds = atof(argv[3]);
    if (threads < 1 || g_seconds <= 0)
        return 2;
    struct worker *workers = calloc((size_t)threads, sizeof *workers);
    const double start = now();
    for (int i = 0; i < threads; ++i) {
        workers[i].seed = i * 1000000;
        pthread_create(&workers[i].thread, NULL, save_vouchers, &workers[i]);
    }
    long saved = 0;
    for (int i = 0; i < threads; ++i) {
        pthread_join(workers[i].thread, NULL);
        saved += workers[i].saved;
    }
    printf("saved %ld in %.3f s\n", saved, now() - start);
    free(workers);
    return 0;
}
