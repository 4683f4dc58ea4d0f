/*
 * Registers the "cardroller" preview, which places a card roller widget on a stage cut to the main
 * layout's card-roller rectangle.
 */
#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "widgets/CardRollerWidget.h"

namespace {

QRect cardRollerRect()
{
    return Preview::mainLayout().cardRoller;
}

const Preview::Registration cardRoller(QStringLiteral("cardroller"),
    {cardRollerRect, [](Preview::Stage &stage, const QUuid &) {
         stage.place(new Velmar::CardRollerWidget(nullptr), cardRollerRect());
     }});

} // namespace
