/*
 * A minimal host for the start-up cases: loads the library by path, calls
 * the exports on records filled with a pattern and prints what came back.
 *
 *   host-probe LIBRARY KEY [--picker] [--repeat N] [--retry-with-platform NAME]
 *              [--retry-with VARIABLE=VALUE] [--within MS]
 *              [--wayland-socket given|devnull|closed-peer|silent-peer]
 *   host-probe LIBRARY KEY --fork
 *
 * --picker calls ShowPickerDialog first (only where the start-up is meant
 * to fail, or a user closes the picker: a started picker waits for one).
 * --fork: the picker (labelled "parent ShowPickerDialog"; a user must close
 * it) and the text ("parent GetLocalizedString"); then a child forked
 * without exec asks for the text ("child ...") and, only when that was
 * refused, for the picker, and ends with _exit(), as a crash reporter's
 * child does (exit() would run Qt's exit-time destructors, and the D-Bus
 * one waits for a thread the child does not have); once it has ended
 * ("child exit: N"), the picker and the text once more ("parent again ...").
 * --repeat asks for the
 * text N more times ("again"). --retry-with-platform sets QT_QPA_PLATFORM
 * afterwards, --retry-with the variable named, and asks for the text once
 * more ("retry"). --within
 * prints "LABEL took N ms" after each call that took longer than MS
 * milliseconds. --wayland-socket hands the library a Wayland connection as
 * a compositor would, in WAYLAND_SOCKET: the one the environment gives, or
 * a descriptor of the host's own open on /dev/null, or one end of a socket
 * pair whose other end is closed or never answers; at the end the host
 * prints whether WAYLAND_SOCKET is still set. Each call is announced as "@calling LABEL" and timed as
 * "@returned LABEL after N ms". The exit status is 0 whenever the host got
 * through its calls.
 */

#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

typedef int (*Export)(void *);

enum { pickerRecordSize = 524, textRecordSize = 1024, textFieldOffset = 512 };

static const unsigned char fill = 0xCD;

static long withinMs = -1;

static long nowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

/* Calls the export and tells when it took longer than it may. */
static int timedCall(Export function, void *record, const char *label)
{
    printf("@calling %s\n", label);
    fflush(stdout);
    const long start = nowMs();
    const int result = function(record);
    const long took = nowMs() - start;
    printf("@returned %s after %ld ms\n", label, took);
    if (withinMs >= 0 && took > withinMs)
        printf("%s took %ld ms\n", label, took);
    return result;
}

static void fillRecord(unsigned char *record, size_t size)
{
    memcpy(record, "HOSTDATA", 8);
    memset(record + 8, fill, size - 8);
}

/* An ASCII key into the record's first field, the rest left filled. */
static void textRecord(unsigned char *record, const char *key)
{
    fillRecord(record, textRecordSize);
    size_t i = 0;
    for (; key[i] && i < 255; ++i) {
        record[2 * i] = (unsigned char)key[i];
        record[2 * i + 1] = 0;
    }
    record[2 * i] = 0;
    record[2 * i + 1] = 0;
}

static void printText(const unsigned char *record)
{
    const unsigned char *field = record + textFieldOffset;
    for (int i = 0; i < 256; ++i) {
        const unsigned unit = field[2 * i] | (unsigned)field[2 * i + 1] << 8;
        if (unit == 0)
            break;
        putchar(unit < 0x80 ? (int)unit : '?');
    }
}

static int askText(Export getText, const char *label, const char *key)
{
    unsigned char record[textRecordSize];
    unsigned char before[textRecordSize];
    textRecord(record, key);
    memcpy(before, record, sizeof record);
    const int result = timedCall(getText, record, label);
    printf("%s: %d\n", label, result);
    if (memcmp(record, before, sizeof record) == 0) {
        printf("%s record: unchanged\n", label);
    } else {
        printf("%s text: ", label);
        printText(record);
        putchar('\n');
    }
    fflush(stdout);
    return result;
}

static void askPicker(Export showPicker, const char *label)
{
    unsigned char record[pickerRecordSize];
    unsigned char before[pickerRecordSize];
    fillRecord(record, sizeof record);
    memcpy(before, record, sizeof record);
    const int result = timedCall(showPicker, record, label);
    printf("%s: %d\n", label, result);
    printf("%s record: %s\n", label, memcmp(record, before, sizeof record) == 0 ? "unchanged" : "changed");
    fflush(stdout);
}

