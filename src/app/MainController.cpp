/*
 * Runs the main window. It builds the borderless skinned window from the form, wires buttons and
 * shortcuts, and shows the registry's servers through a table model, a sorting filter model and a
 * selection keeper. A one-second timer drives pollMyself. Each tick shows queued exceptions,
 * follows preference changes, restarts a pending search and ages the registry; it reloads the
 * table only after the engine's notification has set m_gotStuff. Play suspends the engine and the
 * registry, runs the game and then restarts both. awakeFromNib must run before the first tick,
 * because the tick uses the model and the selection keeper that it creates.
 */
#include "app/MainController.h"

#include "app/AlertPanel.h"
#include "app/AppController.h"
#include "app/BarberPole.h"
#include "app/DiscoveryEngine.h"
#include "app/ModalWait.h"
#include "app/PictureButton.h"
#include "app/Preferences.h"
#include "app/SelectionKeeper.h"
#include "app/ServerActions.h"
#include "app/ServerFilterModel.h"
#include "app/ServerRegistry.h"
#include "app/ServerTableModel.h"
#include "app/ServerTextDelegate.h"
#include "app/SkinPalette.h"
#include "app/SortMemory.h"
#include "artwork/EmbeddedPictures.h"
#include "artwork/HarkenerIcon.h"
#include "platform/Exception.h"
#include "platform/NotificationCenter.h"
#include "ui_MainWindow.h"
#include "widgets/TableViewVELAppKit.h"
#include "widgets/VELBorderLessWindow.h"
#include "widgets/VELTransparentTableView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int TickMilliseconds = 1000;
// The speed range that followSpeed clamps the preference into.
constexpr int SlowestSpeed = -1;
constexpr int FastestSpeed = 2;

double barberPoleDelay(const DiscoveryEngine& engine)
{
    // A third of the poll time-out, in seconds: a 500 ms poll gives 500 × 0.33 / 1000 = 0.165 s
    // per stripe step.
    return engine.psychologicalFrequency() * 0.33 / 1000.0;
}

int registryTimeoutSeconds(const DiscoveryEngine& engine)
{
    // Rounds milliseconds to the nearest second: 2499 gives 2 and 2500 gives 3.
    return (engine.smartTimeoutValueMs() + 500) / 1000;
}

}

