// The barber pole on a real X server (Xvfb): a step puts its frame straight onto the
// window, without a repaint through Qt, and what the server shows is what the pole
// would paint.

#include "app/BarberPole.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A window with the pole on it, stepping, shown on the X server.
struct SteppingPole {
    QWidget window;
    BarberPole* pole = new BarberPole(&window);

    SteppingPole()
    {
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(QColor(90, 20, 10)));
        window.resize(120, 40);
        pole->setGeometry(20, 15, 74, 10);
        pole->startAnimation();
        window.show();
    }
    bool shown()
    {
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        QTest::qWait(50); // the pole takes the window's picture once it is shown
        return true;
    }
};

}

class BarberPoleOnXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void aStepShowsItsFrameWithoutARepaint()
    {
        SteppingPole fixture;
        QVERIFY(fixture.shown());
        BarberPole* pole = fixture.pole;
        QImage previous = onScreen(*pole);
        for (int step = 0; step < 4; ++step) {
            PaintCounter counter;
            pole->installEventFilter(&counter);
            pole->step();
            QCoreApplication::processEvents();
            const QImage shown = onScreen(*pole);
            QCOMPARE(counter.paints, 0);
            pole->removeEventFilter(&counter);
            QVERIFY2(shown != previous, "the stripes did not move");
            QCOMPARE(shown, painted(*pole));
            previous = shown;
        }
    }

    void aRepaintAfterDirectStepsShowsTheCurrentFrame()
    {
        SteppingPole fixture;
        QVERIFY(fixture.shown());
        BarberPole* pole = fixture.pole;
        for (int step = 0; step < 3; ++step)
            pole->step();
        // The backing store still holds the first frame; a repaint of the window must
        // not bring it back.
        fixture.window.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(onScreen(*pole), painted(*pole));
    }

private:
    // What the X server shows where the pole is.
    static QImage onScreen(const QWidget& pole)
    {
        const QPoint at = pole.mapTo(pole.window(), QPoint(0, 0));
        return pole.screen()
            ->grabWindow(pole.window()->winId(), at.x(), at.y(), pole.width(), pole.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // What the pole paints for its current phase.
    static QImage painted(BarberPole& pole)
    {
        QImage image = pole.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCoreApplication::processEvents(); // the look at the window that any paint prompts
        return image;
    }
};

QTEST_MAIN(BarberPoleOnXTest)

#include "BarberPoleOnXTest.moc"
