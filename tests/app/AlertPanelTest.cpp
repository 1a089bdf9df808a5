/*
 * Qt test that AlertPanel shows any message as plain text, cuts an overlong one with an ellipsis
 * while keeping the whole text in the details, and keeps the box on the screen. The data function
 * gives three messages. The test reads the modal box from a zero-delay timer, because run blocks
 * until the box closes, and then accepts it.
 */
#include "AppTestSupport.h"

#include "app/AlertPanel.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

class AlertPanelTest : public QObject {
    Q_OBJECT
private slots:
    // Reasons come from the system and the network: markup, format directives, control
    // characters and very long words are shown as they are, in a box that fits the screen.
    void hostileMessagesStayPlainAndFitTheScreen_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cut"); // shown in part, the whole under the details
        // Mixes markup, printf and Qt argument directives, a caret colour code and a tab, none of
        // which may be interpreted.
        const QString markup = QStringLiteral("<b>bold</b> <a href='x'>link</a> 100%s %n %1 ^1red\ttab");
        QTest::newRow("markup and directives") << markup << false;
        QTest::newRow("a 1,000-character word") << QString(1000, QLatin1Char('W')) << true;
        QString lines;
        for (int i = 0; i < 200; ++i)
            lines += QStringLiteral("line %1\n").arg(i);
        QTest::newRow("200 lines") << lines << true;
    }

    void hostileMessagesStayPlainAndFitTheScreen()
    {
        QFETCH(QString, message);
        QFETCH(bool, cut);
        // Clearing the handler makes run show a real message box for the timer to find.
        AlertPanel::setHandler({});
        QString text, details;
        QSize size;
        Qt::TextFormat format = Qt::AutoText;
        // A zero timeout fires once the box's own event loop is running.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            details = box->detailedText();
            format = box->textFormat();
            size = box->frameGeometry().size();
            // Accepting closes the box, so run returns and the checks below see the captured
            // values.
            box->accept();
        });
        AlertPanel::run({ {}, message, QStringLiteral("OK"), {} });
        QCOMPARE(format, Qt::PlainText);
        text.remove(QChar(0x200B)); // where long words may break
        if (cut) {
            QVERIFY(text.endsWith(QChar(0x2026)));
            // What remains after the ellipsis must be a prefix of the message.
            QVERIFY(message.startsWith(text.chopped(1)));
            QCOMPARE(details, message);
        } else {
            QCOMPARE(text, message);
            QVERIFY(details.isEmpty());
        }
        // The available size excludes the desktop's panels.
        const QSize screen = QGuiApplication::primaryScreen()->availableSize();
        QVERIFY2(size.width() <= screen.width() && size.height() <= screen.height(),
            qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(size.width()).arg(size.height()).arg(screen.width()).arg(screen.height())));
    }
};

int runAlertPanelTest(int argc, char** argv)
{
    AlertPanelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AlertPanelTest.moc"
