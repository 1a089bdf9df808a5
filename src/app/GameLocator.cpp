/*
 * Looks for the game program in a fixed order. Each name from programNames is tried in every
 * program directory and then in every Flatpak export directory before the next name is tried, so
 * an ioquake3 in the last directory wins over an openarena in the first. The directories come from
 * defaultDirectories unless overrideDirectories has stored a set, which find() reads on every
 * call.
 */
#include "app/GameLocator.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace {

// A function-local static, so the override exists from its first use; nullopt means no override.
std::optional<GameLocator::Directories>& directoriesOverride()
{
    static std::optional<GameLocator::Directories> directories;
    return directories;
}

bool isProgram(const QFileInfo& file)
{
    return file.isFile() && file.isExecutable();
}

// An empty PATH entry is skipped rather than being resolved against the current directory.
QString programIn(const QString& directory, const QString& name)
{
    if (directory.isEmpty())
        return {};
    const QFileInfo file(QDir(directory).filePath(name));
    return isProgram(file) ? file.filePath() : QString();
}

// Flatpak launchers carry the application's id, such as org.example.OpenArena.
QString launcherIn(const QString& directory, const QString& name)
{
    // Only executables, sorted by name, so when several launchers match, the alphabetically first
    // is taken. Example: for "openarena", a launcher named "org.example.OpenArena" ends in
    // ".openarena" ignoring case and matches, while one named plain "openarena" does not, because
    // the dot is required.
    const QFileInfoList launchers = QDir(directory).entryInfoList(QDir::Files | QDir::Executable, QDir::Name);
    for (const QFileInfo& launcher : launchers) {
        const QString id = launcher.fileName();
        if (id.endsWith(QLatin1Char('.') + name, Qt::CaseInsensitive) && isProgram(launcher))
            return launcher.filePath();
    }
    return {};
}

}

const QStringList& GameLocator::programNames()
{
    static const QStringList names { QStringLiteral("ioquake3"), QStringLiteral("openarena"), QStringLiteral("quake3") };
    return names;
}

GameLocator::Directories GameLocator::defaultDirectories()
{
    const QString path = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH"));
    QStringList programs = path.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    programs << QStringLiteral("/usr/games") << QStringLiteral("/usr/local/games")
             << QDir::home().filePath(QStringLiteral(".local/games"));
    const QStringList flatpak { QDir::home().filePath(QStringLiteral(".local/share/flatpak/exports/bin")),
        QStringLiteral("/var/lib/flatpak/exports/bin") };
    return { programs, flatpak };
}

void GameLocator::overrideDirectories(const std::optional<Directories>& directories)
{
    directoriesOverride() = directories;
}

QString GameLocator::find()
{
    return find(directoriesOverride() ? *directoriesOverride() : defaultDirectories());
}

QString GameLocator::find(const Directories& directories)
{
    for (const QString& name : programNames()) {
        for (const QString& directory : directories.programs) {
            if (QString found = programIn(directory, name); !found.isEmpty())
                return found;
        }
        for (const QString& directory : directories.flatpakExports) {
            if (QString found = launcherIn(directory, name); !found.isEmpty())
                return found;
        }
    }
    // Empty when no name matched in any directory.
    return QString("");
}
