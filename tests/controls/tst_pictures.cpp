/*
 * Qt Test cases that check a picture button and a picture panel by rendering them with grab() and
 * sampling pixel colours, by counting paint events and by spying on the clicked signal. Each
 * button test builds a ButtonWindow, a real shown window whose second push button takes the focus
 * first, so the picture button starts with no focus and no mouse. The pictures are solid-colour
 * images, so the colour under a sampled pixel tells which picture was drawn. Each data-driven test
 * pairs a _data table with a body that fetches its columns by the same names.
 */
#include "kit/controls/ButtonImage.h"
#include "kit/controls/PanelImage.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using kit::Picture;
using kit::TButtonImage;
using kit::TPanelImage;

namespace {

// Builds a one-colour image; callers pass Format_RGB32 when they want an opaque source to wrap as
// a bitmap, and keep the ARGB32 default otherwise.
QImage solid(int w, int h, QColor c, QImage::Format format = QImage::Format_ARGB32)
{
    QImage i(w, h, format);
    i.fill(c);
    return i;
}

// The three state colours differ in every channel, so one sampled pixel tells which of the
// button's pictures is showing.
const QColor NotSelectedColour(200, 0, 0);
const QColor SelectedColour(0, 160, 0);
const QColor FocusedColour(0, 0, 220);

// Distance between two colours, to allow for rounding in blends.
int distance(QColor a, QColor b)
{
    // Alpha is ignored; for example (255,127,127) against (255,128,128) gives 0+1+1 = 2, inside
    // the tolerance of 6 that the tests allow.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

struct ButtonWindow {
    QWidget window;
    TButtonImage *button;
    QPushButton *other;

    // The button is 80x40, so an 8x8 picture shows each of its pixels as a 10x5 block, which the
    // transparency test relies on.
    ButtonWindow()
    {
        button = new TButtonImage(&window);
        button->setGeometry(10, 10, 80, 40);
        other = new QPushButton(&window);
        other->setGeometry(10, 60, 80, 30);
        window.resize(120, 100);
        window.show();
        window.activateWindow();
        // The test only warns when activation fails, so rows that depend on focus may then fail
        // rather than be skipped.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active: focus events will not arrive");
        // Giving the other button the focus makes every test start with the picture button
        // unfocused.
        other->setFocus();
    }
    // With focusedToo false no focused picture is set, which the tests use to check the fallback
    // to the not-selected picture.
    void setPictures(bool focusedToo)
    {
        button->SetPictureNotSelected(solid(8, 8, NotSelectedColour));
        button->SetPictureSelected(solid(8, 8, SelectedColour));
        if (focusedToo)
            button->SetPictureFocused(solid(8, 8, FocusedColour));
    }
    // Samples point (40,30) in button coordinates; with the 10x5 blocks this is picture pixel
    // (4,6), so any solid picture gives its own colour.
    QColor centre() { return button->grab().toImage().pixelColor(40, 30); }
};

void sendEnter(QWidget *w)
{
    // The event is built by hand and sent synchronously, so the button sees the mouse arrive
    // without the real cursor moving; the local point (5,5) is mapped to window and screen
    // coordinates.
    QEnterEvent e(QPointF(5, 5), w->mapTo(w->window(), QPointF(5, 5)), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        // Returning false lets every event go on to the widget, so counting does not change what
        // is painted.
        return false;
    }
};

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    // ---- picture button --------------------------------------------------------------------
    void buttonPicksThePictureByState_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<bool>("focusWithKey");
        QTest::addColumn<bool>("focusedPicture");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("normal") << true << false << false << false << true << true << NotSelectedColour;
        QTest::newRow("mouse over") << true << false << true << false << true << true << FocusedColour;
        QTest::newRow("keyboard focus") << true << false << false << true << true << true << FocusedColour;
        QTest::newRow("focus without FocusWithKey")
            << true << false << false << true << false << true << NotSelectedColour;
        QTest::newRow("mouse over, no focused picture")
            << true << false << true << false << true << false << NotSelectedColour;
        QTest::newRow("selected") << true << true << false << false << true << true << SelectedColour;
        QTest::newRow("selected under the mouse") << true << true << true << false << true << true << SelectedColour;
        // A disabled button is expected to show the not-selected picture whatever its selection,
        // mouse or focus state, as the next row also checks.
        QTest::newRow("disabled") << false << false << false << false << true << true << NotSelectedColour;
        QTest::newRow("disabled and selected") << false << true << true << false << true << true << NotSelectedColour;
    }
    void buttonPicksThePictureByState()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, selected);
        QFETCH(bool, mouse);
        QFETCH(bool, focus);
        QFETCH(bool, focusWithKey);
        QFETCH(bool, focusedPicture);
        QFETCH(QColor, shown);
        ButtonWindow w;
        w.setPictures(focusedPicture);
        w.button->SetSelected(selected);
        w.button->SetFocusWithKey(focusWithKey);
        if (focus)
            w.button->setFocus(Qt::TabFocusReason);
        if (mouse)
            sendEnter(w.button);
        // Enabling or disabling comes last, so the disabled rows check that it wins over the
        // states set before it.
        w.button->setEnabled(enabled);
        QCOMPARE(w.centre(), shown);
    }

    void theMouseAloneDoesNotRepaint()
    {
        ButtonWindow w;
        w.setPictures(true);
        // Flushing the paints from showing the window first keeps them out of the count.
        QApplication::processEvents();
        PaintCounter counter;
        w.button->installEventFilter(&counter);
        sendEnter(w.button);
        QTest::mouseMove(w.button, QPoint(20, 20));
        QApplication::processEvents();
        // Entering and moving over the button are expected to cause no paint at all, even though
        // the mouse state changes the picture that would be shown.
        QCOMPARE(counter.count, 0);
        QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(20, 20));
        QApplication::processEvents();
        QVERIFY(counter.count > 0); // a press repaints, and then shows the mouse state
        // After the press the repaint shows the mouse state, so the focused picture appears.
        QCOMPARE(w.centre(), FocusedColour);
        QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(20, 20));
    }

    // The mouse leaving takes its highlight away at once (else the button keeps it as if it had
    // the focus); it repaints only when the picture shown changes.
    void leavingDropsTheMouseHighlight_data()
    {
        QTest::addColumn<bool>("focusedPicture");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<bool>("repainted");
        QTest::addColumn<QColor>("shown");
        // Rows: only the mouse highlighted the button, so leaving repaints it back to
        // not-selected; the focus keeps the focused picture with no repaint; with no focused
        // picture nothing changes and nothing repaints.
        QTest::newRow("highlighted by the mouse") << true << false << true << NotSelectedColour;
        QTest::newRow("still has the focus") << true << true << false << FocusedColour;
        QTest::newRow("no focused picture") << false << false << false << NotSelectedColour;
    }
    void leavingDropsTheMouseHighlight()
    {
        QFETCH(bool, focusedPicture);
        QFETCH(bool, focus);
        QFETCH(bool, repainted);
        QFETCH(QColor, shown);
        ButtonWindow w;
        w.setPictures(focusedPicture);
        if (focus)
            w.button->setFocus(Qt::TabFocusReason);
        sendEnter(w.button);
        QApplication::processEvents();
        PaintCounter counter;
        w.button->installEventFilter(&counter);
        // A bare Leave event is sent straight to the button; no real mouse movement is involved.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w.button, &leave);
        QApplication::processEvents();
        QCOMPARE(counter.count > 0, repainted);
        QCOMPARE(w.centre(), shown);
    }

    void clicksLikeAButton()
    {
        ButtonWindow w;
        QSignalSpy clicked(w.button, &QAbstractButton::clicked);
        QTest::mouseClick(w.button, Qt::LeftButton);
        w.button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.button, Qt::Key_Space);
        // One mouse click and one Space press on the focused button each emit clicked once, giving
        // 2.
        QCOMPARE(clicked.size(), 2);
        w.button->setEnabled(false);
        QTest::mouseClick(w.button, Qt::LeftButton);
        // A disabled button ignores the click, so the count stays at 2.
        QCOMPARE(clicked.size(), 2);
    }

    // A plain bitmap is blended with AlphaBlendValue; a PNG is drawn as it is.
    void buttonBlendsOnlyBitmaps_data()
    {
        QTest::addColumn<bool>("bitmap");
        QTest::addColumn<bool>("alphaBlend");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<QColor>("shown");
        // Red at alpha 128 over white keeps red at 255 and brings green and blue to about
        // 255*(1-128/255) = 127.
        QTest::newRow("bitmap blended") << true << true << 128 << QColor(255, 127, 127);
        // 256 + 128 = 384 is expected to blend exactly like 128, because only the low 8 bits of
        // the value count.
        QTest::newRow("only the low 8 bits") << true << true << 256 + 128 << QColor(255, 127, 127);
        QTest::newRow("bitmap without AlphaBlend") << true << false << 128 << QColor(255, 0, 0);
        // Picture(red) is not marked as a bitmap, so no blending happens even with AlphaBlend on.
        QTest::newRow("PNG unblended") << false << true << 128 << QColor(255, 0, 0);
    }
    void buttonBlendsOnlyBitmaps()
    {
        QFETCH(bool, bitmap);
        QFETCH(bool, alphaBlend);
        QFETCH(int, alpha);
        QFETCH(QColor, shown);
        ButtonWindow w;
        const QImage red = solid(8, 8, Qt::red, QImage::Format_RGB32);
        w.button->SetPictureNotSelected(bitmap ? Picture::bitmap(red) : Picture(red));
        w.button->SetBackColor(Qt::white);
        w.button->SetAlphaBlend(alphaBlend);
        w.button->SetAlphaBlendValue(alpha);
        // On failure the message shows the colour actually sampled.
        QVERIFY2(distance(w.centre(), shown) <= 6, qPrintable(w.centre().name()));
    }

    // Without pictures: the flat push-button frame and the caption; the caption goes grey when
    // the button is disabled. Only Caption is drawn, never the push button's own text.
    void captionIsDrawnAtItsPlace()
    {
        ButtonWindow w;
        w.button->setText(QStringLiteral("XXXXXXXX"));
        w.button->SetBackColor(Qt::white);
        QFont f = w.button->font();
        f.setPixelSize(16);
        f.setBold(true);
        w.button->setFont(f);
        // Returns the lowest grey level over the rectangle, edges included; 255 means the area is
        // blank white.
        const auto darkest = [&w](QRect area) {
            const QImage img = w.button->grab().toImage();
            int best = 255;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    best = std::min(best, qGray(img.pixel(x, y)));
            return best;
        };
        // The area spans x 40..77 and y 22..37 of the 80x40 button, the place where the caption
        // will be put.
        const QRect captionArea(40, 22, 38, 16);
        const int blank = darkest(captionArea);
        // The text set with setText is expected not to appear, so the area stays light.
        QVERIFY(blank > 150); // the platform's text is not drawn
        w.button->SetCaption(QStringLiteral("MMM"));
        w.button->SetCaptionLeft(40);
        w.button->SetCaptionTop(22);
        const int enabledInk = darkest(captionArea);
        QVERIFY(enabledInk < 80);
        // A region left of and above the caption must stay light, so the caption is drawn at
        // CaptionLeft and CaptionTop rather than centred or shifted.
        QVERIFY(darkest(QRect(2, 2, 30, 15)) > 150); // nothing left of or above the caption
        w.button->setEnabled(false);
        const int disabledInk = darkest(captionArea);
        // The disabled caption must be at least 40 grey levels lighter than the enabled one; the
        // message shows the disabled value.
        QVERIFY2(disabledInk > enabledInk + 40, qPrintable(QString::number(disabledInk)));
    }

    // Transparent: the parent shows around the picture and through a bitmap's transparent
    // colour (its bottom-left pixel).
    void transparentButton()
    {
        ButtonWindow w;
        QPalette pal = w.window.palette();
        pal.setColor(QPalette::Window, Qt::blue);
        w.window.setPalette(pal);
        w.window.setAutoFillBackground(true);
        // The bitmap is red with green at its bottom-left (0,7), which marks green as the
        // transparent colour, and one more green pixel at (4,4).
        QImage bitmap = solid(8, 8, Qt::red, QImage::Format_RGB32);
        bitmap.setPixelColor(0, 7, Qt::green); // the transparent colour
        bitmap.setPixelColor(4, 4, Qt::green);
        w.button->SetPictureNotSelected(Picture::bitmap(bitmap));
        w.button->SetBackColor(Qt::white);
        const auto at = [&w](QPoint p) { return w.window.grab().toImage().pixelColor(w.button->mapTo(&w.window, p)); };
        // Before Transparent is set, the bottom-left block (button point (2,38), picture pixel
        // (0,7)) is still drawn green.
        QCOMPARE(at(QPoint(2, 38)), QColor(Qt::green));
        w.button->SetTransparent(true);
        QCOMPARE(at(QPoint(2, 38)), QColor(Qt::blue));
        // Point (45,22) maps to picture pixel (4,4), the other green pixel, so the blue parent
        // shows through it; (20,10) maps to (2,2) and stays red.
        QCOMPARE(at(QPoint(45, 22)), QColor(Qt::blue));
        QCOMPARE(at(QPoint(20, 10)), QColor(Qt::red));
    }

    // ---- picture panel ---------------------------------------------------------------------
    void panelLaysOutTheFrame()
    {
        TPanelImage panel;
        // The panel is expected to start at 80x80.
        QCOMPARE(panel.size(), QSize(80, 80));
        panel.resize(200, 100);
        const QColor colours[8] = {Qt::red,     Qt::green,  Qt::blue,    Qt::cyan,
                                   Qt::magenta, Qt::yellow, Qt::darkRed, Qt::darkGreen};
        // Place(p) turns 0..7 into places; the colour array is indexed by the same numbers, so
        // colours[place] is the tile expected at that place.
        for (int p = 0; p < 8; ++p)
            panel.setPicture(TPanelImage::Place(p), solid(10, 10, colours[p]));
        // Corners keep their 10x10 size; edges stretch between them, so the top centre is 200 -
        // 2*10 = 180 wide and the centre left is 100 - 2*10 = 80 high.
        QCOMPARE(panel.placeOf(TPanelImage::TopCenter), QRect(10, 0, 180, 10));
        QCOMPARE(panel.placeOf(TPanelImage::CenterLeft), QRect(0, 10, 10, 80));
        QCOMPARE(panel.placeOf(TPanelImage::BottomRight), QRect(190, 90, 10, 10));
        const QImage img = panel.grab().toImage();
        QCOMPARE(img.pixelColor(5, 5), colours[TPanelImage::TopLeft]);
        QCOMPARE(img.pixelColor(100, 5), colours[TPanelImage::TopCenter]);
        QCOMPARE(img.pixelColor(195, 5), colours[TPanelImage::TopRight]);
        QCOMPARE(img.pixelColor(5, 50), colours[TPanelImage::CenterLeft]);
        QCOMPARE(img.pixelColor(195, 50), colours[TPanelImage::CenterRight]);
        QCOMPARE(img.pixelColor(5, 95), colours[TPanelImage::BottomLeft]);
        QCOMPARE(img.pixelColor(100, 95), colours[TPanelImage::BottomCenter]);
        QCOMPARE(img.pixelColor(195, 95), colours[TPanelImage::BottomRight]);
        // No centre picture is set, so the middle is expected to show the panel's colour, white
        // here.
        QCOMPARE(img.pixelColor(100, 50), QColor(Qt::white)); // the middle keeps the colour
    }

    void emptyPanelShowsItsColour()
    {
        TPanelImage panel;
        panel.resize(50, 40);
        panel.SetColor(QColor(10, 20, 30));
        const QImage img = panel.grab().toImage();
        // Sampling opposite corners shows the colour fills the whole panel when it has no
        // pictures.
        QCOMPARE(img.pixelColor(0, 0), QColor(10, 20, 30));
        QCOMPARE(img.pixelColor(49, 39), QColor(10, 20, 30));
    }

    void alphaValueOutOfRangeIs255_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        // Values above 255 or below 0 are both stored as 255, unlike the button's blend value,
        // which keeps the low 8 bits; 0 and 128 are kept as given.
        QTest::newRow("300") << 300 << 255;
        QTest::newRow("-1") << -1 << 255;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("128") << 128 << 128;
    }
    void alphaValueOutOfRangeIs255()
    {
        QFETCH(int, value);
        QFETCH(int, stored);
        TPanelImage panel;
        panel.SetAlphaValue(value);
        QCOMPARE(panel.AlphaValue(), stored);
    }

    // A blue parent behind the panel shows what blending lets through.
    void panelBlending_data()
    {
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("alphaBlend");
        QTest::addColumn<bool>("singleImage");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<QColor>("middle");
        QTest::addColumn<QColor>("edge");
        QTest::newRow("SingleImage alone: the frame")
            << false << false << true << 255 << QColor(Qt::white) << QColor(Qt::red);
        QTest::newRow("Transparent: the parent shows")
            << true << false << false << 255 << QColor(Qt::blue) << QColor(Qt::red);
        QTest::newRow("blended frame") << false << true << false << 255 << QColor(Qt::blue) << QColor(Qt::red);
        // Red at alpha 128 over the blue parent gives red 128, green 0 and blue about
        // 255*(127/255) = 127.
        QTest::newRow("half blended frame") << false << true << false << 128 << QColor(Qt::blue) << QColor(128, 0, 127);
        // With a single blended picture the middle is expected red, so the picture covers the
        // middle too instead of leaving the parent showing.
        QTest::newRow("single blended picture") << false << true << true << 255 << QColor(Qt::red) << QColor(Qt::red);
    }
    void panelBlending()
    {
        QFETCH(bool, transparent);
        QFETCH(bool, alphaBlend);
        QFETCH(bool, singleImage);
        QFETCH(int, alpha);
        QFETCH(QColor, middle);
        QFETCH(QColor, edge);
        QWidget parent;
        parent.resize(220, 120);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, Qt::blue);
        parent.setPalette(pal);
        parent.setAutoFillBackground(true);
        // The panel sits at (10,10), so parent point (110,60) is the panel's middle (100,50) and
        // (110,15) is inside the top-centre tile at (100,5).
        auto *panel = new TPanelImage(&parent);
        panel->setGeometry(10, 10, 200, 100);
        for (int p = 0; p < 8; ++p)
            panel->setPicture(TPanelImage::Place(p), solid(10, 10, Qt::red)); // PNG kind
        panel->SetTransparent(transparent);
        panel->SetAlphaBlend(alphaBlend);
        panel->SetSingleImage(singleImage);
        panel->SetAlphaValue(alpha);
        const QImage first = parent.grab().toImage();
        QVERIFY2(distance(first.pixelColor(110, 60), middle) <= 6, qPrintable(first.pixelColor(110, 60).name()));
        QVERIFY2(distance(first.pixelColor(110, 15), edge) <= 6, qPrintable(first.pixelColor(110, 15).name()));
        // Blending leaves the stored pictures as they were: the second painting is the same.
        QCOMPARE(panel->PictureTopCenter().image(), solid(10, 10, Qt::red));
        QVERIFY(!panel->PictureTopCenter().isBitmap());
        // A second grab must match the first pixel for pixel, so blending cannot have built up on
        // the stored pictures.
        QCOMPARE(parent.grab().toImage(), first);
    }

    void picturesByProperty()
    {
        TPanelImage panel;
        // setProperty returns true only when a property of that name takes the value, so this
        // checks the pictures are exposed as properties; the button's property is given a QPixmap
        // instead of a QImage.
        QVERIFY(panel.setProperty("PictureTopLeft", solid(3, 4, Qt::red)));
        QCOMPARE(panel.PictureTopLeft().width(), 3);
        QPixmap pm(5, 6);
        pm.fill(Qt::green);
        TButtonImage button;
        QVERIFY(button.setProperty("PictureSelected", pm));
        QCOMPARE(button.PictureSelected().height(), 6);
    }
};

// QTEST_MAIN creates the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
