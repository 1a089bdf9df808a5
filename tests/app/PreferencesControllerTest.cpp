/*
 * Qt Test cases drive PreferencesController through its real widgets and check that each control
 * reads from and writes to the stored Preferences. A Fixture builds the controller, replaces its
 * game chooser with a lambda that returns a path the test can set, and calls awakeFromNib before
 * any test looks up a control. Tests call activate to load stored values into the controls, and
 * init gives every test fresh preferences. chooseGameWithDialog blocks, so the dialog tests queue
 * timers that find the modal QFileDialog, choose a file and accept it, with a five-second reject
 * as a backstop.
 */
#include "AppTestSupport.h"

#include "app/Preferences.h"
#include "app/PreferencesController.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWindow>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "widgets/VELReplROP.h"

namespace {

// Builds one controller per test, with its window and its named child controls ready to query.
struct Fixture {
    PreferencesController controller;
    // Returned by the chooser on each call; an empty string stands for a cancelled choice.
    QString chosen;

    Fixture()
    {
        // The lambda reads chosen at call time, so a test can change the answer after
        // construction.
        controller.setGameChooser([this](QWidget*) { return chosen; });
        controller.awakeFromNib();
    }
    template<typename T>
    T* control(const char* name) const { return controller.window()->findChild<T*>(QString::fromLatin1(name)); }
    // Returns the "tag" property of the first checked radio button, or -99 when none is checked, a
    // value outside the speeds the tests use (-1 to 3).
    int selectedSpeedTag() const
    {
        for (auto* cell : controller.window()->findChildren<QRadioButton*>()) {
            if (cell->isChecked())
                return cell->property("tag").toInt();
        }
        return -99;
    }
};

}

class PreferencesControllerTest : public QObject {
    Q_OBJECT
private slots:
    void init() { startWithFreshPreferences(); }

    // The defaults are speed tag 0, auto-open entry 0, both boxes unchecked and both text fields
    // empty.
    void anEmptyStoreShowsTheDefaults()
    {
        Fixture fixture;
        fixture.controller.activate();
        QCOMPARE(fixture.selectedSpeedTag(), 0);
        QCOMPARE(fixture.control<QComboBox>("autoOpenButton")->currentData().toInt(), 0);
        QVERIFY(!fixture.control<QCheckBox>("iconizedButton")->isChecked());
        QVERIFY(!fixture.control<QCheckBox>("promptButton")->isChecked());
        QCOMPARE(fixture.control<QLineEdit>("fakeText")->text(), QString());
        QCOMPARE(fixture.control<QLineEdit>("path")->text(), QString());
    }

    // There is no save step: each click or activation must already be visible through Preferences.
    void everyControlWritesItsSettingAtOnce()
    {
        Fixture fixture;
        fixture.controller.activate();
        fixture.control<QRadioButton>("speedSlowest")->click();
        QCOMPARE(Preferences::pollSpeed(), -1);
        fixture.control<QCheckBox>("iconizedButton")->click();
        QVERIFY(Preferences::startsIconized());
        fixture.control<QCheckBox>("promptButton")->click();
        QVERIFY(Preferences::promptBeforeQuit());
        auto* autoOpen = fixture.control<QComboBox>("autoOpenButton");
        // setCurrentIndex alone does not emit activated, which Qt sends only for user interaction,
        // so the test emits it to stand for the user's pick.
        autoOpen->setCurrentIndex(autoOpen->findData(1));
        emit autoOpen->activated(autoOpen->currentIndex());
        QCOMPARE(Preferences::autoOpen(), 1);
    }

    void aStoredValueSelectsItsControl()
    {
        Preferences::setPollSpeed(2);
        Preferences::setAutoOpen(7); // any value but 0 and 1 means never
        Preferences::setMessage(QStringLiteral("<b>not markup</b>"));
        Fixture fixture;
        fixture.controller.activate();
        QCOMPARE(fixture.selectedSpeedTag(), 2);
        // The stored 7 shows as the entry whose data is 2.
        QCOMPARE(fixture.control<QComboBox>("autoOpenButton")->currentData().toInt(), 2);
        // The field shows the stored text literally rather than rendering it.
        QCOMPARE(fixture.control<QLineEdit>("fakeText")->text(), QStringLiteral("<b>not markup</b>"));
    }

