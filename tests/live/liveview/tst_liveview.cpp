// The live view against the simulated ECU on the virtual clock: the poll it holds and gives
// back, the gauges of the tick, packet 8 and the OBD pictures, the fuel switch, and the
// standard and advanced auto-calibration.
#include "FullDisk.h"
#include "LiveViewFixture.h"
#include "ShortFolder.h"
#include "data/LiveFrame.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/LinkMark.h"
#include "kit/controls/PanelImage.h"
#include "live/acquisition/AcqFile.h"
#include "live/liveview/visualizza_rules.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>

#include <optional>

using live::TFormVisualizza;
using namespace liveviewpers;

namespace {
// The pixel colour at a point of the dial.
QColor dialAt(const TFormVisualizza *w, QPoint p) { return w->dialImage().pixelColor(p); }

// Where a picture holds white letters (empty: none).
QRect whiteInk(const QImage &img)
{
    // Starts as a null QRect; uniting it with the 1x1 rectangle of each white pixel grows it to
    // the smallest rectangle holding them all, so a picture without such a pixel gives back an
    // empty rectangle, which the callers' width and height checks then fail.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // White means fully opaque with each channel above 235, so anti-aliased edges and any
            // tinted background stay outside the box.
            if (c.alpha() == 255 && c.red() > 235 && c.green() > 235 && c.blue() > 235)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}
} // namespace

// Each private slot is one Qt Test case, and each builds its own LiveViewFixture, so the simulated
// ECU, the virtual clock and the scripted boxes and dialogs start fresh in every case.
class TstLiveView : public QObject {
    Q_OBJECT
private slots:
    // Runs before every case: several cases switch the default locale to Italian, and putting the
    // C locale back keeps the later cases' expected read-outs on a decimal point.
    void init() { QLocale::setDefault(QLocale::c()); }

    // ---- window and poll ----

    void holdsThePollAndGivesItBackOnClose()
    {
        LiveViewFixture f;
        // Mode 0 is the plain live view: the start button stays hidden in this mode, as the checks
        // below and modeZeroHasNoCalibration expect.
        TFormVisualizza *w = f.open(0);
        QVERIFY(w);
        // While the window is open the data module's poll points at the live frame packet but is
        // not running, since the window's own ticks do the reads; the close must hand both back.
        QCOMPARE(f.dm->PollTarget, LiveFramePacket);
        QVERIFY(!f.dm->IsPolling());
        QCOMPARE(w->Timer->objectName(), QStringLiteral("Timer"));
        // Every panel is looked up by object name, so renaming one in the window breaks this check
        // even when the window still looks right.
        for (const char *name : {"PanelMessage", "PanelGiri", "PanelTemp", "PanelData", "PanelDimUgelli", "PanelLambda",
                                 "PanelFuel", "PanelCorrettori", "PanelProgressBar", "PanelCalibrazioneAvanzata"})
            QVERIFY2(w->findChild<kit::TPanelImage *>(QLatin1String(name)), name);
        for (const char *name : {"ButtonAvvia", "ButtonExit", "ButtonOscilloscopio"})
            QVERIFY2(w->findChild<kit::TButtonImage *>(QLatin1String(name)), name);
        QVERIFY(w->ButtonAvvia->isHidden());
        QVERIFY(w->ButtonExit->isEnabled());
        // F12 is the shortcut that adds a marker to the oscilloscope;
        // viewingOpensTheOscilloscopeOrTheViewer triggers the action itself.
        QVERIFY(w->ActionAddMarker->shortcut() == QKeySequence(Qt::Key_F12));
        // Escape presses Exit: the window closes, the poll goes back, the main window comes back.
        QTest::keyClick(w, Qt::Key_Escape);
        // The close has to leave three things as the main window expects: the identity descriptor
        // polled again, polling running, and the main window enabled once more.
        QVERIFY(w->closed());
        QCOMPARE(f.dm->PollTarget, IdentityDescriptor);
        QVERIFY(f.dm->IsPolling());
        QVERIFY(f.main->isEnabled());
    }

