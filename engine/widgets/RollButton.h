#pragma once

#include "Enums.h"

#include <QImage>
#include <QPushButton>
#include <QUuid>

namespace Velmar {

// One of the search field's two round buttons that roll the cards. It
// repeats its click while held down (the push button's default delay and
// interval) and takes the size of its normal image.
class RollButton : public QPushButton
{
    Q_OBJECT

public:
    // direction: Forward or Backward (any other value counts as Forward).
    RollButton(int direction, QWidget *parent = nullptr);
    ~RollButton() override;

    int direction() const { return m_direction; }
    QImage downImage() const { return m_downImage; }
    QImage normalImage() const { return m_normalImage; }

    // Where an image is drawn: the button rectangle moved by half the size
    // difference (truncated toward zero), so another size is scaled to fit.
    static QRect imageRectFor(const QSize &buttonSize, const QSize &imageSize);

public Q_SLOTS:
    // The images are the global theme's, so a collection change keeps them;
    // the name and tooltip take the collection's text.
    void selectedCollectionChanged(const QUuid &collectionId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void loadImages();

    int m_direction;
    QImage m_downImage;
    QImage m_normalImage;
};

} // namespace Velmar
