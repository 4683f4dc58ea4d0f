// The library's only exported functions, called by the host's add-in on its
// GUI thread.

#include "HostRecords.h"
#include "HostStartup.h"
#include "Platform.h"
#include "RevitAddOnMainWindow.h"
#include "settings/Settings.h"
#include "util/ThemeLookups.h"

#define CHROMARY_EXPORT extern "C" __attribute__((visibility("default")))

// Runs the picker modally over the host's main window. 1 when the picker
// ran (the record holds the colour and its name only when the user
// confirmed one); 0 when the start-up failed or there is no record.
CHROMARY_EXPORT int ShowPickerDialog(PickerDialogRecord *record)
{
    HostStartup::deliverPostedEvents();
    if (!record || !HostStartup::ensureInitialized())
        return 0;

    // Every setting the picker changed is on disk before the host hears back.
    Velmar::Settings::openSession();
    const quintptr hostWindow = Velmar::Platform::findHostWindow();
    auto *dialog = new RevitAddOnMainWindow(QColor(Qt::transparent), nullptr);
    Velmar::Platform::placeOverHostWindow(dialog, hostWindow);
    if (dialog->exec() == QDialog::Accepted && dialog->chosenColor() != QColor(Qt::transparent)) {
        const QColor color = dialog->chosenColor();
        HostRecords::writeColor(record, color.red(), color.green(), color.blue());
        HostRecords::writeTextField(record->name, dialog->colorName());
    }
    delete dialog;
    Velmar::Settings::closeSession();
    return 1;
}

// The localised text of the record's key for the last used collection (the
// key itself when the collection has none). 1 on success, 0 when the
// start-up failed or there is no record.
CHROMARY_EXPORT int GetLocalizedString(LocalizedStringRecord *record)
{
    HostStartup::deliverPostedEvents();
    if (!record || !HostStartup::ensureInitialized())
        return 0;
    const QString key = HostRecords::readTextField(record->key);
    HostRecords::writeTextField(record->text, Velmar::localized(Velmar::Settings::lastUsedCollection(), key));
    return 1;
}
