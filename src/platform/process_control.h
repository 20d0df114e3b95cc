#pragma once

#include <memory>

namespace vesnor {

// Ending the process on the backend's word. The system one leaves the event loop so that the
// services still close (and the store finishes its writes) on the way out.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    virtual void exit(int code) = 0;
};

std::shared_ptr<ProcessControl> makeSystemProcessControl();

} // namespace vesnor
