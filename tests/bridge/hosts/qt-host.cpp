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
//   dark          with a dark palette of the host's, a picker whose about
//                 box and collection list the host opens with their own
//                 buttons; prints whether each line of text there stands
//                 out from what lies under it, then closes the picker

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QTimer>

#include <chrono>
#include <cmath>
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

// WCAG's relative luminance and contrast ratio.
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double s = value / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text in a rectangle of a picture: its most common colour is what
// lies under the text, the pixel that differs most from that the text.
void printReadability(const char *what, const QString &name, const QImage &picture, QRect rect)
{
    rect &= picture.rect();
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(ground, it.key()));
    // WCAG's least contrast for text of this size.
    if (best >= 4.5)
        std::printf("%s %s: readable\n", what, qPrintable(name));
    else
        std::printf("%s %s: contrast %.1f\n", what, qPrintable(name), best);
    std::fflush(stdout);
}

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(45, 45, 48);
    const QColor light(235, 235, 235);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, light);
    palette.setColor(QPalette::Base, QColor(30, 30, 32));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, light);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, light);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, light);
    palette.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

QWidget *childOfClass(QWidget *top, const char *className)
{
    if (!top)
        return nullptr;
    const QList<QWidget *> all = top->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        if (qstrcmp(widget->metaObject()->className(), className) == 0)
            return widget;
    }
    return nullptr;
}

QWidget *modalOfClass(const char *className)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() && qstrcmp(modal->metaObject()->className(), className) == 0 ? modal
                                                                                                   : nullptr;
}

// Clicked from the event loop: the click may run a modal loop of its own.
void clickLater(QWidget *button)
{
    if (auto *clickable = qobject_cast<QAbstractButton *>(button))
        QMetaObject::invokeMethod(clickable, &QAbstractButton::click, Qt::QueuedConnection);
}

// The about box and the collection list of a picker under a dark host
// palette, opened with the picker's own buttons, one step per tick.
void darkPicker()
{
    QApplication::setPalette(darkPalette());
    int step = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        QWidget *picker = modalOfClass("RevitAddOnMainWindow");
        if (clock.elapsed() > 30000) {
            std::printf("dark: stuck at step %d\n", step);
            std::fflush(stdout);
            tick.stop();
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
            return;
        }
        if (step == 0 && picker) {
            if (QWidget *about = childOfClass(picker, "Velmar::AboutButton")) {
                clickLater(about);
                step = 1;
            }
        } else if (step == 1) {
            auto *box = qobject_cast<QDialog *>(modalOfClass("Velmar::AboutBox"));
            if (!box)
                return;
            const QImage picture = box->grab().toImage();
            const qreal ratio = picture.devicePixelRatio();
            for (const char *name : {"titleLabel", "noticeLabel", "versionLabel"}) {
                const auto *label = box->findChild<QLabel *>(QLatin1String(name));
                const QRect rect = label ? label->geometry() : QRect();
                printReadability("about", QString::fromLatin1(name).chopped(5),
                                 picture,
                                 QRect((rect.topLeft() * ratio), rect.size() * ratio));
            }
            box->reject();
            step = 2;
        } else if (step == 2 && picker) {
            if (QWidget *dropDown = childOfClass(picker, "Velmar::DropDownButton")) {
                clickLater(dropDown);
                step = 3;
            }
        } else if (step == 3 && picker) {
            auto *list = picker->findChild<QListWidget *>(QStringLiteral("collectionList"));
            if (!list || !list->isVisible())
                return;
            const QImage picture = list->grab().toImage();
            const qreal ratio = picture.devicePixelRatio();
            for (int row = 0; row < list->count(); ++row) {
                QListWidgetItem *item = list->item(row);
                const QRect rect = list->visualItemRect(item).translated(list->viewport()->pos());
                printReadability(item->isSelected() ? "selected" : "list", item->text(), picture,
                                 QRect(rect.topLeft() * ratio, rect.size() * ratio));
            }
            list->hide();
            tick.stop();
            qobject_cast<QDialog *>(picker)->reject();
        }
    });
    tick.start();
    picker("main");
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
        } else if (scenario == "dark") {
            darkPicker();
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
