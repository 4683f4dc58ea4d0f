/*
 * Writes the demo's sample files into a folder: a version 3.0 palette naming chips by collection
 * uuid, page and row index, a version 2.0 palette naming chips by code in a single collection, a
 * CxF scan of measured colours, and a help page in HTML. The palettes are built as text by hand
 * with their own escaping, while the scan goes through QXmlStreamWriter. Every file is written by
 * saveFile, and each writer returns false with a message in the optional error pointer on the
 * first failure. The content comes from the DemoContent ranges, whose row() lookups give the
 * entries the chips and the scan refer to.
 */
#include "DemoFiles.h"

#include "SampleCollections.h"

#include <QDir>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace Velmar {
namespace Samples {

namespace {

// Namespace URI of every CxF element written by capsureScan.
const QString kCxfNamespace = QStringLiteral("http://colorexchangeformat.com/CxF3-core");

// One palette cell. The entry is a non-owning pointer into a Range and is dereferenced by both
// palette writers, so it must not be null.
struct Chip
{
    int row = 0;
    int col = 0;
    QUuid collection;
    const RowInfo *entry = nullptr;
};

bool saveFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. An open
    // failure, a short write or a failed commit leaves any earlier file in place and reports an
    // error.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Attribute values as the palette writer escapes them.
QString escapedAttribute(const QString &value)
{
    // toHtmlEscaped covers &, <, > and ". Tab, newline and carriage return become character
    // references, because an XML parser turns them into spaces inside attribute values.
    QString text = value.toHtmlEscaped();
    text.replace(QLatin1Char('\t'), QStringLiteral("&#9;"));
    text.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
    text.replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
    return text;
}

QString escapedText(const QString &value)
{
    QString text = value;
    // "&" is replaced first so the entities added after it are not escaped twice. Quotes stay as
    // they are, which element text allows.
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    // A raw carriage return would be normalised away by the XML parser, so it is written as a
    // reference.
    text.replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
    return text;
}

// The UTF-8 byte order mark, put before each palette file.
const QByteArray kBom("\xEF\xBB\xBF");

// Version 3.0, laid out byte for byte as the picker itself saves it.
QByteArray paletteV3(const QString &description, const QVector<Chip> &chips)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<delvo-palette version=\"3.0\" system=\"multi-collection\">\n\t");
    // An empty description is written as a self-closing element; any other is escaped element
    // text.
    xml += description.isEmpty() ? QStringLiteral("<description/>")
                                 : QStringLiteral("<description>%1</description>").arg(escapedText(description));
    xml += QStringLiteral("\n\t<chips>");
    for (const Chip &chip : chips) {
        // The uuid is written with braces, and the code is escaped as an attribute value.
        xml += QStringLiteral("\n\t\t<chip row=\"%1\" col=\"%2\">\n\t\t\t"
                              "<entry uuid-of-collection=\"%3\" page-index=\"%4\" row-index=\"%5\""
                              " color-code=\"%6\"/>\n\t\t</chip>")
                   .arg(chip.row)
                   .arg(chip.col)
                   .arg(chip.collection.toString(QUuid::WithBraces))
                   .arg(chip.entry->pageIndex)
                   .arg(chip.entry->rowIndex)
                   .arg(escapedAttribute(chip.entry->code));
    }
    xml += QStringLiteral("\n\t</chips>\n</delvo-palette>\n");
    return kBom + xml.toUtf8();
}

// Version 2.0: one collection, named by its system id; each chip holds a code.
QByteArray paletteV2(const QString &systemId, const QString &description, const QVector<Chip> &chips)
{
    // Unlike version 3.0, the description element is always written with content, even when empty.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<delvo-palette version=\"2.0\" system=\"%1\">\n\t"
                                 "<description>%2</description>\n\t<chips>")
                      .arg(escapedAttribute(systemId), escapedText(description));
    for (const Chip &chip : chips) {
        // The chip's code is its element text, so it is escaped as text rather than as an
        // attribute.
        xml += QStringLiteral("\n\t\t<chip row=\"%1\" col=\"%2\">%3</chip>")
                   .arg(chip.row)
                   .arg(chip.col)
                   .arg(escapedText(chip.entry->code));
    }
    xml += QStringLiteral("\n\t</chips>\n</delvo-palette>\n");
    return kBom + xml.toUtf8();
}

