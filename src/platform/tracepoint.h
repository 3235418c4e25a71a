/*
 * Appends a line to /tmp/qvtimes with the process id, the caller's label and the monotonic clock
 * time.
 */
#pragma once
#include <fcntl.h>
#include <time.h>
#include <unistd.h>
#include <cstdio>
inline void tracePoint(const char* what) {
  timespec t; clock_gettime(CLOCK_MONOTONIC, &t);
  char b[128]; int n = snprintf(b, sizeof b, "%d %s %ld.%09ld\n", getpid(), what, (long)t.tv_sec, t.tv_nsec);
  int fd = open("/tmp/qvtimes", O_WRONLY|O_APPEND|O_CREAT, 0644); write(fd, b, n); close(fd);
}
