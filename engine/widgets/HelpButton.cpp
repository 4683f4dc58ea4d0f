/*
 * Sets up the help button's colour, font, caption and accessible name, and paints it as a round
 * task button whose caption shifts while pressed.
 */
#include "HelpButton.h"

#include "a11y/ControlName.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"

namespace Velmar {

HelpButton::HelpButton(QWidget *parent)
    : TaskButton(parent)
{
    textColor = QColor(0, 129, 183, 255);
    setFont(boldFont(4));
    setText(QStringLiteral("?"));
    // The accessible name starts in the language of the collection last used; applyCollectionTexts
    // can be called again for another.
    applyCollectionTexts(Settings::lastUsedCollection());
}

void HelpButton::applyCollectionTexts(const QUuid &collection)
{
    setIconControlName(this, localizedOr(collection, QStringLiteral("accessible.help"), QStringLiteral("Help")));
}

QRect HelpButton::captionRect(const QRect &widgetRect, bool down)
{
    return down ? widgetRect.adjusted(2, 2, 0, 0) : widgetRect;
}

void HelpButton::paintEvent(QPaintEvent *)
{
    paintRoundButton(captionRect(rect(), isDown()));
}

} // namespace Velmar
