#pragma once

class QRectF;
class QTableView;

// Whether `table` needs a vertical scroll bar when shown in `frame` (its scroll area's
// geometry): true when fewer whole rows of the default row height fit in what the frame
// leaves below the column header and inside the border than the table has rows.
// Main thread only.
bool needsVerticalScrollerForFrame(const QTableView& table, const QRectF& frame);
