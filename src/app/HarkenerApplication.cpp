#include "app/HarkenerApplication.h"
#include "app/SkinPalette.h"

#include "platform/Exception.h"
#include "platform/ExceptionFunnel.h"

#include <QToolTip>

#include <cstdlib>
#include <cstring>
#include <string_view>

HarkenerApplication::HarkenerApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Harkener"));
    setOrganizationName(QStringLiteral("Harkener"));
    setApplicationDisplayName(QStringLiteral("Quake III Harkener"));
    // Ties the windows to the installed desktop entry and its icon (Wayland's app id).
    setDesktopFileName(QStringLiteral("org.example.harkener"));
    // The main window never closes by itself; only the controllers end the program.
    setQuitOnLastWindowClosed(false);
    // Tooltips, the server rows' among them, in the skin's colours rather than the
    // desktop's pale yellow over the dark window.
    QToolTip::setPalette(SkinPalette::dark(QToolTip::palette()));
}

bool HarkenerApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& exception) {
        postExceptionToApplication(exception);
    } catch (const std::exception& exception) {
        postExceptionToApplication(Exception(Exception::GenericException, exception.what()));
    } catch (...) {
        postExceptionToApplication(Exception(Exception::GenericException, "An unknown error reached the event loop"));
    }
    return false;
}

bool HarkenerApplication::canShowWindows(int argc, char** argv)
{
    std::string_view platform;
    if (const char* fromEnvironment = std::getenv("QT_QPA_PLATFORM"))
        platform = fromEnvironment;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0)
            platform = argv[i + 1];
    }
    for (std::string_view headless : { "offscreen", "minimal", "vnc", "linuxfb", "eglfs" }) {
        if (platform.starts_with(headless))
            return true;
    }
    auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}
