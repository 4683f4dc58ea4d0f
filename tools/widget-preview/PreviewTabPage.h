#pragma once

#include "PreviewStage.h"

#include <QRect>
#include <QUuid>
#include <QWidget>

namespace Preview {

// Where the main widget puts its tab pages.
inline QRect tabPageRect()
{
    return mainLayout().tabPage;
}

// The tab pages cut their background from the main background at their
// place in their parent, so the preview gives them a parent that spans the
// main widget's area: container, an 800 x 600 child of the stage whose
// origin lies at the main widget's origin. Makes a colour of the sample
// collections the selected one.
void selectSampleColor(const QUuid &collection);
void placeTabPage(Stage &stage, QWidget *container, QWidget *page);

} // namespace Preview
