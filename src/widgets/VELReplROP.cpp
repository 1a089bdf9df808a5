/*
 * Fills its area by repeating a picture as tiles that replace what is beneath, and takes pictures
 * dropped on it while editable. setImage lets the delegate refuse a picture first, then schedules
 * a repaint. paintEvent passes each dirty rectangle to tileRect, which splits it with tilePieces
 * into pieces that each fall inside one copy of the picture and draws them. A drag is accepted on
 * entry through offersImage, and the drop itself is decoded by imageFromMime.
 */
#include "widgets/VELReplROP.h"

#include "artwork/PictureFile.h"
#include "widgets/VELReplROPDelegate.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>

namespace {

QSize pointSize(const QImage& image)
{
    // Sizes in points are pixels divided by the device pixel ratio: 64x64 pixels at ratio 2 gives
    // 32x32.
    return image.isNull() ? QSize() : image.deviceIndependentSize().toSize();
}

bool isTileable(const QSize& size)
{
    // Below 2 points on either side, tileRect draws an outline instead of tiles.
    return size.width() >= 2 && size.height() >= 2;
}

int wrap(int value, int period)
{
    // % keeps the sign of the dividend, so wrap(-3, 10) turns -3 into 7. Callers pass only
    // tileable sizes, so period is never zero.
    const int rest = value % period;
    return rest < 0 ? rest + period : rest;
}

// A picture carried by a drop: image data first, else the first local file that loads.
QImage imageFromMime(const QMimeData& mime)
{
    // Image data wins over file URLs when a drop carries both.
    if (mime.hasImage())
        return qvariant_cast<QImage>(mime.imageData());
    for (const QUrl& url : mime.urls()) {
        if (!url.isLocalFile())
            continue;
        // A file that fails to load is passed over for the next URL.
        if (QImage image = PictureFile::read(url.toLocalFile()); !image.isNull())
            return image;
    }
    return {};
}

// Cheap check for drag-enter: looks at a file's header without decoding the picture.
bool offersImage(const QMimeData& mime)
{
    if (mime.hasImage())
        return true;
    const QList<QUrl> urls = mime.urls();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) {
        // Only the header is checked, so a file can pass here and still fail to decode in
        // dropEvent, which then leaves the drop unaccepted.
        return url.isLocalFile() && PictureFile::isReadableFile(url.toLocalFile());
    });
}

} // namespace

VELReplROP::VELReplROP(QWidget* parent)
    : QWidget(parent)
{
}

bool VELReplROP::setImage(const QImage& image)
{
    // With no delegate, every picture is taken.
    if (m_delegate && !m_delegate->imageWillBeSet(image))
        return false;
    m_image = image;
    update();
    return true;
}

void VELReplROP::setEditable(bool editable)
{
    m_editable = editable;
    // dropEvent checks m_editable as well.
    setAcceptDrops(editable);
}

QList<VELReplROP::Piece> VELReplROP::tilePieces(const QSize& pictureSize, const QRect& dirty)
{
    QList<Piece> pieces;
    if (!isTileable(pictureSize) || dirty.isEmpty())
        return pieces;
    const int w = pictureSize.width();
    const int h = pictureSize.height();
    // Example: a 10x10 picture and a dirty rect at (8,0) of 5x3. The first piece is source
    // (8,0,2,3) at (8,0), and the next is source (0,0,3,3) at (10,0).
    for (int y = dirty.top(); y <= dirty.bottom();) {
        const int sy = wrap(y, h);
        // A piece stops at whichever comes first, the bottom of the picture or the bottom of the
        // dirty rect.
        const int rowHeight = std::min(dirty.bottom() + 1 - y, h - sy);
        for (int x = dirty.left(); x <= dirty.right();) {
            const int sx = wrap(x, w);
            const int colWidth = std::min(dirty.right() + 1 - x, w - sx);
            pieces.append({QRect(sx, sy, colWidth, rowHeight), QPoint(x, y)});
            x += colWidth;
        }
        y += rowHeight;
    }
    return pieces;
}

void VELReplROP::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& dirty : event->region())
        tileRect(painter, dirty);
}

void VELReplROP::tileRect(QPainter& painter, const QRect& dirty) const
{
    if (!isTileable(pointSize(m_image))) {
        // Nothing to tile: show where the view is, as a one-point outline.
        painter.setPen(palette().color(foregroundRole()));
        // Shrunk by one so the outline stays inside `dirty`.
        painter.drawRect(dirty.adjusted(0, 0, -1, -1));
        return;
    }
    // Copy, not blend: the picture's pixels replace what is there, alpha included.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const qreal ratio = m_image.devicePixelRatio();
    for (const Piece& piece : tilePieces(pointSize(m_image), dirty)) {
        // Points are scaled to the picture's pixels: at ratio 2, source (8,0,2,3) reads pixels
        // (16,0,4,6).
        const QRectF pixels(QPointF(piece.source.topLeft()) * ratio, QSizeF(piece.source.size()) * ratio);
        painter.drawImage(QRectF(piece.target, piece.source.size()), m_image, pixels);
    }
}

void VELReplROP::dragEnterEvent(QDragEnterEvent* event)
{
    // Leaving the enter event unaccepted means Qt does not deliver the drop.
    if (m_editable && offersImage(*event->mimeData()))
        event->acceptProposedAction();
}

void VELReplROP::dropEvent(QDropEvent* event)
{
    const QImage dropped = imageFromMime(*event->mimeData());
    // A picture that is null or refused by the delegate leaves the drop unaccepted and emits
    // nothing.
    if (!m_editable || dropped.isNull() || !setImage(dropped))
        return;
    event->acceptProposedAction();
    emit imageDropped();
}
