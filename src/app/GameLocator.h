#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Finds the game installed the Linux way, for when no Q3Test.app bundle was found: the
// programs ioquake3, openarena and quake3, in that order (the maintained engine first).
// Each is looked for in the program directories in order — the entries of PATH, then
// /usr/games, /usr/local/games and ~/.local/games — and then among the launchers that
// Flatpak exports (~/.local/share/flatpak/exports/bin, then /var/lib/flatpak/exports/bin),
// which are named after the application's id: a launcher whose id ends in the program's
// name (".ioquake3", ".OpenArena", any case) counts. Only executable regular files (or
// links to them) are taken. Main thread only.
class GameLocator {
public:
    struct Directories {
        QStringList programs;
        QStringList flatpakExports;
    };

    static const QStringList& programNames();
    static Directories defaultDirectories();
    // Tests search a tree of their own; nullopt restores the real directories.
    static void overrideDirectories(const std::optional<Directories>& directories);

    // The first program found, or "".
    static QString find();
    static QString find(const Directories& directories);
};
