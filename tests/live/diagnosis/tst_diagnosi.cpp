// The diagnosis window against the simulated ECU in virtual time: the injectors an engine
// shows and the numbers of an injector error, the error list (kept, rebuilt, detailed, codes
// without a text), the gas-injector exclusion, the injection and operating times, clearing
// errors, the self-diagnosis box of three editions, the fuel switch, the poll the window holds
// and gives back, and a lost link.
#include "XferFixture.h"
#include "app/Skin.h"
#include "kit/Settings.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/LinkMark.h"
#include "kit/controls/PanelImage.h"
#include "live/diagnosis/Diagnosi.h"
#include "live/diagnosis/DiagnosiRules.h"
#include "transfer/TransferTypes.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cstring>

using live::TFormDiagnosi;
namespace dg = live::diagnosi;

namespace diagpers {
// The window tests' edition: the one test edition with no feature on and the stored codes given.
inline void install(const QList<QByteArray> &stored = {})
{
    TestEdition::bits = 0;
    TestEdition::sub = 0;
    TestEdition::stored = stored;
    TestEdition::selectSecond = false;
    TestEdition::takeStoredCodes();
}
} // namespace diagpers

struct DiagnosisFixture : XferFixture {
    explicit DiagnosisFixture(const char *profile = "type55") : XferFixture(profile) { diagpers::install(); }
    // Link open, the image read from the ECU, the journal empty.
    bool connectAndRead()
    {
        const bool ok = connect() && run(transfer::XFER_FROM_ECU);
        bench->clearJournal();
        return ok;
    }
    int commandCount(int code) const
    {
        int n = 0;
        for (const sim::Call &c : bench->journal())
            n += c.op == sim::Op::Command && c.number == code;
        return n;
    }
};

namespace {
// The colour in the middle of a picture control.
QColor middle(const QLabel *l)
{
    return l->pixmap().toImage().pixelColor(l->pixmap().width() / 2, l->pixmap().height() / 2);
}
QColor middle(const kit::Picture &p) { return p.image().pixelColor(p.width() / 2, p.height() / 2); }
bool shown(const QWidget *w) { return !w->isHidden(); }
QString letters(const TFormDiagnosi &w)
{
    QString s;
    for (size_t i = 0; i < dg::kInjectors.size(); ++i)
        if (shown(w.Injectors[i].Label))
            s += QLatin1Char(dg::kInjectors[i].letter);
    return s;
}
int indexOf(char letter)
{
    for (size_t i = 0; i < dg::kInjectors.size(); ++i)
        if (dg::kInjectors[i].letter == letter)
            return int(i);
    return -1;
}
} // namespace

class TestDiagnosi : public QObject {
    Q_OBJECT
    std::unique_ptr<DiagnosisFixture> fx;

    std::unique_ptr<TFormDiagnosi> open()
    {
        auto w = std::make_unique<TFormDiagnosi>(*fx->dm, nullptr);
        w->FormShow();
        w->FormActivate();
        return w;
    }
    QString entryText(const TFormDiagnosi &w, int code) const
    {
        for (int i = 0; i < w.ListDiagnosi->topLevelItemCount(); ++i)
            if (w.ListDiagnosi->topLevelItem(i)->data(0, Qt::UserRole).toInt() == code)
                return w.ListDiagnosi->topLevelItem(i)->text(0);
        return QString();
    }
    QString t(int n) const { return fx->dm->Translator->GetText(n); }
    void setCylinders(int n) { fx->dm->Slot("TipoIniezione")[0] = n - 1; }

private slots:
    void init() { fx = std::make_unique<DiagnosisFixture>(); }
    void cleanup() { fx.reset(); }

    // ---- pure rules ----

