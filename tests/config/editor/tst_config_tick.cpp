// The editor's 50 ms tick: the live frame's read-outs, the LEDs and markers, the trim block,
// the schedule of the slower reads and the auto-calibration phase.
#include "EditorFixture.h"

#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumberText.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"

#include <QLabel>
#include <QTest>

#include <cmath>

using config::TFormConfig;

namespace {

// An Oscilloscope that only counts AddEcuMarker calls in ecu, so the LED tests can see how many
// ECU markers a tick adds; every other hook does nothing, and StopRecording reports false.
class CountingScope : public QWidget, public app::Oscilloscope {
public:
    QWidget *widget() override { return this; }
    void TranslateTexts() override {}
    void AddManualMarker() override {}
    void AddAutoMarker(QWidget *) override {}
    void AddEcuMarker(QWidget *) override { ++ecu; }
    bool StopRecording() override { return false; }
    int ecu = 0;
};

// A live frame of 50 bytes with the given bytes set.
std::vector<std::uint8_t> frame(std::initializer_list<std::pair<int, int>> bytes)
{
    // Builds the frame at the full 50 bytes, all zero except the pairs given. Offsets must be
    // below 50, and a later pair for the same offset overwrites an earlier one.
    std::vector<std::uint8_t> f(50, 0);
    for (const auto &b : bytes)
        f[size_t(b.first)] = std::uint8_t(b.second);
    return f;
}

// Builds the editor once and points the poll at LiveFramePacket, so each tick reads the frame
// stored as packet 1.
struct TickFixture : EditorFixture {
    TFormConfig *e = nullptr;
    TickFixture()
    {
        e = &build();
        dm->SetPollTarget(LiveFramePacket);
    }
    // Stores the frame as packet 1, then runs one editor tick. A length other than 50 is kept as
    // reportedLength, and 50 clears it. This lets a test hand over a short frame while the buffer
    // keeps 50 bytes. PollSize is set back to 50 before every tick.
    void tick(const std::vector<std::uint8_t> &bytes, int length = 50)
    {
        ecu.packets[1] = bytes;
        if (length != 50)
            ecu.reportedLength = length;
        else
            ecu.reportedLength.reset();
        dm->PollSize = 50;
        e->TimerDatiTimer();
    }
    QString text(const char *label) const { return ctl<QLabel>(label)->text(); }
    // Counts the ReadPacket calls for one packet number in the fake ECU's journal. The bool from
    // the comparison adds as 0 or 1.
    int reads(int packet) const
    {
        int n = 0;
        for (const FakeEcu::Call &c : ecu.journal)
            n += std::string_view(c.op) == "ReadPacket" && c.number == packet;
        return n;
    }
};

} // namespace

class TstConfigTick : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test, so edition bits, colour and pictures set by one test do not leak
    // into the next.
    void init() { TestEdition::reset(); }
    void readouts_data();
    void readouts();
    void hotGasShowsAtMost110();
    void bankTwoFieldsOnlyWhenCarried();
    void ledsAndMarkers();
    void ledsDisabled();
    void type93();
    void pressureSensorNames_data();
    void pressureSensorNames();
    void lambdaDefaultsFollowAtNextTick();
    void schedule();
    void autocalPhase();
    void kMapCursorRedrawnEvery51Ticks();
    void unchangedTickPaintsNothing();
    void readoutsUncoveredWithOneOrTwoBanks_data();
    void readoutsUncoveredWithOneOrTwoBanks();
    void readoutFormats_data();
    void readoutFormats();
    void lambdaTypeChangeMarksInputsGrey();
};

void TstConfigTick::readouts_data()
{
    QTest::addColumn<QByteArray>("bytes"); // pairs offset, value
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    auto pairs = [](std::initializer_list<int> v) {
        QByteArray b;
        for (int x : v)
            b.append(char(x));
        return b;
    };
    // Bytes 0 and 1 are little-endian: 0xD2 + 0x04·256 = 210 + 1024 = 1234 rpm.
    QTest::newRow("rpm") << pairs({0, 0xD2, 1, 0x04}) << "LabGiri"
                         << "1234";
    // An all-zero frame reads as 0, which is shown as n.d. rather than a number.
    QTest::newRow("pressure 0 is not available") << pairs({}) << "LabPressione"
                                                 << "n.d.";
    // 0xC4 + 0x09·256 = 2500 thousandths of a bar, shown as 2,50 under the Italian locale.
    QTest::newRow("pressure 2,50 bar with the Italian separator") << pairs({14, 0xC4, 15, 0x09}) << "LabPressione"
                                                                  << "2,50";
    QTest::newRow("manifold 0 is not available") << pairs({}) << "LabPressioneColl"
                                                 << "n.d.";
    QTest::newRow("gas temperature raw 0") << pairs({}) << "LabTempGas"
                                           << "n.d.";
    QTest::newRow("reducer temperature raw 0") << pairs({}) << "LabTempRid"
                                               << "n.d.";
    // Byte 20 is read as signed, so 0xFB shows as -5 rather than 251.
    QTest::newRow("gas correction signed") << pairs({20, 0xFB}) << "LabCorrGas"
                                           << "-5";
    QTest::newRow("level") << pairs({13, 200}) << "LabLivello"
                           << "200";
}

