#pragma once

#include <QPalette>

class QWidget;

// The skin's dark colours (the server table's): embers on soot. The server table wears
// them, and so do the panels and dialogs, so they read as parts of the same program.
// Main thread only.
namespace SkinPalette {

// The palette with the skin's colours put over it; roles the skin does not name keep
// theirs.
QPalette dark(QPalette palette);
// Gives the widget (a panel, an alert, a file dialog) and its children the skin's colours,
// with fields and switch boxes a step lighter than the panel, so they stand out.
void apply(QWidget* widget);

}
