#pragma once

#include <QImage>
#include <QPushButton>

namespace Velmar {

// The collection selector's small arrow button: the piece of the selector's
// background behind it with the down arrow while the list is closed and
// the up arrow while it is open. It has no frame of its own.
class DropDownButton : public QPushButton
{
    Q_OBJECT

public:
    explicit DropDownButton(QWidget *parent = nullptr);

    // (Re)loads both arrows from the global theme at the button's size.
    void loadImages();

    void setBackground(const QImage &image) { background = image; }
    QImage backgroundImage() const { return background; }

    // True shows the up arrow. Returns whether the state changed; the
    // caller repaints.
    bool setOpen(bool open);
    bool isOpen() const { return open; }

    // Top-left corner of an arrow image centred on the button (halves
    // truncate toward zero).
    static QPoint arrowPosition(const QSize &buttonSize, const QSize &imageSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage background;
    QImage arrowUp;
    QImage arrowDown;
    bool open = false;
};

} // namespace Velmar
