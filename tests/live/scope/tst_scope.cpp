// The oscilloscope against the simulated ECU in virtual time: recording, the rows it writes,
// the bank-2 fields of short frames, packet 8, the poll it needs, markers, cursor, zoom, the
// temporary file, saving, loading, exporting, printing and closing.
#include "FullDisk.h"
#include "PinnedLocale.h"
#include "ScopeFixture.h"
#include "XferFixture.h"
#include "app/FormMain.h"
#include "app/StreamDatiShell.h"
#include "data/AppServices.h"
#include "kit/Translator.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/PanelImage.h"
#include "live/acquisition/AcqFile.h"
#include "live/scope/Chart.h"
#include "live/scope/GraficoScope.h"
#include "live/scope/HelpScope.h"
#include "live/scope/ScopePictures.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"

#include <QCheckBox>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

using live::Chart;
using live::TFormGraficoScope;

namespace {

bool nearWhite(QRgb c) { return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230; }

// The largest step in any colour channel between neighbouring pixels of a line of a picture.
int largestStep(const QImage &img, QPoint from, QPoint step, int count)
{
    int largest = 0;
    QRgb last = img.pixel(from);
    for (int i = 1; i < count; ++i) {
        const QRgb c = img.pixel(from + step * i);
        largest = std::max({largest, qAbs(qRed(c) - qRed(last)), qAbs(qGreen(c) - qGreen(last)),
                            qAbs(qBlue(c) - qBlue(last))});
        last = c;
    }
    return largest;
}

struct ScopeFixture : XferFixture {
    QTemporaryDir docs;
    platform::ScriptedFileDialogs dialogs;
    platform::RecordingPrinter printer;
    platform::ScopedService<platform::FileDialogs> useDialogs{&dialogs};
    platform::ScopedService<platform::Printer> usePrinter{&printer};
    std::unique_ptr<app::StreamDatiShell> shell;
    std::unique_ptr<app::TFormMain> main;

    ScopeFixture() : XferFixture("type55")
    {
        platform::paths::setDocumentsFolder(docs.path());
        shell = std::make_unique<app::StreamDatiShell>(*dm);
        main = std::make_unique<app::TFormMain>(*shell);
        dm->OscilloscopeEnabled = true;
    }
    ~ScopeFixture()
    {
        main.reset();
        shell.reset();
        platform::paths::setDocumentsFolder(QString());
    }
    std::unique_ptr<TFormGraficoScope> scope(const QString &file = QString())
    {
        auto w = std::make_unique<TFormGraficoScope>(*main, *dm, file);
        w->show();
        return w;
    }
    // The poll on the live packet, as the live view holds it.
    void livePoll() { dm->SetPollTarget(LiveFramePacket); }
    // n ticks of 20 ms of virtual time.
    void ticks(TFormGraficoScope &w, int n)
    {
        for (int i = 0; i < n && w.recording(); ++i) {
            clock.advance(20);
            w.TimerTimer();
        }
    }
    QString acqFolder() const { return QDir(main->DataFolder).filePath("Acquisition"); }
    QList<QByteArray> rows(const QString &file)
    {
        QList<QByteArray> lines = scopetest::readFile(file).split('\n');
        lines.removeFirst(); // header
        lines.removeFirst(); // column names
        return lines;
    }
};

} // namespace

class TestScope : public QObject {
    Q_OBJECT
    std::unique_ptr<ScopeFixture> fx;

    QString t(int n) const { return fx->dm->Translator->GetText(n); }

private slots:
    void init()
    {
        fx = std::make_unique<ScopeFixture>();
        QVERIFY(fx->connect());
    }
    void cleanup() { fx.reset(); }

    // 31 s at resolution 30: the time axis spans 1 to 31 s; rows and samples agree.
    void recordsThirtyOneSeconds_data()
    {
        QTest::addColumn<bool>("twoBanks");
        QTest::newRow("one bank: 13 + 3 fields") << false;
        QTest::newRow("two banks: 19 + 3 fields") << true;
    }
    void recordsThirtyOneSeconds()
    {
        QFETCH(bool, twoBanks);
        fx->dm->SetLambdaProbeCount(twoBanks ? 2 : 1);
        fx->bench->setEngineProfile({{0, 900, 30, 20}, {31000, 3000, 80, 40}});
        auto w = fx->scope();
        QVERIFY(fx->main->TrayIcon->isVisible());
        QVERIFY(!QDir(fx->acqFolder()).exists());
        fx->livePoll();
        w->StartAcquisition();
        QVERIFY(w->recording());
        QVERIFY(w->Timer->isActive());
        QVERIFY(!w->ButtonEsci->isEnabled());
        QVERIFY(QFileInfo(w->temporaryFile()).fileName() == "__acqtmp0.tmp"); // folder created
        fx->ticks(*w, 1550);
        QCOMPARE(w->ChartDrt->bottomMin(), 1.0);
        QCOMPARE(w->ChartDrt->bottomMax(), 31.0);
        QCOMPARE(int(w->store().size()), 1550);
        QCOMPARE(w->ChartDrt->tracePoints(12), std::size_t(1550)); // bank 2 at 0 when absent
        w->StopAcquisition();
        QVERIFY(w->ButtonEsci->isEnabled());
        const QList<QByteArray> rows = fx->rows(w->temporaryFile());
        QCOMPARE(rows.size(), 1550);
        const QByteArray last = rows.last().trimmed() + '\t';
        QCOMPARE(int(last.count('\t')), twoBanks ? 22 : 16);
        QVERIFY(rows[0].endsWith("\t\r"));
        QVERIFY(scopetest::readFile(w->temporaryFile()).startsWith(twoBanks ? "Ver. 4 8 " : "Ver. 4 7 "));
        // The engine profile reached the trace: rpm rises to 3000.
        QVERIFY(std::abs(w->store().value(0, 1549) - 3.0) < 0.01);
    }

