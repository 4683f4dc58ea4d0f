#include "XlibHandlers.h"

#include <X11/Xlib.h>

namespace Velmar {
namespace Platform {

// Xlib lets a handler be read only by setting another one: the default one
// stands in for the moment in between.
XlibHandlers::XlibHandlers()
    : m_error(reinterpret_cast<void *>(XSetErrorHandler(nullptr)))
    , m_ioError(reinterpret_cast<void *>(XSetIOErrorHandler(nullptr)))
{
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_error));
    XSetIOErrorHandler(reinterpret_cast<XIOErrorHandler>(m_ioError));
}

XlibHandlers::~XlibHandlers()
{
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_error));
    XSetIOErrorHandler(reinterpret_cast<XIOErrorHandler>(m_ioError));
}

} // namespace Platform
} // namespace Velmar
