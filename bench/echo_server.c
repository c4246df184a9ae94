/* The anchor of bench_load: the least a server can do per request on this machine. A
 * thread per connection reads each length-prefixed request frame whole and answers it with
 * the answer frame recorded from VornServerAll, byte for byte. Listens on an ephemeral
 * loopback port, prints "listening on 127.0.0.1 <port>", and ends when its standard input
 * closes (when the benchmark that started it ends).
 *
 *   bench_echo_server <recorded answer frame>
 */

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

static char *g_answer;
static size_t g_answer_size;

static int read_full(int fd, char *buffer, size_t size)
{
    while (size > 0) {
        const ssize_t n = read(fd, buffer, size);
        if (n <= 0)
            return 0;
        buffer += n;
        size -= (size_t)n;
    }
    return 1;
}

static int write_full(int fd, const char *buffer, size_t size)
{
    while (size > 0) {
        const ssize_t n = send(fd, buffer, size, MSG_NOSIGNAL);
        if (n <= 0)
            return 0;
        buffer += n;
        size -= (size_t)n;
    }
    return 1;
}

static void *serve(void *argument)
{
    const int fd = (int)(intptr_t)argument;
    size_t capacity = 64 * 1024;
    char *body = malloc(capacity);
    uint32_t length = 0;
    while (body && read_full(fd, (char *)&length, 4)) {
        length = ntohl(length);
        if (length > capacity) {
            char *larger = realloc(body, length);
            if (!larger)
                break;
            body = larger;
            capacity = length;
        }
        if (!read_full(fd, body, length) || !write_full(fd, g_answer, g_answer_size))
            break;
    }
    free(body);
    close(fd);
    return NULL;
}

static void *accept_connections(void *argument)
{
    const int listener = (int)(intptr_t)argument;
    for (;;) {
        const int fd = accept(listener, NULL, NULL);
        if (fd < 0)
            return NULL;
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        pthread_t thread;
        if (pthread_create(&thread, NULL, serve, (void *)(intptr_t)fd) != 0)
            close(fd);
        else
            pthread_detach(thread);
    }
}

static int load_answer(const char *path)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return 0;
    fseek(file, 0, SEEK_END);
    const long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    g_answer = size > 4 ? malloc((size_t)size) : NULL;
    g_answer_size = (size_t)size;
    const int ok = g_answer && fread(g_answer, 1, g_answer_size, file) == g_answer_size;
    fclose(file);
    return ok;
}

int main(int argc, char **argv)
{
    if (argc != 2 || !load_answer(argv[1])) {
        fprintf(stderr, "usage: %s <recorded answer frame>\n", argv[0]);
        return 2;
    }
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, (struct sockaddr *)&address, sizeof address) != 0
        || getsockname(listener, (struct sockaddr *)&address, &length) != 0 || listen(listener, 64) != 0) {
        perror("listen");
        return 1;
    }
    pthread_t acceptor;
    if (pthread_create(&acceptor, NULL, accept_connections, (void *)(intptr_t)listener) != 0)
        return 1;
    printf("listening on 127.0.0.1 %u\n", (unsigned)ntohs(address.sin_port));
    fflush(stdout);
    char ignored[256];
    while (read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
    }
    return 0;
}
