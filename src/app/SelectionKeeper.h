#pragma once

#include "app/ServerRecord.h"

#include <QObject>

#include <optional>
#include <vector>

class QSortFilterProxyModel;
class QTableView;
class ServerTableModel;

// Keeps a row of the server table selected whenever the table has rows, so that Play,
// Return and the double click always have a target: the server the user chose, for as
// long as it is listed, else the first row in the table's order. Main thread only.
class SelectionKeeper : public QObject {
    Q_OBJECT
public:
    // Shows `model` in the table through `sorted` (both outlive the keeper).
    SelectionKeeper(QTableView* table, ServerTableModel* model, QSortFilterProxyModel* sorted);

    // Replaces the table's servers; the selection follows the rule above.
    void setServers(std::vector<ServerRecord> servers);
    std::optional<ServerRecord> selectedServer() const;

private:
    void keep();
    void select(int row);
    void userSelected();

    QTableView* m_table;
    ServerTableModel* m_model;
    QSortFilterProxyModel* m_sorted;
    std::optional<ServerRecord> m_chosen;
    // Set while the keeper itself selects, so that it is not taken for the user's choice.
    bool m_selecting = false;
    // Set from a model change's start to its end.
    bool m_modelChanging = false;
};
