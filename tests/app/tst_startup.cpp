// Start-up of the whole program against the stand-in libraries (built into GW_TEST_BIN):
// success, each failure, the optional getters, and the first idle connect.
#include "Editions.h"
#include "FakeUpperWindows.h"
#include "SimHooks.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/iodata.h"
#include "kit/Settings.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/PanelImage.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Forms.h"
#include "platform/Leftovers.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "transfer/TransferTypes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>
#include <string>

using namespace app;

class TstStartup : public QObject {
    Q_OBJECT
    platform::VirtualClock clock;
    platform::ScriptedMessageBoxes boxes;
    std::unique_ptr<platform::MemoryRegistry> registry;
    std::unique_ptr<platform::ScopedService<platform::Clock>> useClock;
    std::unique_ptr<platform::ScopedService<platform::MessageBoxes>> useBoxes;
    std::unique_ptr<platform::ScopedService<platform::Registry>> useRegistry;
    QString bin;
    QTemporaryDir docs;

    // A folder holding the named libraries: each name maps to a file (absolute path).
    std::unique_ptr<QTemporaryDir> folderWith(const QMap<QString, QString> &libs)
    {
        auto dir = std::make_unique<QTemporaryDir>();
        for (auto it = libs.begin(); it != libs.end(); ++it)
            QFile::link(it.value(), dir->filePath(it.key()));
        platform::Library::setLibraryFolder(dir->path());
        return dir;
    }
    QString lib(const QString &name) const { return QDir(bin).filePath(name); }

    static QList<QObject *> formsNow() { return platform::forms::all(); }