Chip chip(int row, int col, const Range &range, const RowInfo *entry)
{
    return Chip {row, col, range.uuid, entry};
}

// Builds a CxF document of five measured objects. Four take their Lab values from collection rows
// and one, with no row, gets a colour from colorFromLch(58, 20, 140). The objects exercise a code
// match, a lower-cased code, a match by name, a second collection and an unmatched name.
QByteArray capsureScan(const DemoContent &content)
{
    const Range &facade = *content.facades;
    const Range &interior = *content.interiors;
    struct Measured
    {
        QString name;
        const RowInfo *row;
    };
    // All four lookups are dereferenced right away, so each row must exist in its range.
    const RowInfo *quayRed = facade.row(1, Mood::Rich, Variant::First, 3);
    const RowInfo *sunwall = facade.row(3, Mood::Warm, Variant::Exterior, 2);
    const RowInfo *slate = facade.row(9, Mood::Neutral, Variant::Exterior, 4);
    const RowInfo *mist = interior.row(8, Mood::Calm, Variant::First, 4);
    const QVector<Measured> measured {
        {quayRed->code, quayRed},
        {sunwall->code.toLower(), sunwall}, // the match ignores letter case
        {slate->name, slate},               // a name, not a code
        {mist->code, mist},                 // the Capsure collection of lower priority
        {QStringLiteral("Unlisted sample 9"), nullptr},
    };

    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeNamespace(kCxfNamespace, QStringLiteral("cc"));
    xml.writeStartElement(kCxfNamespace, QStringLiteral("CxF"));
    xml.writeStartElement(kCxfNamespace, QStringLiteral("FileInformation"));
    xml.writeTextElement(kCxfNamespace, QStringLiteral("Creator"), QStringLiteral("Norhaven sample scanner"));
    xml.writeTextElement(kCxfNamespace, QStringLiteral("CreationDate"), QStringLiteral("2024-05-14T09:30:00"));
    xml.writeTextElement(kCxfNamespace, QStringLiteral("Description"),
                         QStringLiteral("Colours measured on the harbour front"));
    xml.writeEndElement();
    xml.writeStartElement(kCxfNamespace, QStringLiteral("Resources"));
    xml.writeStartElement(kCxfNamespace, QStringLiteral("ObjectCollection"));
    int n = 0;
    for (const Measured &m : measured) {
        xml.writeStartElement(kCxfNamespace, QStringLiteral("Object"));
        xml.writeAttribute(QStringLiteral("ObjectType"), QStringLiteral("Standard"));
        xml.writeAttribute(QStringLiteral("Name"), m.name);
        // Ids run m1 to m5 in the order of the list.
        xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("m%1").arg(++n));
        xml.writeStartElement(kCxfNamespace, QStringLiteral("ColorValues"));
        xml.writeStartElement(kCxfNamespace, QStringLiteral("ColorCIELab"));
        xml.writeAttribute(QStringLiteral("ColorSpecification"), QStringLiteral("CIELab-D65-2"));
        const SampleColor color = m.row ? m.row->color : colorFromLch(58.0, 20.0, 140.0);
        // Lab components are written with two decimals.
        xml.writeTextElement(kCxfNamespace, QStringLiteral("L"), QString::number(color.L, 'f', 2));
        xml.writeTextElement(kCxfNamespace, QStringLiteral("A"), QString::number(color.a, 'f', 2));
        xml.writeTextElement(kCxfNamespace, QStringLiteral("B"), QString::number(color.b, 'f', 2));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement(); // ObjectCollection
    xml.writeStartElement(kCxfNamespace, QStringLiteral("ColorSpecificationCollection"));
    xml.writeStartElement(kCxfNamespace, QStringLiteral("ColorSpecification"));
    // Each object's ColorSpecification attribute refers to this id.
    xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("CIELab-D65-2"));
    xml.writeStartElement(kCxfNamespace, QStringLiteral("TristimulusSpec"));
    xml.writeTextElement(kCxfNamespace, QStringLiteral("Illuminant"), QStringLiteral("D65"));
    xml.writeTextElement(kCxfNamespace, QStringLiteral("Observer"), QStringLiteral("2_Degree"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement(); // ColorSpecificationCollection
    xml.writeEndElement(); // Resources
    xml.writeEndElement(); // CxF
    xml.writeEndDocument();
    return bytes;
}

} // namespace

