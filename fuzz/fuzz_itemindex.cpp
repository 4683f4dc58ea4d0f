// Parses the input as a My palette item index; a filled index must come
// back unchanged from its own text.
#include "db/ItemIndex.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using Velmar::DB::ItemIndex;

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ItemIndex index = ItemIndex::fromString(text);
    if (!index.isFilled())
        return 0;

    const ItemIndex back = ItemIndex::fromString(index.toString());
    if (back.collection != index.collection || back.pageId != index.pageId || back.rowId != index.rowId)
        __builtin_trap();
    return 0;
}