    // Start is refused off the live poll, with a box that says why; a tick that finds the poll
    // given back stops, says so, and keeps what was recorded, to be saved.
    void needsTheLivePoll()
    {
        auto w = fx->scope();
        QVERIFY(w->ButtonRunStop->isEnabled());
        fx->boxes.answer(platform::IdOk, t(1120));
        w->ButtonRunStopClick();
        QCOMPARE(fx->boxes.count(), 1);
        QCOMPARE(fx->boxes.last().caption, w->windowTitle());
        QVERIFY(!w->recording());
        QVERIFY(!w->Timer->isActive());
        QVERIFY(w->temporaryFile().isEmpty());
        fx->livePoll();
        w->ButtonRunStopClick();
        QVERIFY(w->recording());
        fx->ticks(*w, 10);
        fx->dm->SetPollTarget(IdentityDescriptor); // the live view closed
        fx->boxes.answer(platform::IdOk, t(1121));
        fx->ticks(*w, 1);
        QVERIFY(!w->recording());
        QCOMPARE(fx->boxes.count(), 2);
        QCOMPARE(w->ButtonRunStop->Caption(), t(905));
        QCOMPARE(fx->rows(w->temporaryFile()).size(), 10); // file closed, nothing stale added
        QCOMPARE(w->store().size(), std::size_t(10));
        QVERIFY(w->ButtonSaveFile->isEnabled());
        const QString saved = QDir(fx->docs.path()).filePath("kept.txt");
        fx->dialogs.answer(saved);
        w->ImageSaveFile0Click();
        QCOMPARE(fx->rows(saved).size(), 10);
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
    }

    // A 25-byte frame: lambda 2 recorded, GAS2 and BENZ2 as 0. Packet 8 read with 50 bytes of
    // room; a failed read gives zeros.
    void shortFrameAndPacket8()
    {
        fx->dm->SetLambdaProbeCount(2);
        fx->bench->setRpm(2500);
        fx->bench->setPacketLength(1, 25);
        fx->bench->overridePacketByte(1, 21, 102); // lambda 2: 2.0 V
        fx->bench->overridePacketByte(8, 0, 0x0E);
        fx->bench->overridePacketByte(8, 8, 200); // oxygen 1.0 V
        auto w = fx->scope();
        fx->livePoll();
        w->StartAcquisition();
        fx->bench->clearJournal();
        fx->ticks(*w, 1);
        fx->bench->addFault({sim::Op::ReadPacket, 8, -1, 0, 1, false, sim::status::Timeout});
        fx->ticks(*w, 1);
        w->StopAcquisition();
        int room = 0;
        for (const sim::Call &c : fx->bench->journal())
            if (c.op == sim::Op::ReadPacket && c.number == 8)
                room = c.a;
        QCOMPARE(room, 50);
        QCOMPARE(w->store().value(12, 0), 2.0);
        QCOMPARE(w->store().value(13, 0), 0.0);
        QCOMPARE(w->store().value(14, 0), 0.0);
        QCOMPARE(w->store().value(11, 0), 1.0);
        QCOMPARE(w->store().value(11, 1), 0.0); // failed read: zeros
        const QList<QByteArray> f0 = fx->rows(w->temporaryFile())[0].trimmed().split('\t');
        QCOMPARE(f0[13], QByteArray("2.000000")); // LAMBDA2
        QCOMPARE(f0[14], QByteArray("0.000000")); // GAS2
        QCOMPARE(f0[15], QByteArray("0.000000")); // BENZ2
    }

    // F12 twice in one tick is one marker; manual and automatic in one tick are two at the same
    // time, manual first; the rows carry 100 in their columns; hidden or idle: nothing.
    void markers()
    {
        fx->dm->SetLambdaProbeCount(1);
        auto w = fx->scope();
        w->AddManualMarker(); // not recording: ignored
        fx->livePoll();
        w->StartAcquisition();
        fx->ticks(*w, 5);
        w->AddManualMarker();
        w->AddManualMarker();
        fx->ticks(*w, 1);
        QCOMPARE(int(w->markerTimes().size()), 1);
        w->AddAutoMarker(nullptr);
        w->ActionAddMarker->trigger();
        fx->ticks(*w, 1);
        w->AddEcuMarker(nullptr);
        fx->ticks(*w, 1);
        QCOMPARE(w->markerKinds(), (std::vector<int>{0, 0, 1, 2}));
        QCOMPARE(w->markerTimes()[1], w->markerTimes()[2]);
        QVERIFY(w->ButtonNextMarker->isEnabled());
        QCOMPARE(w->ChartDrt->barsNamed("SeriesMarkersPos")->x.size(), std::size_t(2));
        QCOMPARE(w->ChartDrt->barsNamed("SeriesEcuMarkersNeg")->x.size(), std::size_t(1));
        w->hide();
        w->AddManualMarker();
        fx->ticks(*w, 1);
        QCOMPARE(int(w->markerTimes().size()), 4);
        w->StopAcquisition();
        const QList<QByteArray> rows = fx->rows(w->temporaryFile());
        QCOMPARE(rows[5].trimmed().split('\t').mid(13), (QList<QByteArray>{"100", "0", "0"}));
        QCOMPARE(rows[6].trimmed().split('\t').mid(13), (QList<QByteArray>{"100", "100", "0"}));
        QCOMPARE(rows[7].trimmed().split('\t').mid(13), (QList<QByteArray>{"0", "0", "100"}));
        // Loading it back restores the same markers.
        const QString saved = QDir(fx->docs.path()).filePath("rec.txt");
        fx->dialogs.answer(saved);
        w->ImageSaveFile0Click();
        QVERIFY(w->temporaryFile().isEmpty());
        auto w2 = fx->scope(saved);
        QCOMPARE(w2->markerKinds(), w->markerKinds());
        QCOMPARE(w2->markerTimes(), w->markerTimes());
        QCOMPARE(w2->store().size(), w->store().size());
        QVERIFY(w2->ButtonPrevMarker->isEnabled());
        QCOMPARE(w2->markerIndex(), -1);
        QVERIFY(!w2->ChartDrt->trace(12).active); // variant 7: bank 2 hidden
    }