MainController::MainController(std::unique_ptr<DiscoveryEngine> engine, ServerRegistry& registry, AppController* parent)
    : WindowController(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
    , m_icon(std::make_unique<HarkenerIcon>())
    , m_woodstock(std::move(engine))
    , m_registry(registry)
{
    // The notification can arrive on the engine thread, so the handler only sets an atomic flag;
    // the next tick reads it on the main thread.
    NotificationCenter::defaultCenter().addObserver(this, "ServerManagerChanged",
        [this](const Notification&) { serverManagerChanged(); });

    // The window has no Qt parent; the destructor deletes it.
    auto* window = new VELBorderLessWindow();
    m_ui->setupUi(window);
    setWindow(window);
    // The filter turns the window's close into the quit prompt and reacts to minimising done by
    // the window system.
    window->installEventFilter(this);

    connect(m_ui->playButton, &QAbstractButton::clicked, this, &MainController::pushPlay);
    connect(m_ui->suspendButton, &QAbstractButton::clicked, this, &MainController::pushSuspend);
    // Suspend and resume share one handler, which toggles on whether the engine thread is alive.
    connect(m_ui->resumeButton, &QAbstractButton::clicked, this, &MainController::pushSuspend);
    connect(m_ui->closeButton, &QAbstractButton::clicked, this, &MainController::pushClose);
    connect(m_ui->miniButton, &QAbstractButton::clicked, this, &MainController::pushMiniaturize);
    connect(m_ui->moreButton, &QAbstractButton::clicked, this, &MainController::pushMore);

    // Started only in applicationDidFinishLaunching.
    m_timer.setInterval(TickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &MainController::pollMyself);
}

MainController::~MainController()
{
    // Waits for a notification in flight on the engine thread before the flag goes.
    NotificationCenter::defaultCenter().removeObserver(this);
    delete window();
}

QTableView* MainController::tableView() const
{
    return m_ui->tableview;
}

void MainController::awakeFromNib()
{
    // setUpActions needs the models that setUpTable creates, so this order holds.
    buildViewTree();
    setUpTable();
    setUpActions();
    // Resume sits exactly over suspend; displayRunStatusInButton decides which one is see-through
    // and which one shows.
    m_ui->resumeButton->setGeometry(m_ui->suspendButton->geometry());
    m_ui->resumeButton->setEnabled(false);
    m_ui->resumeButton->setTransparent(true);
    resetVisuals();
    displayRunStatusInButton();
}

void MainController::reorderView(QWidget* view, QWidget* target, QPoint offset)
{
    // Keeps the view's place on screen inside a target whose origin lies at offset: a view at (30,
    // 40) with offset (10, 10) lands at (20, 30).
    const QRect frame = view->geometry().translated(-offset);
    const bool shown = !view->isHidden();
    view->setParent(target);
    view->setGeometry(frame);
    // setParent hides a widget, so the earlier shown state is restored explicitly.
    view->setVisible(shown);
}

void MainController::buildViewTree()
{
    QWidget* frameView = m_ui->windowFrameView;
    const QRect frame = frameView->geometry();
    const std::initializer_list<QWidget*> controls { m_ui->moveButton, m_ui->closeButton, m_ui->miniButton,
        m_ui->mainBox, m_ui->moreBox };
    for (QWidget* view : controls)
        reorderView(view, frameView, frame.topLeft());
    frameView->move(0, 0);
    // The background view sits one pixel inside the frame on every side.
    m_ui->bottomView->setGeometry(1, 1, frame.width() - 2, frame.height() - 2);

    auto* contentView = new QWidget();
    contentView->setObjectName(QStringLiteral("contentView"));
    contentView->setGeometry(0, 0, frame.width(), frame.height());
    m_ui->bottomView->setParent(contentView);
    m_ui->bottomView->show();
    // The frame view is added after the background view, so it stacks above it.
    frameView->setParent(contentView);
    frameView->show();
    static_cast<VELBorderLessWindow*>(window())->setContentView(contentView);

    // The window takes the frame's size and is centred on the primary screen's usable area;
    // without a screen it stays where it is.
    window()->setFixedSize(frame.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(0, 0), frame.size());
        placed.moveCenter(screen->availableGeometry().center());
        window()->move(placed.topLeft());
    }
}

void MainController::setUpTable()
{
    m_model = new ServerTableModel(this);
    m_sortedModel = new ServerFilterModel(this);
    m_sortedModel->setSourceModel(m_model);
    // Sorting uses the model's sort role rather than the displayed text.
    m_sortedModel->setSortRole(ServerTableModel::SortRole);
    QTableView* table = m_ui->tableview;
    m_selectionKeeper = new SelectionKeeper(table, m_model, m_sortedModel);
    table->setItemDelegate(new ServerTextDelegate(table));
    table->setSortingEnabled(true);
    SortMemory::restoreAndFollow(table);
    QHeaderView* header = table->horizontalHeader();
    // The name column takes whatever width the fixed pixel widths of the other columns leave.
    header->setSectionResizeMode(ServerTableModel::NameColumn, QHeaderView::Stretch);
    header->resizeSection(ServerTableModel::MapColumn, 84);
    header->resizeSection(ServerTableModel::PlayersColumn, 56);
    header->resizeSection(ServerTableModel::PingColumn, 34);
    header->resizeSection(ServerTableModel::AddressColumn, 124);
    // Dark rows in the skin's colours: where the table is not see-through it still belongs
    // to the window, and server names' colours stay legible.
    table->setPalette(SkinPalette::dark(table->palette()));
    // Down and Return work at once, without a click into the list first.
    table->setFocus();
    table->setShowGrid(false);
    // Alternate rows paint their own background, which see-through rows must not have.
    table->setAlternatingRowColors(!Preferences::transparentTableRows());
    // A double-click plays the row, the same as Return.
    connect(table, &QAbstractItemView::doubleClicked, this, &MainController::pushPlay);
    // The corner view is always replaced; the header and rows become see-through only when the
    // preferences ask for it.
    quint32 flags = VELTransparentTableView::ReplaceCornerView;
    if (Preferences::transparentHeaderView())
        flags |= VELTransparentTableView::TransparentHeader;
    if (Preferences::transparentTableRows())
        flags |= VELTransparentTableView::TransparentRows;
    VELTransparentTableView::makeTransparent(table, flags);
}

