#pragma once

#include <QtGlobal>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>
#include <libxml/xpath.h>

// How each libxml2 object is released. Only the types below can be held;
// any other type fails to compile.
template <typename T>
struct XmlRelease;

template <>
struct XmlRelease<xmlParserCtxt>
{
    static void release(xmlParserCtxt *p) { xmlFreeParserCtxt(p); }
};

template <>
struct XmlRelease<xmlDoc>
{
    static void release(xmlDoc *p) { xmlFreeDoc(p); }
};

template <>
struct XmlRelease<xmlXPathContext>
{
    static void release(xmlXPathContext *p) { xmlXPathFreeContext(p); }
};

template <>
struct XmlRelease<xmlXPathObject>
{
    static void release(xmlXPathObject *p) { xmlXPathFreeObject(p); }
};

// Flushes into its output, so it must go before the buffer it writes to.
template <>
struct XmlRelease<xmlTextWriter>
{
    static void release(xmlTextWriter *p) { xmlFreeTextWriter(p); }
};

template <>
struct XmlRelease<xmlTextReader>
{
    static void release(xmlTextReader *p) { xmlFreeTextReader(p); }
};

template <>
struct XmlRelease<xmlBuffer>
{
    static void release(xmlBuffer *p) { xmlBufferFree(p); }
};

// Strings that libxml2 hands over (xmlGetProp, xmlNodeGetContent, ...).
template <>
struct XmlRelease<xmlChar>
{
    static void release(xmlChar *p) { xmlFree(p); }
};

// Owns one libxml2 object from its creation on and releases it with the
// type's own function on every way out of the scope. Declare holders in the
// order the objects depend on each other (parser context, document, XPath
// context, XPath object): they are released in reverse. Never copied or
// moved; reset() replaces the object.
template <typename T>
class XmlPointer
{
public:
    explicit XmlPointer(T *p = nullptr) : px(p) {}
    ~XmlPointer() { release(); }

    XmlPointer(const XmlPointer &) = delete;
    XmlPointer &operator=(const XmlPointer &) = delete;
    XmlPointer(XmlPointer &&) = delete;
    XmlPointer &operator=(XmlPointer &&) = delete;

    // Releases the held object at once and holds p. Passing the held object
    // again would release it under the new owner's feet.
    void reset(T *p = nullptr)
    {
        Q_ASSERT(p == 0 || p != px);
        release();
        px = p;
    }

    T *get() const { return px; }
    T *operator->() const { return px; }
    operator T *() const { return px; }

private:
    void release()
    {
        if (px)
            XmlRelease<T>::release(px);
        px = nullptr;
    }

    T *px;
};
