/*
 * Checks the server browser's display and bookkeeping through their public calls. It covers the
 * table model's player, ping, icon and tooltip cells, and the filter proxy that hides empty or
 * full servers and posts a summary. It also covers the hand-added server list, which is saved to
 * user defaults and passed to the query engine, the add dialog's address check, and the details
 * panel, which lists players by score and keeps asking while it is open. Every test starts from
 * fresh preferences, so a settings key written by one test is not seen by the next.
 */
#include "AppTestSupport.h"

#include "app/AddServerDialog.h"
#include "app/AddedServers.h"
#include "app/ServerDetailsPanel.h"
#include "app/ServerFilterModel.h"
#include "app/ServerTableModel.h"
#include "snoop/ServerQueries.h"
#include "snoop/StatusResponse.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

namespace {

// A server with one human, two bots and a known ping of 7. In each status line the first number
// orders the players (9, 5, 2 gives Neo, Major, Sarge), and the details test expects a player
// whose second number is 0 to be shown as a bot.
ServerRecord botServer()
{
    ServerRecord server = makeServer(0x0a000005, 27960, "^3Bot ^7Arena", "oa_dm1", 3, 12);
    server.humans = 1;
    server.bots = 2;
    server.ping = 7;
    server.gameType = "Capture the Flag";
    server.status = StatusResponse::parse("\\sv_hostname\\x\n2 0 \"Sarge\"\n9 41 \"^1Neo\"\n5 0 \"Major\"\n");
    return server;
}

// An empty locked server; the table test expects only this row to carry a name icon and a tooltip
// mentioning the password.
ServerRecord passwordServer()
{
    ServerRecord server = makeServer(0x0a000006, 27970, "Locked", "oa_dm4", 0, 8);
    server.password = true;
    return server;
}

// Depends on the order in which findChildren returns the panel's labels, and index must be below
// their count.
QString labelText(QWidget* panel, int index)
{
    return panel->findChildren<QLabel*>().at(index)->text();
}

}

class ServerDetailsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test slot, so the added-servers key and other settings never carry over
    // between tests.
    void init() { startWithFreshPreferences(); }

    void theTableTellsBotsPingAndPassword()
    {
        ServerTableModel model;
        // No humans, bots or ping are set here, so the cells fall back to plain clients over
        // maximum ("4/8") and an empty ping.
        ServerRecord unknown = makeServer(0x0a000007, 27960, "Old", "q3dm1", 4, 8);
        model.setServers({ botServer(), passwordServer(), unknown });
        // When the human and bot split is known the cell reads humans+bots/maximum, giving 1+2/12
        // here.
        QCOMPARE(model.index(0, ServerTableModel::PlayersColumn).data().toString(), QStringLiteral("1+2/12"));
        QCOMPARE(model.index(2, ServerTableModel::PlayersColumn).data().toString(), QStringLiteral("4/8"));
        QCOMPARE(model.index(0, ServerTableModel::PingColumn).data().toString(), QStringLiteral("7"));
        QCOMPARE(model.index(2, ServerTableModel::PingColumn).data().toString(), QString());
        // A server whose round trip is unknown sorts after every timed one.
        QVERIFY(model.index(0, ServerTableModel::PingColumn).data(ServerTableModel::SortRole).toLongLong()
            < model.index(2, ServerTableModel::PingColumn).data(ServerTableModel::SortRole).toLongLong());
        // Only a password-protected server gets a decoration; an open server's name cell has none.
        QVERIFY(model.index(0, ServerTableModel::NameColumn).data(Qt::DecorationRole).isNull());
        QVERIFY(!model.index(1, ServerTableModel::NameColumn).data(Qt::DecorationRole).value<QPixmap>().isNull());
        // Every cell's tooltip tells the whole row.
        const QString tip = model.index(0, ServerTableModel::AddressColumn).data(Qt::ToolTipRole).toString();
        // The tooltip of one cell carries the whole row, with the colour codes already stripped
        // from the name ("^3Bot ^7Arena" becomes "Bot Arena").
        for (const char* part : { "Bot Arena", "10.0.0.5:27960", "oa_dm1", "Capture the Flag", "1 humans, 2 bots", "7 ms" })
            QVERIFY2(tip.contains(QLatin1String(part)), part);
        QVERIFY(!tip.contains(QStringLiteral("Password")));
        QVERIFY(model.index(1, ServerTableModel::MapColumn).data(Qt::ToolTipRole).toString().contains(QStringLiteral("Password required")));
    }

    void filtersHideEmptyAndFullServersAndCountThem()
    {
        ServerTableModel model;
        ServerRecord bots = makeServer(1, 27960, "Bots only", "q3dm1", 3, 8);
        bots.humans = 0;
        bots.bots = 3;
        // Empty is 0/8, Full is 8/8, Half is 4/8, and Bots only has three clients but no humans.
        model.setServers({ makeServer(2, 27960, "Empty", "q3dm1", 0, 8), makeServer(3, 27960, "Full", "q3dm1", 8, 8),
            makeServer(4, 27960, "Half", "q3dm1", 4, 8), bots });
        ServerFilterModel filter;
        filter.setSourceModel(&model);
        // The spy is attached after the source model is set, so it records only the summaries
        // produced by the filter switches below.
        QSignalSpy summaries(&filter, &ServerFilterModel::summaryChanged);
        QCOMPARE(filter.summary(), QStringLiteral("4 servers"));
        // Hiding empty servers removes both Empty and Bots only, leaving 2 of 4 rows.
        filter.setHidesEmpty(true);
        // Bots alone are nobody to play with.
        QCOMPARE(filter.rowCount(), 2);
        QCOMPARE(summaries.last().at(0).toString(), QStringLiteral("4 servers, 2 hidden"));
        filter.setHidesFull(true);
        QCOMPARE(filter.rowCount(), 1);
        QCOMPARE(filter.index(0, 0).data().toString(), QStringLiteral("Half"));
        // With empty servers shown again only Full stays hidden, so the summary counts 1 hidden.
        filter.setHidesEmpty(false);
        QCOMPARE(filter.summary(), QStringLiteral("4 servers, 1 hidden"));
    }

    void addedServersAreKeptResolvedAndHandedToTheEngine()
    {
        // The engine outlives both AddedServers objects, as it would across restarts of the list.
        ServerQueries queries;
        {
            // The inner scope ends this object's life before the settings key is read, so the
            // saved value must not depend on it still existing.
            AddedServers added(&queries);
            QSignalSpy resolved(&added, &AddedServers::resolved);
            QVERIFY(added.add(*AddedServer::parse("10.99.0.13:27970")));
            // Adding the same address a second time returns false and does not add a second entry.
            QVERIFY(!added.add(*AddedServer::parse("10.99.0.13:27970")));
            // Name resolution finishes asynchronously; the wait allows up to two seconds for the
            // resolved signal.
            QVERIFY(resolved.wait(2000));
            QCOMPARE(queries.addedServers(), (std::vector { ServerAddress { Ip(0x0a63000d), 27970 } }));
            QCOMPARE(added.serverAt({ Ip(0x0a63000d), 27970 })->text(), std::string("10.99.0.13:27970"));
        }
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(AddedServers::SettingsKey), std::string("10.99.0.13:27970"));
        // A start later: read back from the settings, asked again.
        queries.setAddedServers({});
        AddedServers again(&queries);
        QCOMPARE(again.servers().size(), std::size_t(1));
        // Resolution is asynchronous again, so the engine's list is polled until it fills.
        QTRY_COMPARE(queries.addedServers().size(), std::size_t(1));
        // Removal is seen at once by both the engine and the settings key, which becomes an empty
        // string.
        again.remove(again.servers().front());
        QVERIFY(queries.addedServers().empty());
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(AddedServers::SettingsKey), std::string());
    }

    void theDialogTakesOnlyAnAddress()
    {
        AddServerDialog dialog;
        auto* edit = dialog.findChild<QLineEdit*>();
        // This text has a space in the host and a port above 65535, so accepting leaves the dialog
        // rejected.
        edit->setText(QStringLiteral("arena lan:99999"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Surrounding spaces are trimmed and a missing port becomes 27960.
        edit->setText(QStringLiteral(" arena.lan "));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.server()->text(), std::string("arena.lan:27960"));
    }

    void detailsShowPlayersByScoreAndAskWhileOpen()
    {
        const ServerRecord server = botServer();
        bool listed = true;
        int asked = 0;
        // The first callback finds the server while listed is true and returns null afterwards, as
        // if it had left the list. The second counts each request and checks it is for the same
        // server.
        ServerDetailsPanel panel([&](const ServerRecord&) { return listed ? &server : nullptr; },
            [&](const ServerRecord& wanted) { QVERIFY(wanted.isSameServer(server)); ++asked; });
        panel.showServer(server);
        // Showing a server asks for its status once straight away.
        QCOMPARE(asked, 1);
        auto* players = panel.findChild<QTableWidget*>();
        QCOMPARE(players->rowCount(), 3);
        // Player names are shown without colour codes, while RawTextRole keeps them for the
        // delegate's colouring.
        QCOMPARE(players->item(0, 0)->text(), QStringLiteral("Neo"));
        QCOMPARE(players->item(0, 0)->data(ServerTableModel::RawTextRole).toString(), QStringLiteral("^1Neo"));
        QCOMPARE(players->item(0, 3)->text(), QString());
        QCOMPARE(players->item(1, 0)->text(), QStringLiteral("Major"));
        QCOMPARE(players->item(1, 3)->text(), QStringLiteral("bot"));
        QVERIFY(labelText(&panel, 1).contains(QStringLiteral("Capture the Flag")));
        // The panel asks again on its own within 2.5 seconds while it stays open.
        QTRY_VERIFY_WITH_TIMEOUT(asked >= 2, 2500);
        listed = false;
        // Once the lookup returns null the third label reports that the server no longer answers.
        QTRY_VERIFY_WITH_TIMEOUT(labelText(&panel, 2).contains(QStringLiteral("no longer answers")), 2500);
        // Escape hides the panel; the wait of 1.3 seconds then shows that no further requests are
        // made while it is hidden.
        QTest::keyClick(&panel, Qt::Key_Escape);
        QVERIFY(!panel.isVisible());
        const int askedWhenClosed = asked;
        QTest::qWait(1300);
        QCOMPARE(asked, askedWhenClosed);
    }
};

// Runs this test class through QTest and returns its failure count for the executable's main to
// add up.
int runServerDetailsTest(int argc, char** argv)
{
    ServerDetailsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ServerDetailsTest.moc"