    // The simulated ECU made factory-fresh, of the type the edition in force takes, so that the
    // first connect finds it in every edition whatever earlier start-ups wrote into it: the
    // protocol library stays loaded from one start-up to the next. False when no protocol
    // library of the program's is loaded.
    bool freshEcuForTheEdition() const
    {
        const char *profile = edition::has(edition::Feature::Type50Only) ? "type50" : "type55";
        bool found = false;
        for (const char *name : {"libZadovUvi.so", "libMorvikEcu.so"}) {
            if (sim::SimControl *c = sim::controlOf(qPrintable(lib(QLatin1String(name))))) {
                c->reset(profile);
                found = true;
            }
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        bin = qEnvironmentVariable("GW_TEST_BIN");
        QVERIFY2(!bin.isEmpty(), "GW_TEST_BIN is not set");
        useClock = std::make_unique<platform::ScopedService<platform::Clock>>(&clock);
        useBoxes = std::make_unique<platform::ScopedService<platform::MessageBoxes>>(&boxes);
        platform::paths::setDocumentsFolder(docs.path());
    }
    void init()
    {
        qputenv("GW_EDITION", "standard"); // a test may run another one
        boxes.clear();
        useRegistry.reset();
        registry = std::make_unique<platform::MemoryRegistry>();
        useRegistry = std::make_unique<platform::ScopedService<platform::Registry>>(registry.get());
        platform::Library::setLibraryFolder(bin);
    }
    void cleanupTestCase() { platform::Library::setLibraryFolder(QString()); }

    void startsAndCreatesTheWindows()
    {
        bool looped = false;
        {
            Startup s;
            s.setUpperWindows(fakeUpperWindows());
            QVERIFY(s.start());
            QVERIFY(s.personalisationBound());
            QVERIFY(s.data());
            QVERIFY(s.mainForm());
            QVERIFY(s.configForm());
            QVERIFY(s.scopeForm());
            QCOMPARE(platform::forms::mainForm(), s.mainForm());
            QCOMPARE(platform::forms::all().first(), s.mainForm());
            QCOMPARE(s.mainForm()->windowTitle(), QString::fromLatin1(persAppName()));
            QCOMPARE(ParameterIdTable[200], 200);
            QVERIFY(!PersCode0().isEmpty());
            QCOMPARE(boxes.count(), 0);
        }
        QVERIFY(formsNow().isEmpty());
        QVERIFY(!PersLib().GetPersData);
        Startup s2;
        s2.setUpperWindows(fakeUpperWindows());
        bool visible = false;
        QCOMPARE(s2.run([&] {
            looped = true;
            visible = s2.mainForm()->isVisible();
            return 0;
        }),
                 0);
        QVERIFY(looped);
        QVERIFY(visible);
    }

    // Start-up removes what a killed instance left (plain copies in the temporary folder, save
    // temporaries in the fuel folders and beside the settings file, temporary recordings
    // without rows) and recovers its recordings with rows under a name the open dialogs list,
    // and touches nothing else; while another instance runs it does nothing, since the files
    // may be that instance's.
    void startUpRemovesLeftoversOfAKilledInstance_data()
    {
        QTest::addColumn<bool>("otherInstance");
        QTest::newRow("no other instance") << false;
        QTest::newRow("another instance running") << true;
    }
    void startUpRemovesLeftoversOfAKilledInstance()
    {
        QFETCH(bool, otherInstance);
        QTemporaryDir tmp;
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        const QDir data(docs.filePath(QStringLiteral("Quillon")));
        QVERIFY(data.mkpath(QStringLiteral("ConfigLPG")) && data.mkpath(QStringLiteral("ConfigCNG")));
        QDir(data.filePath(QStringLiteral("Acquisition"))).removeRecursively();
        QVERIFY(data.mkpath(QStringLiteral("Acquisition")));
        const QDir settings(tmp.filePath(QStringLiteral("config")));
        QVERIFY(settings.mkpath(QStringLiteral(".")));
        platform::FileRegistry fileRegistry(settings.filePath(QStringLiteral("registry.json")));
        platform::ScopedService<platform::Registry> useFileRegistry(&fileRegistry);
        const QStringList leftovers{tmp.filePath(QStringLiteral("_mtAb12Cd.tmp")),
                                    data.filePath(QStringLiteral("ConfigLPG/Golf.gca.tmp1z141z3")),
                                    data.filePath(QStringLiteral("ConfigCNG/Metano.gcb.tmpk")),
                                    settings.filePath(QStringLiteral("registry.json.tmp2hq0v1")),
                                    data.filePath(QStringLiteral("Acquisition/__acqtmp0.acq")),
                                    data.filePath(QStringLiteral("Acquisition/__acqtmp1.tmp")),
                                    data.filePath(QStringLiteral("Acquisition/saved.txt.tmpa1"))};
        QStringList kept{tmp.filePath(QStringLiteral("_mtnotes.txt")), tmp.filePath(QStringLiteral("other.tmp")),
                         data.filePath(QStringLiteral("ConfigLPG/Golf.gca")),
                         data.filePath(QStringLiteral("ConfigLPG/Golf.gca.tmp.bak")),
                         data.filePath(QStringLiteral("Acquisition/saved.txt"))};
        // Left an hour ago, but for one plain copy and one recording being written right now.
        const QString fresh = tmp.filePath(QStringLiteral("_mtXy34Zw.tmp"));
        const QString recording = data.filePath(QStringLiteral("Acquisition/__acqtmp2.tmp"));
        const QByteArray head = "Ver. 4 7 real time data, today\r\nTEMPO\tGIRI";
        const QByteArray rows = "\r\n20\t900\t\r\n40\t910\t";
        const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
        for (const QString &path : leftovers + kept + QStringList{fresh, recording}) {
            QFile f(path);
            QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
            if (path.endsWith(QStringLiteral(".acq")))
                f.write(head + "\r\n2"); // killed before its first row was whole
            else if (path == recording)
                f.write(head + rows + "\r\n60"); // two whole rows and a cut one
            f.flush();
            if (path != fresh)
                QVERIFY(f.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
        }
        kept << fresh;
        const QString recovered = data.filePath(QStringLiteral("Acquisition/%1 %2.txt"))
                                      .arg(QStringLiteral("Registrazione recuperata"),
                                           QFileInfo(recording).lastModified().toString("yyyy-MM-dd HH.mm.ss"));
        std::unique_ptr<platform::InstanceLock> other;
        if (otherInstance)
            other = std::make_unique<platform::InstanceLock>();
        {
            Startup s;
            s.setUpperWindows(fakeUpperWindows());
            QVERIFY(s.start());
        }
        if (oldTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
        for (const QString &path : leftovers)
            QVERIFY2(QFileInfo::exists(path) == otherInstance, qPrintable(path));
        for (const QString &path : kept)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QCOMPARE(QFileInfo::exists(recording), otherInstance);
        QCOMPARE(QFileInfo::exists(recovered), !otherInstance);
        if (!otherInstance) {
            QFile f(recovered);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), head + rows);
        }
    }

    // The main window closed while its splash fades has ended the program: no loop runs (it
    // would wait with no window left) and everything is freed.
    void mainWindowClosedDuringItsFirstShowingRunsNoLoop()
    {
        Startup s;
        s.setUpperWindows(fakeUpperWindows());
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (s.mainForm() && s.mainForm()->isVisible()) {
                closer.stop();
                s.mainForm()->close();
            }
        });
        closer.start();
        bool looped = false;
        QCOMPARE(s.run([&] {
            looped = true;
            return 0;
        }),
                 0);
        QVERIFY(!closer.isActive()); // the window was closed during the fade
        QVERIFY(!looped);
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.report()));
        QVERIFY(!s.mainForm());
        QVERIFY(formsNow().isEmpty());
    }

    void missingLibraryOrGetterShowsTheFixedMessage_data()
    {
        QTest::addColumn<QString>("resources"); // empty: no library at all
        QTest::newRow("no library") << QString();
        QTest::newRow("required getter missing") << QStringLiteral("variants/no-required/libResources.so");
    }
    void missingLibraryOrGetterShowsTheFixedMessage()
    {
        QFETCH(QString, resources);
        QMap<QString, QString> libs{{"libZadovUvi.so", lib("libZadovUvi.so")},
                                    {"libLanguages.so", lib("libLanguages.so")}};
        if (!resources.isEmpty())
            libs.insert("libResources.so", lib(resources));
        auto dir = folderWith(libs);
        boxes.answer(platform::IdOk,
                     QStringLiteral("It is not possible to start the program,\n      very important files missing.\n"
                                    "Reinstall the program and tray again."));
        bool looped = false;
        Startup s;
        s.setUpperWindows(fakeUpperWindows());
        QCOMPARE(s.run([&] {
            looped = true;
            return 0;
        }),
                 0);
        QVERIFY(!looped);
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
        QCOMPARE(boxes.last().flags & platform::mb::IconMask, platform::mb::IconError);
        QVERIFY(!s.data());
        QVERIFY(!s.mainForm());
        QVERIFY(formsNow().isEmpty());
        QVERIFY(!s.personalisationBound());
        if (!resources.isEmpty())
            QVERIFY(s.personalisation().missing().contains(QStringLiteral("_GetCalibratingId")));
    }

    void optionalGettersMayBeMissing()
    {
        auto dir = folderWith({{"libResources.so", lib("variants/no-optional/libResources.so")},
                               {"libZadovUvi.so", lib("libZadovUvi.so")},
                               {"libLanguages.so", lib("libLanguages.so")}});
        Startup s;
        s.setUpperWindows(fakeUpperWindows());
        QVERIFY(s.start());
        QCOMPARE(persSubCliCode(), 0u);
        QVERIFY(PersLib().GetDefInterColor);
        QCOMPARE(PersLib().GetDefInterColor(), 0);
        QVERIFY(!PersLib().GetInjParam);
        QVERIFY(s.mainForm());
        QCOMPARE(boxes.count(), 0);
    }

    void protocolLibraryMissingCreatesNoWindow()
    {
        auto dir =
            folderWith({{"libResources.so", lib("libResources.so")}, {"libLanguages.so", lib("libLanguages.so")}});
        boxes.answer(platform::IdOk, QStringLiteral("SER dll not found or out of date!"));
        boxes.answer(platform::IdOk, QStringLiteral("very important communication files missing"));
        bool looped = false;
        Startup s;
        s.setUpperWindows(fakeUpperWindows());
        QCOMPARE(s.run([&] {
            looped = true;
            return 0;
        }),
                 0);
        QVERIFY(!looped);
        QCOMPARE(boxes.count(), 2);
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
        QVERIFY(!s.mainForm());
        QVERIFY(!s.configForm());
        QVERIFY(formsNow().isEmpty());
    }

    // An exception raised after the library is bound is shown in an error box; whatever was
    // created is freed and no loop runs.
    void exceptionDuringStartUpIsShownAndEndsIt_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("standard"); // a std::exception, else any other thrown value
        QTest::addColumn<QString>("text");
        QTest::newRow("step 5") << 5 << true << QStringLiteral("raised at 5");
        QTest::newRow("step 8") << 8 << true << QStringLiteral("raised at 8");
        QTest::newRow("step 9, windows made") << 9 << true << QStringLiteral("raised at 9");
        QTest::newRow("step 9, not a std::exception")
            << 9 << false << QStringLiteral("Unexpected error during start-up.");
    }
    void exceptionDuringStartUpIsShownAndEndsIt()
    {
        QFETCH(int, step);
        QFETCH(bool, standard);
        QFETCH(QString, text);
        struct FailingStartup : Startup {
            int failAt = 0;
            bool standard = true;
            bool windowsSeen = false;
            void stepDone(int step) override
            {
                if (step != failAt)
                    return;
                windowsSeen = mainForm() && configForm() && scopeForm();
                if (standard)
                    throw std::runtime_error("raised at " + std::to_string(step));
                throw 42;
            }
        };
        boxes.answer(platform::IdOk, text);
        bool looped = false;
        FailingStartup s;
        s.setUpperWindows(fakeUpperWindows());
        s.failAt = step;
        s.standard = standard;
        QCOMPARE(s.run([&] {
            looped = true;
            return 0;
        }),
                 0);
        QVERIFY(!looped);
        QCOMPARE(s.windowsSeen, step == 9);
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
        QCOMPARE(boxes.last().text, text);
        QCOMPARE(boxes.last().flags & platform::mb::IconMask, platform::mb::IconError);
        QVERIFY(!s.data());
        QVERIFY(!s.mainForm());
        QVERIFY(!s.configForm());
        QVERIFY(formsNow().isEmpty());
        QVERIFY(!s.personalisationBound());
        QVERIFY(!PersLib().GetPersData);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void storedLanguageOutOfRangeIsReplacedAtTheFirstShowing()
    {
        registry->setDword(QStringLiteral("Software\\GasWorkshop"), QStringLiteral("Language"), 9);
        Startup s;
        s.setUpperWindows(fakeUpperWindows());
        QVERIFY(s.start());
        const int count = s.data()->Translator->MaxLanguages();
        QVERIFY2(count >= 2, "the language stand-in has several languages");
        boxes.answer(platform::IdOk); // a connection warning, should the first connect fail
        s.mainForm()->show();
        QTest::qWait(1);
        QCOMPARE(s.data()->VydRegistryData->GetInteger(QStringLiteral("Language")), count - 1);
        QCOMPARE(s.data()->Translator->Language(), count - 1);
    }

    void firstIdleConnectsToTheSimulatedEcu()
    {
        Startup s;
        s.setUpperWindows(fakeUpperWindows());
        QVERIFY(s.start());
        s.mainForm()->show();
        QTest::qWait(1);
        QCoreApplication::processEvents();
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.report()));
        QVERIFY(s.data()->Proto().IsConnected());
        QTRY_COMPARE(TFormMain::panelText(s.mainForm()->PanelEcu), QStringLiteral("Centralina connessa"));
        QVERIFY(TFormMain::panelText(s.mainForm()->PanelConfig).startsWith(QStringLiteral("Config: ")));
        QVERIFY(!TFormMain::panelText(s.mainForm()->PanelFirmware).endsWith(QStringLiteral("0.00")));
        QVERIFY(!s.mainForm()->ActionConnetti->isEnabled());
    }

    void unreadableSettingsSaidOnce_data()
    {
        QTest::addColumn<QByteArray>("edition");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("keptAside");
        const QByteArray settings = "{\"Software\\\\GasWorkshop\": {\"Zoom\": {\"t\": \"dword\", \"v\": 150}}}";
        // Valid, but over 4 MB: the program's own settings take a few KB.
        QByteArray large = settings;
        large.insert(large.size() - 2,
                     ", \"Notes\": {\"t\": \"sz\", \"v\": \"" + QByteArray(4 * 1024 * 1024, 'x') + "\"}");
        const struct {
            const char *name;
            QByteArray contents;
            bool keptAside;
        } files[] = {
            {"not JSON", "Zoom=150\n", true},
            {"not an object", "[150]", true},
            {"cut", settings.left(settings.size() - 3), true},
            {"too large", large, true},
            // As in a protected folder, the file can be neither moved nor copied aside.
            {"not JSON, cannot be kept aside", "Zoom=150\n", false},
            {"too large, cannot be kept aside", large, false},
        };
        // Every edition the personalisation library has: some save settings while the data
        // module is built, before the main window shows (the language file edition its
        // language file).
        QVERIFY(pers::editionCount() > 1);
        for (int e = 0; e < pers::editionCount(); ++e) {
            const char *edition = pers::editions()[e].name;
            for (const auto &file : files)
                QTest::addRow("%s: %s", edition, file.name) << QByteArray(edition) << file.contents << file.keptAside;
        }
    }
    // A settings file that cannot be read is kept aside, the program starts on defaults, and
    // says so once, after the main window shows; the next start finds fresh settings, and
    // says nothing. One that cannot be kept aside is left as it is, and every start says so
    // once (1244, with the file), and nothing more: the writes it refuses, at start-up, later
    // or at exit, show no box of their own.
    void unreadableSettingsSaidOnce()
    {
        QFETCH(QByteArray, edition);
        QFETCH(QByteArray, contents);
        QFETCH(bool, keptAside);
        qputenv("GW_EDITION", edition);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.json"));
        const QString corrupt = path + QStringLiteral(".corrupt");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(contents), contents.size());
        }
        // A folder where the file would be kept: it can be neither removed, nor moved or
        // copied over (a read-only folder would not stop a test running as root).
        if (!keptAside)
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("registry.json.corrupt/inside")));
        for (int run = 0; run < 2; ++run) {
            settings::resetWriteFailureReport();
            {
                platform::FileRegistry fileRegistry(path);
                platform::ScopedService<platform::Registry> useFileRegistry(&fileRegistry);
                Startup s;
                s.setUpperWindows(fakeUpperWindows());
                QVERIFY(s.start());
                QVERIFY(freshEcuForTheEdition());
                // Defaults, then what the first run saved at its exit, if it could.
                QCOMPARE(s.data()->VydRegistryData->GetInteger(QStringLiteral("Zoom")),
                         run == 1 && keptAside ? 120 : 100);
                QCOMPARE(boxes.count(), run); // nothing before the main window shows
                const QString said = s.data()->Translator->GetText(keptAside ? 1194 : 1244);
                QVERIFY(!said.isEmpty());
                const bool saying = !keptAside || run == 0;
                if (saying)
                    boxes.answer(platform::IdOk, said);
                s.mainForm()->show();
                QTest::qWait(1);
                QCoreApplication::processEvents();
                QVERIFY2(boxes.count() == (keptAside ? 1 : run + 1), qPrintable(boxes.report()));
                QVERIFY(boxes.unexpected().isEmpty());
                QCOMPARE(boxes.last().text,
                         said + QLatin1Char('\n') + QDir::toNativeSeparators(keptAside ? corrupt : path));
                QVERIFY(s.data()->Proto().IsConnected()); // and the program goes on
                s.data()->VydRegistryData->SetInteger(QStringLiteral("Zoom"), 120);
                QCOMPARE(s.data()->VydRegistryData->Save(), keptAside); // without a box either
                QVERIFY2(boxes.count() == (keptAside ? 1 : run + 1), qPrintable(boxes.report()));
            } // the settings are saved at exit, or not, without a box
            QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
        }
        settings::resetWriteFailureReport();
        QFile left(keptAside ? corrupt : path);
        QVERIFY(left.open(QIODevice::ReadOnly));
        QCOMPARE(left.readAll(), contents);
    }

    void dataModuleTransfersThroughTheInstalledEngine()
    {
        // A program version longer than the file information block's 20-byte field.
        const QString version = QStringLiteral("1.2.3.4-build-0123456789x");
        platform::FixedVersionInfo longVersion(version);
        platform::ScopedService<platform::VersionInfo> useVersion(&longVersion);
        QTemporaryDir out;
        const QByteArray file = QFile::encodeName(out.filePath(QStringLiteral("roundtrip.cfg")));
        {
            Startup s;
            s.setUpperWindows(fakeUpperWindows());
            QVERIFY(s.start());
            QVERIFY(s.transferService());
            QVERIFY(s.data()->TransferHandler);
            s.data()->SetConfigName("Round trip");
            s.data()->SetFileInfoText(1, "Round trip");
            QVERIFY(
                s.data()->TransferConfiguration({.flags = transfer::XFER_TO_FILE, .fileName = file, .notify = false}));
            s.data()->SetConfigName("Changed");
            QVERIFY(s.data()->TransferConfiguration(
                {.flags = transfer::XFER_FROM_FILE, .fileName = file, .notify = false}));
            QCOMPARE(s.data()->GetConfigName(), QByteArray("Round trip"));
            // The stored PC version keeps 19 characters and its terminator.
            QCOMPARE(s.data()->GetSoftwareVersionText(), version.left(19).toLatin1());
            QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
        }
        QVERIFY(QFile::exists(QString::fromLocal8Bit(file)));
    }
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
