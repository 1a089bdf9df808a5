#pragma once

class QTableView;

// Remembers the server table's sort column and direction across runs: sorts the table as
// the user left it (a column it no longer has falls back to the first), then stores every
// change the user makes by clicking a column header. Main thread only.
namespace SortMemory {

void restoreAndFollow(QTableView* table);

}
