// The maintenance-service dialog against the simulated ECU: the PIN entry, the interval and
// text, the check boxes, the proposed PIN (setting, edition data, none, and then the PIN chosen
// at once), the PIN change, refused writes and the switch-over counters.
#include "DialogFixture.h"
#include "app/FormService.h"
#include "app/PersLibrary.h"
#include "kit/Settings.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"
#include "platform/Library.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using app::TFormService;

class TestFormService : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DialogFixture> fx;

    // The same service block in the ECU and in the image.
    void setService(int flags, int hours, int pin, const QByteArray &text = QByteArray())
    {
        const int raw = hours * 3;
        std::int32_t v[25] = {flags, raw & 0xFF, raw >> 8, pin & 0xFF, pin >> 8};
        for (int i = 0; i < text.size() && i < 20; ++i)
            v[5 + i] = std::uint8_t(text[i]);
        for (int i = 0; i < 25; ++i) {
            fx->bench->poke(227, i, v[i]);
            fx->dm->Slot("ServiceBlock")[i] = v[i];
        }
    }
    int ecuPin() const { return int(fx->bench->peek(227, 4) * 256 + fx->bench->peek(227, 3)); }
    int ecuFlags() const { return int(fx->bench->peek(227, 0)); }
    int ecuHours() const { return int(fx->bench->peek(227, 2) * 256 + fx->bench->peek(227, 1)) / 3; }
    QByteArray ecuText() const
    {
        QByteArray t;
        for (int i = 5; i < 25 && fx->bench->peek(227, i); ++i)
            t.append(char(fx->bench->peek(227, i)));
        return t;
    }
    std::unique_ptr<TFormService> open() { return std::make_unique<TFormService>(*fx->dm); }
    static void type(QWidget *w, const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(w, c.toLatin1());
    }
    QString refusalText() const
    {
        return fx->dm->Translator->GetText(31) + QLatin1Char('\n') + fx->dm->Translator->GetText(33);
    }

