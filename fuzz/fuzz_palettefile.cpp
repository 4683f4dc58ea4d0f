// Any bytes as a palette file, read against two small collections that
// share their database ids. Whatever a file brings in must come back
// unchanged from the file that My palette would write for it.
#include "CollectionFileBuilder.h"
#include "FuzzSupport.h"
#include "db/CollectionRegistry.h"
#include "files/PaletteFile.h"

#include <QCoreApplication>
#include <QDir>

#include <cstddef>
#include <cstdint>

namespace {

using Velmar::Fixtures::CollectionFileBuilder;
namespace PaletteFile = Velmar::PaletteFile;

// Created once in LLVMFuzzerInitialize under the scratch folder and rewritten with each input, so
// readFile always gets a real path.
FuzzSupport::InputFile input;

// Collection id 1 in both files; rows 11 and 12 on page 1 in both, row 21
// on A's page 2.
void writeCollection(const QString &path, const QUuid &uuid, const QString &name, const QString &systemId,
                     const QString &prefix, bool global)
{
    CollectionFileBuilder file(path);
    // Only A's file gets the global collection; B's has the same ids without it.
    if (global)
        file.addGlobalCollection();
    file.addCollection(1, uuid, name, 1, systemId);
    file.enableCollection(1);
    CollectionFileBuilder::Page page;
    page.pageIndex = 1;
    // The ids addPage returns are what the rows below point at; row 21 goes on the second page.
    const qint64 first = file.addPage(1, page);
    page.pageIndex = 2;
    const qint64 second = file.addPage(1, page);
    // Two rows on the first page: with prefix "B", r = 2 gives id 12, row index 2 and code "B-2".
    for (int r = 1; r <= 2; ++r) {
        CollectionFileBuilder::Row row;
        row.id = 10 + r;
        row.pageId = first;
        row.rowIndex = r;
        row.code = QStringLiteral("%1-%2").arg(prefix).arg(r);
        file.addRow(row);
    }
    CollectionFileBuilder::Row row;
    row.id = 21;
    row.pageId = second;
    row.rowIndex = 1;
    row.code = prefix + QStringLiteral("-21");
    file.addRow(row);
    file.finish();
}

// Compares chips in order by cell, collection and row id only; no other chip field takes part.
bool sameChips(const QVector<PaletteFile::Chip> &a, const QVector<PaletteFile::Chip> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).cell != b.at(i).cell || a.at(i).collection != b.at(i).collection
            || a.at(i).row.id != b.at(i).row.id)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    // Qt is started before any file or registry work below needs it.
    FuzzSupport::startQt(argv);
    const QString folder = FuzzSupport::scratchFolder();
    const QString resources = folder + QStringLiteral("/Contents/Resources");
    QDir().mkpath(resources);
    writeCollection(resources + QStringLiteral("/a.db"), QUuid(QStringLiteral("{a1a1a1a1-0000-4000-8000-0000000000aa}")),
                    QStringLiteral("Alpha"), QStringLiteral("SYS-A"), QStringLiteral("A"), true);
    writeCollection(resources + QStringLiteral("/b.db"), QUuid(QStringLiteral("{b2b2b2b2-0000-4000-8000-0000000000bb}")),
                    QStringLiteral("Beta"), QStringLiteral("SYS-B"), QStringLiteral("B"), false);
    // The database folder is set before the registry is filled, and the registry is filled once,
    // so every input is read against the same two collections.
    Velmar::databaseFolder = folder;
    Velmar::DB::enumerateCollections(Velmar::DB::collectionRegistry, true);
    input.create(folder + QStringLiteral("/input.palette"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    input.write(data, size);
    QByteArray content;
    // Unreadable or unparsable input is simply skipped; only accepted content is checked.
    if (!PaletteFile::readFile(input.path(), content))
        return 0;
    PaletteFile::Content read;
    if (!PaletteFile::parse(content, read))
        return 0;
    for (const PaletteFile::Chip &chip : read.chips) {
        // Any chip parse accepts must lie in columns 0 to 5 and rows 0 to 3 and name a positive
        // row id.
        if (chip.cell.x() < 0 || chip.cell.x() > 5 || chip.cell.y() < 0 || chip.cell.y() > 3 || chip.row.id <= 0)
            __builtin_trap();
    }

    PaletteFile::Content back;
    // The text written for what was read must parse again and give the same description and chips.
    if (!PaletteFile::parse(PaletteFile::xmlBytes(read.description, read.chips), back))
        __builtin_trap();
    if (back.description != read.description || !sameChips(back.chips, read.chips))
        __builtin_trap();
    return 0;
}
