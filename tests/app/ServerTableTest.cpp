/*
 * Tests how server text is turned into coloured, readable table cells. QuakeText splits a name
 * into runs at its colour codes and decodes raw server bytes. ServerTextDelegate paints those
 * runs, and ServerTableModel supplies display, raw, tooltip and sort data and reports reloads with
 * as few signals as it can. Each data-driven test has a _data slot that fills named columns and a
 * slot of the same name that fetches them row by row. The selection-band test paints one cell into
 * an offscreen image and checks the contrast of every pixel against the band.
 */
#include "AppTestSupport.h"

#include "app/LegibleColor.h"
#include "app/QuakeText.h"
#include "app/ServerTableModel.h"
#include "app/ServerTextDelegate.h"
#include "app/SkinPalette.h"

#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QScreen>
#include <QSignalSpy>
#include <QToolTip>
#include <QTest>

class ServerTableTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives an input, the run texts expected from it and one colour code per run; the two
    // lists are compared index by index.
    void colourCodesBecomeRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("codes"); // -1: the view's own colour
        QTest::newRow("no codes") << "Arena" << QStringList { "Arena" } << QList<int> { -1 };
        QTest::newRow("two colours") << "^1Red^7White" << QStringList { "Red", "White" } << QList<int> { 1, 7 };
        QTest::newRow("plain then coloured") << "The ^3Pit" << QStringList { "The ", "Pit" } << QList<int> { -1, 3 };
        // A code with no text after it produces no run, so only "Frag" remains.
        QTest::newRow("code at the end") << "Frag^2" << QStringList { "Frag" } << QList<int> { -1 };
        // Text made only of codes yields no runs at all, not one empty run.
        QTest::newRow("codes only") << "^1^2" << QStringList {} << QList<int> {};
        // A caret not followed by a digit is kept as literal text and does not split the run.
        QTest::newRow("caret without digit") << "a^b ^" << QStringList { "a^b ^" } << QList<int> { -1 };
        // A caret directly before a code is kept as text, so "^^5x" gives a plain "^" run and then
        // "x" in colour 5.
        QTest::newRow("doubled caret") << "^^5x" << QStringList { "^", "x" } << QList<int> { -1, 5 };
    }

    void colourCodesBecomeRuns()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, codes);
        const QList<QuakeText::Run> runs = QuakeText::runs(text);
        QCOMPARE(runs.size(), texts.size());
        for (qsizetype i = 0; i < runs.size(); ++i) {
            QCOMPARE(runs[i].text, texts[i]);
            // A default-constructed QColor stands for the view's own colour, so expected code -1
            // maps to it.
            QCOMPARE(runs[i].color, codes[i] < 0 ? QColor() : QuakeText::colorForCode(codes[i]));
        }
    }

    // On the selection band of the skin every colour code stays readable.
    void everyColourReadsOnTheSelectionBand_data()
    {
        QTest::addColumn<int>("code");
        // One row for each colour code from 0 through 9.
        for (int code = 0; code <= 9; ++code)
            QTest::addRow("^%d", code) << code;
    }

    void everyColourReadsOnTheSelectionBand()
    {
        QFETCH(int, code);
        QStandardItemModel model(1, 1);
        // Eight wide letters give the run enough pixels to measure. The text is set under
        // RawTextRole because that is the role the delegate paints from.
        model.setData(model.index(0, 0), QStringLiteral("^%1MMMMMMMM").arg(code), ServerTableModel::RawTextRole);
        QTableView view;
        view.setModel(&model);
        ServerTextDelegate delegate;
        QStyleOptionViewItem option;
        option.initFrom(&view);
        // The dark skin palette supplies the Highlight colour that the band is checked against.
        option.palette = SkinPalette::dark(option.palette);
        option.rect = QRect(0, 0, 160, 20);
        option.state |= QStyle::State_Selected;
        option.showDecorationSelected = true; // as the table asks
        option.widget = &view;
        // The image is filled black first, so any pixel the delegate leaves unpainted stays black
        // rather than showing uninitialised memory.
        QImage cell(option.rect.size(), QImage::Format_RGB32);
        cell.fill(Qt::black);
        {
            QPainter painter(&cell);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        const QColor band = option.palette.color(QPalette::Highlight);
        // A pixel near the right edge, past the text, must show the band, which proves the
        // selection fill covers the whole cell.
        QCOMPARE(cell.pixelColor(option.rect.right() - 1, 1), band); // the band is there
        // best keeps the highest contrast of any pixel against the band; the cell passes only if
        // some painted text pixel reaches MinimumContrast.
        double best = 1;
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x)
                best = std::max(best, LegibleColor::contrast(band, cell.pixelColor(x, y)));
        }
        QVERIFY2(best >= LegibleColor::MinimumContrast, qPrintable(QString::number(best)));
    }

    void serverBytesDecodeSafely_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Valid UTF-8 is decoded as UTF-8, invalid input falls back to Latin-1, and control
        // characters are dropped: newline, tab and escape vanish while "[31m" stays.
        QTest::newRow("utf-8") << QByteArray("Caf\xc3\xa9") << QStringLiteral("Café");
        QTest::newRow("latin-1") << QByteArray("Caf\xe9") << QStringLiteral("Café");
        QTest::newRow("control characters dropped") << QByteArray("two\nlines\ttab\x1b[31m") << QStringLiteral("twolinestab[31m");
    }

    void serverBytesDecodeSafely()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(QuakeText::decode(bytes.toStdString()), text);
    }

    void cellsShowPlainTextAndSortNaturally()
    {
        ServerTableModel model;
        model.setServers({ makeServer(0x0a000005, 27961, "^1<b>Big</b> ^7Arena", "q3dm17", 12, 16),
            makeServer(0x0a000004, 27960, "Small", "q3tourney2", 3, 8) });
        const QModelIndex name = model.index(0, ServerTableModel::NameColumn);
        // Display text loses only the colour codes; markup-like text stays literal, and the
        // tooltip escapes it so it is shown rather than rendered.
        QCOMPARE(name.data().toString(), QStringLiteral("<b>Big</b> Arena"));
        QCOMPARE(name.data(ServerTableModel::RawTextRole).toString(), QStringLiteral("^1<b>Big</b> ^7Arena"));
        QVERIFY(name.data(Qt::ToolTipRole).toString().contains(QStringLiteral("&lt;b&gt;Big&lt;/b&gt; Arena")));
        QCOMPARE(model.index(0, ServerTableModel::MapColumn).data().toString(), QStringLiteral("q3dm17"));
        QCOMPARE(model.index(0, ServerTableModel::PlayersColumn).data().toString(), QStringLiteral("12/16"));
        QCOMPARE(model.index(0, ServerTableModel::AddressColumn).data().toString(), QStringLiteral("10.0.0.5:27961"));
        // Numbers sort as numbers: 3 players before 12, 10.0.0.4 before 10.0.0.5.
        QVERIFY(model.index(1, ServerTableModel::PlayersColumn).data(ServerTableModel::SortRole).toLongLong()
            < model.index(0, ServerTableModel::PlayersColumn).data(ServerTableModel::SortRole).toLongLong());
        QVERIFY(model.index(1, ServerTableModel::AddressColumn).data(ServerTableModel::SortRole).toULongLong()
            < model.index(0, ServerTableModel::AddressColumn).data(ServerTableModel::SortRole).toULongLong());
    }

    // An unchanged answer must not repaint the table; a changed one only its row.
    void reloadsTellOnlyWhatChanged()
    {
        ServerTableModel model;
        const std::vector<ServerRecord> servers { makeServer(1, 27960, "One", "q3dm1"), makeServer(2, 27960, "Two", "q3dm2") };
        model.setServers(servers);
        // The spies start after the first load, so they count only the reloads below.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        // Loading an identical list emits neither a reset nor a dataChanged.
        model.setServers(servers);
        QCOMPARE(resets.count() + changes.count(), 0);

        std::vector<ServerRecord> newMap = servers;
        // Only row 1's map changes, so exactly one dataChanged is expected, and it starts at row
        // 1.
        newMap[1].info["mapname"] = "q3dm17";
        model.setServers(newMap);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(model.index(1, ServerTableModel::MapColumn).data().toString(), QStringLiteral("q3dm17"));

        // Changes in many rows: one signal over them, not a layout of the table per row.
        std::vector<ServerRecord> bothNames = newMap;
        bothNames[0].info["hostname"] = "Uno";
        bothNames[1].info["hostname"] = "Dos";
        const QModelIndex firstName = model.index(0, ServerTableModel::NameColumn);
        // The name's sort value is lowercased ("One" sorts as "one").
        QCOMPARE(firstName.data(ServerTableModel::SortRole).toString(), QStringLiteral("one"));
        // Both rows change, so one dataChanged must span rows 0 to 1 (arguments 0 and 1 are its
        // corners).
        model.setServers(bothNames);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(1).at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(changes.at(1).at(1).value<QModelIndex>().row(), 1);
        // An index taken before the reload still works afterwards, which holds only because no
        // reset happened.
        QCOMPARE(firstName.data(ServerTableModel::SortRole).toString(), QStringLiteral("uno"));

        // A list with fewer rows is applied as a single model reset.
        model.setServers({ newMap[1] });
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 1);
    }

    void aLongNameKeepsItsTooltipOnScreen()
    {
        ServerTableModel model;
        // A name of 1000 characters plus markup, to make the tooltip as wide as possible.
        model.setServers({ makeServer(1, 27960, std::string(1000, 'W') + " <i>x</i>") });
        const QString tip = model.index(0, ServerTableModel::NameColumn).data(Qt::ToolTipRole).toString();
        QToolTip::showText(QPoint(10, 10), tip);
        QWidget* label = nullptr;
        // QTipLabel is the class name of Qt's tooltip widget; the visible one is found among the
        // top-level widgets by that name.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible())
                label = widget;
        }
        QVERIFY(label);
        // The tooltip must wrap or be cut so it is no wider than the primary screen's available
        // width.
        QVERIFY2(label->width() <= QGuiApplication::primaryScreen()->availableSize().width(), qPrintable(QString::number(label->width())));
        QToolTip::hideText();
    }

    void hostileCountsStayInRange()
    {
        ServerTableModel model;
        ServerRecord server = makeServer(1, 27960, "x");
        // An oversized client count and a negative maximum; the expected cell shows them clamped
        // to 99999 and 0.
        server.info["clients"] = "123456789";
        server.info["sv_maxclients"] = "-5";
        model.setServers({ server });
        QCOMPARE(model.index(0, ServerTableModel::PlayersColumn).data().toString(), QStringLiteral("99999/0"));
        // A row past the end yields an invalid QVariant instead of reading out of range.
        QVERIFY(!model.index(5, 0).data().isValid());
    }
};

// Runs this test class through QTest and returns its failure count to the shared main.
int runServerTableTest(int argc, char** argv)
{
    ServerTableTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ServerTableTest.moc"
