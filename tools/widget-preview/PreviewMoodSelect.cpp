#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "Enums.h"
#include "FixedSizes.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "widgets/MoodSelectWidget.h"

namespace {

// Centred under the collection selector, 10 px below the wheel; its size
// is the one its own layout gives.
QRect moodSelectRect()
{
    const QRect selector(QPoint(0, 71), Velmar::collectionSelectFixedSize);
    const int wheelBottom = selector.bottom() + 10 + Velmar::colorWheelFixedSize.height() - 1;
    Velmar::MoodSelectWidget probe(nullptr);
    const QSize size = probe.sizeHint();
    return QRect(QPoint(selector.left() + (selector.width() - size.width()) / 2, wheelBottom + 10), size);
}

const Preview::Registration moodSelect(QStringLiteral("moodselect"),
    {moodSelectRect, [](Preview::Stage &stage, const QUuid &collection) {
         // Exterior colours on, with a mood that has exterior pages: the
         // selected image, the disabled marks and a ticked box all show.
         Velmar::Settings::setExteriorColors(collection, true);
         for (int mood = Velmar::Fresh; mood <= Velmar::Neutral; ++mood) {
             if (Velmar::CollectionSettings::hasPageWithExteriorMood(collection, mood)) {
                 Velmar::Settings::setMoodFilter(collection, mood);
                 break;
             }
         }
         stage.place(new Velmar::MoodSelectWidget(nullptr), moodSelectRect());
     }});

} // namespace
