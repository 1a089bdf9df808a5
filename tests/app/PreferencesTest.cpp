/*
 * Qt Test cases check Preferences and its stores against real files in a temporary directory. The
 * constructor turns on QStandardPaths test mode and points user-scope INI settings at that
 * directory. Before each test, init installs a SettingsUserDefaults on a new numbered file, calls
 * Preferences::reset, and limits game searches to per-test folders through the overrides on
 * Preferences and GameLocator. The cases cover defaults, persistence across a reopened store, poll
 * speed limits, background loading and fallback to the embedded tile, game search and its caching,
 * reset, unreadable settings files, and IniUserDefaults reading what SettingsUserDefaults wrote.
 * cleanupTestCase clears the overrides and installs an in-memory store.
 */
#include "app/GameLocator.h"
#include "app/Preferences.h"
#include "app/SettingsUserDefaults.h"
#include "artwork/EmbeddedPictures.h"
#include "platform/Exception.h"
#include "platform/IniUserDefaults.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Whatever store init installed last.
UserDefaults& store() { return UserDefaults::standardUserDefaults(); }

// A failing QVERIFY here returns only from this helper, not from the calling test. The file is
// closed when the QFile is destroyed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}

class PreferencesTest : public QObject {
    Q_OBJECT

public:
    // m_root is created before this body runs, so its path is ready for QSettings.
    PreferencesTest()
    {
        // Nothing here may touch the user's real settings, whatever a test does.
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_root.path());
    }

private:
    QString path(const QString& name) const { return m_root.filePath(name); }

    // Holds every settings file and game folder; it is removed together with the test object.
    QTemporaryDir m_root;
    // Incremented in init, which runs once per test and once per data row, so each gets its own
    // files, for example settings-3.conf and games-3/a for the third.
    int m_case = 0;

