#include "ControlsGallery.h"

#include <QTest>
#include <QWidget>

#include <memory>

class TestControlsGallery : public QObject {
    Q_OBJECT
private slots:
    // Builds the gallery and saves a picture of it beside the test, for a person to look at.
    void savesAPictureOfEveryControl()
    {
        std::unique_ptr<QWidget> gallery(createControlsGallery());
        gallery->show();
        const QImage shot = gallery->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(QStringLiteral(GW_GALLERY_PNG)));
        // The shaped edit's backdrop is drawn in the skin colour beside the edit.
        QCOMPARE(shot.pixelColor(198, 43), QColor(225, 31, 38));
    }
};

QTEST_MAIN(TestControlsGallery)
#include "tst_controls_gallery.moc"