/* The parent's calls around a child forked without exec, which calls too. */
static int forkedChild(Export showPicker, Export getText, const char *key)
{
    askPicker(showPicker, "parent ShowPickerDialog");
    askText(getText, "parent GetLocalizedString", key);
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        /* A text let in by mistake would be followed by a picker nobody
         * closes. */
        if (askText(getText, "child GetLocalizedString", key) == 0)
            askPicker(showPicker, "child ShowPickerDialog");
        else
            printf("child ShowPickerDialog: not asked, the text was answered\n");
        fflush(stdout);
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return 2;
    if (WIFEXITED(status))
        printf("child exit: %d\n", WEXITSTATUS(status));
    else
        printf("child ended by signal %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    fflush(stdout);
    askPicker(showPicker, "parent again ShowPickerDialog");
    askText(getText, "parent again GetLocalizedString", key);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const char *key = argv[2];
    int picker = 0;
    int forking = 0;
    const char *retryPlatform = NULL;
    const char *retryVariable = NULL;
    const char *waylandSocket = NULL;
    int repeat = 0;
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--picker") == 0)
            picker = 1;
        else if (strcmp(argv[i], "--fork") == 0)
            forking = 1;
        else if (strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = atoi(argv[++i]);
        else if (strcmp(argv[i], "--retry-with-platform") == 0 && i + 1 < argc)
            retryPlatform = argv[++i];
        else if (strcmp(argv[i], "--retry-with") == 0 && i + 1 < argc && strchr(argv[i + 1], '='))
            retryVariable = argv[++i];
        else if (strcmp(argv[i], "--within") == 0 && i + 1 < argc)
            withinMs = atol(argv[++i]);
        else if (strcmp(argv[i], "--wayland-socket") == 0 && i + 1 < argc)
            waylandSocket = argv[++i];
        else
            return 2;
    }

    if (waylandSocket && strcmp(waylandSocket, "given") != 0) {
        int fd = -1;
        int pair[2];
        if (strcmp(waylandSocket, "devnull") == 0) {
            fd = open("/dev/null", O_RDWR);
        } else if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0) {
            fd = pair[0];
            /* The silent peer stays open, unread, to the host's end. */
            if (strcmp(waylandSocket, "closed-peer") == 0)
                close(pair[1]);
            else if (strcmp(waylandSocket, "silent-peer") != 0)
                return 2;
        }
        if (fd < 0)
            return 2;
        char number[16];
        snprintf(number, sizeof number, "%d", fd);
        setenv("WAYLAND_SOCKET", number, 1);
    }

    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 2;
    Export showPicker = (Export)dlsym(library, "ShowPickerDialog");
    Export getText = (Export)dlsym(library, "GetLocalizedString");
    if (!showPicker || !getText)
        return 2;

    if (forking)
        return forkedChild(showPicker, getText, key);
    if (picker) {
        unsigned char record[pickerRecordSize];
        unsigned char before[pickerRecordSize];
        fillRecord(record, sizeof record);
        memcpy(before, record, sizeof record);
        const int result = timedCall(showPicker, record, "ShowPickerDialog");
        printf("ShowPickerDialog: %d\n", result);
        printf("picker record: %s\n", memcmp(record, before, sizeof record) == 0 ? "unchanged" : "changed");
        fflush(stdout);
    }
    askText(getText, "GetLocalizedString", key);
    for (int i = 0; i < repeat; ++i)
        askText(getText, "again", key);
    if (retryPlatform)
        setenv("QT_QPA_PLATFORM", retryPlatform, 1);
    if (retryVariable) {
        char name[64];
        const size_t length = (size_t)(strchr(retryVariable, '=') - retryVariable);
        if (length >= sizeof name)
            return 2;
        memcpy(name, retryVariable, length);
        name[length] = 0;
        setenv(name, retryVariable + length + 1, 1);
    }
    if (retryPlatform || retryVariable)
        askText(getText, "retry", key);
    if (waylandSocket)
        printf("WAYLAND_SOCKET after: %s\n", getenv("WAYLAND_SOCKET") ? "set" : "unset");
    return 0;
}
