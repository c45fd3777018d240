// fresh_memory: how long the first touch of new memory takes, as the tree's blocks get it:
// MiB mebibytes mapped, advised as huge pages (or, with "small", not), one byte written per
// 4 KiB. Prints the seconds of the first touch and of a second pass over the same memory.
//   fresh_memory MiB [small]
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

int main(int argc, char **argv) {
  if (argc < 2) { fprintf(stderr, "usage: fresh_memory MiB [small]\n"); return 2; }
  const size_t huge = 2u << 20, n = (size_t)atol(argv[1]) << 20;
  const int small = argc > 2 && strcmp(argv[2], "small") == 0;
  char *mapped = mmap(NULL, n + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) { perror("mmap"); return 1; }
  char *p = (char *)(((uintptr_t)mapped + huge - 1) & ~(uintptr_t)(huge - 1));
  madvise(p, n, small ? MADV_NOHUGEPAGE : MADV_HUGEPAGE);
  const double t0 = now();
  for (size_t i = 0; i < n; i += 4096) p[i] = 1;
  const double t1 = now();
  for (size_t i = 0; i < n; i += 4096) p[i] = 2;
  const double t2 = now();
  printf("%s pages, %zu MiB: first touch %.3f s, second %.3f s\n", small ? "small" : "huge",
         n >> 20, t1 - t0, t2 - t1);
  return 0;
}
