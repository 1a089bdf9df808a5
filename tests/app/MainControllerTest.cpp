#include "AppTestSupport.h"

#include "app/AppController.h"
#include "app/BarberPole.h"
#include "app/MainController.h"
#include "app/PictureButton.h"
#include "app/PreferencesController.h"
#include "app/Preferences.h"
#include "app/ServerFilterModel.h"
#include "app/ServerTableModel.h"
#include "platform/UserDefaults.h"
#include "widgets/VELReplROP.h"

#include <QAction>

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// Lets a list of alert responses be a data column in quitting_data().
Q_DECLARE_METATYPE(QList<AlertPanel::Response>)

namespace {

// Written with its address in the name because the expected launch arguments spell it out as
// 10.0.0.5.
constexpr std::uint32_t Ip10_0_0_5 = 0x0a000005;

// The application controller, a main controller over stand-ins, and the window built.
struct Fixture {
    // The log is declared first so it exists before the engine and registry that write to it.
    CallLog log;
    AppController app;
    // The Fixture keeps a raw pointer to the engine so tests can set its flags, while the
    // controller owns it through the unique_ptr.
    FakeEngine* engine = new FakeEngine(log);
    FakeRegistry registry { log };
    MainController* controller = new MainController(std::unique_ptr<DiscoveryEngine>(engine), registry, &app);

    // Passing false skips awakeFromNib(), so a test can move views before the controller lays the
    // window out.
    explicit Fixture(bool awake = true)
    {
        app.setMainController(controller);
        if (awake)
            controller->awakeFromNib();
    }

    // Views are found by object name anywhere under the controller's window; a wrong name or type
    // gives a null pointer.
    template<typename T = QWidget>
    T* view(const char* name) const { return controller->window()->findChild<T*>(QString::fromLatin1(name)); }
    PictureButton* button(const char* name) const { return view<PictureButton>(name); }

