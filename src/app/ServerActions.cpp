/*
 * Builds the actions that the server table's context menu offers and carries them out on whatever
 * server the selection callback names. Each action goes to the window with a window-wide shortcut
 * context. The two filter toggles read their checked state from user defaults, apply it to the
 * filter model at once, and write it back on every toggle. Hand-added servers live in an
 * AddedServers object owned by this one, and Remove is re-enabled or disabled on each context-menu
 * event. The details panel is built on first use and reused after that.
 */
#include "app/ServerActions.h"
#include "app/AddServerDialog.h"
#include "app/AddedServers.h"
#include "app/ServerDetailsPanel.h"
#include "app/ServerFilterModel.h"
#include "app/ServerTableModel.h"

#include "platform/UserDefaults.h"
#include "snoop/ServerQueries.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace {

// Builds the address that AddedServers and the status queries work with from the record's ip and
// port.
ServerAddress addressOf(const ServerRecord& server)
{
    return ServerAddress { Ip(server.ip), server.port };
}

}

ServerActions::ServerActions(QWidget* window, ServerTableModel* model, ServerFilterModel* filter, QLabel* countLabel,
    ServerQueries* queries, Selection selection)
    : QObject(window)
    , m_window(window)
    , m_model(model)
    , m_filter(filter)
    , m_queries(queries)
    , m_selection(std::move(selection))
    , m_added(new AddedServers(queries, this))
{
    addAction(tr("Server Details"), &ServerActions::showDetails)->setShortcuts({ QKeySequence(Qt::Key_Space), QKeySequence(tr("Ctrl+I")) });
    addAction(tr("Add Server…"), &ServerActions::addServer);
    // Kept so that the event filter can enable or disable it for the current selection.
    m_removeAction = addAction(tr("Remove Server"), &ServerActions::removeServer);
    addFilter(tr("Hide Empty"), "HideEmptyServers", &ServerFilterModel::setHidesEmpty);
    addFilter(tr("Hide Full"), "HideFullServers", &ServerFilterModel::setHidesFull);
    // The summary is emitted by each filter setter, so the label is already current after the two
    // addFilter calls above.
    connect(m_filter, &ServerFilterModel::summaryChanged, countLabel, &QLabel::setText);
    // The menu asks before it shows: "Remove Server" only for a server added by hand.
    m_window->installEventFilter(this);
}

ServerActions::~ServerActions() = default;

QAction* ServerActions::addAction(const QString& text, auto slot)
{
    auto* action = new QAction(text, m_window);
    // Window context: the shortcut works anywhere in the window, not only while the table has
    // focus.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    m_window->addAction(action);
    return action;
}

void ServerActions::addFilter(const QString& text, const char* key, void (ServerFilterModel::*setter)(bool))
{
    auto* action = new QAction(text, m_window);
    action->setCheckable(true);
    // The stored value is applied before the toggled connection exists, so loading it does not
    // write it straight back.
    action->setChecked(UserDefaults::standardUserDefaults().boolForKey(key));
    (m_filter->*setter)(action->isChecked());
    // The key is captured as a raw pointer, so it must outlive the action; the callers pass string
    // literals.
    connect(action, &QAction::toggled, this, [this, key, setter](bool checked) {
        UserDefaults::standardUserDefaults().setBool(key, checked);
        (m_filter->*setter)(checked);
    });
    m_window->addAction(action);
}

void ServerActions::showDetails()
{
    const std::optional<ServerRecord> server = m_selection();
    if (!server)
        return;
    // Built once as a child of the window; later calls only switch the server it shows.
    if (!m_details) {
        // The panel finds its server again in the current table, so it sees fresh records or
        // learns that the server has left the list.
        auto lookup = [this](const ServerRecord& wanted) -> const ServerRecord* {
            const int row = m_model->rowOfServer(wanted);
            return row < 0 ? nullptr : m_model->serverAt(row);
        };
        // With no queries object, the panel simply gets no status updates.
        auto requestStatus = [this](const ServerRecord& wanted) {
            if (m_queries)
                m_queries->requestStatus(addressOf(wanted));
        };
        m_details = new ServerDetailsPanel(lookup, requestStatus, m_window);
    }
    m_details->showServer(*server);
}

void ServerActions::addServer()
{
    AddServerDialog dialog(m_window);
    // A cancelled dialog adds nothing.
    if (dialog.exec() == QDialog::Accepted)
        m_added->add(*dialog.server());
}

void ServerActions::removeServer()
{
    const std::optional<ServerRecord> server = m_selection();
    // Only a server that AddedServers knows by address is removed; a broadcast-found server, or no
    // selection at all, does nothing.
    if (auto added = server ? m_added->serverAt(addressOf(*server)) : std::nullopt)
        m_added->remove(*added);
}

bool ServerActions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        const std::optional<ServerRecord> server = m_selection();
        // Checked on every context-menu event, so the enabled state matches the selection at the
        // moment the menu opens.
        m_removeAction->setEnabled(server && m_added->serverAt(addressOf(*server)));
    }
    // The event is not consumed here, so the menu still opens.
    return QObject::eventFilter(watched, event);
}