void MainController::setUpActions()
{
    // ServerActions receives a callback, so it reads the selection at the moment it acts rather
    // than when it is created.
    m_serverActions = new ServerActions(window(), m_model, m_sortedModel, m_ui->statusLabel, m_woodstock->queries(),
        [this] { return selectedServer(); });
    auto* app = qobject_cast<AppController*>(parentController());
    auto addAction = [this](const QString& text, const QKeySequence& shortcut, auto slot) {
        auto* action = new QAction(text, window());
        action->setShortcut(shortcut);
        // Application-wide, so the shortcuts also work while another of the program's windows has
        // focus.
        action->setShortcutContext(Qt::ApplicationShortcut);
        connect(action, &QAction::triggered, this, slot);
        window()->addAction(action);
    };
    // Without an AppController parent, About and Preferences are not offered.
    if (app) {
        addAction(tr("About Harkener…"), QKeySequence(Qt::Key_F1), [app] { app->pushAbout(); });
        addAction(tr("Preferences…"), QKeySequence(tr("Ctrl+,")), [app] { app->pushPreferences(); });
    }
    // Built by hand because it carries two shortcuts and keeps the default window shortcut
    // context.
    auto* play = new QAction(tr("Play"), window());
    play->setShortcuts({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) });
    connect(play, &QAction::triggered, this, &MainController::pushPlay);
    // First in the context menu: what the selected row is for.
    window()->insertAction(window()->actions().value(0), play);
    // Spelled out: the platform's standard Quit key is empty on some desktops.
    addAction(tr("Quit"), QKeySequence(tr("Ctrl+Q")), [this] { windowShouldClose(); });
    // The context menu lists the window's actions, Play first.
    window()->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void MainController::resetVisuals()
{
    m_ui->windowFrameView->setImage(BigWindow3TiffSharedImage());
    // setBackImage also tells the barber pole that what lies under it changed.
    setBackImage(Preferences::backgroundImage());
    m_ui->bottomView->setImage(m_backImage);
    m_ui->closeButton->setImage(CloserNormalTiffSharedImage());
    m_ui->closeButton->setAlternateImage(CloserPressedTiffSharedImage());
    m_ui->miniButton->setImage(MiniNormalTiffSharedImage());
    m_ui->miniButton->setAlternateImage(MiniPressedTiffSharedImage());
    m_ui->playButton->setImage(PlayTiffSharedImage());
    m_ui->playButton->setAlternateImage(PlayPressedTiffSharedImage());
    m_ui->suspendButton->setImage(SuspendTiffSharedImage());
    m_ui->resumeButton->setImage(ResumeTiffSharedImage());
}

void MainController::applicationDidFinishLaunching()
{
    m_ui->moreButton->setChecked(false);
    pushMore();
    // The starting window state comes from the preferences.
    if (Preferences::startsIconized())
        iconize();
    else
        deiconize();
    // The timer is started before the engine, so the first second's results are picked up.
    m_timer.start();
    // The first sweep already runs at the user's speed.
    followSpeed();
    m_woodstock->snoop();
    m_registry.setTimeout(registryTimeoutSeconds(*m_woodstock));
    // The display shows the running search now, not only at the first tick.
    displayRunStatusInButton();
}

