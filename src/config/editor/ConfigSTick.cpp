// The 50 ms tick of the live status bar: the poll, the read-outs, the LEDs and fuel icons, the
// visible page's cursor, the trims and OBD pictures, the error scan and the auto-calibration
// phase, with the K map read back when a calibration ends. The tick shows no message of its
// own (that read asks about a failed exchange as every read of the configuration does).
#include "config/editor/ConfigS.h"

#include "app/Edition.h"

#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/LiveFrame.h"
#include "data/TransferRequest.h"
#include "data/iodata.h"
#include "kit/ItalianTexts.h"
#include "kit/Translator.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/LinkMark.h"
#include "kit/controls/NumberText.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <cmath>

namespace config {

namespace {
constexpr QColor kGreen = kLambdaRich;
constexpr QColor kRed = kLambdaLean;

// The phases of a calibration under way (0 none, 7 ended).
bool calibrationRunning(int phase) { return phase >= 1 && phase <= 6; }

// A read-out in fixed notation, (precision, decimals), with the user's decimal separator.
QString fixed(double v, int precision, int decimals)
{
    return kit::numbertext::fixedText(v, precision, decimals, QLocale());
}

// Moves a read-out to x over the pictures of its panel: a picture made after it would cover it.
void placeReadout(QWidget *readout, int x)
{
    if (readout->x() == x)
        return;
    readout->move(x, readout->y());
    readout->raise();
}

void setTextColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::WindowText, c);
    w->setPalette(p);
}

// Shows exactly the first of the pictures and hides the others.
void showOnly(QWidget *shown, std::initializer_list<QWidget *> hidden)
{
    for (QWidget *h : hidden)
        h->setVisible(false);
    shown->setVisible(true);
}
} // namespace

