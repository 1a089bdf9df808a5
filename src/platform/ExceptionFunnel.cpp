#include "platform/ExceptionFunnel.h"
#include "platform/Exception.h"
#include "platform/Guarded.h"
#include "platform/Log.h"

namespace {

// Never destroyed: threads the program never stops may still post while static objects
// are destroyed at exit.
Guarded<ExceptionSink>& installedSink()
{
    static auto* sink = new Guarded<ExceptionSink>;
    return *sink;
}

}

void setExceptionSink(ExceptionSink sink)
{
    installedSink().withLocked([&](ExceptionSink& current) { current = std::move(sink); });
}

void postExceptionToApplication(const Exception& exception)
{
    ExceptionSink sink = installedSink().withLocked([](const ExceptionSink& current) { return current; });
    if (sink)
        sink(exception);
    else
        logMessage("%s: %s", exception.name().c_str(), exception.reason().c_str());
}
