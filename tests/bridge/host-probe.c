/*
 * A minimal host for the start-up cases: loads the library by path, calls
 * the exports on records filled with a pattern and prints what came back.
 *
 *   host-probe LIBRARY KEY [--picker] [--repeat N] [--retry-with-platform NAME]
 *              [--retry-with VARIABLE=VALUE] [--within MS]
 *              [--wayland-socket given|devnull|closed-peer|silent-peer|host-data|
 *                                forked-host-data]
 *   host-probe LIBRARY KEY --fork
 *   host-probe LIBRARY KEY [--atexit-line]
 *              --fork-exit=exit|failed-exec|renamed-bus-thread|before-picker
 *   host-probe LIBRARY KEY --x11-host [--watch-error-handler | --thread-errors]
 *              [--display-after-start NAME]
 *   host-probe LIBRARY KEY --server-ends PID|--server-pauses PID
 *
 * --picker calls ShowPickerDialog first (only where the start-up is meant
 * to fail, or a user closes the picker: a started picker waits for one).
 * --fork: the picker (labelled "parent ShowPickerDialog"; a user must close
 * it) and the text ("parent GetLocalizedString"); then a child forked
 * without exec asks for the text ("child ...") and, only when that was
 * refused, for the picker, and ends with _exit(), as a crash reporter's
 * child does; once it has ended
 * ("child exit: N"), the picker and the text once more ("parent again ...").
 * --fork-exit: the picker ("parent ShowPickerDialog"; a user must close
 * it), then a child forked without exec that ends as ordinary code does:
 * it prints "child: goodbye" into stdio's buffer and calls exit(5), or
 * first tries to exec a program that does not exist, prints "child: exec
 * failed" and calls exit(6). The parent waits for it ("child wait", given
 * up after 10 s with "child still running after 10 s, killed") and prints
 * "child exit: N". With renamed-bus-thread the host names a session bus,
 * as a desktop does (one that is not there: D-Bus does not fork to start
 * one), and after the picker gives Qt's session-bus thread another name,
 * as it has before it takes its own ("session-bus threads renamed: N");
 * then it forks as with exit. With
 * before-picker the parent asks for the text ("GetLocalizedString") and
 * opens no picker; then the child calls exit(4), and the parent prints how
 * many read calls its thread made inside fork() ("read calls in fork: N").
 * --atexit-line: the host registers, before it loads the library, an exit
 * handler that prints "parent: atexit" or "child: atexit".
 * --x11-host: an X11 host with its own Xlib error handler and a window
 * of its own (with its _NET_WM_PID) on DISPLAY; asks for the text, which
 * starts the library on DISPLAY, then for two pickers ("first
 * ShowPickerDialog", "second ShowPickerDialog"; a user must close them).
 * --watch-error-handler: meanwhile a host thread keeps setting its
 * handler, and counts the times it found another one in its place;
 * afterwards "error handler changed under the host: N times", whether the
 * host's handler is still in place ("error handler after: the host's") and
 * whether an error of the host's own connection reaches it. --display-after-
 * start sets DISPLAY to NAME once the library has started, as a host does
 * for a child of its own. --thread-errors: the host sets its own I/O error
 * handler too and asks for no text first, so the first picker starts the
 * library; from before it to after the second one, a host thread makes X
 * errors on a connection of its own, one at a time. Afterwards, for each
 * picker, how many of them missed the host's handler (for the first one
 * with "info: ", as Qt's start-up takes its time), and how many times
 * anybody set Xlib's default error or I/O error handler in place of the
 * host's ("default error handler set: N times"; the host's own definitions
 * of the two setters see every call, Qt's and the library's included).
 * --server-ends: a host with no X connection of its own; the first picker
 * ("first ShowPickerDialog"; a user must close it), then the host ends the
 * X server whose process id is PID ("X server ended") and asks for the
 * text ("GetLocalizedString"), the second picker (with "second
 * ShowPickerDialog within 5 s: yes" or "no") and the text once more
 * ("again GetLocalizedString"). --server-pauses stops the server instead
 * ("X server stopped"), as a server that hangs, and lets it go on ("X
 * server goes on") before the last text.
 * --repeat asks for the
 * text N more times ("again"). --retry-with-platform sets QT_QPA_PLATFORM
 * afterwards, --retry-with the variable named, and asks for the text once
 * more ("retry"). --within
 * prints "LABEL took N ms" after each call that took longer than MS
 * milliseconds. --wayland-socket hands the library a Wayland connection as
 * a compositor would, in WAYLAND_SOCKET: the one the environment gives, or
 * a descriptor of the host's own open on /dev/null, or one end of a socket
 * pair whose other end is closed or never answers, or a socket pair of the
 * host's own with 23 bytes of its data waiting (then at the end "host
 * socket: N bytes waiting, its peer got M bytes"), or the same pair made
 * before a fork, whose child goes on as the host with both ends while the
 * parent closes them and only waits to end with the child's status (the
 * pair's credentials name the parent); at the end the host
 * prints whether WAYLAND_SOCKET is still set. Each call is announced as "@calling LABEL" and timed as
 * "@returned LABEL after N ms". The exit status is 0 whenever the host got
 * through its calls.
 */

