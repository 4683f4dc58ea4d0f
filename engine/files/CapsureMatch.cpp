#include "files/CapsureMatch.h"

#include "XmlPointer.h"
#include "db/CrossCollectionQueries.h"
#include "util/RegularFile.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <libxml/xpathInternals.h>

namespace Velmar {
namespace CapsureMatch {

const char cxf3CoreNamespace[] = "http://colorexchangeformat.com/CxF3-core";

namespace {

// No blank nodes, no network, compact text nodes. Leaving out NOENT and
// DTDLOAD keeps entities unsubstituted and external DTDs unread.
constexpr int parserOptions = XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_COMPACT;

// Once per process. The host may use libxml2 itself, so the library never
// calls xmlCleanupParser.
void initParserOnce()
{
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialised);
}

// A damaged scan is no news for the user; libxml2 would print its errors
// to stderr otherwise.
void discardError(void *, xmlErrorPtr)
{
}

} // namespace

bool readFile(const QString &path, QByteArray &content)
{
    content.clear();
    if (path.isEmpty())
        return false;
    QFile file(path);
    // The device's own program names the path: a pipe there must not
    // hold the picker until something writes to it.
    if (!RegularFile::openForReading(file, nullptr, QIODevice::Text))
        return false;
    if (file.size() > maxFileSize)
        return false;
    // Read in pieces: the file may grow after the size check, and a read of
    // the whole limit at once would allocate all of it every time.
    content.reserve(int(file.size()));
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0 || content.size() + n > maxFileSize) {
            content.clear();
            return false;
        }
        if (n == 0)
            break;
        content.append(buffer, int(n));
    }
    return true;
}

QStringList colorNames(const QByteArray &content)
{
    QStringList names;
    if (content.isEmpty())
        return names;
    initParserOnce();

    XmlPointer<xmlParserCtxt> parser(xmlNewParserCtxt());
    if (!parser)
        return names;
    if (parser->sax) {
        parser->sax->serror = discardError;
        parser->sax->error = nullptr;
        parser->sax->warning = nullptr;
    }
    XmlPointer<xmlDoc> document(xmlCtxtReadMemory(parser, content.constData(), int(content.size()), "", "UTF-8",
                                                  parserOptions));
    if (!document)
        return names;
    XmlPointer<xmlXPathContext> xpath(xmlXPathNewContext(document));
    if (!xpath)
        return names;
    xpath->error = discardError;
    if (xmlXPathRegisterNs(xpath, BAD_CAST "cc", BAD_CAST cxf3CoreNamespace) != 0)
        return names;
    XmlPointer<xmlXPathObject> result(xmlXPathEvalExpression(BAD_CAST "//cc:Object/@Name", xpath));
    if (!result || result->type != XPATH_NODESET || !result->nodesetval)
        return names;

    const xmlNodeSet *nodes = result->nodesetval;
    for (int i = 0; i < nodes->nodeNr; ++i) {
        const xmlNode *node = nodes->nodeTab[i];
        if (!node || node->type != XML_ATTRIBUTE_NODE)
            continue;
        const xmlNode *text = node->children;
        if (!text || text->type != XML_TEXT_NODE || !text->content || !*text->content)
            continue;
        names << QString::fromUtf8(reinterpret_cast<const char *>(text->content));
    }
    return names;
}

QVector<DB::ColorEntry> matchList(const QStringList &names)
{
    QVector<DB::ColorEntry> matches;
    QVector<qint64> collectionIds;
    if (DB::getCapsureCollectionIds(collectionIds) != DB::ResultOk || collectionIds.isEmpty())
        return matches;

    QVector<QVector<DB::ColorEntry>> foundByName;
    if (DB::findCapsureMatches(names, foundByName) != DB::ResultOk)
        return matches;
    QHash<qint64, QVector<DB::ColorEntry>> groups;
    QHash<qint64, QSet<qint64>> rowsInGroup;
    for (const QVector<DB::ColorEntry> &found : qAsConst(foundByName)) {
        for (const DB::ColorEntry &entry : found) {
            QSet<qint64> &rows = rowsInGroup[entry.collectionId];
            if (rows.contains(entry.id))
                continue;
            rows.insert(entry.id);
            groups[entry.collectionId].append(entry);
        }
    }
    for (qint64 id : qAsConst(collectionIds)) {
        // A collection listed twice by the view must not list its group twice.
        const auto group = groups.find(id);
        if (group == groups.end())
            continue;
        matches += group.value();
        groups.erase(group);
    }
    return matches;
}

QVector<DB::ColorEntry> matchesOfFile(const QString &path)
{
    QByteArray content;
    if (!readFile(path, content))
        return QVector<DB::ColorEntry>();
    const QStringList names = colorNames(content);
    if (names.isEmpty())
        return QVector<DB::ColorEntry>();
    return matchList(names);
}

} // namespace CapsureMatch
} // namespace Velmar