    void ticksShowTheRunningEngine()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        // The simulated engine runs at 2000 rpm; 40 ticks of 50 ms are 2 s of virtual time.
        f.bench->setRpm(2000);
        f.ticks(w, 40);
        QCOMPARE(w->LabelGiri->text(), QStringLiteral("2000"));
        QVERIFY(w->LabTIniezBenz->text() != QStringLiteral("0.00"));
        // The lambda label either ends with text 112 or reads text 118 in full, so both forms of
        // the read-out pass.
        QVERIFY(w->LabLambda->text().endsWith(f.text(112)) || w->LabLambda->text() == f.text(118));
        QVERIFY(w->LabTRid->text().endsWith(f.text(113)));
        // The engine block is read each tick with the whole room offered.
        QCOMPARE(f.packetRooms(8).size(), 40);
        for (int room : f.packetRooms(8))
            QCOMPARE(room, 50);
        // After 40 ticks bank 1's slow trim no longer reads text 118, which
        // engineBlockTrimsAndBanks shows in place of the oxygen value while that value is marked
        // invalid.
        QVERIFY(w->LabCorrSlow0->text() != f.text(118));
        // No message box beyond those a case has scripted may appear during a normal run.
        QVERIFY(f.boxes.unexpected().isEmpty());
    }

    void rpmNeedleAndReadouts()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        // 7355 rpm: the label in tens, the needle at the 7000 position.
        f.tap->packets[1] = LiveViewFixture::frameOf({{0, 7355 & 0xFF}, {1, 7355 >> 8}});
        f.ticks(w, 1);
        // The label drops the last digit, so 7355 reads 7350, while the needle sits at the 7000
        // position.
        QCOMPARE(w->LabelGiri->text(), QStringLiteral("7350"));
        const double theta = live::visualizza::needleAngle(7000);
        const QPoint c = live::visualizza::kDialCentre;
        // A point 85 pixels out along the needle's angle carries the skin colour, and a point 0.3
        // radians away at the same radius stays white, so only the needle was drawn.
        QCOMPARE(dialAt(w, c + TFormVisualizza::NeedlePoint(85, theta)), w->skinColour());
        QCOMPARE(dialAt(w, c + TFormVisualizza::NeedlePoint(85, theta + 0.3)), QColor(Qt::white));
        // The next rpm erases it.
        f.tap->packets[1] = LiveViewFixture::frameOf({{0, 1000 & 0xFF}, {1, 1000 >> 8}});
        f.ticks(w, 1);
        // With 1000 rpm the old 7000 position is white again and the new position carries the skin
        // colour: each tick erases the previous needle before drawing the next.
        QCOMPARE(dialAt(w, c + TFormVisualizza::NeedlePoint(85, theta)), QColor(Qt::white));
        QCOMPARE(dialAt(w, c + TFormVisualizza::NeedlePoint(85, live::visualizza::needleAngle(1000))), w->skinColour());
    }

    void pressureSettlesAfterTenTicks()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        // 1234 / 10 = 123 hundredths of a bar.
        f.tap->packets[1] = LiveViewFixture::frameOf({{14, 1234 & 0xFF}, {15, 1234 >> 8}});
        f.ticks(w, 9);
        // The average runs over ten ticks: after nine ticks of 123 it is 123 x 9 / 10 = 110 in
        // integer arithmetic, so the slots not yet filled count as zero.
        QCOMPARE(w->pressureAverage(), 123 * 9 / 10);
        f.ticks(w, 1);
        QCOMPARE(w->pressureAverage(), 123);
        // 123 hundredths shows as 1.23 under the C locale set in init.
        QCOMPARE(w->LabPressione->text(), QStringLiteral("1.23"));
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        f.ticks(w, 1);
        // With the Italian default locale the same value reads 1,23: the label is formatted
        // through QLocale on every tick.
        QCOMPARE(w->LabPressione->text(), QStringLiteral("1,23"));
    }

    void temperaturesAndLevel()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        // A gas temperature far above 110 degrees: full bar, label cut at 110.
        f.tap->packets[1] = LiveViewFixture::frameOf({{16, f.dm->GasTempToRaw(120)}, {11, 0x80}, {13, 200}});
        f.ticks(w, 1);
        // The value itself is capped at 110, so the label and the bar both stop at 110.
        QVERIFY(w->values().gasC <= 110);
        QCOMPARE(w->LabTGas->text(), QStringLiteral("110") + f.text(113));
        // The capped temperature fills the bar to 70 % of the height of the reducer temperature
        // picture, so both bars share one scale.
        QCOMPARE(w->ShapeTGas->height(), w->ImageTRid->height() * 70 / 100);
        // Level bit 7 without bits 3 and 4: no level picture, not even the reserve.
        for (QLabel *l :
             {w->ImageUnQuarto, w->ImageDueQuarti, w->ImageTreQuarti, w->ImageQuattroQuarti, w->ImageRiserva})
            QVERIFY2(l->isHidden(), qPrintable(l->objectName()));
        // Bit 4 of byte 11 is clear in this frame, and the petrol picture shows instead of the gas
        // picture.
        QVERIFY(w->ImagePetrolFuel->isVisibleTo(w));
        QVERIFY(!w->ImageGasFuel->isVisibleTo(w));
        // On gas with the level shown: the quarters follow the thresholds, the reserve the first.
        f.tap->packets[1] = LiveViewFixture::frameOf({{11, 0x90}, {13, 255}});
        f.ticks(w, 1);
        QVERIFY(w->ImageGasFuel->isVisibleTo(w));
        // On gas with bits 7 and 4 of byte 11 set, the reserve picture shows exactly when the
        // first quarter does not.
        QCOMPARE(w->ImageRiserva->isVisibleTo(w), !w->ImageUnQuarto->isVisibleTo(w));
        // A sensor that is not inverted: a quarter shows from its threshold up.
        std::int32_t &sensor = f.dm->Slot("TipoSensore")[0];
        // Clearing bit 7 of the sensor type makes the level sensor read as not inverted, which the
        // next check confirms.
        sensor &= ~0x80;
        QVERIFY(!f.dm->IsLevelSensorInverted());
        const int thresholds[4] = {17, 44, 77, 100};
        for (int k = 0; k < 4; ++k)
            f.dm->SetLevelThreshold(k, thresholds[k]);
        // A reading of 44 equals the second threshold, so a quarter counts as reached at its
        // threshold and not only above it.
        f.tap->packets[1] = LiveViewFixture::frameOf({{11, 0x90}, {13, 44}});
        f.ticks(w, 1);
        QString shown;
        for (QLabel *l :
             {w->ImageUnQuarto, w->ImageDueQuarti, w->ImageTreQuarti, w->ImageQuattroQuarti, w->ImageRiserva})
            shown += l->isVisibleTo(w) ? QLatin1Char('1') : QLatin1Char('0');
        // One character per picture, in the order quarter one to four and then the reserve: 44
        // lights the first two quarters and leaves the reserve off.
        QCOMPARE(shown, QStringLiteral("11000"));
    }

    void simulatedEngineAgrees_data()
    {
        QTest::addColumn<int>("rpm");
        QTest::addColumn<bool>("fixedScale");
        QTest::newRow("idle") << 800 << false;
        QTest::newRow("idle, fixed scale") << 800 << true;
        // Two rpm values, and the fixed MAP scale on and off at idle, cover both ways the MAP byte
        // is calibrated.
        QTest::newRow("2400 rpm") << 2400 << false;
    }
    // The simulated ECU's own frame: the live view's MAP (byte 3 through the calibration) reads
    // what the oscilloscope takes from bytes 17-18, and its factory level gauge fills from the
    // reserve upwards.
    void simulatedEngineAgrees()
    {
        QFETCH(int, rpm);
        QFETCH(bool, fixedScale);
        LiveViewFixture f;
        QVERIFY(f.connectAndRead());
        // The scale flag is set after the read of the image and before build, so the window is
        // built with it already in force.
        f.dm->SetConfigFlag(CONFIG_FLAG_MAP_FIXED_SCALE, fixedScale);
        f.bench->setRpm(rpm);
        f.bench->setOnGas(true);
        TFormVisualizza *w = f.build(0);
        f.ticks(w, 1);
        // The poll buffer is parsed with the same frame type the oscilloscope uses, so the
        // expected MAP comes from an independent reading of the same bytes.
        const liveframe::Frame frame(f.dm->GetPollBuffer(), f.dm->PollSize, f.dm->GetTickPeriod());
        // The label shows the frame's manifold pressure in hundredths scaled to two decimals, in
        // the C locale from init.
        QCOMPARE(w->LabMap->text(), QString::number(frame.manifoldPressure() * 0.01, 'f', 2));
        QString quarters;
        for (QLabel *l : {w->ImageUnQuarto, w->ImageDueQuarti, w->ImageTreQuarti, w->ImageQuattroQuarti})
            quarters += l->isVisibleTo(w) ? QLatin1Char('1') : QLatin1Char('0');
        // The pattern allows lit quarters only at the front: the factory gauge fills from the
        // first quarter upwards, with no gap.
        QVERIFY2(QRegularExpression(QStringLiteral("^1*0*$")).match(quarters).hasMatch(), qPrintable(quarters));
        // The reserve shows only when no quarter is lit.
        QCOMPARE(w->ImageRiserva->isVisibleTo(w), quarters == QStringLiteral("0000"));
    }

    void secondBankTakenOnlyFromFramesThatCarryIt()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        // A full 50-byte frame: byte 21 is lambda 2 (51 x 5 / 255 = 1.0 V), and bytes 24 and 28
        // feed the bank-2 gas and petrol times.
        f.tap->packets[1] = LiveViewFixture::frameOf({{21, 51}, {24, 100}, {28, 200}});
        f.ticks(w, 1);
        const double gas2 = w->values().gasMs2, petrol2 = w->values().petrolMs2;
        QVERIFY(gas2 > 0 && petrol2 > 0);
        // This value is the baseline that the shorter frames below must change or keep.
        QCOMPARE(w->values().lambda2, 1.0);
        // A 25-byte frame carries lambda 2 but not the bank-2 times.
        f.tap->packets[1] = LiveViewFixture::frameOf({{21, 102}, {24, 7}, {28, 9}}, 25);
        f.ticks(w, 1);
        QCOMPARE(w->values().lambda2, 2.0);
        // The bank-2 times keep the values from the full frame instead of taking bytes 24 and 28
        // of the short one.
        QCOMPARE(w->values().gasMs2, gas2);
        QCOMPARE(w->values().petrolMs2, petrol2);
        // A 20-byte frame keeps lambda 2 too.
        f.tap->packets[1] = LiveViewFixture::frameOf({{21, 10}}, 20);
        f.ticks(w, 1);
        QCOMPARE(w->values().lambda2, 2.0);
    }

    void lambdaBarsClampAndColour()
    {
        LiveViewFixture f;
        QVERIFY(f.connectAndRead());
        // Type 3 (0.8 to 1.6 V): 0.5 V gives no bar rather than a negative one.
        f.dm->Image.slot("TipoDiLambda")[0] = 4; // the code of type index 3
        QCOMPARE(int(f.dm->GetValue(4)), 3);
        TFormVisualizza *w = f.build(0);
        // Byte 2 = 26 is 26 x 5 / 255, about 0.51 V, below the 0.8 V lower end of type 3.
        f.tap->packets[1] = LiveViewFixture::frameOf({{2, 26}, {11, 0x20}});
        f.ticks(w, 1);
        // A reading below the range gives a bar of zero width rather than a negative width.
        QCOMPARE(w->ShapeLambda->width(), 0);
        QCOMPARE(w->LabelLambdaMin->text(), QStringLiteral("0.8"));
        QCOMPARE(w->LabelLambdaMax->text(), QStringLiteral("1.6"));
    }

    void nozzleMarkerZoomAndEditionRules()
    {
        LiveViewFixture f;
        QVERIFY(f.connectAndRead());
        // The marker follows the K map's average cell.
        unsigned sum = 0;
        // The average cell is worked out from the image's own K map, the same data the window
        // reads when it is built.
        for (int r = 0; r < f.dm->GetKMapRows(); ++r)
            for (int c = 0; c < f.dm->GetKMapCols(); ++c)
                sum += unsigned(f.dm->GetKMapCell(r, c));
        // Integer division, as an unsigned sum over rows times columns, so the expected average
        // truncates just as an integer average would.
        const unsigned average = sum / unsigned(f.dm->GetKMapRows() * f.dm->GetKMapCols());
        TFormVisualizza *w = f.build(0);
        const int position = live::visualizza::nozzlePosition(average);
        // The marker's left edge moves over the bar's width less its own, by position percent,
        // measured from the bar's left edge.
        QCOMPARE(w->ShapePosUgelli->x(),
                 (w->ImageBarUgelli->width() - w->ShapePosUgelli->width()) * position / 100 + w->ImageBarUgelli->x());
        QVERIFY(!w->PanelDimUgelli->isHidden());
        const QSize plain = w->size();
        const int barWidth = w->ImageLambda->width();
        // The window is deleted directly rather than closed, and the next build starts from a
        // fresh window that reads the new zoom.
        delete w;
        // Zoom 150: the window and its controls grow, as far as the work area (1280 x 1024) lets
        // them: 150 % would make the window taller than the screen.
        f.dm->VydRegistryData->SetInteger(QStringLiteral("Zoom"), 150);
        w = f.build(0);
        QVERIFY(w->ImageLambda->width() > barWidth);
        // The bar grows but by less than 150 %, since the window is held within the work area.
        QVERIFY(w->ImageLambda->width() < barWidth * 150 / 100);
        // Either the window is wider than at zoom 100 or it was maximized to fit.
        QVERIFY(w->size().width() > plain.width() || w->isMaximized());
        // The height plus 32 pixels must still fit inside the available height of the primary
        // screen.
        QVERIFY(w->size().height() + 32 <= QGuiApplication::primaryScreen()->availableGeometry().height());
        delete w;
    }

    void editionWithoutNozzleIndicator()
    {
        // Feature code 15 turned on in the test edition hides the nozzle-size panel.
        LiveViewFixture f("type55", {kPersCode15});
        TFormVisualizza *w = f.open(0);
        QVERIFY(w->PanelDimUgelli->isHidden());
    }

    // ---- packet 8 ----

    void engineBlockTrimsAndBanks()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        // Eleven bytes: byte 0 flags bank 1, byte 1 flags bank 2, byte 2 the loop state, bytes 4
        // and 5 the fast and slow trims, 8 and 9 the two oxygen readings, and 10 the OBD state.
        std::vector<std::uint8_t> p8(11, 0);
        p8[0] = 0x06; // bank 1: fast and slow valid, oxygen not
        p8[1] = 0x00; // no bank 2
        // Trims are offset from 128 at 0.78125 % a step: 132 gives 4 x 0.78125 = 3.125, shown as
        // 3.1.
        p8[4] = 128 + 4;
        // 123 gives -5 x 0.78125 = -3.906, shown as -3.9.
        p8[5] = 128 - 5;
        f.tap->packets[8] = p8;
        f.ticks(w, 1);
        QCOMPARE(w->LabCorrFast0->text(), QStringLiteral("3.1"));
        QCOMPARE(w->LabCorrSlow0->text(), QStringLiteral("-3.9"));
        // With byte 0's oxygen bit clear, the read-out shows text 118 instead of a value.
        QCOMPARE(w->LabOxigen0->text(), f.text(118));
        // Byte 1 = 0: the bank-2 read-outs hidden, bank 1 in their places.
        QVERIFY(w->LabCorrSlow1->isHidden());
        QVERIFY(w->ImageCorrSlow0->isHidden());
        // With no bank 2 the bank-1 label takes the bank-2 label's x, so the single bank stands
        // where the second column would be.
        QCOMPARE(w->LabCorrSlow0->x(), w->LabCorrSlow1->x());
        // Bit 3 of byte 1 brings bank 2 in; 90 in byte 9 is 90 x 0.005 = 0.45 V.
        p8[1] = 0x08;
        p8[9] = 90;
        f.tap->packets[8] = p8;
        f.ticks(w, 1);
        QVERIFY(!w->LabCorrSlow1->isHidden());
        // With two banks the bank-1 label goes back two pixels to the right of its picture.
        QCOMPARE(w->LabCorrSlow0->x(), w->ImageCorrSlow0->x() + 2);
        QCOMPARE(w->LabOxigen1->text(), QStringLiteral("0.45"));
        // Open loop shown, drawn disabled by bits 0, 3, 4.
        p8[2] = 0x04 | 0x08;
        f.tap->packets[8] = p8;
        f.ticks(w, 1);
        QVERIFY(w->LabelOpenLoop->isVisibleTo(w));
        QVERIFY(!w->LabelOpenLoop->isEnabled());
    }

    void obdPictures_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("obd");
        QTest::addColumn<QString>("shown");
        // Each row sets the ECU type and firmware level and the OBD byte, then names the one
        // picture that must show.
        QTest::newRow("55 ok") << 55 << 2 << 0x03 << "ImageObdOk";
        QTest::newRow("56 no link to the car") << 56 << 2 << 0x00 << "ImageObdKo";
        QTest::newRow("55 error") << 55 << 2 << 0x07 << "ImageObdError";
        QTest::newRow("88 level 3") << 88 << 3 << 0x03 << "ImageObdOk";
        // Type 88 needs firmware level 3: at level 2 the same OBD byte gives the not-linked
        // picture.
        QTest::newRow("88 level 2") << 88 << 2 << 0x03 << "ImageObdKo";
        // For type 3 the type is carried in byte 4, so writing 3 into the ECU information alone
        // does not show the OK picture.
        QTest::newRow("type 3 (type in byte 4)") << 3 << 3 << 0x03 << "ImageObdKo";
    }
    void obdPictures()
    {
        QFETCH(int, type);
        QFETCH(int, level);
        QFETCH(int, obd);
        QFETCH(QString, shown);
        LiveViewFixture f;
        QVERIFY(f.connectAndRead());
        // The ECU information is changed after the read and before build, so the window takes
        // these values and not the simulated ECU's.
        f.dm->EcuInfo.ecuType = std::uint8_t(type);
        f.dm->EcuInfo.firmwareLevel = std::uint32_t(level);
        TFormVisualizza *w = f.build(0);
        std::vector<std::uint8_t> p8(11, 0);
        p8[10] = std::uint8_t(obd);
        f.tap->packets[8] = p8;
        f.ticks(w, 1);
        QVERIFY2(w->findChild<QLabel *>(shown)->isVisibleTo(w), qPrintable(shown));
        // When OK or error is shown, the not-linked picture must be hidden, so the pictures do not
        // stack.
        if (shown == QStringLiteral("ImageObdOk") || shown == QStringLiteral("ImageObdError"))
            QVERIFY(!w->ImageObdKo->isVisibleTo(w));
    }

    void obdInfoBlinksEverySixTicks()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        std::vector<std::uint8_t> p8(11, 0);
        // Byte 10 = 0x01: the link to the car is up but carries no data yet, which makes the info
        // picture blink.
        p8[10] = 0x01; // link to the car, no data yet
        f.tap->packets[8] = p8;
        QList<bool> seen;
        for (int i = 1; i <= 12; ++i) {
            f.ticks(w, 1);
            seen << w->ImageObdInfo->isVisibleTo(w);
        }
        // Over 12 ticks the picture is shown on 6, shown on the sixth tick and hidden on the
        // twelfth.
        QCOMPARE(seen.count(true), 6);
        QCOMPARE(seen.at(5), true);
        QCOMPARE(seen.at(11), false);
    }

    // ---- fuel switch ----

    void fuelSwitchPulse_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("heldMs");
        // The switch pulse is held for 1500 ms on type 55 and 550 ms on type 93.
        QTest::newRow("type 55") << "type55" << 1500;
        QTest::newRow("type 93") << "type93" << 550;
    }
    void fuelSwitchPulse()
    {
        QFETCH(QString, profile);
        QFETCH(int, heldMs);
        // The profile picks the simulated ECU type, and with it the pulse length.
        LiveViewFixture f(profile.toLatin1().constData());
        TFormVisualizza *w = f.open(0);
        f.bench->setRpm(1500);
        f.ticks(w, 2);
        const bool gasBefore = f.bench->onGas();
        QVERIFY(!gasBefore);
        f.bench->clearJournal();
        // The held time is measured as the change in the virtual clock's input-hold counter across
        // the click, so time held earlier in the case does not count.
        const qint64 held = f.clock.inputHeldMs();
        // The petrol picture is the switch; it is enabled by hand so the click reaches it.
        w->ImagePetrolFuel->setEnabled(true);
        QTest::mouseClick(w->ImagePetrolFuel, Qt::LeftButton);
        QCOMPARE(f.clock.inputHeldMs() - held, qint64(heldMs));
        // The fuel panel is enabled again once the pulse ends.
        QVERIFY(w->PanelFuel->isEnabled());
        // Four writes of the flag word: the toggle as the gas state, the request, the toggle
        // inverted, the request cleared.
        int writes = 0;
        for (const sim::Call &c : f.bench->journal())
            writes += c.op == sim::Op::WriteParameter && c.number == 3;
        QCOMPARE(writes, 4);
        // The gas state is checked only after two more ticks: the ECU's switch shows on the next
        // reads.
        f.ticks(w, 2);
        QCOMPARE(f.bench->onGas(), true);
        QVERIFY(w->ImageGasFuel->isVisibleTo(w));
    }

    // ---- standard calibration ----

    void standardCalibrationToItsEnd()
    {
        LiveViewFixture f;
        // Mode 1 is the auto-calibration window, with its start button shown.
        TFormVisualizza *w = f.open(1);
        QVERIFY(!w->ButtonAvvia->isHidden());
        // The simulated engine is given an rpm of -1 for this case.
        f.bench->setRpm(-1);
        w->ButtonAvvia->click();
        // State 1 means running: the progress bar shows, the button changes to text 703 and the
        // fuel switch is locked.
        QCOMPARE(w->calibrationState(), 1);
        QVERIFY(w->PanelProgressBar->isVisibleTo(w));
        QCOMPARE(w->ButtonAvvia->Caption(), f.text(703));
        QVERIFY(!w->PanelFuel->isEnabled());
        // The calibration is given at most 200 ticks to end, so a step that never finishes fails
        // the case rather than hanging it.
        for (int i = 0; i < 200 && w->calibrationState() == 1; ++i)
            f.ticks(w, 1);
        // State 2 means finished: text 438 with the note visible, the button back to text 702, the
        // fuel switch free again and the progress bar hidden.
        QCOMPARE(w->calibrationState(), 2);
        QCOMPARE(w->LabelOperazione->text(), f.text(438));
        QVERIFY(w->LabelNota->isVisibleTo(w));
        QCOMPARE(w->ButtonAvvia->Caption(), f.text(702));
        QVERIFY(w->PanelFuel->isEnabled());
        QVERIFY(!w->PanelProgressBar->isVisibleTo(w));
        // The image holds the learnt K map.
        for (int r = 0; r < f.dm->GetKMapRows(); ++r)
            for (int c = 0; c < f.dm->GetKMapCols(); ++c)
                QCOMPARE(f.dm->GetKMapCell(r, c), f.bench->peek(84, r * 12 + c));
        // Command 18 is sent exactly once in a whole calibration.
        QCOMPARE(f.commands(18), 1);
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.boxes.report()));
    }

    void errorFlagsEndWithoutStop()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(1);
        w->ButtonAvvia->click();
        // Command 20's reply carries phase 2 and 0x0C in its second byte; those error flags end
        // the calibration at once.
        f.bench->setCommandReply(20, {2, 0x0C, 0});
        f.bench->clearJournal();
        f.ticks(w, 1);
        // The text is 439 followed by 440 and 441, one text appended for each flag set.
        QCOMPARE(w->LabelOperazione->text(), f.text(439) + f.text(440) + f.text(441));
        // These flags put the state back to 0 rather than to 2, and no command 21 is sent: the
        // case's name calls it an end without stop.
        QCOMPARE(w->calibrationState(), 0);
        QCOMPARE(f.commands(21), 0);
        // The fuel switch stays locked after this end.
        QVERIFY(!w->PanelFuel->isEnabled());
        // A new start at once.
        f.bench->setCommandReply(20, {1, 0, 0});
        // From state 0 the next click starts again straight away.
        w->ButtonAvvia->click();
        QCOMPARE(w->calibrationState(), 1);
    }

    void phaseTextsAndProgress()
    {
        LiveViewFixture f;
        // The rpm text is built with the window, from the image.
        f.bench->poke(150, 0, 1001);
        TFormVisualizza *w = f.open(1);
        w->ButtonAvvia->click();
        f.bench->poke(150, 0, 1000);
        // With the element at 1000 the phase-2 reply shows text 540.
        f.bench->setCommandReply(20, {2, 0, 0});
        f.ticks(w, 1);
        QCOMPARE(w->LabelOperazione->text(), f.text(540));
        f.bench->poke(150, 0, 1001);
        f.ticks(w, 1);
        // At 1001 the phase text gives a range built when the window opened: 701 to 1301, 300
        // either side of 1001.
        QCOMPARE(w->LabelOperazione->text(), f.text(433) + QStringLiteral(" 701-1301 ") + f.text(434));
        f.bench->setCommandReply(20, {13, 0, 0});
        f.ticks(w, 1);
        // Phase 13 gives 100 % and leaves the phase text as it was.
        QCOMPARE(w->progress(), 100);
        QCOMPARE(w->LabelOperazione->text(), f.text(433) + QStringLiteral(" 701-1301 ") + f.text(434));
        f.bench->setCommandReply(20, {0xF0, 0, 0});
        f.ticks(w, 1);
        // Reply 0xF0 is a progress of -123: the bar shows 0 instead of a negative value, and the
        // calibration keeps running.
        QCOMPARE(w->progress(), -123);
        QCOMPARE(w->ProgressBar->value(), 0);
        QCOMPARE(w->calibrationState(), 1);
    }

    void lostLinkEndsTheCalibration()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(1);
        w->ButtonAvvia->click();
        f.bench->clearJournal();
        // A fault on command 20 breaks its reply, so the next tick loses the link in the middle of
        // the calibration.
        sim::Fault fault;
        fault.op = sim::Op::Command;
        fault.number = 20;
        f.bench->addFault(fault);
        f.ticks(w, 1);
        // Text 439 followed by 431, state 2, one command 21, the link closed and the fuel switch
        // locked.
        QCOMPARE(w->LabelOperazione->text(), f.text(439) + f.text(431));
        QCOMPARE(w->calibrationState(), 2);
        QCOMPARE(f.commands(21), 1);
        QVERIFY(!f.dm->Proto().IsConnected());
        QVERIFY(!w->PanelFuel->isEnabled());
        // The window keeps running without a link.
        f.ticks(w, 3);
        // After three more ticks the window still runs and shows the not-linked OBD picture.
        QCOMPARE(w->ImageObdKo->isVisibleTo(w), true);
    }

    void diagnosisErrorStopsTheCalibration()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(1);
        w->ButtonAvvia->click();
        f.bench->setCommandReply(20, {3, 0, 0});
        // The simulated ECU raises error 1, and the transfer reads the error entries into the
        // image as a connect would.
        f.bench->raiseError(1);
        // The error entries are the image's: read them as the connect would.
        QVERIFY(f.run(transfer::XFER_FROM_ECU));
        // The ticks are run up to a count of 19 modulo 20, so the check expected on the next tick
        // falls exactly on it.
        while (w->tickCounter() % 20 != 19)
            f.ticks(w, 1);
        f.bench->clearJournal();
        f.ticks(w, 1);
        // The error picture shows, the calibration ends with text 600 and one command 21, and here
        // the fuel switch is enabled again.
        QVERIFY(w->ImageError->isVisibleTo(w));
        QCOMPARE(w->calibrationState(), 2);
        QCOMPARE(w->LabelOperazione->text(), f.text(600));
        QCOMPARE(f.commands(21), 1);
        QVERIFY(w->PanelFuel->isEnabled());
    }

    void closingWhileCalibratingStopsIt()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(1);
        w->ButtonAvvia->click();
        f.ticks(w, 2);
        f.bench->clearJournal();
        // The time the virtual clock has slept is measured across the close.
        const qint64 slept = f.clock.sleptMs();
        w->close();
        // Closing during a calibration sends command 21 once and waits at least 3 s of virtual
        // time before the poll goes back.
        QCOMPARE(f.commands(21), 1);
        QVERIFY(f.clock.sleptMs() - slept >= 3000);
        QCOMPARE(f.dm->PollTarget, IdentityDescriptor);
        QVERIFY(f.main->isEnabled());
    }

    void failedReadBackIsNoSuccess()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(1);
        w->ButtonAvvia->click();
        // Phase 12 is the final step; the further arguments are passed through to the simulated
        // ECU's reply set-up.
        f.bench->setCommandReply(20, {12, 0, 0}, true, 1);
        for (sim::Op op : {sim::Op::ReadParameter, sim::Op::ReadParameterRow, sim::Op::ReadParameterCell}) {
            sim::Fault fault;
            fault.op = op;
            fault.number = 84;
            // A count of -1 keeps each fault in place, so every read of parameter 84, whole, by
            // row or by cell, fails and the transfer asks to retry.
            fault.times = -1;
            f.bench->addFault(fault);
        }
        // The transfer's retry question, answered No; a tick inside the box runs no second step.
        int ticksInBox = 0;
        // A tick run by hand while the retry box is open must send no further command 20: a tick
        // inside the step does not start another step.
        f.boxes.setOnShow([&](const platform::ScriptedMessageBoxes::Box &) {
            const int before = f.commands(20);
            w->TimerTimer();
            ticksInBox += f.commands(20) - before;
        });
        // No declines the retry, so the read-back of the learnt map fails.
        f.boxes.answer(platform::IdNo);
        f.ticks(w, 1);
        QVERIFY2(f.boxes.count() >= 1, qPrintable(f.boxes.report()));
        QCOMPARE(ticksInBox, 0);
        QCOMPARE(w->calibrationState(), 2);
        // A failed read-back ends like a lost link, text 439 followed by 431, and hides the note
        // that a success shows.
        QCOMPARE(w->LabelOperazione->text(), f.text(439) + f.text(431));
        QVERIFY(!w->LabelNota->isVisibleTo(w));
        QCOMPARE(w->ButtonAvvia->Caption(), f.text(702));
        QVERIFY(w->PanelFuel->isEnabled());
    }

    void aCloseInsideACalibrationStepComesAtItsEnd()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(1);
        w->ButtonAvvia->click();
        f.bench->setCommandReply(20, {12, 0, 0}, true, 1);
        for (sim::Op op : {sim::Op::ReadParameter, sim::Op::ReadParameterRow, sim::Op::ReadParameterCell}) {
            sim::Fault fault;
            fault.op = op;
            fault.number = 84;
            fault.times = -1;
            f.bench->addFault(fault);
        }
        // Closed from the transfer's retry box: the main window does not come back while the
        // completion still runs.
        bool closedInside = true, mainEnabledInside = true;
        // The close comes while the retry box is up, in the middle of the step's completion.
        f.boxes.setOnShow([&](const platform::ScriptedMessageBoxes::Box &) {
            w->close();
            closedInside = w->closed();
            mainEnabledInside = f.main->isEnabled();
        });
        f.boxes.answer(platform::IdNo);
        f.ticks(w, 1);
        // Inside the box the window is not yet closed and the main window not yet enabled: the
        // close is held until the step ends.
        QVERIFY(!closedInside);
        QVERIFY(!mainEnabledInside);
        // Once the tick returns the close has happened, with the poll handed back and the main
        // window enabled.
        QVERIFY(w->closed());
        QCOMPARE(w->calibrationState(), 2);
        QCOMPARE(f.dm->PollTarget, IdentityDescriptor);
        QVERIFY(f.main->isEnabled());
    }

    void injectionTimeNote()
    {
        // Feature code 17 enables the injection-time note checked against elements 2 to 4 of
        // parameter 219.
        LiveViewFixture f("type55", {kPersCode17});
        TFormVisualizza *w = f.open(1);
        // Element 4 equal to element 2: within the range, no note.
        for (auto [i, v] : {std::pair{2, 100}, {3, 200}, {4, 100}})
            f.bench->poke(219, i, v);
        w->ButtonAvvia->click();
        f.bench->setCommandReply(20, {12, 0, 0}, true, 1);
        f.ticks(w, 1);
        // Element 4 equal to element 2 lies within the range: the operation reads text 973 and the
        // note text 438.
        QCOMPARE(w->LabelOperazione->text(), f.text(973));
        QCOMPARE(w->LabelNota->text(), f.text(438));
        // A second calibration, now below the range: the note.
        f.bench->poke(219, 4, 50);
        w->ButtonAvvia->click();
        f.bench->setCommandReply(20, {12, 0, 0}, true, 1);
        f.ticks(w, 1);
        // The note is text 970 followed by " (t.gas ", a value and "ms)".
        QVERIFY2(w->LabelNota->text().startsWith(f.text(970) + QStringLiteral(" (t.gas ")),
                 qPrintable(w->LabelNota->text()));
        QVERIFY(w->LabelNota->text().endsWith(QStringLiteral("ms)")));
        // A third without a note shows 438 again.
        f.bench->poke(219, 4, 150);
        w->ButtonAvvia->click();
        f.bench->setCommandReply(20, {12, 0, 0}, true, 1);
        f.ticks(w, 1);
        QCOMPARE(w->LabelNota->text(), f.text(438));
    }

    void modeZeroHasNoCalibration()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        QVERIFY(w->ButtonAvvia->isHidden());
        f.bench->clearJournal();
        // The click handler is called directly because the button is hidden; in mode 0 it sends no
        // command 19 and leaves the state at 0.
        w->ButtonAvviaClick();
        QCOMPARE(f.commands(19), 0);
        QCOMPARE(w->calibrationState(), 0);
    }

    // ---- advanced calibration ----

    void advancedEndAccepted()
    {
        LiveViewFixture f;
        QVERIFY(f.connectAndRead());
        // Bit 3 of element 9 marks the advanced capability, and the slot is marked valid so the
        // window takes it into account.
        f.dm->Image.slot("EcuCapabilities")[9] |= 0x08; // the advanced capability
        f.dm->SetParamValid("EcuCapabilities", true);
        f.bench->poke(217, 0, 1);
        // AutocalStatus 1 in the image and bit 0 of element 0 of parameter 217 set in the
        // simulated ECU: an advanced calibration is already running.
        f.dm->Image.slot("AutocalStatus")[0] = 1;
        TFormVisualizza *w = f.build(1);
        // A running advanced calibration opens with the check box ticked and locked, the start
        // button selected, Exit disabled and the button reading text 703.
        QVERIFY(w->CheckCalibrazioneAvanzata->isChecked());
        QVERIFY(!w->CheckCalibrazioneAvanzata->isEnabled());
        QVERIFY(w->ButtonAvvia->Selected());
        QVERIFY(!w->ButtonExit->isEnabled());
        QCOMPARE(w->ButtonAvvia->Caption(), f.text(703));
        f.bench->clearJournal();
        // The box must carry text 960 and is answered OK.
        f.boxes.answer(platform::IdOk, f.text(960));
        w->ButtonAvvia->click();
        QVERIFY2(f.boxes.count() == 1, qPrintable(f.boxes.report()));
        bool sentOne = false;
        for (const sim::Call &c : f.bench->journal())
            sentOne |= c.op == sim::Op::Command && c.number == 36 && !c.values.empty();
        QVERIFY(sentOne);
        // The end clears bit 0 of element 0 of parameter 217 in the simulated ECU.
        QCOMPARE(f.bench->peek(217, 0) & 1, 0);
        QCOMPARE(f.boxes.last().caption, QStringLiteral("Gas Test"));
        QCOMPARE(w->ButtonAvvia->Caption(), f.text(702));
        QVERIFY(!w->CheckCalibrazioneAvanzata->isChecked());
        QVERIFY(w->ButtonExit->isEnabled());
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.boxes.report()));
    }

    void advancedEndRefused()
    {
        LiveViewFixture f;
        QVERIFY(f.connectAndRead());
        f.dm->Image.slot("EcuCapabilities")[9] |= 0x08;
        f.dm->SetParamValid("EcuCapabilities", true);
        f.dm->Image.slot("AutocalStatus")[0] = 1;
        f.bench->poke(217, 0, 1);
        TFormVisualizza *w = f.build(1);
        // Command 36 is set to fail, and the expected box then carries text 959.
        f.bench->setCommandReply(36, {0}, false);
        f.boxes.answer(platform::IdOk, f.text(959));
        w->ButtonAvvia->click();
        QVERIFY2(f.boxes.count() == 1, qPrintable(f.boxes.report()));
        // A refused end leaves the check box ticked and the button at text 703.
        QVERIFY(w->CheckCalibrazioneAvanzata->isChecked());
        QCOMPARE(w->ButtonAvvia->Caption(), f.text(703));
    }

    void advancedStartOpensTheEditor()
    {
        LiveViewFixture f;
        // The fake editor takes the place of the main window's configuration form, so the case can
        // see that it was asked to open on the auto-calibration page.
        auto *editor = new app::FakeConfigEditor(f.main.get());
        f.main->setConfigForm(editor);
        QVERIFY(f.connectAndRead());
        // With AutocalStatus 0 no advanced calibration is running, so ticking the box prepares a
        // start.
        f.dm->Image.slot("AutocalStatus")[0] = 0;
        TFormVisualizza *w = f.build(1);
        // Ticking the advanced check box disables Exit until the start or end is done.
        w->CheckCalibrazioneAvanzata->click();
        QVERIFY(!w->ButtonExit->isEnabled());
        w->ButtonAvvia->click();
        // The start sets bit 0 of element 0 of parameter 217, closes the live view and opens the
        // editor.
        QCOMPARE(f.bench->peek(217, 0) & 1, 1);
        QVERIFY(w->closed());
        QVERIFY(editor->OpenOnAutocalPage);
        QVERIFY(f.boxes.unexpected().isEmpty());
        delete editor;
    }

    // Start, end in a window opened again, start once more: the second start writes the start
    // as the first did (the window reads the ECU's flag again) and opens the editor.
    void secondAdvancedCalibration()
    {
        LiveViewFixture f;
        auto *editor = new app::FakeConfigEditor(f.main.get());
        f.main->setConfigForm(editor);
        QVERIFY(f.connectAndRead());
        f.dm->Image.slot("EcuCapabilities")[9] |= 0x08; // the advanced capability
        f.dm->SetParamValid("EcuCapabilities", true);
        f.bench->poke(217, 0, 0);
        // The start sends no command 36; only the end does. The editor's flag is reset after each
        // start, so the second start has to set it again.
        const auto start = [&](TFormVisualizza *w) {
            w->CheckCalibrazioneAvanzata->click();
            f.bench->clearJournal();
            w->ButtonAvvia->click();
            QCOMPARE(f.bench->peek(217, 0) & 1, 1);
            QCOMPARE(f.commands(36), 0);
            QVERIFY(w->closed());
            QVERIFY(editor->OpenOnAutocalPage);
            editor->OpenOnAutocalPage = false;
        };
        // The first window closes in the start itself, so the case builds a second window for the
        // end.
        start(f.build(1));
        TFormVisualizza *w = f.build(1);
        // The second window reads the flag from the simulated ECU and opens in the running state,
        // with text 703.
        QCOMPARE(w->ButtonAvvia->Caption(), f.text(703));
        f.boxes.answer(platform::IdOk, f.text(960));
        w->ButtonAvvia->click(); // the end
        QCOMPARE(f.bench->peek(217, 0) & 1, 0);
        start(w);
        // One box only, the one for the end, across both starts and the end.
        QVERIFY2(f.boxes.count() == 1 && f.boxes.unexpected().isEmpty(), qPrintable(f.boxes.report()));
        delete editor;
    }

    void advancedStartWithoutLink()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(1);
        // With the link closed the advanced start shows text 430 and the window stays open.
        f.dm->Proto().Disconnect();
        w->CheckCalibrazioneAvanzata->click();
        f.boxes.answer(platform::IdOk, f.text(430));
        w->ButtonAvvia->click();
        QCOMPARE(f.boxes.count(), 1);
        QVERIFY(!w->closed());
    }

    // ---- look ----

    // The title pictures carry the words of the main window's buttons that open the two modes,
    // in the language in force, fitted inside the picture; skinned, on the edition's pictures.
    void titlePicturesCarryTheirWords_data()
    {
        QTest::addColumn<bool>("skinned");
        QTest::newRow("plain") << false;
        QTest::newRow("skinned") << true;
    }
    void titlePicturesCarryTheirWords()
    {
        QFETCH(bool, skinned);
        LiveViewFixture f;
        QVERIFY(f.connectAndRead());
        if (skinned) {
            // The test edition's skin colour and pictures 140 and 141 become the backgrounds of
            // the two title pictures.
            TestEdition::colour = 0x3C5B2A;
            TestEdition::pictures << 140 << 141;
        }
        QList<QImage> seen;
        // Languages 0 to 2 are loaded one after another on the same translator; the case switches
        // back to 0 at its end for the cases after it.
        for (int language : {0, 1, 2}) { // Italian, English, German
            f.dm->Translator->SetLanguage(language);
            // The unique_ptr deletes each window at the end of its pass, before the next language
            // is loaded.
            std::unique_ptr<TFormVisualizza> w(f.build(0));
            for (const auto &[label, background] :
                 {std::pair{w->ImageVisualizza, 140}, std::pair{w->ImageAutotaratura, 141}}) {
                const QImage img = label->pixmap().toImage();
                const QString name = label->objectName() + QLatin1Char(' ') + QString::number(language);
                const QRect ink = whiteInk(img);
                // The white letters must span more than a third of the width and at least 5 pixel
                // rows.
                QVERIFY2(ink.width() > img.width() / 3 && ink.height() >= 5, qPrintable(name));
                // The letters stay two pixels clear of the left and right edges, so no word is cut
                // off at the edge.
                QVERIFY2(ink.left() >= 2 && ink.right() <= img.width() - 3, qPrintable(name));
                if (skinned)
                    QCOMPARE(img.pixelColor(3, 3), TestEdition::pictureColour(background));
                // Two equal images would mean one mode or language reused another's words, so each
                // image must be new.
                QVERIFY2(!seen.contains(img), qPrintable(name)); // each mode and language its own words
                seen << img;
            }
        }
        f.dm->Translator->SetLanguage(0);
    }

    // The calibration's message panel shows every line of its texts clear of the skin's frame: a
    // two-line message alone, and a two-line note under a one-line message.
    void calibrationMessagesFitTheirPanel()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(1);
        w->show();
        // The rpm of -1 matches the standard calibration case, with the window shown so the layout
        // is real.
        f.bench->setRpm(-1);
        w->ButtonAvvia->click();
        QVERIFY(w->PanelMessage->isVisible());
        const auto fault = [w]() -> QString {
            // Processing events lets the labels lay out for their new texts before the geometry is
            // measured.
            QCoreApplication::processEvents();
            // The six-pixel inset stands for the skin's frame; a label touching the frame fails.
            const QRect inner = w->PanelMessage->rect().adjusted(6, 6, -6, -6); // the skin's frame
            for (QLabel *l : {w->LabelOperazione, w->LabelNota}) {
                if (l->isHidden())
                    continue;
                // The height the text needs at the label's width, with word wrap and a 10000-pixel
                // limit, so the height is never cut short.
                const int need =
                    l->fontMetrics().boundingRect(QRect(0, 0, l->width(), 10000), Qt::TextWordWrap, l->text()).height();
                // A label fails if it pokes out of the inner area or needs more height than it
                // has; the text gives its geometry and need for the failure message.
                if (!inner.contains(l->geometry()) || need > l->height())
                    return l->objectName()
                        + QStringLiteral(" at %1,%2 %3x%4 needs %5")
                              .arg(l->x())
                              .arg(l->y())
                              .arg(l->width())
                              .arg(l->height())
                              .arg(need);
            }
            return {};
        };
        w->LabelNota->hide();
        w->LabelOperazione->setText(f.text(435));
        // Text 435 has a line break, so this checks a two-line message alone.
        QVERIFY(w->LabelOperazione->text().contains(QLatin1Char('\n')));
        QString found = fault();
        QVERIFY2(found.isEmpty(), qPrintable(found));
        w->LabelOperazione->setText(f.text(438));
        // A one-line message over a two-line note, the note being text 451 with a default value
        // line added.
        w->LabelNota->setText(f.text(451) + QStringLiteral("\n(Default = 128)"));
        w->LabelNota->show();
        found = fault();
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

    // Skinned, the numbers stand in the middle of their round read-out pictures.
    void skinnedReadoutsStandInTheMiddleOfTheirPictures()
    {
        LiveViewFixture f;
        QVERIFY(f.connectAndRead());
        TestEdition::colour = 0x3C5B2A;
        // Pictures 147 and 148 skin the round read-outs; twelve ticks at 2000 rpm fill the labels.
        TestEdition::pictures << 147 << 148;
        TFormVisualizza *w = f.build(0);
        f.bench->setRpm(2000);
        f.ticks(w, 12);
        int checked = 0;
        for (QLabel *lab :
             {w->LabTIniez, w->LabTIniez2, w->LabTIniezBenz, w->LabTIniezBenz2, w->LabPressione, w->LabMap,
              w->LabCorrSlow0, w->LabCorrSlow1, w->LabCorrFast0, w->LabCorrFast1, w->LabOxigen0, w->LabOxigen1}) {
            if (lab->isHidden())
                continue;
            const QLabel *picture = nullptr;
            // The picture is the visible sibling with a pixmap whose rectangle holds the label's
            // centre; if more than one does, the last found is kept.
            for (QLabel *s : lab->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                if (s != lab && !s->isHidden() && !s->pixmap().isNull()
                    && s->geometry().contains(lab->geometry().center()))
                    picture = s;
            QVERIFY2(picture, qPrintable(lab->objectName()));
            const QFontMetrics fm = lab->fontMetrics();
            // The text's own rectangle is laid out from its advance and font height with the
            // label's alignment inside its contents, then moved into the parent's coordinates.
            const QRect text =
                QStyle::alignedRect(Qt::LeftToRight, lab->alignment(),
                                    QSize(fm.horizontalAdvance(lab->text()), fm.height()), lab->contentsRect())
                    .translated(lab->pos());
            const QPoint off = text.center() - picture->geometry().center();
            // The text's centre may stand at most two pixels from the picture's centre on either
            // axis.
            QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2,
                     qPrintable(lab->objectName() + QStringLiteral(" is %1, %2 off").arg(off.x()).arg(off.y())));
            ++checked;
        }
        // Hidden labels are skipped, but at least six must have been checked for the case to
        // count.
        QVERIFY(checked >= 6);
    }

    void lambdaTypeTwoRunsDownward()
    {
        LiveViewFixture f;
        QVERIFY(f.connectAndRead());
        // Code 25 is type index 2, whose scale runs from 5 down to 0.
        f.dm->Image.slot("TipoDiLambda")[0] = 25; // the code of type index 2
        QCOMPARE(int(f.dm->GetValue(4)), 2);
        TFormVisualizza *w = f.build(0);
        QCOMPARE(w->LabelLambdaMin->text(), QStringLiteral("5"));
        QCOMPARE(w->LabelLambdaMax->text(), QStringLiteral("0"));
        // 1 V from the simulated ECU's own frame (byte 2 = 51): four fifths of the full bar.
        QVERIFY(f.bench->overridePacketByte(1, 2, 51));
        f.ticks(w, 1);
        QCOMPARE(w->values().lambda1, 1.0);
        // The full bar is 85 % of the picture's width, and on a 5-to-0 scale 1 V is (5 - 1) / 5 =
        // four fifths of it.
        QCOMPARE(w->ShapeLambda->width(), w->ImageLambda->width() * 85 / 100 * 4 / 5);
    }

    void advancedStartRefusedByTheEcu()
    {
        LiveViewFixture f;
        QVERIFY(f.connectAndRead());
        f.dm->Image.slot("AutocalStatus")[0] = 0;
        TFormVisualizza *w = f.build(1);
        sim::Fault fault;
        fault.op = sim::Op::WriteElement;
        fault.number = 217;
        fault.times = -1;
        f.bench->addFault(fault);
        // A fault on both the element write and the whole-parameter write of 217, so the start
        // fails whichever of the two is used.
        sim::Fault whole = fault;
        whole.op = sim::Op::WriteParameter;
        f.bench->addFault(whole);
        w->CheckCalibrazioneAvanzata->click();
        f.boxes.answer(platform::IdOk, f.text(430));
        w->ButtonAvvia->click();
        QVERIFY2(f.boxes.count() == 1, qPrintable(f.boxes.report()));
        // The refusal is shown in a box with the window's title as its caption; the window stays
        // open and bit 0 stays clear.
        QCOMPARE(f.boxes.last().caption, w->windowTitle());
        QVERIFY(!w->closed());
        QCOMPARE(f.bench->peek(217, 0) & 1, 0);
    }

    // ---- recording and sending ----

    void recordingInTheMarkerFormWithTwoBanks()
    {
        LiveViewFixture f;
        QVERIFY(f.connectAndRead());
        // Two lambda probes make the recording use the marker form with two banks.
        f.dm->SetLambdaProbeCount(2);
        TFormVisualizza *w = f.build(0);
        QVERIFY(w->MenuAcquisizioni);
        QCOMPARE(w->MenuAcquisizioni->title(), f.text(101));
        // Numbers 0, 1 and 3 are taken: the recording writes number 2.
        const QString folder = w->acquisitionFolder();
        // Numbers 0, 1 and 3 are taken, so the lowest free number, 2, is used.
        QDir().mkpath(folder);
        for (const char *n : {"__acqtmp0.acq", "__acqtmp1.acq", "__acqtmp3.acq"}) {
            QFile t(folder + QLatin1Char('/') + QLatin1String(n));
            QVERIFY(t.open(QIODevice::WriteOnly));
        }
        // Italian is the default locale while recording, and the numbers in the file must still
        // use a decimal point.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        w->MenuCominciaDrt->trigger();
        QVERIFY(w->recording());
        QCOMPARE(QFileInfo(w->temporaryFileName()).fileName(), QStringLiteral("__acqtmp2.acq"));
        QVERIFY(!w->MenuCominciaDrt->isEnabled());
        QVERIFY(w->MenuTerminaDrt->isEnabled());
        // The recording mark stands beside the caption, which stays whole.
        QVERIFY(w->RecordingMark->isVisibleTo(w));
        QCOMPARE(w->MenuAcquisizioni->title(), f.text(101));
        // The menu keeps its title and gets no icon; the mark beside it is what shows the
        // recording.
        QVERIFY(w->MenuAcquisizioni->icon().isNull());
        // Bank 1's slow trim marked invalid; its oxygen 0.45 V.
        std::vector<std::uint8_t> p8(11, 0);
        // 0x0A leaves bank 1's slow-trim bit clear, so that trim is written as 0; 130 gives the
        // fast trim and 90 the oxygen 0.45 V.
        p8[0] = 0x0A;
        p8[1] = 0x0E;
        p8[4] = 130;
        p8[8] = 90;
        f.tap->packets[8] = p8;
        // 0x03E8 in bytes 0 and 1 is 1000 rpm; byte 2 is lambda 23, and byte 16 a gas temperature
        // above the cap.
        f.tap->packets[1] = LiveViewFixture::frameOf({{0, 0xE8}, {1, 0x03}, {2, 23}, {16, f.dm->GasTempToRaw(120)}});
        f.ticks(w, 3);
        const QString target = f.path(QStringLiteral("kept"));
        f.dialogs.answer(target);
        w->MenuTerminaDrt->trigger();
        QVERIFY(!w->recording());
        QVERIFY(!w->RecordingMark->isVisibleTo(w));
        // The save dialog's caption is text 215, its filter text 216 with *.txt, opening in the
        // recordings folder.
        QCOMPARE(f.dialogs.dialogs().last().caption, f.text(215));
        QCOMPARE(f.dialogs.dialogs().last().filter, f.text(216) + QStringLiteral(" (*.txt)"));
        QCOMPARE(f.dialogs.dialogs().last().folder, folder);
        // A name without extension gets ".txt"; the temporary file is gone.
        QFile file(target + QStringLiteral(".txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/__acqtmp2.acq")));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.at(0).startsWith("Ver. 4 8"));
        // A header, three rows for the three ticks, and the empty piece after the last line break
        // give five pieces.
        QCOMPARE(lines.size(), 5);
        QByteArray row = lines.at(2);
        if (row.endsWith('\r'))
            row.chop(1);
        // In the marker form each row ends with a tab, which is chopped before the split into 22
        // fields.
        QVERIFY(row.endsWith('\t'));
        const QList<QByteArray> fields = row.chopped(1).split('\t');
        QCOMPARE(fields.size(), 22);
        QCOMPARE(fields.at(1), QByteArray("1000"));
        // 23 x 5 / 255 is about 0.451; the row keeps two decimals, as the read-out does, and
        // writes six digits.
        QCOMPARE(fields.at(2), QByteArray("0.450000"));     // lambda 23 x 5 / 255 = 0.451 cut to two decimals
        QVERIFY(lines.at(3).contains("0.450000\t"));        // oxygen, whatever the locale
        // The gas temperature is written as the read-out caps it, 110, not as the raw 120.
        QVERIFY(fields.contains(QByteArray("110.000000"))); // the gas temperature as the read-out cuts it
        QVERIFY(fields.contains(QByteArray("1.562500")));   // the fast trim (130 - 128) x 0.78125
        QVERIFY(fields.contains(QByteArray("0.000000")));   // the invalid slow trim
        // The last three fields, from index 19, are all 0.
        QCOMPARE(fields.mid(19), (QList<QByteArray>{"0", "0", "0"}));
    }

    // On the shown window the mark lies beside the menu's caption, which keeps its whole text.
    void recordingMarkBesideTheCaption()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        w->show();
        w->Timer->stop();
        // The window is shown and its timer stopped, so only the menu's own layout moves the mark.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QAction *menu = w->MenuAcquisizioni->menuAction();
        // The caption's width before recording, to compare with the width once the mark is shown.
        const int captionWidth = w->MainMenu->actionGeometry(menu).width();
        w->MenuCominciaDrt->trigger();
        QCoreApplication::processEvents();
        const QRect item = w->MainMenu->actionGeometry(menu);
        QVERIFY(w->RecordingMark->isVisible());
        QVERIFY(!w->RecordingMark->geometry().intersects(item));
        QCOMPARE(item.width(), captionWidth);
        QCOMPARE(w->MenuAcquisizioni->title(), f.text(101));
        // An empty answer cancels the save dialog, which cancellingTheSaveDeletesTheRecording
        // shows deletes the recording.
        f.dialogs.answer(QString()); // the save dialog cancelled
        w->MenuTerminaDrt->trigger();
        QVERIFY(!w->RecordingMark->isVisible());
        w->close();
    }

    void recordingInThePlainFormWithOneBank()
    {
        // Feature code 7 turns the oscilloscope off, and the recording then uses the plain form.
        LiveViewFixture f("type55", {kPersCode7});
        QVERIFY(f.connectAndRead());
        f.dm->SetLambdaProbeCount(1);
        TFormVisualizza *w = f.build(0);
        QVERIFY(!f.dm->IsOscilloscopeEnabled());
        w->MenuCominciaDrt->trigger();
        f.ticks(w, 2);
        const QString target = f.path(QStringLiteral("plain.txt"));
        f.dialogs.answer(target);
        w->MenuTerminaDrt->trigger();
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.at(0).startsWith("Ver. 1 7"));
        QVERIFY(lines.at(0).contains("ECUVX"));
        QByteArray row = lines.at(2);
        if (row.endsWith('\r'))
            row.chop(1);
        // In the plain form rows have no trailing tab and hold 13 fields, and the header starts
        // with "Ver. 1 7".
        QVERIFY(!row.endsWith('\t'));
        QCOMPARE(row.split('\t').size(), 13);
    }

    void cancellingTheSaveDeletesTheRecording()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        w->MenuCominciaDrt->trigger();
        const QString temp = w->temporaryFileName();
        f.ticks(w, 2);
        QVERIFY(QFile::exists(temp));
        // Cancelling the save dialog deletes the temporary file and clears its name.
        f.dialogs.answer(QString());
        w->MenuTerminaDrt->trigger();
        QVERIFY(!QFile::exists(temp));
        QVERIFY(w->temporaryFileName().isEmpty());
    }

    // "old" typed where "old.txt" holds a recording: the question is asked of "old.txt"; No
    // shows the dialog again (the recording is not lost) and leaves the file as it was.
    void savingAsksBeforeReplacingARecording()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        w->MenuCominciaDrt->trigger();
        f.ticks(w, 2);
        const QString temp = w->temporaryFileName();
        const QString old = f.path(QStringLiteral("old.txt"));
        {
            QFile file(old);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old recording");
        }
        // The first answer is "old" without extension: the ".txt" is added before the question
        // about replacing.
        f.dialogs.answer(f.path(QStringLiteral("old")));
        // No to replacing old.txt shows the dialog again, whose second answer saves the recording
        // as new.txt.
        f.boxes.answer(platform::IdNo, f.text(990));
        const QString other = f.path(QStringLiteral("new.txt"));
        f.dialogs.answer(other);
        w->MenuTerminaDrt->trigger();
        QFile file(old);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old recording"));
        QCOMPARE(f.dialogs.dialogs().size(), 2);
        QVERIFY(QFile::exists(other));
        QVERIFY(!QFile::exists(temp));
        // Exactly one box, the replace question, across the whole save.
        QVERIFY2(f.boxes.unexpected().isEmpty() && f.boxes.count() == 1, qPrintable(f.boxes.report()));
    }

    void closingWhileRecordingAsksWhereToSaveFirst()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        w->MenuCominciaDrt->trigger();
        f.ticks(w, 2);
        const QString target = f.path(QStringLiteral("atclose.txt"));
        // Closing while recording asks where to save first; the dialog's answer is queued before
        // the close.
        f.dialogs.answer(target);
        const int before = f.dialogs.dialogs().size();
        w->close();
        QCOMPARE(f.dialogs.dialogs().size(), before + 1);
        QVERIFY(QFile::exists(target));
        QCOMPARE(f.dm->PollTarget, IdentityDescriptor);
    }

    void aFailedMoveKeepsBothFiles()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        w->MenuCominciaDrt->trigger();
        f.ticks(w, 2);
        const QString temp = w->temporaryFileName();
        // The chosen name is a folder with a file in it: the move cannot replace it.
        const QString blocked = f.path(QStringLiteral("taken.txt"));
        // A folder named taken.txt with a file inside cannot be replaced by moving the recording
        // onto it.
        QDir().mkpath(blocked);
        QFile inside(blocked + QStringLiteral("/keep"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        bool tempThereAtTheBox = false;
        f.boxes.setOnShow(
            [&](const platform::ScriptedMessageBoxes::Box &) { tempThereAtTheBox = QFile::exists(temp); });
        f.dialogs.answer(blocked);
        // The failure box carries text 219 and text 220 on two lines, and the dialog is then shown
        // again.
        f.boxes.answer(platform::IdOk, f.text(219) + QLatin1Char('\n') + f.text(220));
        const QString good = f.path(QStringLiteral("second.txt"));
        f.dialogs.answer(good);
        w->MenuTerminaDrt->trigger();
        QVERIFY(tempThereAtTheBox);
        QVERIFY(QFile::exists(blocked + QStringLiteral("/keep")));
        QVERIFY(QFile::exists(good));
        QVERIFY(!QFile::exists(temp));
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.boxes.report()));
    }

    // Every row is in the file as soon as its tick has run (the header before the first).
    void rowsReachTheFileWhileRecording()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        w->MenuCominciaDrt->trigger();
        QFile file(w->temporaryFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The header is in the file before the first tick; the reads continue from where they
        // stopped.
        QVERIFY(file.readAll().startsWith("Ver. 4 "));
        f.ticks(w, 40); // 2 s
        // The second read starts after the header, so 40 ticks bring exactly 40 more line breaks.
        QCOMPARE(file.readAll().count('\n'), 40);
        QVERIFY(w->recording());
    }

    // The link lost while the window is open: beside the buttons it says the ECU is not
    // connected, until the ECU is connected again.
    void notConnectedMarkWhileTheLinkIsLost()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        f.ticks(w, 2);
        QVERIFY(w->LinkMark->isHidden());
        // -1 keeps the link lost until it is restored; the box that follows must contain " 2.".
        f.bench->loseLink(-1);
        f.boxes.answer(platform::IdOk, QStringLiteral(" 2."));
        f.ticks(w, 2);
        QVERIFY(!f.tap->IsConnected());
        QVERIFY(!w->LinkMark->isHidden());
        // The mark beside the buttons shows text 30 while the link is down and hides again after
        // the reconnect and one tick.
        QCOMPARE(w->LinkMark->text(), f.text(30));
        f.bench->loseLink(0, 0);
        QVERIFY(f.connect());
        f.ticks(w, 1);
        QVERIFY(w->LinkMark->isHidden());
        QVERIFY(f.boxes.unexpected().isEmpty());
    }

    // The link is lost for 5 s while recording: the ticks without a live frame record no row,
    // neither the last frame's values at the first lost tick nor zeros after it; the recording
    // goes on once the link is back.
    void noRowsWhileTheLinkIsLost()
    {
        LiveViewFixture f;
        f.bench->setRpm(2500);
        TFormVisualizza *w = f.open(0);
        w->MenuCominciaDrt->trigger();
        f.ticks(w, 40);
        // The tick count of the virtual clock after the last tick before the link is lost.
        const std::int64_t lastBefore = std::int64_t(f.clock.tickCount());
        f.bench->loseLink(-1);
        f.boxes.answer(platform::IdOk, QStringLiteral(" 2."));
        // Ticks are run until 5000 ms have passed since then, all without a live frame.
        while (std::int64_t(f.clock.tickCount()) - lastBefore < 5000)
            f.ticks(w, 1);
        f.bench->loseLink(0, 0);
        QVERIFY(f.connect());
        const std::int64_t back = std::int64_t(f.clock.tickCount());
        f.ticks(w, 40);
        QVERIFY(w->recording());
        QCOMPARE(f.boxes.count(), 1);
        QVERIFY(f.boxes.unexpected().isEmpty());

        QList<acq::Row> rows;
        const acq::ReadResult r = acq::readFile(QFile::encodeName(w->temporaryFileName()).toStdString(),
                                                acq::Form::Marker, true, [&](const acq::Row &row) { rows << row; });
        QCOMPARE(int(r.error), int(acq::ReadError::None));
        // 40 rows before the loss and 40 after the reconnect, none for the lost ticks.
        QCOMPARE(rows.size(), 80);
        // Row times count from the start of the recording, and row 39, the last one before the
        // loss, lies at lastBefore, which gives the starting tick count.
        const std::int64_t start = lastBefore - rows[39].ms; // the tick count at the start
        for (const acq::Row &row : rows) {
            // Every row lies either at or before the last tick before the loss, or after the
            // reconnect: none fills the gap.
            QVERIFY2(row.ms + start <= lastBefore || row.ms + start > back, qPrintable(QString::number(row.ms)));
            // The engine runs at 2500 rpm throughout, so a row with 0 rpm would be a zero row
            // written while the link was down.
            QVERIFY(row.v[acq::Giri] > 0);
        }
    }

    // The disk fills: before the header (nothing recorded: said, no empty file saved) or after
    // 4 rows (said once with the rows kept, the recording ends and the save offers a file of 4
    // whole rows). Saving onto a full disk says the disk is full.
    void aFullDiskIsSaidAndNothingCutIsSaved_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("full before the header") << -1;
        QTest::newRow("full after 4 rows") << 4;
    }
    void aFullDiskIsSaidAndNothingCutIsSaved()
    {
        QFETCH(int, rows);
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        const QString target = f.path(QStringLiteral("full.txt"));
        const QString kept = f.path(QStringLiteral("kept.txt"));
        // The header is one write; the move to the chosen name has to copy onto the full disk.
        std::optional<FullDisk> disk;
        // The FullDisk set-up allows rows + 1 writes, which are the header and the given rows, or
        // no write at all for -1.
        disk.emplace(rows < 0 ? 0 : rows + 1, true);
        // When the box that starts with text 1143 shows, the full disk is taken away so the second
        // save has room.
        f.boxes.setOnShow([&](const platform::ScriptedMessageBoxes::Box &b) {
            if (b.text.startsWith(f.text(1143)))
                disk.reset(); // room made before the second try
        });
        // The first box expected carries text 1140.
        f.boxes.answer(platform::IdOk, f.text(1140));
        // Only after 4 rows do the save and its retry come: the dialog, the 1143 box, and a second
        // dialog for kept.txt.
        if (rows >= 0) {
            f.dialogs.answer(target);
            f.boxes.answer(platform::IdOk, f.text(1143));
            f.dialogs.answer(kept);
        }
        w->MenuCominciaDrt->trigger();
        const QString temp = w->temporaryFileName();
        f.ticks(w, 10);
        // With a full disk the recording may have ended by itself; otherwise it is ended here.
        if (w->recording())
            w->MenuTerminaDrt->trigger();
        QVERIFY(!w->recording());
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.boxes.report()));
        QVERIFY(!QFile::exists(temp));
        // Neither the temporary file nor the first chosen name remains: nothing cut short is kept.
        QVERIFY(!QFile::exists(target));
        if (rows < 0) {
            QCOMPARE(f.boxes.count(), 1);
            // Full before the header: one box ending in text 1145, no save dialog and no file left
            // in the recordings folder.
            QVERIFY(f.boxes.last().text.endsWith(f.text(1145)));
            QCOMPARE(f.dialogs.dialogs().size(), 0);
            QCOMPARE(QDir(w->acquisitionFolder()).entryList(QDir::Files), QStringList());
            return;
        }
        QCOMPARE(f.boxes.count(), 2);
        // The first box ends with text 1141 holding the row count, and kept.txt reads back as 4
        // whole rows.
        QVERIFY(f.boxes.boxes()[0].text.endsWith(f.text(1141).arg(rows)));
        int read = 0;
        const acq::ReadResult r = acq::readFile(QFile::encodeName(kept).toStdString(), acq::Form::Marker, true,
                                                [&](const acq::Row &) { ++read; });
        QCOMPARE(int(r.error), int(acq::ReadError::None));
        QCOMPARE(read, rows);
    }

    void aRecordingThatCannotBeCreatedIsReported()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        // The folder of the recordings is a plain file.
        QFile blocker(w->acquisitionFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        f.boxes.answer(platform::IdOk);
        w->MenuCominciaDrt->trigger();
        QCOMPARE(f.boxes.count(), 1);
        // In the language in force: Italian.
        QVERIFY(f.boxes.last().text.startsWith(QStringLiteral("Impossibile creare il file:\n")));
        QVERIFY(f.boxes.last().text.endsWith(QStringLiteral("\nI valori sono mostrati ma non registrati.")));
        // The window counts as recording with values shown but not written, and the end shows no
        // save dialog.
        QVERIFY(w->recording());
        f.ticks(w, 2);
        w->MenuTerminaDrt->trigger();
        QCOMPARE(f.dialogs.dialogs().size(), 0);
        QVERIFY(!w->recording());
    }

    void sendingARecording()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        // Kept in a folder whose path is short wherever the test's home lies.
        ShortFolder shortDir;
        QVERIFY(shortDir.isValid());
        w->MenuCominciaDrt->trigger();
        f.ticks(w, 1);
        const QString saved = shortDir.filePath(QStringLiteral("tosend.txt"));
        f.dialogs.answer(saved);
        w->MenuTerminaDrt->trigger();
        QVERIFY(QFileInfo::exists(saved));
        // The last saved recording is offered first.
        f.dialogs.answer(saved);
        w->MenuSend->trigger();
        // The send dialog opens on the last saved recording, with text 217 as its caption.
        QCOMPARE(f.dialogs.dialogs().last().folder, saved);
        QCOMPARE(f.dialogs.dialogs().last().caption, f.text(217));
        QCOMPARE(f.mailer.mails().size(), 1);
        QCOMPARE(f.mailer.mails().at(0).filePath, saved);
        // The mail's subject is the file's name without its folder.
        QCOMPARE(f.mailer.mails().at(0).subject, QStringLiteral("tosend.txt"));
        // The mail program refuses.
        f.mailer.setResult(false);
        f.dialogs.answer(saved);
        // In the language in force (Italian here), as every box of the window.
        f.boxes.answer(platform::IdOk, QStringLiteral("Nessun messaggio è stato inviato"));
        w->MenuSend->trigger();
        QCOMPARE(f.boxes.last().caption, w->windowTitle());
        QCOMPARE(f.mailer.mails().size(), 2);
        // The mail program carries a path of up to 255 characters whole; a longer one is
        // refused, never cut.
        f.mailer.setResult(true);
        // A path of 255 characters goes to the mailer whole; one of 256 is refused with a box and
        // never shortened.
        for (const int length : {255, 256}) {
            const QString tail = QStringLiteral("kept.txt");
            const QString folder = shortDir.folderFor(length, tail);
            QVERIFY(!folder.isEmpty());
            const QString path = folder + QLatin1Char('/') + tail;
            // The folder is built so the whole path is exactly the given length.
            QCOMPARE(path.size(), length);
            QVERIFY(QFile::copy(saved, path));
            const qsizetype mails = f.mailer.mails().size();
            const bool handed = length <= 255;
            f.dialogs.answer(path);
            if (!handed)
                f.boxes.answer(platform::IdOk, QStringLiteral("troppo lungo"));
            w->MenuSend->trigger();
            QCOMPARE(f.mailer.mails().size(), mails + (handed ? 1 : 0));
            if (handed)
                QCOMPARE(f.mailer.mails().last().filePath, path);
        }
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.boxes.report()));
    }

    void viewingOpensTheOscilloscopeOrTheViewer()
    {
        // With the oscilloscope: a new one loading the file becomes the global one.
        {
            LiveViewFixture f;
            QList<QString> scopeFiles;
            live::LiveViewHooks hooks;
            // The hook stands in for the oscilloscope's creation and records the file each new
            // scope is given.
            hooks.newScope = [&](app::TFormMain &, const QString &file) -> app::Oscilloscope * {
                scopeFiles << file;
                return new app::FakeOscilloscope;
            };
            TFormVisualizza *w = f.open(0, hooks);
            const QString file = f.path(QStringLiteral("old.txt"));
            f.dialogs.answer(file);
            w->MenuGrafico->trigger();
            QCOMPARE(scopeFiles, QList<QString>{file});
            auto *scope = dynamic_cast<app::FakeOscilloscope *>(f.main->scopeForm());
            QVERIFY(scope);
            QVERIFY(scope->isVisible());
            QVERIFY(scope->isEnabled());
            // Visible: the menu item is off, the button and the item make no second one.
            w->MenuAcquisizioniClick();
            QVERIFY(!w->MenuGrafico->isEnabled());
            w->ButtonOscilloscopio->click();
            QCOMPARE(scopeFiles.size(), 1);
            // F12 marks it.
            w->ActionAddMarker->trigger();
            // F12's action reaches the visible scope as one manual marker.
            QCOMPARE(scope->manualMarkers, 1);
            scope->hide();
            w->MenuAcquisizioniClick();
            QVERIFY(w->MenuGrafico->isEnabled());
            w->ButtonOscilloscopio->click();
            // After hiding the scope, the button makes a new one with no file.
            QCOMPARE(scopeFiles, (QList<QString>{file, QString()}));
            // The scope's widget and the scope are deleted by the case, and the main window still
            // holds the form.
            delete f.main->scopeForm()->widget();
            delete scope;
        }
        // Without it: the viewer, owned by the live view.
        {
            LiveViewFixture f("type55", {kPersCode7});
            QList<QString> viewed;
            live::LiveViewHooks hooks;
            // Without the oscilloscope the viewer hook is called with the live view as its owner
            // and the chosen file.
            hooks.showViewer = [&](QWidget *owner, const QString &file) {
                QVERIFY(qobject_cast<TFormVisualizza *>(owner));
                viewed << file;
            };
            TFormVisualizza *w = f.open(0, hooks);
            // The oscilloscope button is hidden when the edition has no oscilloscope.
            QVERIFY(w->ButtonOscilloscopio->isHidden());
            const QString file = f.path(QStringLiteral("plain.txt"));
            f.dialogs.answer(file);
            w->MenuGrafico->trigger();
            QCOMPARE(viewed, QList<QString>{file});
        }
    }

    void editionWithoutRecordingHasNoMenu()
    {
        // Feature code 20 removes the recording menu, leaving the menu bar with no actions.
        LiveViewFixture f("type55", {kPersCode20});
        TFormVisualizza *w = f.open(0);
        QVERIFY(!w->MenuAcquisizioni);
        QVERIFY(w->MainMenu->actions().isEmpty());
    }
};

// Builds the test executable's main, which runs each private slot as a test case.
QTEST_MAIN(TstLiveView)
#include "tst_liveview.moc"
