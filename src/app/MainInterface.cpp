/*
 * Assembles the controllers in order. The main and preferences controllers are created with the
 * application controller as parent and registered with it. Their panels and alerts get the main
 * window as owner, and then each controller is woken.
 */
#include "app/MainInterface.h"

#include "app/AlertPanel.h"
#include "app/AppController.h"
#include "app/DiscoveryEngine.h"
#include "app/MainController.h"
#include "app/PreferencesController.h"

std::unique_ptr<AppController> loadMainInterface(std::unique_ptr<DiscoveryEngine> engine, ServerRegistry& registry)
{
    auto appController = std::make_unique<AppController>();
    auto* mainController = new MainController(std::move(engine), registry, appController.get());
    auto* preferencesController = new PreferencesController(appController.get());
    appController->setMainController(mainController);
    appController->setPreferencesController(preferencesController);

    preferencesController->setOwnerWindow(mainController->window());
    AlertPanel::setOwnerWindow(mainController->window());

    // Owner windows are set before any awakeFromNib() runs. The application controller wakes
    // first, then the main controller, then the preferences controller.
    appController->awakeFromNib();
    mainController->awakeFromNib();
    preferencesController->awakeFromNib();
    return appController;
}
