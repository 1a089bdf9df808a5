#pragma once

#include "snoop/AddedServer.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

// Asks for a server the broadcast cannot reach: an address or a host name, with
// ":port" when it is not 27960. In the look of the about panel. Main thread only.
class AddServerDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddServerDialog(QWidget* parent = nullptr);

    // What was typed, once accepted.
    std::optional<AddedServer> server() const { return AddedServer::parse(text().toStdString()); }
    QString text() const;

    void accept() override;

private:
    QLineEdit* m_edit;
    QLabel* m_problem;
};