#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <fcntl.h>
#include <signal.h>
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

/* Waits for the child, a bounded while, and says how it ended. */
static void waitForChild(pid_t child)
{
    printf("@calling child wait\n");
    fflush(stdout);
    const long start = nowMs();
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && nowMs() - start < 10000) {
        const struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
    printf("@returned child wait after %ld ms\n", nowMs() - start);
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        printf("child still running after 10 s, killed\n");
    } else if (ended == child && WIFEXITED(status)) {
        printf("child exit: %d\n", WEXITSTATUS(status));
    } else {
        printf("child ended by signal %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    }
    fflush(stdout);
}

static const char *processRole = "parent";

static void printExitLine(void)
{
    printf("%s: atexit\n", processRole);
}

/* The read calls this thread has made so far, from its own counters; -1
 * when the kernel does not tell. One read call of its own. */
static long threadReadCalls(void)
{
    const int fd = open("/proc/thread-self/io", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[1024];
    const ssize_t count = read(fd, text, sizeof text - 1);
    close(fd);
    if (count <= 0)
        return -1;
    text[count] = 0;
    const char *field = strstr(text, "syscr: ");
    return field ? atol(field + 7) : -1;
}

/* Gives each thread named as Qt's session-bus thread another name; how
 * many there were. */
static int renameSessionBusThreads(void)
{
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    int renamed = 0;
    const struct dirent *entry;
    while ((entry = readdir(tasks))) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        char path[64];
        snprintf(path, sizeof path, "/proc/self/task/%s/comm", entry->d_name);
        char name[32] = {0};
        FILE *comm = fopen(path, "r+");
        if (!comm)
            continue;
        if (fgets(name, sizeof name, comm) && strcmp(name, "QDBusConnection\n") == 0) {
            rewind(comm);
            if (fputs("host-thread", comm) >= 0 && fflush(comm) == 0)
                ++renamed;
        }
        fclose(comm);
    }
    closedir(tasks);
    return renamed;
}

/* A child forked after a picker (or before any) that ends with exit(), as
 * ordinary code does, its last line still in stdio's buffer. */
static int forkedChildExits(Export showPicker, Export getText, const char *key, const char *how)
{
    const int beforePicker = strcmp(how, "before-picker") == 0;
    if (beforePicker)
        askText(getText, "GetLocalizedString", key);
    else
        askPicker(showPicker, "parent ShowPickerDialog");
    if (strcmp(how, "renamed-bus-thread") == 0) {
        printf("session-bus threads renamed: %d\n", renameSessionBusThreads());
        fflush(stdout);
    }
    const long readsBefore = threadReadCalls();
    const long readsMeasuring = threadReadCalls() - readsBefore;
    const long readsAtFork = threadReadCalls();
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        processRole = "child";
        if (strcmp(how, "failed-exec") == 0) {
            execl("/nonexistent/velmar-no-such-program", "velmar-no-such-program", (char *)NULL);
            printf("child: exec failed\n");
            exit(6);
        }
        printf("child: goodbye\n");
        exit(beforePicker ? 4 : 5);
    }
    const long readsInFork = threadReadCalls() - readsAtFork - readsMeasuring;
    waitForChild(child);
    if (beforePicker) {
        printf("read calls in fork: %ld\n", readsBefore < 0 ? -1 : readsInFork);
        fflush(stdout);
    }
    return 0;
}

