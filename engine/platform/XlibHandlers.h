#pragma once

// Xlib's error and I/O error handlers are the whole process's. Qt's X11
// plug-in sets its own when it connects, which in a host's process would
// take the host's errors from the host's handlers.
namespace Velmar {
namespace Platform {

// Notes both handlers when made and puts them back when it goes.
class XlibHandlers
{
public:
    XlibHandlers();
    ~XlibHandlers();
    XlibHandlers(const XlibHandlers &) = delete;
    XlibHandlers &operator=(const XlibHandlers &) = delete;

private:
    void *m_error = nullptr;
    void *m_ioError = nullptr;
};

} // namespace Platform
} // namespace Velmar
