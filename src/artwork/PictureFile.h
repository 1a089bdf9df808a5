#pragma once

#include <QString>

class QImage;

// Reads a picture the user named (a background picture): only a regular file of at most
// maximumPictureFileBytes is opened, so a FIFO, a device or a huge file can neither block
// the caller nor exhaust memory. TIFF, the program's own picture format, goes through the
// program's decoder; other formats through Qt's readers, refused before decoding when they
// would need more than maximumDecodedMegabytes. Anything else gives a null QImage.
// Reentrant.
namespace PictureFile {

inline constexpr qint64 maximumPictureFileBytes = 64 * 1024 * 1024;
// 4096 x 4096 pixels of 32 bits.
inline constexpr int maximumDecodedMegabytes = 64;

QImage read(const QString& path);
// Whether the path names a regular file that read() would open (no decoding).
bool isReadableFile(const QString& path);

}
