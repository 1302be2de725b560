/* A fault-injecting shim for the end-to-end rip test, loaded into quillow-cli with LD_PRELOAD.
 * It makes reads of chosen sectors of a disc image file fail, as a scratched disc would:
 * QUILLOW_TEST_BAD_SECTORS="NAME:FIRST-LAST" makes every fread of the file whose name ends in
 * NAME that touches bytes of 2352-byte sectors FIRST .. LAST return nothing.
 * QUILLOW_TEST_READ_DELAY_US=N makes every fread of a ".bin" file wait N microseconds first, as
 * a slow drive. Without the variables it changes nothing. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kSectorBytes = 2352 };

typedef size_t (*FreadFn)(void*, size_t, size_t, FILE*);

static int Configured(char* name, size_t size, long long* first, long long* last) {
    const char* request = getenv("QUILLOW_TEST_BAD_SECTORS");
    if (request == NULL)
        return 0;
    const char* colon = strrchr(request, ':');
    if (colon == NULL || (size_t)(colon - request) >= size)
        return 0;
    memcpy(name, request, (size_t)(colon - request));
    name[colon - request] = '\0';
    return sscanf(colon + 1, "%lld-%lld", first, last) == 2;
}

static int EndsWith(const char* text, const char* tail) {
    const size_t n = strlen(text), m = strlen(tail);
    return n >= m && strcmp(text + n - m, tail) == 0;
}

static int IsBinFile(FILE* stream) {
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(stream));
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = '\0';
    return EndsWith(path, ".bin");
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
    static FreadFn real = NULL;
    if (real == NULL)
        real = (FreadFn)dlsym(RTLD_NEXT, "fread");
    const char* delay = getenv("QUILLOW_TEST_READ_DELAY_US");
    if (delay != NULL && IsBinFile(stream))
        usleep((useconds_t)atoi(delay));
    char name[PATH_MAX];
    long long first, last;
    if (size > 0 && count > 0 && Configured(name, sizeof name, &first, &last)) {
        char link[64], path[PATH_MAX];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(stream));
        const ssize_t n = readlink(link, path, sizeof path - 1);
        if (n > 0) {
            path[n] = '\0';
            const long long from = (long long)ftello(stream);
            const long long to = from + (long long)(size * count) - 1;
            if (EndsWith(path, name) && from <= (last + 1) * kSectorBytes - 1 &&
                to >= first * kSectorBytes) {
                errno = EIO;
                return 0;
            }
        }
    }
    return real(buffer, size, count, stream);
}
