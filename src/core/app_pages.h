#pragma once

#include <QString>
#include <QStringList>

namespace vesnor {

// The named routes of the application shell and the names of the routes currently on the
// navigator stack. The shell starts on "/root"; every other screen lives inside the root frame or
// is a dialog, so the stack stays short. Analytics read the list.
class AppPages {
public:
    static inline const QString root = QStringLiteral("/root");

    // Every route name, in declaration order.
    [[nodiscard]] static const QStringList& routeNames();
    // Names of the routes on the stack, bottom first.
    [[nodiscard]] static const QStringList& history();
    static void resetHistory(); // tests
};

// The one navigator observer: keeps AppPages::history() in step with the stack. A route without a
// name (a dialog built without one) changes nothing.
class RouteObservers {
public:
    static void didPush(const QString& route, const QString& previousRoute = {});
    static void didPop(const QString& route, const QString& previousRoute = {});
    static void didRemove(const QString& route, const QString& previousRoute = {});
    static void didReplace(const QString& newRoute, const QString& oldRoute);
};

} // namespace vesnor
