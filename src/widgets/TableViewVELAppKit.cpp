#include "widgets/TableViewVELAppKit.h"

#include <QHeaderView>
#include <QRectF>
#include <QTableView>

#include <cmath>

namespace {

// What of the frame the rows do not get: the column header, as the table lays it out, and
// the scroll area's border above and below. Counting only the rows would leave the last
// row cut off by the edge with no scroll bar to reach it.
float heightBesidesRows(const QTableView& table)
{
    float height = static_cast<float>(2 * table.frameWidth());
    const QHeaderView* header = table.horizontalHeader();
    if (header && !header->isHidden())
        height += static_cast<float>(std::max(header->minimumHeight(), header->sizeHint().height()));
    return height;
}

}

bool needsVerticalScrollerForFrame(const QTableView& table, const QRectF& frame)
{
    const int rows = table.model() ? table.model()->rowCount(table.rootIndex()) : 0;
    const float rowHeight = static_cast<float>(table.verticalHeader()->defaultSectionSize());
    if (rowHeight <= 0.0f)
        return rows > 0;
    // Truncated toward zero, as the scroll bar decision always was: a partly visible row
    // does not count as fitting.
    const float rowsHeight = static_cast<float>(frame.height()) - heightBesidesRows(table);
    const float fitting = std::trunc(std::max(rowsHeight, 0.0f) / rowHeight);
    return fitting < static_cast<float>(rows);
}
