/*
 * Tests the XmlPointer holder over several libxml2 types, using allocation counts to show that a
 * holder frees its object when it goes out of scope or is reset, and that an empty holder frees
 * nothing. initTestCase installs counting allocation functions into libxml2, init records the
 * live-block count before each test, and each test compares against that baseline once its holders
 * are gone. The static asserts pin down that a holder can be neither copied nor moved.
 */
#include "XmlPointer.h"

#include <libxml/xpathInternals.h>

#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <type_traits>

// Holders are never copied, assigned or moved.
static_assert(!std::is_copy_constructible_v<XmlPointer<xmlDoc>>);
static_assert(!std::is_copy_assignable_v<XmlPointer<xmlDoc>>);
static_assert(!std::is_move_constructible_v<XmlPointer<xmlDoc>>);
static_assert(!std::is_move_assignable_v<XmlPointer<xmlDoc>>);

namespace {

// libxml2 allocates through these once initTestCase has installed them, so
// the number of live blocks shows whether a holder released its object.
// (ASan runs in CI catch what counting cannot: a double free, a leak
// through another allocator.)
qint64 liveBlocks = 0;

// Only non-null pointers count as freed, in line with free doing nothing on null.
void countedFree(void *p)
{
    if (p)
        --liveBlocks;
    std::free(p);
}

void *countedMalloc(size_t size)
{
    void *p = std::malloc(size);
    if (p)
        ++liveBlocks;
    return p;
}

// realloc on a null pointer allocates a fresh block, so only that case adds one; resizing an
// existing block leaves the count as it is.
void *countedRealloc(void *p, size_t size)
{
    void *q = std::realloc(p, size);
    if (!p && q)
        ++liveBlocks;
    return q;
}

// The copy goes through countedMalloc, so a duplicated string counts as one block and is balanced
// by one countedFree.
char *countedStrdup(const char *text)
{
    char *copy = static_cast<char *>(countedMalloc(std::strlen(text) + 1));
    if (copy)
        std::strcpy(copy, text);
    return copy;
}

const char paletteXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<p:palette xmlns:p=\"urn:example:palette\" name=\"Mine\">"
    "<p:color code=\"A1\">Sand</p:color>"
    "<p:color code=\"B2\">Stone</p:color>"
    "<p:color code=\"C3\">Slate</p:color>"
    "</p:palette>";

xmlDoc *parsePalette()
{
    // The length leaves out the array's terminating null, and XML_PARSE_NONET keeps the parser
    // from fetching anything over the network.
    return xmlReadMemory(paletteXml, int(sizeof(paletteXml) - 1), "palette.xml", nullptr, XML_PARSE_NONET);
}

// A context over doc with the prefix "q" bound to the palette namespace (a
// prefix other than the document's, as the readers use their own).
xmlXPathContext *newContext(xmlDoc *doc)
{
    // The q prefix is registered only when the context was created, so a null context comes back
    // unchanged and the caller's check catches it.
    xmlXPathContext *context = xmlXPathNewContext(doc);
    if (context)
        xmlXPathRegisterNs(context, BAD_CAST "q", BAD_CAST "urn:example:palette");
    return context;
}

xmlXPathObject *evaluate(const char *expression, xmlXPathContext *context)
{
    return xmlXPathEvalExpression(BAD_CAST expression, context);
}

int nodeCount(const xmlXPathObject *result)
{
    // Returns −1 when there is no result or no node set, so a failed evaluation cannot pass for an
    // empty match.
    return result && result->nodesetval ? result->nodesetval->nodeNr : -1;
}

} // namespace

class TestXmlPointer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void nullHolderReleasesNothing();
    void documentFromMemory();
    void parserContextAndDocument();
    void xpathWithNamespacePrefix();
    void resetReleasesPreviousResultAtOnce();
    void resetToNull();
    void textWriterIntoBuffer();
    void libxmlStringsReleased();
    void textReaderReleased();

private:
    // The live-block count at the start of the current test, recorded by init.
    qint64 m_baseline = 0;
};

void TestXmlPointer::initTestCase()
{
    // Installed before xmlInitParser and before any parse, so every block libxml2 allocates for
    // these tests passes through the counters; xmlMemSetup returns 0 on success.
    QVERIFY2(xmlMemSetup(countedFree, countedMalloc, countedRealloc, countedStrdup) == 0,
             "libxml2 refused the counting allocator");
    xmlInitParser();
}

void TestXmlPointer::init()
{
    m_baseline = liveBlocks;
}

