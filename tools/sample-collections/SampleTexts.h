#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace Velmar {
namespace Samples {

// What the English texts of one collection say about it.
struct TextContext
{
    QString name;        // "Norhaven Interiors"
    QString motto;       // one short line, shown as a link at the bottom
    QString description; // one paragraph for the motto page and the about box
};

// Every text key that the picker and the host add-on read, with the
// collection's English text, in a fixed order.
QList<QPair<QString, QString>> collectionTexts(const TextContext &context);

} // namespace Samples
} // namespace Velmar
