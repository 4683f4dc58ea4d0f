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
    return Preview::mainLayout().mood;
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
