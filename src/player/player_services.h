#pragma once

namespace vesnor {

class AdConfigService;
class CollectStore;
class ConfigService;
class CustomVideoConfigService;
class CustomVideoConfigStore;
class HistoryService;
class PlayerVolumeService;
class SensorEventService;
class UserConfigStore;

// What a player needs from the rest of the client, handed to it when it is made. A player made
// without one of them goes without what it gives (the controls' own tests use a bare player).
struct PlayerServices {
    HistoryService* history = nullptr;                    // positions saved and resumed
    UserConfigStore* userConfig = nullptr;                // auto-skip and moving on to the next episode
    CustomVideoConfigStore* customPoints = nullptr;       // the viewer's own skip points
    CustomVideoConfigService* customPointsService = nullptr;
    SensorEventService* events = nullptr;                 // the viewing events
    ConfigService* config = nullptr;                      // the version sent with them
    CollectStore* favourites = nullptr;                   // the favourite button
    PlayerVolumeService* volume = nullptr;                // the volume kept for every player
    AdConfigService* ads = nullptr;                       // the ads inside the player

    // The client's registered services; throws when one of them is missing.
    [[nodiscard]] static PlayerServices fromRegistry();
};

} // namespace vesnor
