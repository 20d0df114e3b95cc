#pragma once

#include "core/registry.h"

#include <QJSEngine>
#include <QtGlobal>

namespace vesnor {

// The instance behind a page controller's QML singleton: the one app/ registered at start-up, owned
// by C++. QML reaching for a controller that was never registered is a wiring fault, not something
// to paper over with a second instance: the process stops and names the class.
template <class T> T* registeredForQml() {
    T* instance = Registry::tryFind<T>();
    if (!instance)
        qFatal("%s is used by QML but was never registered: app/ registers the page controllers",
               T::staticMetaObject.className());
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

} // namespace vesnor
