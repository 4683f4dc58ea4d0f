#pragma once

#include <QUuid>

namespace Velmar {
class MainWidget;
}

namespace Preview {

// The whole picker as the host dialog builds it: the main widget with the
// host's about button and its select-colour button after the load button.
// The button is enabled, as the host does for one selected filled chip.
Velmar::MainWidget *createHostMainWidget(const QUuid &collection);

// Dialogs the picker opens from a main widget: a preview builds the main
// widget as a window of its own and opens the dialog from it once shown;
// the screenshot takes the open dialog.
void openOnceShown(Velmar::MainWidget *main, void (*open)(Velmar::MainWidget *main));

} // namespace Preview
