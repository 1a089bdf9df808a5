#include "app/ServerTableModel.h"

#include "app/PlainText.h"
#include "app/QuakeText.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <limits>

namespace {

constexpr qsizetype MaximumToolTipLength = 200;

QString keyText(const ServerRecord& server, const char* key)
{
    return QuakeText::decode(server.valueForKey(key).value_or(std::string()));
}

// Counts a server reports, held to a sane range whatever it sends.
qlonglong keyNumber(const ServerRecord& server, const char* key)
{
    return std::clamp(keyText(server, key).trimmed().toLongLong(), 0LL, 99999LL);
}

// A small padlock in the window's text colour, drawn once.
const QPixmap& lockPixmap()
{
    static const QPixmap lock = [] {
        QPixmap pixmap(10, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor gold(0xf4, 0xcc, 0x8c);
        painter.setPen(QPen(gold, 1.6));
        painter.drawArc(QRectF(2.0, 0.8, 6.0, 7.0), 0, 180 * 16);
        painter.drawLine(QPointF(2.0, 4.3), QPointF(2.0, 6.0));
        painter.drawLine(QPointF(8.0, 4.3), QPointF(8.0, 6.0));
        painter.fillRect(QRectF(0.5, 5.5, 9.0, 6.0), gold);
        return pixmap;
    }();
    return lock;
}

// Bold text is wider: its runs break sooner than the default.
QString escaped(const QString& text)
{
    return PlainText::withBreakOpportunities(text.left(MaximumToolTipLength), 40).toHtmlEscaped();
}

}

ServerTableModel::ServerTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ServerTableModel::setServers(std::vector<ServerRecord> servers)
{
    // Servers answer every sweep with what they said before; a reset would relayout and
    // repaint the whole see-through table each time. Same servers in the same order:
    // only the rows whose contents changed are told, in one signal: the sorting proxy
    // sorts and lays out again once for it, where a signal per row (thousands under a
    // flood) would cost a layout each.
    const bool sameRows = std::equal(m_servers.begin(), m_servers.end(), servers.begin(), servers.end(),
        [](const ServerRecord& a, const ServerRecord& b) { return a.isSameServer(b); });
    if (!sameRows) {
        beginResetModel();
        m_servers = std::move(servers);
        // A new vector: assign() would keep the room of a flood's thousands of rows.
        m_sortValues = decltype(m_sortValues)(m_servers.size());
        endResetModel();
        return;
    }
    int first = -1;
    int last = -1;
    for (std::size_t row = 0; row < servers.size(); ++row) {
        if (m_servers[row] == servers[row])
            continue;
        m_servers[row] = std::move(servers[row]);
        m_sortValues[row] = {};
        last = static_cast<int>(row);
        if (first < 0)
            first = last;
    }
    if (first >= 0)
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

const ServerRecord* ServerTableModel::serverAt(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_servers.size())
        return nullptr;
    return &m_servers[static_cast<std::size_t>(row)];
}

int ServerTableModel::rowOfServer(const ServerRecord& server) const
{
    for (std::size_t row = 0; row < m_servers.size(); ++row) {
        if (m_servers[row].isSameServer(server))
            return static_cast<int>(row);
    }
    return -1;
}

int ServerTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_servers.size());
}

int ServerTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ServerTableModel::data(const QModelIndex& index, int role) const
{
    const ServerRecord* server = serverAt(index.row());
    if (!server || index.column() < 0 || index.column() >= ColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QuakeText::plain(rawText(*server, index.column()));
    case Qt::ToolTipRole:
        return toolTip(*server);
    case Qt::DecorationRole:
        if (index.column() == NameColumn && server->password)
            return lockPixmap();
        return {};
    case RawTextRole:
        return rawText(*server, index.column());
    case SortRole:
        return cachedSortValue(static_cast<std::size_t>(index.row()), index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == PlayersColumn || index.column() == PingColumn)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QString ServerTableModel::rawText(const ServerRecord& server, int column) const
{
    switch (column) {
    case NameColumn:
        return keyText(server, "hostname");
    case MapColumn:
        return keyText(server, "mapname");
    case PlayersColumn:
        return playersText(server);
    case PingColumn:
        return server.ping ? QString::number(std::min<std::int64_t>(*server.ping, 9999)) : QString();
    case AddressColumn:
        return QString::fromStdString(server.address());
    default:
        return {};
    }
}

QString ServerTableModel::playersText(const ServerRecord& server) const
{
    const qlonglong limit = keyNumber(server, "sv_maxclients");
    if (server.bots && *server.bots > 0 && server.humans)
        return QStringLiteral("%1+%2/%3").arg(std::clamp<qlonglong>(*server.humans, 0, 99999)).arg(std::clamp<qlonglong>(*server.bots, 0, 99999)).arg(limit);
    return QStringLiteral("%1/%2").arg(keyNumber(server, "clients")).arg(limit);
}

// The whole row in a few lines. Escaped, so a name that looks like markup is still shown
// as its characters; held to a length a tooltip can show, and wrapped to stay on screen.
QString ServerTableModel::toolTip(const ServerRecord& server) const
{
    QString players = tr("%1 of %2").arg(keyNumber(server, "clients")).arg(keyNumber(server, "sv_maxclients"));
    if (server.humans && server.bots)
        players += tr(" (%1 humans, %2 bots)").arg(*server.humans).arg(*server.bots);
    QStringList lines {
        QStringLiteral("<b>%1</b>").arg(escaped(QuakeText::plain(rawText(server, NameColumn)))),
        tr("Address: %1").arg(escaped(QString::fromStdString(server.address() + "  " + server.hostname))),
        tr("Map: %1").arg(escaped(QuakeText::plain(rawText(server, MapColumn)))),
        tr("Type: %1").arg(server.gameType ? escaped(QString::fromStdString(*server.gameType)) : tr("unknown")),
        tr("Players: %1").arg(players),
        tr("Ping: %1").arg(server.ping ? tr("%1 ms").arg(*server.ping) : tr("unknown")),
    };
    if (server.password)
        lines << tr("Password required");
    return QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(lines.join(QStringLiteral("<br>")));
}

QVariant ServerTableModel::sortValue(const ServerRecord& server, int column) const
{
    switch (column) {
    case PlayersColumn:
        return keyNumber(server, "clients") * 100000 + keyNumber(server, "sv_maxclients");
    case PingColumn:
        // Unknown after every known one.
        return server.ping ? qlonglong(*server.ping) : std::numeric_limits<qlonglong>::max();
    case AddressColumn:
        return (qulonglong(server.ip) << 16) | server.port;
    default:
        return QuakeText::plain(rawText(server, column)).toCaseFolded();
    }
}

const QVariant& ServerTableModel::cachedSortValue(std::size_t row, int column) const
{
    QVariant& value = m_sortValues[row][static_cast<std::size_t>(column)];
    if (!value.isValid())
        value = sortValue(m_servers[row], column);
    return value;
}

QVariant ServerTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return tr("Server");
    case MapColumn:
        return tr("Map");
    case PlayersColumn:
        return tr("Players");
    case PingColumn:
        return tr("Ping");
    case AddressColumn:
        return tr("Address");
    default:
        return {};
    }
}
