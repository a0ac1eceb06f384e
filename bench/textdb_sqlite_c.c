/* The SQLite side of the text database benchmark, through SQLite's C
 * interface, and the two physical anchors of the same run. A Linux program,
 * built and started by textdb_sqlite_bench.py.
 *
 *   textdb_sqlite_c run <script> <database>
 *       runs the SQLite lines of the work script (the format is described in
 *       textdb_sqlite_bench.cpp) on a new database file with SQLite's
 *       defaults (synchronous FULL, journal DELETE); every value of every
 *       result row is read with sqlite3_column_*. "O" closes the database and
 *       opens it again; a query directly after it counts as its first
 *       statement. Prints "STEP <step> <rows> <ms> <result rows> <bytes>".
 *   textdb_sqlite_c write <path> <bytes>
 *       writes that many bytes to a new file and flushes it once (the disk's
 *       limit for a commit of that size): "ANCHOR write <bytes> <ms>".
 *   textdb_sqlite_c read <path>
 *       reads the file once into a new buffer of its size (the limit for an
 *       open): "ANCHOR read <bytes> <ms>".
 * Each anchor is the best of three tries.
 */
#define _DEFAULT_SOURCE
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static long long file_bytes(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 ? (long long)st.st_size : 0;
}

/* ---- the work script --------------------------------------------------- */

typedef struct {
    char kind; /* 'S', 'Q' or 'O' */
    char *text;
} action_t;

typedef struct {
    char *name;
    action_t *actions;
    int count, room;
} step_t;

static step_t *steps;
static int step_count, step_room;
static int script_rows;

static char *copy_text(const char *s)
{
    size_t n = strlen(s);
    char *c = malloc(n + 1);
    memcpy(c, s, n + 1);
    return c;
}

static int read_script(const char *path)
{
    FILE *in = fopen(path, "rb");
    if (!in)
        return 0;
    char *line = NULL;
    size_t cap = 0;
    ssize_t got;
    int ok = 1;
    while (ok && (got = getline(&line, &cap, in)) >= 0) {
        while (got > 0 && (line[got - 1] == '\n' || line[got - 1] == '\r'))
            line[--got] = 0;
        if (got == 0)
            continue;
        char *at = line;
        /* Lines for one side only: "E " the engine's, "L " SQLite's. */
        if (at[0] == 'E' && at[1] == ' ')
            continue;
        if (at[0] == 'L' && at[1] == ' ')
            at += 2;
        char kind = at[0];
        const char *rest = strlen(at) > 2 ? at + 2 : "";
        if (kind == 'N') {
            script_rows = atoi(rest);
        } else if (kind == 'T') {
            if (step_count == step_room) {
                step_room = step_room ? step_room * 2 : 16;
                steps = realloc(steps, sizeof(step_t) * (size_t)step_room);
            }
            step_t *s = &steps[step_count++];
            memset(s, 0, sizeof(*s));
            s->name = copy_text(rest);
        } else if (step_count == 0 || (kind != 'S' && kind != 'Q' && kind != 'O')) {
            ok = 0;
        } else {
            step_t *s = &steps[step_count - 1];
            if (s->count == s->room) {
                s->room = s->room ? s->room * 2 : 8;
                s->actions = realloc(s->actions, sizeof(action_t) * (size_t)s->room);
            }
            s->actions[s->count].kind = kind;
            s->actions[s->count].text = copy_text(rest);
            s->count++;
        }
    }
    free(line);
    fclose(in);
    return ok;
}

/* ---- running it ---------------------------------------------------------- */

static sqlite3 *db;
static char *text_copy;
static size_t text_room;
static volatile unsigned long long sink;

static int fail(const char *what)
{
    printf("FAILED %s: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
    return 0;
}

/* Every value of every row is read; text is copied out as a caller that
 * uses it would. */
static int run_query(const char *sql, long long *rows)
{
    sqlite3_stmt *st;
    if (sqlite3_prepare_v2(db, sql, -1, &st, NULL) != SQLITE_OK)
        return fail(sql);
    int columns = sqlite3_column_count(st);
    unsigned long long sum = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: sum += (unsigned long long)sqlite3_column_int64(st, c); break;
            case SQLITE_FLOAT: {
                double d = sqlite3_column_double(st, c);
                unsigned long long v;
                memcpy(&v, &d, 8);
                sum += v;
                break;
            }
            case SQLITE_TEXT: {
                const unsigned char *t = sqlite3_column_text(st, c);
                size_t n = (size_t)sqlite3_column_bytes(st, c);
                if (n + 1 > text_room) {
                    text_room = (n + 1) * 2;
                    text_copy = realloc(text_copy, text_room);
                }
                memcpy(text_copy, t, n + 1);
                sum += n;
                break;
            }
            default: break;
            }
        }
        ++*rows;
    }
    sqlite3_finalize(st);
    sink = sum;
    return rc == SQLITE_DONE ? 1 : fail(sql);
}

