#pragma once

#include <QSortFilterProxyModel>

// The table's sorted view, which may leave out the servers nobody plays on ("Hide
// Empty") and those with no free slot ("Hide Full"). Main thread only.
class ServerFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setHidesEmpty(bool hides);
    void setHidesFull(bool hides);
    bool hidesEmpty() const { return m_hidesEmpty; }
    bool hidesFull() const { return m_hidesFull; }

    // "3 servers", or "3 servers, 2 hidden" when the filters leave some out.
    QString summary() const;

signals:
    void summaryChanged(const QString& summary);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool m_hidesEmpty = false;
    bool m_hidesFull = false;
};
