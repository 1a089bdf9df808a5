/*
 * Builds the dark skin by writing fixed colours over a given palette. dark sets the colour roles
 * for every colour group, then overrides the disabled text roles. apply runs dark on a widget's
 * own palette, gives it a lighter Base and sets it on the widget.
 */
#include "app/SkinPalette.h"

#include <QWidget>

namespace {

const QColor Soot(18, 13, 11);
const QColor Ash(30, 22, 17);
const QColor Bone(236, 226, 206);
const QColor Ember(140, 58, 12);
const QColor Glow(255, 244, 224);
const QColor Cinder(44, 32, 26);
const QColor Flame(244, 204, 140);
const QColor Smoke(120, 104, 90);
// Fields and the boxes of switches in panels: a step above the soot, so they show.
const QColor Peat(58, 42, 33);

}

QPalette SkinPalette::dark(QPalette palette)
{
    palette.setColor(QPalette::Base, Soot);
    palette.setColor(QPalette::AlternateBase, Ash);
    palette.setColor(QPalette::Text, Bone);
    palette.setColor(QPalette::Highlight, Ember);
    palette.setColor(QPalette::HighlightedText, Glow);
    palette.setColor(QPalette::Button, Cinder);
    palette.setColor(QPalette::ButtonText, Flame);
    palette.setColor(QPalette::Window, Soot);
    palette.setColor(QPalette::WindowText, Flame);
    // Bevels and frames of the styles, derived from the button colour as Qt would.
    palette.setColor(QPalette::Light, Cinder.lighter(150));
    palette.setColor(QPalette::Midlight, Cinder.lighter(125));
    palette.setColor(QPalette::Mid, Cinder.darker(130));
    palette.setColor(QPalette::Dark, Cinder.darker(200));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::ToolTipBase, Cinder);
    palette.setColor(QPalette::ToolTipText, Flame);
    palette.setColor(QPalette::PlaceholderText, Smoke);
    palette.setColor(QPalette::BrightText, Glow);
    palette.setColor(QPalette::Link, Flame);
    // These come after the roles are set for all groups, which would otherwise overwrite them;
    // disabled text turns the same grey as placeholders.
    for (const QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, Smoke);
    return palette;
}

void SkinPalette::apply(QWidget* widget)
{
    QPalette palette = dark(widget->palette());
    // Only Base differs from dark: fields and switch boxes on panels get Peat instead of Soot.
    palette.setColor(QPalette::Base, Peat);
    widget->setPalette(palette);
}
