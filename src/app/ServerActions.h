#pragma once

#include <QObject>

#include <functional>
#include <optional>

class AddedServers;
class QAction;
class QLabel;
class QTableView;
class QWidget;
class ServerDetailsPanel;
class ServerFilterModel;
class ServerQueries;
class ServerRecord;
class ServerTableModel;

// What the table's context menu adds beside playing: "Server Details" (also Space and
// Ctrl+I), "Add Server…" and "Remove Server" for servers the broadcast cannot reach, and
// the remembered filters "Hide Empty" and "Hide Full". The actions go to the window in
// that order, ahead of whatever it gets next. Main thread only.
class ServerActions : public QObject {
    Q_OBJECT
public:
    using Selection = std::function<std::optional<ServerRecord>()>;

    // queries may be null (an engine that sends nothing): then nothing is asked.
    ServerActions(QWidget* window, ServerTableModel* model, ServerFilterModel* filter, QLabel* countLabel,
        ServerQueries* queries, Selection selection);
    ~ServerActions() override;

    void showDetails();
    void addServer();
    void removeServer();
    ServerDetailsPanel* detailsPanel() const { return m_details; }
    AddedServers* addedServers() const { return m_added; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addAction(const QString& text, auto slot);
    void addFilter(const QString& text, const char* key, void (ServerFilterModel::*setter)(bool));
    void followSelection();

    QWidget* m_window;
    ServerTableModel* m_model;
    ServerFilterModel* m_filter;
    ServerQueries* m_queries;
    Selection m_selection;
    AddedServers* m_added;
    ServerDetailsPanel* m_details = nullptr;
    QAction* m_removeAction = nullptr;
};
