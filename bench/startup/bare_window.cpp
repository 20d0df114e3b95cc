// The baseline: the smallest Qt Quick window, shown and grabbed after its first frame like the client.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.setColor(QColor(0xFF121212));
    window.resize(1400, 864);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&window] {
        static bool once = false;
        if (once)
            return;
        once = true;
        QTimer::singleShot(0, &window, [&window] {
            window.grabWindow().save(QStringLiteral("/dev/null"), "PNG");
            QTextStream(stdout) << "captured" << Qt::endl;
        });
    });
    window.show();
    return QGuiApplication::exec();
}
