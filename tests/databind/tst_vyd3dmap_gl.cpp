// The 3D map view drawn for real (virtual X display, Mesa's software OpenGL): the picture is
// read back from the canvas and checked by its colours and where they lie.
#include "DatabindFixture.h"
#include "PinnedGlDriver.h"

#include "databind/view/Vyd3DMap.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QTest>

namespace {
// The view's default background; the corners of the first picture must match it.
const QColor kSilver(192, 192, 192);

// True when each channel is within tol of the colour.
bool near(QRgb p, const QColor &c, int tol = 6)
{
    return std::abs(qRed(p) - c.red()) <= tol && std::abs(qGreen(p) - c.green()) <= tol
        && std::abs(qBlue(p) - c.blue()) <= tol;
}
bool red(QRgb p) { return qRed(p) > 120 && qGreen(p) < 50 && qBlue(p) < 50; }
// Pink means red well above green while green and blue are close.
bool pink(QRgb p) { return qRed(p) > 120 && qRed(p) - qGreen(p) > 25 && std::abs(qGreen(p) - qBlue(p)) < 12; }

struct Stats {
    int covered = 0; // pixels other than the background
    int pink = 0;
    int pale = 0; // near-white to light grey surface (lit white)
    int red = 0;
    // Summed over the red pixels, then divided into their mean column.
    double redX = 0;
    // Summed over the covered pixels, then divided into their mean row.
    double coveredY = 0;
};

// A pixel within 2 of the background is skipped; the rest are tested as red, then pink, then
// grey-white, so each pixel counts at most once. A mean is divided only when its count is not
// zero, so an empty class leaves 0.
Stats stats(const QImage &img, const QColor &background)
{
    Stats s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (near(p, background, 2))
                continue;
            ++s.covered;
            s.coveredY += y;
            if (red(p)) {
                ++s.red;
                s.redX += x;
            } else if (pink(p)) {
                ++s.pink;
            } else if (qRed(p) > 140 && std::abs(qRed(p) - qGreen(p)) < 8 && std::abs(qGreen(p) - qBlue(p)) < 8) {
                ++s.pale;
            }
        }
    if (s.red)
        s.redX /= s.red;
    if (s.covered)
        s.coveredY /= s.covered;
    return s;
}
} // namespace

class TestVyd3DMapGl : public QObject {
    Q_OBJECT
    SimLink link;
    std::unique_ptr<TVydMatrix> map;
    std::unique_ptr<TVyd3DMap> view;

    QImage grab()
    {
        // Pending events are run first so the latest repaint is in the framebuffer; RGB32 keeps
        // pixel comparisons in one format.
        QCoreApplication::processEvents();
        return view->Canvas()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        // Pinned before any OpenGL widget is made.
        testgl::pinSoftwareDriver();
        QVERIFY2(link.load(), "the stand-in protocol library does not load");
        link.fresh(false);
        // A known 3 x 3 corner of the K map, set through the bench; the row nearest the camera
        // (the last) is the lowest, so that the marker on it is in sight.
        const int values[3][3] = {{40, 80, 120}, {20, 60, 100}, {0, 40, 80}};
        // Cells are addressed as row * 12 + column, as in the other test.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                link.c->poke(84, r * 12 + c, values[r][c]);
        map = std::make_unique<TVydMatrix>(nullptr, 84);
        map->SetColCount(3);
        map->SetRowCount(3);
        map->SetConnection(&link.conn);
        view = std::make_unique<TVyd3DMap>();
        view->resize(480, 360);
        view->SetData(map.get());
        // Column 1 of row 3, the last row, so the marker starts on the lowest row.
        view->SetSelection({1, 3, 1, 3});
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QVERIFY(view->Canvas());
        // One grab runs pending events before Ready is checked.
        grab();
        QVERIFY2(view->Ready(), "no OpenGL context");
    }
    void cleanupTestCase()
    {
        // The view is destroyed before the matrix it shows.
        view.reset();
        map.reset();
    }

    void pictureAndBackground()
    {
        QImage img = grab();
        img.save(QStringLiteral(GW_GL_PNG_DIR "/vyd3dmap.png"));
        // All four corners must be the background within 1 per channel; the message gives the
        // colour found.
        for (const QPoint &corner : {QPoint(0, 0), QPoint(img.width() - 1, 0), QPoint(0, img.height() - 1),
                                     QPoint(img.width() - 1, img.height() - 1)})
            QVERIFY2(near(img.pixel(corner), kSilver, 1), qPrintable(QColor(img.pixel(corner)).name()));
        const Stats s = stats(img, kSilver);
        QVERIFY2(s.covered > 2000, qPrintable(QString::number(s.covered)));
        QVERIFY2(s.pink > 100, qPrintable(QString::number(s.pink)));
        QVERIFY2(s.pale > 100, qPrintable(QString::number(s.pale)));
        QVERIFY2(s.red > 10, qPrintable(QString::number(s.red)));
        const QColor teal(0, 128, 128);
        view->SetBackGroundColor(teal);
        img = grab();
        QVERIFY(near(img.pixel(0, 0), teal, 1));
        // Set back to silver because the later tests measure against kSilver.
        view->SetBackGroundColor(kSilver);
    }

    void markerFollowsTheSelection()
    {
        const Stats before = stats(grab(), kSilver);
        QTest::keyClick(view.get(), Qt::Key_Right);
        const Stats after = stats(grab(), kSilver);
        QVERIFY(after.red > 10);
        // Moving the marker from column 1 to column 2 must shift the mean x of the red pixels
        // right by more than 5 pixels; Left then restores the selection for the next test.
        QVERIFY2(after.redX > before.redX + 5, qPrintable(QStringLiteral("%1 -> %2").arg(before.redX).arg(after.redX)));
        QTest::keyClick(view.get(), Qt::Key_Left);
    }

    void camera()
    {
        const QImage first = grab();
        QTest::keyClick(view.get(), Qt::Key_A);
        // A must change the picture, and R must give back exactly the first image.
        QVERIFY(grab() != first);
        QTest::keyClick(view.get(), Qt::Key_R);
        QCOMPARE(grab(), first);
        const Stats base = stats(first, kSilver);
        QTest::keyClick(view.get(), Qt::Key_W);
        QTest::keyClick(view.get(), Qt::Key_W);
        const Stats closer = stats(grab(), kSilver);
        // After two presses of W the surface must cover more pixels.
        QVERIFY2(closer.covered > base.covered,
                 qPrintable(QStringLiteral("%1 -> %2").arg(base.covered).arg(closer.covered)));
        QTest::keyClick(view.get(), Qt::Key_R);
        QTest::keyClick(view.get(), Qt::Key_Z);
        const Stats higher = stats(grab(), kSilver);
        // Image rows grow downward, so after Z the covered pixels must have a larger mean y, lower
        // in the picture.
        QVERIFY2(higher.coveredY > base.coveredY,
                 qPrintable(QStringLiteral("%1 -> %2").arg(base.coveredY).arg(higher.coveredY)));
        // The camera is reset so later tests start from the same view.
        QTest::keyClick(view.get(), Qt::Key_R);
    }
};

QTEST_MAIN(TestVyd3DMapGl)
#include "tst_vyd3dmap_gl.moc"
