/*
 * Shows frames on an X11 window by uploading them into server-side pixmaps and copying those onto
 * the window with xcb. create returns null unless the display is X11, the window exists, the
 * server takes 24-bit pixels as 32-bit little-endian words and the window is 24 bits deep. show
 * checks that the frame fits one request. pixmapFor then finds or uploads the frame's pixmap,
 * keyed by QImage::cacheKey, keeping at most MaxFrames and freeing the oldest upload first.
 */
#include "app/XcbFramePainter.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint8_t FrameDepth = 24;

xcb_connection_t* displayConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Frames go out as they lie in memory: 32 bits a pixel, blue first, which is what a
// little-endian server takes for 24-bit colour.
bool serverTakesFramesAsTheyAre(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    auto formats = xcb_setup_pixmap_formats_iterator(setup);
    for (; formats.rem; xcb_format_next(&formats)) {
        // Only the first format listed for depth 24 decides.
        if (formats.data->depth == FrameDepth)
            return formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
    }
    return false;
}

}

std::unique_ptr<XcbFramePainter> XcbFramePainter::create(const QWidget& widget)
{
    xcb_connection_t* connection = displayConnection();
    const QWidget* window = widget.window();
    if (!connection || !window->internalWinId() || !serverTakesFramesAsTheyAre(connection))
        return nullptr;
    // The one round trip: the window's depth and the screen it is on.
    auto cookie = xcb_get_geometry(connection, static_cast<xcb_drawable_t>(window->internalWinId()));
    // A null reply means the request failed; xcb allocates the reply with malloc, hence std::free.
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, cookie, nullptr);
    if (!geometry)
        return nullptr;
    const bool usable = geometry->depth == FrameDepth;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    if (!usable)
        return nullptr;
    return std::unique_ptr<XcbFramePainter>(new XcbFramePainter(connection, root));
}

// The request limit is kept in bytes: xcb reports it in four-byte units.
XcbFramePainter::XcbFramePainter(xcb_connection_t* connection, uint32_t root)
    : m_connection(connection)
    , m_root(root)
    , m_context(xcb_generate_id(connection))
    , m_maximumRequestBytes(uint64_t(xcb_get_maximum_request_length(connection)) * 4)
{
    // No exposure events for copies: the program would wake up for each one.
    const uint32_t noExposures = 0;
    xcb_create_gc(m_connection, m_context, m_root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

XcbFramePainter::~XcbFramePainter()
{
    // A widget that outlives the application: its connection, and what the server kept
    // for it, are gone already.
    if (displayConnection() != m_connection)
        return;
    // Each uploaded pixmap and the graphics context are freed on the server, then flushed so the
    // requests go out now.
    for (const Uploaded& uploaded : m_uploaded)
        xcb_free_pixmap(m_connection, uploaded.pixmap);
    xcb_free_gc(m_connection, m_context);
    xcb_flush(m_connection);
}

bool XcbFramePainter::show(const QWidget& widget, const QImage& frame)
{
    // The frame's bytes plus room for the request header must fit in one request, since
    // xcb_put_image sends them at once; otherwise nothing is sent.
    if (frame.isNull() || uint64_t(frame.sizeInBytes()) + 64 > m_maximumRequestBytes)
        return false;
    const uint32_t pixmap = pixmapFor(frame);
    // The widget's offset inside its window, in device pixels, since the window is addressed in
    // those.
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0)) * widget.devicePixelRatioF();
    xcb_copy_area(m_connection, pixmap, static_cast<xcb_drawable_t>(widget.window()->internalWinId()), m_context, 0,
        0, static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()), static_cast<uint16_t>(frame.width()),
        static_cast<uint16_t>(frame.height()));
    xcb_flush(m_connection);
    return true;
}

uint32_t XcbFramePainter::pixmapFor(const QImage& frame)
{
    const qint64 key = frame.cacheKey();
    // A found frame keeps its place: eviction goes by upload order, not by last use.
    auto known = std::find_if(m_uploaded.begin(), m_uploaded.end(), [key](const Uploaded& u) { return u.key == key; });
    if (known != m_uploaded.end())
        return known->pixmap;
    // Example: with MaxFrames uploads held, a new frame frees the first uploaded pixmap before its
    // own is made.
    if (m_uploaded.size() == MaxFrames) {
        xcb_free_pixmap(m_connection, m_uploaded.front().pixmap);
        m_uploaded.erase(m_uploaded.begin());
    }
    // These formats hold blue, green, red and a byte the server ignores, rows unpadded.
    const bool asTheyAre = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
        || frame.format() == QImage::Format_ARGB32_Premultiplied;
    // Other formats are converted to RGB32, which matches the layout checked in create.
    const QImage pixels = asTheyAre ? frame : frame.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<uint16_t>(pixels.width());
    const auto height = static_cast<uint16_t>(pixels.height());
    const uint32_t pixmap = xcb_generate_id(m_connection);
    xcb_create_pixmap(m_connection, FrameDepth, pixmap, m_root, width, height);
    xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, m_context, width, height, 0, 0, 0, FrameDepth,
        static_cast<uint32_t>(pixels.sizeInBytes()), pixels.constBits());
    m_uploaded.push_back({ key, pixmap });
    return pixmap;
}
