#include "files/PaletteFile.h"

#include "Platform.h"
#include "XmlPointer.h"
#include "db/Collection.h"
#include "db/CollectionRegistry.h"
#include "db/NavigationQueries.h"
#include "db/PageQueries.h"
#include "util/RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSaveFile>
#include <QStringList>

#include <libxml/xmlsave.h>

#include <algorithm>

namespace Velmar {
namespace PaletteFile {

namespace {

const char byteOrderMark[] = "\xEF\xBB\xBF";
const QRect gridBounds(QPoint(0, 0), QPoint(5, 3));

const xmlChar *xml(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

QString fromXml(const xmlChar *text)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

// The host may use libxml2 too: initialise it once and never clean it up,
// which would pull the parser's globals from under the host's feet.
void initialiseParser()
{
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialised);
}

// A damaged file is the user's news, not the host's: without a handler of
// the parser's own, libxml2 hands its errors to the process-wide handlers
// or prints them on stderr.
void discardError(void *, xmlErrorPtr)
{
}

// Text made of character data only: an entity reference reads as absent, so
// that nothing a document declares is ever expanded into the palette.
bool isCharacterData(const xmlNode *node)
{
    return node && (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content;
}

// The attribute's value, or a null text when it is missing or refers to
// an entity.
QString attributeText(xmlNode *element, const char *name)
{
    const xmlAttr *attribute = xmlHasProp(element, xml(name));
    if (attribute && attribute->type == XML_ATTRIBUTE_NODE) {
        for (const xmlNode *child = attribute->children; child; child = child->next) {
            if (child->type != XML_TEXT_NODE)
                return QString();
        }
    }
    XmlPointer<xmlChar> value(xmlGetProp(element, xml(name)));
    if (!value)
        return QString();
    return fromXml(value);
}

// Missing and non-numeric values read as 0.
int attributeNumber(xmlNode *element, const char *name)
{
    return attributeText(element, name).toInt();
}

// The first node of an XPath result, or null.
xmlNode *firstNode(xmlXPathObject *result)
{
    if (!result || result->type != XPATH_NODESET || !result->nodesetval || result->nodesetval->nodeNr < 1)
        return nullptr;
    return result->nodesetval->nodeTab[0];
}

// The text of the root's attribute, taken only when the query finds an
// attribute made of character data.
bool rootAttribute(xmlXPathContext *context, XmlPointer<xmlXPathObject> &result, const char *query,
                   QString &out)
{
    result.reset(xmlXPathEvalExpression(xml(query), context));
    const xmlNode *node = firstNode(result);
    if (!node || node->type != XML_ATTRIBUTE_NODE || !isCharacterData(node->children))
        return false;
    out = fromXml(node->children->content);
    return true;
}

// The text in UTF-8 without the characters that XML 1.0 cannot hold
// (control characters, lone surrogates, U+FFFE and U+FFFF): written as
// they are, they would end the document in the middle and lose the chips.
QByteArray xmlText(const QString &text)
{
    QList<uint> kept;
    for (const uint c : text.toUcs4()) {
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
            || (c >= 0x10000 && c <= 0x10FFFF))
            kept << c;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size()).toUtf8();
}

// A text of the file as a message shows it: on one line and cut short, as
// the file may hold anything there.
QString shown(const QString &text)
{
    const int shownLength = 40;
    const QString line = text.simplified();
    return line.size() <= shownLength ? line : line.left(shownLength) + QChar(0x2026);
}

// "major.0" with exactly two parts; 0 when refused.
int majorVersion(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() != 2 || parts.at(1).toInt() != 0)
        return 0;
    return parts.at(0).toInt();
}

// Why a chip of the file is in My palette or not.
enum class ChipOutcome { Found, CollectionMissing, ColourNotFound, Unreadable };

bool chipCell(xmlNode *chip, QPoint &cell)
{
    cell = QPoint(attributeNumber(chip, "col"), attributeNumber(chip, "row"));
    return gridBounds.contains(cell);
}

// A version 2.0 chip: its text is a colour code of the file's collection.
ChipOutcome readCodeChip(xmlNode *node, const QUuid &collection, Chip &chip)
{
    if (!chipCell(node, chip.cell) || !isCharacterData(node->children) || node->children->type != XML_TEXT_NODE)
        return ChipOutcome::Unreadable;
    const QString code = fromXml(node->children->content);
    int pageIndex = -1;
    int rowIndex = -1;
    int segment = -1;
    int mood = 0;
    bool exterior = false;
    if (DB::searchPhrase(collection, code, pageIndex, rowIndex, segment, mood, exterior) != DB::ResultOk
        || pageIndex <= 0 || rowIndex <= 0)
        return ChipOutcome::ColourNotFound;
    if (DB::getRowByIndex(collection, pageIndex, rowIndex, chip.row) != DB::ResultOk)
        return ChipOutcome::ColourNotFound;
    chip.collection = collection;
    chip.pageIndex = pageIndex;
    return ChipOutcome::Found;
}

// A version 3.0 chip: an entry naming its collection, page, row and code.
ChipOutcome readEntryChip(xmlNode *node, Chip &chip)
{
    if (!chipCell(node, chip.cell))
        return ChipOutcome::Unreadable;
    xmlNode *entry = node->children;
    if (!entry || !entry->name || fromXml(entry->name).compare(QLatin1String("entry"), Qt::CaseInsensitive) != 0)
        return ChipOutcome::Unreadable;
    const QUuid collection(attributeText(entry, "uuid-of-collection"));
    if (collection.isNull())
        return ChipOutcome::Unreadable;
    QSharedPointer<DB::Collection> installed;
    if (DB::getCollection(collection, installed) != DB::ResultOk || !installed)
        return ChipOutcome::CollectionMissing;
    const int pageIndex = attributeNumber(entry, "page-index");
    const int rowIndex = attributeNumber(entry, "row-index");
    const QString code = attributeText(entry, "color-code");
    if (DB::getRowByIndex(collection, pageIndex, rowIndex, chip.row) != DB::ResultOk
        || chip.row.code().compare(code, Qt::CaseInsensitive) != 0)
        return ChipOutcome::ColourNotFound;
    chip.collection = collection;
    chip.pageIndex = pageIndex;
    return ChipOutcome::Found;
}

// All of bytes from the file's current position. A full disk or a file size
// limit first takes part of the bytes without complaint; writing the rest
// brings out the reason.
bool writeBytes(QFileDevice &file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Flushes what the file buffers. As with writeBytes, the system says why it
// took only part of the bytes when the rest is tried, so the flush is
// repeated while each try gets further.
bool flushAll(QFileDevice &file)
{
    qint64 left = file.bytesToWrite();
    while (!file.flush()) {
        const qint64 now = file.bytesToWrite();
        if (now == 0 || now >= left)
            return false;
        left = now;
    }
    return true;
}

QString reasonOf(const QFileDevice &file)
{
    if (file.error() == QFileDevice::NoError)
        return QCoreApplication::translate("Velmar::PaletteFile", "The file took only part of the palette.");
    return file.errorString();
}

bool failed(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Writes bytes over the file from its start, cuts it to their length and
// closes it. The bytes count as written only once they are flushed, synced
// and the file closed without complaint: a network share, where in-place
// writes happen, may take them into its cache and refuse them only then.
bool overwriteAndClose(QFile &file, const QByteArray &bytes, QString &reason)
{
    bool ok = file.seek(0) && writeBytes(file, bytes) && flushAll(file) && file.resize(bytes.size())
        && file.size() == bytes.size();
    if (!ok)
        reason = reasonOf(file);
    else if (!Platform::syncToDisk(file.handle(), &reason))
        ok = false;
    // The close flushes once more and reports what the system said last.
    file.close();
    if (ok && file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        ok = false;
    }
    return ok;
}

// The one replace that cannot be atomic: the folder refuses the temporary
// file. The new bytes go over the old ones, which are kept in memory and
// written back when the new ones do not reach the disk; the old bytes fit
// where they were. A file that cannot be read or is too large to keep is
// not touched.
enum class InPlace { NotTried, Written, Failed };

InPlace writeInPlace(const QString &path, const QByteArray &bytes, QString &reason)
{
    QByteArray old;
    if (!readFile(path, old))
        return InPlace::NotTried;
    {
        // Buffered: the bytes reach the system at the flush, which is checked.
        // Opened as the read was: the path may name a pipe by now.
        QFile file(path);
        QString openReason;
        if (!RegularFile::openForUpdate(file, &openReason)) {
            reason = openReason;
            return InPlace::NotTried;
        }
        if (overwriteAndClose(file, bytes, reason))
            return InPlace::Written;
    }
    // The failed handle is closed; the old bytes go back through a new one.
    QFile file(path);
    QString restoreReason;
    if (!RegularFile::openForUpdate(file, &restoreReason) || !overwriteAndClose(file, old, restoreReason))
        reason = QCoreApplication::translate("Velmar::PaletteFile", "%1; the file could not be restored either.")
                     .arg(reason);
    return InPlace::Failed;
}

} // namespace

QByteArray xmlBytes(const QString &description, const QVector<Chip> &chips)
{
    initialiseParser();
    xmlDoc *built = nullptr;
    XmlPointer<xmlTextWriter> writer(xmlNewTextWriterDoc(&built, 0));
    if (!writer)
        return QByteArray();
    // Every step must succeed: a document cut short would lose chips.
    bool ok = true;
    auto text = [&ok, &writer](const char *value) { ok = ok && xmlTextWriterWriteString(writer, xml(value)) >= 0; };
    auto start = [&ok, &writer](const char *name) { ok = ok && xmlTextWriterStartElement(writer, xml(name)) >= 0; };
    auto end = [&ok, &writer]() { ok = ok && xmlTextWriterEndElement(writer) >= 0; };
    auto attribute = [&ok, &writer](const char *name, const QByteArray &value) {
        ok = ok && xmlTextWriterWriteAttribute(writer, xml(name), xml(value.constData())) >= 0;
    };

    ok = xmlTextWriterStartDocument(writer, nullptr, "UTF-8", nullptr) >= 0;
    start("delvo-palette");
    attribute("version", "3.0");
    attribute("system", "multi-collection");
    text("\n");
    text("\t");
    // An empty description goes out as the short empty element.
    const QByteArray descriptionText = xmlText(description);
    start("description");
    if (!descriptionText.isEmpty())
        text(descriptionText.constData());
    end();
    text("\n");
    text("\t");
    start("chips");
    for (const Chip &chip : chips) {
        text("\n\t\t");
        start("chip");
        attribute("row", QByteArray::number(chip.cell.y()));
        attribute("col", QByteArray::number(chip.cell.x()));
        text("\n\t\t\t");
        start("entry");
        attribute("uuid-of-collection", chip.collection.toString(QUuid::WithBraces).toUtf8());
        attribute("page-index", QByteArray::number(chip.pageIndex));
        attribute("row-index", QByteArray::number(chip.row.rowIndex));
        attribute("color-code", xmlText(chip.row.code()));
        end();
        text("\n\t\t");
        end();
    }
    text("\n\t");
    end();
    text("\n");
    end();
    ok = ok && xmlTextWriterEndDocument(writer) >= 0;
    // Freeing the writer completes the document it built.
    writer.reset();
    XmlPointer<xmlDoc> document(built);
    if (!ok || !document)
        return QByteArray();

    XmlPointer<xmlBuffer> buffer(xmlBufferCreate());
    if (!buffer)
        return QByteArray();
    xmlSaveCtxt *save = xmlSaveToBuffer(buffer, "UTF-8", 0);
    if (!save)
        return QByteArray();
    const long saved = xmlSaveDoc(save, document);
    if (xmlSaveClose(save) < 0 || saved < 0)
        return QByteArray();
    QByteArray bytes(byteOrderMark);
    bytes.append(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    return bytes;
}

QByteArray textBytes(const QVector<Chip> &chips)
{
    if (chips.isEmpty())
        return QByteArray();
    QString text;
    for (const Chip &chip : chips) {
        // The chip's own collection: database ids repeat across files.
        QSharedPointer<DB::Collection> collection;
        if (DB::getCollection(chip.collection, collection) == DB::ResultOk && collection)
            text += collection->name() + QStringLiteral(" : ");
        text += chip.row.code() + QLatin1Char('\n');
    }
    return QByteArray(byteOrderMark) + text.toUtf8();
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // A pipe, a socket or a device at the path is not replaced by a file,
    // nor written into, where a pipe would wait for a reader.
    const QString notAFile = RegularFile::refusal(path);
    if (!notAFile.isEmpty())
        return failed(error, notAFile);
    QSaveFile file(path);
    // Unbuffered, so that a short write shows at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        QString reason = reasonOf(file);
        // The in-place write's own reason replaces the folder's when it failed.
        if (QFileInfo(path).isFile() && writeInPlace(path, bytes, reason) == InPlace::Written)
            return true;
        return failed(error, reason);
    }
    // Without a commit the temporary file goes and the old one stays.
    if (!writeBytes(file, bytes) || file.size() != bytes.size()) {
        const QString reason = reasonOf(file);
        file.cancelWriting();
        return failed(error, reason);
    }
    if (!file.commit())
        return failed(error, reasonOf(file));
    return true;
}

bool readFile(const QString &path, QByteArray &content, QString *error)
{
    QFile file(path);
    QString reason;
    if (!RegularFile::openForReading(file, &reason))
        return failed(error, reason);
    const QString tooLarge = QCoreApplication::translate("Velmar::PaletteFile",
                                                         "The file is larger than %1 MiB; a palette file is far "
                                                         "smaller.")
                                 .arg(maxFileSize / (1024 * 1024));
    if (file.size() > maxFileSize)
        return failed(error, tooLarge);
    // In pieces, and one byte past the limit at most: the file may grow
    // while it is read, and one large buffer would be cleared for nothing.
    QByteArray bytes;
    bytes.reserve(int(file.size()) + 1);
    while (bytes.size() <= maxFileSize) {
        const QByteArray piece = file.read(qMin<qint64>(64 * 1024, maxFileSize + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (file.error() != QFileDevice::NoError)
        return failed(error, file.errorString());
    if (bytes.size() > maxFileSize)
        return failed(error, tooLarge);
    content = bytes;
    return true;
}

bool parse(const QByteArray &content, Content &out, QString *error)
{
    const auto refused = [error](const char *reason) {
        return failed(error, QCoreApplication::translate("Velmar::PaletteFile", reason));
    };
    const char *outOfMemory = QT_TRANSLATE_NOOP("Velmar::PaletteFile", "There was not enough memory to read the file.");
    initialiseParser();
    XmlPointer<xmlParserCtxt> parser(xmlNewParserCtxt());
    if (!parser || !parser->sax)
        return refused(outOfMemory);
    parser->sax->serror = discardError;
    parser->sax->error = nullptr;
    parser->sax->warning = nullptr;
    // No network, no entity substitution, no external DTD.
    const int options = XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_COMPACT;
    XmlPointer<xmlDoc> document(
        xmlCtxtReadMemory(parser, content.constData(), int(content.size()), "", "UTF-8", options));
    if (!document) {
        const xmlError *parseError = xmlCtxtGetLastError(parser);
        if (parseError && parseError->line > 0)
            return failed(error, QCoreApplication::translate("Velmar::PaletteFile",
                                                             "The file is not well-formed XML: reading stopped "
                                                             "at line %1.")
                                     .arg(parseError->line));
        return refused(QT_TRANSLATE_NOOP("Velmar::PaletteFile", "The file is not well-formed XML."));
    }
    // The queries below name the root without a namespace.
    const xmlNode *root = xmlDocGetRootElement(document);
    if (!root || !root->name || fromXml(root->name) != QLatin1String("delvo-palette") || root->ns) {
        QString name = root && root->name ? fromXml(root->name) : QString();
        if (root && root->ns && root->ns->href)
            name = QStringLiteral("{%1}%2").arg(fromXml(root->ns->href), name);
        return failed(error, QCoreApplication::translate("Velmar::PaletteFile",
                                                         "The file is not a palette file: its root element is "
                                                         "\"%1\", not \"delvo-palette\".")
                                 .arg(shown(name)));
    }
    XmlPointer<xmlXPathContext> xpath(xmlXPathNewContext(document));
    if (!xpath)
        return refused(outOfMemory);
    xpath->error = discardError;

    XmlPointer<xmlXPathObject> result;
    QString version;
    QString system;
    if (!rootAttribute(xpath, result, "/delvo-palette/@version", version) || version.trimmed().isEmpty())
        return refused(QT_TRANSLATE_NOOP("Velmar::PaletteFile", "The file does not say which version of the "
                                                                "palette format it is."));
    const int major = majorVersion(version);
    if (major != 2 && major != 3)
        return failed(error, QCoreApplication::translate("Velmar::PaletteFile",
                                                         "The file is a palette of version \"%1\"; only versions "
                                                         "3.0 and 2.0 can be read.")
                                 .arg(shown(version)));
    if (!rootAttribute(xpath, result, "/delvo-palette/@system", system) || system.trimmed().isEmpty())
        return refused(QT_TRANSLATE_NOOP("Velmar::PaletteFile", "The file does not name the system of its colours."));

    QUuid fileCollection;
    if (major == 2) {
        if (DB::collectionUuidBySystemId(system, fileCollection) != 0)
            return failed(error, QCoreApplication::translate("Velmar::PaletteFile",
                                                             "The file is a version 2.0 palette of the colour "
                                                             "system \"%1\", which is not installed here.")
                                     .arg(shown(system)));
    } else if (system.compare(QLatin1String("multi-collection"), Qt::CaseInsensitive) != 0) {
        return failed(error, QCoreApplication::translate("Velmar::PaletteFile",
                                                         "The file is a version 3.0 palette of the system "
                                                         "\"%1\"; only \"multi-collection\" can be read.")
                                 .arg(shown(system)));
    }

    Content read;
    result.reset(xmlXPathEvalExpression(xml("/delvo-palette/description"), xpath));
    const xmlNode *description = firstNode(result);
    if (description && description->type == XML_ELEMENT_NODE && isCharacterData(description->children))
        read.description = fromXml(description->children->content);

    result.reset(xmlXPathEvalExpression(xml("/delvo-palette/chips/chip"), xpath));
    if (result && result->type == XPATH_NODESET && result->nodesetval) {
        const xmlNodeSet *nodes = result->nodesetval;
        for (int i = 0; i < nodes->nodeNr; ++i) {
            xmlNode *node = nodes->nodeTab[i];
            if (!node || node->type != XML_ELEMENT_NODE)
                continue;
            ++read.listedChips;
            Chip chip;
            switch (major == 2 ? readCodeChip(node, fileCollection, chip) : readEntryChip(node, chip)) {
            case ChipOutcome::Found: {
                // The later chip of a cell wins; the one it replaces was
                // not loaded and counts as left out.
                const auto sameCell = std::find_if(read.chips.begin(), read.chips.end(),
                                                   [&chip](const Chip &c) { return c.cell == chip.cell; });
                if (sameCell != read.chips.end()) {
                    read.chips.erase(sameCell);
                    ++read.replacedInCell;
                }
                read.chips << chip;
                break;
            }
            case ChipOutcome::CollectionMissing:
                ++read.collectionMissing;
                break;
            case ChipOutcome::ColourNotFound:
                ++read.colourNotFound;
                break;
            case ChipOutcome::Unreadable:
                ++read.unreadable;
                break;
            }
        }
    }
    out = read;
    return true;
}

} // namespace PaletteFile
} // namespace Velmar
