/*
 * Draws one of two global theme images, pressed or normal, in a button fixed to the normal image's
 * size, and names the button for screen readers in the collection's language. The constructor
 * loads the images before it fixes the size, so any placeholder takes the button's size at that
 * moment. It then sets the name, which selectedCollectionChanged replaces for each later
 * collection.
 */
#include "RollButton.h"

#include "a11y/ControlName.h"
#include "a11y/FocusMark.h"
#include "a11y/ReturnKey.h"
#include "settings/Settings.h"
#include "util/ThemeLookups.h"

#include <QPainter>

namespace Velmar {

RollButton::RollButton(int direction, QWidget *parent)
    : QPushButton(parent)
    , m_direction(direction)
{
    setAutoRepeat(true);
    clickOnReturn(this);
    loadImages();
    // A down image of another size is fitted to the button by imageRectFor.
    setFixedSize(m_normalImage.size());
    selectedCollectionChanged(Settings::lastUsedCollection());
}

RollButton::~RollButton() = default;

QRect RollButton::imageRectFor(const QSize &buttonSize, const QSize &imageSize)
{
    // For a 30x30 button and a 20x20 image the rect moves by 5 to (5, 5); a difference of 21 moves
    // it by 10. The rect keeps the button's size, and drawImage fits the image to it.
    return QRect(QPoint(0, 0), buttonSize)
        .translated((buttonSize.width() - imageSize.width()) / 2, (buttonSize.height() - imageSize.height()) / 2);
}

void RollButton::selectedCollectionChanged(const QUuid &collectionId)
{
    // The images stay; only the name follows the collection's language.
    if (m_direction == Backward)
        setIconControlName(this, localizedOr(collectionId, QStringLiteral("accessible.roll.backward"),
                                             QStringLiteral("Previous card")));
    else
        setIconControlName(this, localizedOr(collectionId, QStringLiteral("accessible.roll.forward"),
                                             QStringLiteral("Next card")));
}

void RollButton::loadImages()
{
    const bool backward = m_direction == Backward;
    // A missing image becomes a placeholder of the button's present size.
    m_downImage = globalThemeImage(backward ? QStringLiteral("image.widget.roll.backward.down")
                                            : QStringLiteral("image.widget.roll.forward.down"),
                                   size());
    m_normalImage = globalThemeImage(backward ? QStringLiteral("image.widget.roll.backward.normal")
                                              : QStringLiteral("image.widget.roll.forward.normal"),
                                     size());
}

void RollButton::paintEvent(QPaintEvent *)
{
    const QImage &image = isDown() ? m_downImage : m_normalImage;
    QPainter painter(this);
    // A null image is skipped, so only the focus mark is drawn.
    if (!image.isNull())
        painter.drawImage(imageRectFor(size(), image.size()), image);
    // Drawn last so the mark lies over the image.
    paintFocusMark(&painter, this, rect());
}

} // namespace Velmar