private slots:
    void init()
    {
        // A fresh store file and empty game folders for every test.
        ++m_case;
        // The new store is installed before reset, so reset clears that store and whatever state
        // Preferences holds.
        UserDefaults::setStandardUserDefaults(
            std::make_unique<SettingsUserDefaults>(path(QString("settings-%1.conf").arg(m_case))));
        Preferences::reset();
        QDir(m_root.path()).mkpath(QString("games-%1/a").arg(m_case));
        QDir(m_root.path()).mkpath(QString("games-%1/b").arg(m_case));
        // Order matters: a folder earlier in this list wins over a later one.
        Preferences::overrideSearchDirectories(QStringList { gameFolder("a"), gameFolder("b") });
        // The bin folder is not created here; only the test that wants a program creates it.
        GameLocator::overrideDirectories(GameLocator::Directories { { gameFolder("bin") }, {} });
    }

    void cleanupTestCase()
    {
        // std::nullopt removes the overrides.
        Preferences::overrideSearchDirectories(std::nullopt);
        GameLocator::overrideDirectories(std::nullopt);
        // With an in-memory store in place, nothing after the suite writes into the temporary
        // directory.
        UserDefaults::setStandardUserDefaults(std::make_unique<InMemoryUserDefaults>());
    }

    void emptyStoreReadsAsDefaults()
    {
        QCOMPARE(Preferences::autoOpen(), 0);
        QCOMPARE(Preferences::pollSpeed(), 0);
        QVERIFY(!Preferences::transparentHeaderView() && !Preferences::transparentTableRows());
        QVERIFY(!Preferences::promptBeforeQuit() && !Preferences::startsIconized());
        QVERIFY(!Preferences::fakeIt() && !Preferences::miniaturizeOnDoubleClick());
        QCOMPARE(Preferences::message(), QString(""));
        // The default message is an empty string, not a null QString.
        QVERIFY(!Preferences::message().isNull());
        // Optional values such as the auto-start path and the background name are absent, not
        // empty.
        QVERIFY(!Preferences::autoStartPath());
        QVERIFY(!Preferences::backgroundImageName());
        QCOMPARE(Preferences::broadcastAddress(), 0u);
    }

    void settingsSurviveARestart()
    {
        Preferences::setAutoOpen(2);
        Preferences::setPollSpeed(-1);
        Preferences::setPromptBeforeQuit(true);
        Preferences::setStartsIconized(true);
        Preferences::setTransparentTableRows(false);
        // The text holds characters special to INI files: '=', ';', brackets, quotes and a
        // non-ASCII letter.
        Preferences::setMessage("frag = fun; [x] \"y\" \u00e4");
        Preferences::setAutoStartPath("/usr/bin/true");
        // A second store on the same file stands for the next run.
        UserDefaults::setStandardUserDefaults(
            std::make_unique<SettingsUserDefaults>(path(QString("settings-%1.conf").arg(m_case))));
        QCOMPARE(Preferences::autoOpen(), 2);
        QCOMPARE(Preferences::pollSpeed(), -1);
        QVERIFY(Preferences::promptBeforeQuit() && Preferences::startsIconized());
        QVERIFY(!Preferences::transparentTableRows());
        QCOMPARE(Preferences::message(), QString("frag = fun; [x] \"y\" \u00e4"));
        QCOMPARE(Preferences::autoStartPath(), std::optional<QString>("/usr/bin/true"));
    }

    // Speeds from -1 to 3 are kept; 4 and above throw.
    void pollSpeedRefusesOnlyValuesAboveThree_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("stored");
        QTest::newRow("slowest") << -1 << true;
        QTest::newRow("fastest the engine knows") << 2 << true;
        QTest::newRow("three") << 3 << true;
        QTest::newRow("four") << 4 << false;
        QTest::newRow("huge") << 1000 << false;
    }

    void pollSpeedRefusesOnlyValuesAboveThree()
    {
        QFETCH(int, speed);
        QFETCH(bool, stored);
        // Storing 1 first lets a refused case check that the old value survives the exception.
        Preferences::setPollSpeed(1);
        if (stored) {
            Preferences::setPollSpeed(speed);
            QCOMPARE(Preferences::pollSpeed(), speed);
            return;
        }
        try {
            Preferences::setPollSpeed(speed);
            QFAIL("no exception");
        } catch (const Exception& exception) {
            QCOMPARE(exception.name(), std::string(Exception::InternalInconsistencyException));
            QVERIFY(exception.reason().find("Values >=4 for PollSpeed are unsupported") != std::string::npos);
        }
        // The refused value left the stored speed at 1.
        QCOMPARE(Preferences::pollSpeed(), 1);
    }

    void backgroundDefaultsToTheEmbeddedTile()
    {
        const QImage first = Preferences::backgroundImage();
        QCOMPARE(first.cacheKey(), Psycho2TiffSharedImage().cacheKey());
        // A second call returns the same shared image rather than a new copy.
        QCOMPARE(Preferences::backgroundImage().cacheKey(), first.cacheKey());
    }

    void storedBackgroundFileIsLoadedOnce()
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        QVERIFY(picture.save(path("wall.png")));
        Preferences::setBackgroundImageName(path("wall.png"));
        const QImage loaded = Preferences::backgroundImage();
        QCOMPARE(loaded.size(), QSize(40, 30));
        // An equal cache key on the second call shows the file was not read again.
        QCOMPARE(Preferences::backgroundImage().cacheKey(), loaded.cacheKey());
        // std::nullopt removes the stored name.
        Preferences::setBackgroundImageName(std::nullopt);
        QVERIFY(!Preferences::backgroundImageName());
    }

    void badBackgroundFallsBackAndIsForgotten_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        // An empty contents value writes no file, so this row's file stays missing.
        QTest::newRow("missing") << "missing.png" << QByteArray();
        // Starts with the PNG signature, so it looks like a PNG until decoding fails. The next
        // row's bitmap file is 9000 / 8 * 9000 = 10,125,000 bytes after its header.
        QTest::newRow("not a picture") << "noise.png" << QByteArray("\x89PNG\r\n\x1a\n garbage garbage");
        // A complete 9000 x 9000 bitmap would take 300 MB as a picture: refused unread.
        QTest::newRow("too large") << "huge.pbm" << QByteArray("P4\n9000 9000\n") + QByteArray(9000 / 8 * 9000, '\0');
        // Read every second by the tick: opening it would wait for a writer for good.
        QTest::newRow("a FIFO") << "fifo.png" << QByteArray();
    }

    void badBackgroundFallsBackAndIsForgotten()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        // Rows without contents write nothing, so the missing file stays missing and the FIFO row
        // creates its node below.
        if (!contents.isEmpty())
            writeFile(path(file), contents);
        if (file == QLatin1String("fifo.png"))
            QCOMPARE(::mkfifo(QFile::encodeName(path(file)).constData(), 0600), 0);
        Preferences::setBackgroundImageName(path(file));
        QCOMPARE(Preferences::backgroundImage().cacheKey(), Psycho2TiffSharedImage().cacheKey());
        // Every rejected file also has its stored name erased, so it is not tried again.
        QVERIFY(!Preferences::backgroundImageName());
    }

    void anEmptyPictureBringsTheEmbeddedOneBack()
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        Preferences::setBackgroundImage(picture);
        // An empty QImage drops the picture set before.
        Preferences::setBackgroundImage(QImage());
        QCOMPARE(Preferences::backgroundImage().cacheKey(), Psycho2TiffSharedImage().cacheKey());
    }

    void pictureSetForTheRunWinsUntilReset()
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // A picture set directly is returned as is until reset.
        Preferences::setBackgroundImage(picture);
        QCOMPARE(Preferences::backgroundImage().cacheKey(), picture.cacheKey());
        Preferences::reset();
        QCOMPARE(Preferences::backgroundImage().cacheKey(), Psycho2TiffSharedImage().cacheKey());
    }

    void storedGamePathIsTakenAsItIs_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not on disk") << "/nowhere/Q3Test.app";
        QTest::newRow("empty") << "";
    }

    // A stored path is returned unchecked, even when it is missing or empty and a game sits in
    // folder a.
    void storedGamePathIsTakenAsItIs()
    {
        QFETCH(QString, stored);
        QDir().mkpath(gameFolder("a") + "/Q3Test.app");
        Preferences::setQ3TestPath(stored);
        QCOMPARE(Preferences::q3TestPath(), stored);
    }

    void searchTakesTheFirstFolderWithTheGameDirectory()
    {
        // A plain file with the game's name is passed over in favour of the directory in folder b.
        writeFile(gameFolder("a") + "/Q3Test.app", "a plain file is no game");
        QDir().mkpath(gameFolder("b") + "/Q3Test.app");
        QCOMPARE(Preferences::q3TestPath(), gameFolder("b") + "/Q3Test.app");
        // _q3TestPath reports the same path the search found.
        QCOMPARE(Preferences::_q3TestPath(), std::optional<QString>(gameFolder("b") + "/Q3Test.app"));

        QFile::remove(gameFolder("a") + "/Q3Test.app");
        QDir().mkpath(gameFolder("a") + "/Q3Test.app");
        // Without reset the path found before would be kept; after it, folder a wins because it
        // comes first.
        Preferences::reset();
        QCOMPARE(Preferences::q3TestPath(), gameFolder("a") + "/Q3Test.app");
    }

    // A game directory in a search folder is preferred to an executable in the GameLocator folder,
    // which is used once the directory is gone.
    void aBundleWinsOverTheLinuxProgramWhichIsFoundWithoutOne()
    {
        QDir().mkpath(gameFolder("bin"));
        const QString program = gameFolder("bin") + "/openarena";
        writeFile(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
        QDir().mkpath(gameFolder("b") + "/Q3Test.app");
        QCOMPARE(Preferences::q3TestPath(), gameFolder("b") + "/Q3Test.app");
        QDir(gameFolder("b") + "/Q3Test.app").removeRecursively();
        Preferences::reset();
        QCOMPARE(Preferences::q3TestPath(), program);
        QCOMPARE(Preferences::_q3TestPath(), std::optional<QString>(program));
    }

    // A search that finds nothing yields an empty string, and a game added later is not seen until
    // reset.
    void fruitlessSearchRunsOnceUntilReset()
    {
        QCOMPARE(Preferences::q3TestPath(), QString(""));
        QVERIFY(!Preferences::_q3TestPath());
        QDir().mkpath(gameFolder("b") + "/Q3Test.app");
        QCOMPARE(Preferences::q3TestPath(), QString(""));
        Preferences::reset();
        QCOMPARE(Preferences::q3TestPath(), gameFolder("b") + "/Q3Test.app");
    }

    void resetErasesEveryKey()
    {
        const char* keys[] = { "autoOpen", "pollSpeed", "message", "Q3TestPath", "netmask", "MailService",
                               "WWWService", "NSMiniWindowStyle", "backgroundImageName" };
        // Every key is given a value first, so reset has something to erase.
        for (const char* key : keys)
            store().setString(key, "1");
        Preferences::reset();
        for (const char* key : keys)
            QVERIFY2(!store().objectForKey(key), key);
    }

    void unreadableSettingsFileStartsWithDefaults()
    {
        const QString file = path("broken.conf");
        // Control bytes and an unclosed section make the file unreadable as INI.
        writeFile(file, QByteArray("\x01\x02\xff\xfe[General\npollSpeed"));
        std::vector<std::string> lines;
        setLogSink([&lines](const std::string& line) { lines.push_back(line); });
        auto broken = std::make_unique<SettingsUserDefaults>(file);
        // The sink is cleared right after construction, so only the constructor's lines are
        // counted.
        setLogSink({});
        QVERIFY(!broken->wasReadable());
        // Exactly one log line reports the unreadable file.
        QCOMPARE(lines.size(), std::size_t(1));
        QVERIFY(lines[0].find("could not be read") != std::string::npos);
        QVERIFY(!broken->objectForKey("pollSpeed"));
        // The next change is saved; the bad file is kept aside for the curious.
        broken->setInteger("pollSpeed", 2);
        QCOMPARE(SettingsUserDefaults(file).integerForKey("pollSpeed"), 2);
        // The saved store replaced the file, and the old contents sit beside it under the
        // .unreadable suffix.
        QVERIFY(QFile::exists(file + ".unreadable"));
    }

    // harkener-scan reads the program's file without Qt: every text comes back as written.
    void theScannerReadsTheSameFile()
    {
        const QString file = path(QString("shared-%1.conf").arg(m_case));
        // The values carry commas, quotes, spaces, a tab, a semicolon, '=', a trailing space, a
        // UTF-8 multi-byte character and an empty string.
        const std::vector<std::pair<std::string, std::string>> values { { "netmask", "255.255.252.0" },
            { "Q3TestPath", "/opt/Q3 Test, \"beta\"/Q3Test.app" }, { "message", "@home\tsemi;colon = caf\xc3\xa9 " },
            { "backgroundImageName", "" } };
        {
            // The inner scope ends this store's life before the scanner opens the file.
            SettingsUserDefaults program(file);
            for (const auto& [key, value] : values)
                program.setString(key, value);
            program.setInteger("pollSpeed", -1);
        }
        IniUserDefaults scanner(file.toStdString());
        for (const auto& [key, value] : values)
            QCOMPARE(scanner.stringForKey(key).value_or("(absent)"), value);
        QCOMPARE(scanner.integerForKey("pollSpeed"), -1);
    }

private:
    // Folder name for the current test, for example games-3/b.
    QString gameFolder(const char* name) const { return path(QString("games-%1/%2").arg(m_case).arg(name)); }
};

// Runs the suite without a widget application.
QTEST_GUILESS_MAIN(PreferencesTest)

#include "PreferencesTest.moc"