void TstConfigTick::readouts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    // Sets the Italian locale so decimals print with a comma. The C locale is restored at the end
    // of the test.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TickFixture f;
    std::vector<std::uint8_t> data(50, 0);
    // Walks the pairs two bytes at a time, and a trailing odd byte is ignored. The offset passes
    // through uint8_t so that bytes above 127 do not turn negative.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        data[size_t(std::uint8_t(bytes[i]))] = std::uint8_t(bytes[i + 1]);
    f.tick(data);
    QCOMPARE(f.text(label.toLatin1().constData()), shown);
    QLocale::setDefault(QLocale::c());
}

void TstConfigTick::hotGasShowsAtMost110()
{
    TickFixture f;
    // Builds the gas temperature curve first, because GasTempFromRaw reads from it.
    f.dm->BuildGasTempCurve(0);
    int hot = 0;
    // Finds the first raw value from 1 to 255 whose temperature is 111 or more. The test then
    // feeds that value at byte 16 and expects the read-out clamped to 110.
    for (int raw = 1; raw < 256 && !hot; ++raw)
        if (f.dm->GasTempFromRaw(raw) >= 111)
            hot = raw;
    if (!hot)
        QSKIP("the curve of this image reaches no temperature above 110");
    f.tick(frame({{16, hot}}));
    QCOMPARE(f.text("LabTempGas"), QStringLiteral("110"));
}

// A frame shorter than the bank-2 fields leaves them as they were.
void TstConfigTick::bankTwoFieldsOnlyWhenCarried()
{
    TickFixture f;
    // Clearing TipiLambda's validity and bit 0x04 of ConfigFlags gives an image with a second
    // lambda probe, as readoutsUncoveredWithOneOrTwoBanks confirms through HasSecondLambdaProbe.
    f.dm->SetParamValid("TipiLambda", false);
    f.dm->Slot("ConfigFlags")[0] &= ~0x04;
    if (!f.dm->HasSecondLambdaProbe())
        QSKIP("the image has no second probe");
    f.tick(frame({{21, 51}, {24, 100}, {28, 100}}));
    const QString gas2 = f.text("LabApMot2");
    const QString petrol2 = f.text("LabApMot2Benz");
    // Byte 21 scales by 51 per unit: 51 shows as 1.00 and 102 as 2.00, with a dot under the C
    // locale.
    QCOMPARE(f.text("LabLambda2"), QStringLiteral("1.00"));
    // A reported length of 25 still carries byte 21, so lambda 2 updates. The injection fields at
    // 24 and 28 lie past it, so their labels keep the first tick's text.
    f.tick(frame({{21, 102}, {24, 200}, {28, 200}}), 25);
    QCOMPARE(f.text("LabLambda2"), QStringLiteral("2.00"));
    QCOMPARE(f.text("LabApMot2"), gas2);
    QCOMPARE(f.text("LabApMot2Benz"), petrol2);
}

void TstConfigTick::ledsAndMarkers()
{
    TickFixture f;
    CountingScope scope;
    scope.show();
    // The editor reaches the oscilloscope through ScopeSource. The scope must be shown, as it is
    // before every marker check here.
    f.e->ScopeSource = [&scope] { return &scope; };
    // Byte 10 = 0x08 lights the red petrol-contributions LED, and byte 11 = 0x01 lights the green
    // extra-injections LED. The tick adds one ECU marker.
    f.tick(frame({{10, 0x08}, {11, 0x01}}));
    QVERIFY(f.shown("LedContributiBenzinaRosso"));
    QVERIFY(!f.shown("LedContributiBenzinaGrigio"));
    QVERIFY(f.shown("LedExtraIniettateBenzinaVerde"));
    QCOMPARE(scope.ecu, 1);
    f.tick(frame({{10, 0x01}, {11, 0x01}}));
    QVERIFY(f.shown("LedFiltroArricchimentiVerde"));
    QCOMPARE(scope.ecu, 2); // the enrichment filter switched on
    f.tick(frame({{10, 0x01}, {11, 0x01}}));
    QCOMPARE(scope.ecu, 2); // no change, no marker
    // An all-zero frame turns all three LEDs grey.
    f.tick(frame({}));
    QVERIFY(f.shown("LedExtraIniettateBenzinaGrigio"));
    QVERIFY(f.shown("LedFiltroArricchimentiGrigio"));
    QVERIFY(f.shown("LedContributiBenzinaGrigio"));
}

