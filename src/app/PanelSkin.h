#pragma once

class QWidget;

// The look of the program's small panels, after the about panel: the window's tiled
// background picture under a dark veil, warm light text, buttons with a copper rim.
namespace PanelSkin {

// Gives the widget that look: its palette, its style sheet and a background that
// follows the background picture of the preferences.
void apply(QWidget* panel);

}
