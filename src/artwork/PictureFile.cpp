#include "artwork/PictureFile.h"

#include "artwork/TiffDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

bool startsLikeTiff(const QByteArray& head)
{
    return head.startsWith("II*\0") || head.startsWith(QByteArray("MM\0*", 4));
}

QImage decodeTiffBytes(const QByteArray& bytes)
{
    const auto* first = reinterpret_cast<const unsigned char*>(bytes.constData());
    const QImage picture = decodeTiff(Data(first, first + bytes.size()));
    // The same bound as the other formats: the picture is tiled, never shown whole.
    if (picture.sizeInBytes() > qsizetype(PictureFile::maximumDecodedMegabytes) * 1024 * 1024)
        return {};
    return picture;
}

}

bool PictureFile::isReadableFile(const QString& path)
{
    // QFileInfo follows links: a link to a FIFO is refused like the FIFO itself.
    const QFileInfo info(path);
    return info.isFile() && info.size() <= maximumPictureFileBytes;
}

QImage PictureFile::read(const QString& path)
{
    if (!isReadableFile(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read with a bound again: the file may have grown since it was looked at.
    const QByteArray bytes = file.read(maximumPictureFileBytes + 1);
    if (bytes.size() > maximumPictureFileBytes)
        return {};
    if (startsLikeTiff(bytes))
        return decodeTiffBytes(bytes);
    QByteArray held = bytes;
    QBuffer buffer(&held);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(maximumDecodedMegabytes);
    return reader.read();
}
