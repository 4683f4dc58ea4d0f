/*
 * Stands in for the host application's add-in: a plain X11 program without
 * Qt that loads the picker library by path and calls its two exports the
 * way the host does, then prints what came back.
 *
 *   velmar-stand-in-host [--library PATH] [--key KEY]... [--calls N]
 *                        [--no-window] [--no-picker] [--nested-call-after MS]
 *                        [--count-clicks-for MS] [--destroy-window-after MS]
 *                        [--texts-after-each-call] [--window-geometry WxH+X+Y]
 *
 * Without --key it asks for the host's own text keys. Each picker call gets
 * a record whose first 8 bytes hold a sentinel and whose other bytes hold a
 * fill pattern, so that untouched bytes can be told from written ones.
 *
 * --nested-call-after MS adds a GLib timeout of the host's own, as a host
 * built on GLib has: it fires inside the picker's event loop once MS
 * milliseconds have passed and calls both exports again from there. Each
 * nested call is announced as "@calling nested NAME" and timed as
 * "@returned nested NAME after N ms".
 *
 * --count-clicks-for MS counts the mouse button presses that reach the host
 * window: those that arrived while the picker was open, and those of the
 * next MS milliseconds after the last picker call returned, during which the
 * window stays up ("host counting clicks for MS ms" tells when that starts).
 *
 * --destroy-window-after MS destroys the host window from a GLib timeout of
 * the host's own, inside the picker's event loop.
 *
 * --texts-after-each-call asks for the texts again after every picker call
 * and prints them as "after call N: GetLocalizedString ...", as a host that
 * relabels its own buttons does.
 *
 * --window-geometry WxH+X+Y gives the host window that size and place (1024
 * x 768 at the top left without it), asked of a window manager as the
 * user's own choice.
 */

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <glib.h>

#include <dlfcn.h>
#include <poll.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#ifndef STAND_IN_DEFAULT_LIBRARY
#define STAND_IN_DEFAULT_LIBRARY "libchromary_revit.so"
#endif

typedef struct {
    unsigned char callerData[8];
    uint32_t color;
    uint16_t name[256];
} PickerDialogRecord;

typedef struct {
    uint16_t key[256];
    uint16_t text[256];
} LocalizedStringRecord;

_Static_assert(offsetof(PickerDialogRecord, color) == 8, "colour at byte 8");
_Static_assert(offsetof(PickerDialogRecord, name) == 12, "name at byte 12");
_Static_assert(sizeof(PickerDialogRecord) == 524, "picker record size");
_Static_assert(offsetof(LocalizedStringRecord, text) == 512, "text at byte 512");
_Static_assert(sizeof(LocalizedStringRecord) == 1024, "text record size");

typedef int (*ShowPickerDialogFunction)(PickerDialogRecord *);
typedef int (*GetLocalizedStringFunction)(LocalizedStringRecord *);

static const char sentinel[8] = {'H', 'O', 'S', 'T', 'D', 'A', 'T', 'A'};
static const unsigned char fill = 0xCD;

static const char *const hostKeys[] = {
    "revit.selectcolor.button",       "revit.ribbon.panelname",          "revit.ribbon.pickbuttonname",
    "revit.ribbon.pickbuttontext",    "revit.ribbon.pickbuttontooltip",  "revit.toolbar.toolbarname",
    "revit.toolbar.pickbuttonname",   "revit.toolbar.pickbuttontext",    "revit.toolbar.pickbuttontooltip",
};

/* UTF-8 into a zero-terminated field of 256 UTF-16 units (cut at 255). */
static void toUtf16(const char *text, uint16_t *field)
{
    const unsigned char *s = (const unsigned char *)text;
    int n = 0;
    while (*s && n < 255) {
        uint32_t c = *s++;
        int more = 0;
        if (c >= 0xF0) { c &= 0x07; more = 3; }
        else if (c >= 0xE0) { c &= 0x0F; more = 2; }
        else if (c >= 0xC0) { c &= 0x1F; more = 1; }
        while (more-- > 0 && (*s & 0xC0) == 0x80)
            c = (c << 6) | (*s++ & 0x3F);
        if (c >= 0x10000) {
            if (n + 2 > 255)
                break;
            c -= 0x10000;
            field[n++] = (uint16_t)(0xD800 + (c >> 10));
            field[n++] = (uint16_t)(0xDC00 + (c & 0x3FF));
        } else {
            field[n++] = (uint16_t)c;
        }
    }
    field[n] = 0;
}

