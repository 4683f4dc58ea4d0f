/*
 * Builds the about box's round task button: a bold ellipsis caption whose spoken name comes from
 * the last used collection, painted by the inherited round-button painter into a caption rectangle
 * that moves while pressed.
 */
#include "AboutButton.h"

#include "a11y/ControlName.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"

namespace Velmar {

AboutButton::AboutButton(QWidget *parent)
    : TaskButton(parent)
{
    textColor = QColor(0, 129, 183, 255);
    setFont(boldFont(4));
    setText(QString(QChar(0x2026)));
    applyCollectionTexts(Settings::lastUsedCollection());
}

void AboutButton::applyCollectionTexts(const QUuid &collection)
{
    setIconControlName(this, localizedOr(collection, QStringLiteral("accessible.about"), QStringLiteral("About")));
}

QRect AboutButton::captionRect(const QRect &widgetRect, bool down)
{
    const int shift = down ? 2 : 0;
    return widgetRect.adjusted(shift, shift, 0, -8);
}

void AboutButton::paintEvent(QPaintEvent *)
{
    // Read from isDown() at every paint, so the pressed offset needs no state of its own.
    paintRoundButton(captionRect(rect(), isDown()));
}

} // namespace Velmar
