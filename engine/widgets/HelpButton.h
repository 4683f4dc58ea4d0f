#pragma once

#include "TaskButton.h"

#include <QUuid>

namespace Velmar {

// The round task button for help: a blue "?".
class HelpButton : public TaskButton
{
    Q_OBJECT

public:
    explicit HelpButton(QWidget *parent = nullptr);

    // The name a screen reader speaks and the tooltip, in the collection's
    // language: the "?" alone says little.
    void applyCollectionTexts(const QUuid &collection);

    // The caption's rectangle: the whole button, its top-left corner moved
    // in by (2, 2) while the button is down.
    static QRect captionRect(const QRect &widgetRect, bool down);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Velmar