void MainController::pollMyself()
{
    // Alerts, dialogs and games run nested event loops; a tick inside them would show
    // alerts over alerts or open the window while the game runs.
    if (m_busy || QApplication::activeModalWidget())
        return;
    // Restores m_busy on every return below, so a nested loop opened during this tick skips the
    // ticks that arrive inside it.
    QScopedValueRollback busy(m_busy, true);
    auto* app = qobject_cast<AppController*>(parentController());
    if (app) {
        // Exceptions posted from other threads are shown here; if one ended the application, the
        // rest of the tick is skipped.
        app->handlePendingExceptions();
        if (app->isTerminating())
            return;
    }
    followPreferences();
    // A restart that Play could not do while the old thread wound down is retried on each tick
    // until the thread is gone.
    if (m_restartPending && !m_woodstock->isRunning()) {
        m_restartPending = false;
        m_woodstock->snoop();
    }
    displayRunStatusInButton();
    // Called on every tick, whether or not new servers came in.
    m_registry.timeout();
    // exchange clears the flag in one step, so a notification that arrives during the reload sets
    // it again for the next tick and is not lost.
    if (!m_gotStuff.exchange(false))
        return;
    reloadTable();
    const std::size_t count = m_model->servers().size();
    // The previous tick's count is compared before it is replaced, so the rule sees whether the
    // list grew.
    applyAutoOpenRule(count, Preferences::autoOpen());
    m_nEntries = count;
}

void MainController::followPreferences()
{
    const QImage background = Preferences::backgroundImage();
    // cacheKey compares image identity rather than pixels, so an image loaded anew from the
    // preferences is always taken.
    if (background.cacheKey() != m_backImage.cacheKey())
        setBackImage(background);
    // The speed is followed only while the thread is alive; setSnoopSpeed answers false when the
    // speed did not change, and then nothing else is touched.
    if (m_woodstock->isRunning())
        followSpeed();
}

void MainController::followSpeed()
{
    // A hand-edited speed outside the engine's range would fail every second; the
    // nearest speed the engine knows is what the user meant.
    const int speed = std::clamp(Preferences::pollSpeed(), SlowestSpeed, FastestSpeed);
    if (!m_woodstock->setSnoopSpeed(speed))
        return;
    m_ui->barberPole->setAnimationDelay(barberPoleDelay(*m_woodstock));
    m_registry.setTimeout(registryTimeoutSeconds(*m_woodstock));
}

void MainController::serverManagerChanged()
{
    m_gotStuff.store(true);
}