static int hostErrors = 0;

static Display *threadDisplay;
static int madePhase;
static int errorsReached[3];

static int hostErrorHandler(Display *display, XErrorEvent *event)
{
    (void)event;
    if (threadDisplay && display == threadDisplay)
        ++errorsReached[madePhase];
    else
        ++hostErrors;
    return 0;
}

static volatile int watchingHandler = 0;
static int handlerChanged = 0;

/* Sets the host's handler again and again, as a host thread using Xlib
 * may at any time, and counts each time another one had taken its place. */
static void *watchErrorHandler(void *unused)
{
    (void)unused;
    while (watchingHandler) {
        if (XSetErrorHandler(hostErrorHandler) != hostErrorHandler)
            ++handlerChanged;
        const struct timespec pause = {0, 500 * 1000};
        nanosleep(&pause, NULL);
    }
    return NULL;
}

/* The host's own definitions of Xlib's two handler setters: every call in
 * the process comes here, the library's and Qt's included, and is passed
 * on to Xlib's. Once armed, they count the times Xlib's default handler was
 * set: an X error in such a moment ends the process. */
static int countingDefaults = 0;
static XErrorHandler defaultError = NULL;
static XIOErrorHandler defaultIOError = NULL;
static volatile int defaultErrorSet = 0;
static volatile int defaultIOErrorSet = 0;

XErrorHandler XSetErrorHandler(XErrorHandler handler)
{
    static XErrorHandler (*xlibs)(XErrorHandler) = NULL;
    if (!xlibs)
        xlibs = (XErrorHandler(*)(XErrorHandler))dlsym(RTLD_NEXT, "XSetErrorHandler");
    if (countingDefaults && (!handler || handler == defaultError))
        __sync_fetch_and_add(&defaultErrorSet, 1);
    return xlibs(handler);
}

XIOErrorHandler XSetIOErrorHandler(XIOErrorHandler handler)
{
    static XIOErrorHandler (*xlibs)(XIOErrorHandler) = NULL;
    if (!xlibs)
        xlibs = (XIOErrorHandler(*)(XIOErrorHandler))dlsym(RTLD_NEXT, "XSetIOErrorHandler");
    if (countingDefaults && (!handler || handler == defaultIOError))
        __sync_fetch_and_add(&defaultIOErrorSet, 1);
    return xlibs(handler);
}

static int hostIOErrorHandler(Display *display)
{
    (void)display;
    printf("host's I/O error handler called\n");
    fflush(stdout);
    _exit(3);
}

/* The errors a host thread makes on its own connection, by picker: 0
 * before, 1 and 2 during the first and second one. */
static Display *threadDisplay = NULL;
static volatile int errorPhase = 0;
/* The phase of the error being made, for the handler, which runs on the
 * thread that made it. */
static int madePhase = 0;
static volatile int makingErrors = 0;
static int errorsMade[3];
static int errorsReached[3];

static void *makeErrors(void *unused)
{
    (void)unused;
    while (makingErrors) {
        const int phase = errorPhase;
        madePhase = phase;
        ++errorsMade[phase];
        /* No such window: BadWindow. */
        XMapWindow(threadDisplay, 0x1);
        XSync(threadDisplay, False);
        const struct timespec pause = {0, 200 * 1000};
        nanosleep(&pause, NULL);
    }
    return NULL;
}

static void printMissed(const char *prefix, const char *label, int phase)
{
    printf("%s%s: %d of the host thread's %d errors missed its handler\n", prefix, label,
           errorsMade[phase] - errorsReached[phase], errorsMade[phase]);
}

