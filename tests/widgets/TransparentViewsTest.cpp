// The see-through table: what makeTransparent() changes for each flag, what lands on screen
// over a known background, the header cell's frame, and the scroll bar decision.
#include "widgets/TableViewVELAppKit.h"
#include "widgets/VELTransparentClipView.h"
#include "widgets/VELTransparentImageView.h"
#include "widgets/VELTransparentScrollView.h"
#include "widgets/VELTransparentTableHeaderCell.h"
#include "widgets/VELTransparentTableView.h"

#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Solid colour the scene's parent paints behind the table; pixel checks compare against it to tell
// see-through rows from rows that paint their own Base colour.
const QColor backdrop(20, 60, 200);

// A parent painting a solid colour, holding a table of `rows` empty-text rows of 20 points.
struct Scene {
    // The table is sized to cover the whole 300 x 200 parent, so every grabbed pixel inside it
    // comes from the table or from what shows through it. The model is parented to the table and
    // goes away with it. The parent is shown before any test grabs it or paints into it.
    explicit Scene(int rows)
    {
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, backdrop);
        parent.setPalette(palette);
        parent.resize(300, 200);
        table = new QTableView(&parent);
        table->setGeometry(0, 0, 300, 200);
        model = new QStandardItemModel(rows, 2, table);
        model->setHorizontalHeaderLabels({"Name", "Map"});
        table->setModel(model);
        // Hiding the vertical header lets the viewport start at the table's left edge, so viewport
        // x 150 falls near the middle of the 300-wide table.
        table->verticalHeader()->hide();
        table->verticalHeader()->setDefaultSectionSize(20);
        // With the minimum at 1, the 20-point default is not held up by a larger minimum, so row r
        // starts 20 * r below the first row.
        table->verticalHeader()->setMinimumSectionSize(1);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        parent.show();
    }
    // Adds 10, half a 20-point row, to the row's top. The result is mapped from the viewport to
    // the parent because grabbed images are in parent coordinates; row 1's probe sits 30 below the
    // viewport's top.
    QPoint inRow(int row, int x = 150) const
    {
        return table->viewport()->mapTo(&parent, QPoint(x, table->rowViewportPosition(row) + 10));
    }

    QWidget parent;
    QTableView* table;
    QStandardItemModel* model;
};

// Red, green and blue may each differ by 2, which absorbs rounding from blending; alpha is not
// compared.
bool near(const QColor& actual, const QColor& expected)
{
    return qAbs(actual.red() - expected.red()) <= 2 && qAbs(actual.green() - expected.green()) <= 2
        && qAbs(actual.blue() - expected.blue()) <= 2;
}

QColor bandOver(const QColor& below)
{
    const QColor band = VELTransparentTableView::selectionColor();
    const auto mix = [&](float top, float bottom) { return top * band.alphaF() + bottom * (1 - band.alphaF()); };
    return QColor::fromRgbF(mix(band.redF(), below.redF()), mix(band.greenF(), below.greenF()), mix(band.blueF(), below.blueF()));
}

} // namespace

class TransparentViewsTest : public QObject {
    Q_OBJECT

private slots:
    void flagsChooseWhatIsMadeTransparent_data();
    void flagsChooseWhatIsMadeTransparent();
    void backgroundShowsThroughRowsAndSelectionIsATranslucentBand();
    void tableLeftOpaqueCoversTheBackground();
    void selectedRowPartlyInsideTheDirtyRectangleIsFilledOnlyThere();
    void headerCellIsFramedAndItsTitleInset();
    void clipViewOpacityFollowsItsFlag();
    void imageViewLaysItsPictureAtTheBottomLeftOverWhatIsBehind();
    void sortedColumnShowsItsDirection();
    void needsVerticalScrollerForFrame_data();
    void needsVerticalScrollerForFrame();
};

// Flags are a bit set, and these rows pin down only the values 0, 4 and 7. The value 4 alone turns
// the rows see-through, and 7 turns on corner, header and rows together.
void TransparentViewsTest::flagsChooseWhatIsMadeTransparent_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<bool>("corner");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("rows");
    QTest::newRow("0: only clip and scroll view") << 0u << false << false << false;
    QTest::newRow("4: rows, opaque header") << 4u << false << false << true;
    QTest::newRow("7: everything") << 7u << true << true << true;
}

