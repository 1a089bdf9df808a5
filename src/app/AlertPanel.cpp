#include "app/AlertPanel.h"

#include "app/PlainText.h"
#include "app/SkinPalette.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

AlertPanel::Handler& handler()
{
    static AlertPanel::Handler s_handler;
    return s_handler;
}

QPointer<QWidget>& ownerWindow()
{
    static QPointer<QWidget> s_owner;
    return s_owner;
}

// The active window, else the owner while it is on screen. A window manager hides the
// children of a minimised window with it, so an alert over a minimised owner has none.
QWidget* parentForAlert()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* owner = ownerWindow();
    return owner && owner->isVisible() && !owner->isMinimized() ? owner : nullptr;
}

constexpr qsizetype MaximumShownLines = 15;
constexpr qsizetype MaximumShownCharacters = 600;
constexpr qsizetype LongestUnbrokenRun = 60;

// What the box shows of a message: at most a screenful, with words too long for a line
// given places to break (zero-width spaces), so the box and its buttons stay on screen.
QString shortenedForDisplay(const QString& message, bool* cut)
{
    QString shown = message;
    *cut = false;
    if (shown.size() > MaximumShownCharacters) {
        // Never half a character.
        shown.truncate(shown[MaximumShownCharacters].isLowSurrogate() ? MaximumShownCharacters - 1 : MaximumShownCharacters);
        *cut = true;
    }
    qsizetype lines = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == QLatin1Char('\n') && ++lines == MaximumShownLines) {
            shown.truncate(i);
            *cut = true;
            break;
        }
    }
    if (*cut)
        shown += QChar(0x2026);
    return PlainText::withBreakOpportunities(shown, LongestUnbrokenRun);
}

AlertPanel::Response showMessageBox(const AlertPanel::Request& request)
{
    QMessageBox box(parentForAlert());
    SkinPalette::apply(&box);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(request.title.isEmpty() ? QApplication::applicationDisplayName() : request.title);
    box.setTextFormat(Qt::PlainText);
    bool cut = false;
    box.setText(shortenedForDisplay(request.message, &cut));
    // Nothing is lost: the whole message is a click away, scrollable and plain as well.
    if (cut)
        box.setDetailedText(request.message);
    // Stay above the main window, which floats above normal windows once opened.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QPushButton* defaultButton = box.addButton(request.defaultButton, QMessageBox::AcceptRole);
    box.setDefaultButton(defaultButton);
    QPushButton* escapeButton = defaultButton;
    if (!request.alternateButton.isEmpty()) {
        QPushButton* alternateButton = box.addButton(request.alternateButton, QMessageBox::RejectRole);
        if (!request.escapeChoosesDefault)
            escapeButton = alternateButton;
    }
    box.setEscapeButton(escapeButton);
    box.exec();
    const auto* clicked = box.clickedButton() ? box.clickedButton() : escapeButton;
    return clicked == defaultButton ? AlertPanel::Response::Default : AlertPanel::Response::Alternate;
}

}

AlertPanel::Response AlertPanel::run(const Request& request)
{
    if (handler())
        return handler()(request);
    return showMessageBox(request);
}

void AlertPanel::setOwnerWindow(QWidget* owner)
{
    ownerWindow() = owner;
}

void AlertPanel::setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}