static int run_statement(const char *sql)
{
    sqlite3_stmt *st;
    if (sqlite3_prepare_v2(db, sql, -1, &st, NULL) != SQLITE_OK)
        return fail(sql);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        ;
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? 1 : fail(sql);
}

static int run(const char *script, const char *path)
{
    if (!read_script(script)) {
        printf("FAILED to read %s\n", script);
        return 1;
    }
    unlink(path);
    char journal[4096];
    snprintf(journal, sizeof journal, "%s-journal", path);
    unlink(journal);
    if (sqlite3_open(path, &db) != SQLITE_OK)
        return fail("open"), 1;
    for (int s = 0; s < step_count; ++s) {
        long long rows = 0;
        double t0 = now_ms();
        for (int a = 0; a < steps[s].count; ++a) {
            const action_t *act = &steps[s].actions[a];
            int ok = 1;
            if (act->kind == 'O') {
                sqlite3_close(db);
                db = NULL;
                ok = sqlite3_open(path, &db) == SQLITE_OK || fail("open");
            } else if (act->kind == 'Q') {
                ok = run_query(act->text, &rows);
            } else {
                ok = run_statement(act->text);
            }
            if (!ok)
                return 1;
        }
        double ms = now_ms() - t0;
        printf("STEP %s %d %.3f %lld %lld\n", steps[s].name, script_rows, ms, rows, file_bytes(path));
        fflush(stdout);
    }
    sqlite3_close(db);
    unlink(path);
    unlink(journal);
    return 0;
}

/* ---- the anchors --------------------------------------------------------- */

/* The anchors take the best of three tries: a limit is what the disk can
 * do, and one try may meet the write-back of other work. */
enum { ANCHOR_TRIES = 3 };

static int anchor_write(const char *path, long long bytes)
{
    char *data = malloc((size_t)bytes + 1);
    for (long long i = 0; i < bytes; ++i)
        data[i] = (char)(i * 131 + 7);
    double best = -1;
    int ok = 1;
    for (int t = 0; ok && t < ANCHOR_TRIES; ++t) {
        unlink(path);
        double t0 = now_ms();
        int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        long long done = 0;
        while (fd >= 0 && done < bytes) {
            ssize_t n = write(fd, data + done, (size_t)(bytes - done));
            if (n <= 0)
                break;
            done += n;
        }
        ok = fd >= 0 && done == bytes && fsync(fd) == 0;
        if (fd >= 0)
            close(fd);
        double ms = now_ms() - t0;
        if (best < 0 || ms < best)
            best = ms;
    }
    free(data);
    if (!ok) {
        printf("FAILED to write %s\n", path);
        return 1;
    }
    printf("ANCHOR write %lld %.3f\n", bytes, best);
    return 0;
}

static int anchor_read(const char *path)
{
    double best = -1;
    long long done = 0;
    for (int t = 0; t < ANCHOR_TRIES; ++t) {
        double t0 = now_ms();
        int fd = open(path, O_RDONLY);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0) {
            printf("FAILED to read %s\n", path);
            return 1;
        }
        /* A new buffer of the file's size, as an open that keeps the
         * content needs: fresh pages every try (the allocator would hand
         * back the pages of the try before). */
        size_t room = (size_t)st.st_size + 1;
        char *data = mmap(NULL, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED) {
            close(fd);
            printf("FAILED to map %s\n", path);
            return 1;
        }
        done = 0;
        while (done < st.st_size) {
            ssize_t n = read(fd, data + done, (size_t)(st.st_size - done));
            if (n <= 0)
                break;
            done += n;
        }
        close(fd);
        double ms = now_ms() - t0;
        sink = done ? (unsigned char)data[done - 1] : 0;
        munmap(data, room);
        if (best < 0 || ms < best)
            best = ms;
    }
    printf("ANCHOR read %lld %.3f\n", done, best);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 4 && strcmp(argv[1], "run") == 0)
        return run(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "write") == 0)
        return anchor_write(argv[2], atoll(argv[3]));
    if (argc == 3 && strcmp(argv[1], "read") == 0)
        return anchor_read(argv[2]);
    printf("usage: textdb_sqlite_c run <script> <database> | write <path> <bytes> | read <path>\n");
    return 2;
}
