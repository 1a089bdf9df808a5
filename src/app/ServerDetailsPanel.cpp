/*
 * Shows one server's record in a fixed-size window and keeps it current while the window is
 * visible. showServer stores the record, draws it, asks for status and starts a one-second timer.
 * On each tick, refresh looks the server up again through the lookup callback, adopts the newer
 * record, redraws and asks again. m_lastStatus moves only when the status changes, which lets
 * stateText tell a silent server from one that still answers. Hiding the window stops the timer,
 * so a closed panel sends no more requests.
 */
#include "app/ServerDetailsPanel.h"
#include "app/PanelSkin.h"
#include "app/QuakeText.h"
#include "app/ServerTableModel.h"
#include "app/ServerTextDelegate.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The name in its colours, as rich text with every character escaped.
QString colouredName(const QString& raw)
{
    QString html;
    for (const QuakeText::Run& run : QuakeText::runs(raw)) {
        const QString text = run.text.toHtmlEscaped();
        // Each run is escaped before it is wrapped, so markup characters in a server name show as
        // text; runs without a valid colour stay plain.
        html += run.color.isValid() ? QStringLiteral("<span style='color:%1'>%2</span>").arg(run.color.name(), text) : text;
    }
    return html;
}

QString infoText(const ServerRecord& server, const char* key)
{
    // A missing key reads as an empty string, so an absent hostname or map shows blank.
    return QuakeText::decode(server.valueForKey(key).value_or(std::string()));
}

QTableWidgetItem* item(const QVariant& value, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto* cell = new QTableWidgetItem;
    cell->setData(Qt::DisplayRole, value);
    // Vertical centring is added to whatever horizontal alignment the caller asks for.
    cell->setTextAlignment(alignment | Qt::AlignVCenter);
    return cell;
}

}

ServerDetailsPanel::ServerDetailsPanel(Lookup lookup, StatusRequest requestStatus, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_lookup(std::move(lookup))
    , m_requestStatus(std::move(requestStatus))
    , m_name(new QLabel(this))
    , m_facts(new QLabel(this))
    , m_state(new QLabel(this))
    , m_players(new QTableWidget(0, 4, this))
{
    setObjectName(QStringLiteral("serverDetailsPanel"));
    setWindowTitle(tr("Server Details"));
    setFixedSize(450, 300);
    PanelSkin::apply(this);
    m_name->setTextFormat(Qt::RichText);
    m_name->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
    m_facts->setTextFormat(Qt::RichText);
    m_state->setTextFormat(Qt::PlainText);
    m_players->setHorizontalHeaderLabels({ tr("Player"), tr("Score"), tr("Ping"), tr("Bot") });
    m_players->verticalHeader()->hide();
    m_players->setShowGrid(false);
    m_players->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_players->setSelectionMode(QAbstractItemView::NoSelection);
    m_players->setFocusPolicy(Qt::NoFocus);
    // Only the name column draws colour codes; the delegate reads the raw text role that
    // showPlayers sets.
    m_players->setItemDelegateForColumn(0, new ServerTextDelegate(m_players));
    m_players->verticalHeader()->setDefaultSectionSize(18);
    m_players->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Score, ping and bot get 52 pixels each, and the name column stretches over the rest.
    for (int column = 1; column < 4; ++column)
        m_players->horizontalHeader()->resizeSection(column, 52);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_state, 1);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(m_name);
    layout->addWidget(m_facts);
    layout->addWidget(m_players, 1);
    layout->addLayout(bottom);
    m_timer.setInterval(RefreshInterval);
    connect(&m_timer, &QTimer::timeout, this, &ServerDetailsPanel::refresh);
}

void ServerDetailsPanel::showServer(const ServerRecord& server)
{
    m_server = server;
    // The silence clock restarts whenever a server is shown, so each new server gets the full
    // limit before it is called silent.
    m_lastStatus = std::chrono::steady_clock::now();
    // Listed is taken as true here, because the caller has just picked the record from the table.
    showRecord(server, true);
    m_requestStatus(server);
    m_timer.start();
    // Flagged and centred only when not already showing, so an open panel stays where the user
    // moved it.
    if (!isVisible()) {
        // Above the main window, which floats above the others, as the about panel does.
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // Centred on the primary screen's available area; with no screen, it keeps whatever
        // position it had.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect placed(QPoint(0, 0), size());
            placed.moveCenter(screen->availableGeometry().center());
            move(placed.topLeft());
        }
    }
    show();
    // Raise and activate bring an already open panel to the front when another server is picked.
    raise();
    activateWindow();
}

