// A host built on Qt 6 with its own QApplication: loads the add-on library
// with dlopen and calls its exports in one scenario from inside its event
// loop, as a Qt host's slot would. Prints one line per call; exits 0 once
// it got through its calls and its own event loop ended as it planned. Each
// call is announced as "@calling LABEL" and timed as "@returned LABEL after
// N ms".
//
//   qt-host LIBRARY KEY SCENARIO
//
// Scenarios:
//   picker        ShowPickerDialog, then GetLocalizedString
//   picker-closed ShowPickerDialog, closed by the host as soon as it shows;
//                 the host has no window shown, so the picker is the last
//                 one to close
//   worker-first  a worker thread calls first, then the main thread, then
//                 the worker again
//   fork          the main thread asks for a text; a child forked without
//                 exec asks for the text and, only when that was refused,
//                 for the picker, and ends with _exit; once it has ended,
//                 the main thread opens a picker (a user must close it)

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Export = int (*)(void *);

const int pickerRecordSize = 524;
const int textRecordSize = 1024;
const int textFieldOffset = 512;
const unsigned char fill = 0xCD;

Export showPicker = nullptr;
Export getText = nullptr;
QString key;

// Calls the export and prints how long the call itself took.
int timedCall(Export function, void *record, const char *label, const char *call)
{
    std::printf("@calling %s %s\n", label, call);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const int result = function(record);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("@returned %s %s after %lld ms\n", label, call, static_cast<long long>(took.count()));
    std::fflush(stdout);
    return result;
}

void picker(const char *label)
{
    unsigned char record[pickerRecordSize];
    std::memcpy(record, "HOSTDATA", 8);
    std::memset(record + 8, fill, sizeof record - 8);
    unsigned char before[pickerRecordSize];
    std::memcpy(before, record, sizeof record);
    const int result = timedCall(showPicker, record, label, "picker");
    std::printf("%s picker: %d record %s\n", label, result,
                std::memcmp(record, before, sizeof record) == 0 ? "unchanged" : "changed");
    std::fflush(stdout);
}

int text(const char *label)
{
    unsigned char record[textRecordSize];
    std::memset(record, fill, sizeof record);
    const int units = int(qMin<qsizetype>(key.size(), 255));
    std::memcpy(record, key.utf16(), size_t(units) * 2);
    record[units * 2] = 0;
    record[units * 2 + 1] = 0;
    unsigned char before[textRecordSize];
    std::memcpy(before, record, sizeof record);
    const int result = timedCall(getText, record, label, "text");
    QString shown;
    if (result) {
        const auto *field = reinterpret_cast<const char16_t *>(record + textFieldOffset);
        int length = 0;
        while (length < 256 && field[length])
            ++length;
        shown = QString::fromUtf16(field, length);
    } else {
        shown = QLatin1String(std::memcmp(record, before, sizeof record) == 0 ? "unchanged" : "changed");
    }
    std::printf("%s text: %d %s\n", label, result, qPrintable(shown));
    std::fflush(stdout);
    return result;
}

// The child's calls: a text let in by mistake would be followed by a picker
// nobody closes.
void forkedChild()
{
    if (text("child") == 0)
        picker("child");
    else
        std::printf("child picker: not asked, the text was answered\n");
    std::fflush(stdout);
    // Not exit(): the host's QApplication and Qt's exit-time destructors
    // belong to the parent.
    _exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    QApplication application(argc, argv);
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    showPicker = library ? reinterpret_cast<Export>(dlsym(library, "ShowPickerDialog")) : nullptr;
    getText = library ? reinterpret_cast<Export>(dlsym(library, "GetLocalizedString")) : nullptr;
    if (!showPicker || !getText) {
        std::fprintf(stderr, "qt-host: %s\n", dlerror());
        return 2;
    }
    key = QString::fromUtf8(argv[2]);
    const QByteArray scenario = argv[3];

    bool planned = false;
    QTimer::singleShot(0, &application, [&] {
        if (scenario == "picker") {
            picker("main");
            text("main");
        } else if (scenario == "picker-closed") {
            QTimer close;
            close.setInterval(50);
            QObject::connect(&close, &QTimer::timeout, [&close] {
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                    close.stop();
                    dialog->reject();
                }
            });
            close.start();
            picker("main");
        } else if (scenario == "worker-first") {
            std::thread([] { text("worker"); }).join();
            text("main");
            std::thread([] { text("worker"); }).join();
        } else if (scenario == "fork") {
            text("main");
            const pid_t child = fork();
            if (child == 0)
                forkedChild();
            int status = -1;
            if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
                std::printf("child exit: %d\n", WEXITSTATUS(status));
            else
                std::printf("child did not end normally\n");
            std::fflush(stdout);
            picker("main");
        }
        // A quit that came from the library would end the loop before this.
        QTimer::singleShot(200, &application, [&] {
            planned = true;
            QCoreApplication::exit(0);
        });
    });
    const int status = application.exec();
    if (!planned) {
        std::fprintf(stderr, "qt-host: the event loop ended unasked\n");
        return 3;
    }
    return status;
}
