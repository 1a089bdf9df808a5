/*
 * Applies the saved sort to a table, then saves each later sort change.
 */
#include "app/SortMemory.h"

#include "app/Preferences.h"

#include <QHeaderView>
#include <QTableView>

void SortMemory::restoreAndFollow(QTableView* table)
{
    QHeaderView* header = table->horizontalHeader();
    int column = Preferences::serverTableSortColumn();
    if (column < 0 || column >= header->count())
        column = 0;
    table->sortByColumn(column, Preferences::serverTableSortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Connected after sorting, so the restore itself is not written back; the table as context
    // ends the connection with the table.
    QObject::connect(header, &QHeaderView::sortIndicatorChanged, table, [](int section, Qt::SortOrder order) {
        Preferences::setServerTableSortColumn(section);
        Preferences::setServerTableSortDescending(order == Qt::DescendingOrder);
    });
}