void TransparentViewsTest::flagsChooseWhatIsMadeTransparent()
{
    QFETCH(quint32, flags);
    QFETCH(bool, corner);
    QFETCH(bool, header);
    QFETCH(bool, rows);
    Scene scene(3);
    QTableView* table = scene.table;
    QWidget* const viewport = table->viewport();
    QHeaderView* const headerView = table->horizontalHeader();
    // A QPointer nulls itself if the old corner is destroyed during makeTransparent. The
    // comparison below then never reads a dangling address, and a replaced corner still counts as
    // new.
    const QPointer<QWidget> oldCorner = table->cornerWidget();

    VELTransparentTableView::makeTransparent(table, flags);

    // Always: the same widgets, now see-through, in their places.
    QCOMPARE(table->viewport(), viewport);
    QCOMPARE(table->horizontalHeader(), headerView);
    QVERIFY(VELTransparentClipView::isMorphed(viewport));
    QVERIFY(!VELTransparentClipView::isOpaque(viewport));
    QVERIFY(VELTransparentScrollView::isMorphed(table));

    // A corner counts only when one exists afterwards and is not the widget that was there before.
    QCOMPARE(table->cornerWidget() != nullptr && table->cornerWidget() != oldCorner, corner);
    QCOMPARE(VELTransparentTableHeaderCell::isMorphed(headerView), header);
    QCOMPARE(VELTransparentClipView::isMorphed(headerView->viewport()), header);
    // The header viewport keeps filling its own background exactly when the header is left opaque.
    QCOMPARE(headerView->viewport()->autoFillBackground(), !header);
    QCOMPARE(VELTransparentTableView::isMorphed(table), rows);
    // See-through rows drop the grid; opaque rows keep it.
    QCOMPARE(table->showGrid(), !rows);
}

void TransparentViewsTest::backgroundShowsThroughRowsAndSelectionIsATranslucentBand()
{
    Scene scene(4);
    // Row 1 is selected before the conversion, so the selection must survive makeTransparent.
    scene.table->selectRow(1);
    VELTransparentTableView::makeTransparent(scene.table, 7);
    // Grabbing the parent renders it with its children, which gives what actually lands over the
    // backdrop.
    const QImage shown = scene.parent.grab().toImage();

    QVERIFY2(near(shown.pixelColor(scene.inRow(0)), backdrop), qPrintable(shown.pixelColor(scene.inRow(0)).name()));
    QVERIFY2(near(shown.pixelColor(scene.inRow(2)), backdrop), qPrintable(shown.pixelColor(scene.inRow(2)).name()));
    QVERIFY2(near(shown.pixelColor(scene.inRow(1)), bandOver(backdrop)), qPrintable(shown.pixelColor(scene.inRow(1)).name()));
    // Below the last row: nothing but the background.
    const QPoint belowRows = scene.table->viewport()->mapTo(&scene.parent, QPoint(150, 4 * 20 + 30));
    // Four rows of 20 end at viewport y 80; y 110 lies 30 points below them and still inside the
    // 200-high table.
    QVERIFY(near(shown.pixelColor(belowRows), backdrop));
}

void TransparentViewsTest::tableLeftOpaqueCoversTheBackground()
{
    Scene scene(2);
    // Value 1 leaves the rows opaque, so the probes must show the table palette's Base colour
    // instead of the backdrop.
    VELTransparentTableView::makeTransparent(scene.table, 1);
    const QImage shown = scene.parent.grab().toImage();
    const QColor base = scene.table->palette().color(QPalette::Base);
    QVERIFY(near(shown.pixelColor(scene.inRow(0)), base));
    QVERIFY(near(shown.pixelColor(scene.inRow(4)), base));
}

