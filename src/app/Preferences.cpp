/*
 * Typed accessors over the shared UserDefaults store: each getter reads the store when called, and
 * each setter writes at once. Process-wide state lives in function-local statics: the background
 * picture cache, the flag that the game search has run, and the test override of the search
 * directories. backgroundImage() checks the cache against the stored name and reads the file only
 * when that name changes. It drops a name that yields no picture and otherwise falls back to a
 * picture set for the run or the embedded tile.
 */
#include "app/Preferences.h"

#include "app/GameLocator.h"

#include "artwork/EmbeddedPictures.h"
#include "artwork/PictureFile.h"
#include "platform/AssertionHandler.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The directory name that expandExistsAtPath() looks for inside each search directory.
const char* const GameBundleName = "Q3Test.app";

// holdsPicture tells an empty cache from a filled one. name is the stored name, the name given to
// setBackgroundImage(), or "psycho2" for the embedded tile, and backgroundImage() compares it with
// the store.
struct BackgroundCache {
    QImage picture;
    std::optional<QString> name;
    bool holdsPicture = false;
};

// Function-local statics are built on first use, so initialisation order does not matter. They
// last for the process and are shared without a lock.
BackgroundCache& background()
{
    static BackgroundCache cache;
    return cache;
}

bool& searchDone()
{
    static bool done = false;
    return done;
}

std::optional<QStringList>& searchOverride()
{
    static std::optional<QStringList> directories;
    return directories;
}

UserDefaults& store() { return UserDefaults::standardUserDefaults(); }

// An absent key gives nullopt, which stays distinct from a stored empty string.
std::optional<QString> stringFor(const char* key)
{
    const auto value = store().stringForKey(key);
    if (!value)
        return std::nullopt;
    return QString::fromStdString(*value);
}

void setStringFor(const char* key, const QString& value) { store().setString(key, value.toStdString()); }

// No named pictures are registered, so a stored name is the path of a picture file. The
// tick asks every second: only a regular file of bounded size is read, never a FIFO.
QImage loadBackground(const QString& path)
{
    return PictureFile::read(path);
}

}

int Preferences::autoOpen() { return int(store().integerForKey("autoOpen")); }
void Preferences::setAutoOpen(int autoOpen) { store().setInteger("autoOpen", autoOpen); }

int Preferences::pollSpeed() { return int(store().integerForKey("pollSpeed")); }

void Preferences::setPollSpeed(int pollSpeed)
{
    HK_ASSERT(pollSpeed < 4, "Preferences", 141, "Values >=4 for PollSpeed are unsupported");
    store().setInteger("pollSpeed", pollSpeed);
}

bool Preferences::transparentHeaderView() { return store().boolForKey("transparentHeaderView"); }
void Preferences::setTransparentHeaderView(bool transparent) { store().setBool("transparentHeaderView", transparent); }
bool Preferences::transparentTableRows() { return store().boolForKey("transparentTableRows"); }
void Preferences::setTransparentTableRows(bool transparent) { store().setBool("transparentTableRows", transparent); }
bool Preferences::promptBeforeQuit() { return store().boolForKey("promptBeforeQuit"); }
void Preferences::setPromptBeforeQuit(bool prompt) { store().setBool("promptBeforeQuit", prompt); }
bool Preferences::startsIconized() { return store().boolForKey("startsIconized"); }
void Preferences::setStartsIconized(bool iconized) { store().setBool("startsIconized", iconized); }
bool Preferences::fakeIt() { return store().boolForKey("fakeIt"); }
void Preferences::setFakeIt(bool fakeIt) { store().setBool("fakeIt", fakeIt); }
QString Preferences::message() { return stringFor("message").value_or(QString("")); }
void Preferences::setMessage(const QString& message) { setStringFor("message", message); }
bool Preferences::miniaturizeOnDoubleClick() { return store().boolForKey("NSMiniaturizeOnDoubleClick"); }
std::uint32_t Preferences::broadcastAddress() { return std::uint32_t(store().integerForKey("broadcastAddress")); }

std::optional<QString> Preferences::backgroundImageName() { return stringFor("backgroundImageName"); }

void Preferences::setBackgroundImageName(const std::optional<QString>& name)
{
    if (name)
        setStringFor("backgroundImageName", *name);
    else
        store().removeObjectForKey("backgroundImageName");
}

