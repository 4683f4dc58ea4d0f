// Writes the input as the watched Capsure file and matches its colour names
// as a press of the Capsure button would, against one file with two Capsure
// collections that share a page. Any bytes must end quietly, with a match
// list grouped by priority and free of repeated rows within a group.
#include "CollectionFileBuilder.h"
#include "FuzzSupport.h"
#include "db/CollectionRegistry.h"
#include "db/CrossCollectionQueries.h"
#include "files/CapsureMatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <cstddef>
#include <cstdint>

namespace {

FuzzSupport::InputFile scan;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    FuzzSupport::startQt(argv);
    const QString folder = FuzzSupport::scratchFolder();
    QDir(folder).mkpath(QStringLiteral("Contents/Resources"));
    {
        using Builder = Velmar::Fixtures::CollectionFileBuilder;
        Builder file(folder + QStringLiteral("/Contents/Resources/fuzz.db"));
        file.addGlobalCollection();
        file.addCollection(3, QUuid(QStringLiteral("{6b1e0a52-3c4d-4e8f-9a0b-1c2d3e4f5a60}")),
                           QStringLiteral("First"), 1);
        file.addCollection(4, QUuid(QStringLiteral("{6b1e0a52-3c4d-4e8f-9a0b-1c2d3e4f5a61}")),
                           QStringLiteral("Second"), 2);
        for (qint64 id : {3, 4}) {
            file.enableCollection(id);
            file.addSetting(id, QStringLiteral("capsure.enabled"), 1);
            file.addSetting(id, QStringLiteral("capsure.priority"), id == 3 ? 2 : 1);
        }
        Builder::Page page;
        const qint64 pageId = file.addPage(3, page);
        file.mapPage(4, pageId);
        const char *codes[] = {"A1", "B2", "c3"};
        qint64 rowId = 40;
        for (const char *code : codes) {
            Builder::Row row;
            row.id = ++rowId;
            row.pageId = pageId;
            row.code = QString::fromLatin1(code);
            row.names = QStringList {QStringLiteral("Name %1").arg(rowId)};
            file.addRow(row);
        }
        file.finish();
    }
    Velmar::databaseFolder = folder;
    scan.create(folder + QStringLiteral("/scan.cxf"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    namespace DB = Velmar::DB;
    scan.write(data, size);

    const QVector<DB::ColorEntry> matches = Velmar::CapsureMatch::matchesOfFile(scan.path());

    // Priority 1 (collection 4) first, then collection 3; no row twice in
    // one group; only the three rows exist.
    QSet<qint64> seen[2];
    int lastGroup = 0;
    for (const DB::ColorEntry &entry : matches) {
        const int group = entry.collectionId == 4 ? 0 : entry.collectionId == 3 ? 1 : -1;
        if (group < lastGroup)
            __builtin_trap();
        lastGroup = group;
        if (entry.id < 41 || entry.id > 43 || seen[group].contains(entry.id))
            __builtin_trap();
        seen[group].insert(entry.id);
    }
    return 0;
}
