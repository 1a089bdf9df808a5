/*
 * Draws a table header's sections as see-through outlined cells. morph installs paintSections on
 * the header's viewport through PaintOverride under variantName, and isMorphed asks with the same
 * name. paintSections walks the sections in visual order and computes each one's rectangle in
 * viewport coordinates. It sends the shown sections that meet the dirty region to drawWithFrame,
 * which outlines the cell and has drawInteriorWithFrame draw the title and, for the sorted column,
 * the arrow.
 */
#include "widgets/VELTransparentTableHeaderCell.h"

#include "widgets/PaintOverride.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {
// morph and isMorphed must use this same key, or isMorphed will not see the installed drawing.
constexpr const char* variantName = "VELTransparentTableHeaderCell";

QRect sectionRect(const QHeaderView& header, int section)
{
    // The position is in viewport coordinates, so it already accounts for scrolling.
    const int position = header.sectionViewportPosition(section);
    const int size = header.sectionSize(section);
    const QRect area = header.viewport()->rect();
    // A horizontal header puts sections side by side at full viewport height; a vertical one
    // stacks them at full width.
    return header.orientation() == Qt::Horizontal ? QRect(position, 0, size, area.height())
                                                  : QRect(0, position, area.width(), size);
}

void paintSections(QWidget& viewport, QPainter& painter, const QPaintEvent& event)
{
    // The viewport's parent is the header, because morph installs on header->viewport().
    const auto& header = static_cast<const QHeaderView&>(*viewport.parentWidget());
    for (int visual = 0; visual < header.count(); ++visual) {
        // Looping over visual positions and mapping them to logical sections draws moved columns
        // where they now stand.
        const int section = header.logicalIndex(visual);
        const QRect frame = sectionRect(header, section);
        if (!header.isSectionHidden(section) && event.region().intersects(frame))
            VELTransparentTableHeaderCell::drawWithFrame(painter, frame, header, section);
    }
}

// The arrow at the right end of the sorted column's cell, drawn as Qt's own header draws
// it; answers where it begins, so the title stops short of it.
int drawSortIndicator(QPainter& painter, const QStyleOptionHeader& label, const QHeaderView& header)
{
    QStyleOptionHeader arrow = label;
    const int size = header.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header);
    // The arrow sits in a box `size` wide at the right edge: with label right at 99 and size 10,
    // it spans x 90 to 99.
    arrow.rect = QRect(label.rect.right() + 1 - size, label.rect.top(), size, label.rect.height());
    // Qt's headers point the arrow down for ascending order.
    arrow.sortIndicator = header.sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                             : QStyleOptionHeader::SortUp;
    header.style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, &painter, &header);
    // The caller ends the label at 88, which leaves column 89 blank before the arrow at 90.
    return arrow.rect.left();
}
} // namespace

QHeaderView* VELTransparentTableHeaderCell::morph(QHeaderView* header)
{
    PaintOverride::install(header->viewport(), variantName, paintSections);
    return header;
}

bool VELTransparentTableHeaderCell::isMorphed(const QHeaderView* header)
{
    return PaintOverride::isInstalled(header->viewport(), variantName);
}

void VELTransparentTableHeaderCell::drawWithFrame(QPainter& painter, const QRect& frame, const QHeaderView& header, int section)
{
    painter.save();
    // Only the pen is set and the brush is cleared, so no background is filled and what lies
    // behind shows through.
    painter.setPen(header.palette().color(QPalette::ButtonText));
    painter.setBrush(Qt::NoBrush);
    // A Qt outline of a w x h rectangle covers w + 1 x h + 1 pixels; this one stays inside.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.restore();
    // For a 100x20 frame at (0,0), the interior is 96x16 at (2,2).
    drawInteriorWithFrame(painter, frame.adjusted(2, 2, -2, -2), header, section);
}

void VELTransparentTableHeaderCell::drawInteriorWithFrame(QPainter& painter, const QRect& frame, const QHeaderView& header, int section)
{
    QStyleOptionHeader option;
    // Takes state, palette, font and direction from the header, so the label looks like Qt's own.
    option.initFrom(&header);
    option.rect = frame;
    option.section = section;
    option.orientation = header.orientation();
    // With no model, the label gets no title.
    if (const QAbstractItemModel* model = header.model()) {
        option.text = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
        const QVariant alignment = model->headerData(section, header.orientation(), Qt::TextAlignmentRole);
        // The model's alignment for the section, else the header's default.
        option.textAlignment = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : header.defaultAlignment();
    }
    painter.save();
    // The clip keeps a long title from spilling over the outline.
    painter.setClipRect(frame, Qt::IntersectClip);
    if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
        option.rect.setRight(drawSortIndicator(painter, option, header) - 2);
    // CE_HeaderLabel draws only the text, with no section background.
    header.style()->drawControl(QStyle::CE_HeaderLabel, &option, &painter, &header);
    painter.restore();
}
