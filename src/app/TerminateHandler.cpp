/*
 * Installs a std::terminate handler that names the pending exception, logs it, shows a fatal alert
 * when it can and always aborts.
 */
#include "app/TerminateHandler.h"

#include "app/AlertPanel.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/Thread.h"

#include <QApplication>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <exception>

namespace {

// What std::terminate was called for, as the funnel names exceptions.
Exception currentException()
{
    const std::exception_ptr current = std::current_exception();
    // std::terminate can run with no exception in flight, such as when called directly.
    if (!current)
        return Exception(Exception::FatalException, "The program was ended without an exception");
    try {
        // Rethrowing is the only way to see the type; the program's Exception passes unchanged,
        // standard ones keep their what() text.
        std::rethrow_exception(current);
    } catch (const Exception& exception) {
        return exception;
    } catch (const std::exception& exception) {
        return Exception(Exception::GenericException, exception.what());
    } catch (...) {
        return Exception(Exception::GenericException, "An unknown exception was not caught");
    }
}

bool canShowAlert()
{
    const auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // A widget alert needs a QApplication, its GUI thread and an application not yet shutting
    // down.
    return application && QThread::currentThread() == application->thread() && !QCoreApplication::closingDown();
}

[[noreturn]] void terminated()
{
    // A second failure inside the handler (or on another thread meanwhile) ends at once.
    static std::atomic_flag entered = ATOMIC_FLAG_INIT;
    // The first caller sets the flag; any later entry aborts without logging or showing an alert.
    if (entered.test_and_set())
        std::abort();
    const Exception exception = currentException();
    const std::string thread = currentThreadDescription();
    logMessage("%s handling exception", thread.c_str());
    logMessage("%s: %s", exception.name().c_str(), exception.reason().c_str());
    if (canShowAlert()) {
        // The alert could throw too; that is logged and the abort still follows.
        try {
            AlertPanel::run({ {}, QStringLiteral("An as unexpected as fatal error has occured:\n ")
                    + QString::fromStdString(exception.reason()), QStringLiteral("Abort"), {} });
        } catch (...) {
            logMessage("%s could not show the alert", thread.c_str());
        }
    }
    logMessage("%s thru handling exception", thread.c_str());
    std::abort();
}

}

void TerminateHandler::install()
{
    std::set_terminate(&terminated);
}
