/*
 * Filters the server table by two flags, hide empty and hide full, and reports how many servers
 * are listed and how many the flags hide. Each setter re-runs the filter before it emits the
 * summary, so the count already reflects the new flags.
 */
#include "app/ServerFilterModel.h"
#include "app/ServerTableModel.h"

void ServerFilterModel::setHidesEmpty(bool hides)
{
    m_hidesEmpty = hides;
    invalidateFilter();
    emit summaryChanged(summary());
}

void ServerFilterModel::setHidesFull(bool hides)
{
    m_hidesFull = hides;
    invalidateFilter();
    emit summaryChanged(summary());
}

QString ServerFilterModel::summary() const
{
    const int listed = sourceModel() ? sourceModel()->rowCount() : 0;
    // For example, 10 source rows with 7 passing reads "10 servers, 3 hidden".
    const int hidden = listed - rowCount();
    const QString servers = listed == 1 ? tr("1 server") : tr("%1 servers").arg(listed);
    return hidden == 0 ? servers : tr("%1, %2 hidden").arg(servers).arg(hidden);
}

bool ServerFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const auto* model = qobject_cast<const ServerTableModel*>(sourceModel());
    const ServerRecord* server = model ? model->serverAt(sourceRow) : nullptr;
    // A row with no record, or any row while both flags are off, always passes.
    if (!server || (!m_hidesEmpty && !m_hidesFull))
        return true;
    // A missing key reads as "0", and text that is not a number also parses to 0.
    const auto number = [&](const char* key) { return QString::fromStdString(server->valueForKey(key).value_or("0")).toLongLong(); };
    // Bots fill no one's evening: a server of bots alone counts as empty.
    const qlonglong humans = server->humans ? *server->humans : number("clients");
    if (m_hidesEmpty && humans <= 0)
        return false;
    // Full compares every client, bots included, with sv_maxclients: 8 of 8 is hidden, and a
    // missing sv_maxclients reads as 0, so the server counts as full.
    return !(m_hidesFull && number("clients") >= number("sv_maxclients"));
}