void TstConfigTick::ledsDisabled()
{
    // Edition bit 7 set before the editor is built hides the LEDs and stops the markers.
    TestEdition::bits = 1u << 7;
    TickFixture f;
    CountingScope scope;
    scope.show();
    f.e->ScopeSource = [&scope] { return &scope; };
    f.tick(frame({{10, 0x09}, {11, 0x01}}));
    QVERIFY(!f.shown("LedContributiBenzinaRosso"));
    QVERIFY(!f.shown("LedExtraIniettateBenzinaVerde"));
    QVERIFY(!f.shown("LedFiltroArricchimentiVerde"));
    QCOMPARE(scope.ecu, 0);
    // The previous bits still follow the frame.
    QCOMPARE(f.e->PrevLiveStatusWord, 0x01);
    QCOMPARE(f.e->PrevEnrichFilterBit, 1);
}

void TstConfigTick::type93()
{
    TickFixture f;
    f.setType(93);
    f.dm->SetParamValid("TipiLambda", false);
    // With the counter at 5, the coming tick is the sixth, so the trim block is read within it.
    f.e->TickCounter = 5; // the sixth tick reads the trim block
    f.tick(frame({{2, 100}}));
    // On type 93 the lambda read-out is n.d. even though byte 2 holds 100, and both OBD indicators
    // stay hidden.
    QCOMPARE(f.text("LabLambda"), QStringLiteral("n.d."));
    QVERIFY(!f.shown("ImageObdKo"));
    QVERIFY(!f.shown("LabelStatusObd"));
}

void TstConfigTick::pressureSensorNames_data()
{
    // Calibration value 4 is the sensor offset and value 5 its slope. Each known pair maps to a
    // text number passed to the editor's text().
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("slope");
    QTest::addColumn<int>("text");
    QTest::newRow("VYD101") << -108 << 542 << 517;
    QTest::newRow("VYD102") << 35 << 826 << 518;
    QTest::newRow("VYD103") << -444 << 2222 << 596;
    // Offsets -444 and 556 lie 1000 apart and name the same sensor.
    QTest::newRow("VYD103, the other offset") << 556 << 2222 << 596;
    // A pair that matches no known sensor falls back to text 519.
    QTest::newRow("unknown") << 1 << 2 << 519;
}

void TstConfigTick::pressureSensorNames()
{
    QFETCH(int, offset);
    QFETCH(int, slope);
    QFETCH(int, text);
    TickFixture f;
    f.dm->SetPressureSensorCalibration(4, offset);
    f.dm->SetPressureSensorCalibration(5, slope);
    // Checks that the offset reads back unchanged, negative values included, before the tick uses
    // it.
    QCOMPARE(f.dm->GetPressureSensorCalibration(4), offset);
    f.tick(frame({}));
    QCOMPARE(f.text("LabelPressSensor"), f.e->text(text));
}

void TstConfigTick::lambdaDefaultsFollowAtNextTick()
{
    TickFixture f;
    // Pending defaults are applied by the next tick, which clears the flag. If the flag is still
    // set, the lambda type has no defaults.
    f.e->LambdaDefaultsPending = true;
    f.tick(frame({}));
    if (f.e->LambdaDefaultsPending)
        QSKIP("the image's lambda type has no defaults");
    // After that tick, the offset field holds parameter 176 and the high emulation level holds
    // parameter 71.
    QCOMPARE(f.ctl<kit::TNumericEdit>("EditLambdaOffset")->GetValue(), f.dm->GetValue(176));
    QCOMPARE(f.ctl<kit::TNumericEdit>("EditLivEmulAlto")->GetValue(), f.dm->GetValue(71));
    QCOMPARE(f.e->LambdaDefaultsTicks, 1);
}

