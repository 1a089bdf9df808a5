#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;
struct xcb_connection_t;

// Puts ready-made frames of a widget straight onto its window on an X display, from
// pixmaps the X server keeps: one small request per frame shown, none of Qt's painting
// and no round trip. An animation that steps many times a second costs a fraction of
// what a repaint through the window's backing store costs. The backing store keeps the
// widget's last painted picture; a later repaint of the widget brings it up to date.
// Main thread only.
class XcbFramePainter {
public:
    // Null unless the program shows its windows on X with 24-bit colour and the widget's
    // window exists; the caller then repaints as usual.
    static std::unique_ptr<XcbFramePainter> create(const QWidget& widget);
    ~XcbFramePainter();
    XcbFramePainter(const XcbFramePainter&) = delete;
    XcbFramePainter& operator=(const XcbFramePainter&) = delete;

    // Shows the frame, opaque and in device pixels, over the widget's rectangle; a frame
    // not shown before is sent to the server first. Answers false, having shown nothing,
    // for a frame it cannot send (too large for one request).
    bool show(const QWidget& widget, const QImage& frame);

private:
    XcbFramePainter(xcb_connection_t* connection, uint32_t root);
    // The server's copy of the frame, sent now if it has none.
    uint32_t pixmapFor(const QImage& frame);

    struct Uploaded {
        qint64 key;
        uint32_t pixmap;
    };
    // A still frame and one per phase of an animation; older ones are freed first.
    static constexpr size_t MaxFrames = 24;

    xcb_connection_t* m_connection;
    uint32_t m_root;
    uint32_t m_context;
    // A frame is sent in one request.
    uint64_t m_maximumRequestBytes;
    std::vector<Uploaded> m_uploaded;
};