void TransparentViewsTest::selectedRowPartlyInsideTheDirtyRectangleIsFilledOnlyThere()
{
    Scene scene(4);
    scene.table->selectRow(1);
    VELTransparentTableView::makeTransparent(scene.table, 4);
    // drawRect is called directly on an image the size of the viewport. The dirty rectangle is
    // therefore exactly the one given, not one widened by a paint event.
    QImage image(scene.table->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const int rowTop = scene.table->rowViewportPosition(1);
    // With rowTop at t, the rectangle spans x 50 to 149 and y t + 5 to t + 64. It cuts row 1 (t to
    // t + 19) below its top five lines and reaches into the rows below.
    const QRect dirty(50, rowTop + 5, 100, 60); // the lower part of row 1 and rows below
    {
        // The painter is closed by its scope before any pixel is read.
        QPainter painter(&image);
        VELTransparentTableView::drawRect(*scene.table, painter, dirty);
    }
    const QColor band = bandOver(Qt::white);
    // The rectangle's top-left pixel and the last pixel of row 1 in its right column must both
    // carry the band. Flag 4 makes the rows see-through, so the band sits over white.
    QVERIFY(near(image.pixelColor(50, rowTop + 5), band));
    QVERIFY(near(image.pixelColor(149, rowTop + 19), band));
    QCOMPARE(image.pixelColor(50, rowTop + 4), QColor(Qt::white));  // above the dirty rectangle
    QCOMPARE(image.pixelColor(49, rowTop + 10), QColor(Qt::white)); // left of it
    // QRect's right edge is left + width - 1 = 149, so x 150 is the first column outside.
    QCOMPARE(image.pixelColor(150, rowTop + 10), QColor(Qt::white)); // right of it
    // Row 2 is unselected and see-through, so nothing is drawn there.
    QCOMPARE(image.pixelColor(100, rowTop + 30), QColor(Qt::white)); // row 2, not selected
}

void TransparentViewsTest::headerCellIsFramedAndItsTitleInset()
{
    Scene scene(1);
    QPalette palette = scene.table->horizontalHeader()->palette();
    palette.setColor(QPalette::ButtonText, Qt::black);
    scene.table->horizontalHeader()->setPalette(palette);
    // A long title cannot fit the 56-point inset, so any paint outside the inset would show that
    // the title is not clipped.
    scene.model->setHorizontalHeaderLabels({"MMMMMMMMMMMMMMM", "Map"});
    QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QRect frame(10, 10, 60, 17);
    {
        QPainter painter(&image);
        VELTransparentTableHeaderCell::drawWithFrame(painter, frame, *scene.table->horizontalHeader(), 0);
    }
    // Shrinking a 60 x 17 frame at 10, 10 by 2 on each side leaves 56 x 13 starting at 12, 12.
    const QRect inset = frame.adjusted(2, 2, -2, -2);
    QCOMPARE(inset.size(), QSize(56, 13));
    bool titleDrawn = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The outline is the frame's one-pixel border. The ring just inside it lies neither on
            // the outline nor in the inset, so it must stay white.
            const bool onOutline = frame.contains(x, y) && !frame.adjusted(1, 1, -1, -1).contains(x, y);
            const bool painted = image.pixel(x, y) != qRgb(255, 255, 255);
            if (onOutline && image.pixel(x, y) != qRgb(0, 0, 0))
                QFAIL(qPrintable(QStringLiteral("outline missing at %1,%2").arg(x).arg(y)));
            if (!onOutline && painted && !inset.contains(x, y))
                QFAIL(qPrintable(QStringLiteral("painted outside the inset at %1,%2").arg(x).arg(y)));
            titleDrawn = titleDrawn || (painted && inset.contains(x, y));
        }
    }
    QVERIFY(titleDrawn);
}

void TransparentViewsTest::clipViewOpacityFollowsItsFlag()
{
    // The window fills its background, which makes it the ancestor expected below once the clip
    // view stops drawing its own.
    QWidget window;
    window.setAutoFillBackground(true);
    auto* clip = new QWidget(&window);
    VELTransparentClipView::morph(clip);
    VELTransparentClipView::setDrawsBackground(clip, false);
    QVERIFY(!VELTransparentClipView::isOpaque(clip));
    QCOMPARE(VELTransparentClipView::opaqueAncestor(clip), &window);
    VELTransparentClipView::setDrawsBackground(clip, true);
    QVERIFY(VELTransparentClipView::isOpaque(clip));
    QCOMPARE(VELTransparentClipView::opaqueAncestor(clip), clip);
}

