#pragma once

#include "TaskButton.h"

#include <QUuid>

namespace Velmar {

// The round task button for the about box: a blue horizontal ellipsis.
class AboutButton : public TaskButton
{
    Q_OBJECT

public:
    explicit AboutButton(QWidget *parent = nullptr);

    // The name a screen reader speaks and the tooltip, in the collection's
    // language: the ellipsis alone says little.
    void applyCollectionTexts(const QUuid &collection);

    // The caption's rectangle: the button with its bottom edge raised by
    // 8 px (the ellipsis sits on the baseline and would look low otherwise),
    // its top-left corner moved in by (2, 2) while the button is down.
    static QRect captionRect(const QRect &widgetRect, bool down);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Velmar