QImage Preferences::backgroundImage()
{
    auto& cache = background();
    if (const auto storedName = backgroundImageName()) {
        // This is a hit only with a held picture and an equal name. For example, with "/a.png"
        // both stored and cached, no file is read, but once "/b.png" is stored the cache is
        // cleared and the file is read.
        if (cache.holdsPicture && cache.name == storedName)
            return cache.picture;
        // Clearing first means a failed read leaves no picture from the old name behind. The
        // fall-through below then installs the embedded tile.
        resetBackground();
        QImage picture = loadBackground(*storedName);
        if (!picture.isNull()) {
            cache = { picture, storedName, true };
            return picture;
        }
        // With the name gone, later calls from the tick do not try the same file again.
        setBackgroundImageName(std::nullopt);
    }
    // Reached with no stored name or a failed one. A picture set for this run is kept; otherwise
    // the embedded tile is cached.
    if (!cache.holdsPicture)
        cache = { Psycho2TiffSharedImage(), QStringLiteral("psycho2"), true };
    return cache.picture;
}

void Preferences::setBackgroundImage(const QImage& image, const std::optional<QString>& name)
{
    // No picture is no background: the embedded one stands in, as for a name that gives none.
    if (image.isNull()) {
        resetBackground();
        return;
    }
    background() = { image, name, true };
}

void Preferences::resetBackground() { background() = {}; }

int Preferences::serverTableSortColumn() { return int(store().integerForKey("serverTableSortColumn")); }
void Preferences::setServerTableSortColumn(int column) { store().setInteger("serverTableSortColumn", column); }
bool Preferences::serverTableSortDescending() { return store().boolForKey("serverTableSortDescending"); }
void Preferences::setServerTableSortDescending(bool descending) { store().setBool("serverTableSortDescending", descending); }

std::optional<QString> Preferences::autoStartPath() { return stringFor("autoStartPath"); }
void Preferences::setAutoStartPath(const QString& path) { setStringFor("autoStartPath", path); }
std::optional<QString> Preferences::_q3TestPath() { return stringFor("Q3TestPath"); }
void Preferences::setQ3TestPath(const QString& path) { setStringFor("Q3TestPath", path); }

QString Preferences::q3TestPath()
{
    // A stored empty path falls through here. guessFindQ3Test() then returns that same empty value
    // without searching the directories, and the flag below is still set.
    if (const auto stored = _q3TestPath(); stored && !stored->isEmpty())
        return *stored;
    if (searchDone())
        return QString("");
    const QString found = guessFindQ3Test();
    // The flag is set even when nothing is found, so the search runs once until reset() rather
    // than on every call.
    searchDone() = true;
    if (!found.isEmpty())
        setQ3TestPath(found);
    return found;
}

QString Preferences::guessFindQ3Test()
{
    if (const auto stored = _q3TestPath())
        return *stored;
    for (const QString& directory : searchDirectories()) {
        // The first hit wins, in the order of searchDirectories().
        if (auto found = expandExistsAtPath(directory))
            return *found;
    }
    // No bundle anywhere: the game as Linux installs it.
    return GameLocator::find();
}

std::optional<QString> Preferences::expandExistsAtPath(const QString& directory)
{
    const QString path = QDir(directory).filePath(GameBundleName);
    if (!QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

QStringList Preferences::searchDirectories()
{
    // An engaged override replaces the real directories entirely, even when it is an empty list.
    if (searchOverride())
        return *searchOverride();
    return {
        QStringLiteral("/Local/Applications/Games"),
        QStringLiteral("/Local/Applications/Spiele"),
        QStringLiteral("/Network/Applications/Games"),
        QStringLiteral("/Network/Applications/Spiele"),
        QDir::home().filePath(QStringLiteral("Applications")),
        QDir::home().filePath(QStringLiteral(".local/games")),
        QStringLiteral("/usr/local/games"),
        QStringLiteral("/usr/games"),
        QStringLiteral("/opt"),
    };
}

void Preferences::overrideSearchDirectories(const std::optional<QStringList>& directories)
{
    searchOverride() = directories;
}

void Preferences::reset()
{
    // Clearing the flag lets the next q3TestPath() search again once the stored path has been
    // erased below.
    searchDone() = false;
    store().removePersistentDomain();
    resetBackground();
}
