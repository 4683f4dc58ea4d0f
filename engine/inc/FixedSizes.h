#pragma once

#include <QSize>

namespace Velmar {

// The picker's fixed sizes. The main widget lays its children out around
// them, so every widget takes its size from here rather than a literal.
inline constexpr QSize mainWidgetFixedSize {800, 600};
inline constexpr QSize searchWidgetFixedSize {210, 26};
inline constexpr QSize colorWheelFixedSize {122, 122};
inline constexpr QSize collectionSelectFixedSize {234, 30};

} // namespace Velmar
