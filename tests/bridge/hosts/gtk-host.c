/*
 * A host built on GTK 3: a main window with a button of its own, which
 * calls the picker from a GLib timeout once the window is up, the way a
 * GTK application's handler would. It counts the clicks on its button and
 * the requests to close its window, while the picker is open and after.
 *
 *   gtk-host LIBRARY [--linger MS]
 *
 * Prints "picker: N", then "host clicks while picker open: N", and once it
 * has lingered MS milliseconds (default 3000) after the picker,
 * "host clicks after: N" and "host close requests: N"; exits 0.
 * The button lies at (20, 20), 160 x 40, in a window at (0, 0), 1024 x 768.
 */

#include <gtk/gtk.h>

#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int (*Export)(void *);

static Export showPicker;
static int pickerOpen;
static int clicksWhileOpen;
static int clicksAfter;
static int closeRequests;
static int lingerMs = 3000;

static void clicked(GtkButton *button, gpointer data)
{
    (void)button;
    (void)data;
    if (pickerOpen)
        ++clicksWhileOpen;
    else
        ++clicksAfter;
}

static gboolean closeRequested(GtkWidget *widget, GdkEvent *event, gpointer data)
{
    (void)widget;
    (void)event;
    (void)data;
    ++closeRequests;
    /* The host keeps its window; the test ends it. */
    return TRUE;
}

static gboolean finish(gpointer data)
{
    (void)data;
    printf("host clicks after: %d\n", clicksAfter);
    printf("host close requests: %d\n", closeRequests);
    fflush(stdout);
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

static gboolean pick(gpointer data)
{
    (void)data;
    unsigned char record[524];
    memset(record, 0xCD, sizeof record);
    pickerOpen = 1;
    const int result = showPicker(record);
    pickerOpen = 0;
    printf("picker: %d\n", result);
    printf("host clicks while picker open: %d\n", clicksWhileOpen);
    fflush(stdout);
    g_timeout_add((guint)lingerMs, finish, NULL);
    return G_SOURCE_REMOVE;
}

int main(int argc, char **argv)
{
    gtk_init(&argc, &argv);
    if (argc < 2)
        return 2;
    if (argc == 4 && strcmp(argv[2], "--linger") == 0)
        lingerMs = atoi(argv[3]);

    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    showPicker = library ? (Export)dlsym(library, "ShowPickerDialog") : NULL;
    if (!showPicker) {
        fprintf(stderr, "gtk-host: %s\n", dlerror());
        return 2;
    }

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "GTK host");
    gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    g_signal_connect(window, "delete-event", G_CALLBACK(closeRequested), NULL);
    GtkWidget *fixed = gtk_fixed_new();
    GtkWidget *button = gtk_button_new_with_label("Host button");
    gtk_widget_set_size_request(button, 160, 40);
    gtk_fixed_put(GTK_FIXED(fixed), button, 20, 20);
    gtk_container_add(GTK_CONTAINER(window), fixed);
    g_signal_connect(button, "clicked", G_CALLBACK(clicked), NULL);
    gtk_widget_show_all(window);
    printf("host window up\n");
    fflush(stdout);

    g_timeout_add(300, pick, NULL);
    gtk_main();
    return 0;
}
