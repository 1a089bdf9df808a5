/*
 * Checks that PictureFile::read opens only regular files no larger than maximumPictureFileBytes,
 * reading a PNG through Qt and the shipped TIFF sample. It also checks that isReadableFile agrees
 * with whether a picture came back. Each row builds one kind of path in a temporary directory: a
 * real picture, a FIFO, a directory, an oversized file or nothing at all. An empty expected size
 * means the file must be refused.
 */
#include "ArtworkTests.h"

#include "artwork/PictureFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Background pictures come from paths the user named: only regular files of bounded
// size are opened, and TIFF files are read by the program's own decoder.
class PictureFileTest : public QObject {
    Q_OBJECT
private slots:
    void readsOnlyBoundedRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size"); // empty: refused
        QTest::newRow("png") << "png" << QSize(40, 30);
        QTest::newRow("the program's own tiff") << "tiff" << QSize(300, 300);
        QTest::newRow("fifo with no writer") << "fifo" << QSize();
        QTest::newRow("directory") << "directory" << QSize();
        QTest::newRow("larger than the bound") << "huge" << QSize();
        QTest::newRow("missing") << "missing" << QSize();
    }

    void readsOnlyBoundedRegularFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(kind);
        if (kind == QLatin1String("png")) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::darkRed);
            QVERIFY(picture.save(path, "PNG"));
        } else if (kind == QLatin1String("tiff")) {
            // HARKENER_ART_DIR is a build-time macro naming the directory that holds the shipped
            // artwork.
            QVERIFY(QFile::copy(QStringLiteral(HARKENER_ART_DIR "/Psycho2.tiff"), path));
        } else if (kind == QLatin1String("fifo")) {
            // Opening it would wait for a writer for good.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("directory")) {
            QVERIFY(QDir(dir.path()).mkdir(kind));
        } else if (kind == QLatin1String("huge")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte past the bound, so the size check alone must refuse it.
            QVERIFY(file.resize(PictureFile::maximumPictureFileBytes + 1)); // sparse
        }
        const QImage picture = PictureFile::read(path);
        // A null image is mapped to an invalid size, so a refusal compares equal to the empty
        // expected size.
        QCOMPARE(picture.isNull() ? QSize() : picture.size(), size);
        // isReadableFile returns true exactly for the kinds that produce a picture.
        QCOMPARE(PictureFile::isReadableFile(path), size.isValid());
    }
};

// Runs this test class through QTest and returns its failure count to the artwork main.
int runPictureFileTest(int argc, char** argv)
{
    PictureFileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PictureFileTest.moc"
