/*
 * Runs every artwork test class in turn under one QGuiApplication and exits with the sum of their
 * failure counts.
 */
#include "ArtworkTests.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    int failures = 0;
    failures += runDataZLibTest(argc, argv);
    failures += runEmbeddedPicturesTest(argc, argv);
    failures += runHarkenerIconTest(argc, argv);
    failures += runPictureFileTest(argc, argv);
    failures += runTiffDecoderTest(argc, argv);
    return failures;
}
