#include "HelpButton.h"

#include "util/Fonts.h"

namespace Velmar {

HelpButton::HelpButton(QWidget *parent)
    : TaskButton(parent)
{
    textColor = QColor(0, 129, 183, 255);
    setFont(boldFont(4));
    setText(QStringLiteral("?"));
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
