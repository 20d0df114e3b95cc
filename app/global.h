#pragma once

#include <QCoroTask>

class QQuickWindow;

namespace vesnor {

// The start-up sequence: window first, then every service in its fixed order, then the stores and
// the API domains. Nothing is drawn before it completes.
class Global {
public:
    static QCoro::Task<> init(QQuickWindow* window);
    static void initWindow(QQuickWindow* window);
    static QCoro::Task<> getPutServices(QQuickWindow* window);
    static void getPut();
};

} // namespace vesnor
