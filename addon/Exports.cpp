// The library's only exported functions, called by the host's add-in on its
// GUI thread.

#include "ForkedChildExit.h"
#include "HostRecords.h"
#include "HostStartup.h"
#include "Platform.h"
#include "RevitAddOnMainWindow.h"
#include "settings/Settings.h"
#include "util/ThemeLookups.h"

#define CHROMARY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Set while ShowPickerDialog runs. The host's own timers and event sources
// run inside the picker's event loop and may call in again; a second picker
// would tear down the first one's widgets.
bool pickerOpen = false;

class PickerOpenScope
{
public:
    PickerOpenScope() { pickerOpen = true; }
    ~PickerOpenScope() { pickerOpen = false; }
    PickerOpenScope(const PickerOpenScope &) = delete;
    PickerOpenScope &operator=(const PickerOpenScope &) = delete;
};

// One export call on the library's thread; any other thread is turned away
// before it touches anything.
class ThreadScope
{
public:
    ThreadScope()
        : m_entered(HostStartup::enterFromThisThread())
    {
    }
    ~ThreadScope()
    {
        if (m_entered)
            HostStartup::leaveFromThisThread();
    }
    ThreadScope(const ThreadScope &) = delete;
    ThreadScope &operator=(const ThreadScope &) = delete;

    bool entered() const { return m_entered; }

private:
    const bool m_entered;
};

} // namespace

// Runs the picker modally over the host's main window. 1 when the picker
// ran (the record holds the colour and its name only when the user
// confirmed one); 0 when the start-up failed, there is no record, the call
// comes from another thread than the library's, the picker is already open
// or nobody could see it (a platform without a screen, a display whose
// server has gone or does not answer).
CHROMARY_EXPORT int ShowPickerDialog(PickerDialogRecord *record)
{
    const ThreadScope thread;
    if (!thread.entered() || pickerOpen)
        return 0;
    // Before anything drives Qt: on a display that has gone, Qt and Xlib
    // end the process.
    if (!HostStartup::displayWorks(true))
        return 0;
    const PickerOpenScope scope;
    HostStartup::deliverPostedEvents();
    if (!record || !HostStartup::ensureInitialized())
        return 0;
    // Nobody could answer a picker there: it would never return.
    if (!HostStartup::platformShowsWindows())
        return 0;

    // Its first window may start Qt's session-bus thread.
    Velmar::Platform::ForkedChildExit::pickerBegins();
    // Every setting the picker changed is on disk before the host hears back.
    Velmar::Settings::openSession();
    const quintptr hostWindow = Velmar::Platform::findHostWindow();
    auto *dialog = new RevitAddOnMainWindow(QColor(Qt::transparent), nullptr);
    // The picker is the host's secondary window: closing it must not end a
    // Qt host's event loop, even when no other window of the host is shown.
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    Velmar::Platform::placeOverHostWindow(dialog, hostWindow);
    Velmar::Platform::disableHostWindowWhileShown(dialog, hostWindow);
    if (dialog->exec() == QDialog::Accepted && dialog->chosenColor() != QColor(Qt::transparent)) {
        const QColor color = dialog->chosenColor();
        HostRecords::writeColor(record, color.red(), color.green(), color.blue());
        HostRecords::writeTextField(record->name, dialog->colorName());
    }
    delete dialog;
    // The picker has shown: Qt's session-bus thread runs from now on.
    Velmar::Platform::ForkedChildExit::windowShown();
    Velmar::Settings::closeSession();
    return 1;
}

// The localised text of the record's key for the last used collection (the
// key itself when the collection has none). 1 on success, 0 when the
// start-up failed, there is no record or the call comes from another thread
// than the library's. Works while the picker is open.
CHROMARY_EXPORT int GetLocalizedString(LocalizedStringRecord *record)
{
    const ThreadScope thread;
    if (!thread.entered())
        return 0;
    // While the picker is open Qt's own event loop delivers the events. The
    // text needs no display: it is answered also once the display has gone.
    if (!pickerOpen && HostStartup::displayWorks(false))
        HostStartup::deliverPostedEvents();
    if (!record || !HostStartup::ensureInitialized())
        return 0;
    const QString key = HostRecords::readTextField(record->key);
    HostRecords::writeTextField(record->text, Velmar::localized(Velmar::Settings::lastUsedCollection(), key));
    return 1;
}
