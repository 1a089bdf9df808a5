/*
 * Paints server-table cells in two passes. First the style draws the cell's background, selection
 * and decoration with the text removed. Then the delegate draws the text itself from RawTextRole.
 * Centre-aligned cells get plain text, elided to fit; other cells are split by QuakeText into
 * coloured runs drawn left to right, each colour adjusted by LegibleColor when the row is
 * selected.
 */
#include "app/ServerTextDelegate.h"

#include "app/LegibleColor.h"
#include "app/QuakeText.h"
#include "app/ServerTableModel.h"

#include <QApplication>
#include <QPainter>

namespace {

QRect textRect(const QStyleOptionViewItem& option)
{
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The text is inset by the style's focus-frame margin plus one pixel on each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return option.rect.adjusted(margin, 0, -margin, 0);
}

// Draws the runs left to right; the run that does not fit is elided and ends the line.
// On the selection band every colour is lifted as far as it takes to stay readable.
void drawRuns(QPainter* painter, const QList<QuakeText::Run>& runs, const QRect& rect, const QStyleOptionViewItem& option)
{
    const QFontMetrics metrics(option.font);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor band = option.palette.color(QPalette::Highlight);
    const auto shown = [&](const QColor& color) { return selected ? LegibleColor::on(band, color) : color; };
    const QColor plainColor = shown(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    int x = rect.left();
    for (const QuakeText::Run& run : runs) {
        // Example: in a 100-pixel rect, runs of 60 and 70 pixels draw the first whole; the second
        // has 40 pixels left, is elided to fit them and stops the loop.
        const int available = rect.right() + 1 - x;
        const int width = metrics.horizontalAdvance(run.text);
        const bool fits = width <= available;
        const QString text = fits ? run.text : metrics.elidedText(run.text, Qt::ElideRight, available);
        // Runs without their own colour use the plain text colour.
        painter->setPen(run.color.isValid() ? shown(run.color) : plainColor);
        painter->drawText(QRect(x, rect.top(), available, rect.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        if (!fits)
            return;
        x += width;
    }
}

}

void ServerTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QString raw = index.data(ServerTableModel::RawTextRole).toString();
    // Cleared so the style paints no text under the coloured runs drawn below.
    background.text.clear();
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    painter->save();
    painter->setFont(background.font);
    // Clipped to the cell, so nothing drawn here reaches the neighbouring cells.
    painter->setClipRect(option.rect);
    QRect rect = textRect(background);
    // The style drew the lock of a password server; the name goes after it.
    if (!background.icon.isNull())
        rect.setLeft(rect.left() + background.decorationSize.width() + 3);
    // The model centres the players and ping columns; those are drawn as one plain string in the
    // normal or highlighted text colour.
    if (background.displayAlignment & Qt::AlignHCenter) {
        const QString plain = QuakeText::plain(raw);
        const bool selected = background.state & QStyle::State_Selected;
        painter->setPen(background.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
            QFontMetrics(background.font).elidedText(plain, Qt::ElideRight, rect.width()));
    } else {
        drawRuns(painter, QuakeText::runs(raw), rect, background);
    }
    painter->restore();
}
