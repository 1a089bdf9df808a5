/*
 * Gives a panel the program's skin. apply() sets a palette whose window brush is the preferences'
 * background picture under a dark translucent layer, with warm light text colours, and adds a
 * style sheet for labels, buttons, line edits, tables, headers and tooltips. The picture is read
 * again on every call, so applying the skin again picks up a changed background.
 */
#include "app/PanelSkin.h"
#include "app/Preferences.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace {

// The colours repeat those set in apply(). The rgba backgrounds let the veiled picture show
// through the widgets.
const char* const styleSheet =
    "QLabel { color: #f4d8a0; background: transparent; }"
    "QPushButton { color: #f4d8a0; background: rgba(0, 0, 0, 140); border: 1px solid #a0602a; border-radius: 4px;"
    " padding: 2px 12px; }"
    "QPushButton:pressed { background: rgba(120, 50, 10, 200); }"
    "QPushButton:default { border-color: #f4cc8c; }"
    "QLineEdit { color: #f4d8a0; background: rgba(0, 0, 0, 160); border: 1px solid #a0602a; border-radius: 3px;"
    " selection-background-color: #a0602a; padding: 2px; }"
    "QTableWidget { color: #f4d8a0; background: rgba(0, 0, 0, 110); border: 1px solid #a0602a; gridline-color: transparent; }"
    "QHeaderView::section { color: #f4cc8c; background: rgba(44, 32, 26, 220); border: none; padding: 1px 4px; }"
    "QToolTip { color: #f4d8a0; background: #2c201a; border: 1px solid #a0602a; }";

QPixmap veiledBackground()
{
    QPixmap tile = QPixmap::fromImage(Preferences::backgroundImage());
    // Without a picture, a plain dark 64 by 64 tile stands in, so the brush is never empty.
    if (tile.isNull()) {
        tile = QPixmap(64, 64);
        tile.fill(QColor(44, 32, 26));
    }
    QPixmap veiled(tile.size());
    veiled.fill(Qt::transparent);
    QPainter painter(&veiled);
    painter.drawPixmap(0, 0, tile);
    // An alpha of 120 out of 255 darkens the picture by a little under half.
    painter.fillRect(veiled.rect(), QColor(0, 0, 0, 120));
    return veiled;
}

}

void PanelSkin::apply(QWidget* panel)
{
    QPalette palette = panel->palette();
    palette.setBrush(QPalette::Window, QBrush(veiledBackground()));
    palette.setColor(QPalette::WindowText, QColor(0xf4, 0xd8, 0xa0));
    palette.setColor(QPalette::Text, QColor(0xf4, 0xd8, 0xa0));
    palette.setColor(QPalette::Base, QColor(0, 0, 0, 110));
    palette.setColor(QPalette::Highlight, QColor(0xa0, 0x60, 0x2a));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QString::fromLatin1(styleSheet));
}
