#include "app/AddServerDialog.h"
#include "app/PanelSkin.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddServerDialog::AddServerDialog(QWidget* parent)
    : QDialog(parent)
    , m_edit(new QLineEdit(this))
    , m_problem(new QLabel(this))
{
    setObjectName(QStringLiteral("addServerDialog"));
    setWindowTitle(tr("Add Server"));
    setFixedWidth(380);
    PanelSkin::apply(this);
    auto* title = new QLabel(tr("Add a server the search cannot reach"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold;"));
    auto* hint = new QLabel(tr("Its address or host name, with :port when not 27960 (for example 10.0.7.3:27970)."), this);
    hint->setWordWrap(true);
    m_edit->setPlaceholderText(QStringLiteral("10.0.7.3:27970"));
    m_edit->setMaxLength(260);
    m_problem->setStyleSheet(QStringLiteral("color: #ff7a5c;"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Add"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textChanged, m_problem, &QLabel::clear);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(title);
    layout->addWidget(hint);
    layout->addWidget(m_edit);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
}

QString AddServerDialog::text() const
{
    return m_edit->text();
}

void AddServerDialog::accept()
{
    if (!server()) {
        m_problem->setText(tr("That is no address or host name (with a port from 1 to 65535)."));
        return;
    }
    QDialog::accept();
}
