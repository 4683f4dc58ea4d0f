/*
 * Picks one preferred font face from the global theme's list and hands out fonts of that face in
 * three styles and several size classes, all through a process-wide cache. preferredFontFace reads
 * the theme item and parses it into faces and point sizes. It keeps the first installed face and
 * its size in file-level state, and pointSizeForClass derives every size from that stored size.
 * cachedFont builds each distinct set of parameters once and returns the stored font on later
 * calls.
 */
#include "Fonts.h"

#include "Engine.h"
#include "db/ThemeQueries.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace Velmar {

namespace {

// Process-wide font state.
QHash<QString, QFont> fontCache;
QString preferredFace;
int basePointSize = 0;

// Weights on the legacy scale; openTypeWeight converts them to QFont weights only when a font is
// built.
const int normalWeight = 50;
const int boldWeight = 75;

const QString fontFacesKey = QStringLiteral("list.of.preferred.font.faces");

// The faces used when the theme names none that is usable.
QStringList builtInFontFaces(QHash<QString, int> &sizes)
{
    // Replaces whatever sizes the map already held.
    sizes = {{QStringLiteral("Myriad Pro"), 10}, {QStringLiteral("Arial"), 8}};
    return {QStringLiteral("Myriad Pro"), QStringLiteral("Arial")};
}

// Legacy weights (0..99) to the OpenType scale of QFont, through the
// anchors Qt itself used when it changed scales.
int openTypeWeight(int legacyWeight)
{
    struct Anchor { int legacy; int openType; };
    static const Anchor anchors[] = {
        {0, QFont::Thin}, {12, QFont::ExtraLight}, {25, QFont::Light}, {50, QFont::Normal},
        {57, QFont::Medium}, {63, QFont::DemiBold}, {75, QFont::Bold},
        {81, QFont::ExtraBold}, {87, QFont::Black},
    };
    const int count = int(sizeof(anchors) / sizeof(anchors[0]));
    if (legacyWeight <= anchors[0].legacy)
        return anchors[0].openType;
    for (int i = 1; i < count; ++i) {
        const Anchor &upper = anchors[i];
        if (legacyWeight <= upper.legacy) {
            const Anchor &lower = anchors[i - 1];
            const int span = upper.legacy - lower.legacy;
            const int offset = legacyWeight - lower.legacy;
            // Interpolates linearly between neighbouring anchors, rounded to nearest. Legacy 60
            // lies between 57 (Medium, 500) and 63 (DemiBold, 600), giving 500 + (100·3 + 3) / 6 =
            // 550; legacy 50 gives 400. Values above 87 fall through to Black.
            return lower.openType + ((upper.openType - lower.openType) * offset + span / 2) / span;
        }
    }
    return anchors[count - 1].openType;
}

// The global theme's item under name, when it is present.
bool readFontFacesItem(const QString &name, QByteArray &out)
{
    return DB::getThemeItem(DB::globalCollectionUuid, name, out) == DB::ResultOk;
}

// The preferred faces in the order written, each with its point size; the
// built-in choice when no entry is usable or a face is listed twice.
QStringList parseFontFaces(QByteArray bytes, QHash<QString, int> &sizes)
{
    // Only the bytes before the first NUL are read.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    const QString text = QString::fromUtf8(bytes);

    QStringList faces;
    sizes.clear();
    // Entries are separated by ";" and each is "face,size"; "Arial,8;Tahoma,9" gives two faces.
    // "Arial" alone, "A,B,8" and a size that is not a positive decimal are skipped.
    const QStringList entries = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (parts.size() != 2)
            continue;
        bool ok = false;
        const int size = parts.at(1).toInt(&ok, 10);
        if (!ok || size <= 0)
            continue;
        faces.append(parts.at(0));
        sizes.insert(parts.at(0), size);
    }
    if (faces.isEmpty() || faces.size() != sizes.size())
        return builtInFontFaces(sizes);
    return faces;
}

int pointSizeForClass(int sizeClass)
{
    switch (sizeClass) {
    case 0: return basePointSize - 2;
    case 1: return basePointSize - 1;
    case 3: return basePointSize + 1;
    case 4: return basePointSize + 2;
    default: return basePointSize;
    }
}

QFont preferredFont(int sizeClass, int weight, bool italic)
{
    // Runs before pointSizeForClass so that basePointSize is already set from the face found on
    // the first call.
    const QString face = preferredFontFace();
    return cachedFont(face, pointSizeForClass(sizeClass), weight, italic, 100, 100);
}

} // namespace

QFont cachedFont(const QString &family, int pointSize, int weight, bool italic,
                 int letterSpacingPercent, int stretch)
{
    // Every parameter goes into the comma-joined key, e.g. "Arial,8,50,0,100,100", so fonts that
    // differ in any one of them are cached separately.
    const QString key = QStringList {family, QString::number(pointSize), QString::number(weight),
                                     italic ? QStringLiteral("1") : QStringLiteral("0"),
                                     QString::number(letterSpacingPercent),
                                     QString::number(stretch)}
                            .join(QLatin1Char(','));
    auto it = fontCache.find(key);
    if (it == fontCache.end()) {
        // Built only on a cache miss; the weight is converted here.
        QFont font(family, pointSize, openTypeWeight(weight), italic);
        font.setStyleStrategy(QFont::PreferAntialias);
        font.setLetterSpacing(QFont::PercentageSpacing, letterSpacingPercent);
        font.setStretch(stretch);
        it = fontCache.insert(key, font);
    }
    return it.value();
}

QString preferredFontFace()
{
    if (!preferredFace.isEmpty())
        return preferredFace;

    // Only a missing item moves on to the next name; a present one is used
    // even when nothing in it is usable.
    QByteArray bytes;
    QHash<QString, int> sizes;
    // The || short-circuits, so the platform-suffixed item is read only when the plain one is
    // missing, and bytes holds whichever item was found.
    const QStringList faces =
        readFontFacesItem(fontFacesKey, bytes)
                || readFontFacesItem(fontFacesKey + platformKeySuffix(), bytes)
            ? parseFontFaces(bytes, sizes)
            : builtInFontFaces(sizes);
    const QStringList installed = QFontDatabase::families();
    for (const QString &face : faces) {
        // Matched without regard to case; preferredFace keeps the spelling from the list, not the
        // installed family's spelling.
        if (installed.contains(face, Qt::CaseInsensitive)) {
            preferredFace = face;
            // Every face in the list has an entry in sizes, so this lookup finds the parsed size.
            basePointSize = sizes.value(face);
            break;
        }
    }
    return preferredFace;
}

QFont regularFont(int sizeClass)
{
    return preferredFont(sizeClass, normalWeight, false);
}

QFont italicFont(int sizeClass)
{
    return preferredFont(sizeClass, normalWeight, true);
}

QFont boldFont(int sizeClass)
{
    return preferredFont(sizeClass, boldWeight, false);
}

} // namespace Velmar
