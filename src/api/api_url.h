#pragma once

#include <QString>

namespace vesnor {

class MultiDomainManager;

// The static front of the domain manager: fills the domain list and turns a pick into a base URL.
// Every read of currentDomain or baseUrl is a fresh weighted pick; callers that need one domain for
// a while keep the text they read.
class ApiUrl {
public:
    [[nodiscard]] static MultiDomainManager* manager();

    // The domains given with --api-domain in the order given (the first is the fallback), otherwise
    // the build-time table of the current run mode.
    static void initializeDomains();

    [[nodiscard]] static QString currentDomain();
    [[nodiscard]] static QString baseUrl();
    // The domain used when no domain is available.
    [[nodiscard]] static QString fallbackDomain();
};

} // namespace vesnor