    // Servers change as the engine thread would announce it; then one tick.
    void serversBecome(std::vector<ServerRecord> servers)
    {
        // Changed first, then announced, then one tick: the controller reloads the table only
        // during the tick after a change.
        registry.servers = std::move(servers);
        controller->serverManagerChanged();
        controller->pollMyself();
    }
    bool isIconized() const { return controller->window()->isMinimized(); }
};

std::vector<ServerRecord> servers(int count)
{
    std::vector<ServerRecord> result;
    for (int i = 0; i < count; ++i)
        result.push_back(makeServer(Ip10_0_0_5 + std::uint32_t(i), 27960, "server " + std::to_string(i)));
    return result;
}

// A stand-in program that appends its name and arguments to a log file.
QString writeRecordingProgram(const QString& path, const QString& name, const QString& logFile)
{
    QFile script(path);
    // On failure the caller gets an empty path, which reads as no program set.
    if (!script.open(QIODevice::WriteOnly))
        return {};
    // The log path is single-quoted in the script, so spaces in the temporary folder do not split
    // it.
    script.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n").arg(name, logFile).toUtf8());
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    // Returned so the path can be handed straight to a preferences setter.
    return path;
}

QStringList linesOf(const QString& path)
{
    QFile file(path);
    // A missing log means nothing was launched, and reads as no lines.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}

class MainControllerTest : public QObject {
    Q_OBJECT
private slots:
    // Settings are reset only per test function, so within one function two Fixtures share what
    // the first stored.
    void init() { startWithFreshPreferences(); }

    void layoutPutsEveryViewInsideTheFrame()
    {
        Fixture fixture(false);
        // The frame starts at 20,40 and the close button at 30,250, in window coordinates; after
        // layout the button sits in the frame at 30−20, 250−40 = 10,210.
        fixture.view("windowFrameView")->setGeometry(20, 40, 525, 229);
        fixture.view("closeButton")->move(30, 250);
        fixture.controller->awakeFromNib();

        QWidget* window = fixture.controller->window();
        QWidget* frameView = fixture.view("windowFrameView");
        // The window takes the frame's size, the frame moves to the origin, and the background is
        // inset by one pixel on each side: 525−2 by 229−2.
        QCOMPARE(window->size(), QSize(525, 229));
        QCOMPARE(frameView->geometry(), QRect(0, 0, 525, 229));
        QCOMPARE(fixture.view("closeButton")->parentWidget(), frameView);
        QCOMPARE(fixture.view("closeButton")->pos(), QPoint(10, 210));
        QCOMPARE(fixture.view("bottomView")->geometry(), QRect(1, 1, 523, 227));
        // The background lies below the frame picture, both in one content view.
        QWidget* content = frameView->parentWidget();
        QCOMPARE(fixture.view("bottomView")->parentWidget(), content);
        // Child order is stacking order, so the background listed before the frame is painted
        // under it.
        QVERIFY(content->children().indexOf(fixture.view("bottomView")) < content->children().indexOf(frameView));
        for (const char* name : { "moveButton", "miniButton", "mainBox", "moreBox" })
            QCOMPARE(fixture.view(name)->parentWidget(), frameView);
        QCOMPARE(window->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
        // Suspend and resume share one place; the display shows one of them at a time.
        QCOMPARE(fixture.button("resumeButton")->geometry(), fixture.button("suspendButton")->geometry());
    }

    void launchingShowsTheWindowStartsTheSearchAndSetsTheTimeout()
    {
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        QVERIFY(fixture.controller->window()->isVisible());
        QVERIFY(!fixture.isIconized());
        QCOMPARE(fixture.controller->windowLevel(), MainController::FloatingLevel);
        QVERIFY(fixture.engine->isVirtuallyRunning());
        QCOMPARE(fixture.registry.timeoutSeconds, 33);
    }

    void theFirstSweepRunsAtTheStoredSpeedAndTheDisplayShowsIt()
    {
        Preferences::setPollSpeed(2);
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        const qsizetype speed = fixture.log.calls.indexOf(QStringLiteral("setSnoopSpeed 2"));
        QVERIFY(speed >= 0);
        // The speed must reach the engine before the search starts, so the first sweep already
        // runs at it.
        QVERIFY(speed < fixture.log.calls.indexOf(QStringLiteral("snoop")));
        QCOMPARE(fixture.registry.timeoutSeconds, 3);
        // Before any tick: the search runs and the window says so.
        QVERIFY(!fixture.button("suspendButton")->isTransparent());
        QVERIFY(fixture.button("resumeButton")->isTransparent());
        QVERIFY(fixture.view<BarberPole>("barberPole")->isAnimating());
    }

    void launchingIconizedWhenAsked()
    {
        // Read at launch, so it is set before the Fixture.
        Preferences::setStartsIconized(true);
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        QVERIFY(fixture.isIconized());
        QCOMPARE(fixture.controller->windowLevel(), MainController::NormalLevel);
    }

    void theTickRunsItsStepsInOrder()
    {
        Fixture fixture;
        AlertRecorder alerts(&fixture.log);
        fixture.controller->applicationDidFinishLaunching();
        // Changed after launch, so the tick must notice it; speed 1 gives 4·250·2·4 + 1000 = 9000
        // ms, hence "setTimeout 9".
        Preferences::setPollSpeed(1);
        fixture.app.postException(Exception("Test", "queued"));
        fixture.registry.servers = servers(1);
        fixture.controller->serverManagerChanged();
        fixture.controller->serverManagerChanged(); // two changes, one reload
        // Clearing here leaves in the log only what the next tick does.
        fixture.log.calls.clear();

        fixture.controller->pollMyself();
        // A posted exception is shown first, then the speed is pushed and the registry's timeout
        // set, then the registry times out stale servers, and the reload takes one snapshot for
        // both changes.
        QCOMPARE(fixture.log.calls, QStringList({ "alert", "setSnoopSpeed 1", "setTimeout 9", "timeout", "snapshot" }));
        QCOMPARE(fixture.controller->tableModel()->rowCount(), 1);

        fixture.log.calls.clear();
        fixture.controller->pollMyself(); // nothing changed: no reload, no speed change
        // setSnoopSpeed is still called each tick, but when it reports no change the registry's
        // timeout is left alone.
        QCOMPARE(fixture.log.calls, QStringList({ "setSnoopSpeed 1", "timeout" }));
    }

    void aBackgroundChosenInThePreferencesReachesTheWindowAtTheNextTick()
    {
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        Preferences::setBackgroundImage(picture);
        fixture.controller->pollMyself();
        // Comparing cache keys checks that the same image reached the controller and the view, not
        // merely an equal copy.
        QCOMPARE(fixture.controller->backImage().cacheKey(), picture.cacheKey());
        QCOMPARE(fixture.view<VELReplROP>("bottomView")->image().cacheKey(), picture.cacheKey());
    }

    void aboutPreferencesPlayAndQuitAreInTheContextMenuWithShortcuts()
    {
        Fixture fixture;
        AlertRecorder alerts;
        QWidget* window = fixture.controller->window();
        QCOMPARE(window->contextMenuPolicy(), Qt::ActionsContextMenu);
        QList<QAction*> actions = window->actions();
        QStringList texts;
        for (QAction* action : actions)
            texts << action->text();
        // Play and the server's own actions come first, the program's after them.
        QCOMPARE(texts, QStringList({ "Play", "Server Details", "Add Server…", "Remove Server", "Hide Empty", "Hide Full",
                            "About Harkener…", "Preferences…", "Quit" }));
        QCOMPARE(actions[0]->shortcuts(), QList<QKeySequence>({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) }));
        QVERIFY(!actions[1]->shortcut().isEmpty());
        // From the seventh action on come About, Preferences and Quit; each must have a shortcut.
        actions = actions.mid(6);
        for (QAction* action : actions)
            QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
        actions[0]->trigger();
        QVERIFY(fixture.app.window()->isVisible()); // the about panel
        // The last of those three is Quit; the test checks that the application starts
        // terminating, not that the process ends.
        actions[2]->trigger();
        QVERIFY(fixture.app.isTerminating());
    }

    void speedChangesReachTheBarberPoleAndTheRegistry_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("timeoutSeconds");
        QTest::addColumn<double>("delay");
        QTest::newRow("slowest") << -1 << 161 << 0.33;
        QTest::newRow("fast") << 1 << 9 << 0.0825;
        QTest::newRow("fastest") << 2 << 3 << 0.033;
        QTest::newRow("hand-edited 3 means fastest") << 3 << 3 << 0.033;
    }

    void speedChangesReachTheBarberPoleAndTheRegistry()
    {
        QFETCH(int, speed);
        QFETCH(int, timeoutSeconds);
        QFETCH(double, delay);
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        Preferences::setPollSpeed(speed);
        fixture.controller->pollMyself();
        QCOMPARE(fixture.registry.timeoutSeconds, timeoutSeconds);
        QCOMPARE(fixture.view<BarberPole>("barberPole")->animationDelay(), delay);
    }

    void aSpeedChosenWhileStoppedWaitsForTheSearch()
    {
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        // The first press suspends the search; the second, below, resumes it.
        fixture.controller->pushSuspend();
        Preferences::setPollSpeed(2);
        fixture.controller->pollMyself();
        // While suspended the new speed is not sent to the engine, which stays at its starting 0.
        QCOMPARE(fixture.engine->speed, 0);
        fixture.controller->pushSuspend();
        fixture.controller->pollMyself();
        QCOMPARE(fixture.engine->speed, 2);
        QCOMPARE(fixture.registry.timeoutSeconds, 3);
    }

    void runStatusFollowsTheEngine_data()
    {
        QTest::addColumn<bool>("thread");
        QTest::addColumn<bool>("doSnoop");
        QTest::addColumn<bool>("suspendVisible");
        QTest::addColumn<bool>("animating");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("running") << true << true << true << true << true;
        // With the thread alive but told to stop, both buttons are disabled, so the user cannot
        // start a second thread.
        QTest::newRow("winding down") << true << false << false << false << false;
        QTest::newRow("stopped") << false << false << false << false << true;
    }

    void runStatusFollowsTheEngine()
    {
        QFETCH(bool, thread);
        QFETCH(bool, doSnoop);
        QFETCH(bool, suspendVisible);
        QFETCH(bool, animating);
        QFETCH(bool, enabled);
        Fixture fixture;
        // Showing the running state first means each row checks a change away from it, not only
        // the starting look.
        fixture.engine->thread = true; // start from the running display
        fixture.controller->displayRunStatusInButton();
        fixture.engine->thread = thread;
        fixture.engine->doSnoop = doSnoop;
        fixture.controller->displayRunStatusInButton();

        QCOMPARE(!fixture.button("suspendButton")->isTransparent(), suspendVisible);
        QCOMPARE(fixture.button("resumeButton")->isTransparent(), suspendVisible);
        QCOMPARE(fixture.view<BarberPole>("barberPole")->isAnimating(), animating);
        QCOMPARE(fixture.button("suspendButton")->isEnabled(), enabled);
        QCOMPARE(fixture.button("resumeButton")->isEnabled(), enabled);
    }

    void playIsEnabledOnlyWithServers()
    {
        Fixture fixture;
        fixture.controller->displayRunStatusInButton();
        QVERIFY(!fixture.button("playButton")->isEnabled());
        fixture.registry.servers = servers(1);
        fixture.controller->displayRunStatusInButton();
        QVERIFY(fixture.button("playButton")->isEnabled());
    }

    void suspendAndResumeToggleTheSearch()
    {
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        fixture.log.calls.clear();
        fixture.controller->pushSuspend();
        fixture.controller->pushSuspend();
        // One press suspends both engine and registry; the second resumes the registry first and
        // starts the engine after it.
        QCOMPARE(fixture.log.calls, QStringList({ "suspend engine", "suspend registry", "resume registry", "snoop" }));
    }

    // Each row: the rule, whether the window starts open, then server counts announced
    // one tick after another, and whether the window is iconized after each.
    void autoOpenRule_data()
    {
        QTest::addColumn<int>("autoOpen");
        QTest::addColumn<bool>("startsOpen");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<bool>>("iconized");
        QTest::newRow("0: opens on new servers, iconizes when empty") << 0 << false << QList<int> { 2, 0 } << QList<bool> { false, true };
        QTest::newRow("0: open by the user, iconizes when empty") << 0 << true << QList<int> { 1, 0 } << QList<bool> { false, true };
        QTest::newRow("0: shrinking list changes nothing") << 0 << true << QList<int> { 3, 1 } << QList<bool> { false, false };
        QTest::newRow("0: empty without growth stays open") << 0 << true << QList<int> { 0 } << QList<bool> { false };
        QTest::newRow("1: any change opens") << 1 << false << QList<int> { 0 } << QList<bool> { false };
        QTest::newRow("1: never iconizes") << 1 << true << QList<int> { 2, 0 } << QList<bool> { false, false };
        QTest::newRow("2: never opens") << 2 << false << QList<int> { 3 } << QList<bool> { true };
        QTest::newRow("2: never iconizes") << 2 << true << QList<int> { 3, 0 } << QList<bool> { false, false };
    }

    void autoOpenRule()
    {
        QFETCH(int, autoOpen);
        QFETCH(bool, startsOpen);
        QFETCH(QList<int>, counts);
        QFETCH(QList<bool>, iconized);
        Preferences::setAutoOpen(autoOpen);
        // startsOpen is the opposite of starting iconized.
        Preferences::setStartsIconized(!startsOpen);
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        for (int step = 0; step < counts.size(); ++step) {
            fixture.serversBecome(servers(counts[step]));
            QCOMPARE(fixture.isIconized(), iconized[step]);
        }
    }

    void iconizingSetsTheLevelAndOpeningRaisesIt()
    {
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        fixture.controller->pushMiniaturize();
        QVERIFY(fixture.isIconized());
        QCOMPARE(fixture.controller->windowLevel(), MainController::NormalLevel);
        QVERIFY(!fixture.controller->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // An icon is set so the iconized window has one to show.
        QVERIFY(!fixture.controller->window()->windowIcon().isNull());
        fixture.controller->deiconize();
        QVERIFY(!fixture.isIconized());
        QCOMPARE(fixture.controller->windowLevel(), MainController::FloatingLevel);
        QVERIFY(fixture.controller->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void aMinimiseByTheWindowSystemDropsTheLevel()
    {
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        fixture.controller->window()->setWindowState(Qt::WindowMinimized);
        // The window system reports the minimise through an event that may come later, so the
        // level is polled until it drops.
        QTRY_COMPARE(fixture.controller->windowLevel(), MainController::NormalLevel);
        QVERIFY(fixture.isIconized());
    }

    void doubleClickingAServerPlaysIt()
    {
        // With no path stored, and no search folders left by startWithFreshPreferences(), Play
        // finds no game and alerts, which is how the test sees that Play ran.
        Preferences::setQ3TestPath(QString());
        Fixture fixture;
        AlertRecorder alerts;
        fixture.controller->applicationDidFinishLaunching();
        fixture.serversBecome(servers(1));
        QTableView* table = fixture.controller->tableView();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.controller->window()));
        // Without this the rows have no geometry yet and the cell's rectangle would be empty.
        QCoreApplication::processEvents(); // lays the rows out
        const QPoint cell = table->visualRect(table->model()->index(0, 0)).center();
        QVERIFY(table->viewport()->rect().contains(cell));
        // A double click as the window system delivers it: a click, then the second press.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(alerts.requests.size(), 1); // Play ran and found no game
    }

    void launchPathLooksInsideAppBundles_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("launched");
        // A path ending in ".app" is taken as a bundle, and the program inside is launched, named
        // after the bundle without its extension.
        QTest::newRow("bundle") << "/Games/Q3Test.app" << "/Games/Q3Test.app/Q3Test";
        QTest::newRow("bundle with trailing slash") << "/Games/Q3Test.app/" << "/Games/Q3Test.app/Q3Test";
        QTest::newRow("plain executable") << "/usr/games/quake3" << "/usr/games/quake3";
        QTest::newRow("other extension") << "/Games/q3.sh" << "/Games/q3.sh";
        QTest::newRow("nothing") << "" << "";
        // Never cleaned: "quake3" alone would be looked up in PATH.
        QTest::newRow("relative to the working folder") << "./quake3" << "./quake3";
        QTest::newRow("with a parent step") << "games/../bin/q3" << "games/../bin/q3";
    }

    void launchPathLooksInsideAppBundles()
    {
        QFETCH(QString, stored);
        QFETCH(QString, launched);
        Preferences::setQ3TestPath(stored);
        Fixture fixture;
        QCOMPARE(fixture.controller->launchPath(), launched);
    }

    void playWithoutAGameShowsTheAlertAndChangesNothing()
    {
        // No game: the single alert must be the only effect.
        Preferences::setQ3TestPath(QString());
        Fixture fixture;
        AlertRecorder alerts;
        fixture.controller->applicationDidFinishLaunching();
        fixture.serversBecome(servers(1));
        fixture.controller->tableView()->selectRow(0);
        fixture.log.calls.clear();
        fixture.controller->pushPlay();
        QCOMPARE(alerts.requests.size(), 1);
        QCOMPARE(alerts.requests[0].message, QStringLiteral("Can't open Quake3 Arena. Check path in preferences."));
        QCOMPARE(alerts.requests[0].defaultButton, QStringLiteral("OK"));
        // An empty log shows Play stopped before suspending the engine or the registry.
        QVERIFY(fixture.log.calls.isEmpty());
    }

    void playRunsTheAutoStartProgramThenTheGameThenSearchesAgain()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("launches.log"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Q3Test.app")));
        writeRecordingProgram(dir.filePath(QStringLiteral("Q3Test.app/Q3Test")), QStringLiteral("game"), log);
        Preferences::setQ3TestPath(dir.filePath(QStringLiteral("Q3Test.app")));
        Preferences::setAutoStartPath(writeRecordingProgram(dir.filePath(QStringLiteral("voice")), QStringLiteral("autostart"), log));
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        // Sorted by name, the selected row is not the registry's first entry.
        fixture.serversBecome({ makeServer(0x0a000007, 27960, "zzz last"), makeServer(Ip10_0_0_5, 27961, "aaa first") });
        fixture.controller->tableView()->selectRow(0);
        // The game ends before the old engine thread has: Play must wait for it.
        fixture.engine->endsAtOnce = false;
        QTimer::singleShot(300, [&] { fixture.engine->thread = false; });
        fixture.log.calls.clear();

        fixture.controller->pushPlay();
        // The auto-start program runs before the game, both with the same connect argument.
        QCOMPARE(linesOf(log), QStringList({ "autostart +connect 10.0.0.5:27961", "game +connect 10.0.0.5:27961" }));
        // Engine and registry are suspended for the game and resumed after it, the engine started
        // before the registry resumes.
        QCOMPARE(fixture.log.calls, QStringList({ "suspend engine", "suspend registry", "snoop", "resume registry" }));
        QVERIFY(fixture.engine->isVirtuallyRunning());
        QVERIFY(!fixture.isIconized());
        QCOMPARE(fixture.controller->windowLevel(), MainController::FloatingLevel);
    }

    void abortAfterAFailedAutoStartProgramEndsWithoutTheGame()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("launches.log"));
        Preferences::setQ3TestPath(writeRecordingProgram(dir.filePath(QStringLiteral("game")), QStringLiteral("game"), log));
        Preferences::setAutoStartPath(dir.filePath(QStringLiteral("missing")));
        Fixture fixture;
        AlertRecorder alerts;
        // The alternate answer to the failed auto-start alert ends the program.
        alerts.responses = { AlertPanel::Response::Alternate }; // "Abort"
        fixture.controller->applicationDidFinishLaunching();
        fixture.serversBecome(servers(1));
        fixture.controller->pushPlay();
        QCOMPARE(alerts.requests.size(), 1);
        QVERIFY(fixture.app.isTerminating());
        // An empty log shows the game was never started after the abort.
        QVERIFY(linesOf(log).isEmpty());
    }

    void anEngineStillWindingDownIsRestartedByTheTickOnceItEnds()
    {
        // A game that exits at once, so Play returns quickly.
        Preferences::setQ3TestPath(QStringLiteral("/bin/true"));
        Fixture fixture;
        // Play waits only 50 ms for the thread to end, so a thread that never ends does not hold
        // the test up.
        fixture.controller->setEngineWindDownMilliseconds(50);
        fixture.controller->applicationDidFinishLaunching();
        fixture.serversBecome(servers(1));
        fixture.controller->tableView()->selectRow(0);
        fixture.engine->endsAtOnce = false;
        fixture.controller->pushPlay();
        QVERIFY(fixture.engine->isUncontrollable()); // Play did not try to start a second thread
        QVERIFY(!fixture.isIconized());
        fixture.controller->pollMyself();
        // A tick does not restart the engine while the old thread is still alive.
        QVERIFY(fixture.engine->isUncontrollable());
        fixture.engine->thread = false;
        fixture.controller->pollMyself();
        // Once the thread ends, the next tick starts the search again.
        QVERIFY(fixture.engine->isVirtuallyRunning());
    }

    // Whatever goes wrong with the game, the user gets the window and the search back;
    // only a game that could not start at all is worth an alert.
    void aGameThatFailsLeavesTheSearchRunningAndTheWindowOpen_data()
    {
        QTest::addColumn<QString>("game"); // a file name in a scratch folder, made by the test
        QTest::addColumn<QString>("script"); // its contents; empty: see the rows
        QTest::addColumn<bool>("alerted");
        QTest::newRow("missing") << "absent" << "" << true;
        QTest::newRow("not executable") << "plain" << "#!/bin/sh\nexit 0\n" << true;
        QTest::newRow("a directory") << "folder" << "" << true;
        // A name with '%' and markup is missing like "absent"; the alert must still carry the path
        // as written.
        QTest::newRow("a name with percent signs and markup") << "<b>100%s%n</b>" << "" << true;
        QTest::newRow("exits at once with an error") << "failing" << "#!/bin/sh\nexit 3\n" << false;
        QTest::newRow("crashes at once") << "crashing" << "#!/bin/sh\nkill -SEGV $$\n" << false;
    }

    void aGameThatFailsLeavesTheSearchRunningAndTheWindowOpen()
    {
        QFETCH(QString, game);
        QFETCH(QString, script);
        QFETCH(bool, alerted);
        QTemporaryDir dir;
        const QString path = dir.filePath(game);
        // A directory stands in the game's place, so there is something at the path but nothing to
        // run.
        if (game == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(game));
        } else if (!script.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(script.toUtf8());
            // "plain" is written without the execute bit; the other scripts get it.
            if (game != QLatin1String("plain"))
                file.setPermissions(file.permissions() | QFile::ExeOwner);
        }
        Preferences::setQ3TestPath(path);
        Fixture fixture;
        AlertRecorder alerts;
        fixture.controller->applicationDidFinishLaunching();
        fixture.serversBecome(servers(1));
        fixture.controller->tableView()->selectRow(0);

        fixture.controller->pushPlay();
        QCOMPARE(alerts.requests.size(), alerted ? 1 : 0);
        if (alerted) {
            QVERIFY(alerts.requests[0].message.startsWith(QStringLiteral("An unexpected condition appeared:\n")));
            // The path is checked inside the message, and the failure output shows the whole
            // message.
            QVERIFY2(alerts.requests[0].message.contains(path), qPrintable(alerts.requests[0].message));
        }
        QVERIFY(fixture.engine->isVirtuallyRunning());
        QVERIFY(!fixture.registry.suspended);
        QVERIFY(!fixture.isIconized());
    }

    void playWithoutServersDoesNothing()
    {
        Preferences::setQ3TestPath(QStringLiteral("/usr/games/quake3"));
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        fixture.serversBecome({});
        fixture.log.calls.clear();
        fixture.controller->pushPlay();
        // With no servers Play does not even suspend the engine.
        QVERIFY(fixture.log.calls.isEmpty());
    }

    void playWithoutAGameOpensThePreferencesAtTheGameLocation()
    {
        Preferences::setQ3TestPath(QString());
        Fixture fixture;
        // Parented to the application controller so it is deleted with the Fixture.
        auto* preferences = new PreferencesController(&fixture.app); // the application controller's
        fixture.app.setPreferencesController(preferences);
        preferences->setOwnerWindow(fixture.controller->window());
        AlertRecorder alerts;
        fixture.controller->applicationDidFinishLaunching();
        fixture.serversBecome(servers(1));
        fixture.controller->pushPlay();
        QCOMPARE(alerts.requests.size(), 1);
        QVERIFY(preferences->window()->isVisible());
        // The preferences window opens with focus on its "path" field, where the game's location
        // is entered.
        QCOMPARE(preferences->window()->focusWidget(), preferences->window()->findChild<QLineEdit*>(QStringLiteral("path")));
    }

    // A row is selected whenever there are rows: the user's choice while it is listed,
    // else the first row in the table's order.
    void aRowIsAlwaysSelected()
    {
        Fixture fixture;
        const auto selectedName = [&] {
            const std::optional<ServerRecord> selected = fixture.controller->selectedServer();
            return selected ? QString::fromStdString(selected->info.at("hostname")) : QString();
        };
        fixture.serversBecome({ makeServer(0x0a000002, 27960, "bravo"), makeServer(0x0a000003, 27960, "charlie") });
        // Sorted by name, bravo is the first row, and with no choice made it is selected.
        QCOMPARE(selectedName(), QStringLiteral("bravo"));
        fixture.serversBecome({ makeServer(0x0a000002, 27960, "bravo"), makeServer(0x0a000003, 27960, "charlie"),
            makeServer(0x0a000001, 27960, "alpha") });
        // alpha now sorts first, and with no user choice the selection follows the first row.
        QCOMPARE(selectedName(), QStringLiteral("alpha")); // nobody chose: the first row
        // Row 2 in name order is charlie: the user's choice.
        fixture.controller->tableView()->selectRow(2);
        fixture.serversBecome({ makeServer(0x0a000003, 27960, "charlie"), makeServer(0x0a000004, 27960, "aaa") });
        QCOMPARE(selectedName(), QStringLiteral("charlie")); // the user's choice stays
        fixture.controller->tableView()->sortByColumn(ServerTableModel::NameColumn, Qt::DescendingOrder);
        QCOMPARE(selectedName(), QStringLiteral("charlie"));
        fixture.serversBecome({ makeServer(0x0a000004, 27960, "aaa"), makeServer(0x0a000005, 27960, "zulu") });
        // charlie has gone, so the first row in descending order, zulu, is selected.
        QCOMPARE(selectedName(), QStringLiteral("zulu")); // gone: the first row again
        fixture.serversBecome({});
        QVERIFY(!fixture.controller->selectedServer());
    }

    void aChoiceHiddenByAFilterComesBackWithIt()
    {
        Fixture fixture;
        fixture.serversBecome({ makeServer(0x0a000001, 27960, "alpha", "q3dm1", 3), makeServer(0x0a000002, 27960, "bravo") });
        // alpha has 3 players and bravo none, so hiding empty servers removes the chosen row.
        fixture.controller->tableView()->selectRow(1); // bravo, empty
        auto* filter = qobject_cast<ServerFilterModel*>(fixture.controller->tableView()->model());
        QVERIFY(filter);
        filter->setHidesEmpty(true);
        // While bravo is hidden the selection falls to the only row left.
        QCOMPARE(fixture.controller->selectedServer()->ip, 0x0a000001u); // the row left
        filter->setHidesEmpty(false);
        // Showing empty servers again brings bravo back as the selection, since the user's choice
        // was remembered.
        QCOMPARE(fixture.controller->selectedServer()->ip, 0x0a000002u);
    }

    void returnAndEnterPlayTheSelectedServer_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void returnAndEnterPlayTheSelectedServer()
    {
        QFETCH(int, key);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("launches.log"));
        Preferences::setQ3TestPath(writeRecordingProgram(dir.filePath(QStringLiteral("game")), QStringLiteral("game"), log));
        Fixture fixture;
        fixture.controller->applicationDidFinishLaunching();
        fixture.serversBecome({ makeServer(Ip10_0_0_5, 27960, "alpha"), makeServer(0x0a000006, 27961, "bravo") });
        QWidget* window = fixture.controller->window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The table must hold focus when the window becomes active, or the keys below would go
        // elsewhere.
        QCOMPARE(QApplication::focusWidget(), fixture.controller->tableView());
        QTest::keyClick(fixture.controller->tableView(), Qt::Key_Down);
        QTest::keyClick(fixture.controller->tableView(), Qt::Key(key));
        QCOMPARE(linesOf(log), QStringList({ "game +connect 10.0.0.6:27961" }));
    }

    void everyServerCanBeReachedByScrolling_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("scrollBar");
        QTest::newRow("a few") << 3 << false;
        // Nine rows of 18 points would fill the table's 170, but the header takes its share.
        QTest::newRow("nine") << 9 << true;
    }

    void everyServerCanBeReachedByScrolling()
    {
        QFETCH(int, count);
        QFETCH(bool, scrollBar);
        Fixture fixture;
        fixture.serversBecome(servers(count));
        QTableView* table = fixture.controller->tableView();
        // The policy is set to match the row count, on or off, rather than left to Qt.
        QCOMPARE(table->verticalScrollBarPolicy(), scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }

    void theSortOrderIsRememberedAcrossRuns()
    {
        {
            Fixture first;
            // With no stored order the table sorts by name.
            QCOMPARE(first.controller->tableView()->horizontalHeader()->sortIndicatorSection(), int(ServerTableModel::NameColumn));
            // A click on a header as the user makes it.
            first.controller->tableView()->horizontalHeader()->setSortIndicator(ServerTableModel::MapColumn, Qt::DescendingOrder);
        }
        Fixture second;
        const QHeaderView* header = second.controller->tableView()->horizontalHeader();
        QCOMPARE(header->sortIndicatorSection(), int(ServerTableModel::MapColumn));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(header->isSortIndicatorShown());
    }

    void quitting_data()
    {
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<QList<AlertPanel::Response>>("answers");
        QTest::addColumn<int>("alerts");
        QTest::addColumn<bool>("terminates");
        QTest::newRow("no prompt") << false << QList<AlertPanel::Response> {} << 0 << true;
        QTest::newRow("prompt, OK") << true << QList<AlertPanel::Response> { AlertPanel::Response::Default } << 1 << true;
        QTest::newRow("prompt, Cancel") << true << QList<AlertPanel::Response> { AlertPanel::Response::Alternate } << 1 << false;
    }

    void quitting()
    {
        QFETCH(bool, prompt);
        QFETCH(QList<AlertPanel::Response>, answers);
        QFETCH(int, alerts);
        QFETCH(bool, terminates);
        Preferences::setPromptBeforeQuit(prompt);
        Fixture fixture;
        AlertRecorder recorder;
        recorder.responses = answers;
        fixture.controller->applicationDidFinishLaunching();

        // The window system's close goes the same way as the close button.
        QCloseEvent close;
        QCoreApplication::sendEvent(fixture.controller->window(), &close);
        // The close event is always ignored and the window stays up; quitting, if it happens, goes
        // through the application controller.
        QVERIFY(!close.isAccepted());
        QVERIFY(fixture.controller->window()->isVisible());
        QCOMPARE(recorder.requests.size(), alerts);
        if (alerts) {
            QCOMPARE(recorder.requests[0].title, QStringLiteral("Quake III Harkener"));
            QCOMPARE(recorder.requests[0].message, QStringLiteral("Quit the program ?"));
            QCOMPARE(recorder.requests[0].defaultButton, QStringLiteral("OK"));
            QCOMPARE(recorder.requests[0].alternateButton, QStringLiteral("Cancel"));
        }
        // Only the OK answer, or no prompt at all, starts termination.
        QCOMPARE(fixture.app.isTerminating(), terminates);
    }

    void aReloadKeepsTheSelectedServer()
    {
        Fixture fixture;
        fixture.serversBecome({ makeServer(0x0a000001, 27960, "bravo"), makeServer(0x0a000002, 27960, "charlie") });
        // Row 1 in name order is charlie, 10.0.0.2.
        fixture.controller->tableView()->selectRow(1);
        QCOMPARE(fixture.controller->selectedServer()->ip, 0x0a000002u);
        // alpha sorts first and pushes charlie to row 2; the selection must follow the server, not
        // the row number.
        fixture.serversBecome({ makeServer(0x0a000003, 27960, "alpha"), makeServer(0x0a000001, 27960, "bravo"),
            makeServer(0x0a000002, 27960, "charlie") });
        QCOMPARE(fixture.controller->selectedServer()->ip, 0x0a000002u);
    }
};

// Returns QTest's count of failed test functions, so the caller can add the results of several
// suites.
int runMainControllerTest(int argc, char** argv)
{
    MainControllerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainControllerTest.moc"
