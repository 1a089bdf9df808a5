// The borderless window and its two buttons, driven by QTest events with an injected clock.
#include "widgets/VELBorderLessWindow.h"
#include "widgets/VELDragURLButton.h"
#include "widgets/VELDragWindowButton.h"

#include "platform/UserDefaults.h"

#include <QMimeData>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// clock() hands out a lambda that reads `now` through `this`, so advancing `now` between events
// moves the time the button sees. The FakeClock must outlive every call the button makes to it.
struct FakeClock {
    std::chrono::milliseconds now{1000};
    VELClock clock()
    {
        return [this] { return now; };
    }
};

// A window at a known place with one button filling a 100 x 40 area at 10, 10.
template<typename Button>
struct Rig {
    // The clock is injected before the window is shown. The constructor then waits until the
    // window is exposed, so that synthetic mouse events reach a visible window.
    Rig()
    {
        window.resize(200, 100);
        window.move(300, 200);
        // The title string doubles as the text the address button drags, as the hold test checks.
        button = new Button(QStringLiteral("user@example.org"), &window);
        button->setGeometry(10, 10, 100, 40);
        button->setClock(clock.clock());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    VELBorderLessWindow window;
    Button* button = nullptr;
    FakeClock clock;
    // A point inside the button's 100 x 40 area, in the button's own coordinates.
    const QPoint at{50, 20};
};

// Records what a drag would carry instead of starting one, so no nested drag loop blocks the test.
class RecordingURLButton : public VELDragURLButton {
public:
    using VELDragURLButton::VELDragURLButton;
    QStringList draggedTexts;
    QList<QImage> draggedPictures;

protected:
    void execDrag(QMimeData* mime, const QImage& picture, const QPoint&) override
    {
        draggedTexts.append(mime->text());
        draggedPictures.append(picture);
        // Nothing else takes the mime data in this override, so it is deleted here.
        delete mime;
    }
};

// An empty optional removes the key, which gives the "absent" case. The cached setting is reset
// afterwards because the button reads it only once.
void setMiniaturizeOnDoubleClick(std::optional<bool> value)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (value)
        defaults.setBool("NSMiniaturizeOnDoubleClick", *value);
    else
        defaults.removeObjectForKey("NSMiniaturizeOnDoubleClick");
    VELDragWindowButton::resetCachedDoubleClickSetting();
}

// What a window system delivers for a double click; QTest's double click alone sends only
// the second press.
void doubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Calls the button's poll by name through the meta-object, so poll must be invocable. In the same
// thread it runs at once, which lets tests poll without waiting on the timer.
void pollOnce(VELDragWindowButton* button)
{
    QVERIFY(QMetaObject::invokeMethod(button, "poll"));
}

} // namespace

class WindowButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void windowIsFramelessWhateverItsFlags_data();
    void windowIsFramelessWhateverItsFlags();
    void quickPressIsOneClickAndNoMove();
    void doubleClickMiniaturisesOnlyWithTheSetting_data();
    void doubleClickMiniaturisesOnlyWithTheSetting();
    void doubleClickSettingIsReadOnce();
    void heldPressFollowsAMoveOfTwoPointsAtTheNextPoll();
    void moveButtonPaintsNothingPressedOrNot();
    void aPressCutShortIsForgotten();
    void movesOfOnePointWaitForTheRelease();
    void addressButtonQuickReleaseIsAClick();
    void addressButtonHeldStillStartsADragOfItsTitle();
    void addressButtonMovedStartsADragAndNoClick();
    void dragPictureHasOutlineRingAndContent();
};