    void injectorNumbers_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("cylinders");
        QTest::addColumn<QString>("numbers");
        QTest::newRow("6 cylinders, A E G") << 0x51 << 6 << "1, 4, 6";
        QTest::newRow("5 cylinders, bit 7 dropped") << 0x90 << 5 << "4";
        QTest::newRow("10 cylinders, I") << 0x100 << 10 << "5";
        QTest::newRow("10 cylinders, L") << 0x200 << 10 << "10";
        QTest::newRow("10 cylinders, D E") << 0x18 << 10 << "4, 6";
        QTest::newRow("8 cylinders, high byte dropped") << 0x381 << 8 << "1, 8";
        QTest::newRow("4 cylinders") << 0x0F << 4 << "1, 2, 3, 4";
        QTest::newRow("count outside the table") << 0xFF << 12 << "";
        QTest::newRow("7 cylinders") << 0x01 << 7 << "";
    }
    void injectorNumbers()
    {
        QFETCH(int, mask);
        QFETCH(int, cylinders);
        QTEST(dg::injectorNumbers(TFormDiagnosi::InjectorMaskToNumbers(mask, cylinders)), "numbers");
    }

    void timeTexts_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("tick");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << 0xFFFF << 4000 << "."
                                 << "0,00";
        QTest::newRow("zero") << 0 << 4000 << ","
                              << "0,00";
        QTest::newRow("4 ms") << 1000 << 4000 << "."
                              << "4.00";
        QTest::newRow("4 significant digits") << 3086 << 4000 << ","
                                              << "12,34";
        QTest::newRow("hundreds keep one decimal") << 30864 << 4000 << "."
                                                   << "123.50";
        QTest::newRow("rounded up") << 1249 << 4000 << "."
                                    << "5.00";
    }
    void timeTexts()
    {
        QFETCH(int, raw);
        QFETCH(int, tick);
        QFETCH(QString, decimal);
        QTEST(dg::injectionTimeText(raw, std::uint32_t(tick), decimal.at(0)), "text");
    }

    void operatingTimeTexts()
    {
        const QList<QPair<long long, QString>> cases = {
            {0, "0:00"}, {65, "1:05"}, {125, "2:05"}, {600, "10:00"}, {-3, "0:00"}};
        for (const auto &[minutes, text] : cases)
            QCOMPARE(dg::hoursMinutes(minutes), text);
    }

    // ---- the window ----

    // The injectors of the engine, from the low four bits of the injection type.
    void lettersByCylinders_data()
    {
        QTest::addColumn<int>("cylinders");
        QTest::addColumn<QString>("letters");
        QTest::newRow("1") << 1 << "";
        QTest::newRow("2") << 2 << "AB";
        QTest::newRow("3") << 3 << "ABC";
        QTest::newRow("4") << 4 << "ABCD";
        QTest::newRow("5") << 5 << "ABCEF";
        QTest::newRow("6") << 6 << "ABCEFG";
        QTest::newRow("7") << 7 << "ABCEFG";
        QTest::newRow("8") << 8 << "ABCDEFGH";
        QTest::newRow("9") << 9 << "ABCDEFGH";
        QTest::newRow("10") << 10 << "ABCDIEFGHL";
        QTest::newRow("12, outside the table") << 12 << "ABCDIEFGHL";
    }
    void lettersByCylinders()
    {
        QFETCH(int, cylinders);
        QFETCH(QString, letters);
        QVERIFY(fx->connectAndRead());
        setCylinders(cylinders);
        auto w = open();
        QCOMPARE(::letters(*w), letters);
        for (size_t i = 0; i < dg::kInjectors.size(); ++i) {
            const auto &c = w->Injectors[i];
            const bool on = shown(c.Label);
            QCOMPARE(shown(c.LabelInj), on);
            QCOMPARE(shown(c.Image), on);
            QCOMPARE(shown(c.ImageInj), on);
            QCOMPARE(shown(c.ImageWhiteOff), on);
            QCOMPARE(shown(c.ImageWhiteKo), on);
            QCOMPARE(c.ImageOn->property("Tag").toInt(), 1 << dg::kInjectors[i].bit);
            QCOMPARE(c.ImageOff->property("Tag").toInt(), 1 << dg::kInjectors[i].bit);
            // No picture of a missing injector shows, whatever the masks say.
            if (!on)
                QVERIFY(!shown(c.ImageOn) && !shown(c.ImageOff) && !shown(c.ImageOk) && !shown(c.ImageKo));
        }
    }

    // A byte that did not change leaves its entries as they are; a new error goes on top.
    void unchangedByteKeepsItsEntries()
    {
        QVERIFY(fx->connectAndRead());
        fx->bench->raiseError(2);
        auto w = open();
        QCOMPARE(w->listedCodes(), QList<int>{2});
        QCOMPARE(w->ListDiagnosi->topLevelItem(0)->text(1), t(240));
        QCOMPARE(entryText(*w, 2), t(251));
        w->ListDiagnosi->topLevelItem(0)->setData(2, Qt::UserRole, QStringLiteral("kept"));
        fx->bench->raiseError(9);
        w->RefreshDiagnosis();
        QCOMPARE(w->listedCodes(), (QList<int>{9, 2}));
        QCOMPARE(w->ListDiagnosi->topLevelItem(1)->data(2, Qt::UserRole).toString(), QStringLiteral("kept"));
        // A cleared bit removes its entry only.
        fx->bench->poke(29, 0, 0);
        w->RefreshDiagnosis();
        QCOMPARE(w->listedCodes(), QList<int>{9});
    }

    // Codes 17 to 39 have no text of their own: the state text and the number.
    void codesWithoutText()
    {
        QVERIFY(fx->connectAndRead());
        fx->bench->raiseError(17);
        fx->bench->raiseError(39);
        auto w = open();
        QCOMPARE(w->listedCodes(), (QList<int>{39, 17}));
        QCOMPARE(entryText(*w, 17), t(240) + QStringLiteral(" 17"));
        QCOMPARE(entryText(*w, 39), t(240) + QStringLiteral(" 39"));
    }

    // Each injector error keeps its own injectors, whichever came first.
    void injectorDetailOnItsOwnEntry()
    {
        QVERIFY(fx->connectAndRead());
        setCylinders(4);
        fx->bench->raiseError(1);
        fx->bench->poke(33, 0, 0x04); // petrol injector C
        auto w = open();
        QCOMPARE(entryText(*w, 1), t(250) + QStringLiteral(" (3)"));
        fx->bench->raiseError(0);
        fx->bench->poke(32, 0, 0x09); // gas injectors A and D
        w->RefreshDiagnosis();
        QCOMPARE(w->listedCodes(), (QList<int>{0, 1}));
        QCOMPARE(entryText(*w, 0), t(249) + QStringLiteral(" (1, 4)"));
        QCOMPARE(entryText(*w, 1), t(250) + QStringLiteral(" (3)"));
    }

    void injectorDetailReadAgain_data()
    {
        QTest::addColumn<int>("failures");     // reads of parameter 32 that time out, from the first
        QTest::addColumn<QStringList>("seen"); // error 0's entry at the opening and after each refresh
        const QString plain = QStringLiteral("%1"), numbers = QStringLiteral("%1 (1, 3)");
        QTest::newRow("read") << 0 << QStringList{numbers, numbers, numbers};
        QTest::newRow("one read times out") << 1 << QStringList{plain, numbers, numbers};
        QTest::newRow("two reads time out") << 2 << QStringList{plain, plain, numbers};
        QTest::newRow("every read times out") << -1 << QStringList{plain, plain, plain, plain};
    }
    // Injector error 0 on injectors 1 and 3: a read of the injectors that fails leaves the
    // brackets out (no numbers read yet) and is read again at the next refresh, until it is read.
    void injectorDetailReadAgain()
    {
        QFETCH(int, failures);
        QFETCH(QStringList, seen);
        QVERIFY(fx->bench->applyScenario("injectorerror=0,5"));
        QVERIFY(fx->connectAndRead());
        setCylinders(4);
        if (failures != 0)
            fx->bench->addFault({sim::Op::ReadParameter, 32, -1, 0, failures, false, sim::status::Timeout});
        auto w = open();
        QStringList got{entryText(*w, 0)};
        for (int k = 1; k < seen.size(); ++k) {
            w->RefreshDiagnosis();
            got << entryText(*w, 0);
        }
        for (QString &expected : seen)
            expected = expected.arg(t(249));
        QCOMPARE(got, seen);
    }

    // Numbers once read stay when a later read fails: another error in the same byte makes the
    // window read them again, and that read times out.
    void injectorDetailKeptOnAFailedRead()
    {
        QVERIFY(fx->bench->applyScenario("injectorerror=0,5"));
        QVERIFY(fx->connectAndRead());
        setCylinders(4);
        auto w = open();
        QCOMPARE(entryText(*w, 0), t(249) + QStringLiteral(" (1, 3)"));
        fx->bench->raiseError(2);
        fx->bench->addFault({sim::Op::ReadParameter, 32, -1, 0, 1, false, sim::status::Timeout});
        w->RefreshDiagnosis();
        QCOMPARE(w->listedCodes(), (QList<int>{2, 0}));
        QCOMPARE(entryText(*w, 0), t(249) + QStringLiteral(" (1, 3)"));
        fx->bench->poke(32, 0, 0x02);
        w->RefreshDiagnosis(); // read again, now with the ECU's new mask
        QCOMPARE(entryText(*w, 0), t(249) + QStringLiteral(" (2)"));
    }

    // ECU type 53 adds the high masks (injectors I and L of a 10-cylinder engine).
    void injectorDetailHighMaskOnType53()
    {
        QVERIFY(fx->bench->applyScenario("type=53"));
        QVERIFY(fx->connectAndRead());
        setCylinders(10);
        fx->bench->raiseError(0);
        fx->bench->poke(32, 0, 0x01);
        fx->bench->poke(34, 0, 0x03); // I and L
        auto w = open();
        QCOMPARE(entryText(*w, 0), t(249) + QStringLiteral(" (1, 5, 10)"));
    }

    // The error texts by code; code 3 has the reducer-valve text on one edition's ECU type 79.
    void errorTexts_data()
    {
        QTest::addColumn<bool>("code19");
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("text");
        QTest::newRow("edition, type 79") << true << "type=79" << 3 << 868;
        QTest::newRow("edition, type 55") << true << "type=55" << 3 << 252;
        QTest::newRow("other edition, type 79") << false << "type=79" << 3 << 252;
        QTest::newRow("code 9") << false << "type=55" << 9 << 860;
        QTest::newRow("code 16") << false << "type=55" << 16 << 867;
    }
    void errorTexts()
    {
        QFETCH(bool, code19);
        QFETCH(QString, scenario);
        QFETCH(int, code);
        QFETCH(int, text);
        QCOMPARE(dg::errorTextNumber(code, code19 && scenario == QLatin1String("type=79")), text);
        QVERIFY(fx->bench->applyScenario(scenario.toLatin1().constData()));
        if (code19)
            TestEdition::bits |= 1u << 19;
        QVERIFY(fx->connectAndRead());
        fx->bench->raiseError(code);
        auto w = open();
        QCOMPARE(entryText(*w, code), t(text));
    }

    // Clearing: the ECU's error bytes and starts counter are 0, the ECU restarted, the list is
    // rebuilt from what the ECU then holds.
    void clearingErrors()
    {
        QVERIFY(fx->connectAndRead());
        fx->bench->raiseError(0);
        fx->bench->raiseError(17);
        fx->bench->poke(78, 0, 9);
        auto w = open();
        QCOMPARE(w->listedCodes().size(), 2);
        w->ButtonAzzeraErroriClick();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(fx->bench->peek(29, i), 0);
        QCOMPARE(fx->bench->peek(78), 0);
        QCOMPARE(fx->commandCount(0x12), 1);
        QVERIFY(w->listedCodes().isEmpty());
        QCOMPARE(w->errorBytes(), (std::array<int, 5>{}));
        // The next error appears by itself.
        fx->bench->raiseError(5);
        w->RefreshDiagnosis();
        QCOMPARE(w->listedCodes(), QList<int>{5});
    }

    // With the port closed (the link lost) clearing writes nothing into the image or the ECU,
    // does not restart the ECU, says the ECU is not connected and keeps the list.
    void clearingErrorsWithThePortClosed()
    {
        QVERIFY(fx->connectAndRead());
        fx->bench->raiseError(0);
        fx->bench->raiseError(17);
        fx->bench->poke(78, 0, 9);
        auto w = open();
        const QList<int> listed = w->listedCodes();
        QCOMPARE(listed.size(), 2);
        const std::array<int, 5> bytes = w->errorBytes();
        const double starts = fx->dm->GetValue(78);
        fx->bench->pullCable();
        QVERIFY(!fx->tap->IsConnected());
        fx->bench->clearJournal();
        fx->boxes.answer(platform::IdOk, t(1223));
        w->ButtonAzzeraErroriClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty() && fx->boxes.count() == 1, qPrintable(fx->boxes.report()));
        QCOMPARE(fx->boxes.last().text, t(1223));
        QVERIFY(fx->writes().empty());
        QCOMPARE(fx->commandCount(0x12), 0);
        QCOMPARE(w->listedCodes(), listed);
        QCOMPARE(w->errorBytes(), bytes);
        QCOMPARE(fx->dm->GetValue(78), starts);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(fx->dm->GetErrorEntry(i, 1), bytes[size_t(i)]);
        QCOMPARE(fx->bench->peek(78), 9);
    }

    void exclusionClick_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("expected");
        QTest::newRow("connected") << "" << 0x06;
        QTest::newRow("link closed") << "offline" << 0x04;
        QTest::newRow("firmware level 1") << "level1" << 0x04;
        QTest::newRow("advance injection sequence") << "flag27" << 0x04;
        // A mask that cannot be read is not written over: C stays excluded.
        QTest::newRow("mask unreadable") << "readfault" << 0x04;
    }
    // An OFF picture excludes its injector (the ECU's other exclusions kept); nothing happens
    // offline, below firmware level 2 or with the advance injection sequence.
    void exclusionClick()
    {
        QFETCH(QString, condition);
        QFETCH(int, expected);
        QVERIFY(fx->connectAndRead());
        setCylinders(4);
        fx->bench->poke(172, 0, 0x04); // C excluded already
        auto w = open();
        if (condition == QLatin1String("offline"))
            fx->tap->Disconnect();
        else if (condition == QLatin1String("level1"))
            fx->dm->EcuInfo.firmwareLevel = 1;
        else if (condition == QLatin1String("flag27"))
            fx->dm->SetConfigFlag(CONFIG_FLAG_ADVANCE_INJECTION_SEQUENCE, true);
        else if (condition == QLatin1String("readfault"))
            fx->bench->addFault({sim::Op::ReadParameter, 172, -1, 0, 1, false, sim::status::Timeout});
        fx->bench->clearJournal();
        const auto &b = w->Injectors[size_t(indexOf('B'))];
        w->ImageOffClick(b.ImageOff);
        QCOMPARE(fx->bench->peek(172), expected);
        if (!condition.isEmpty())
            QVERIFY(fx->writes().empty());
        // Only the unreadable mask is said (refusedWritesAreSaid); the others stay quiet.
        QCOMPARE(fx->boxes.count(), condition == QLatin1String("readfault") ? 1 : 0);
        if (condition.isEmpty()) {
            QVERIFY(shown(b.ImageOff) && !shown(b.ImageOn));
            w->ImageOnClick(w->Injectors[size_t(indexOf('C'))].ImageOn);
            QCOMPARE(fx->bench->peek(172), 0x02);
        }
    }

    // The ON / OFF and OK / KO pictures follow the ECU's masks and hide when the ECU does not
    // support the mask, or the link is closed.
    void picturesFollowTheMasks()
    {
        QVERIFY(fx->connectAndRead());
        setCylinders(4);
        fx->bench->poke(172, 0, 0x02);
        fx->bench->poke(33, 0, 0x08);
        auto w = open();
        const auto &a = w->Injectors[size_t(indexOf('A'))];
        const auto &b = w->Injectors[size_t(indexOf('B'))];
        const auto &d = w->Injectors[size_t(indexOf('D'))];
        QVERIFY(shown(a.ImageOn) && !shown(a.ImageOff));
        QVERIFY(!shown(b.ImageOn) && shown(b.ImageOff));
        QVERIFY(shown(a.ImageOk) && !shown(a.ImageKo));
        QVERIFY(!shown(d.ImageOk) && shown(d.ImageKo));

        fx->bench->addFault({sim::Op::ReadParameter, 172, -1, 0, 1, false, sim::status::NotSupported});
        w->RefreshDiagnosis();
        for (const auto &c : w->Injectors)
            QVERIFY(!shown(c.ImageOn) && !shown(c.ImageOff));
        QVERIFY(shown(a.ImageOk));
        fx->bench->addFault({sim::Op::ReadParameter, 33, -1, 0, 1, false, sim::status::NotSupported});
        w->RefreshDiagnosis();
        QVERIFY(shown(a.ImageOn));
        for (const auto &c : w->Injectors)
            QVERIFY(!shown(c.ImageOk) && !shown(c.ImageKo));

        fx->tap->Disconnect();
        w->RefreshDiagnosis();
        for (const auto &c : w->Injectors)
            QVERIFY(!shown(c.ImageOn) && !shown(c.ImageOff) && !shown(c.ImageOk) && !shown(c.ImageKo));
    }

    void masksOnFailedReads_data()
    {
        QTest::addColumn<int>("status"); // of the reads that fail; 0: none fails
        QTest::addColumn<bool>("fromTheStart");
        QTest::addColumn<QString>("pictures"); // injector B's exclusion, injector D's signal
        QTest::newRow("read") << 0 << false << "OFF KO";
        QTest::newRow("timeout") << sim::status::Timeout << false << "OFF KO";
        QTest::newRow("refused") << sim::status::Refused << false << "OFF KO";
        QTest::newRow("not supported") << sim::status::NotSupported << false << " ";
        QTest::newRow("timeout, never read") << sim::status::Timeout << true << " ";
    }
    // Reads of the exclusion and signal masks that fail keep the pictures of the last read
    // (B excluded, D's signal missing); a mask the ECU does not have, or none read yet, hides
    // them.
    void masksOnFailedReads()
    {
        QFETCH(int, status);
        QFETCH(bool, fromTheStart);
        QVERIFY(fx->connectAndRead());
        setCylinders(4);
        fx->bench->poke(172, 0, 0x02);
        fx->bench->poke(33, 0, 0x08);
        const auto failReads = [&] {
            for (int n : {172, 33})
                fx->bench->addFault({sim::Op::ReadParameter, n, -1, 0, -1, false, status});
        };
        if (fromTheStart)
            failReads();
        auto w = open();
        if (status != 0)
            failReads();
        w->RefreshDiagnosis();
        const auto &b = w->Injectors[size_t(indexOf('B'))];
        const auto &d = w->Injectors[size_t(indexOf('D'))];
        QCOMPARE(shown(b.ImageOn) && shown(b.ImageOff), false);
        QCOMPARE(shown(d.ImageOk) && shown(d.ImageKo), false);
        const QString seen = QString::fromLatin1(shown(b.ImageOff)      ? "OFF"
                                                     : shown(b.ImageOn) ? "ON"
                                                                        : "")
            + QLatin1Char(' ')
            + QString::fromLatin1(shown(d.ImageKo)       ? "KO"
                                      : shown(d.ImageOk) ? "OK"
                                                         : "");
        QTEST(seen, "pictures");
    }

    // A missing time hides its label while connected and reads "0,00" offline; both packet
    // reads failing stop the timer until the next showing.
    void injectionTimes()
    {
        QVERIFY(fx->connectAndRead());
        setCylinders(4);
        fx->bench->setRpm(800); // on petrol: petrol times, no gas times
        auto w = open();
        w->TimerTempiTimer();
        const auto &a = w->Injectors[size_t(indexOf('A'))];
        const auto &iL = w->Injectors[size_t(indexOf('L'))];
        QVERIFY(shown(a.LabelTimeInj) && shown(a.ImageTimeInj));
        QVERIFY(a.LabelTimeInj->text() != QStringLiteral("0,00"));
        QVERIFY(shown(w->LabelInjBenz));
        QVERIFY(!shown(a.LabelTime) && !shown(a.ImageTime));
        QVERIFY(!shown(w->LabelInjGas));
        QVERIFY(!shown(iL.LabelTimeInj));
        QVERIFY(w->TimerTempi->isActive());

        fx->tap->Disconnect();
        w->TimerTempiTimer();
        QVERIFY(shown(a.LabelTime));
        QCOMPARE(a.LabelTime->text(), QStringLiteral("0,00"));
        QCOMPARE(a.LabelTimeInj->text(), QStringLiteral("0,00"));
        QVERIFY(!shown(iL.LabelTime)); // no injector L on this engine
        QVERIFY(!w->TimerTempi->isActive());
        w->FormShow();
        QVERIFY(w->TimerTempi->isActive());

        QVERIFY(fx->connect());
        fx->bench->addFault({sim::Op::ReadPacket, 4, -1, 0, 1, false, sim::status::Timeout});
        fx->bench->addFault({sim::Op::ReadPacket, 5, -1, 0, 1, false, sim::status::Timeout});
        w->TimerTempiTimer();
        QVERIFY(!w->TimerTempi->isActive());
        w->FormShow();
        w->TimerTempiTimer();
        QVERIFY(w->TimerTempi->isActive());
    }

    // Clearing errors restarts the ECU; times whose reads failed meanwhile come back with the
    // link.
    void timesBackAfterClearingErrors()
    {
        QVERIFY(fx->connectAndRead());
        setCylinders(4);
        fx->bench->setRpm(800);
        auto w = open();
        w->TimerTempiTimer();
        const auto &a = w->Injectors[size_t(indexOf('A'))];
        const QString running = a.LabelTimeInj->text();
        QVERIFY(running != QStringLiteral("0,00"));
        w->ButtonAzzeraErroriClick();
        for (int packet : {4, 5}) // the ECU restarting: one read of each fails
            fx->bench->addFault({sim::Op::ReadPacket, packet, -1, 0, 1, false, sim::status::Timeout});
        w->TimerTempiTimer();
        QCOMPARE(a.LabelTimeInj->text(), QStringLiteral("0,00"));
        w->TimerTimer();
        QVERIFY(w->TimerTempi->isActive());
        w->TimerTempiTimer();
        QVERIFY(w->TimerTempi->isActive());
        // What the simulated ECU sends now (its engine has run on meanwhile).
        std::array<std::uint8_t, 40> packet{};
        int length = int(packet.size());
        QVERIFY(fx->tap->ReadPacket(4, packet.data(), &length));
        const int bit = dg::kInjectors[size_t(indexOf('A'))].bit;
        QCOMPARE(a.LabelTimeInj->text(),
                 dg::injectionTimeText(packet[size_t(2 * bit)] | (packet[size_t(2 * bit + 1)] << 8),
                                       fx->dm->GetTickPeriod(), QLocale().decimalPoint().at(0)));
    }

    void operatingTimesPanel_data()
    {
        QTest::addColumn<int>("raw"); // twenty-minute units on petrol, as the ECU sends them
        QTest::addColumn<bool>("shown");
        QTest::newRow("546:00 h") << 1638 << true;
        QTest::newRow("546:20 h") << 1639 << true;
        QTest::newRow("1092:00 h") << 3276 << true;
        QTest::newRow("bit 15") << 0x8000 << false;
        QTest::newRow("all bits") << 0xFFFF << false;
    }
    // The operating-times panel follows bit 15 of the ECU's own value, not of the minutes.
    void operatingTimesPanel()
    {
        QFETCH(int, raw);
        QVERIFY(fx->connectAndRead());
        fx->bench->poke(60, 0, raw);
        auto w = open();
        QTEST(shown(w->PanelTempi), "shown");
    }

    // 6 twenty-minute units on gas and 300 seconds since the last one: 2:05.
    void operatingTimes()
    {
        QVERIFY(fx->connectAndRead());
        fx->bench->poke(59, 0, 6);
        fx->bench->poke(86, 0, 300);
        fx->bench->poke(60, 0, 3);
        fx->bench->poke(86, 2, 60);
        auto w = open();
        QCOMPARE(w->LabelTGas->text(), QStringLiteral("2:05"));
        QCOMPARE(w->LabelTBenz->text(), QStringLiteral("1:01"));
        QVERIFY(shown(w->PanelTempi));
        // The rows say which time is which.
        QCOMPARE(w->LabelCaptionGas->text(), t(576));
        QCOMPARE(w->LabelCaptionBenz->text(), t(578));
        QVERIFY(t(576) != t(578) && !t(576).isEmpty());
    }

    // The simulated engine's running time: half an hour on petrol, then an hour on gas.
    void operatingTimesFollowTheEngine()
    {
        QVERIFY(fx->connectAndRead());
        for (int n : {59, 60})
            fx->bench->poke(n, 0, 0);
        for (int e = 0; e < 3; ++e)
            fx->bench->poke(86, e, 0);
        fx->bench->poke(16, 0, 0xFFFE); // no changeover by itself
        fx->bench->setRpm(800);
        const auto run = [this](int minutes) {
            for (int m = 0; m < minutes; ++m) {
                fx->clock.advance(60000);
                std::int32_t state = 0; // any exchange brings the engine up to date
                fx->tap->ReadParameter(TStreamDati::Desc(2), &state);
            }
        };
        run(30);
        fx->bench->setOnGas(true);
        run(60);
        QCOMPARE(fx->bench->peek(59) * 20 + fx->bench->peek(86, 0) / 60, 60);
        QCOMPARE(fx->bench->peek(60) * 20 + fx->bench->peek(86, 2) / 60, 30);
        QCOMPARE(fx->bench->peek(86, 1), 0);
        fx->bench->setRpm(0);
        auto w = open();
        QCOMPARE(w->LabelTGas->text(), QStringLiteral("1:00"));
        QCOMPARE(w->LabelTBenz->text(), QStringLiteral("0:30"));
    }

    // The scenario key of an injector error: the error and its injectors, I and L included.
    void injectorErrorScenario()
    {
        QVERIFY(fx->bench->applyScenario("injectorerror=0,0x112"));
        QVERIFY(!fx->bench->applyScenario("injectorerror=2,1"));
        QVERIFY(fx->connectAndRead());
        QCOMPARE(fx->bench->peek(29, 0) & 1, 1);
        QCOMPARE(fx->bench->peek(32), 0x12);
        QCOMPARE(fx->bench->peek(34), 0x01);
        setCylinders(10);
        fx->dm->EcuInfo.ecuType = 53; // the type that reads the high masks
        auto w = open();
        QCOMPARE(entryText(*w, 0), t(249) + QStringLiteral(" (2, 5, 6)"));
    }

    void diagnosisBox_data()
    {
        QTest::addColumn<bool>("code19");
        QTest::addColumn<bool>("code16");
        QTest::addColumn<QList<int>>("masks");
        QTest::addColumn<QList<int>>("cells");
        QTest::newRow("standard") << false << false << QList<int>{249, 9, 0, 0, 0}
                                  << QList<int>{255, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("code 19") << true << false << QList<int>{249, 9, 1, 0, 0}
                                 << QList<int>{255, 0, 1, 0, 0, 0, 0, 0, 0};
        QTest::newRow("code 16") << false << true << QList<int>{249, 25, 0, 0, 0}
                                 << QList<int>{255, 16, 0, 0, 0, 0, 0, 0, 0};
    }
    // "Abilita diagnosi" writes the flag, the masks and the actions of the edition; unticking
    // clears them all.
    void diagnosisBox()
    {
        QFETCH(bool, code19);
        QFETCH(bool, code16);
        QFETCH(QList<int>, masks);
        QFETCH(QList<int>, cells);
        if (code19)
            TestEdition::bits |= 1u << 19;
        if (code16)
            TestEdition::bits |= 1u << 16;
        QVERIFY(fx->connectAndRead());
        fx->dm->SetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED, false);
        fx->dm->SetFeatureFlag(OPTION_DIAGNOSIS_AT_START_UP, true);
        fx->bench->clearJournal();
        auto w = open();
        // The boxes show the ECU's state; showing them writes nothing.
        QVERIFY(!w->CheckDiagnosi->isChecked());
        QVERIFY(w->CheckDiagnosis->isChecked());
        QVERIFY(fx->writes().empty());
        QTest::keyClick(w->CheckDiagnosi, Qt::Key_Return); // Enter acts as a click
        QVERIFY(w->CheckDiagnosi->isChecked());
        QCOMPARE(fx->dm->GetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED), 1);
        QList<int> ecuMasks, ecuCells;
        for (int i = 0; i < 5; ++i)
            ecuMasks << fx->bench->peek(28, i);
        for (int i = 0; i < 9; ++i)
            ecuCells << fx->bench->peek(31, i);
        QCOMPARE(ecuMasks, masks);
        QCOMPARE(ecuCells, cells);
        w->CheckDiagnosi->click();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(fx->bench->peek(28, i), 0);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(fx->bench->peek(31, i), 0);
        QCOMPARE(fx->dm->GetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED), 0);
        // The start-up box is option bit 13.
        w->CheckDiagnosis->click();
        QCOMPARE(fx->dm->GetFeatureFlag(OPTION_DIAGNOSIS_AT_START_UP), 0);
        QTest::keyClick(w->CheckDiagnosis, Qt::Key_Enter);
        QCOMPARE(fx->dm->GetFeatureFlag(OPTION_DIAGNOSIS_AT_START_UP), 1);
    }

    void refusedWritesAreSaid_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("op"); // of the write that fails; -1: none fails
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("skip");    // matching writes let through first
        QTest::addColumn<int>("times");   // -1: every one
        QTest::addColumn<int>("message"); // the text said after the action; 0: none
        const int parameter = int(sim::Op::WriteParameter), element = int(sim::Op::WriteElement),
                  cell = int(sim::Op::WriteCell), value = int(sim::Op::WriteValue);
        QTest::newRow("diagnosis box") << "diagnosis" << -1 << 0 << 0 << 0 << 0;
        QTest::newRow("diagnosis box: flag refused") << "diagnosis" << parameter << 3 << 0 << 1 << 1190;
        QTest::newRow("diagnosis box: second mask refused") << "diagnosis" << element << 28 << 1 << 1 << 1190;
        QTest::newRow("diagnosis box: fifth action refused") << "diagnosis" << cell << 31 << 4 << 1 << 1190;
        QTest::newRow("clear errors") << "clear" << -1 << 0 << 0 << 0 << 0;
        QTest::newRow("clear errors: refused") << "clear" << element << 29 << 0 << -1 << 1191;
        QTest::newRow("clear errors: starts counter refused") << "clear" << value << 78 << 0 << -1 << 1191;
        QTest::newRow("exclusion") << "exclude" << -1 << 0 << 0 << 0 << 0;
        QTest::newRow("exclusion: refused") << "exclude" << value << 172 << 0 << 1 << 1192;
        QTest::newRow("exclusion: mask unreadable")
            << "exclude" << int(sim::Op::ReadParameter) << 172 << 0 << 1 << 1192;
    }
    // A write the ECU refuses is said after the action (the beep), once; the window shows what
    // the ECU holds; the self-diagnosis box writes no mask or action after a refused flag.
    void refusedWritesAreSaid()
    {
        QFETCH(QString, action);
        QFETCH(int, op);
        QFETCH(int, number);
        QFETCH(int, skip);
        QFETCH(int, times);
        QFETCH(int, message);
        QVERIFY(fx->connectAndRead());
        setCylinders(4);
        fx->dm->SetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED, false);
        fx->bench->raiseError(4);
        fx->bench->poke(172, 0, 0);
        auto w = open();
        fx->bench->clearJournal();
        if (op >= 0)
            fx->bench->addFault({sim::Op(op), number, -1, skip, times, false, sim::status::Timeout});
        if (message)
            fx->boxes.answer(platform::IdOk, t(message).left(30));
        if (action == QLatin1String("diagnosis")) {
            w->CheckDiagnosi->click();
            const int ecuFlag = (fx->bench->peek(3, 1) >> 3) & 1;
            QCOMPARE(ecuFlag, fx->dm->GetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED));
            QCOMPARE(int(w->CheckDiagnosi->isChecked()), ecuFlag);
            QCOMPARE(ecuFlag, op == int(sim::Op::WriteParameter) ? 0 : 1);
            int later = 0; // mask and action writes
            for (const sim::Call &c : fx->writes())
                later += c.number == 28 || c.number == 31;
            if (op == int(sim::Op::WriteParameter))
                QCOMPARE(later, 0);
            else if (op < 0)
                QCOMPARE(later, 5 + 9);
            else // up to the refused one
                QCOMPARE(later, (number == 28 ? 0 : 5) + skip + 1);
        } else if (action == QLatin1String("clear")) {
            w->ButtonAzzeraErroriClick();
            QCOMPARE(w->listedCodes(), number == 29 ? QList<int>{4} : QList<int>{});
        } else {
            const auto &b = w->Injectors[size_t(indexOf('B'))];
            w->ImageOffClick(b.ImageOff);
            QCOMPARE(fx->bench->peek(172), op < 0 ? 0x02 : 0);
            QCOMPARE(shown(b.ImageOff), op < 0);
            QCOMPARE(shown(b.ImageOn), op >= 0);
        }
        QCOMPARE(fx->boxes.count(), message ? 1 : 0);
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        if (message == 1192)
            QVERIFY(fx->boxes.last().text.contains(QStringLiteral("B")));
    }

    void fuelSwitch_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("heldMs");
        QTest::newRow("type 93") << "profile=type93" << 550;
        QTest::newRow("type 55") << "profile=type55" << 1500;
    }
    // The switch moves the ECU to the other fuel with the pauses of its type, and the picture
    // follows; offline it does nothing.
    void fuelSwitch()
    {
        QFETCH(QString, scenario);
        QFETCH(int, heldMs);
        QVERIFY(fx->bench->applyScenario(scenario.toLatin1().constData()));
        QVERIFY(fx->connectAndRead());
        fx->bench->setRpm(800);
        auto w = open();
        QVERIFY(!fx->bench->onGas());
        QVERIFY(shown(w->ImagePetrolFuel2) && !shown(w->ImageGasFuel2));
        const qint64 held = fx->clock.inputHeldMs();
        fx->bench->clearJournal();
        w->ButtonSwitchClick();
        QCOMPARE(fx->clock.inputHeldMs() - held, qint64(heldMs));
        // The flags word: toggle = gas bit (no change on petrol, still written), request on,
        // toggle inverted, request off.
        QList<int> requestBits;
        for (const sim::Call &c : fx->writes())
            if (c.number == 3)
                requestBits << ((c.values.at(0) >> 11) & 1);
        QCOMPARE(requestBits, (QList<int>{0, 1, 1, 0}));
        QVERIFY(fx->bench->onGas());
        QVERIFY(!shown(w->ImagePetrolFuel2) && shown(w->ImageGasFuel2));
        QVERIFY(w->PanelFuel->isEnabled());
        w->ButtonSwitchClick();
        QVERIFY(!fx->bench->onGas());
        fx->tap->Disconnect();
        fx->bench->clearJournal();
        w->ButtonSwitchClick();
        QVERIFY(fx->writes().empty());
    }

    // The first refresh already reads the live frame: a stale buffer (gas, from an earlier
    // window) does not show; closing gives the poll back.
    void pollTakenAndGivenBack()
    {
        QVERIFY(fx->connectAndRead());
        fx->dm->StartPolling();
        fx->dm->PollBuffer.fill(0);
        fx->dm->PollBuffer[11] = 0x10;
        auto w = open();
        QCOMPARE(fx->dm->PollTarget, LiveFramePacket);
        QVERIFY(!fx->dm->IsPolling());
        QVERIFY(shown(w->ImagePetrolFuel2) && !shown(w->ImageGasFuel2));
        QVERIFY(w->Timer->isActive() && w->TimerTempi->isActive());
        w->close();
        QCOMPARE(fx->dm->PollTarget, IdentityDescriptor);
        QVERIFY(fx->dm->IsPolling());
        QVERIFY(!w->Timer->isActive() && !w->TimerTempi->isActive());
        fx->dm->StopPolling();
    }

    // The link check: a link back within 4 s refreshes; one that does not come back skips the
    // refresh; the timer goes on in both cases.
    void linkCheck()
    {
        QVERIFY(fx->connectAndRead());
        auto w = open();
        fx->bench->raiseError(4);
        fx->bench->loseLink(1200);
        w->TimerTimer();
        QCOMPARE(w->listedCodes(), QList<int>{4});
        QVERIFY(w->Timer->isActive());

        fx->bench->raiseError(5);
        fx->bench->loseLink(-1);
        const quint32 start = fx->clock.tickCount();
        w->TimerTimer();
        QVERIFY(fx->clock.tickCount() - start >= 4000);
        QCOMPARE(w->listedCodes(), QList<int>{4});
        QVERIFY(w->Timer->isActive());
        // Offline the check does nothing.
        fx->bench->loseLink(0, 0);
        fx->bench->clearJournal();
        w->TimerTimer();
        QCOMPARE(fx->bench->journal().size(), size_t(1)); // IsConnected only
        QVERIFY(w->Timer->isActive());
    }

    // The link lost while the window is open: beside Esci it says the ECU is not connected,
    // from the link check that finds it gone, until the ECU is connected again.
    void notConnectedMarkWhileTheLinkIsLost()
    {
        QVERIFY(fx->connectAndRead());
        auto w = open();
        w->TimerTimer();
        QVERIFY(w->LinkMark->isHidden());
        fx->bench->loseLink(-1);
        w->TimerTimer();
        QVERIFY(!fx->tap->IsConnected());
        QVERIFY(!w->LinkMark->isHidden());
        QCOMPARE(w->LinkMark->text(), t(30));
        w->TimerTempiTimer();
        QVERIFY(!w->LinkMark->isHidden());
        fx->bench->loseLink(0, 0);
        QVERIFY(fx->connect());
        w->TimerTimer();
        QVERIFY(w->LinkMark->isHidden());
    }

    void levelGauge_data()
    {
        QTest::addColumn<bool>("gas");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<QString>("shown"); // quarters 1-4, R for the reserve
        QTest::newRow("half") << true << 120 << false << "12";
        QTest::newRow("on the first threshold") << true << 50 << false << "1";
        QTest::newRow("reserve") << true << 30 << false << "R";
        QTest::newRow("full") << true << 255 << false << "1234";
        QTest::newRow("inverted, half") << true << 120 << true << "34R";
        QTest::newRow("inverted, full") << true << 40 << true << "1234";
        QTest::newRow("on petrol") << false << 120 << false << "";
    }
    // The level quarters by the four thresholds (compared the other way round for an inverted
    // sensor), the reserve when the first quarter is not shown; nothing on petrol.
    void levelGauge()
    {
        QFETCH(bool, gas);
        QFETCH(int, level);
        QFETCH(bool, inverted);
        QFETCH(QString, shown);
        QVERIFY(fx->connectAndRead());
        std::int32_t &sensor = fx->dm->Slot("TipoSensore")[0];
        sensor = inverted ? (sensor | 0x80) : (sensor & ~0x80);
        const int thresholds[4] = {50, 100, 150, 200};
        for (int k = 0; k < 4; ++k)
            fx->dm->SetLevelThreshold(k, thresholds[k]);
        fx->bench->setRpm(800);
        fx->bench->setOnGas(gas);
        QVERIFY(fx->bench->overridePacketByte(1, 13, std::uint8_t(level)));
        auto w = open();
        QString seen;
        const QList<QPair<const QWidget *, QChar>> pictures = {{w->ImageUnQuarto, u'1'},
                                                               {w->ImageDueQuarti, u'2'},
                                                               {w->ImageTreQuarti, u'3'},
                                                               {w->ImageQuattroQuarti, u'4'},
                                                               {w->ImageRiserva, u'R'}};
        for (const auto &[picture, mark] : pictures)
            if (::shown(picture))
                seen += mark;
        QCOMPARE(seen, shown);
        QCOMPARE(::shown(w->ImageGasFuel2), gas);
        QVERIFY(!::shown(w->LabelCutoff));
        // Bit 2 of the running status: cut-off.
        QVERIFY(fx->bench->overridePacketByte(1, 11, 0x04, 0x04));
        w->RefreshDiagnosis();
        QVERIFY(::shown(w->LabelCutoff));
    }

    // The skinned look takes the edition's pictures by number and its colour; the plain look
    // draws its own pictures and uses the default colour.
    void skinnedAndPlainLook()
    {
        {
            auto w = std::make_unique<TFormDiagnosi>(*fx->dm, nullptr);
            QVERIFY(!w->ImageDiagnosi->pixmap().isNull());
            QVERIFY(!w->Injectors[0].ImageOn->pixmap().isNull());
            QVERIFY(!w->ImagePetrolFuel2->pixmap().isNull());
            QCOMPARE(w->ShapeTempi->PenColor(), app::skin::fromColorRef(0x261FE1));
            QVERIFY(w->PanelDiagnosi->PictureTopLeft().isEmpty());
        }
        // The skinned edition: pictures 20-27 and 100-110.
        TestEdition::colour = 0x3C5B2A;
        for (int n = 20; n <= 27; ++n)
            TestEdition::pictures << n;
        for (int n = 100; n <= 110; ++n)
            TestEdition::pictures << n;
        auto w = std::make_unique<TFormDiagnosi>(*fx->dm, nullptr);
        const auto &c = w->Injectors[size_t(indexOf('C'))];
        const QList<QPair<const QLabel *, int>> pictures = {
            {w->ImageDiagnosi, 100}, {w->ImageTempoGas, 101}, {w->ImageTempoBenzina, 101},
            {c.Image, 109},          {c.ImageInj, 109},       {c.ImageTime, 109},
            {c.ImageTimeInj, 109},   {c.ImageWhiteOn, 110},   {c.ImageWhiteOff, 110},
            {c.ImageWhiteOk, 110},   {c.ImageWhiteKo, 110},   {c.ImageOn, 108},
            {c.ImageOk, 108},        {c.ImageOff, 107},       {c.ImageKo, 107}};
        for (const auto &[picture, number] : pictures)
            QVERIFY2(middle(picture) == TestEdition::pictureColour(number), qPrintable(picture->objectName()));
        QCOMPARE(middle(w->ButtonAzzeraErrori->PictureNotSelected()), TestEdition::pictureColour(103));
        QCOMPARE(middle(w->ButtonAzzeraErrori->PictureSelected()), TestEdition::pictureColour(104));
        QCOMPARE(middle(w->ButtonAzzeraTempi->PictureNotSelected()), TestEdition::pictureColour(103));
        QCOMPARE(middle(w->ButtonExit->PictureNotSelected()), TestEdition::pictureColour(105));
        QCOMPARE(middle(w->ButtonExit->PictureSelected()), TestEdition::pictureColour(106));
        for (kit::TPanelImage *p :
             {w->PanelDiagnosi, w->PanelTempi, w->PanelIniettori, w->PanelEsclusione, w->PanelAbilita, w->PanelFuel}) {
            QCOMPARE(middle(p->PictureTopLeft()), TestEdition::pictureColour(25));
            QCOMPARE(middle(p->PictureBottomRight()), TestEdition::pictureColour(22));
        }
        const QColor colour = app::skin::fromColorRef(0x3C5B2A);
        for (live::TShape *s : {w->ShapeTempi, w->ShapeDiagnosi, w->ShapeDiagnosiBenz, w->ShapeEsclusione})
            QCOMPARE(s->PenColor(), colour);
        for (const QLabel *l : {w->LabelTempoGas, w->LabelTempoBenzina, c.LabelTime, c.LabelTimeInj})
            QCOMPARE(l->palette().color(QPalette::Window), colour);
    }

    // The zoom setting scales the window and its controls.
    void zoom()
    {
        fx->dm->VydRegistryData->SetInteger(settings::Zoom, 150);
        auto w = std::make_unique<TFormDiagnosi>(*fx->dm, nullptr);
        w->setWindowState(Qt::WindowNoState);
        QCOMPARE(w->PanelEsclusione->geometry(), QRect(750, 15, 720, 360));
        QCOMPARE(w->Injectors[size_t(indexOf('L'))].Label->geometry(), QRect(648, 48, 54, 24));
        fx->dm->VydRegistryData->SetInteger(settings::Zoom, 100);
    }

    // Offline the petrol picture shows that switching is not allowed.
    void notAllowedCursorOffline()
    {
        auto w = open();
        QVERIFY(!fx->tap->IsConnected());
        w->ImagePetrolFuel2MouseEnter();
        QCOMPARE(w->ImagePetrolFuel2->cursor().shape(), Qt::ForbiddenCursor);
        w->ImagePetrolFuel2MouseLeave();
        QCOMPARE(w->ImagePetrolFuel2->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(fx->connect());
        w->ImagePetrolFuel2MouseEnter();
        QCOMPARE(w->ImagePetrolFuel2->cursor().shape(), Qt::ArrowCursor);
    }

    // What the first showing hides by edition, firmware and configuration.
    void activationByEdition()
    {
        // The injector-check editions on type 50: no error list, no self-diagnosis.
        fx.reset();
        fx = std::make_unique<DiagnosisFixture>("type50");
        diagpers::install({"S1", "S2", "S3", "S4"});
        QVERIFY(fx->connectAndRead());
        {
            auto w = open();
            QVERIFY(!shown(w->PanelDiagnosi) && !shown(w->PanelAbilita) && !shown(w->ButtonAzzeraErrori));
        }
        diagpers::install();
        {
            auto w = open();
            QVERIFY(shown(w->PanelDiagnosi) && shown(w->PanelAbilita) && shown(w->CheckDiagnosi));
        }
        // Sub-customer 6 of code 13: the button resets the crank counter.
        TestEdition::bits |= 1u << 13;
        TestEdition::sub = 6;
        {
            auto w = open();
            QCOMPARE(w->ButtonAzzeraErrori->Caption(), QStringLiteral("Reset crank num."));
            QVERIFY(shown(w->PanelEsclusione));
        }
        fx->dm->EcuInfo.firmwareLevel = 1;
        {
            auto w = open();
            QVERIFY(!shown(w->PanelEsclusione));
        }
    }
};

QTEST_MAIN(TestDiagnosi)
#include "tst_diagnosi.moc"