void TransparentViewsTest::imageViewLaysItsPictureAtTheBottomLeftOverWhatIsBehind()
{
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    // Half-transparent red over white gives about 127 in green and blue, while red stays 255.
    picture.fill(QColor(255, 0, 0, 128));
    VELTransparentImageView view;
    view.resize(30, 30);
    view.setImage(picture);
    QImage shown(30, 30, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::white);
    shown.setPixelColor(5, 25, Qt::transparent); // nothing behind: nothing shows
    // Empty render flags leave out DrawWindowBackground, so only what the view paints itself
    // reaches the image.
    view.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());

    // A 10 x 10 picture laid at the bottom left of a 30 x 30 view covers x 0 to 9 and y 20 to 29.
    QVERIFY(near(shown.pixelColor(0, 29), QColor(255, 127, 127)));
    QVERIFY(near(shown.pixelColor(9, 20), QColor(255, 127, 127)));
    QCOMPARE(shown.pixelColor(0, 19), QColor(Qt::white)); // above the picture
    QCOMPARE(shown.pixelColor(10, 29), QColor(Qt::white)); // right of it
    QCOMPARE(shown.pixelColor(5, 25).alpha(), 0);
}

void TransparentViewsTest::sortedColumnShowsItsDirection()
{
    Scene scene(1);
    QHeaderView* header = scene.table->horizontalHeader();
    // Each call paints column 0's cell into a fresh white 80 x 20 image. Two calls therefore give
    // equal images when nothing about the column's drawing has changed.
    const auto cell = [&] {
        QImage image(80, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        VELTransparentTableHeaderCell::drawWithFrame(painter, QRect(0, 0, 80, 20), *header, 0);
        return image;
    };
    header->setSortIndicatorShown(false);
    const QImage unsorted = cell();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);
    const QImage ascending = cell();
    header->setSortIndicator(0, Qt::DescendingOrder);
    const QImage descending = cell();
    QVERIFY(ascending != unsorted);
    QVERIFY(descending != ascending);
    header->setSortIndicator(1, Qt::AscendingOrder);
    // Moving the indicator to column 1 must return column 0 to exactly the unsorted picture.
    QCOMPARE(cell(), unsorted); // only the sorted column carries the arrow
}

void TransparentViewsTest::needsVerticalScrollerForFrame_data()
{
    // Rows are 17 points tall in every case; frameHeight is the height the table is asked to fit
    // in.
    QTest::addColumn<int>("rows");
    QTest::addColumn<qreal>("frameHeight");
    QTest::addColumn<bool>("withHeader"); // and a border
    QTest::addColumn<bool>("needed");
    // Five rows take 85 points and fit in 100; six take 102 and do not.
    QTest::newRow("5 of 17 fit in 100") << 5 << 100.0 << false << false;
    QTest::newRow("6 rows in 100") << 6 << 100.0 << false << true;
    // A single 17-point row needs more than 16.9, so even a row that would be partly visible asks
    // for a scroller.
    QTest::newRow("partly visible row does not fit") << 1 << 16.9 << false << true;
    QTest::newRow("no rows") << 0 << 0.0 << false << false;
    // The main window's table: 10 rows of 17 would fill 170 points, but the header and
    // the border take their share, and the last row must stay reachable.
    QTest::newRow("header and border take their share") << 9 << 170.0 << true << true;
    // Two rows take 34 points, leaving room for the header and border within 170.
    QTest::newRow("rows that fit below the header") << 2 << 170.0 << true << false;
}

void TransparentViewsTest::needsVerticalScrollerForFrame()
{
    QFETCH(int, rows);
    QFETCH(qreal, frameHeight);
    QFETCH(bool, withHeader);
    QFETCH(bool, needed);
    QTableView table;
    QStandardItemModel model(rows, 1);
    table.setModel(&model);
    // Without a header and with no frame, only the rows themselves count against the height.
    if (!withHeader) {
        table.horizontalHeader()->hide();
        table.setFrameShape(QFrame::NoFrame);
    }
    table.verticalHeader()->setMinimumSectionSize(1);
    table.verticalHeader()->setDefaultSectionSize(17);
    QCOMPARE(::needsVerticalScrollerForFrame(table, QRectF(0, 0, 200, frameHeight)), needed);
}

QTEST_MAIN(TransparentViewsTest)
#include "TransparentViewsTest.moc"
