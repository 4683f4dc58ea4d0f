#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "widgets/AboutBox.h"

namespace {

const QSize boxSize(680, 480);

// The about box of the current collection as a child of the stage, so that
// the screenshot holds it; its title bar does not show.
const Preview::Registration aboutBox(QStringLiteral("aboutbox"),
    {[]() { return QRect(QPoint(0, 0), boxSize); },
     [](Preview::Stage &stage, const QUuid &) {
         auto *box = new Velmar::AboutBox(nullptr);
         stage.place(box, QRect(QPoint(0, 0), boxSize));
     }});

} // namespace
