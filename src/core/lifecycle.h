#pragma once

namespace vesnor {

// Base of everything the registry holds. The hooks run on the UI thread:
//  - onInit right after the instance is registered,
//  - onReady once the first frame has been drawn (or on the next event-loop turn for instances
//    registered after that),
//  - onClose when the instance is removed or the process shuts down.
class Lifecycle {
public:
    virtual ~Lifecycle() = default;
    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}
};

} // namespace vesnor
