// syscall_cost: what a system call costs on this machine by itself, against a statx of one
// entry through a directory descriptor: the share of a status that is the call's entry and exit.
//
//   gcc -O2 -o syscall_cost bench/syscall_cost.c && ./syscall_cost DIR NAME
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

enum { kCalls = 1000000 };

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: syscall_cost DIR NAME\n");
        return 2;
    }
    const int nDir = open(argv[1], O_RDONLY | O_DIRECTORY);
    if (nDir < 0) {
        perror(argv[1]);
        return 1;
    }
    double t = Now();
    for (int i = 0; i < kCalls; ++i)
        syscall(SYS_getppid);
    const double nNothing = (Now() - t) / kCalls;
    struct statx stx;
    t = Now();
    for (int i = 0; i < kCalls; ++i)
        statx(nDir, argv[2], AT_SYMLINK_NOFOLLOW, STATX_SIZE | STATX_MTIME, &stx);
    const double nStatx = (Now() - t) / kCalls;
    printf("system call that does nothing: %.0f ns; statx: %.0f ns\n", nNothing * 1e9,
           nStatx * 1e9);
    return 0;
}
