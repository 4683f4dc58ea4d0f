#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "FixedSizes.h"
#include "util/ThemeLookups.h"
#include "widgets/SearchWidget.h"

#include <QTextStream>

namespace {

// The search field at the bottom of the left column, above the link line.
QRect searchRect()
{
    return Preview::mainLayout().search;
}

const Preview::Registration search(QStringLiteral("search"),
    {searchRect, [](Preview::Stage &stage, const QUuid &) {
         auto *widget = new Velmar::SearchWidget(nullptr);
         stage.place(widget, searchRect());
         // As the main widget does: the background under the field.
         const QImage background = Velmar::globalThemeImage(QStringLiteral("image.widget.main.background"),
                                                            Velmar::mainWidgetFixedSize);
         widget->setBackgroundImage(background.copy(searchRect()));
         QObject::connect(widget, &Velmar::SearchWidget::searchForPhrase, [](const QString &phrase) {
             QTextStream(stdout) << "search \"" << phrase << "\"" << Qt::endl;
         });
         QObject::connect(widget, &Velmar::SearchWidget::roll, [](Velmar::Direction dir) {
             QTextStream(stdout) << (dir == Velmar::Forward ? "roll forward" : "roll backward") << Qt::endl;
         });
     }});

} // namespace
