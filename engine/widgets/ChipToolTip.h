#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace Velmar {

// The tooltip of the item under the pointer (a chip, a button, a caption).
// A tooltip that is already shown for another item is closed and a new one
// opened at the new item: on Wayland a shown tooltip cannot be moved, so
// Qt's reused one would keep the first item's place with the next item's
// text.
class ChipToolTip
{
public:
    // Shows text at anchor (global) for widget; an empty text hides the tip.
    static void show(const QPoint &anchor, const QString &text, QWidget *widget = nullptr);
    static void hide();
};

} // namespace Velmar
