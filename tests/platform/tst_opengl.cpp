#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>

// The virtual display that tests needing OpenGL run on gives them a working context.
class TestOpenGl : public QObject {
    Q_OBJECT
private slots:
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