void MainController::reloadTable()
{
    m_selectionKeeper->setServers(m_registry.snapshot());
    QTableView* table = m_ui->tableview;
    // The scroll bar is either always on or always off, decided from the table's current frame.
    const bool needsScroller = needsVerticalScrollerForFrame(*table, QRectF(table->geometry()));
    table->setVerticalScrollBarPolicy(needsScroller ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_ui->statusLabel->setText(m_sortedModel->summary());
}

void MainController::applyAutoOpenRule(std::size_t count, int autoOpen)
{
    // Mode 0 opens the window when the list grows and minimises it again when the list empties,
    // but only if the rule itself opened it and the user has not minimised it since. Example: from
    // 3 to 5 servers opens it; a later drop to 0 minimises it. Mode 1 opens a minimised window on
    // every reload; any other value does nothing.
    if (autoOpen == 0) {
        if (count == 0 && m_autoOpened && !isMiniaturized()) {
            m_autoOpened = false;
            iconize();
        } else if (count > m_nEntries) {
            m_autoOpened = true;
            if (isMiniaturized())
                deiconize();
        }
    } else if (autoOpen == 1) {
        if (isMiniaturized())
            deiconize();
    }
}

void MainController::displayRunStatusInButton()
{
    PictureButton* suspendButton = m_ui->suspendButton;
    PictureButton* resumeButton = m_ui->resumeButton;
    // The see-through button is the hidden one; swapping only when the state changes keeps the
    // barber pole from restarting on every tick.
    const bool suspendVisible = !suspendButton->isTransparent();
    if (m_woodstock->isVirtuallyRunning()) {
        m_icon->setSnooping(true);
        if (!suspendVisible) {
            resumeButton->setTransparent(true);
            suspendButton->setTransparent(false);
            m_ui->barberPole->startAnimation();
            m_ui->barberPole->setAnimationDelay(barberPoleDelay(*m_woodstock));
        }
    } else {
        m_icon->setSnooping(false);
        if (suspendVisible) {
            suspendButton->setTransparent(true);
            resumeButton->setTransparent(false);
            m_ui->barberPole->stopAnimation();
        }
    }
    // A thread that is winding down cannot be controlled, so both buttons are disabled until it
    // ends.
    const bool controllable = !m_woodstock->isUncontrollable();
    resumeButton->setEnabled(controllable);
    suspendButton->setEnabled(controllable);
    const bool anyServer = m_registry.count() != 0;
    // Play is enabled, and the icon glows, only when the registry holds at least one server.
    m_ui->playButton->setEnabled(anyServer);
    m_icon->setGlowing(anyServer);
    updateMiniwindowImage();
}

void MainController::updateMiniwindowImage()
{
    // The icon hands out the same picture until its state changes; only then is the
    // window system told.
    const QImage& image = m_icon->image();
    if (image.cacheKey() == m_miniwindowImageKey)
        return;
    m_miniwindowImageKey = image.cacheKey();
    window()->setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

void MainController::pushSuspend()
{
    // Clears a queued restart, so a suspend is not undone by the next tick.
    m_restartPending = false;
    // Toggles on whether the thread is alive; when resuming, the registry starts again before the
    // engine.
    if (m_woodstock->isRunning()) {
        m_woodstock->suspend();
        m_registry.suspend();
    } else {
        m_registry.resume();
        m_woodstock->snoop();
    }
    displayRunStatusInButton();
}

std::optional<ServerRecord> MainController::selectedServer() const
{
    // Empty before setUpTable has created the keeper.
    return m_selectionKeeper ? m_selectionKeeper->selectedServer() : std::nullopt;
}

QString MainController::launchPath() const
{
    // Returned as stored unless it is a bundle: "./quake3" must not become a PATH lookup.
    const QString path = Preferences::q3TestPath();
    QString bundle = path;
    // Trailing slashes are dropped, but at least one character is always kept, so "/" stays "/".
    while (bundle.size() > 1 && bundle.endsWith(QLatin1Char('/')))
        bundle.chop(1);
    const QFileInfo info(bundle);
    if (info.suffix() != QLatin1String("app"))
        return path;
    // A bundle resolves to the program inside it: "/Games/Quake3.app/" gives
    // "/Games/Quake3.app/Quake3".
    return bundle + QLatin1Char('/') + info.completeBaseName();
}

void MainController::pushPlay()
{
    const QString path = launchPath();
    auto* app = qobject_cast<AppController*>(parentController());
    // With no path, the user is sent to the game location in the preferences.
    if (path.isEmpty()) {
        AlertPanel::run({ {}, QStringLiteral("Can't open Quake3 Arena. Check path in preferences."), QStringLiteral("OK"), {} });
        if (app)
            app->pushPreferencesAtGameLocation();
        return;
    }
    const std::optional<ServerRecord> server = selectedServer();
    // A server that has left the registry since it was selected is not played.
    if (!server || !m_registry.contains(*server))
        return;
    // Holds ticks off while the programs run in nested event loops.
    QScopedValueRollback busy(m_busy, true);
    m_woodstock->suspend();
    m_registry.suspend();
    // The game is told to connect to the selected server's address.
    const QStringList arguments { QStringLiteral("+connect"), QString::fromStdString(server->address()) };
    iconize();
    // The optional auto-start program runs first, with the same arguments, and only when its path
    // is non-empty.
    if (const auto autoStart = Preferences::autoStartPath(); autoStart && !autoStart->isEmpty())
        startTaskForExecutable(*autoStart, arguments);
    // "Abort" on the auto-start program's failure ends the application, not only Play.
    if (app && app->isTerminating())
        return;
    startTaskForExecutable(path, arguments);
    restartSearchAfterPlay();
}

void MainController::restartSearchAfterPlay()
{
    auto* app = qobject_cast<AppController*>(parentController());
    if (app && app->isTerminating())
        return;
    // A game that ended quickly can leave the old engine thread still winding down;
    // starting a second one would fail and leave the search stopped.
    if (ModalWait::waitUntil([this] { return !m_woodstock->isRunning(); }, m_engineWindDownMilliseconds))
        m_woodstock->snoop();
    else
        m_restartPending = true;
    // The registry and the window come back whether or not the engine restarted.
    m_registry.resume();
    deiconize();
}

void MainController::startTaskForExecutable(const QString& path, const QStringList& arguments)
{
    try {
        ModalWait::runProgram(path, arguments);
    } catch (const Exception& exception) {
        // A program that fails to start is reported without ending Play, so the search still
        // restarts.
        handleException(exception);
    }
}

bool MainController::windowShouldClose()
{
    auto* app = qobject_cast<AppController*>(parentController());
    if (!Preferences::promptBeforeQuit()) {
        if (app)
            app->terminate();
        return false;
    }
    const AlertPanel::Request request { QStringLiteral("Quake III Harkener"), QStringLiteral("Quit the program ?"),
        QStringLiteral("OK"), QStringLiteral("Cancel") };
    if (AlertPanel::run(request) == AlertPanel::Response::Default && app)
        app->terminate();
    return false;
}

void MainController::pushClose()
{
    if (windowShouldClose()) {
        window()->close();
        return;
    }
    auto* app = qobject_cast<AppController*>(parentController());
    // A declined quit beeps; a quit that has begun stays silent.
    if (!app || !app->isTerminating())
        QApplication::beep();
}

void MainController::setBackImage(const QImage& image)
{
    m_backImage = image;
    m_ui->bottomView->setImage(image);
    // The barber pole paints the background under it, so it has to take that background again.
    m_ui->barberPole->backgroundChanged();
}

void MainController::_iconize()
{
    // Back to normal level and shown before minimising, so the minimise applies to a visible,
    // non-floating window.
    setWindowLevel(NormalLevel);
    window()->show();
    window()->raise();
}

void MainController::iconize()
{
    _iconize();
    // The icon is brought up to date before the window minimises, so it is current when the window
    // system shows it.
    updateMiniwindowImage();
    // Marks this minimise as the program's own, so eventFilter does not queue
    // windowWillMiniaturize for it.
    QScopedValueRollback iconizing(m_iconizing, true);
    window()->showMinimized();
}

void MainController::_deiconize()
{
    // An open window floats above others; setWindowLevel only changes the flags.
    setWindowLevel(FloatingLevel);
}

void MainController::deiconize()
{
    _deiconize();
    window()->showNormal();
    window()->raise();
    window()->activateWindow();
}

void MainController::pushMiniaturize()
{
    iconize();
}

void MainController::windowWillMiniaturize()
{
    // Only the level: bringing the window to the front would undo the minimise.
    setWindowLevel(NormalLevel);
}

void MainController::pushMore()
{
}

bool MainController::isMiniaturized() const
{
    // A hidden window counts as minimised, so the auto-open rule and deiconize also bring back a
    // hidden window.
    return window()->isMinimized() || !window()->isVisible();
}

void MainController::setWindowLevel(int level)
{
    m_windowLevel = level;
    QWidget* mainWindow = window();
    // Any level above NormalLevel floats; when the flag already matches, nothing changes and the
    // window does not flicker.
    const bool floating = level > NormalLevel;
    if (mainWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == floating)
        return;
    // Changing a window's flags hides it; it comes back in the state it had.
    const bool shown = mainWindow->isVisible();
    const Qt::WindowStates state = mainWindow->windowState();
    // Changing the flag hides the window, so its earlier state and visibility are put back
    // afterwards.
    mainWindow->setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    if (shown) {
        mainWindow->setWindowState(state);
        mainWindow->show();
    }
}

bool MainController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window())
        return false;
    if (event->type() == QEvent::Close) {
        // The window system's close goes through the quit prompt, like the close button.
        event->ignore();
        windowShouldClose();
        return true;
    }
    // A minimise done by the window system drops the level too, queued to run after the event.
    if (event->type() == QEvent::WindowStateChange && window()->isMinimized() && !m_iconizing) {
        // Changing the flags inside the window system's own state change is not safe.
        QMetaObject::invokeMethod(this, &MainController::windowWillMiniaturize, Qt::QueuedConnection);
    }
    return false;
}