/* Two pickers while a host thread makes X errors; see --thread-errors. */
static int threadErrors(Export showPicker)
{
    threadDisplay = XOpenDisplay(NULL);
    if (!threadDisplay)
        return 2;
    defaultIOError = XSetIOErrorHandler(hostIOErrorHandler);
    countingDefaults = 1;
    pthread_t maker;
    makingErrors = 1;
    if (pthread_create(&maker, NULL, makeErrors, NULL) != 0)
        return 2;
    errorPhase = 1;
    askPicker(showPicker, "first ShowPickerDialog");
    errorPhase = 2;
    askPicker(showPicker, "second ShowPickerDialog");
    makingErrors = 0;
    pthread_join(maker, NULL);
    countingDefaults = 0;
    printMissed("info: ", "first ShowPickerDialog", 1);
    printMissed("info: ", "second ShowPickerDialog", 2);
    if (errorsMade[2] > 0)
        printf("second ShowPickerDialog: the host thread's errors that missed its handler: %d\n",
               errorsMade[2] - errorsReached[2]);
    else
        printf("second ShowPickerDialog: the host thread made no error\n");
    printf("default error handler set: %d times\n", defaultErrorSet);
    printf("default I/O error handler set: %d times\n", defaultIOErrorSet);
    fflush(stdout);
    XCloseDisplay(threadDisplay);
    return 0;
}

static int x11Host(Export showPicker, Export getText, const char *key, int watchHandler, const char *laterDisplay,
                   int makeThreadErrors)
{
    defaultError = XSetErrorHandler(hostErrorHandler);
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 40, 400, 300, 0, 0, 0xffffff);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const unsigned long pid = (unsigned long)getpid();
    XChangeProperty(display, window, pidAtom, XA_CARDINAL, 32, PropModeReplace, (const unsigned char *)&pid, 1);
    XMapWindow(display, window);
    XSync(display, False);

    if (makeThreadErrors) {
        const int result = threadErrors(showPicker);
        XDestroyWindow(display, window);
        XCloseDisplay(display);
        return result;
    }
    askText(getText, "GetLocalizedString", key);
    if (laterDisplay)
        setenv("DISPLAY", laterDisplay, 1);
    pthread_t watcher;
    watchingHandler = watchHandler;
    if (watchHandler && pthread_create(&watcher, NULL, watchErrorHandler, NULL) != 0)
        return 2;
    askPicker(showPicker, "first ShowPickerDialog");
    askPicker(showPicker, "second ShowPickerDialog");
    if (watchHandler) {
        watchingHandler = 0;
        pthread_join(watcher, NULL);
        printf("error handler changed under the host: %d times\n", handlerChanged);
        printf("error handler after: %s\n",
               XSetErrorHandler(hostErrorHandler) == hostErrorHandler ? "the host's" : "another");
        /* No such window: BadWindow, for the host's handler. */
        XMapWindow(display, 0x1);
        XSync(display, False);
        printf("host's own error reached its handler: %s\n", hostErrors > 0 ? "yes" : "no");
    }
    fflush(stdout);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}

/* True once the process is gone or a zombie, within ms. */
static int processEnded(pid_t pid, long ms)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    const long start = nowMs();
    do {
        FILE *stat = fopen(path, "r");
        if (!stat)
            return 1;
        char state = 0;
        const int read = fscanf(stat, "%*d (%*[^)]) %c", &state);
        fclose(stat);
        if (read == 1 && (state == 'Z' || state == 'X'))
            return 1;
        const struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, NULL);
    } while (nowMs() - start < ms);
    return 0;
}

/* The X server ends, or stops answering, between two pickers; see
 * --server-ends and --server-pauses. */