// Every 6th tick reads the trim block (every tick on the map pages), every 20th scans the
// errors, every 100th reads the auto-calibration phase (on any page); both packets with the
// room of their buffer.
void TstConfigTick::schedule()
{
    TickFixture f;
    // TabCambio is a page without maps, so here trims are read only every 6th tick.
    f.e->showPage(f.control("TabCambio"));
    f.ecu.journal.clear();
    // offeredLengths is cleared only here, so the loop at the end checks every read from all three
    // stretches.
    f.ecu.offeredLengths.clear();
    for (int i = 0; i < 100; ++i)
        f.tick(frame({}));
    // Among ticks 1 to 100, the multiples of 6 (6, 12, …, 96) give 16 trim reads. The 100th tick
    // reads the phase once, and the counter wraps back to 0.
    QCOMPARE(f.reads(8), 16);
    QCOMPARE(f.reads(3), 1);
    QCOMPARE(f.e->TickCounter, 0);
    f.e->showPage(f.control("TabKCoefficienti"));
    f.ecu.journal.clear();
    for (int i = 0; i < 10; ++i)
        f.tick(frame({}));
    // On the K-coefficients page the trims are read on every tick: 10 reads in 10 ticks.
    QCOMPARE(f.reads(8), 10);
    f.e->showPage(f.control("TabAutocalibrazione"));
    f.ecu.journal.clear();
    for (int i = 0; i < 100; ++i)
        f.tick(frame({}));
    QCOMPARE(f.reads(3), 1);
    for (int room : f.ecu.offeredLengths)
        QCOMPARE(room, 50);
}

void TstConfigTick::autocalPhase()
{
    TickFixture f;
    f.e->showPage(f.control("TabAutocalibrazione"));
    auto *state = f.ctl<kit::TPanelImage>("PanelStatoAutocalibrazione");
    // Puts 7 in byte 0 and the phase in byte 6 of packet 3. It then sets the counter to 99, so the
    // next tick is the 100th and reads that packet.
    auto run = [&f](int phase) {
        std::vector<std::uint8_t> p(50, 0);
        p[0] = 7;
        p[6] = std::uint8_t(phase);
        f.ecu.packets[3] = p;
        f.e->TickCounter = 99;
        f.tick(frame({}));
    };
    run(5);
    // Phase 5 shows as 5, and byte 0 becomes the first area threshold. The phase also shows the K
    // map panel and hides the petrol number panel and the overlay button.
    QCOMPARE(f.e->ShownAutocalPhase, 5);
    QCOMPARE(f.e->AutocalAreaThresholds[0], 7);
    QVERIFY(f.shown("PanelMappaKAutocal"));
    QVERIFY(!f.shown("PanelPetrolNum"));
    QVERIFY(!f.shown("ButtonAutocalOverlay"));
    const QString caption = state->Caption();
    // A phase of 8 changes nothing on the page.
    run(8);
    QCOMPARE(f.e->ShownAutocalPhase, 5);
    QCOMPARE(state->Caption(), caption);
    QVERIFY(!f.shown("ButtonAutocalOverlay"));
}

void TstConfigTick::kMapCursorRedrawnEvery51Ticks()
{
    TickFixture f;
    f.e->showPage(f.control("TabKCoefficienti"));
    // The cell bounds must be computed before a tick can place the cursor on the map.
    f.e->ComputeKMapCellBounds();
    // 0x03E8 is 1000 rpm. The first tick draws the cursor and resets its counter to 0.
    f.tick(frame({{0, 0xE8}, {1, 0x03}}));
    QCOMPARE(f.e->CursorUnchangedTicks, 0);
    for (int i = 0; i < 50; ++i)
        f.tick(frame({{0, 0xE8}, {1, 0x03}}));
    QCOMPARE(f.e->CursorUnchangedTicks, 50);
    f.tick(frame({{0, 0xE8}, {1, 0x03}}));
    // Fifty identical frames take the counter to 50, and the next one redraws the cursor and
    // resets it.
    QCOMPARE(f.e->CursorUnchangedTicks, 0); // the 51st unchanged tick draws it again
}

// A tick whose frame changed nothing asks for no repaint: the window is not repainted whole
// (which would repaint every child of it) at the end of each tick.
void TstConfigTick::unchangedTickPaintsNothing()
{
    // Counts every Paint event across the application. It always returns false, so no event is
    // swallowed.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    TickFixture f;
    f.e->show();
    const auto same = frame({{0, 0xE8}, {1, 0x03}, {11, 0x10}, {13, 120}});
    // Two ticks let the read-outs settle on this frame, and processEvents then flushes their
    // paints before counting starts.
    f.tick(same);
    f.tick(same);
    QCoreApplication::processEvents();
    qApp->installEventFilter(&counter);
    f.tick(same); // the third: none of the slower reads runs
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&counter);
    QCOMPARE(counter.paints, 0);
    f.e->close();
}