void TFormConfig::TimerDatiTimer()
{
    // 1. The poll.
    TimerDati->stop();
    m_data.TimerIOTimer();
    ++TickCounter;
    const QString nd = text(118);
    const int t = ecuType();
    const liveframe::Frame frame(m_data.GetPollBuffer(), m_data.PollSize, m_data.GetTickPeriod());
    ProtocolObject &proto = m_data.Proto();
    const bool leds = m_data.AreStatusLedsEnabled();
    // While the port is closed an edit changes the image in memory only: the status panel says
    // so over its LED row, which has no live frame to show then.
    if (!proto.IsConnected())
        if (QWidget *stato = LinkMark->parentWidget())
            LinkMark->setGeometry(px(4), px(46), qMax(0, stato->width() - px(8)), px(38));
    LinkMark->Follow(proto.IsConnected());

    // 2. Bytes 0 to 10.
    LiveRpm = frame.rpm();
    LiveLambda1 = frame.lambda1V();
    LiveLambdaMax = frame.lambdaMaxV();
    LiveGasTime = frame.gasMs1();
    LivePetrolTime = frame.petrolMs1();
    LiveFlagsWord = frame.strategyStatus();

    // 3. Petrol-contribution LEDs.
    if (leds) {
        QWidget *red = control("LedContributiBenzinaRosso");
        QWidget *yellow = control("LedContributiBenzinaGiallo");
        QWidget *grey = control("LedContributiBenzinaGrigio");
        if (LiveFlagsWord & 0x08)
            showOnly(red, {yellow, grey});
        else if (LiveFlagsWord & 0x10)
            showOnly(yellow, {red, grey});
        else
            showOnly(grey, {red, yellow});
    }

    // 4. Extra petrol injections.
    LiveStatusWord = frame.runningStatus();
    if (((LiveStatusWord ^ PrevLiveStatusWord) & 0x01) && leds) {
        QWidget *extraGreen = control("LedExtraIniettateBenzinaVerde");
        QWidget *extraGrey = control("LedExtraIniettateBenzinaGrigio");
        QWidget *filterGreen = control("LedFiltroExtraIniettateVerde");
        QWidget *filterGrey = control("LedFiltroExtraIniettateGrigio");
        if (LiveStatusWord & 0x01) {
            showOnly(extraGreen, {extraGrey});
            MarkScopeOnStateChange();
            if (m_data.GetFeatureFlag(OPTION_EXTRA_INJECTION_CUT))
                showOnly(filterGreen, {filterGrey});
        } else {
            extraGrey->setVisible(true);
            filterGrey->setVisible(true);
            extraGreen->setVisible(false);
            filterGreen->setVisible(false);
        }
    }
    PrevLiveStatusWord = LiveStatusWord;

    // 5. Enrichment filter.
    const int enrich = LiveFlagsWord & 0x01;
    if (leds) {
        QWidget *green = control("LedFiltroArricchimentiVerde");
        QWidget *grey = control("LedFiltroArricchimentiGrigio");
        if (enrich) {
            showOnly(green, {grey});
            if (enrich != PrevEnrichFilterBit)
                MarkScopeOnStateChange();
        } else {
            showOnly(grey, {green});
        }
    }
    PrevEnrichFilterBit = enrich;

    // 6. Bytes 12 to 20; the bank-2 fields only when the frame carries them.
    LiveReducerTempRaw = frame.reducerTempCode();
    LiveLevel = frame.level();
    LiveDiffPressure = frame.gasPressure();
    LiveGasTempRaw = frame.gasTempCode();
    LiveManifoldPressure = frame.manifoldPressure();
    LiveGasCorrection = frame.gasCorrection();
    if (m_data.PollSize >= 20) {
        if (auto v = frame.lambda2V())
            LiveLambda2 = *v;
        if (auto v = frame.gasMs2())
            LiveGasTime2 = *v;
        if (auto v = frame.petrolMs2())
            LivePetrolTime2 = *v;
    }

    // 7. Rpm and injection times.
    ctl<QLabel>("LabGiri")->setText(QString::number(unsigned(LiveRpm)));
    ctl<QLabel>("LabApMot")->setText(fixed(LiveGasTime, 4, 2));
    ctl<QLabel>("LabApMotBenz")->setText(fixed(LivePetrolTime, 4, 2));
    if (m_data.HasSecondLambdaProbe()) {
        ctl<QLabel>("LabApMot2")->setText(fixed(LiveGasTime2, 3, 2));
        ctl<QLabel>("LabApMot2Benz")->setText(fixed(LivePetrolTime2, 3, 2));
    }

    // 8. Lambda read-outs.
    const bool modes = m_data.TipiLambdaValid();
    auto *labLambda = ctl<QLabel>("LabLambda");
    auto *labLambda2 = ctl<QLabel>("LabLambda2");
    if (modes) {
        labLambda->setText(m_data.IsLambdaProbeEnabled(1) ? fixed(LiveLambda1, 3, 2) : nd);
        labLambda2->setText(m_data.IsLambdaProbeEnabled(2) ? fixed(LiveLambda2, 3, 2) : nd);
    } else {
        labLambda->setText(fixed(LiveLambda1, 3, 2));
        labLambda2->setText(fixed(LiveLambda2, 3, 2));
    }
    if (t == 93)
        labLambda->setText(nd);

    // 9. Level, pressures, gas correction and temperatures.
    ctl<QLabel>("LabLivello")->setText(QString::number(unsigned(LiveLevel)));
    ctl<QLabel>("LabPressione")->setText(LiveDiffPressure == 0 ? nd : fixed(LiveDiffPressure * 0.01, 3, 2));
    ctl<QLabel>("LabPressioneColl")->setText(LiveManifoldPressure == 0 ? nd : fixed(LiveManifoldPressure * 0.01, 3, 2));
    ctl<QLabel>("LabCorrGas")->setText(QString::number(LiveGasCorrection));
    auto temperature = [&nd](int raw, double degrees) {
        if (raw == 0)
            return nd;
        return QString::number(std::min(int(std::trunc(degrees)), 110));
    };
    ctl<QLabel>("LabTempGas")->setText(temperature(LiveGasTempRaw, m_data.GasTempFromRaw(LiveGasTempRaw)));
    ctl<QLabel>("LabTempRid")->setText(temperature(LiveReducerTempRaw, m_data.ReducerTempFromRaw(LiveReducerTempRaw)));

    // 10. Lambda label colours.
    const double reference = m_data.GetValue(5);
    const bool inverted = m_data.IsLambdaInverted();
    auto rich = [&](double v) { return inverted ? v > reference : v < reference; };
    auto colourProbe = [&](const char *label, int probe, double v, int enableBit) {
        QWidget *l = control(label);
        if (modes && !m_data.IsLambdaProbeEnabled(probe)) {
            l->setEnabled(true);
            // White on the skin's dark caption plate; the plain look's light bar takes its text
            // colour.
            setTextColour(l,
                          app::edition::interColor() != 0 ? kLambdaUnused
                                                          : QApplication::palette().color(QPalette::WindowText));
            return;
        }
        bool green = rich(v);
        if (modes && m_data.GetLambdaProbeMode(probe) == 2)
            green = v < 0.55;
        setTextColour(l, green ? kGreen : kRed);
        l->setEnabled((LiveStatusWord & enableBit) != 0);
    };
    colourProbe("LabelLambda", 1, LiveLambda1, 0x20);
    colourProbe("LabelLambda2", 2, LiveLambda2, 0x40);

    // 11. Cut-off and fuel icons.
    control("LabCutoff")->setVisible((LiveStatusWord & 0x04) != 0);
    const bool gas = (LiveStatusWord & 0x10) != 0;
    control("ImageGasFuel")->setVisible(gas);
    control("ImagePetrolFuel")->setVisible(!gas);

    // 12. Fuel gauge.
    QWidget *quarters[4] = {control("ImageUnQuarto"), control("ImageDueQuarti"), control("ImageTreQuarti"),
                            control("ImageQuattroQuarti")};
    QWidget *reserve = control("ImageRiserva");
    if ((LiveStatusWord & 0x80) && (LiveStatusWord & 0x18)) {
        const bool inv = m_data.IsLevelSensorInverted();
        const unsigned level = unsigned(LiveLevel);
        for (int i = 0; i < 4; ++i) {
            const unsigned threshold = unsigned(m_data.GetLevelThreshold(i));
            quarters[i]->setVisible(inv ? threshold >= level : level >= threshold);
        }
        reserve->setVisible(quarters[0]->isHidden());
    } else {
        for (QWidget *q : quarters)
            q->setVisible(false);
        reserve->setVisible(false);
    }

    // 13. Pressure-sensor name.
    {
        const int a = m_data.GetPressureSensorCalibration(4);
        const int b = m_data.GetPressureSensorCalibration(5);
        QString name;
        if (a == -108 && b == 542)
            name = text(517);
        else if (a == 35 && b == 826)
            name = text(518);
        else if ((a == -444 || a == 556) && b == 2222)
            name = text(596);
        else if (a == -937 && b == 2875)
            name = QStringLiteral("SENSATA");
        else if (a == 125 && b == 750)
            name = edition::has(edition::Feature::ValtekPressureSensor) ? QStringLiteral("Valtek Type 97")
                                                                        : QStringLiteral("BOSCH");
        else
            name = text(519);
        auto *sensor = ctl<QLabel>("LabelPressSensor");
        sensor->setText(name);
        setTextColour(sensor, QColor(InterfaceColourRed, InterfaceColourGreen, InterfaceColourBlue));
    }

    // 14. The lambda-type defaults that a change of type left pending.
    if (LambdaDefaultsPending) {
        ++LambdaDefaultsTicks;
        if (m_data.ApplyLambdaTypeDefaults()) {
            const struct {
                const char *input;
                int parameter;
            } defaults[] = {{"EditLambdaOffset", 176}, {"EditLivEmulAlto", 71}, {"EditLivEmulBasso", 72}};
            for (const auto &d : defaults) {
                auto *e = ctl<kit::TNumericEdit>(d.input);
                e->setPalette(palette());
                e->SetValue(m_data.GetValue(d.parameter));
            }
            LambdaDefaultsPending = false;
        }
    }

    // 15. The visible page's cursor.
    QWidget *page = activePage();
    const QByteArray pageName = page ? page->objectName().toLatin1() : QByteArray();
    if (pageName == "TabKCoefficienti") {
        UpdateKMapCursor();
    } else if (pageName == "TabAutocalibrazione") {
        if (!control("PanelMappaKAutocal")->isHidden())
            UpdateKMapCursor();
        else
            UpdatePetrolMapCursor();
    } else if (pageName == "TabCorrezioni") {
        UpdateGasTempCursor();
        UpdateReducerTempCursor();
    } else if (pageName == "TabEmissioni") {
        UpdateEmissionMapCursor();
        ctl<QLabel>("LabLambdaMax")->setText(fixed(LiveLambdaMax, 3, 2));
    } else if (pageName == "TabAutoTar") {
        UpdateCorrectionZoneMarker();
        control("ShapeArricchimentoOn")->setVisible((LiveFlagsWord & 0x01) != 0);
    } else if (pageName == "TabBenzina") {
        auto *shape = ctl<TShape>("ShapeBenzina");
        shape->SetBrushColor((LiveFlagsWord & 0x08)       ? kRed
                                 : (LiveFlagsWord & 0x10) ? QColor(0xFF, 0xFF, 0x00)
                                                          : QColor(0xC0, 0xC0, 0xC0));
        UpdateSplitFuelCursor();
    }

    // 16. Trims and OBD, every tick on the map and emission pages, else every 6th.
    if (pageName == "TabKCoefficienti" || pageName == "TabEmissioni" || TickCounter % 6 == 0) {
        ObdBlock.fill(0);
        const bool connected = proto.IsConnected();
        if (connected) {
            int room = int(ObdBlock.size());
            if (!proto.ReadPacket(8, ObdBlock.data(), &room))
                ObdBlock.fill(0);
        }
        const liveframe::EngineBlock block(ObdBlock.data());
        QWidget *obdError = control("ImageObdError");
        QWidget *obdInfo = control("ImageObdInfo");
        QWidget *obdOk = control("ImageObdOk");
        QWidget *obdKo = control("ImageObdKo");
        const bool obdType = t == 55 || t == 56 || (t == 88 && m_data.GetFirmwareLevel() == 3);
        if (obdType && connected) {
            const int flags = ObdBlock[10];
            if (flags & 0x04) {
                showOnly(obdError, {obdInfo, obdOk});
            } else {
                if ((flags & 0x02) || !(flags & 0x01))
                    obdInfo->setVisible(false);
                else if (TickCounter % 6 == 0)
                    obdInfo->setVisible(obdInfo->isHidden());
                obdOk->setVisible((flags & 0x03) == 0x03);
                obdError->setVisible(false);
            }
        }
        // The OBD-fault picture ends hidden for type 93 and shown for every other type, whatever
        // the flags said above: set once, so that it is not hidden and shown again (and
        // repainted) on every tick.
        obdKo->setVisible(t != 93);
        if (t == 93)
            control("LabelStatusObd")->setVisible(false);
        QWidget *openLoop = control("LabelOpenLoop");
        openLoop->setVisible(block.openLoop());
        openLoop->setEnabled((ObdBlock[2] & 0x19) == 0);
        auto trim = [&](const char *label, bool valid, double v, int decimals) {
            ctl<QLabel>(label)->setText(valid ? fixed(v, 8, decimals) : nd);
        };
        trim("LabCorrSlow0", block.slowTrimValid(0), block.slowTrim(0), 1);
        trim("LabCorrFast0", block.fastTrimValid(0), block.fastTrim(0), 1);
        trim("LabOxigen0", block.oxygenValid(0), block.oxygenV(0), 2);
        trim("LabCorrSlow1", block.slowTrimValid(1), block.slowTrim(1), 1);
        trim("LabCorrFast1", block.fastTrimValid(1), block.fastTrim(1), 1);
        trim("LabOxigen1", block.oxygenValid(1), block.oxygenV(1), 2);
        const char *bank1[3] = {"LabCorrSlow0", "LabCorrFast0", "LabOxigen0"};
        const char *bank2[3] = {"LabCorrSlow1", "LabCorrFast1", "LabOxigen1"};
        const char *images[3] = {"ImageCorrSlow0", "ImageCorrFast0", "ImageOxigen0"};
        const bool twoBanks = (ObdBlock[1] & 0x0E) != 0;
        for (int i = 0; i < 3; ++i) {
            QWidget *l1 = control(bank1[i]);
            QWidget *l2 = control(bank2[i]);
            QWidget *img = control(images[i]);
            l2->setVisible(twoBanks);
            img->setVisible(twoBanks);
            placeReadout(l1, twoBanks ? img->x() + px(2) : l2->x());
        }
    }

    // 17. Error scan.
    if (TickCounter % 20 == 0) {
        bool found = false;
        for (int i = 0; i <= 4 && !found; ++i)
            found = m_data.GetErrorEntry(i, 1) != 0;
        control("ImageError")->setVisible(found);
    }

    // 18. Auto-calibration phase: read on every page, on the first tick of a showing and then
    // every 100th, so that the K map's edits follow the ECU's present phase; the page's
    // captions, reads and panels only while it is shown.
    if (TickCounter % 100 == 0 || PhaseReadDue) {
        PhaseReadDue = false;
        const int before = ShownAutocalPhase;
        int phase = 0;
        if (proto.IsConnected()) {
            std::array<unsigned char, 50> block{};
            int room = int(block.size());
            // A failed read keeps the previous block.
            if (proto.ReadPacket(3, block.data(), &room))
                AutocalBlock = block;
            for (int i = 0; i < 6; ++i)
                AutocalAreaThresholds[std::size_t(i)] = AutocalBlock[std::size_t(i)];
            phase = AutocalBlock[6];
        }
        if (phase <= 7)
            ShownAutocalPhase = phase;
        if (pageName == "TabAutocalibrazione")
            showAutocalPhase(phase);
        // The calibration ended: the ECU's K map is the learnt one, whatever page is shown.
        if (calibrationRunning(before) && !calibrationRunning(ShownAutocalPhase) && proto.IsConnected())
            ReadLearntKMap();
    }

    // 19. Every read-out, LED, picture and cursor above asked for its own repaint when its
    // value changed; a repaint of the whole window would repaint every child of it as well.
    if (TickCounter >= 100)
        TickCounter = 0;
    // The tick runs while the editor is shown (a tick run by hand on a hidden editor leaves the
    // timer stopped).
    if (isVisible())
        TimerDati->start();
}