static int serverEnds(Export showPicker, Export getText, const char *key, pid_t server, int pauses)
{
    askPicker(showPicker, "first ShowPickerDialog");
    if (pauses) {
        if (kill(server, SIGSTOP) != 0)
            return 2;
        printf("X server stopped\n");
    } else if (kill(server, SIGTERM) != 0 || !processEnded(server, 10000)) {
        printf("X server still running\n");
        return 0;
    } else {
        printf("X server ended\n");
    }
    fflush(stdout);
    askText(getText, "GetLocalizedString", key);
    const long start = nowMs();
    askPicker(showPicker, "second ShowPickerDialog");
    printf("second ShowPickerDialog within 5 s: %s\n", nowMs() - start <= 5000 ? "yes" : "no");
    if (pauses && kill(server, SIGCONT) == 0)
        printf("X server goes on\n");
    askText(getText, "again GetLocalizedString", key);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const char *key = argv[2];
    int picker = 0;
    int forking = 0;
    const char *forkExit = NULL;
    int asX11Host = 0;
    int watchHandler = 0;
    int makeThreadErrors = 0;
    pid_t endingServer = 0;
    int serverPauses = 0;
    const char *laterDisplay = NULL;
    const char *retryPlatform = NULL;
    const char *retryVariable = NULL;
    const char *waylandSocket = NULL;
    int repeat = 0;
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--picker") == 0)
            picker = 1;
        else if (strcmp(argv[i], "--atexit-line") == 0)
            atexit(printExitLine);
        else if (strcmp(argv[i], "--fork") == 0)
            forking = 1;
        else if (strcmp(argv[i], "--x11-host") == 0)
            asX11Host = 1;
        else if (strcmp(argv[i], "--watch-error-handler") == 0)
            watchHandler = 1;
        else if (strcmp(argv[i], "--thread-errors") == 0)
            makeThreadErrors = 1;
        else if (strcmp(argv[i], "--server-ends") == 0 && i + 1 < argc)
            endingServer = (pid_t)atol(argv[++i]);
        else if (strcmp(argv[i], "--server-pauses") == 0 && i + 1 < argc) {
            endingServer = (pid_t)atol(argv[++i]);
            serverPauses = 1;
        }
        else if (strcmp(argv[i], "--display-after-start") == 0 && i + 1 < argc)
            laterDisplay = argv[++i];
        else if (strncmp(argv[i], "--fork-exit=", 12) == 0)
            forkExit = argv[i] + 12;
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

    int hostPair[2] = {-1, -1};
    if (waylandSocket && strcmp(waylandSocket, "given") != 0) {
        int fd = -1;
        int pair[2];
        if (strcmp(waylandSocket, "devnull") == 0) {
            fd = open("/dev/null", O_RDWR);
        } else if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0) {
            fd = pair[0];
            /* The silent peer stays open, unread, to the host's end. */
            if (strcmp(waylandSocket, "closed-peer") == 0) {
                close(pair[1]);
            } else if (strcmp(waylandSocket, "host-data") == 0 || strcmp(waylandSocket, "forked-host-data") == 0) {
                if (write(pair[1], "the host's own 23 bytes", 23) != 23)
                    return 2;
                hostPair[0] = pair[0];
                hostPair[1] = pair[1];
                if (strcmp(waylandSocket, "forked-host-data") == 0) {
                    const pid_t host = fork();
                    if (host < 0)
                        return 2;
                    if (host > 0) {
                        close(pair[0]);
                        close(pair[1]);
                        int status = 0;
                        if (waitpid(host, &status, 0) != host)
                            return 2;
                        return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
                    }
                }
            } else if (strcmp(waylandSocket, "silent-peer") != 0) {
                return 2;
            }
        }
        if (fd < 0)
            return 2;
        char number[16];
        snprintf(number, sizeof number, "%d", fd);
        setenv("WAYLAND_SOCKET", number, 1);
    }

    if (forkExit && strcmp(forkExit, "renamed-bus-thread") == 0)
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmar-no-session-bus", 1);
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 2;
    Export showPicker = (Export)dlsym(library, "ShowPickerDialog");
    Export getText = (Export)dlsym(library, "GetLocalizedString");
    if (!showPicker || !getText)
        return 2;

    if (forking)
        return forkedChild(showPicker, getText, key);
    if (forkExit)
        return forkedChildExits(showPicker, getText, key, forkExit);
    if (asX11Host)
        return x11Host(showPicker, getText, key, watchHandler, laterDisplay, makeThreadErrors);
    if (endingServer > 0)
        return serverEnds(showPicker, getText, key, endingServer, serverPauses);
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
    if (hostPair[0] >= 0) {
        char buffer[64];
        const ssize_t waiting = recv(hostPair[0], buffer, sizeof buffer, MSG_PEEK | MSG_DONTWAIT);
        const ssize_t got = recv(hostPair[1], buffer, sizeof buffer, MSG_DONTWAIT);
        printf("host socket: %zd bytes waiting, its peer got %zd bytes\n", waiting < 0 ? 0 : waiting,
               got < 0 ? 0 : got);
    }
    if (waylandSocket)
        printf("WAYLAND_SOCKET after: %s\n", getenv("WAYLAND_SOCKET") ? "set" : "unset");
    return 0;
}
