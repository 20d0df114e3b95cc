/*
 * Runs the favourites test classes one after another under a single QGuiApplication; the pages
 * class joins the list only where VESNOR_TEST_WITH_PAGES is defined.
 */
#include "test_support.h"

#include <QGuiApplication>

#include <memory>

namespace vesnor::test {
std::unique_ptr<QObject> makeCollectStoreTest();
#ifdef VESNOR_TEST_WITH_PAGES
std::unique_ptr<QObject> makeCollectPagesTest();
#endif
} // namespace vesnor::test

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    using namespace vesnor::test;
    return runTestClasses({makeCollectStoreTest,
#ifdef VESNOR_TEST_WITH_PAGES
                           makeCollectPagesTest
#endif
                          },
                          argc, argv);
}
