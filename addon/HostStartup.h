#pragma once

// The one-time start-up inside the host process, shared by both exports.
namespace HostStartup {

// Prepares Qt in the host process and starts the engine. True once this has
// succeeded in the process; a failure leaves everything to be tried again on
// the next call.
bool ensureInitialized();

// Lets Qt deliver the events posted since the last call: the host's own
// message loop does not.
void deliverPostedEvents();

} // namespace HostStartup