    // pushLocate writes the chosen path at once, but the path field is refreshed only by the next
    // activate.
    void locateStoresTheChoiceAndTheFieldFollowsAtTheNextOpening()
    {
        Preferences::setQ3TestPath(QStringLiteral("/Old/Q3Test.app"));
        Fixture fixture;
        fixture.controller.activate();
        fixture.chosen = QString(); // cancelled
        fixture.controller.pushLocate();
        QCOMPARE(Preferences::q3TestPath(), QStringLiteral("/Old/Q3Test.app"));

        fixture.chosen = QStringLiteral("/Games/Q3Test.app");
        fixture.controller.pushLocate();
        QCOMPARE(Preferences::q3TestPath(), QStringLiteral("/Games/Q3Test.app"));
        // The field still shows the old path, because nothing after pushLocate reloads the
        // controls.
        QCOMPARE(fixture.control<QLineEdit>("path")->text(), QStringLiteral("/Old/Q3Test.app"));
        fixture.controller.activate();
        QCOMPARE(fixture.control<QLineEdit>("path")->text(), QStringLiteral("/Games/Q3Test.app"));
    }

    void confirmingAnAppBundleInTheDialogPicksIt()
    {
        QTemporaryDir games;
        QVERIFY(QDir(games.path()).mkdir(QStringLiteral("Q3Test.app")));
        const QString bundle = games.filePath(QStringLiteral("Q3Test.app"));
        // A zero timer fires once an event loop runs, here the modal loop inside
        // chooseGameWithDialog.
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialog->setDirectory(games.path());
                dialog->selectFile(bundle);
                // accept is a slot, so invokeMethod reaches it by name.
                QMetaObject::invokeMethod(dialog, "accept"); // the Open button
            }
        });
        // Never leave a dialog open on a failure.
        QTimer::singleShot(5000, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        QCOMPARE(PreferencesController::chooseGameWithDialog(nullptr), bundle);
    }

    void theDialogTakesAnyExecutableFile()
    {
        QTemporaryDir games;
        const QString program = games.filePath(QStringLiteral("openarena"));
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Owner read and execute only, so the file counts as an executable program.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        QString filter;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // The filter is read before any selection, so it is the one the dialog opens with.
                filter = dialog->selectedNameFilter();
                dialog->setDirectory(games.path());
                dialog->selectFile(program);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        QTimer::singleShot(5000, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        QCOMPARE(PreferencesController::chooseGameWithDialog(nullptr), program);
        QVERIFY2(filter.contains(QStringLiteral("any executable file")), qPrintable(filter));
    }

    void thePanelStaysAboveTheMainWindowAndEscapeClosesIt()
    {
        QWidget mainWindow;
        mainWindow.show();
        Fixture fixture;
        // The owner is set before activate, so the panel is shown with the main window as its
        // transient parent.
        fixture.controller.setOwnerWindow(&mainWindow);
        fixture.controller.activate();
        QWidget* panel = fixture.controller.window();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QVERIFY(panel->isWindow());
        QCOMPARE(panel->windowHandle()->transientParent(), mainWindow.windowHandle());
        // The Escape key goes to the active window, so the panel is activated and the test waits
        // for that before sending it.
        QApplication::setActiveWindow(panel);
        QVERIFY(QTest::qWaitForWindowActive(panel));
        QTest::keyClick(panel, Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
    }

    void resetShowsTheDefaultsAndTheDefaultBackground()
    {
        Preferences::setPollSpeed(2);
        Preferences::setStartsIconized(true);
        Preferences::setPromptBeforeQuit(true);
        Preferences::setAutoOpen(1);
        Fixture fixture;
        QImage dropped(40, 40, QImage::Format_RGB32);
        dropped.fill(Qt::red);
        auto* background = fixture.control<VELReplROP>("bottomView");
        // Setting an image on the bottom view also stores it in Preferences, which the equal cache
        // key shows.
        QVERIFY(background->setImage(dropped));
        QCOMPARE(Preferences::backgroundImage().cacheKey(), dropped.cacheKey());

        // pushReset is called without activate and still refreshes every control and the view.
        fixture.controller.pushReset();
        QCOMPARE(fixture.selectedSpeedTag(), 0);
        QCOMPARE(fixture.control<QComboBox>("autoOpenButton")->currentData().toInt(), 0);
        QVERIFY(!fixture.control<QCheckBox>("iconizedButton")->isChecked());
        QVERIFY(!fixture.control<QCheckBox>("promptButton")->isChecked());
        QVERIFY(Preferences::backgroundImage().cacheKey() != dropped.cacheKey());
        // The view shows whatever picture Preferences now returns.
        QCOMPARE(background->image().cacheKey(), Preferences::backgroundImage().cacheKey());
    }
};

// Runs the suite through QTest::qExec and returns its failure count as the exit status.
int runPreferencesControllerTest(int argc, char** argv)
{
    PreferencesControllerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PreferencesControllerTest.moc"
