#pragma once

#include "app/ServerRecord.h"

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QTableWidget;

// A server's details, in the look of the about panel: its name in colour, address, map,
// type, ping, password, and its players (name in colour, score, ping, bot mark) by
// score. While open it asks the server for its status about once a second (well within
// the server's limit of about ten questions a second from one address) and says when
// the server stops answering. Escape or Close hides it. Main thread only.
class ServerDetailsPanel : public QWidget {
    Q_OBJECT
public:
    // The server as the table has it now (null once it is no longer listed), and the
    // way to ask a server for its status.
    using Lookup = std::function<const ServerRecord*(const ServerRecord&)>;
    using StatusRequest = std::function<void(const ServerRecord&)>;

    static constexpr std::chrono::seconds RefreshInterval { 1 };
    // Three questions unanswered: the server is silent, not merely slow.
    static constexpr std::chrono::seconds SilenceLimit { 3 };

    ServerDetailsPanel(Lookup lookup, StatusRequest requestStatus, QWidget* parent = nullptr);

    void showServer(const ServerRecord& server);
    const ServerRecord& server() const { return m_server; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void showRecord(const ServerRecord& server, bool listed);
    void showPlayers(const ServerRecord& server);
    QString stateText(bool listed) const;

    Lookup m_lookup;
    StatusRequest m_requestStatus;
    ServerRecord m_server;
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_lastStatus;
    QLabel* m_name;
    QLabel* m_facts;
    QLabel* m_state;
    QTableWidget* m_players;
};