void TestXmlPointer::nullHolderReleasesNothing()
{
    {
        // Holders that are default-constructed or built from nullptr, then reset while empty: none
        // of this may move the counter.
        XmlPointer<xmlParserCtxt> parser;
        XmlPointer<xmlDoc> doc;
        XmlPointer<xmlXPathContext> context(nullptr);
        XmlPointer<xmlXPathObject> result;
        XmlPointer<xmlTextWriter> writer;
        XmlPointer<xmlBuffer> buffer;
        XmlPointer<xmlChar> text;
        QVERIFY2(!doc && !doc.get() && !result.get() && !text.get(), "an empty holder holds something");
        doc.reset();
        result.reset(nullptr);
    }
    QCOMPARE(liveBlocks, m_baseline);
}

void TestXmlPointer::documentFromMemory()
{
    {
        XmlPointer<xmlDoc> doc(parsePalette());
        QVERIFY2(doc, "document not parsed");
        // Shows that the counting allocator is really in use; without it, the baseline check after
        // the scope would pass trivially.
        QVERIFY2(liveBlocks > m_baseline, "parsing allocated nothing through libxml2");
        const xmlNode *root = xmlDocGetRootElement(doc);
        QVERIFY2(root && xmlStrEqual(root->name, BAD_CAST "palette"), "wrong root element");
        // The holder must convert to the raw pointer for libxml2 calls and forward -> to the held
        // object.
        QVERIFY2(doc->children == root, "-> does not reach the document");
    }
    QVERIFY2(liveBlocks == m_baseline,
             qPrintable(QStringLiteral("%1 blocks left after the holder went").arg(liveBlocks - m_baseline)));
}

// The readers' order: declared first, released last.
void TestXmlPointer::parserContextAndDocument()
{
    {
        XmlPointer<xmlParserCtxt> parser(xmlNewParserCtxt());
        QVERIFY2(parser, "no parser context");
        // doc is declared after parser, so it is destroyed first and the document is freed while
        // its parser context still exists.
        XmlPointer<xmlDoc> doc(xmlCtxtReadMemory(parser, paletteXml, int(sizeof(paletteXml) - 1),
                                                 "palette.xml", nullptr, XML_PARSE_NONET));
        QVERIFY2(doc, "document not parsed through the context");
        QVERIFY2(parser->wellFormed, "context reports the document malformed");
    }
    QVERIFY2(liveBlocks == m_baseline,
             qPrintable(QStringLiteral("%1 blocks left after the holders went").arg(liveBlocks - m_baseline)));
}

void TestXmlPointer::xpathWithNamespacePrefix()
{
    {
        XmlPointer<xmlDoc> doc(parsePalette());
        XmlPointer<xmlXPathContext> context(newContext(doc));
        QVERIFY2(context, "no XPath context");
        XmlPointer<xmlXPathObject> result(evaluate("/q:palette/q:color", context));
        QVERIFY2(nodeCount(result) == 3,
                 qPrintable(QStringLiteral("%1 colours found through the prefix").arg(nodeCount(result))));
        XmlPointer<xmlXPathObject> unprefixed(evaluate("/palette/color", context));
        QVERIFY2(nodeCount(unprefixed) == 0, "names without the namespace matched");
    }
    QVERIFY2(liveBlocks == m_baseline,
             qPrintable(QStringLiteral("%1 blocks left after the holders went").arg(liveBlocks - m_baseline)));
}

void TestXmlPointer::resetReleasesPreviousResultAtOnce()
{
    XmlPointer<xmlDoc> doc(parsePalette());
    XmlPointer<xmlXPathContext> context(newContext(doc));
    {
        XmlPointer<xmlXPathObject> result;
        // Result A's own blocks are measured as the rise in the count across its evaluation.
        const qint64 beforeA = liveBlocks;
        result.reset(evaluate("//q:color", context));
        const qint64 blocksOfA = liveBlocks - beforeA;
        QVERIFY2(nodeCount(result) == 3 && blocksOfA > 0, "result A not evaluated");

        // B is evaluated as a raw pointer before the reset, so withB counts both results and the
        // reset must drop exactly A's blocks.
        xmlXPathObject *b = evaluate("//q:color[@code='B2']", context);
        const qint64 withB = liveBlocks;
        result.reset(b);
        QVERIFY2(liveBlocks == withB - blocksOfA,
                 qPrintable(QStringLiteral("reset freed %1 blocks, result A had %2").arg(withB - liveBlocks).arg(blocksOfA)));
        QVERIFY2(result.get() == b && nodeCount(result) == 1, "holder does not hold result B");
        QVERIFY2(liveBlocks > beforeA, "result B released too early");
    }
    // context and doc live at function scope, so they are released by hand before the final check,
    // the context first because it was made over the document.
    context.reset();
    doc.reset();
    QVERIFY2(liveBlocks == m_baseline,
             qPrintable(QStringLiteral("%1 blocks left: result B not released").arg(liveBlocks - m_baseline)));
}