void WindowButtonsTest::windowIsFramelessWhateverItsFlags_data()
{
    // Passed as int so the rows can mix window types and hints freely.
    QTest::addColumn<int>("flags");
    QTest::newRow("none") << 0;
    QTest::newRow("titled window") << int(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    QTest::newRow("dialog") << int(Qt::Dialog);
}

void WindowButtonsTest::windowIsFramelessWhateverItsFlags()
{
    QFETCH(int, flags);
    // Whatever flags are passed in, the constructor must add FramelessWindowHint.
    VELBorderLessWindow made(nullptr, Qt::WindowFlags(flags));
    QVERIFY(made.isWindow());
    QVERIFY(made.windowFlags() & Qt::FramelessWindowHint);

    // Flags set afterwards are put right before the window is shown.
    VELBorderLessWindow changed;
    // Qt::Window is added so the widget stays a top-level window after its flags are replaced.
    changed.setWindowFlags(Qt::WindowFlags(flags) | Qt::Window);
    changed.show();
    QVERIFY(changed.windowFlags() & Qt::FramelessWindowHint);
}

void WindowButtonsTest::quickPressIsOneClickAndNoMove()
{
    Rig<VELDragWindowButton> rig;
    QSignalSpy clicked(rig.button, &QAbstractButton::clicked);
    const QPoint origin = rig.window.pos();
    // A press and a release 60 ms apart on the injected clock, with no move in between.
    QTest::mousePress(rig.button, Qt::LeftButton, {}, rig.at);
    rig.clock.now += 60ms;
    QTest::mouseRelease(rig.button, Qt::LeftButton, {}, rig.at);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(rig.window.pos(), origin);
    QVERIFY(!rig.button->isDown());
}

void WindowButtonsTest::doubleClickMiniaturisesOnlyWithTheSetting_data()
{
    QTest::addColumn<std::optional<bool>>("setting");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("minimized");
    // With the setting absent or off, a double click is just two clicks. With it on, the first
    // click still counts and the second miniaturises instead.
    QTest::newRow("absent") << std::optional<bool>() << 2 << false;
    QTest::newRow("off") << std::optional<bool>(false) << 2 << false;
    QTest::newRow("on") << std::optional<bool>(true) << 1 << true;
}

void WindowButtonsTest::doubleClickMiniaturisesOnlyWithTheSetting()
{
    QFETCH(std::optional<bool>, setting);
    QFETCH(int, clicks);
    QFETCH(bool, minimized);
    setMiniaturizeOnDoubleClick(setting);
    Rig<VELDragWindowButton> rig;
    QSignalSpy clicked(rig.button, &QAbstractButton::clicked);
    doubleClick(rig.button, rig.at);
    QCOMPARE(clicked.size(), clicks);
    QCOMPARE(rig.window.isMinimized(), minimized);
}

void WindowButtonsTest::doubleClickSettingIsReadOnce()
{
    setMiniaturizeOnDoubleClick(false);
    Rig<VELDragWindowButton> rig;
    // The first press makes the button read and cache the setting, so the change that follows is
    // ignored.
    QTest::mouseClick(rig.button, Qt::LeftButton, {}, rig.at); // reads the setting
    UserDefaults::standardUserDefaults().setBool("NSMiniaturizeOnDoubleClick", true);
    QSignalSpy clicked(rig.button, &QAbstractButton::clicked);
    doubleClick(rig.button, rig.at);
    QCOMPARE(clicked.size(), 2);
    QVERIFY(!rig.window.isMinimized());
}

void WindowButtonsTest::heldPressFollowsAMoveOfTwoPointsAtTheNextPoll()
{
    // Polling at least 30 times a second keeps the window within a frame of the pointer.
    QVERIFY(VELDragWindowButton::pollInterval <= 1000ms / 30);
    Rig<VELDragWindowButton> rig;
    QSignalSpy clicked(rig.button, &QAbstractButton::clicked);
    const QPoint origin = rig.window.pos();
    QTest::mousePress(rig.button, Qt::LeftButton, {}, rig.at);
    // The press is held for 150 ms on the fake clock, then the pointer moves two points, which the
    // poll picks up. The real wait of up to 2 s only gives the poll timer time to fire.
    rig.clock.now += 150ms;
    QTest::mouseMove(rig.button, rig.at + QPoint(2, 0));
    QTRY_COMPARE_WITH_TIMEOUT(rig.window.pos(), origin + QPoint(2, 0), 2000);
    // The window moved under the pointer, which is again where it was pressed.
    QTest::mouseRelease(rig.button, Qt::LeftButton, {}, rig.at);
    QCOMPARE(rig.window.pos(), origin + QPoint(2, 0));
    QCOMPARE(clicked.size(), 0);
    // The press leaves focus on the button even though no click is reported.
    QVERIFY(rig.button->hasFocus());
}

void WindowButtonsTest::moveButtonPaintsNothingPressedOrNot()
{
    Rig<VELDragWindowButton> rig;
    rig.window.setAutoFillBackground(true);
    QPalette palette = rig.window.palette();
    palette.setColor(QPalette::Window, Qt::red);
    rig.window.setPalette(palette);
    // A flat button sits over a red window. Every pixel of the button's area must stay red,
    // pressed or not, so the button paints nothing at all.
    rig.button->setFlat(true);
    for (const bool down : { false, true }) {
        rig.button->setDown(down);
        const QImage shown = rig.window.grab(rig.button->geometry()).toImage();
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(shown.pixelColor(x, y), QColor(Qt::red));
        }
    }
}

void WindowButtonsTest::aPressCutShortIsForgotten()
{
    Rig<VELDragWindowButton> rig;
    QSignalSpy clicked(rig.button, &QAbstractButton::clicked);
    const QPoint origin = rig.window.pos();
    QTest::mousePress(rig.button, Qt::LeftButton, {}, rig.at);
    rig.clock.now += 150ms;
    // Hiding the window drops the press without a release; the button must not stay down or follow
    // the later move.
    rig.window.hide(); // the release goes nowhere
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QTest::mouseMove(rig.button, rig.at + QPoint(40, 20));
    // One poll is enough for the button to notice that the press is gone.
    pollOnce(rig.button);
    QCOMPARE(rig.window.pos(), origin);
    QVERIFY(!rig.button->isDown());
    // The next click is a click.
    QTest::mousePress(rig.button, Qt::LeftButton, {}, rig.at);
    rig.clock.now += 60ms;
    QTest::mouseRelease(rig.button, Qt::LeftButton, {}, rig.at);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(rig.window.pos(), origin);
}

