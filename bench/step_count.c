/* The instructions a program executes in user mode on this very processor,
 * counted one by one: the program runs under ptrace and is single-stepped
 * from its first instruction after exec to its exit, each of its threads
 * alike. It is the count callgrind gives where callgrind's simulated
 * processor runs the same code, and the honest one where it cannot (the
 * SHA extensions, which valgrind lacks), for machines whose hardware
 * counters are out of reach (a virtual machine without a PMU).
 *
 *   step_count [-o FILE] [-p PROFILE] PROGRAM [ARGUMENT...]
 *
 * Writes "N instructions, R repetitions" to FILE (standard error without
 * -o) and exits with the program's status. The trap flag stops a thread
 * after each instruction, and after each repetition of a string instruction
 * with a repeat prefix (memcpy's `rep movsb`: a byte a stop); a stop whose
 * instruction pointer has not moved is such a repetition. N counts a
 * `rep movsb` once, as the processor's own counter of instructions retired
 * does; R is the repetitions beside, which valgrind counts as instructions
 * of their own (its count compares with N + R). The system call that ends
 * the process never completes and is not counted. -p writes where they ran,
 * every stop (repetitions too) at its instruction's address: the address
 * the program was loaded at ("base ADDRESS"), then "ADDRESS COUNT" lines
 * (bench/step_profile.py names their functions). Slow by nature: some
 * microseconds a stop. */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

static void fail(const char* what) {
    fprintf(stderr, "step_count: %s: %s\n", what, strerror(errno));
    exit(125);
}

/* The child: traced from its exec on, which stops it before its first
 * instruction. */
static void start(char** command) {
    if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0) fail("PTRACE_TRACEME");
    execvp(command[0], command);
    fprintf(stderr, "step_count: cannot run %s: %s\n", command[0], strerror(errno));
    _exit(127);
}

/* Where each traced thread stood at its last stop. */
enum { most_threads = 256 };
static struct {
    pid_t pid;
    unsigned long long where;
} threads[most_threads];

static unsigned long long* last_place(pid_t pid) {
    for (int i = 0; i < most_threads; ++i)
        if (threads[i].pid == pid) return &threads[i].where;
    for (int i = 0; i < most_threads; ++i)
        if (threads[i].pid == 0) {
            threads[i].pid = pid;
            threads[i].where = 0;
            return &threads[i].where;
        }
    fprintf(stderr, "step_count: more than %d threads\n", most_threads);
    exit(125);
}

static void forget(pid_t pid) {
    for (int i = 0; i < most_threads; ++i)
        if (threads[i].pid == pid) threads[i].pid = 0;
}

/* The count of each instruction's address, for -p: open addressing. */
enum { profile_slots = 1 << 20 };
static struct { unsigned long long where, count; } * profile;

static void count_at(unsigned long long where) {
    if (!profile) return;
    for (unsigned long i = (where * 0x9E3779B97F4A7C15ull) >> 44;; i = (i + 1) % profile_slots) {
        if (profile[i].count == 0) profile[i].where = where;
        if (profile[i].where == where) {
            ++profile[i].count;
            return;
        }
    }
}

static unsigned long long instruction_pointer(pid_t pid) {
    return (unsigned long long)ptrace(PTRACE_PEEKUSER, pid, (void*)offsetof(struct user_regs_struct, rip), NULL);
}

/* Whether the thread stopped at a new instruction: the one it ran is done. */
static int moved(pid_t pid) {
    errno = 0;
    const unsigned long long where = instruction_pointer(pid);
    if (errno != 0) return 1;
    unsigned long long* last = last_place(pid);
    const int changed = where != *last;
    count_at(*last);
    *last = where;
    return changed;
}

/* Where the program's first mapping starts: its load address. */
static unsigned long long load_address(pid_t pid) {
    char name[64];
    snprintf(name, sizeof name, "/proc/%d/maps", (int)pid);
    FILE* maps = fopen(name, "r");
    unsigned long long base = 0;
    if (!maps || fscanf(maps, "%llx", &base) != 1) fail(name);
    fclose(maps);
    return base;
}

static void write_profile(const char* name, unsigned long long base) {
    FILE* out = fopen(name, "w");
    if (!out) fail(name);
    fprintf(out, "base %llx\n", base);
    for (unsigned long i = 0; i < profile_slots; ++i)
        if (profile[i].count) fprintf(out, "%llx %llu\n", profile[i].where, profile[i].count);
    if (fclose(out) != 0) fail(name);
}

static void step(pid_t pid, int signal) {
    /* A thread may vanish between its stop and this call (another thread
     * ended the process): then there is nothing left to step. */
    if (ptrace(PTRACE_SINGLESTEP, pid, NULL, (void*)(long)signal) != 0 && errno != ESRCH) fail("PTRACE_SINGLESTEP");
}

int main(int argc, char** argv) {
    const char* out_name = NULL;
    const char* profile_name = NULL;
    int first = 1;
    for (; first + 1 < argc; first += 2) {
        if (strcmp(argv[first], "-o") == 0)
            out_name = argv[first + 1];
        else if (strcmp(argv[first], "-p") == 0)
            profile_name = argv[first + 1];
        else
            break;
    }
    if (profile_name && !(profile = calloc(profile_slots, sizeof *profile))) fail("calloc");
    if (first >= argc) {
        fprintf(stderr, "usage: step_count [-o FILE] [-p PROFILE] PROGRAM [ARGUMENT...]\n");
        return 125;
    }
    pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) start(argv + first);

    int status;
    if (waitpid(child, &status, 0) != child) fail("waitpid");
    if (!WIFSTOPPED(status)) {
        /* A program that cannot be run has said why; its status (127) is passed on. */
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        fprintf(stderr, "step_count: %s did not start\n", argv[first]);
        return 125;
    }
    /* Threads and child processes are traced too; the tracer's death ends
     * the program rather than leaving it stopped. */
    const long options = PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_EXITKILL;
    if (ptrace(PTRACE_SETOPTIONS, child, NULL, (void*)options) != 0) fail("PTRACE_SETOPTIONS");
    const unsigned long long base = load_address(child);
    *last_place(child) = instruction_pointer(child);
    step(child, 0);

    unsigned long long steps = 0, repetitions = 0;
    int child_status = 0;
    for (;;) {
        pid_t pid = waitpid(-1, &status, __WALL);
        if (pid < 0) {
            if (errno == EINTR) continue;
            if (errno == ECHILD) break;
            fail("waitpid");
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (pid == child) child_status = status;
            forget(pid);
            continue;
        }
        if (!WIFSTOPPED(status)) continue;
        const int signal = WSTOPSIG(status);
        const int event = status >> 16;
        if (signal == SIGTRAP && event == 0) {
            if (moved(pid))
                ++steps; /* one instruction done */
            else
                ++repetitions;
            step(pid, 0);
        } else if (signal == SIGTRAP || signal == SIGSTOP) {
            /* A clone, fork or exec reported, or a new thread's first stop:
             * no instruction of the program's own. */
            step(pid, 0);
        } else {
            step(pid, signal); /* the program's own signal, delivered */
        }
    }

    if (profile_name) write_profile(profile_name, base);
    FILE* out = out_name ? fopen(out_name, "w") : stderr;
    if (!out) fail(out_name);
    fprintf(out, "%llu instructions, %llu repetitions\n", steps, repetitions);
    if (out != stderr && fclose(out) != 0) fail(out_name);
    if (WIFSIGNALED(child_status)) return 128 + WTERMSIG(child_status);
    return WEXITSTATUS(child_status);
}