void TestXmlPointer::resetToNull()
{
    XmlPointer<xmlDoc> doc(parsePalette());
    QVERIFY2(doc, "document not parsed");
    doc.reset();
    QVERIFY2(!doc.get(), "holder not empty after reset to null");
    QVERIFY2(liveBlocks == m_baseline,
             qPrintable(QStringLiteral("%1 blocks left after reset to null").arg(liveBlocks - m_baseline)));
}

// The writer flushes into the buffer when it is released, so the buffer's
// holder is declared first.
void TestXmlPointer::textWriterIntoBuffer()
{
    {
        XmlPointer<xmlBuffer> buffer(xmlBufferCreate());
        XmlPointer<xmlTextWriter> writer(xmlNewTextWriterMemory(buffer, 0));
        QVERIFY2(writer, "no text writer");
        QVERIFY(xmlTextWriterStartDocument(writer, nullptr, "UTF-8", nullptr) >= 0);
        QVERIFY(xmlTextWriterStartElementNS(writer, BAD_CAST "p", BAD_CAST "palette",
                                            BAD_CAST "urn:example:palette") >= 0);
        QVERIFY(xmlTextWriterWriteAttribute(writer, BAD_CAST "name", BAD_CAST "Mine") >= 0);
        QVERIFY(xmlTextWriterEndDocument(writer) >= 0);
        writer.reset();

        const QByteArray written(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
        // Only containment is checked, so the XML declaration the writer emits before the element
        // does not affect the result.
        QVERIFY2(written.contains("<p:palette name=\"Mine\" xmlns:p=\"urn:example:palette\"/>"),
                 qPrintable(QStringLiteral("buffer holds <%1>").arg(QString::fromUtf8(written))));
    }
    QVERIFY2(liveBlocks == m_baseline,
             qPrintable(QStringLiteral("%1 blocks left after writer and buffer").arg(liveBlocks - m_baseline)));
}

void TestXmlPointer::libxmlStringsReleased()
{
    {
        XmlPointer<xmlDoc> doc(parsePalette());
        const xmlNode *root = xmlDocGetRootElement(doc);
        XmlPointer<xmlChar> name(xmlGetProp(root, BAD_CAST "name"));
        QVERIFY2(name && xmlStrEqual(name, BAD_CAST "Mine"), "attribute not read");
        // Taken after the attribute string is held, so the next check sees only the content
        // string's block.
        const qint64 withName = liveBlocks;
        XmlPointer<xmlChar> content(xmlNodeGetContent(root));
        // The root's content is the concatenated text of its three colour elements.
        QVERIFY2(content && xmlStrEqual(content, BAD_CAST "SandStoneSlate"), "content not read");
        QVERIFY2(liveBlocks == withName + 1, "content string is not one block");
        content.reset();
        QVERIFY2(liveBlocks == withName, "content string not released by reset");
    }
    QVERIFY2(liveBlocks == m_baseline,
             qPrintable(QStringLiteral("%1 blocks left after the strings").arg(liveBlocks - m_baseline)));
}

void TestXmlPointer::textReaderReleased()
{
    {
        XmlPointer<xmlTextReader> reader(
            xmlReaderForMemory(paletteXml, int(sizeof(paletteXml) - 1), "palette.xml", nullptr, XML_PARSE_NONET));
        QVERIFY2(reader, "no text reader");
        int elements = 0;
        // xmlTextReaderRead returns 1 while nodes remain, and 0 at the end or −1 on an error; both
        // of these end the loop.
        while (xmlTextReaderRead(reader) == 1) {
            if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT)
                ++elements;
        }
        // The root plus its three colour elements; end tags and text nodes have other node types.
        QCOMPARE(elements, 4);
    }
    QVERIFY2(liveBlocks == m_baseline,
             qPrintable(QStringLiteral("%1 blocks left after the reader").arg(liveBlocks - m_baseline)));
}

// Runs with a core application and no GUI, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestXmlPointer)
#include "tst_xmlpointer.moc"