    // With markers at 2, 5 and 9 s: previous from -1 centres on 2 s, next on 5 s, and next at
    // 9 s stays there.
    void navigation()
    {
        QTemporaryDir dir;
        QByteArray text = "Ver. 4 1 real time data, x\r\nTEMPO";
        for (int ms = 0; ms <= 12000; ms += 1000)
            text += "\r\n" + QByteArray::number(ms) + "\t800\t1\t2\t3\t0.5\t0.4\t60\t30\t"
                + ((ms == 2000 || ms == 5000 || ms == 9000) ? "100" : "0") + "\t0\t0\t";
        QVERIFY(scopetest::writeFile(dir.filePath("m.txt"), text));
        auto w = fx->scope(dir.filePath("m.txt"));
        QCOMPARE(int(w->markerTimes().size()), 3);
        QCOMPARE(w->ChartDrt->bottomMin(), 0.0);
        QCOMPARE(w->ChartDrt->bottomMax(), 12.0);
        w->ActionPreviousMarkerExecute();
        QCOMPARE((w->ChartDrt->bottomMin() + w->ChartDrt->bottomMax()) / 2, 2.0);
        w->ActionNextMarkerExecute();
        QCOMPARE((w->ChartDrt->bottomMin() + w->ChartDrt->bottomMax()) / 2, 5.0);
        w->ActionNextMarkerExecute();
        w->ActionNextMarkerExecute();
        QCOMPARE(w->markerIndex(), 2);
        QCOMPARE((w->ChartDrt->bottomMin() + w->ChartDrt->bottomMax()) / 2, 9.0);
        QCOMPARE(w->ChartDrt->bottomMax() - w->ChartDrt->bottomMin(), 12.0);
    }

    // The cursor: the nearer sample, a tie to the later one, outside the samples the first or
    // the last; the read-out of the sample it stands on, and the titles back on removal.
    void cursor_data()
    {
        QTest::addColumn<double>("click");
        QTest::addColumn<double>("at");
        QTest::newRow("nearer earlier") << 1.2 << 1.0;
        QTest::newRow("halfway: the later") << 1.5 << 2.0;
        QTest::newRow("on a sample") << 3.0 << 3.0;
        QTest::newRow("before the first") << -4.0 << 0.0;
        QTest::newRow("after the last") << 99.0 << 4.0;
    }
    void cursor()
    {
        QFETCH(double, click);
        QFETCH(double, at);
        // The read-outs' numbers in the C locale's form, whatever the desktop's language.
        const PinnedLocale pinned{QLocale::c()};
        QTemporaryDir dir;
        QByteArray text = "Ver. 4 1 real time data, x\r\nTEMPO";
        for (int s = 0; s <= 4; ++s)
            text += "\r\n" + QByteArray::number(s * 1000) + "\t" + QByteArray::number(1000 + 123 * s)
                + "\t0.5\t2\t3\t1.234\t0.4\t60\t30\t0\t0\t0";
        QVERIFY(scopetest::writeFile(dir.filePath("c.txt"), text));
        auto w = fx->scope(dir.filePath("c.txt"));
        w->ChartDrtClickAxis(click);
        QCOMPARE(w->cursorPosition(), at);
        QVERIFY(w->ButtonRimuoviCursore->isEnabled());
        QCOMPARE(w->ChartDrt->barsNamed("SeriesCursorePos")->x, std::vector<double>{at});
        const int s = int(at);
        QCOMPARE(w->ChartDrt->trace(0).title, t(281) + " (" + QString::number(1000 + 123 * s) + " rpm)");
        QCOMPARE(w->ChartDrt->trace(4).title, t(286) + " (1.23 bar)");
        QCOMPARE(w->ChartDrt->trace(6).title, t(287) + " (60 \u00B0C)");
        QCOMPARE(w->ChartDrt->trace(5).title, t(916) + " (0.4 bar)");
        QCOMPARE(w->ChartDrt->trace(7).title, t(289) + " (30 \u00B0C)");
        w->ActionRimuoviCursoreExecute();
        QCOMPARE(w->ChartDrt->trace(0).title, t(281));
        QVERIFY(w->ChartDrt->barsNamed("SeriesCursorePos")->x.empty());
        QVERIFY(!w->ButtonRimuoviCursore->isEnabled());
    }

