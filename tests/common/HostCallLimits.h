#pragma once

namespace Velmar {
namespace Testing {

// How long a host's call into the library may take, measured around the
// call itself inside the host, and how long before a case is taken for
// hung. The margins hold on two loaded cores under the sanitizers.
namespace HostCallLimits {

// A call that is to return at once: a refusal, a failed start-up after a
// silent display's two-second check, a text, a start-up on a usable
// platform.
constexpr int returnsAtOnceMs = 10000;

// A call that has not returned after this long has hung: the case fails
// naming it rather than waiting for CTest's limit.
constexpr int hungCallMs = 30000;

// A host process that has not ended after this long is stopped and the
// case fails naming it; only a watchdog, the calls have their own bound.
constexpr int hostProcessMs = 90000;

} // namespace HostCallLimits

} // namespace Testing
} // namespace Velmar
