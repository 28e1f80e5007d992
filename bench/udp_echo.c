/* The C reference of a controller: answers every datagram with itself, nothing else.
 * Run: udp_echo <address> <port>   (prints "ready" once bound) */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: udp_echo <address> <port>\n");
        return 2;
    }
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    struct sockaddr_in me = {0};
    me.sin_family = AF_INET;
    me.sin_port = htons((unsigned short)atoi(argv[2]));
    if (s < 0 || inet_pton(AF_INET, argv[1], &me.sin_addr) != 1 ||
        bind(s, (struct sockaddr*)&me, sizeof me) != 0) {
        perror("udp_echo");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    char buffer[2048];
    for (;;) {
        struct sockaddr_in from;
        socklen_t length = sizeof from;
        ssize_t n = recvfrom(s, buffer, sizeof buffer, 0, (struct sockaddr*)&from, &length);
        if (n >= 0) {
            sendto(s, buffer, (size_t)n, 0, (struct sockaddr*)&from, length);
        }
    }
}
