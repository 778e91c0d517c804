#include "PinnedGlDriver.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>

// The virtual display that tests needing OpenGL run on gives them a working context.
class TestOpenGl : public QObject {
    Q_OBJECT
private slots:
    // Mesa unloads its driver with the last context: the blocks the driver keeps would then
    // stand in no module at the sanitizer run's leak report, which fails the test now and then.
    void initTestCase() { testgl::pinSoftwareDriver(); }

    void contextCanBeMadeCurrent()
    {
        QOpenGLContext context;
        QVERIFY(context.create());
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        QVERIFY(context.makeCurrent(&surface));
        const auto *version = context.functions()->glGetString(GL_VERSION);
        QVERIFY(version != nullptr);
        context.doneCurrent();
    }
};

QTEST_MAIN(TestOpenGl)
#include "tst_opengl.moc"