void TFormConfig::ReadLearntKMap()
{
    // As the live view's completion does: the K-map group from the ECU (the image's K map is
    // replaced, so the undo steps go).
    m_data.TransferConfiguration(
        {.flags = transfer::XFER_FROM_ECU, .groupMask = transfer::XFER_GROUP_KMAP, .notify = false});
    ComputeKMapCellBounds();
    ComputeKMapRange();
    for (const char *name : {"DrawGridK", "DrawGridKAutocal", "DrawGridDiffK"})
        if (QWidget *grid = control(name))
            grid->update();
}

void TFormConfig::showAutocalPhase(int phase)
{
    m_data.ReadAutocalRow234();
    auto phaseText = [this](int n) { return m_data.Translator ? m_data.Translator->GetText(n) : italian::text(n); };
    auto *state = ctl<kit::TPanelImage>("PanelStatoAutocalibrazione");
    QWidget *overlay = control("ButtonAutocalOverlay");
    if (phase == 0) {
        if (AutocalPagePhase != 0) {
            state->SetCaption(phaseText(874));
            AutocalPagePhase = 0;
        }
        overlay->setVisible(true);
    } else if (phase >= 1 && phase <= 3) {
        if (phase != AutocalPagePhase) {
            state->SetCaption(phaseText(875));
            AutocalPagePhase = phase;
        }
        m_data.ReadPetrolMaps();
        control("DrawGridPetrolMap")->update();
        control("DrawGridPetrolNum")->update();
        overlay->setVisible(true);
    } else if (phase >= 4 && phase <= 6) {
        if (phase != AutocalPagePhase) {
            state->SetCaption(phaseText(876));
            control("PanelMappaKAutocal")->setVisible(true);
            control("PanelParamAutocal")->setVisible(false);
            control("PanelPetrolMap")->setVisible(false);
            control("PanelPetrolNum")->setVisible(false);
            LayoutHeaderGrid(ctl<kit::TDrawGrid>("DrawGridKAutocal"), control("PanelLabelMappaKAutocal"),
                             m_data.GetKMapCols() + 1, m_data.GetKMapRows() + 1);
            AutocalPagePhase = phase;
        }
        for (int row = 0; row < m_data.GetKMapRows(); ++row)
            m_data.ReadKMapRow(row);
        control("DrawGridKAutocal")->update();
        control("DrawGridK")->update();
        overlay->setVisible(false);
    } else if (phase == 7) {
        state->SetCaption(phaseText(877));
        AutocalPagePhase = 7;
        overlay->setVisible(false);
    }
}

} // namespace config