QString demoPaletteV3FileName()
{
    return QStringLiteral("harbour-house.palette");
}

QString demoPaletteV2FileName()
{
    return QStringLiteral("interiors-v2.palette");
}

bool writeDemoFiles(const QString &folder, const DemoContent &content, QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    const Range &in = *content.interiors;
    const Range &fa = *content.facades;
    const Range &me = *content.meadow;
    // Six chips from three ranges in a sparse grid, with gaps such as (3, 5), for the
    // multi-collection palette.
    const QVector<Chip> chips {
        chip(0, 0, in, in.row(8, Mood::Calm, Variant::First, 3)),
        chip(0, 1, in, in.row(3, Mood::OffWhite, Variant::First, 1)),
        chip(0, 2, fa, fa.row(9, Mood::Neutral, Variant::Exterior, 3)),
        chip(1, 0, me, me.row(5, Mood::Calm, Variant::First, 3)),
        chip(1, 3, in, in.row(10, Mood::Rich, Variant::First, 5)),
        chip(3, 5, fa, fa.row(1, Mood::Rich, Variant::First, 3)),
    };
    // Four chips, all from interiors, because version 2.0 holds one collection.
    const QVector<Chip> interiorChips {
        chip(0, 0, in, in.row(7, Mood::Fresh, Variant::First, 2)),
        chip(0, 1, in, in.row(7, Mood::Calm, Variant::Second, 4)),
        chip(1, 2, in, in.row(2, Mood::Warm, Variant::Exterior, 5)),
        chip(2, 4, in, in.row(12, Mood::Neutral, Variant::First, 6)),
    };
    // The && chain stops at the first failure; files already written stay on disk.
    return saveFile(QDir(folder).filePath(demoPaletteV3FileName()),
                    paletteV3(QStringLiteral("Harbour house: living room & hall"), chips), error)
        && saveFile(QDir(folder).filePath(demoPaletteV2FileName()),
                    paletteV2(QLatin1String(interiors.systemId), QStringLiteral("Sea-view bedroom"),
                              interiorChips),
                    error)
        && writeCapsureScan(folder, content, error);
}

// Also callable alone, so it creates the folder itself.
bool writeCapsureScan(const QString &folder, const DemoContent &content, QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    return saveFile(QDir(folder).filePath(capsureFileName()), capsureScan(content), error);
}

QString helpFolder(const QString &demoFolder)
{
    return QDir(demoFolder).filePath(QStringLiteral("help"));
}

// For example, a slug "interiors" gives "interiors.html".
QString helpPageFileName(const QString &slug)
{
    return slug + QStringLiteral(".html");
}

