// Any 1,024 bytes as the host's text record: the key is read as the text
// export reads it, looked up in a collection whose texts sit around the
// field's limit, and written back; the input's own units, of any length and
// with surrogates anywhere, are written into a text field and a picker
// record's name too. Each field lives in an allocation of its own exact
// size, so a read or write past it stops the run. Every written text must be
// terminated within the field, be a prefix of what was written, and never
// end in the first half of a surrogate pair it cut.
#include "CollectionFileBuilder.h"
#include "FuzzSupport.h"
#include "HostRecords.h"
#include "db/CollectionRegistry.h"
#include "util/ThemeLookups.h"

#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

const QUuid collectionUuid(QStringLiteral("{7c2f1b63-4d5e-4f90-8a1b-2c3d4e5f6a7b}"));

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

QString repeated(const QString &unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

// Texts at the limit: 255 units, 256, a pair across units 255/256, a pair
// ending at 255, a lone high surrogate last, far too long, empty.
void writeCollection(const QString &path)
{
    using Builder = Velmar::Fixtures::CollectionFileBuilder;
    Builder file(path);
    file.addGlobalCollection();
    file.addCollection(3, collectionUuid, QStringLiteral("Texts"), 1);
    file.enableCollection(3);
    const QString pair = QString::fromUtf16(u"\U0001F3A8");
    file.addLocale(3, QStringLiteral("a"), repeated(QStringLiteral("a"), 255));
    file.addLocale(3, QStringLiteral("b"), repeated(QStringLiteral("b"), 256));
    file.addLocale(3, QStringLiteral("c"), repeated(QStringLiteral("c"), 254) + pair + QStringLiteral("c"));
    file.addLocale(3, QStringLiteral("d"), repeated(QStringLiteral("d"), 253) + pair);
    file.addLocale(3, QStringLiteral("e"), repeated(QStringLiteral("e"), 254) + QChar(0xd83c));
    file.addLocale(3, QStringLiteral("f"), repeated(pair, 400));
    file.addLocale(3, QStringLiteral("g"), QString());
    file.finish();
}

// What a field holds after writeTextField(field, text); to the host a
// zero unit in the text ends it there.
void checkWritten(const char16_t *field, const QString &whole)
{
    const qsizetype zero = whole.indexOf(QChar(0));
    const QString text = zero < 0 ? whole : whole.left(zero);
    int length = 0;
    while (length < 256 && field[length] != 0)
        ++length;
    check(length < 256);
    check(length <= HostRecords::maxTextUnits);
    check(std::memcmp(field, text.utf16(), size_t(length) * sizeof(char16_t)) == 0);
    if (length < text.size()) {
        // Cut: only at the limit, or one unit short of it to keep a pair whole.
        const int limit = HostRecords::maxTextUnits;
        check(length == limit
              || (length == limit - 1 && whole.at(limit - 1).isHighSurrogate() && whole.at(limit).isLowSurrogate()));
        check(!(QChar(field[length - 1]).isHighSurrogate() && text.at(length).isLowSurrogate()));
    } else {
        check(length == text.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    FuzzSupport::startQt(argv);
    const QString folder = FuzzSupport::scratchFolder();
    QDir().mkpath(folder + QStringLiteral("/Contents/Resources"));
    writeCollection(folder + QStringLiteral("/Contents/Resources/texts.db"));
    Velmar::databaseFolder = folder;
    Velmar::DB::enumerateCollections(Velmar::DB::collectionRegistry, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > sizeof(LocalizedStringRecord))
        return 0;
    LocalizedStringRecord record;
    std::memset(&record, 0xAB, sizeof record);
    std::memcpy(&record, data, size);

    // The key as the export reads it, from a field with nothing after it.
    std::unique_ptr<char16_t[]> key(new char16_t[256]);
    std::memcpy(key.get(), record.key, sizeof record.key);
    const QString keyText = HostRecords::readTextField(key.get());
    int keyLength = 0;
    while (keyLength < 256 && record.key[keyLength] != 0)
        ++keyLength;
    check(keyText.size() == qMin(keyLength, 256));
    check(std::memcmp(keyText.utf16(), record.key, size_t(keyText.size()) * sizeof(char16_t)) == 0);

    std::unique_ptr<char16_t[]> text(new char16_t[256]);
    std::memcpy(text.get(), record.text, sizeof record.text);
    const QString localized = Velmar::localized(collectionUuid, keyText);
    HostRecords::writeTextField(text.get(), localized);
    checkWritten(text.get(), localized);

    // The input's units as a text of any length, surrogates anywhere.
    const QString raw = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    std::unique_ptr<char16_t[]> field(new char16_t[256]);
    HostRecords::writeTextField(field.get(), raw);
    checkWritten(field.get(), raw);

    std::unique_ptr<PickerDialogRecord> picker(new PickerDialogRecord);
    std::memset(picker.get(), 0xCD, sizeof *picker);
    const int red = size > 0 ? data[0] : 0;
    const int green = size > 1 ? data[1] * 7 : -1;
    const int blue = size > 2 ? -data[2] : 256;
    HostRecords::writeColor(picker.get(), red, green, blue);
    HostRecords::writeTextField(picker->name, raw);
    checkWritten(picker->name, raw);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(picker.get());
    for (int i = 0; i < 8; ++i)
        check(bytes[i] == 0xCD);
    check(bytes[8] == (red & 0xff) && bytes[9] == (green & 0xff) && bytes[10] == (blue & 0xff) && bytes[11] == 0);
    return 0;
}