private slots:
    void init()
    {
        fx = std::make_unique<DialogFixture>();
        QVERIFY(fx->connect());
    }
    void cleanup() { fx.reset(); }

    void pinEntry_data()
    {
        QTest::addColumn<int>("pin");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("closed");
        QTest::newRow("ECU without PIN") << 0 << QStringList() << true << false;
        QTest::newRow("right PIN") << 0x4321 << QStringList{"4321"} << true << false;
        QTest::newRow("three wrong") << 0x4321 << QStringList{"1111", "2222", "3333"} << false << true;
        QTest::newRow("right on the third") << 0x4321 << QStringList{"1111", "2222", "4321"} << true << true;
        QTest::newRow("letter in the ECU's PIN") << 0x12AB << QStringList{"1200"} << false << false;
    }
    void pinEntry()
    {
        QFETCH(int, pin);
        QFETCH(QStringList, entries);
        QFETCH(bool, accepted);
        LogCapture log;
        setService(0x03, 100, pin, "Officina");
        auto f = open();
        QSignalSpy finished(f.get(), &QDialog::finished);
        // Masked while a PIN is asked for; an ECU without PIN opens on the service view, where
        // the input shows the PIN closing writes.
        QCOMPARE(f->EditInsPin->echoMode(), pin != 0 ? QLineEdit::Password : QLineEdit::Normal);
        QCOMPARE(f->PanelService->isHidden(), pin != 0);
        QCOMPARE(f->LabelCurrHours->text(), QStringLiteral("100"));
        for (const QString &e : entries)
            type(f->EditInsPin, e);
        QCOMPARE(f->pinAccepted(), accepted);
        QCOMPARE(f->PanelService->isHidden(), !accepted);
        QTEST(finished.count() == 1, "closed");
        if (accepted) {
            QVERIFY(f->CheckEnableService->isChecked());
            QVERIFY(f->CheckDisableGas->isChecked());
            QCOMPARE(f->CheckServicePin->isChecked(), pin != 0);
            QCOMPARE(f->EditCurrHours->GetAsInteger(), 100);
            QCOMPARE(f->MemoData->toPlainText(), QStringLiteral("Officina"));
        }
        f.reset();
        // Nothing changed: nothing written. And the ECU's PIN is in no log line.
        QCOMPARE(ecuPin(), pin);
        for (const QString &line : LogCapture::lines())
            QVERIFY2(!line.contains(QString::fromLatin1(app::pinDigits(pin))) || pin == 0, qPrintable(line));
    }

    // The read-only view shows the ECU's installer text as it was typed, also when it looks like
    // markup.
    void installerTextShownAsTyped()
    {
        setService(0x01, 100, 0x4321, "<b>Rossi</b>");
        auto f = open();
        QVERIFY(!f->pinAccepted());
        QCOMPARE(f->LabelCurrData->text(), QStringLiteral("<b>Rossi</b>"));
        QCOMPARE(f->LabelCurrData->textFormat(), Qt::PlainText);
    }

    // Hours and text: the first change sets "entered once", each later one counts a service.
    void intervalAndText()
    {
        setService(0x01, 100, 0);
        for (int round = 1; round <= 2; ++round) {
            auto f = open();
            f->show();
            f->EditCurrHours->selectAll();
            type(f->EditCurrHours, QString::number(150 * round));
            QTest::keyClick(f->EditCurrHours, Qt::Key_Return);
            type(f->MemoData, QStringLiteral("Officina Rossi Bologna 123")); // 20 characters kept
            f->ButtonExit->click();
            QCOMPARE(ecuHours(), 150 * round);
            QCOMPARE(ecuText(), QByteArray("Officina Rossi Bolog"));
            QVERIFY(ecuFlags() & 0x04);
            QCOMPARE(int(fx->bench->peek(237, 0)), round - 1);
            QCOMPARE(fx->dm->GetServiceInterval(), 150 * round);
        }
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
    }

    // The inhibition is written at its click; a setting box alone then writes the whole block at
    // close but neither counts a service nor sets flag 2.
    void checkBoxesOnly()
    {
        setService(0x01, 100, 0);
        auto f = open();
        f->show();
        QVERIFY(f->LabelPartenzeGasConsentite->isHidden());
        f->CheckDisableGas->click();
        QVERIFY(f->CheckDisableGas->isChecked());
        QVERIFY(!f->LabelPartenzeGasConsentite->isHidden());
        QCOMPARE(ecuFlags(), 0x03);
        QVERIFY(!f->changed());
        f->CheckServicePin->click();
        fx->bench->clearJournal();
        f->ButtonExit->click();
        QCOMPARE(fx->writtenNumbers(), QList<int>{227});
        QCOMPARE(ecuFlags(), 0x03);
        QCOMPARE(ecuPin(), 0x1234);
        QCOMPARE(int(fx->bench->peek(237, 0)), 0);
        QCOMPARE(ecuHours(), 100);
    }

    void disablingServiceClearsInhibitionAndPin()
    {
        setService(0x03, 100, 0x4321);
        auto f = open();
        type(f->EditInsPin, QStringLiteral("4321"));
        QVERIFY(f->CheckServicePin->isChecked());
        QVERIFY(f->ButtonModifyPin->isEnabled());
        f->CheckEnableService->click();
        QVERIFY(!f->CheckDisableGas->isChecked());
        QVERIFY(!f->CheckServicePin->isChecked());
        QVERIFY(!f->ButtonModifyPin->isEnabled());
        QVERIFY(!f->EditCurrHours->isEnabled());
        QCOMPARE(f->EditInsPin->text(), QStringLiteral("0000"));
        f->ButtonExit->click();
        QCOMPARE(ecuFlags() & 0x03, 0);
        QCOMPARE(ecuPin(), 0);
    }

    // The PIN proposed when protection is switched on: a valid setting, else the edition's
    // getter, else none (the field stays empty and the ECU gets no PIN). No log line holds it.
    void defaultPin_data()
    {
        QTest::addColumn<QString>("setting");    // null: no setting
        QTest::addColumn<QByteArray>("edition"); // null: the library has no getter
        QTest::addColumn<QString>("proposed");
        QTest::newRow("setting") << "5678" << QByteArray("1234") << "5678";
        QTest::newRow("setting, no getter") << "5678" << QByteArray() << "5678";
        QTest::newRow("edition data") << QString() << QByteArray("9876") << "9876";
        QTest::newRow("0000 setting: edition data") << "0000" << QByteArray("1234") << "1234";
        QTest::newRow("malformed setting: edition data") << "12a4" << QByteArray("1234") << "1234";
        QTest::newRow("no getter: no PIN") << QString() << QByteArray() << "";
        QTest::newRow("edition 0000: no PIN") << QString() << QByteArray("0000") << "";
        QTest::newRow("edition too long: no PIN") << QString() << QByteArray("12345") << "";
    }
    void defaultPin()
    {
        QFETCH(QString, setting);
        QFETCH(QByteArray, edition);
        QFETCH(QString, proposed);
        if (!setting.isNull())
            fx->registry.setText(fx->dm->VydRegistryData->KeyName, QString(settings::ServicePin), setting);
        if (edition.isNull())
            PersLib().GetDefServicePin = nullptr;
        else
            dialogpers::g_servicePin = edition;
        setService(0x01, 100, 0);
        LogCapture log;
        auto f = open();
        f->CheckServicePin->click();
        QCOMPARE(f->EditInsPin->text(), proposed);
        // The proposed PIN is shown in clear, for the installer to note: the car is never locked
        // with a PIN nobody saw. The new-PIN inputs stay masked.
        if (!proposed.isEmpty()) {
            QCOMPARE(f->EditInsPin->echoMode(), QLineEdit::Normal);
            QVERIFY(f->EditInsPin->isVisibleTo(f.get()));
            QCOMPARE(f->EditInsPin->displayText(), proposed);
        }
        QCOMPARE(f->EditPin->echoMode(), QLineEdit::Password);
        QCOMPARE(f->EditPin2->echoMode(), QLineEdit::Password);
        f->ButtonExit->click();
        QCOMPARE(ecuPin(), proposed.isEmpty() ? 0 : proposed.toInt(nullptr, 16));
        for (const QString &line : LogCapture::lines())
            QVERIFY2(proposed.isEmpty() || !line.contains(proposed), qPrintable(line));
    }

    // No PIN to propose: ticking the protection opens the new-PIN view with empty inputs. A PIN
    // chosen there is written; leaving it (Cancel, Esc) or confirming no PIN unticks the box, and
    // the block then says "no PIN". The box is never left ticked over PIN 0.
    void noDefaultPin_data()
    {
        QTest::addColumn<int>("startPin");   // the ECU's PIN when the dialog opens
        QTest::addColumn<QString>("action"); // "ok" with newPin in both inputs, "cancel", "esc"
        QTest::addColumn<QString>("newPin");
        QTest::addColumn<bool>("protectedAtEnd");
        QTest::addColumn<int>("written");
        QTest::newRow("chosen PIN") << 0 << "ok"
                                    << "2468" << true << 0x2468;
        QTest::newRow("chosen PIN replaces the old one") << 0x4321 << "ok"
                                                         << "2468" << true << 0x2468;
        QTest::newRow("cancel") << 0 << "cancel"
                                << "" << false << 0;
        QTest::newRow("Esc") << 0 << "esc"
                             << "" << false << 0;
        QTest::newRow("cancel after unticking a PIN") << 0x4321 << "cancel"
                                                      << "" << false << 0;
        QTest::newRow("empty PIN confirmed") << 0 << "ok"
                                             << "" << false << 0;
        QTest::newRow("0000 confirmed") << 0 << "ok"
                                        << "0000" << false << 0;
    }
    void noDefaultPin()
    {
        QFETCH(int, startPin);
        QFETCH(QString, action);
        QFETCH(QString, newPin);
        QFETCH(bool, protectedAtEnd);
        QFETCH(int, written);
        PersLib().GetDefServicePin = nullptr;
        setService(0x01, 100, startPin);
        LogCapture log;
        auto f = open();
        f->show();
        if (startPin) {
            type(f->EditInsPin, QString::fromLatin1(app::pinDigits(startPin)));
            QVERIFY(f->CheckServicePin->isChecked());
            f->CheckServicePin->click(); // protection off ...
            QCOMPARE(f->EditInsPin->text(), QStringLiteral("0000"));
            QVERIFY(f->PanelNewPin->isHidden());
        }
        f->CheckServicePin->click(); // ... and on again, with nothing to propose
        QVERIFY(f->CheckServicePin->isChecked());
        QVERIFY(!f->PanelNewPin->isHidden());
        QVERIFY(f->PanelService->isHidden());
        QVERIFY(f->ButtonExit->isHidden());
        QVERIFY(f->EditPin->text().isEmpty());
        QVERIFY(f->EditPin2->text().isEmpty());
        if (action == QLatin1String("ok")) {
            type(f->EditPin, newPin);
            type(f->EditPin2, newPin);
            f->ButtonNewPin->click();
        } else if (action == QLatin1String("cancel")) {
            f->ButtonOldPin->click();
        } else {
            QTest::keyClick(f.get(), Qt::Key_Escape);
        }
        QVERIFY(f->PanelNewPin->isHidden());
        QVERIFY(!f->PanelService->isHidden());
        QVERIFY(!f->ButtonExit->isHidden());
        if (action != QLatin1String("ok")) {
            QVERIFY(!f->CheckServicePin->isChecked());
            QVERIFY(!f->ButtonModifyPin->isEnabled());
            QCOMPARE(f->EditInsPin->text(), QStringLiteral("0000"));
        }
        f->ButtonExit->click();
        QCOMPARE(f->CheckServicePin->isChecked(), protectedAtEnd);
        QCOMPARE(ecuPin(), written);
        QCOMPARE(fx->dm->GetServiceValue(), written);
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        for (const QString &line : LogCapture::lines())
            QVERIFY2(newPin.isEmpty() || !line.contains(newPin), qPrintable(line));
    }

    // The personalisation library as start-up binds it: the full build proposes its PIN, the
    // build without the optional getters proposes none.
    void defaultPinFromLibrary_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("full") << ""
                              << "1234";
        QTest::newRow("no optional getters") << "variants/no-optional"
                                             << "";
    }
    void defaultPinFromLibrary()
    {
        QFETCH(QString, folder);
        QFETCH(QString, proposed);
        const QString previous = platform::Library::libraryFolder();
        platform::Library::setLibraryFolder(qEnvironmentVariable("GW_TEST_BIN") + QLatin1Char('/') + folder);
        app::PersLibrary lib;
        const bool bound = lib.bind();
        platform::Library::setLibraryFolder(previous);
        QVERIFY2(bound, qPrintable(lib.missing().join(QLatin1Char(' '))));
        PersLib().GetDefServicePin = lib.getters().GetDefServicePin;
        const auto unbind = qScopeGuard([] { PersLib().GetDefServicePin = nullptr; });
        setService(0x01, 100, 0);
        auto f = open();
        f->CheckServicePin->click();
        QCOMPARE(f->EditInsPin->text(), proposed);
    }

    void changePin()
    {
        setService(0x01, 100, 0);
        auto f = open();
        f->show();
        f->CheckServicePin->click();
        f->ButtonModifyPin->click();
        QVERIFY(!f->PanelNewPin->isHidden());
        QVERIFY(f->PanelService->isHidden());
        f->EditPin->setText(QStringLiteral("1111"));
        f->EditPin2->setText(QStringLiteral("2222"));
        fx->boxes.answer(platform::IdOk);
        QTest::keyClick(f.get(), Qt::Key_Return); // Enter presses ButtonNewPin
        QCOMPARE(fx->boxes.count(), 1);
        QCOMPARE(fx->boxes.last().flags, unsigned(platform::mb::IconError));
        QVERIFY(!f->PanelNewPin->isHidden());
        f->EditPin2->setText(QStringLiteral("1111"));
        f->ButtonNewPin->click();
        QVERIFY(f->PanelNewPin->isHidden());
        QCOMPARE(f->EditInsPin->text(), QStringLiteral("1111"));
        QTest::keyClick(f.get(), Qt::Key_Escape); // Esc presses ButtonExit
        QCOMPARE(ecuPin(), 0x1111);
    }

    // Each view of the dialog (PIN entry, service data with the switch-over counters, new PIN)
    // keeps its controls inside their panels and the window, apart from one another, and the
    // exit button's caption centred in it.
    void viewsKeepTheirControlsInPlace()
    {
        setService(0x03, 150, 0x1234, "Officina");
        auto f = open();
        f->show();
        auto expectClean = [&f](const char *view) {
            const QStringList faults = layoutFaults(f.get());
            QVERIFY2(faults.isEmpty(),
                     qPrintable(QLatin1String(view) + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
        };
        QVERIFY(!f->PanelPin->isHidden());
        expectClean("PIN entry");
        f->EditInsPin->setText(QStringLiteral("1234"));
        QVERIFY(!f->PanelService->isHidden());
        // The inhibition is on: the switch-over controls show once the PIN opened the view.
        QVERIFY(f->CheckDisableGas->isChecked());
        for (QWidget *w :
             {static_cast<QWidget *>(f->LabelPartenzeGasConsentite),
              static_cast<QWidget *>(f->LabelPartenzeGasEffettuate), static_cast<QWidget *>(f->EditPartenzeEmergenza)})
            QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
        expectClean("service");
        // The hours' unit stands beside their input, as in the read-only view.
        const kit::TUnitLabel *unit = f->EditCurrHours->UnitLabel();
        QVERIFY(unit && unit->isVisible());
        QCOMPARE(unit->text(), fx->dm->Translator->GetText(847));
        QCOMPARE(unit->text(), f->LabCurrHours->text());
        QCOMPARE(unit->parentWidget(), f->PanelService);
        QCOMPARE(unit->x(), f->EditCurrHours->geometry().right() + 1 + 10);
        QCOMPARE(unit->palette().color(QPalette::WindowText), f->LabCurrHours->palette().color(QPalette::WindowText));
        const QRect serviceArea = f->PanelService->geometry();
        f->ButtonModifyPin->click();
        QVERIFY(!f->PanelNewPin->isHidden());
        expectClean("new PIN");
        // The new-PIN view takes the whole area of the view it replaces: no empty band above it.
        QCOMPARE(f->PanelNewPin->geometry(), serviceArea);
    }

    // Writes the ECU refuses are reported; an ECU without switch-over counters unticks the box.
    void refusedWrites_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("box"); // the flag clicked and refused, or "" for the block at close
        QTest::newRow("block refused at close") << int(sim::Op::WriteParameter) << QString();
        QTest::newRow("inhibition refused at click") << int(sim::Op::WriteElement) << "gas";
        QTest::newRow("service off refused at click") << int(sim::Op::WriteElement) << "service";
    }
    void refusedWrites()
    {
        QFETCH(int, op);
        QFETCH(QString, box);
        setService(0x01, 100, 0);
        fx->bench->addFault({sim::Op(op), 227, -1, 0, -1, false, sim::status::Refused});
        auto f = open();
        fx->boxes.answer(platform::IdOk, refusalText());
        const bool atClick = !box.isEmpty();
        QCheckBox *clicked = box == QLatin1String("gas") ? f->CheckDisableGas
            : box == QLatin1String("service")            ? f->CheckEnableService
                                                         : f->CheckServicePin;
        const bool before = clicked->isChecked();
        const bool gasBefore = f->CheckDisableGas->isChecked();
        clicked->click();
        QCOMPARE(fx->boxes.count(), atClick ? 1 : 0);
        if (atClick) {
            // The box keeps what the ECU kept, and nothing follows from the refused click.
            QCOMPARE(clicked->isChecked(), before);
            QCOMPARE(f->CheckDisableGas->isChecked(), gasBefore);
        }
        f->ButtonExit->click();
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        QCOMPARE(fx->boxes.count(), 1);
        QCOMPARE(fx->boxes.last().flags, unsigned(platform::mb::IconError));
        QCOMPARE(fx->boxes.last().caption, f->windowTitle());
        QCOMPARE(ecuFlags() & 0x03, 0x01);
    }

    void switchOverCounters_data()
    {
        QTest::addColumn<int>("ecu"); // 0 normal, 1 read times out, 2 not supported
        QTest::addColumn<bool>("shown");
        QTest::newRow("read") << 0 << true;
        QTest::newRow("read times out") << 1 << false;
        QTest::newRow("not supported") << 2 << false;
    }
    void switchOverCounters()
    {
        QFETCH(int, ecu);
        QFETCH(bool, shown);
        setService(0x01, 100, 0);
        fx->bench->poke(237, 0, 4);
        fx->bench->poke(237, 1, 7);
        if (ecu == 1)
            fx->bench->addFault({sim::Op::ReadParameter, 237, -1, 0, -1, false, sim::status::Timeout});
        if (ecu == 2)
            fx->bench->setSupported(237, false);
        auto f = open();
        f->show();
        for (QLabel *l : {f->LabelTagliandiEffettuatiData, f->LabelNumTagliandiEffettuatiData,
                          f->LabelTagliandiEffettuatiService, f->LabelNumTagliandiEffettuatiService})
            QCOMPARE(l->isHidden(), !shown);
        f->CheckDisableGas->click();
        QCOMPARE(f->CheckDisableGas->isChecked(), shown);
        QCOMPARE(f->EditPartenzeEmergenza->isHidden(), !shown);
        if (!shown)
            return;
        QCOMPARE(f->LabelNumTagliandiEffettuatiService->text(), QStringLiteral("4"));
        QCOMPARE(f->LabelPartenzeGasEffettuate->text(), QStringLiteral("7/"));
        QCOMPARE(f->EditPartenzeEmergenza->GetAsInteger(), 10);
        f->EditPartenzeEmergenza->selectAll();
        type(f->EditPartenzeEmergenza, QStringLiteral("25"));
        QTest::keyClick(f->EditPartenzeEmergenza, Qt::Key_Return);
        QCOMPARE(int(fx->bench->peek(237, 2)), 25);
        QCOMPARE(f->EditPartenzeEmergenza->GetAsInteger(), 25);
    }
};

QTEST_MAIN(TestFormService)
#include "tst_formservice.moc"