    // The read-out shows the recorded value: every rpm of 0-10000 and every temperature of
    // 0.0-120.0 in tenths as recorded, not a hundredth below (4007 was "4006.99", 2.3 "2.29").
    void cursorReadOutShowsTheRecordedValue_data()
    {
        QTest::addColumn<int>("trace");
        QTest::addColumn<int>("count");  // recorded values count/scale ... (count-1)/scale
        QTest::addColumn<double>("scale"); // recorded steps a unit
        QTest::newRow("rpm") << 0 << 10001 << 1.0;
        QTest::newRow("reducer temperature") << 6 << 1201 << 10.0;
        QTest::newRow("gas temperature") << 7 << 1201 << 10.0;
        QTest::newRow("level (tenths of the recorded value)") << 8 << 256 << 1.0;
    }
    void cursorReadOutShowsTheRecordedValue()
    {
        QFETCH(int, trace);
        QFETCH(int, count);
        QFETCH(double, scale);
        auto w = fx->scope();
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        QStringList wrong;
        for (int k = 0; k < count; ++k) {
            const double recorded = k / scale;
            // Kept as the recorder and the loader keep it: rpm / 1000, temperatures and level / 10.
            const double kept = trace == 0 ? recorded * 0.001 : recorded * 0.1;
            const double shown = trace == 8 ? recorded * 0.1 : recorded;
            const double factor = trace == 0 ? 1000 : trace == 8 ? 1 : 10;
            const double steps = trace == 0 ? 1 : trace == 8 ? 10 : 1e6;
            const QString got = TFormGraficoScope::readOut(kept, factor, steps);
            if (got != locale.toString(shown, 'g', 12))
                wrong << got;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(wrong.size()) + " wrong: " + wrong.mid(0, 5).join(", ")));
        // The rule of the read-out stays: cut, not rounded, to hundredths.
        QCOMPARE(TFormGraficoScope::readOut(1.2345, 1, 1e6), locale.toString(1.23));
        QCOMPARE(TFormGraficoScope::readOut(-0.78125, 1, 1e6), locale.toString(-0.79));
        Q_UNUSED(w);
    }

    // Carica resets the cursor: no read-out of file A stays in the legend after file B, the
    // cursor lines go and "Rimuovi cursore" is off.
    void loadingResetsTheCursor()
    {
        const PinnedLocale pinned{QLocale::c()}; // the read-out's digits as written below
        QTemporaryDir dir;
        auto recording = [&](const char *name, int rpm) {
            QByteArray text = "Ver. 4 1 real time data, x\r\nTEMPO";
            for (int s = 0; s <= 4; ++s)
                text += "\r\n" + QByteArray::number(s * 1000) + "\t" + QByteArray::number(rpm)
                    + "\t0.5\t2\t3\t1.234\t0.4\t60\t30\t0\t0\t0";
            const QString path = dir.filePath(QString::fromLatin1(name));
            return scopetest::writeFile(path, text) ? path : QString();
        };
        const QString a = recording("a.txt", 2000), b = recording("b.txt", 3000);
        auto w = fx->scope(a);
        w->ChartDrtClickAxis(2.0);
        QCOMPARE(w->ChartDrt->trace(0).title, t(281) + " (2000 rpm)");
        QVERIFY(w->MenuRimuoviCursore->isEnabled());
        fx->dialogs.answer(b);
        w->ButtonLoadFileClick();
        for (int i = 0; i < Chart::kTraces; ++i)
            QCOMPARE(w->ChartDrt->trace(i).title, w->titles().value(i));
        QVERIFY(!w->MenuRimuoviCursore->isEnabled());
        QVERIFY(!w->ButtonRimuoviCursore->isEnabled());
        QVERIFY(w->ChartDrt->barsNamed("SeriesCursorePos")->x.empty());
        QCOMPARE(w->cursorPosition(), -1.0);
    }

    // When the traces outgrow the marker lines, every line is redrawn once at the new heights.
    void markerLinesFollowTheTraces()
    {
        auto w = fx->scope();
        fx->livePoll();
        fx->bench->setRpm(5000); // trace 0 at 5: inside the default 0-15
        w->StartAcquisition();
        w->AddManualMarker();
        w->AddAutoMarker(nullptr);
        fx->ticks(*w, 2);
        const int before = w->markerRedraws();
        QCOMPARE(w->upperHeight(), 15);
        fx->bench->setRpm(20000); // 20 > 15
        fx->ticks(*w, 3);
        QCOMPARE(w->markerRedraws(), before + 1);
        QCOMPARE(w->upperHeight(), 20);
        for (const char *name : {"SeriesMarkersPos", "SeriesAutoMarkersPos"})
            QCOMPARE(w->ChartDrt->barsNamed(name)->y, std::vector<double>{20});
        w->StopAcquisition();
    }

    void zoomSteps()
    {
        auto w = fx->scope();
        w->ActionZoomInExecute();
        w->ActionZoomInExecute();
        QCOMPARE(w->zoomPercent(), 120);
        w->ActionZoomOutExecute();
        QCOMPARE(w->zoomPercent(), 90);
        for (int i = 0; i < 12; ++i)
            w->ActionZoomOutExecute();
        QCOMPARE(w->zoomPercent(), 10);
    }

    // Closing is refused while recording; Escape closes when idle, deletes the unsaved
    // temporary file (once the user agreed) and hides the tray icon.
    void closing()
    {
        auto w = fx->scope();
        fx->livePoll();
        w->StartAcquisition();
        fx->ticks(*w, 3);
        const QString tmp = w->temporaryFile();
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        w->StopAcquisition();
        fx->boxes.answer(platform::IdYes, t(1193));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(!QFile::exists(tmp));
        QVERIFY(!fx->main->TrayIcon->isVisible());
        QCOMPARE(w->store().size(), std::size_t(0));
    }

    // The unsaved temporary file goes at a new start and at a load; a failed move keeps it and
    // the old target (with the refusal); Save after a load copies the loaded file.
    void temporaryFileAndSaving()
    {
        auto w = fx->scope();
        fx->livePoll();
        w->StartAcquisition();
        fx->ticks(*w, 3);
        w->StopAcquisition();
        const QString first = w->temporaryFile();
        fx->boxes.answer(platform::IdYes, t(1193));
        w->StartAcquisition();
        fx->ticks(*w, 3);
        w->StopAcquisition();
        // The first one went: the new one takes the smallest free number, its own.
        QCOMPARE(QDir(fx->acqFolder()).entryList(QDir::Files), QStringList{QFileInfo(first).fileName()});
        QCOMPARE(fx->rows(first).size(), 3);
        const QString tmp = w->temporaryFile();
        QVERIFY(QFile::exists(tmp));

        const QString folderTarget = QDir(fx->docs.path()).filePath("taken.txt");
        QVERIFY(QDir().mkpath(folderTarget + "/inside"));
        const QString good = QDir(fx->docs.path()).filePath("good.txt");
        fx->dialogs.answer(folderTarget);
        fx->dialogs.answer(good);
        fx->boxes.clear();
        fx->boxes.answer(platform::IdOk);
        w->ImageSaveFile0Click();
        QCOMPARE(fx->boxes.boxes().size(), 1);
        QCOMPARE(fx->boxes.boxes()[0].text, t(219) + "\n" + t(220));
        QVERIFY(QFileInfo(folderTarget + "/inside").isDir());
        QVERIFY(!QFile::exists(tmp));
        QCOMPARE(fx->rows(good).size(), 3);
        QCOMPARE(fx->dialogs.dialogs()[0].folder, fx->acqFolder());

        // A new recording, then a load: the unsaved file goes; Save copies the loaded file.
        w->StartAcquisition();
        fx->ticks(*w, 2);
        w->StopAcquisition();
        const QString unsaved = w->temporaryFile();
        fx->dialogs.answer(good);
        fx->boxes.answer(platform::IdYes, t(1193));
        w->ButtonLoadFileClick();
        QVERIFY(!QFile::exists(unsaved));
        QCOMPARE(w->store().size(), std::size_t(3));
        const QString copy = QDir(fx->docs.path()).filePath("copy.txt");
        fx->dialogs.answer(copy);
        w->ImageSaveFile0Click();
        QCOMPARE(scopetest::readFile(copy), scopetest::readFile(good));
        QVERIFY(QFile::exists(good));
    }

    void unsavedRecordingAsked_data()
    {
        QTest::addColumn<QString>("recording"); // "unsaved", "saved" or "none"
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer"); // to the question (unsaved only)
        for (const char *action : {"Esci", "Escape", "close", "Avvia", "Carica"}) {
            QTest::addRow("unsaved, %s, Yes", action) << "unsaved" << action << int(platform::IdYes);
            QTest::addRow("unsaved, %s, No", action) << "unsaved" << action << int(platform::IdNo);
            QTest::addRow("saved, %s", action) << "saved" << action << 0;
            QTest::addRow("none, %s", action) << "none" << action << 0;
        }
    }
    // A recording not saved yet is deleted at the window's closing (Esci, Escape, the window's
    // own close), at a new start (Avvia) and at a load (Carica) only when the user says Yes; No
    // keeps it, with the window open and nothing started or loaded. Saved or no recording: no
    // question.
    void unsavedRecordingAsked()
    {
        QFETCH(QString, recording);
        QFETCH(QString, action);
        QFETCH(int, answer);
        QTemporaryDir dir;
        const QString loadable = dir.filePath("loadable.txt");
        QVERIFY(scopetest::writeFile(loadable,
                                     "Ver. 4 1 real time data, x\r\nTEMPO\r\n20\t800\t1\t2\t3\t4\t5\t6\t7\t0\t0\t0\t"));
        auto w = fx->scope();
        fx->livePoll();
        QString tmp, saved;
        if (recording != QLatin1String("none")) {
            w->StartAcquisition();
            fx->ticks(*w, 5);
            w->StopAcquisition();
            tmp = w->temporaryFile();
            QVERIFY(QFile::exists(tmp));
        }
        if (recording == QLatin1String("saved")) {
            saved = dir.filePath("saved.txt");
            fx->dialogs.answer(saved);
            w->ImageSaveFile0Click();
            QVERIFY(w->temporaryFile().isEmpty());
            QCOMPARE(fx->rows(saved).size(), 5);
        }
        const bool asked = recording == QLatin1String("unsaved");
        if (asked)
            fx->boxes.answer(answer, t(1193));
        const bool goesOn = !asked || answer == platform::IdYes;
        if (action == QLatin1String("Esci"))
            w->ButtonEsci->click();
        else if (action == QLatin1String("Escape"))
            QTest::keyClick(w.get(), Qt::Key_Escape);
        else if (action == QLatin1String("close"))
            w->close();
        else if (action == QLatin1String("Avvia"))
            w->ButtonRunStop->click();
        else {
            fx->dialogs.answer(loadable);
            w->ButtonLoadFileClick();
        }
        QCOMPARE(fx->boxes.count(), asked ? 1 : 0);
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        if (asked) {
            QCOMPARE(fx->boxes.last().flags & platform::mb::ButtonMask, platform::mb::YesNo);
            QCOMPARE(fx->boxes.last().flags & platform::mb::DefMask, platform::mb::DefButton2);
        }
        if (recording == QLatin1String("unsaved")) {
            if (goesOn && action == QLatin1String("Avvia")) // a new recording under the freed name
                QCOMPARE(fx->rows(w->temporaryFile()).size(), 0);
            else
                QCOMPARE(QFile::exists(tmp), !goesOn);
            if (!goesOn) {
                QCOMPARE(w->temporaryFile(), tmp);
                QCOMPARE(fx->rows(tmp).size(), 5);
            }
        }
        if (!saved.isEmpty())
            QCOMPARE(fx->rows(saved).size(), 5);
        const bool closing =
            action == QLatin1String("Esci") || action == QLatin1String("Escape") || action == QLatin1String("close");
        QCOMPARE(w->isVisible(), !(closing && goesOn));
        QCOMPARE(w->recording(), action == QLatin1String("Avvia") && goesOn);
        if (action == QLatin1String("Carica"))
            QCOMPARE(w->loadedFile(), goesOn ? loadable : QString());
        if (w->recording())
            w->StopAcquisition();
        if (!goesOn)
            QCOMPARE(int(w->store().size()), 5); // the recording still on the chart
    }

    // The main window's closing closes the oscilloscope: No to its question keeps the recording
    // and both windows open; Yes lets both go.
    void closingTheProgramAsksAboutTheUnsavedRecording()
    {
        auto w = fx->scope();
        fx->main->setScopeForm(w.get());
        fx->livePoll();
        w->StartAcquisition();
        fx->ticks(*w, 5);
        w->StopAcquisition();
        const QString tmp = w->temporaryFile();
        fx->main->show();
        fx->boxes.answer(platform::IdNo, t(1193));
        QVERIFY(!fx->main->close());
        QVERIFY(fx->main->isVisible() && w->isVisible());
        QCOMPARE(fx->rows(tmp).size(), 5);
        fx->boxes.answer(platform::IdYes, t(1193));
        QVERIFY(fx->main->close());
        QVERIFY(!w->isVisible());
        QVERIFY(!QFile::exists(tmp));
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        fx->main->setScopeForm(nullptr);
    }

    // A killed program loses no recorded row: the header is in the file before the first
    // tick, and every row as soon as its tick has run.
    void rowsReachTheFileWhileRecording()
    {
        auto w = fx->scope();
        fx->livePoll();
        w->StartAcquisition();
        QVERIFY(scopetest::readFile(w->temporaryFile()).startsWith("Ver. 4 "));
        for (int second = 1; second <= 3; ++second) {
            fx->ticks(*w, 50);
            QCOMPARE(fx->rows(w->temporaryFile()).size(), 50 * second);
        }
        QVERIFY(w->recording());
    }

    // The disk fills after 15 rows: one message (a write failure, with the rows kept), the
    // recording ends, and the file holds the 15 rows whole, ready to be saved.
    void aFullDiskEndsTheRecordingWithWholeRows()
    {
        auto w = fx->scope();
        fx->livePoll();
        w->StartAcquisition();
        fx->ticks(*w, 10);
        const QString tmp = w->temporaryFile();
        {
            FullDisk disk(5);
            fx->boxes.answer(platform::IdOk, t(1140));
            fx->ticks(*w, 20);
        }
        QVERIFY(!w->recording());
        QCOMPARE(fx->boxes.count(), 1);
        QVERIFY(fx->boxes.last().text.contains(t(1141).arg(15)));
        QVERIFY(fx->boxes.last().text.contains(QDir::toNativeSeparators(tmp)));
        QVERIFY(fx->boxes.unexpected().isEmpty());
        QVERIFY(w->ButtonSaveFile->isEnabled());
        int rows = 0;
        const acq::ReadResult r = acq::readFile(QFile::encodeName(tmp).toStdString(), acq::Form::Marker, true,
                                                [&](const acq::Row &) { ++rows; });
        QCOMPARE(int(r.error), int(acq::ReadError::None));
        QCOMPARE(rows, 15);

        // Saving onto a full disk says so, and keeps the recording for another try.
        const QString target = QDir(fx->docs.path()).filePath("full.txt");
        const QString other = QDir(fx->docs.path()).filePath("other.txt");
        {
            FullDisk disk(0, true);
            fx->dialogs.answer(target);
            fx->boxes.answer(platform::IdOk, t(1143));
            fx->dialogs.answer(QString());
            w->ImageSaveFile0Click();
        }
        QCOMPARE(fx->boxes.count(), 2);
        QVERIFY(fx->boxes.last().text.contains(t(1144)));
        QVERIFY(!QFile::exists(target));
        QVERIFY(QFile::exists(tmp));
        fx->dialogs.answer(other);
        w->ImageSaveFile0Click();
        QCOMPARE(fx->rows(other).size(), 15);
        QVERIFY(fx->boxes.unexpected().isEmpty());
    }

    // A disk full before the first row: the header cannot be written; the message says so
    // (not "cannot create"), and no empty file is left to be saved.
    void aFullDiskAtTheStart()
    {
        auto w = fx->scope();
        fx->livePoll();
        FullDisk disk(0);
        fx->boxes.answer(platform::IdOk, t(1140));
        w->StartAcquisition();
        fx->ticks(*w, 3);
        w->StopAcquisition();
        QCOMPARE(fx->boxes.count(), 1);
        QVERIFY(fx->boxes.unexpected().isEmpty());
        // The values were shown, not recorded, as the message says (as the live view says it).
        QVERIFY(fx->boxes.last().text.endsWith(QLatin1Char('\n') + t(1145)));
        QCOMPARE(int(w->store().size()), 3);
        QVERIFY(w->temporaryFile().isEmpty());
        QCOMPARE(QDir(fx->acqFolder()).entryList(QDir::Files), QStringList());
    }

    // The link is lost at tick 100 of 300 and comes back at tick 200: the lost ticks plot and
    // record nothing (no rows of zeros), the recording goes on when the link is back, and a
    // marker asked for meanwhile is placed at the next recorded row.
    void noRowsWhileTheLinkIsLost()
    {
        fx->bench->setRpm(2500);
        auto w = fx->scope();
        fx->livePoll();
        w->StartAcquisition();
        fx->ticks(*w, 100);
        const std::int64_t lastBefore = std::int64_t(fx->clock.tickCount());
        fx->bench->loseLink(-1);
        fx->boxes.answer(platform::IdOk, QStringLiteral(" 2."));
        fx->ticks(*w, 50);
        w->ActionAddMarkerExecute();
        fx->ticks(*w, 50);
        QVERIFY(w->recording());
        QCOMPARE(int(w->store().size()), 100);
        fx->bench->loseLink(0, 0);
        QVERIFY(fx->connect());
        const std::int64_t back = std::int64_t(fx->clock.tickCount());
        fx->ticks(*w, 100);
        w->StopAcquisition();
        QCOMPARE(fx->boxes.count(), 1);
        QCOMPARE(int(w->store().size()), 200);

        QList<acq::Row> rows;
        const acq::ReadResult r = acq::readFile(QFile::encodeName(w->temporaryFile()).toStdString(),
                                                acq::Form::Marker, true, [&](const acq::Row &row) { rows << row; });
        QCOMPARE(int(r.error), int(acq::ReadError::None));
        QCOMPARE(rows.size(), 200);
        const std::int64_t start = lastBefore - rows[99].ms; // the tick count at the start
        for (const acq::Row &row : rows) {
            QVERIFY2(row.ms + start <= lastBefore || row.ms + start > back, qPrintable(QString::number(row.ms)));
            QVERIFY(row.v[acq::Giri] > 0);
        }
        QVERIFY(rows[100].marker[acq::ManualMarker]);
        QCOMPARE(w->markerTimes().size(), std::size_t(1));
        QCOMPARE(w->markerTimes()[0], rows[100].time());
    }

    // "old" typed where "old.txt" holds a recording: the question is asked of "old.txt"; No
    // shows the dialog again and leaves the file as it was; Yes replaces it.
    void savingAsksBeforeReplacing()
    {
        auto w = fx->scope();
        fx->livePoll();
        w->StartAcquisition();
        fx->ticks(*w, 3);
        w->StopAcquisition();
        const QString old = QDir(fx->docs.path()).filePath("old.txt");
        QVERIFY(scopetest::writeFile(old, "old recording"));
        fx->dialogs.answer(QDir(fx->docs.path()).filePath("old"));
        fx->boxes.answer(platform::IdNo, t(990));
        fx->dialogs.answer(QString());
        w->ImageSaveFile0Click();
        QCOMPARE(scopetest::readFile(old), QByteArray("old recording"));
        QCOMPARE(fx->boxes.count(), 1);
        QCOMPARE(fx->boxes.last().flags & platform::mb::DefMask, platform::mb::DefButton2);
        QVERIFY(!fx->dialogs.dialogs().last().overwritePrompt);
        QVERIFY(QFile::exists(w->temporaryFile()));
        fx->dialogs.answer(QDir(fx->docs.path()).filePath("old"));
        fx->boxes.answer(platform::IdYes, t(990));
        w->ImageSaveFile0Click();
        QCOMPARE(fx->rows(old).size(), 3);
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
    }

    // Bad files: their message, and the rows before the failure kept.
    void loadingBadFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("rows");
        const QByteArray head = "Ver. 4 1 real time data, x\r\nTEMPO";
        const QByteArray row = "\r\n20\t800\t1\t2\t3\t4\t5\t6\t7\t0\t0\t0\t";
        QTest::newRow("plain form") << QByteArray("Ver. 1 7 real time data ECUVX, x\r\nT") << 925 << 0;
        QTest::newRow("short row") << head + row + row + "\r\n40\t1" << 280 << 2;
        QTest::newRow("long line") << head + row + "\r\n" + QByteArray(10000, '7') << 280 << 1;
        QTest::newRow("empty recording") << head << 0 << 0;
    }
    void loadingBadFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, message);
        QFETCH(int, rows);
        QTemporaryDir dir;
        QVERIFY(scopetest::writeFile(dir.filePath("bad.txt"), text));
        if (message)
            fx->boxes.answer(platform::IdOk);
        auto w = fx->scope(dir.filePath("bad.txt"));
        QCOMPARE(fx->boxes.boxes().size(), message ? 1 : 0);
        if (message) {
            QCOMPARE(fx->boxes.boxes()[0].text, t(message));
            QCOMPARE(fx->boxes.boxes()[0].caption, QGuiApplication::applicationDisplayName());
        }
        QCOMPARE(int(w->store().size()), rows);
    }

    // Export: the dialog without its own overwrite prompt, our question (No keeps the file),
    // a BMP. Print: an image wider than tall, on white; the chart on the screen stays black.
    void exportAndPrint()
    {
        auto w = fx->scope();
        fx->livePoll();
        w->StartAcquisition();
        fx->ticks(*w, 50);
        w->StopAcquisition();
        const QString bmp = QDir(fx->docs.path()).filePath("chart.bmp");
        fx->dialogs.answer(bmp);
        w->ButtonEsportaClick();
        QImage img(bmp);
        QVERIFY(!img.isNull());
        QVERIFY(!fx->dialogs.dialogs().last().overwritePrompt);
        QCOMPARE(fx->dialogs.dialogs().last().folder, QDir(fx->acqFolder()).filePath("Aquisition.bmp"));
        QVERIFY(scopetest::writeFile(bmp, "keep"));
        fx->dialogs.answer(bmp);
        fx->boxes.answer(platform::IdNo);
        w->ButtonEsportaClick();
        QCOMPARE(scopetest::readFile(bmp), QByteArray("keep"));
        QCOMPARE(fx->boxes.boxes().last().flags & platform::mb::DefMask, platform::mb::DefButton2);

        w->ButtonPrintClick();
        QCOMPARE(fx->printer.jobs().size(), 1);
        const QImage page = fx->printer.jobs()[0].image;
        QVERIFY(page.width() > page.height());
        // On a white page, the wall of the plot too; the traces drawn on it; the screen stays black.
        const QRect plotOnPage(0, page.height() / 10, page.width() * 8 / 10, page.height() * 7 / 10);
        int white = 0, ink = 0;
        for (int y = plotOnPage.top(); y < plotOnPage.bottom(); ++y)
            for (int x = plotOnPage.left(); x < plotOnPage.right(); x += 3) {
                const QColor c = page.pixelColor(x, y);
                white += c == Qt::white;
                ink += c != Qt::white && c != Qt::black;
            }
        QVERIFY2(white > (plotOnPage.width() / 3) * plotOnPage.height() * 9 / 10, qPrintable(QString::number(white)));
        QVERIFY(ink > 0);
        for (const QPoint corner : {QPoint(0, 0), QPoint(page.width() - 1, page.height() - 1)})
            QCOMPARE(page.pixelColor(corner), QColor(Qt::white));
        QCOMPARE(w->ChartDrt->background(), QColor(Qt::black));
        QCOMPARE(w->ChartDrt->legendText(), QColor(Qt::white));
    }

    // The window's own picture lists for the two skinned colours, and for no other.
    void skinLists_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("list"); // 0 none, 1 blue, 2 green
        QTest::newRow("blue") << 11758126 << 1;
        QTest::newRow("green") << 4817927 << 2;
        QTest::newRow("plain") << 0 << 0;
        QTest::newRow("another colour") << 0x261FE1 << 0;
    }
    void skinLists()
    {
        QFETCH(int, colour);
        QFETCH(int, list);
        TestEdition::colour = colour;
        auto w = fx->scope();
        TestEdition::colour = 0;
        QCOMPARE(w->ButtonSkinImageListBlue->Count(), 24);
        QCOMPARE(w->PanelSkinImageListGreen->Count(), 12);
        const live::TPngImageList *buttons = list == 1 ? w->ButtonSkinImageListBlue
            : list == 2                                ? w->ButtonSkinImageListGreen
                                                       : nullptr;
        for (const live::TPngImageList *l : {w->ButtonSkinImageListBlue, w->ButtonSkinImageListGreen}) {
            const bool applied = l == buttons;
            QCOMPARE(w->ButtonRunStop->PictureNotSelected() == kit::Picture(l->Item(16)), applied);
            QCOMPARE(w->ButtonRunStop->PictureSelected() == kit::Picture(l->Item(5)), applied);
            QCOMPARE(w->ButtonLoadFile->PictureSelected() == kit::Picture(l->Item(0)), applied);
            QCOMPARE(w->ButtonEsporta->PictureNotSelected() == kit::Picture(l->Item(22)), applied);
        }
        const live::TPngImageList *panels = list == 1 ? w->PanelSkinImageListBlue
            : list == 2                               ? w->PanelSkinImageListGreen
                                                      : nullptr;
        for (const live::TPngImageList *l : {w->PanelSkinImageListBlue, w->PanelSkinImageListGreen}) {
            const bool applied = l == panels;
            QCOMPARE(w->PanelChart->picture(kit::TPanelImage::BottomCenter) == kit::Picture(l->Item(8)), applied);
            QCOMPARE(w->PanelParametriOscilloscopio->picture(kit::TPanelImage::BottomLeft) == kit::Picture(l->Item(0)),
                     applied);
        }
    }

    // The frames of the chart and of the parameters run without a seam around their panels, and
    // no white strip lies between the chart's frame and the chart.
    void framesJoinWithoutSeams_data()
    {
        QTest::addColumn<int>("colour");
        QTest::newRow("plain") << 0;
        QTest::newRow("blue") << 11758126;
        QTest::newRow("green") << 4817927;
    }
    void framesJoinWithoutSeams()
    {
        QFETCH(int, colour);
        TestEdition::colour = colour;
        auto w = fx->scope();
        TestEdition::colour = 0;
        w->resize(1000, 700);
        QCoreApplication::processEvents();
        for (kit::TPanelImage *panel : {w->PanelChart, w->PanelParametriOscilloscopio}) {
            const QImage img = panel->grab().toImage();
            const int half = panel->picture(kit::TPanelImage::TopCenter).height() / 2;
            QVERIFY(half > 0);
            const int W = img.width(), H = img.height();
            const struct {
                QPoint from, step;
                int count;
            } lines[] = {{{2, half}, {1, 0}, W - 4},
                         {{2, H - 1 - half}, {1, 0}, W - 4},
                         {{half, 2}, {0, 1}, H - 4},
                         {{W - 1 - half, 2}, {0, 1}, H - 4}};
            for (const auto &l : lines) {
                const int step = largestStep(img, l.from, l.step, l.count);
                QVERIFY2(step <= 12, qPrintable(QStringLiteral("%1: a step of %2 along the frame from %3, %4")
                                                    .arg(panel->objectName())
                                                    .arg(step)
                                                    .arg(l.from.x())
                                                    .arg(l.from.y())));
            }
        }
        const QImage chart = w->PanelChart->grab().toImage();
        const QRect inside = w->ChartDrt->geometry();
        for (int y = 0; y < chart.height(); ++y)
            for (int x = 0; x < chart.width(); ++x)
                if (!inside.contains(x, y) && nearWhite(chart.pixel(x, y)))
                    QFAIL(qPrintable(QStringLiteral("white at %1, %2 around the chart").arg(x).arg(y)));
    }

    // The captions of the oscilloscope's buttons and of its legend's exit button stand in the
    // middle of the button, in the plain and the skinned look; the legend's logo shows its
    // picture in both.
    void captionsInTheMiddleOfTheButtons_data()
    {
        QTest::addColumn<int>("colour");
        QTest::newRow("plain") << 0;
        QTest::newRow("blue") << 11758126;
    }
    void captionsInTheMiddleOfTheButtons()
    {
        QFETCH(int, colour);
        TestEdition::colour = colour;
        auto w = fx->scope();
        TestEdition::colour = 0;
        live::TFormHelpScope legend(w.get(), *fx->dm);
        if (colour)
            legend.ApplySkin(*w->PanelSkinImageListBlue, *w->ButtonSkinImageListBlue,
                             live::scopeLookColour(live::ScopeLook::Blue));
        legend.show();
        for (kit::TButtonImage *b : {w->ButtonRunStop, w->ButtonSaveFile, w->ButtonLoadFile, w->ButtonPrint,
                                     w->ButtonEsporta, w->ButtonEsci, legend.ButtonEsci}) {
            if (b->Caption().isEmpty()) // a text that only the language library holds
                b->SetCaption(QStringLiteral("Mg"));
            const QRect ink = scopetest::captionInk(b);
            QVERIFY2(!ink.isEmpty(), qPrintable(b->objectName()));
            const int off = ink.center().y() - (b->height() - 1) / 2;
            QVERIFY2(qAbs(off) <= 3, qPrintable(b->objectName() + QStringLiteral(" caption %1 px off").arg(off)));
            QVERIFY2(qAbs(ink.center().x() - (b->width() - 1) / 2) <= 3, qPrintable(b->objectName()));
        }
        QVERIFY(!legend.LogoLegenda->currentPicture().isEmpty());
    }

    // The legend's colour squares stand beside the first line of their texts: the middle of a
    // square and of the ink of that line within 2 pixels of each other.
    void legendSquaresBesideTheirText()
    {
        auto w = fx->scope();
        live::TFormHelpScope legend(w.get(), *fx->dm);
        legend.show();
        const struct {
            QLabel *square, *text;
        } rows[] = {{legend.ImageArancio, legend.LabelCursore},
                    {legend.ImageRosso, legend.LabelMarker},
                    {legend.ImageVerde, legend.LabelAutoMarker},
                    {legend.ImageAzzurro, legend.LabelEcuMarker}};
        for (const auto &r : rows) {
            if (r.text->text().isEmpty()) // a text that only the language library holds
                r.text->setText(QStringLiteral("Mg"));
            const QImage ink = legend.PanelLegenda->grab(r.text->geometry()).toImage();
            int top = -1, bottom = -1; // the first run of rows with ink
            for (int y = 0; y < ink.height() && (bottom < 0 || bottom == y - 1); ++y) {
                bool any = false;
                for (int x = 0; x < ink.width() && !any; ++x)
                    any = qGray(ink.pixel(x, y)) < 128;
                if (any) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
            }
            QVERIFY2(top >= 0, qPrintable(r.text->objectName()));
            const double line = r.text->y() + (top + bottom) / 2.0;
            const double square = r.square->y() + (r.square->height() - 1) / 2.0;
            QVERIFY2(qAbs(line - square) <= 2.0,
                     qPrintable(QStringLiteral("%1: square at %2, its line at %3")
                                    .arg(r.text->objectName())
                                    .arg(square)
                                    .arg(line)));
        }
    }

    // Traces by ECU type (byte 1 of the information record) at construction.
    void traceVisibilityByEcuType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("hidden"); // one letter a trace, 0-9 then a-h for 10-17
        QTest::newRow("55, two probes") << 55 << "";
        QTest::newRow("79: no lambda signal, no pressures") << 79 << "156";
        QTest::newRow("88") << 88 << "156";
        QTest::newRow("50: no lambda signal") << 50 << "1";
        QTest::newRow("93") << 93 << "179abcfgh";
    }
    void traceVisibilityByEcuType()
    {
        QFETCH(int, type);
        QFETCH(QString, hidden);
        fx->dm->SetLambdaProbeCount(2);
        fx->dm->EcuInfo.ecuType = std::uint8_t(type);
        auto w = fx->scope();
        QString got;
        for (int i = 0; i < 18; ++i)
            if (!w->ChartDrt->trace(i).active)
                got += QString::number(i, 18);
        QVERIFY(!fx->dm->SupportsLambdaSignal()); // the image read from nothing: no capability bits
        QCOMPARE(got, hidden);
    }

    // The reprogramming road stops a running recording.
    void stopRecordingForTheRoads()
    {
        auto w = fx->scope();
        QVERIFY(!w->StopRecording());
        fx->livePoll();
        w->StartAcquisition();
        QVERIFY(w->StopRecording());
        QVERIFY(!w->recording());
    }
};

QTEST_MAIN(TestScope)
#include "tst_scope.moc"
