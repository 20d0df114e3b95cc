#pragma once

#include "core/registry.h"
#include "services/localization_service.h"
#include "storage/storage_service.h"

#include "fake_keychain.h"
#include "test_support.h"

#include <QString>

namespace vesnor::test {

// The store the way start-up registers it, on a file of the test's profile.
inline StorageService* registerStore(const QString& file) {
    return await(Registry::putAsync<StorageService>([&]() -> QCoro::Task<std::unique_ptr<StorageService>> {
        auto service = std::make_unique<StorageService>(
            StorageService::Options{file, std::make_shared<FakeKeychain>(), QStringLiteral("i18n-test")});
        co_await service->init();
        co_return service;
    }));
}

// The localization service started the way start-up does: registered, then initialised.
inline LocalizationService* startLocalization() {
    auto* service = Registry::put(std::make_unique<LocalizationService>(nullptr));
    await(service->init());
    return service;
}

} // namespace vesnor::test
