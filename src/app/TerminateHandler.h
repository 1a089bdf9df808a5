#pragma once

// The last road of an exception that no handler caught: one thrown outside event
// dispatch (while the interface loads, before or after the event loop) or one that leaves
// a thread. Instead of ending the process without a word, the handler logs the exception
// as the worker threads do ("… handling exception", the name and reason, "… thru handling
// exception"), shows the fatal alert where a display is up (on the main thread of a
// running application), and then aborts. Installed once at start.
namespace TerminateHandler {

void install();

}
