#include "ChipToolTip.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>

namespace Velmar {

namespace {

// Where the shown tooltip was anchored.
QPoint shownAnchor;

// Qt's tooltip window: closed at once, so that the next tooltip is a new
// window placed at its own item.
void closeShownTip()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->inherits("QTipLabel") && window->isVisible()) {
            window->close();
            window->deleteLater();
        }
    }
}

} // namespace

void ChipToolTip::show(const QPoint &anchor, const QString &text, QWidget *widget)
{
    if (text.isEmpty()) {
        hide();
        return;
    }
    if (QToolTip::isVisible() && anchor != shownAnchor)
        closeShownTip();
    shownAnchor = anchor;
    QToolTip::showText(anchor, text, widget);
}

void ChipToolTip::hide()
{
    QToolTip::hideText();
}

} // namespace Velmar
