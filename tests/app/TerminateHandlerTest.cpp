/*
 * Checks what the installed terminate handler does when an exception escapes: it logs the
 * exception, shows an alert only on the main thread, and ends the process with SIGABRT. Each case
 * runs in a forked child, so the abort ends only that child. The child sends log lines and alert
 * requests to one record file, and the parent waits for it, reads the signal that ended it and
 * then reads the file back line by line. The noexcept wrapper makes the escaping exception reach
 * std::terminate with nothing catching it first.
 */
#include "app/AlertPanel.h"
#include "app/TerminateHandler.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs `body` in a child process whose log lines and alerts go to `record`; answers the
// signal that ended the child (0 when it exited).
template<typename Body>
int runChild(const QString& record, Body body)
{
    // The child branch never returns: it either aborts or leaves through _exit.
    const pid_t child = ::fork();
    if (child == 0) {
        // The test library's crash handler would report the child's abort as a crash.
        std::signal(SIGABRT, SIG_DFL);
        // O_TRUNC starts each run with an empty record, so lines from an earlier case cannot
        // match.
        const int fd = ::open(QFile::encodeName(record).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const auto write = [fd](const std::string& line) {
            const std::string text = line + "\n";
            (void)!::write(fd, text.data(), text.size());
        };
        // The log sink and the alert handler write through the same descriptor, so the file keeps
        // the order in which they were called.
        setLogSink(write);
        AlertPanel::setHandler([write](const AlertPanel::Request& request) {
            write("alert: " + request.message.toStdString() + " [" + request.defaultButton.toStdString() + "]");
            // The handler answers with the default button at once, so the alert never waits for a
            // user.
            return AlertPanel::Response::Default;
        });
        // Installed after the sinks are in place, so everything the handler writes reaches the
        // record.
        TerminateHandler::install();
        // Nothing may catch it on the way out, as in main() before the event loop (the
        // test library would).
        [&body]() noexcept { body(); }();
        ::_exit(0);
    }
    // Parent side: wait for the child, then report its terminating signal, or 0 for a normal exit.
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Empty lines are skipped; a file that cannot be opened gives an empty list, which fails the
    // size check.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

[[noreturn]] void throwUncaught()
{
    throw Exception(Exception::GenericException, "the interface could not be loaded");
}

}

class TerminateHandlerTest : public QObject {
    Q_OBJECT
private slots:
    void anUncaughtExceptionIsLoggedShownAndEndsTheProgram_data()
    {
        QTest::addColumn<bool>("onMainThread");
        QTest::newRow("main thread, before the event loop") << true;
        QTest::newRow("another thread: no alert there") << false;
    }

    void anUncaughtExceptionIsLoggedShownAndEndsTheProgram()
    {
        QFETCH(bool, onMainThread);
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("record"));
        // On the main thread the exception escapes the body directly; otherwise it escapes a
        // std::thread's function, which terminates in that thread.
        const int signal = runChild(record, [onMainThread] {
            if (onMainThread)
                throwUncaught();
            std::thread(throwUncaught).join();
        });
        QCOMPARE(signal, SIGABRT);
        const QStringList lines = linesOf(record);
        // At least the opening line, the exception's name and reason, and the closing line are
        // expected.
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join('\n')));
        QVERIFY(lines.first().endsWith(QLatin1String(" handling exception")));
        QCOMPARE(lines[1], QStringLiteral("NSGenericException: the interface could not be loaded"));
        QVERIFY(lines.last().endsWith(QLatin1String(" thru handling exception")));
        const QString alert = QStringLiteral("alert: An as unexpected as fatal error has occured:\n the interface could not be loaded [Abort]");
        // The alert line is expected only in the main-thread case.
        QCOMPARE(lines.join('\n').contains(alert), onMainThread);
    }
};

// QTEST_MAIN supplies main() with an application object for this one test class.
QTEST_MAIN(TerminateHandlerTest)
#include "TerminateHandlerTest.moc"
