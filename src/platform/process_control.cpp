/*
 * Ends the process through Qt's event loop when an application object exists, in which case exit()
 * returns to its caller, and through std::exit otherwise.
 */
#include "platform/process_control.h"

#include <QCoreApplication>

#include <cstdlib>

namespace vesnor {

namespace {

class SystemProcessControl final : public ProcessControl {
public:
    void exit(int code) override {
        if (QCoreApplication::instance())
            QCoreApplication::exit(code);
        else
            std::exit(code);
    }
};

} // namespace

std::shared_ptr<ProcessControl> makeSystemProcessControl() { return std::make_shared<SystemProcessControl>(); }

} // namespace vesnor
