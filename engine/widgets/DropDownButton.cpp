/*
 * Paints the arrow button in layers: first the background the caller supplies, copied in Source
 * mode, then the theme's up or down arrow centred over it, then the focus mark.
 */
#include "DropDownButton.h"

#include "a11y/FocusMark.h"
#include "a11y/ReturnKey.h"
#include "util/ThemeLookups.h"

#include <QPainter>

namespace Velmar {

DropDownButton::DropDownButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoRepeat(false);
    clickOnReturn(this);
    loadImages();
}

void DropDownButton::loadImages()
{
    arrowUp = globalThemeImage(QStringLiteral("image.widget.dropdown.arrow.up"), size());
    arrowDown = globalThemeImage(QStringLiteral("image.widget.dropdown.arrow.down"), size());
}

bool DropDownButton::setOpen(bool isOpen)
{
    if (open == isOpen)
        return false;
    open = isOpen;
    return true;
}

QPoint DropDownButton::arrowPosition(const QSize &buttonSize, const QSize &imageSize)
{
    // Example: a 24x20 button and a 16x16 arrow give (4, 2).
    return QPoint((buttonSize.width() - imageSize.width()) / 2, (buttonSize.height() - imageSize.height()) / 2);
}

void DropDownButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Source mode copies the background's pixels, alpha included, instead of blending them over
    // what was there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (!background.isNull())
        painter.drawImage(QPoint(0, 0), background);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QImage &arrow = open ? arrowUp : arrowDown;
    if (!arrow.isNull())
        painter.drawImage(arrowPosition(size(), arrow.size()), arrow);
    paintFocusMark(&painter, this, rect());
}

} // namespace Velmar
