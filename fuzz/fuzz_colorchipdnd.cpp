// Feeds the input to the chip decoders as a drop would: the bytes under the
// chip MIME type. A collection with row 42 exists so that payloads can reach
// the store.
#include "CollectionFileBuilder.h"
#include "FuzzSupport.h"
#include "db/CollectionRegistry.h"
#include "util/ColorChipDnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QMimeData>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    FuzzSupport::startQt(argv);
    const QString folder = FuzzSupport::scratchFolder();
    QDir(folder).mkpath(QStringLiteral("Contents/Resources"));
    {
        Velmar::Fixtures::CollectionFileBuilder file(folder + QStringLiteral("/Contents/Resources/fuzz.db"));
        file.addGlobalCollection();
        file.addCollection(3, QUuid(QStringLiteral("{6b1e0a52-3c4d-4e8f-9a0b-1c2d3e4f5a6b}")),
                           QStringLiteral("Fuzz"), 1);
        file.enableCollection(3);
        Velmar::Fixtures::CollectionFileBuilder::Page page;
        Velmar::Fixtures::CollectionFileBuilder::Row row;
        row.id = 42;
        row.pageId = file.addPage(3, page);
        row.code = QStringLiteral("A1");
        file.addRow(row);
        file.finish();
    }
    Velmar::databaseFolder = folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    namespace Dnd = Velmar::ColorChipDnd;

    QMimeData mimeData;
    mimeData.setData(Dnd::mimeType(), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    const int source = Dnd::dragSource(&mimeData);
    QColor color;
    const int rgbResult = Dnd::rgbFromMime(&mimeData, color);
    QString name1;
    QString name2;
    const int namesResult = Dnd::namesFromMime(&mimeData, name1, name2);
    QUuid collection;
    Velmar::DB::ColorEntry entry;
    const int entryResult = Dnd::colorEntryFromMime(&mimeData, collection, entry);

    // All decoders see the same payload, or all see none; the only row is 42.
    if (source < Dnd::DragSourceNone || source > Dnd::DragSourceColorTrendset)
        __builtin_trap();
    if (rgbResult != namesResult || (rgbResult != 0 && rgbResult != -1))
        __builtin_trap();
    if (rgbResult == -1 && (source != Dnd::DragSourceNone || entryResult != -1))
        __builtin_trap();
    if (rgbResult == 0 && (!color.isValid() || color.alpha() != 255))
        __builtin_trap();
    if (entryResult == 0 && entry.id != 42)
        __builtin_trap();
    return 0;
}