// A read-out is seen when it is not hidden and no sibling lies over its centre.
static bool uncovered(QWidget *readout)
{
    // Both the geometry and childAt use the parent's coordinates, so the centre point is compared
    // in one frame.
    return !readout->isHidden() && readout->parentWidget()->childAt(readout->geometry().center()) == readout;
}

// With one bank the bank-1 read-outs take the place of the bank-2 ones, over the bank-2
// pictures: every read-out of the status bar and of the MAPPA page stays in sight and shows
// the frame's value.
void TstConfigTick::readoutsUncoveredWithOneOrTwoBanks_data()
{
    QTest::addColumn<bool>("twoBanks");
    QTest::addColumn<bool>("skinned");
    QTest::newRow("one bank") << false << false;
    QTest::newRow("two banks") << true << false;
    QTest::newRow("one bank, skinned") << false << true;
    QTest::newRow("two banks, skinned") << true << true;
}

void TstConfigTick::readoutsUncoveredWithOneOrTwoBanks()
{
    QFETCH(bool, twoBanks);
    QFETCH(bool, skinned);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    if (skinned) {
        // The colour and pictures must be set before the fixture builds the editor. The next check
        // confirms that InterfaceColour took the colour.
        TestEdition::colour = 0x123456;
        TestEdition::pictures = {20, 60, 61, 147, 148};
    }
    TickFixture f;
    QCOMPARE(f.e->InterfaceColour == 0x123456, skinned);
    if (twoBanks)
        f.dm->Slot("ConfigFlags")[0] &= ~0x04;
    else
        f.dm->Slot("ConfigFlags")[0] |= 0x04;
    QCOMPARE(f.dm->HasSecondLambdaProbe(), twoBanks);
    // Applies the layout for the probe count just set in ConfigFlags.
    f.e->UpdateLambdaLayout();
    f.e->showPage(f.control("TabKCoefficienti"));
    // Trims: fast 138 and slow 118 (+7.8 % and -7.8 %), oxygen 100 (0.50 V) on both banks.
    std::vector<std::uint8_t> trims(50, 0);
    trims[0] = 0x0E;
    trims[1] = twoBanks ? 0x0E : 0;
    // Trims are centred on 128: (138 − 128)/128 ≈ +7.8 % and (118 − 128)/128 ≈ −7.8 %. An oxygen
    // byte of 100 reads as 0.50 V.
    trims[4] = trims[6] = 138;
    trims[5] = trims[7] = 118;
    trims[8] = trims[9] = 100;
    f.ecu.packets[8] = trims;
    // Gas 3.15 ms, petrol 4.20 ms on both banks.
    const double tickMs = f.dm->GetTickPeriod() * 1e-6;
    const auto raw = [tickMs](double ms) { return int(std::lround(ms / tickMs)); };
    const int gas = raw(3.15), petrol = raw(4.2);
    // Each time is split little-endian: gas at 6/7 and petrol at 8/9 for bank 1, and at 24/25 and
    // 28/29 for bank 2.
    f.tick(frame({{6, gas & 0xFF},
                  {7, gas >> 8},
                  {8, petrol & 0xFF},
                  {9, petrol >> 8},
                  {24, gas & 0xFF},
                  {25, gas >> 8},
                  {28, petrol & 0xFF},
                  {29, petrol >> 8}}));
    const QLocale it;
    // The expected text applies the same rounded tick count and the read-out's precision, so the
    // timer period never has to divide the time evenly.
    const auto ms = [&](int r, int precision) { return kit::numbertext::fixedText(r * tickMs, precision, 2, it); };
    struct Expected {
        const char *label;
        QString text;
        bool bank2;
    };
    const Expected expected[] = {{"LabApMot", ms(gas, 4), false}, {"LabApMotBenz", ms(petrol, 4), false},
                                 {"LabApMot2", ms(gas, 3), true}, {"LabApMot2Benz", ms(petrol, 3), true},
                                 {"LabCorrFast0", "7,8", false},  {"LabCorrSlow0", "-7,8", false},
                                 {"LabOxigen0", "0,50", false},   {"LabCorrFast1", "7,8", true},
                                 {"LabCorrSlow1", "-7,8", true},  {"LabOxigen1", "0,50", true}};
    for (const Expected &x : expected) {
        auto *label = f.ctl<QLabel>(x.label);
        // With one bank, the bank-2 labels must be hidden and are not checked further.
        if (x.bank2 && !twoBanks) {
            QVERIFY2(label->isHidden(), x.label);
            continue;
        }
        QVERIFY2(uncovered(label), x.label);
        QCOMPARE(label->text(), x.text);
    }
    // Every other read-out of the status bar and of the trims' panel is in sight too.
    for (const char *panel : {"PanelBarra", "PanelCorrettori"})
        for (auto *label : f.control(panel)->findChildren<QLabel *>())
            if (label->objectName().startsWith(QLatin1String("Lab"))
                && !label->objectName().startsWith(QLatin1String("Label")) && !label->isHidden())
                QVERIFY2(uncovered(label), qPrintable(label->objectName()));
    QLocale::setDefault(QLocale::c());
}

