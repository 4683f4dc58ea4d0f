#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "widgets/CardRollerWidget.h"

namespace {

// The card roller between the wheel (mood filter hidden) and the search field.
QRect cardRollerRect()
{
    const int searchTop = Preview::contentBottom() - 26;
    const int wheelBottom = 71 + 30 + 10 + 122 - 1;
    return QRect(QPoint(12, wheelBottom + 6), QPoint(12 + 210 - 1, searchTop - 7));
}

const Preview::Registration cardRoller(QStringLiteral("cardroller"),
    {cardRollerRect, [](Preview::Stage &stage, const QUuid &) {
         stage.place(new Velmar::CardRollerWidget(nullptr), cardRollerRect());
     }});

} // namespace
