/*
 * Checks how the game program is looked up on Linux, working on a temporary tree so no real
 * install can affect a result. Each data row builds a few entries with make(), and
 * GameLocator::find is run over directories(), which lists the tree's program folders in search
 * order and its Flatpak folder apart. init() empties the folders before every row, so rows never
 * see each other's files. The last test reads the built-in search order from PATH and the home
 * folder.
 */
#include "app/GameLocator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The Linux game search over a tree of its own: folders "path1", "path2" (PATH's
// entries), "games" (a games folder) and "flatpak" (exported launchers).
class GameLocatorTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves every row and is removed with the test object; only its
    // subfolders are cleared between rows.
    QTemporaryDir m_root;

    QString at(const QString& relative) const { return m_root.filePath(relative); }

    GameLocator::Directories directories() const
    {
        // Program folders come in search order, PATH's two entries before the games folder;
        // Flatpak exports are a separate list, searched after all of them.
        return { { at("path1"), at("path2"), at("games") }, { at("flatpak") } };
    }

    // "name" an executable file, "name!" a plain file, "name/" a folder, "name@target" a link.
    void make(const QString& entry)
    {
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(at(entry)));
            return;
        }
        // An '@' at position 0 is not taken as a link, so an entry must name the link before the
        // '@'; the part after it is the target, also relative to the tree.
        if (const qsizetype link = entry.indexOf(QLatin1Char('@')); link > 0) {
            QVERIFY(QFile::link(at(entry.mid(link + 1)), at(entry.left(link))));
            return;
        }
        // The '!' is dropped from the file name, and the file is left without its execute bit.
        const bool plain = entry.endsWith(QLatin1Char('!'));
        QFile file(at(plain ? entry.chopped(1) : entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        if (!plain)
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

private slots:
    void init()
    {
        // "elsewhere" is never searched: it holds link targets and the program that must not be
        // found.
        for (const char* folder : { "path1", "path2", "games", "flatpak", "elsewhere" }) {
            QDir(at(folder)).removeRecursively();
            QVERIFY(QDir().mkpath(at(folder)));
        }
    }

    void findsTheGameProgram_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("found"); // relative to the tree; empty: nothing found
        QTest::newRow("nothing installed") << QStringList() << "";
        QTest::newRow("openarena in a games folder") << QStringList { "games/openarena" } << "games/openarena";
        QTest::newRow("quake3 on the PATH") << QStringList { "path2/quake3" } << "path2/quake3";
        QTest::newRow("earlier PATH entry wins") << QStringList { "path2/openarena", "path1/openarena" } << "path1/openarena";
        QTest::newRow("PATH before the games folder") << QStringList { "games/quake3", "path2/quake3" } << "path2/quake3";
        // ioquake3 in the last folder beats openarena and quake3 in the first PATH entry, so the
        // name's rank decides before the folder's order does.
        QTest::newRow("ioquake3 before openarena before quake3")
            << QStringList { "path1/quake3", "path1/openarena", "games/ioquake3" } << "games/ioquake3";
        QTest::newRow("openarena before quake3") << QStringList { "path1/quake3", "games/openarena" } << "games/openarena";
        QTest::newRow("Flatpak launcher by its id") << QStringList { "flatpak/org.example.OpenArena" } << "flatpak/org.example.OpenArena";
        QTest::newRow("a program before a Flatpak launcher of the same game")
            << QStringList { "flatpak/org.example.ioquake3", "games/ioquake3" } << "games/ioquake3";
        QTest::newRow("not executable") << QStringList { "path1/openarena!" } << "";
        QTest::newRow("a folder of that name") << QStringList { "games/openarena/" } << "";
        QTest::newRow("a name that only starts alike") << QStringList { "games/openarena-server", "flatpak/org.example.OpenArenaServer" } << "";
        // The expected result is the link's own path, not the file it points to.
        QTest::newRow("a link to the program") << QStringList { "elsewhere/oa", "games/openarena@elsewhere/oa" } << "games/openarena";
        QTest::newRow("a dangling link") << QStringList { "games/openarena@elsewhere/gone" } << "";
        QTest::newRow("not in a searched folder") << QStringList { "elsewhere/openarena" } << "";
    }

    void findsTheGameProgram()
    {
        QFETCH(QStringList, tree);
        QFETCH(QString, found);
        for (const QString& entry : tree)
            make(entry);
        // An empty "found" column means find() must return a null QString, not an empty path.
        QCOMPARE(GameLocator::find(directories()), found.isEmpty() ? QString() : at(found));
    }

    void defaultOrderIsPathThenGameFoldersThenFlatpak()
    {
        // The defaults are built from PATH when defaultDirectories() is called, so setting it here
        // decides the first two entries.
        qputenv("PATH", "/first/bin:/second/bin");
        const GameLocator::Directories defaults = GameLocator::defaultDirectories();
        QCOMPARE(defaults.programs, QStringList({ "/first/bin", "/second/bin", "/usr/games", "/usr/local/games",
                                        QDir::home().filePath(".local/games") }));
        QCOMPARE(defaults.flatpakExports,
            QStringList({ QDir::home().filePath(".local/share/flatpak/exports/bin"), "/var/lib/flatpak/exports/bin" }));
    }
};

// This test has its own executable and needs no windowing system.
QTEST_GUILESS_MAIN(GameLocatorTest)
#include "GameLocatorTest.moc"