void WindowButtonsTest::movesOfOnePointWaitForTheRelease()
{
    Rig<VELDragWindowButton> rig;
    const QPoint origin = rig.window.pos();
    QTest::mousePress(rig.button, Qt::LeftButton, {}, rig.at);
    rig.clock.now += 150ms;
    // A move of one point on each axis stays below the distance a poll acts on, so five polls
    // leave the window where it was; the release then applies the move.
    QTest::mouseMove(rig.button, rig.at + QPoint(1, -1));
    for (int poll = 0; poll < 5; ++poll)
        pollOnce(rig.button);
    QCOMPARE(rig.window.pos(), origin);
    QTest::mouseRelease(rig.button, Qt::LeftButton, {}, rig.at + QPoint(1, -1));
    QCOMPARE(rig.window.pos(), origin + QPoint(1, -1));
}

void WindowButtonsTest::addressButtonQuickReleaseIsAClick()
{
    Rig<RecordingURLButton> rig;
    QSignalSpy clicked(rig.button, &QAbstractButton::clicked);
    QTest::mousePress(rig.button, Qt::LeftButton, {}, rig.at);
    // 250 ms is still short enough for the address button to count the press as a click rather
    // than a drag.
    rig.clock.now += 250ms;
    QTest::mouseRelease(rig.button, Qt::LeftButton, {}, rig.at);
    QCOMPARE(clicked.size(), 1);
    QVERIFY(rig.button->draggedTexts.isEmpty());
}

void WindowButtonsTest::addressButtonHeldStillStartsADragOfItsTitle()
{
    Rig<RecordingURLButton> rig;
    QSignalSpy clicked(rig.button, &QAbstractButton::clicked);
    QTest::mousePress(rig.button, Qt::LeftButton, {}, rig.at);
    // The fake clock is not advanced here. The drag is expected to start on its own while the
    // press is held, and the test waits for it in real time, up to 3 s.
    QTRY_COMPARE_WITH_TIMEOUT(rig.button->draggedTexts, QStringList{QStringLiteral("user@example.org")}, 3000);
    // The drag picture is 2 pixels larger than the button on every side.
    QCOMPARE(rig.button->draggedPictures.first().size(), rig.button->size() + QSize(4, 4));
    QTest::mouseRelease(rig.button, Qt::LeftButton, {}, rig.at);
    QCOMPARE(clicked.size(), 0);
}

void WindowButtonsTest::addressButtonMovedStartsADragAndNoClick()
{
    Rig<RecordingURLButton> rig;
    QSignalSpy clicked(rig.button, &QAbstractButton::clicked);
    QTest::mousePress(rig.button, Qt::LeftButton, {}, rig.at);
    // A move of one point starts the drag at once: the count is checked straight after the move,
    // with no wait.
    QTest::mouseMove(rig.button, rig.at + QPoint(1, 0));
    QCOMPARE(rig.button->draggedTexts.size(), 1);
    QTest::mouseRelease(rig.button, Qt::LeftButton, {}, rig.at + QPoint(1, 0));
    QCOMPARE(clicked.size(), 0);

    // A release the busy event loop delivers after the hold time is no click either.
    QTest::mousePress(rig.button, Qt::LeftButton, {}, rig.at);
    rig.clock.now += 400ms;
    QTest::mouseRelease(rig.button, Qt::LeftButton, {}, rig.at);
    QCOMPARE(clicked.size(), 0);
}

void WindowButtonsTest::dragPictureHasOutlineRingAndContent()
{
    VELDragURLButton button(QStringLiteral("x"));
    button.resize(20, 10);
    // Converting to non-premultiplied ARGB32 lets colour and alpha be compared directly.
    const QImage picture = button.dragImage().convertToFormat(QImage::Format_ARGB32);
    // A 20 x 10 button gives 24 x 14: two extra pixels on every side, one for the outline and one
    // for the ring.
    QCOMPARE(picture.size(), QSize(24, 14));
    // Corners and edge midpoints of the outermost pixel frame, each of which must be fully opaque
    // black.
    const QList<QPoint> outline{{0, 0}, {23, 0}, {0, 13}, {23, 13}, {12, 0}, {0, 7}, {23, 7}, {12, 13}};
    for (const QPoint& point : outline)
        QCOMPARE(picture.pixel(point), qRgba(0, 0, 0, 255));
    // The frame one pixel in from the outline must be fully transparent.
    const QList<QPoint> ring{{1, 1}, {22, 1}, {1, 12}, {22, 12}, {12, 1}, {1, 7}};
    for (const QPoint& point : ring)
        QCOMPARE(qAlpha(picture.pixel(point)), 0);
    // The content: the pale fill under the button's drawing, laid at 95% opacity.
    for (const QPoint& point : QList<QPoint>{{2, 2}, {21, 11}, {12, 7}}) {
        const int alpha = qAlpha(picture.pixel(point));
        // The bounds sit around 95% of full alpha, which is about 242.
        QVERIFY2(alpha >= 180 && alpha <= 243, qPrintable(QString::number(alpha)));
    }
}

QTEST_MAIN(WindowButtonsTest)
#include "WindowButtonsTest.moc"
