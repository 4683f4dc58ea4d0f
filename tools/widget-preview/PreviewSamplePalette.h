#pragma once

#include <QUuid>

namespace Preview {

// Stores a few chips of the collection's first pages in My palette, two of
// them selected, before the palette widgets read the settings.
void storeSamplePalette(const QUuid &collection);

} // namespace Preview
