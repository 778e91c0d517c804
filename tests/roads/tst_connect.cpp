// The connect and disconnect roads against the simulated ECU: each C code with its box and the
// offline image, the whole read, the ECU that waits for its configuration, the transfer's retry
// question, the edition checks and the version warning.
#include "RoadFixture.h"
#include "app/ConnectRoad.h"
#include "kit/VydRegistryData.h"

using app::roads::connectEcu;
using app::roads::disconnectEcu;

// Qt Test runs each private slot as a test and feeds the slots ending in `_data` to their
// namesakes row by row. Every test builds its own RoadFixture, whose destructor resets PersLib and
// the extra feature bits, so no row inherits another's personalisation.
class TstConnect : public QObject {
    Q_OBJECT

private slots:
    // Each row names the bench profile, the edition, a scenario text for the bench (empty for
    // none), the code the single error box must carry and the two text numbers it joins in that
    // order. The C03 rows put 48 first and the others put 31 first, so the order matters to
    // boxText.
    void failureRoads_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QByteArray>("edition");
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("texts");
        QTest::newRow("C01 no ECU answers") << QByteArray("type55") << QByteArray("standard")
                                            << QByteArray("attached=0") << "C01" << QList<int>{31, 33};
        QTest::newRow("C05 boot loader only")
            << QByteArray("boot") << QByteArray("standard") << QByteArray() << "C05" << QList<int>{31, 568};
        QTest::newRow("C03 foreign customer") << QByteArray("type55") << QByteArray("standard")
                                              << QByteArray("customer=9") << "C03" << QList<int>{48, 31};
        QTest::newRow("C03 type not served")
            << QByteArray("type55") << QByteArray("standard") << QByteArray("type=99") << "C03" << QList<int>{48, 31};
        // Edition sub11 with sub-customer 7: compare subCustomerCodes, where the same edition
        // accepts 4 and an unset 0.
        QTest::newRow("C03 sub-customer differs")
            << QByteArray("type55") << QByteArray("sub11") << QByteArray("customer=2\nsubcustomer=7") << "C03"
            << QList<int>{48, 31};
        QTest::newRow("C03 third family off")
            << QByteArray("type55") << QByteArray("standard") << QByteArray("type=37") << "C03" << QList<int>{48, 31};
        QTest::newRow("C04 program too old")
            << QByteArray("type55") << QByteArray("standard") << QByteArray("minpc=512") << "C04" << QList<int>{31, 49};
    }
    // The scripted OK answer is registered with the row's code, and unexpected() must stay empty,
    // so a box with any other code fails the row.
    void failureRoads()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, edition);
        QFETCH(QByteArray, scenario);
        QFETCH(QString, code);
        QFETCH(QList<int>, texts);
        RoadFixture f(profile.constData(), edition.constData());
        // Only the boot row has no scenario and runs on its profile alone. A refused scenario
        // fails with the bench's last log as the message.
        if (!scenario.isEmpty())
            QVERIFY2(f.bench->applyScenario(scenario.constData()), f.bench->lastLog().c_str());
        f.boxes.answer(platform::IdOk, code);
        connectEcu(f.ctx);
        QCOMPARE(f.boxes.count(), 1);
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.report()));
        // The expected box is the two texts joined by a newline plus codeSuffix(code), built the
        // same way the roads compose it.
        QCOMPARE(f.boxes.last().text, f.boxText({texts[0], texts[1]}, code));
        QCOMPARE(f.boxes.last().flags, platform::mb::Ok | platform::mb::IconError);
        QCOMPARE(f.boxes.last().caption, QStringLiteral("Gas Workshop"));
        // Offline image of type 55 with the edition's defaults, link closed, poll running.
        QCOMPARE(int(f.dm->EcuInfo.ecuType), 55);
        // roadpersLastCall() gives an empty list when the resource getter was never called, so
        // this check proves the defaults were asked at all before the argument checks. Index 0 is
        // the type and index 2 is the flag.
        QVERIFY(!f.roadpersLastCall().isEmpty());
        QCOMPARE(f.roadpersLastCall().value(0), 55);
        QCOMPARE(f.roadpersLastCall().value(2), 0);
        QVERIFY(!f.linkOpen());
        QVERIFY(f.dm->IsPolling());
        QCOMPARE(f.statusShown, 1);
        QCOMPARE(f.menusShown, 0);
        QVERIFY(f.waits.isEmpty());
        // Only C01 refreshes the service icon, and only C05 hands over to the reprogram callback,
        // which the fixture counts.
        QCOMPARE(f.serviceIcons, code == QLatin1String("C01") ? 1 : 0);
        QCOMPARE(f.reprograms, code == QLatin1String("C05") ? 1 : 0);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The lambda passed to LoadKeepingComparisonMaps bumps the first element of the K difference
    // map, so the map differs before connecting. The assertion at the end shows the whole read
    // clears that difference.
    void wholeReadOfAConnectedEcu()
    {
        RoadFixture f("type55");
        // A file load left a K comparison map that differs from the kept one.
        f.dm->LoadKeepingComparisonMaps([&] {
            ++f.dm->Slot("MappaDifferenzeK")[0];
            return true;
        });
        QVERIFY(f.dm->KDiffMapDiffers());
        connectEcu(f.ctx);
        QVERIFY2(f.boxes.count() == 0, qPrintable(f.report()));
        QVERIFY(f.linkOpen());
        QVERIFY(f.dm->IsPolling());
        // The edition's customer code went into the ECU before the checks.
        QCOMPARE(f.bench->peek(64), 1);
        QCOMPARE(int(f.dm->EcuInfo.customerCode), 1);
        // Defaults of the ECU's type, then the whole read with the reading text.
        QCOMPARE(f.roadpersLastCall(), (QList<int>{55, 0, 0, PersLib().GetDefInjType(0, 0) & 0xFF, 1, 0}));
        // The fixture's transfer hook records the wait window's label once for each transfer run
        // while a window exists. Two transfers ran here, with texts 67 and then 45.
        QCOMPARE(f.waitLabels, (QStringList{app::roads::text(f.ctx, 67), app::roads::text(f.ctx, 45)}));
        QCOMPARE(f.dm->GetConfigName(), QByteArray("FACTORY"));
        QCOMPARE(f.dm->VydRegistryData->GetInteger(QStringLiteral("ComPort")), 3);
        QCOMPARE(f.statusShown, 1);
        QCOMPARE(f.menusShown, 1);
        QCOMPARE(f.serviceIcons, 1);
        QVERIFY(!f.dm->KDiffMapDiffers());
        QVERIFY(f.waitsFreed());
        QVERIFY(!QGuiApplication::overrideCursor());
        // Counts the WriteValue calls to number 1 over the whole journal.
        QCOMPARE(f.calls(sim::Op::WriteValue, 1), 0); // the reset mark is left alone

        // Disconnect: link closed, operating times written as 0, no question.
        f.bench->clearJournal();
        f.dm->SetModified();
        disconnectEcu(f.ctx);
        QVERIFY(!f.linkOpen());
        QCOMPARE(f.calls(sim::Op::WriteValue, 59), 1);
        QCOMPARE(f.calls(sim::Op::WriteValue, 60), 1);
        QCOMPARE(f.serviceIcons, 2);
        QVERIFY(f.dm->IsModified());
        QCOMPARE(f.boxes.count(), 0);
    }

    // The defaults are numbered by the edition's default fuel, not by the connected ECU's
    // (this edition serves type 50 only).
    // The offline defaults and the connected ECU's defaults ask with the same injector type: the
    // low byte of the edition's default (the offline road once passed all of it).
    void offlineDefaultsAskWithTheLowByteOfTheInjectorType()
    {
        // The override is a captureless lambda so that it converts to the plain GetDefInjTypeFn
        // pointer, and the static variable is how it reaches the real getter. OR-ing 0x300 sets
        // high bits: if the real getter returns 0x12, the override returns 0x312 and the road must
        // still pass 0x12.
        RoadFixture f("type55");
        static GetDefInjTypeFn real = nullptr;
        real = PersLib().GetDefInjType;
        PersLib().GetDefInjType = [](int profile, int index) { return 0x300 | real(profile, index); };
        QVERIFY(f.bench->applyScenario("attached=0"));
        f.boxes.answer(platform::IdOk, QStringLiteral("C01"));
        connectEcu(f.ctx);
        QCOMPARE(f.roadpersLastCall().value(0), 55);
        // Index 3 is the injector argument, so only the low byte of the overridden default may
        // arrive there.
        QCOMPARE(f.roadpersLastCall().value(3), real(0, 0) & 0xFF);
    }

    void defaultsAskedWithTheEditionsFuel()
    {
        RoadFixture f("type50", "pc13sub6");
        QVERIFY(f.bench->applyScenario("customer=2\nsubcustomer=6"));
        connectEcu(f.ctx);
        QVERIFY2(f.boxes.count() == 0, qPrintable(f.report()));
        QVERIFY(f.linkOpen());
        // The edition's default fuel is 1 while the ECU's CNG flag is 0, so a fuel argument of 1
        // below can only have come from the edition.
        QCOMPARE(PersLib().GetDefFuelType(PersLib().GetPersProg(-1)), 1); // CNG
        QCOMPARE(f.dm->GetConfigFlag(CONFIG_FLAG_FUEL_CNG), 0);           // the ECU runs on LPG
        QCOMPARE(f.roadpersLastCall().value(0), 50);
        QCOMPARE(f.roadpersLastCall().value(1), 1);
    }

    // Polling is started first to show that a cancelled save question leaves it running. The empty
    // journal shows the bench got no call at all.
    void cancelledSaveQuestionChangesNothing()
    {
        RoadFixture f("type55");
        f.dm->StartPolling();
        f.ctx.askSaveConfiguration = [] { return int(platform::IdCancel); };
        connectEcu(f.ctx);
        QVERIFY(f.bench->journal().empty());
        QVERIFY(f.dm->IsPolling());
        QCOMPARE(f.boxes.count(), 0);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // An ECU that waits for its configuration gets the defaults, its presets and a cleared mark.
    void waitingEcuGetsTheDefaults_data()
    {
        // The scenario sets the ECU type, extraBits turns feature bits on beside the edition's own
        // through the fixture's persData wrapper, and flagWord0 goes into element 0 of parameter
        // 3.
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<QList<int>>("extraBits");
        QTest::addColumn<int>("flagWord0");
        QTest::addColumn<int>("cylinderCode"); // parameter 52 as stored: injectors - 1
        QTest::addColumn<bool>("pressurePreset");
        QTest::addColumn<bool>("sensorPreset");
        // A stored cylinder code of 3 means 4 injectors, and type 53's code of 9 means 10.
        QTest::newRow("3-4 cylinders") << QByteArray() << QList<int>{} << 0x04 << 3 << false << false;
        QTest::newRow("type 53: 10") << QByteArray("type=53") << QList<int>{} << 0x04 << 9 << false << false;
        QTest::newRow("type 56 with the pressure preset")
            << QByteArray("type=56") << QList<int>{15} << 0x04 << 5 << true << false;
        QTest::newRow("type 56 without it") << QByteArray("type=56") << QList<int>{} << 0x04 << 5 << false << false;
        // This row differs from the first only in bit 0x10 of the flag word (0x14 instead of
        // 0x04), and that bit is what brings the sensor preset.
        QTest::newRow("sensor preset") << QByteArray() << QList<int>{} << 0x14 << 3 << false << true;
    }
    void waitingEcuGetsTheDefaults()
    {
        QFETCH(QByteArray, scenario);
        QFETCH(QList<int>, extraBits);
        QFETCH(int, flagWord0);
        QFETCH(int, cylinderCode);
        QFETCH(bool, pressurePreset);
        QFETCH(bool, sensorPreset);
        RoadFixture f("fresh", "standard", QSet<int>(extraBits.begin(), extraBits.end()));
        if (!scenario.isEmpty())
            QVERIFY(f.bench->applyScenario(scenario.constData()));
        // Parameter 3's first element receives the row's flag word before connecting.
        f.bench->poke(3, 0, flagWord0);
        connectEcu(f.ctx);
        QVERIFY2(f.boxes.count() == 0, qPrintable(f.report()));
        // Bit 0 of parameter 1 is the waiting mark that the road must clear. The failed-write test
        // finds it still at 1.
        QCOMPARE(f.bench->peek(1) & 1, 0);
        // The ECU holds the edition's defaults now, the name among them.
        QByteArray name;
        // The name is taken from parameter 53 starting at element 2 and stops at the first zero or
        // at element 29.
        for (int i = 2; i < 30 && f.bench->peek(53, i); ++i)
            name.append(char(f.bench->peek(53, i)));
        QVERIFY(name != "FACTORY");
        QCOMPARE(name, f.dm->GetConfigName());
        // The second transfer label carries a leading "!" here, unlike the plain whole read in
        // wholeReadOfAConnectedEcu, which shows text 45 bare.
        QCOMPARE(f.waitLabels.value(1), QLatin1Char('!') + app::roads::text(f.ctx, 45));
        QCOMPARE(f.bench->peek(52) & 0x0F, cylinderCode);
        // Memory shows the stored code plus one: a stored 3 reads as 4.
        QCOMPARE(f.dm->GetValue(52), double(cylinderCode + 1));
        if (pressurePreset) {
            QCOMPARE(f.dm->GetPressurePoint(0), 0.7);
            QCOMPARE(f.dm->GetPressurePoint(14), 2.1);
        } else {
            // Without the preset, point 0 must differ from 0.7 by more than rounding.
            QVERIFY(qAbs(f.dm->GetPressurePoint(0) - 0.7) > 1e-9);
        }
        // The sensor preset counts as present exactly when calibration 2 is 100 and calibration 5
        // is 542. The row's bool must match that.
        QCOMPARE(f.dm->GetPressureSensorCalibration(2) == 100 && f.dm->GetPressureSensorCalibration(5) == 542,
                 sensorPreset);
        if (sensorPreset) {
            QVERIFY(f.dm->GetConfigFlag(14));
            QVERIFY(!f.dm->GetConfigFlag(13));
        }
        QVERIFY(f.linkOpen());
        QCOMPARE(f.menusShown, 1);
        QVERIFY(f.waitsFreed());
        QVERIFY(f.dm->IsPolling());
    }

    // Two boxes are scripted in order: No to the transfer's retry question, then OK to the C01
    // box. The C01 answer is keyed by the "(ERR.CODE: C01)" text.
    void failedWriteOfTheDefaultsShowsC01AndGoesOn()
    {
        RoadFixture f("fresh");
        f.bench->addFault({sim::Op::Command, -1, -1, 0, -1, false, sim::status::Timeout});
        f.boxes.answer(platform::IdNo); // the transfer's retry question
        f.boxes.answer(platform::IdOk, "(ERR.CODE: C01)");
        connectEcu(f.ctx);
        QCOMPARE(f.boxes.count(), 2);
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.report()));
        QCOMPARE(f.boxes.last().text, f.boxText({31, 33}, QStringLiteral("C01")));
        // The road goes on after the failed write: the mark is still set, yet the status and menus
        // are shown once and polling runs.
        QCOMPARE(f.bench->peek(1) & 1, 1); // still waiting
        QCOMPARE(f.statusShown, 1);
        QCOMPARE(f.menusShown, 1);
        QVERIFY(f.waitsFreed());
        QVERIFY(f.dm->IsPolling());
    }

    // A whole read that the user gives up leaves no half-read image standing as the ECU's.
    void abandonedReadEndsOnTheOfflineImage()
    {
        // The bench profile is type 50, yet the image ends as type 55 with defaults asked for 55.
        // This shows that the partly read type-50 image is dropped for the offline one.
        RoadFixture f("type50");
        f.bench->addFault({sim::Op::ReadParameter, 56, -1, 0, -1, false, sim::status::Timeout});
        f.boxes.answer(platform::IdNo);
        f.boxes.answer(platform::IdOk, "(ERR.CODE: C01)");
        connectEcu(f.ctx);
        QCOMPARE(f.boxes.count(), 2);
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.report()));
        QCOMPARE(f.boxes.last().text, f.boxText({31, 33}, QStringLiteral("C01")));
        QCOMPARE(int(f.dm->EcuInfo.ecuType), 55);
        QCOMPARE(f.roadpersLastCall().value(0), 55);
        QVERIFY(!f.linkOpen());
        QVERIFY(f.dm->IsPolling());
        QVERIFY(f.waitsFreed());
        QCOMPARE(f.statusShown, 1);
        QCOMPARE(f.menusShown, 0);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // With Yes to the single YesNo question, the read is retried and completes with the factory
    // configuration name.
    void readRetriedAfterAFailureCompletes()
    {
        RoadFixture f("type55");
        f.bench->addFault({sim::Op::ReadParameter, 56, -1, 0, 1, false, sim::status::Timeout});
        f.boxes.answer(platform::IdYes);
        connectEcu(f.ctx);
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().flags & platform::mb::ButtonMask, platform::mb::YesNo);
        QVERIFY(f.linkOpen());
        QCOMPARE(f.menusShown, 1);
        QCOMPARE(f.dm->GetConfigName(), QByteArray("FACTORY"));
        QVERIFY(f.waitsFreed());
    }

    // Acceptance uses byte 4 of a type-3 record; the defaults are asked with byte 1.
    void typeThreeRecord()
    {
        // Parameter 64 is set to 1 before connecting, the value the standard edition's customer
        // code leaves there.
        RoadFixture f("type3");
        f.bench->poke(64, 0, 1);
        connectEcu(f.ctx);
        QVERIFY2(f.boxes.count() == 0, qPrintable(f.report()));
        QVERIFY(f.linkOpen());
        // The defaults' type argument is 3, byte 1 of the record, not the value in byte 4.
        QCOMPARE(f.roadpersLastCall().value(0), 3);
    }

    // ecuSub is the sub-customer the bench starts with, and written is what parameter 51 holds
    // after connecting. An unset 0 is replaced by the edition's 11, while edition 11 keeps a 4.
    void subCustomerCodes_data()
    {
        QTest::addColumn<QByteArray>("edition");
        QTest::addColumn<int>("ecuSub");
        QTest::addColumn<int>("written");
        QTest::newRow("edition 11 accepts 4") << QByteArray("sub11") << 4 << 4;
        QTest::newRow("unset code gets the edition's") << QByteArray("sub11") << 0 << 11;
        QTest::newRow("same code") << QByteArray("sub5") << 5 << 5;
    }
    void subCustomerCodes()
    {
        QFETCH(QByteArray, edition);
        QFETCH(int, ecuSub);
        QFETCH(int, written);
        RoadFixture f("type55", edition.constData());
        QVERIFY(
            f.bench->applyScenario(QByteArray("customer=2\nsubcustomer=" + QByteArray::number(ecuSub)).constData()));
        connectEcu(f.ctx);
        QVERIFY2(f.boxes.count() == 0, qPrintable(f.report()));
        QVERIFY(f.linkOpen());
        QCOMPARE(f.bench->peek(51), written);
    }

    // With the minimum at 256 and the recommended value at 512, the program sits between them, so
    // only a warning box (texts 50 and 49, no code) shows and connect still succeeds. The C04 row
    // raises the minimum itself to 512 and fails.
    void programBetweenTheTwoMinimaWarnsAndConnects()
    {
        RoadFixture f("type55");
        QVERIFY(f.bench->applyScenario("minpc=256\nrecpc=512"));
        f.boxes.answer(platform::IdOk);
        connectEcu(f.ctx);
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().text, f.boxText({50, 49}, QString()));
        QCOMPARE(f.boxes.last().flags, platform::mb::Ok | platform::mb::IconWarning);
        QVERIFY(f.linkOpen());
        QCOMPARE(f.menusShown, 1);
    }

    void typeFiftySixWithTwoProbes()
    {
        // Feature bit 8 on top of the standard edition, on a type-56 ECU, yields two lambda
        // probes.
        RoadFixture f("type55", "standard", {8});
        QVERIFY(f.bench->applyScenario("type=56"));
        connectEcu(f.ctx);
        QVERIFY2(f.boxes.count() == 0, qPrintable(f.report()));
        QCOMPARE(f.dm->GetLambdaProbeCount(), 2);
    }

    // The injector type of the defaults comes from the ECU only during a reset from the PC.
    void injectorTypeFromTheEcuOnResetFromPc_data()
    {
        QTest::addColumn<bool>("resetFromPc");
        QTest::newRow("reset from the PC") << true;
        QTest::newRow("plain connect") << false;
    }
    // Both rows poke the same values into parameters 21 and 148. Only when the fixture reports a
    // pending reset from the PC does the injector argument come from the ECU (9); otherwise it is
    // the low byte of the edition's default.
    void injectorTypeFromTheEcuOnResetFromPc()
    {
        QFETCH(bool, resetFromPc);
        RoadFixture f("type55");
        f.bench->poke(21, 0, 1);
        f.bench->poke(148, 1, 9);
        f.resetFromPc = resetFromPc;
        connectEcu(f.ctx);
        QCOMPARE(f.roadpersLastCall().value(3), resetFromPc ? 9 : PersLib().GetDefInjType(0, 0) & 0xFF);
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs every slot of
// TstConnect.
QTEST_MAIN(TstConnect)
#include "tst_connect.moc"
