/*
 * Runs both suites in one process and returns the sum of their results; headless engines are made
 * the default first, because the controllers that create engines are built inside the suites.
 */
#include "platform/video_engine.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

int testControlsState(int argc, char** argv);
int testControlsView(int argc, char** argv);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The controllers' engines play nothing here: no picture, no sound device.
    vesnor::VideoEngine::Options options;
    options.headless = true;
    vesnor::VideoEngine::setDefaultOptions(options);
    int failures = 0;
    failures += testControlsState(argc, argv);
    failures += testControlsView(argc, argv);
    return failures;
}
