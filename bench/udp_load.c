/* Load for a controller process: CMD_ADC requests (1160 bytes) to `count` controllers on
 * consecutive addresses, round robin, one every `interval` microseconds, each answer awaited
 * (100 ms at most). Reads the target process's CPU time from /proc before and after and prints
 * "FIGURE us_per_request <value>" and "FIGURE answered <n>".
 * Run: udp_load <pid> <first address> <port> <count> <requests> <interval us> */
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

/* Sums the first schedstat field (time on CPU, in ns) of each thread of the process. It falls back
   to utime + stime from /proc/PID/stat, and returns 0 when neither file can be read. */
static long long cpu_ns(const char* pid)
{
    char path[256];
    snprintf(path, sizeof path, "/proc/%s/task", pid);
    DIR* dir = opendir(path);
    long long total = 0;
    if (dir != NULL) {
        struct dirent* entry;
        while ((entry = readdir(dir)) != NULL) {
            if (entry->d_name[0] == '.') {
                continue;
            }
            char file[512];
            snprintf(file, sizeof file, "%s/%s/schedstat", path, entry->d_name);
            FILE* f = fopen(file, "r");
            long long ns = 0;
            if (f != NULL) {
                if (fscanf(f, "%lld", &ns) == 1) {
                    total += ns;
                }
                fclose(f);
            }
        }
        closedir(dir);
    }
    if (total > 0) {
        return total;
    }
    snprintf(path, sizeof path, "/proc/%s/stat", pid);
    FILE* f = fopen(path, "r");
    if (f == NULL) {
        return 0;
    }
    char line[2048];
    long long ticks = 0;
    if (fgets(line, sizeof line, f) != NULL) {
        /* The last ')' closes the process name, which may hold spaces. p + 2 is the state field;
           after it come 5 signed and 5 unsigned fields, then utime and stime. */
        char* p = strrchr(line, ')');
        unsigned long long ut = 0, st = 0;
        if (p != NULL &&
            sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &ut, &st) == 2) {
            ticks = (long long)(ut + st);
        }
    }
    fclose(f);
    /* Ticks become nanoseconds: at 100 ticks per second, each tick is 10,000,000 ns. */
    return ticks * (1000000000LL / sysconf(_SC_CLK_TCK));
}

/* Advances an absolute monotonic deadline, so time spent sending and waiting does not add drift.
   For example, 999,500,000 ns plus 1000 us carries to 500,000 ns of the next second. */
static void sleep_until(struct timespec* t, long step_us)
{
    t->tv_nsec += step_us * 1000L;
    while (t->tv_nsec >= 1000000000L) {
        t->tv_nsec -= 1000000000L;
        t->tv_sec += 1;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, t, NULL);
}

int main(int argc, char** argv)
{
    if (argc < 7) {
        fprintf(stderr,
                "usage: udp_load <pid> <first address> <port> <count> <requests> <interval us>\n");
        return 2;
    }
    const char* pid = argv[1];
    struct in_addr first;
    if (inet_pton(AF_INET, argv[2], &first) != 1) {
        return 2;
    }
    const int port = atoi(argv[3]);
    /* Keeps count at least 1 so that i % count below never divides by zero. */
    const int count = atoi(argv[4]) > 0 ? atoi(argv[4]) : 1;
    const long requests = atol(argv[5]);
    const long interval = atol(argv[6]);
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    struct sockaddr_in me = {0};
    me.sin_family = AF_INET;
    /* The zeroed address and port let the system choose where answers arrive. */
    bind(s, (struct sockaddr*)&me, sizeof me);

    /* Header: code 0x03 in byte 0, then length 1160 = 0x0488 little-endian in bytes 2-3 (0x88,
       0x04). */
    unsigned char request[1160] = {0};
    request[0] = 0x03;
    request[2] = 1160 & 0xFF;
    request[3] = 1160 >> 8;
    unsigned char answer[2048];
    long answered = 0;
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    const long long before = cpu_ns(pid);
    for (long i = 0; i < requests; ++i) {
        struct sockaddr_in to = {0};
        to.sin_family = AF_INET;
        to.sin_port = htons((unsigned short)port);
        to.sin_addr.s_addr = htonl(ntohl(first.s_addr) + (unsigned)(i % count));
        sendto(s, request, sizeof request, 0, (struct sockaddr*)&to, sizeof to);
        struct pollfd p = {s, POLLIN, 0};
        /* Reads at most one datagram per request; no answer within 100 ms leaves `answered`
           unchanged. */
        if (poll(&p, 1, 100) > 0 && recv(s, answer, sizeof answer, 0) > 0) {
            ++answered;
        }
        sleep_until(&next, interval);
    }
    const long long after = cpu_ns(pid);
    /* CPU nanoseconds / 1000 per request: 50,000,000 ns over 10,000 requests prints 5.000 us. */
    printf("FIGURE us_per_request %.3f\nFIGURE answered %ld\n",
           requests > 0 ? (double)(after - before) / 1000.0 / (double)requests : 0.0, answered);
    return 0;
}