void ServerDetailsPanel::refresh()
{
    // A null answer means the table dropped the server; the last known record stays on show,
    // marked as no longer listed.
    const ServerRecord* current = m_lookup(m_server);
    if (current) {
        // Only a changed status counts as an answer; an unchanged one lets the silence clock keep
        // running.
        if (current->status != m_server.status)
            m_lastStatus = std::chrono::steady_clock::now();
        m_server = *current;
    }
    showRecord(m_server, current != nullptr);
    // The server is asked on every tick, whether or not it is still listed.
    m_requestStatus(m_server);
}

void ServerDetailsPanel::showRecord(const ServerRecord& server, bool listed)
{
    const QString type = server.gameType ? QString::fromStdString(*server.gameType) : tr("unknown");
    const QString ping = server.ping ? tr("%1 ms").arg(*server.ping) : tr("unknown");
    // The record's plain hostname is escaped for the address line, while the coloured name above
    // comes from the info key.
    QString host = QString::fromStdString(server.hostname).toHtmlEscaped();
    m_name->setText(colouredName(infoText(server, "hostname")));
    // Every server-supplied string is HTML-escaped before it goes into the rich-text table, and
    // the map also loses its colour codes.
    m_facts->setText(tr("<table cellspacing=1>"
                        "<tr><td width=76>Address</td><td>%1 &nbsp;(%2)</td></tr>"
                        "<tr><td>Map</td><td>%3</td></tr><tr><td>Type</td><td>%4</td></tr>"
                        "<tr><td>Ping</td><td>%5</td></tr><tr><td>Password</td><td>%6</td></tr></table>")
                         .arg(QString::fromStdString(server.address()), host, QuakeText::plain(infoText(server, "mapname")).toHtmlEscaped(),
                             type.toHtmlEscaped(), ping, server.password ? tr("required") : tr("none")));
    showPlayers(server);
    m_state->setText(stateText(listed));
}

void ServerDetailsPanel::showPlayers(const ServerRecord& server)
{
    // A record with no status shows an empty player list.
    std::vector<StatusPlayer> players = server.status ? server.status->players() : std::vector<StatusPlayer>();
    // Stable, so equal scores keep the status order: scores 5, 12, 5 show as 12, then the two 5s
    // in their original order.
    std::ranges::stable_sort(players, [](const StatusPlayer& a, const StatusPlayer& b) { return a.score > b.score; });
    m_players->setRowCount(static_cast<int>(players.size()));
    for (int row = 0; row < static_cast<int>(players.size()); ++row) {
        const StatusPlayer& player = players[static_cast<std::size_t>(row)];
        // The display text has its colour codes stripped; the decoded raw text goes in RawTextRole
        // for the column's delegate to colour.
        auto* name = item(QuakeText::plain(QuakeText::decode(player.name)), Qt::AlignLeft);
        name->setData(ServerTableModel::RawTextRole, QuakeText::decode(player.name));
        m_players->setItem(row, 0, name);
        m_players->setItem(row, 1, item(player.score));
        // A bot shows a dash instead of its ping.
        m_players->setItem(row, 2, item(player.isBot() ? QVariant(QStringLiteral("–")) : QVariant(player.ping)));
        m_players->setItem(row, 3, item(player.isBot() ? tr("bot") : QString()));
    }
}

QString ServerDetailsPanel::stateText(bool listed) const
{
    // Checked in order: not listed, then silent, then no status yet, then the player count.
    if (!listed)
        return tr("The server no longer answers; it has left the list.");
    const auto silent = std::chrono::steady_clock::now() - m_lastStatus;
    // For example, 4.7 s without a status change is past the 3 s limit and reads "4 s", because
    // duration_cast truncates.
    if (silent > SilenceLimit)
        return tr("The server has not answered for %1 s.").arg(std::chrono::duration_cast<std::chrono::seconds>(silent).count());
    if (!m_server.status)
        return tr("Asking for the players…");
    // %n lets a translation pick the plural form that fits the count.
    return m_server.status->players().empty() ? tr("Nobody plays here now.") : tr("%n players", nullptr, int(m_server.status->players().size()));
}

void ServerDetailsPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape hides the panel, like Close, so the same panel is shown again next time.
    if (event->key() == Qt::Key_Escape)
        hide();
    else
        QWidget::keyPressEvent(event);
}

void ServerDetailsPanel::hideEvent(QHideEvent* event)
{
    // Closed: the server is asked no more.
    m_timer.stop();
    QWidget::hideEvent(event);
}
