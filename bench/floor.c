/* The floor of a run: only the file work that Korvane's promises need, with
 * none of its own. Reads save5.gam, writes its 208,000 bytes beside it under a
 * temporary name, syncs the data, renames the file over floor.gam and syncs
 * the directory. scripts/bench.sh builds it statically and times Korvane
 * against it. */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

enum { game_size = 208000 };
static char game[game_size];

static int fail(const char* what) {
    perror(what);
    return 1;
}

int main(void) {
    int in = open("save5.gam", O_RDONLY);
    if (in < 0) return fail("open save5.gam");
    size_t got = 0;
    while (got < game_size) {
        ssize_t n = read(in, game + got, game_size - got);
        if (n <= 0) return fail("read");
        got += (size_t)n;
    }
    close(in);

    int out = open("floor.gam.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) return fail("open floor.gam.tmp");
    size_t put = 0;
    while (put < game_size) {
        ssize_t n = write(out, game + put, game_size - put);
        if (n <= 0) return fail("write");
        put += (size_t)n;
    }
    if (fsync(out) != 0) return fail("fsync");
    if (close(out) != 0) return fail("close");
    if (rename("floor.gam.tmp", "floor.gam") != 0) return fail("rename");
    int dir = open(".", O_RDONLY | O_DIRECTORY);
    if (dir < 0 || fsync(dir) != 0) return fail("fsync .");
    close(dir);
    return 0;
}