// The read-outs' (precision, decimals): injection times (4, 2) on bank 1 and (3, 2) on bank 2,
// pressures and lambda (3, 2).
void TstConfigTick::readoutFormats_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("offset"); // of the 16-bit field; -1: the lambda byte 2
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // A precision of 4 keeps 12,34. A precision of 3 rounds 12.34 to 12.3, shown as 12,30, and
    // 10.06 to 10.1, shown as 10,10.
    QTest::newRow("bank-1 gas 12.34 ms") << "LabApMot" << 6 << 12.34 << "12,34";
    QTest::newRow("bank-2 gas 12.34 ms") << "LabApMot2" << 24 << 12.34 << "12,30";
    QTest::newRow("bank-2 petrol 9.87 ms") << "LabApMot2Benz" << 28 << 9.87 << "9,87";
    QTest::newRow("bank-2 petrol 10.06 ms") << "LabApMot2Benz" << 28 << 10.06 << "10,10";
    QTest::newRow("pressure 12.34 bar") << "LabPressione" << 14 << 12.34 << "12,30";
    QTest::newRow("manifold 1.23 bar") << "LabPressioneColl" << 17 << 1.23 << "1,23";
}

void TstConfigTick::readoutFormats()
{
    QFETCH(QString, label);
    QFETCH(int, offset);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TickFixture f;
    f.dm->SetParamValid("TipiLambda", false);
    f.dm->Slot("ConfigFlags")[0] &= ~0x04;
    // Offsets 14 and 17 are the pressures. For example, 12.34 bar becomes raw 12340 = 0x3034, sent
    // as bytes 0x34 and 0x30.
    const bool pressure = offset == 14 || offset == 17;
    // Times in ticks of the ECU's timer; pressures in thousandths of a bar.
    const double unit = pressure ? 0.001 : f.dm->GetTickPeriod() * 1e-6;
    const int raw = int(std::lround(value / unit));
    f.tick(frame({{offset, raw & 0xFF}, {offset + 1, raw >> 8}}));
    QCOMPARE(f.text(label.toLatin1().constData()), shown);
    QLocale::setDefault(QLocale::c());
}

// A change of lambda type marks the inputs whose defaults follow in a grey that shows on the
// inputs' white.
void TstConfigTick::lambdaTypeChangeMarksInputsGrey()
{
    TickFixture f;
    auto *combo = f.ctl<kit::TKeyComboBox>("ComboTipoLambda");
    // Index 1 must exist, so two items are added when the image offers fewer.
    if (combo->count() < 2)
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo->setCurrentIndex(1);
    // The Enter key applies the new type, which marks the inputs whose defaults follow.
    f.e->ComboTipoLambdaKeyPress(kit::KeyEnter);
    // EditSmagrimento is not among the marked inputs, so its base colour serves as the unmarked
    // white.
    const QColor unmarked = f.control("EditSmagrimento")->palette().color(QPalette::Base);
    for (const char *name : {"EditRifLambda", "EditRifSupFredda", "EditRifInfFredda", "EditRifSupCalda",
                             "EditRifInfCalda", "EditLambdaOffset", "EditLivEmulAlto", "EditLivEmulBasso"})
        QVERIFY2(f.control(name)->palette().color(QPalette::Base) != unmarked, name);
}

// Creates the application and runs every private slot of TstConfigTick, with init before each.
QTEST_MAIN(TstConfigTick)
#include "tst_config_tick.moc"
