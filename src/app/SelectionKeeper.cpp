#include "app/SelectionKeeper.h"

#include "app/ServerTableModel.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>
#include <QTableView>

SelectionKeeper::SelectionKeeper(QTableView* table, ServerTableModel* model, QSortFilterProxyModel* sorted)
    : QObject(table)
    , m_table(table)
    , m_model(model)
    , m_sorted(sorted)
{
    // While rows come and go the view moves the selection by itself, which is not the
    // user's choice. Heard before the view hears of the change: connected before it is.
    const auto changing = [this] { m_modelChanging = true; };
    connect(sorted, &QAbstractItemModel::layoutAboutToBeChanged, this, changing);
    connect(sorted, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
    connect(sorted, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
    connect(sorted, &QAbstractItemModel::modelAboutToBeReset, this, changing);
    table->setModel(sorted);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SelectionKeeper::userSelected);
    // A click on the row selected already is a choice too.
    connect(table, &QAbstractItemView::pressed, this, &SelectionKeeper::userSelected);
    // A new sort order puts another server first; a filter hides or shows rows.
    connect(sorted, &QAbstractItemModel::layoutChanged, this, &SelectionKeeper::keep);
    connect(sorted, &QAbstractItemModel::rowsInserted, this, &SelectionKeeper::keep);
    connect(sorted, &QAbstractItemModel::rowsRemoved, this, &SelectionKeeper::keep);
    connect(sorted, &QAbstractItemModel::modelReset, this, &SelectionKeeper::keep);
}

void SelectionKeeper::setServers(std::vector<ServerRecord> servers)
{
    m_model->setServers(std::move(servers));
    keep();
}

std::optional<ServerRecord> SelectionKeeper::selectedServer() const
{
    const QItemSelectionModel* selection = m_table->selectionModel();
    const QModelIndexList rows = selection ? selection->selectedRows() : QModelIndexList();
    if (rows.isEmpty())
        return std::nullopt;
    const ServerRecord* server = m_model->serverAt(m_sorted->mapToSource(rows.first()).row());
    if (!server)
        return std::nullopt;
    return *server;
}

void SelectionKeeper::keep()
{
    m_modelChanging = false;
    if (m_chosen) {
        const int row = m_model->rowOfServer(*m_chosen);
        if (row < 0) {
            m_chosen.reset();
        } else if (const QModelIndex shown = m_sorted->mapFromSource(m_model->index(row, 0)); shown.isValid()) {
            select(shown.row());
            return;
        } // hidden by a filter: still the choice once it shows again
    }
    select(m_sorted->rowCount() > 0 ? 0 : -1);
}

void SelectionKeeper::select(int row)
{
    if (row < 0)
        return;
    QScopedValueRollback selecting(m_selecting, true);
    const QModelIndex index = m_sorted->index(row, 0);
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void SelectionKeeper::userSelected()
{
    if (m_selecting || m_modelChanging)
        return;
    if (const auto selected = selectedServer())
        m_chosen = selected;
}