namespace {

// "a", "a and b", "a, b and c".
QString wordList(const QStringList &words)
{
    // With fewer than two words, joining gives an empty string or the single word.
    if (words.size() < 2)
        return words.join(QString());
    return QStringList(words.mid(0, words.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
        + words.last();
}

QString marked(const char *tag, const char *markClass, const QString &text)
{
    // Only the text is escaped; tag and class are inserted as given. For example, ("span",
    // "card-rows", "4") gives <span class="card-rows">4</span>.
    return QStringLiteral("<%1 class=\"%2\">%3</%1>")
        .arg(QLatin1String(tag), QLatin1String(markClass), text.toHtmlEscaped());
}

// What the wheel, the filter box and rolling show.
QString filterItem(const HelpPage &page)
{
    QString text = QStringLiteral("Click a segment of the colour wheel to jump to its hue family.");
    // With mood buttons the sentence continues in lower case (", rolling"); without them it starts
    // a new sentence ("Rolling").
    if (page.moodButtons)
        text += QStringLiteral(" A mood button shows only the cards of its mood. With <em>All moods</em> ticked");
    if (page.moodButtons && page.exteriorFilter)
        text += QStringLiteral(" and <em>Exterior colours</em> unticked");
    text += page.moodButtons ? QStringLiteral(", rolling") : QStringLiteral(" Rolling");
    text += QStringLiteral(" goes through the %1 cards of %2 colours")
                .arg(marked("span", "all-moods-cards", QString::number(page.allMoodsCards)),
                     wordList(page.allMoodsMoods).toHtmlEscaped());
    // Off-white and neutral counts are mentioned only when above zero; with both at zero the
    // "leaves out" clause is dropped.
    QStringList left;
    if (page.offWhiteCards > 0)
        left << QStringLiteral("%1 off-white").arg(marked("span", "off-white-cards", QString::number(page.offWhiteCards)));
    if (page.neutralCards > 0)
        left << QStringLiteral("%1 neutral").arg(marked("span", "neutral-cards", QString::number(page.neutralCards)));
    if (!left.isEmpty()) {
        text += QStringLiteral("; it leaves out the %1 cards").arg(wordList(left));
        if (page.moodButtons)
            text += QStringLiteral(", which show under their own mood buttons");
    }
    return text + QLatin1Char('.');
}

// What the search field finds: whole codes and names, in any letter case.
QString searchItem(const HelpPage &page)
{
    // The three examples are escaped by marked() and each gets its own class, so the page can show
    // them in code style.
    return QStringLiteral("Type a colour's code, such as %1, or its full name, such as %2, into the search field"
                          " and press <kbd>Enter</kbd> to go to that colour; a card's number, shown above the"
                          " card, such as %3, goes to that card. Letter case does not matter, but the search"
                          " compares whole codes and names: part of a code or name finds nothing. While you type,"
                          " the field fills in the rest of a code or name that begins with the letters typed.")
        .arg(marked("code", "example-code", page.exampleCode), marked("code", "example-name", page.exampleName),
             marked("code", "example-card", page.exampleCard));
}

} // namespace

bool writeHelpPage(const QString &folder, const HelpPage &page, QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    // The page name is escaped once and used in both the title and the heading.
    const QString name = page.name.toHtmlEscaped();
    // QColor::name() gives the #rrggbb form used for the heading rule and the h2 colour.
    const QString accent = page.accent.name();
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<title>%1 – Help</title>\n<style>\n"
                           "body { font-family: sans-serif; max-width: 40em; margin: 2em auto; padding: 0 1em;"
                           " color: #222; line-height: 1.5; }\n"
                           "h1 { border-bottom: 6px solid %2; padding-bottom: 0.2em; }\n"
                           "h2 { color: %2; }\n"
                           "kbd, code { background: #eee; padding: 0 0.3em; border-radius: 3px; }\n"
                           "</style>\n</head>\n<body>\n")
                .arg(name, accent);
    html += QStringLiteral("<h1>%1</h1>\n<p><em>%2</em></p>\n<p>%3</p>\n")
                .arg(name, page.motto.toHtmlEscaped(), page.description.toHtmlEscaped());
    html += QStringLiteral("<h2>Finding a colour</h2>\n<ul>\n"
                           "<li>Roll through the cards with the mouse wheel over the cards, by clicking a side"
                           " card or with the arrow buttons beside the search field. Each card holds %1 colours,"
                           " lightest at the top.</li>\n"
                           "<li>%2</li>\n<li>%3</li>\n"
                           "<li>The tabs beside the cards, at the top of the right-hand side, show the colour"
                           " schemes and the products of the selected colour, the textures of the current card"
                           " tinted with that colour, and the collection's trend colours.</li>\n</ul>\n")
                .arg(marked("span", "card-rows", QString::number(page.rowsPerCard)), filterItem(page),
                     searchItem(page));
    html += QStringLiteral("<h2>Handing a colour over</h2>\n<ol>\n"
                           "<li>Drag colours from the cards or the schemes into My palette.</li>\n"
                           "<li>Click one chip of My palette to select it.</li>\n"
                           "<li>Press <em>Use this colour</em>: the colour and its code go to your drawing.</li>\n"
                           "</ol>\n<p>My palette stays from one use to the next; <em>Save</em> and <em>Load</em>"
                           " keep palettes in files to share with others.</p>\n");
    html += QStringLiteral("<p><small>Norhaven is an invented town: these sample colours name no real"
                           " maker's range.</small></p>\n</body>\n</html>\n");
    // The file is named after the page's slug, in the folder checked above.
    return saveFile(QDir(folder).filePath(helpPageFileName(page.slug)), html.toUtf8(), error);
}

} // namespace Samples
} // namespace Velmar
