#pragma once

#include <memory>

namespace vesnor {
struct AppOptions;
namespace devserver {
class DevServer;
}

// Starts the bundled local backend on free loopback ports and points the options at it: API domain,
// trusted certificate, status and geolocation hosts. Its accounts live in the profile; its media are
// made once and shared by every profile. Null when it cannot start (the reason is printed).
std::unique_ptr<devserver::DevServer> startDemoBackend(AppOptions& options, bool makeMedia = true);

} // namespace vesnor