/* A zero-terminated field of at most 256 UTF-16 units, printed as UTF-8 on one
   line: line breaks, tabs and backslashes as C escapes (\n, \r, \t, \\). */
static void printUtf16(const uint16_t *field)
{
    for (int i = 0; i < 256 && field[i]; ++i) {
        uint32_t c = field[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < 256 && field[i + 1] >= 0xDC00 && field[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (field[i + 1] - 0xDC00);
            ++i;
        }
        if (c == '\n' || c == '\r' || c == '\t' || c == '\\') {
            /* One line per text, however many lines it holds. */
            putchar('\\');
            putchar(c == '\n' ? 'n' : c == '\r' ? 'r' : c == '\t' ? 't' : '\\');
        } else if (c < 0x80) {
            putchar((int)c);
        } else if (c < 0x800) {
            putchar((int)(0xC0 | (c >> 6)));
            putchar((int)(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            putchar((int)(0xE0 | (c >> 12)));
            putchar((int)(0x80 | ((c >> 6) & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        } else {
            putchar((int)(0xF0 | (c >> 18)));
            putchar((int)(0x80 | ((c >> 12) & 0x3F)));
            putchar((int)(0x80 | ((c >> 6) & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        }
    }
}

/* The host's main window: mapped, named, and carrying our process id the
 * way toolkits announce it. */
static Window openHostWindow(Display *display, const XRectangle *place)
{
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), place->x, place->y, place->width,
                                              place->height, 0, BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "Stand-in host");
    XSizeHints *hints = XAllocSizeHints();
    if (hints) {
        hints->flags = USPosition | USSize;
        hints->x = place->x;
        hints->y = place->y;
        hints->width = place->width;
        hints->height = place->height;
        XSetWMNormalHints(display, window, hints);
        XFree(hints);
    }
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const unsigned long pid = (unsigned long)getpid();
    XChangeProperty(display, window, pidAtom, XA_CARDINAL, 32, PropModeReplace, (const unsigned char *)&pid, 1);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != MapNotify || event.xmap.window != window);
    /* The keyboard focus, as a window manager gives it to a new window;
     * under a window manager the frame may not be shown yet, and the
     * manager gives the focus itself. */
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    return window;
}

static void usage(FILE *out)
{
    fprintf(out, "usage: velmar-stand-in-host [--library PATH] [--key KEY]... [--calls N] [--no-window] [--no-picker]"
                 " [--nested-call-after MS]\n"
                 "       [--count-clicks-for MS] [--destroy-window-after MS] [--texts-after-each-call]\n"
                 "       [--window-geometry WxH+X+Y]\n");
}

/* A picker record: the sentinel, then the fill pattern. */
static void preparePickerRecord(unsigned char *raw)
{
    memcpy(raw, sentinel, sizeof sentinel);
    memset(raw + sizeof sentinel, fill, sizeof(PickerDialogRecord) - sizeof sentinel);
}

/* Asks for the text of every key and prints it after the label. */
static void printTexts(GetLocalizedStringFunction getText, const char **keys, int keyCount, const char *label)
{
    for (int i = 0; i < keyCount; ++i) {
        LocalizedStringRecord record;
        memset(&record, 0, sizeof record);
        toUtf16(keys[i], record.key);
        const int result = getText(&record);
        printf("%sGetLocalizedString %s: %d: ", label, keys[i], result);
        if (result)
            printUtf16(record.text);
        putchar('\n');
        fflush(stdout);
    }
}

typedef struct {
    ShowPickerDialogFunction showPicker;
    GetLocalizedStringFunction getText;
    const char *key;
} NestedCall;

static long nowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

/* Around a call: announces it and gives its start, then tells how long
   the call itself took. */
static long callStarts(const char *label)
{
    printf("@calling %s\n", label);
    fflush(stdout);
    return nowMs();
}

static void callReturned(const char *label, long start)
{
    printf("@returned %s after %ld ms\n", label, nowMs() - start);
    fflush(stdout);
}

/* Runs inside whatever event loop is running when it fires: the picker's. */
static gboolean nestedCall(gpointer data)
{
    const NestedCall *call = data;
    unsigned char raw[sizeof(PickerDialogRecord)];
    preparePickerRecord(raw);
    PickerDialogRecord record;
    memcpy(&record, raw, sizeof record);
    const long pickerStart = callStarts("nested ShowPickerDialog");
    const int result = call->showPicker(&record);
    callReturned("nested ShowPickerDialog", pickerStart);
    printf("nested ShowPickerDialog: %d\n", result);
    printf("nested record: %s\n", memcmp(&record, raw, sizeof raw) == 0 ? "unchanged" : "changed");

    LocalizedStringRecord text;
    memset(&text, 0, sizeof text);
    toUtf16(call->key, text.key);
    const long textStart = callStarts("nested GetLocalizedString");
    const int textResult = call->getText(&text);
    callReturned("nested GetLocalizedString", textStart);
    printf("nested GetLocalizedString %s: %d: ", call->key, textResult);
    if (textResult)
        printUtf16(text.text);
    putchar('\n');
    fflush(stdout);
    return G_SOURCE_REMOVE;
}

/* The button presses on the window among the events queued so far. */
static int countQueuedClicks(Display *display, Window window)
{
    int clicks = 0;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ButtonPress && event.xbutton.window == window)
            ++clicks;
    }
    return clicks;
}

/* The button presses on the window during the next milliseconds. */
static int countClicksFor(Display *display, Window window, int milliseconds)
{
    const gint64 end = g_get_monotonic_time() + (gint64)milliseconds * 1000;
    int clicks = countQueuedClicks(display, window);
    for (gint64 now = g_get_monotonic_time(); now < end; now = g_get_monotonic_time()) {
        struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, (int)((end - now + 999) / 1000));
        clicks += countQueuedClicks(display, window);
    }
    return clicks;
}

typedef struct {
    Display *display;
    Window window;
} HostWindow;

/* Runs inside the picker's event loop, as a host timer would. */
static gboolean destroyWindow(gpointer data)
{
    const HostWindow *host = data;
    XDestroyWindow(host->display, host->window);
    XSync(host->display, False);
    printf("host window destroyed\n");
    fflush(stdout);
    return G_SOURCE_REMOVE;
}

int main(int argc, char **argv)
{
    const char *library = STAND_IN_DEFAULT_LIBRARY;
    const size_t hostKeyCount = sizeof hostKeys / sizeof hostKeys[0];
    const char **keys = calloc((size_t)argc + hostKeyCount, sizeof *keys);
    int keyCount = 0;
    int calls = 1;
    int withWindow = 1;
    int nestedAfter = -1;
    int countClicksMs = -1;
    int destroyAfter = -1;
    int textsAfterEachCall = 0;
    XRectangle place = {0, 0, 1024, 768};
    if (!keys)
        return 2;

    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--library") == 0 && i + 1 < argc) {
            library = argv[++i];
        } else if (strcmp(argv[i], "--key") == 0 && i + 1 < argc) {
            keys[keyCount++] = argv[++i];
        } else if (strcmp(argv[i], "--calls") == 0 && i + 1 < argc) {
            calls = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--no-window") == 0) {
            withWindow = 0;
        } else if (strcmp(argv[i], "--nested-call-after") == 0 && i + 1 < argc) {
            nestedAfter = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--count-clicks-for") == 0 && i + 1 < argc) {
            countClicksMs = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--destroy-window-after") == 0 && i + 1 < argc) {
            destroyAfter = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--texts-after-each-call") == 0) {
            textsAfterEachCall = 1;
        } else if (strcmp(argv[i], "--window-geometry") == 0 && i + 1 < argc) {
            unsigned int width = 0;
            unsigned int height = 0;
            int x = 0;
            int y = 0;
            char rest = 0;
            if (sscanf(argv[++i], "%ux%u+%d+%d%c", &width, &height, &x, &y, &rest) != 4 || width == 0 || height == 0
                || width > 32767 || height > 32767 || x < -32768 || x > 32767 || y < -32768 || y > 32767) {
                usage(stderr);
                return 2;
            }
            place = (XRectangle){(short)x, (short)y, (unsigned short)width, (unsigned short)height};
        } else if (strcmp(argv[i], "--no-picker") == 0) {
            calls = 0;
        } else if (strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        } else {
            usage(stderr);
            return 2;
        }
    }
    if (keyCount == 0) {
        for (size_t i = 0; i < hostKeyCount; ++i)
            keys[keyCount++] = hostKeys[i];
    }

    Display *display = NULL;
    Window window = None;
    if (withWindow) {
        /* A virtual X server that has only just started may refuse the
         * first connection; a real session's display is there already. */
        for (int attempt = 0; attempt < 50 && !(display = XOpenDisplay(NULL)); ++attempt)
            usleep(100 * 1000);
        if (!display) {
            fprintf(stderr, "stand-in host: cannot open the X display\n");
            return 2;
        }
        window = openHostWindow(display, &place);
        if (countClicksMs >= 0)
            XSelectInput(display, window, StructureNotifyMask | ButtonPressMask);
        printf("host window: 0x%lx\n", (unsigned long)window);
    } else {
        printf("host window: none\n");
    }
    fflush(stdout);

    void *handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        fprintf(stderr, "stand-in host: %s\n", dlerror());
        return 2;
    }
    ShowPickerDialogFunction showPicker = (ShowPickerDialogFunction)dlsym(handle, "ShowPickerDialog");
    GetLocalizedStringFunction getText = (GetLocalizedStringFunction)dlsym(handle, "GetLocalizedString");
    if (!showPicker || !getText) {
        fprintf(stderr, "stand-in host: the library lacks an export\n");
        return 2;
    }

    printTexts(getText, keys, keyCount, "");

    NestedCall nested = {showPicker, getText, keys[0]};
    if (nestedAfter >= 0)
        g_timeout_add((guint)nestedAfter, nestedCall, &nested);
    HostWindow host = {display, window};
    if (destroyAfter >= 0 && display)
        g_timeout_add((guint)destroyAfter, destroyWindow, &host);
    if (countClicksMs >= 0 && display) {
        XSync(display, False);
        countQueuedClicks(display, window);
    }

    for (int call = 1; call <= calls; ++call) {
        unsigned char raw[sizeof(PickerDialogRecord)];
        preparePickerRecord(raw);
        PickerDialogRecord record;
        memcpy(&record, raw, sizeof record);

        const int result = showPicker(&record);
        unsigned char after[sizeof(PickerDialogRecord)];
        memcpy(after, &record, sizeof after);

        printf("ShowPickerDialog call %d: %d\n", call, result);
        printf("caller bytes: %s\n", memcmp(after, sentinel, sizeof sentinel) == 0 ? "intact" : "changed");
        if (memcmp(after + 8, raw + 8, sizeof raw - 8) == 0) {
            printf("record: unchanged\n");
        } else {
            printf("colour bytes: %u %u %u %u\n", after[8], after[9], after[10], after[11]);
            printf("name: ");
            printUtf16(record.name);
            putchar('\n');
        }
        fflush(stdout);
        if (textsAfterEachCall) {
            char label[32];
            snprintf(label, sizeof label, "after call %d: ", call);
            printTexts(getText, keys, keyCount, label);
        }
    }

    if (countClicksMs >= 0 && display) {
        /* What the server sent while the picker was open is queued by now. */
        XSync(display, False);
        printf("host clicks while picker open: %d\n", countQueuedClicks(display, window));
        printf("host counting clicks for %d ms\n", countClicksMs);
        fflush(stdout);
        printf("host clicks after: %d\n", countClicksFor(display, window, countClicksMs));
        fflush(stdout);
    }

    /* The library stays loaded for the rest of the process, like in the
     * real host; only the window goes. */
    if (display)
        XCloseDisplay(display);
    free(keys);
    return 0;
}
