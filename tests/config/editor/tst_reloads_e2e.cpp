// The editor's default reloads in the whole program, against the simulated ECU through the real
// transfer engine: fuel GPL -> Metano, injector type, full group, reducer pressure and "Azzera
// mappa". After each, the ECU holds what the image holds for the reloaded parameters, the
// choice is in force in the ECU, and every input the parameter pages show lies within its
// limits.
#include "ProgramFixture.h"
#include "ShownInputs.h"
#include "app/FormMain.h"
#include "config/editor/ConfigS.h"
#include "data/dict/ParamDictionary.h"
#include "data/iodata.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/Keys.h"
#include "kit/controls/NumericEdit.h"

#include <QAbstractButton>
#include <QTest>

using namespace app;
using config::TFormConfig;

namespace {

enum class Reload { Fuel, Injector, FullGroup, ReducerPressure, ZeroMap };

} // namespace

Q_DECLARE_METATYPE(Reload)

class TstReloadsE2e : public ProgramFixture {
    Q_OBJECT

    // The parameters of a slot whose ECU values differ from the image's ("Name[i] ecu/image").
    QStringList ecuDiffersFromImage(const char *slot) const
    {
        QStringList out;
        const paramdict::Entry *e = paramdict::findSlot(slot, data()->UseExtendedLayout);
        if (!e)
            return {QStringLiteral("%1: no parameter").arg(QLatin1String(slot))};
        const std::int32_t *image = data()->Slot(slot);
        // The K map's shapes: the rows and columns in use (the map itself has one row more).
        int inUse = e->elementCount();
        if (e->flags & paramdict::KMapRows)
            inUse = e->isMap() ? (data()->GetKMapRows() + 1) * e->cols : data()->GetKMapRows();
        else if (e->flags & paramdict::KMapCols)
            inUse = data()->GetKMapCols();
        for (int i = 0; i < inUse; ++i)
            if (bench->peek(e->number, i) != image[i])
                out << QStringLiteral("%1[%2] %3/%4")
                           .arg(QLatin1String(slot))
                           .arg(i)
                           .arg(bench->peek(e->number, i))
                           .arg(image[i]);
        return out;
    }

private slots:
    void initTestCase() { setUpProgramFolders(); }
    void init() { startProgramWithEditor(&TFormConfig::create); }
    void cleanup() { endProgram(); }

    void reload_data()
    {
        QTest::addColumn<Reload>("kind");
        QTest::addColumn<QStringList>("groups"); // the image slots the reload brings into the ECU
        QTest::newRow("fuel GPL -> Metano")
            << Reload::Fuel << QStringList{"ConfigFlags", "MappaK", "RifTempiK", "TipoIniettoreSoftware"};
        QTest::newRow("injector type") << Reload::Injector
                                       << QStringList{"ConfigFlags", "TipoIniettoreSoftware", "TempoMaxCorrente"};
        QTest::newRow("full group") << Reload::FullGroup << QStringList{"ConfigFlags", "MappaK", "RifTempiK"};
        QTest::newRow("reducer pressure") << Reload::ReducerPressure << QStringList{"RifPressDiff", "CoeffPressDiff"};
        QTest::newRow("Azzera mappa") << Reload::ZeroMap << QStringList{"MappaK", "RifTempiK", "RifGiriK"};
    }
    void reload()
    {
        QFETCH(Reload, kind);
        QFETCH(QStringList, groups);
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        // Set the map apart from every default configuration first.
        data()->SetKMapCell(0, 0, 200);
        QCOMPARE(int(bench->peek(84, 0)), 200);
        const int restartsBefore = restarts();
        boxes.clear();
        boxes.answer(platform::IdYes);
        switch (kind) {
        case Reload::Fuel: {
            e->ctl<kit::TKeyComboBox>("ComboCarburante")->setCurrentIndex(1);
            e->ComboCarburanteKeyPress(kit::KeyEnter);
            QVERIFY(data()->GetConfigFlag(CONFIG_FLAG_FUEL_CNG));
            // The injector chosen before stays.
            QCOMPARE(int(bench->peek(148, 1)), 10);
            break;
        }
        case Reload::Injector: {
            auto *c = e->ctl<kit::TKeyComboBox>("ComboTipoIniettore");
            const int other = c->findText(QStringLiteral("GW Rail 3 ohm"));
            QVERIFY(other >= 0);
            c->setCurrentIndex(other);
            // The ECU's fitted injector differs from the chosen one: a second question may come.
            boxes.answer(platform::IdYes);
            e->ComboTipoIniettoreKeyPress(kit::KeyEnter);
            QCOMPARE(int(bench->peek(148, 1)), 12);
            QCOMPARE(int(bench->peek(148, 0)), 12);
            break;
        }
        case Reload::FullGroup: {
            e->ctl<kit::TKeyComboBox>("ComboFullGroup")->setCurrentIndex(2);
            e->ComboFullGroupKeyPress(kit::KeyEnter);
            QVERIFY(data()->GetConfigFlag(CONFIG_FLAG_FULL_GROUP));
            QVERIFY(qAbs(data()->GetKMapTimePoint(0) - 1.0) < 0.01);
            QVERIFY(qAbs(data()->GetKMapTimePoint(1) - 1.5) < 0.01);
            break;
        }
        case Reload::ReducerPressure: {
            auto *edit = e->ctl<kit::TNumericEdit>("EditRiduttore");
            edit->SetValue(1.27);
            e->EditRiduttoreKeyPress(kit::KeyEnter);
            QCOMPARE(int(bench->peek(123, 11)), 1270);
            break;
        }
        case Reload::ZeroMap: e->ButtonAzzeraMappaClick(); break;
        }
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
        QVERIFY(restarts() > restartsBefore || kind == Reload::ZeroMap);
        if (kind != Reload::ReducerPressure)
            QVERIFY(bench->peek(84, 0) != 200);
        QStringList differs;
        for (const QString &slot : std::as_const(groups))
            differs << ecuDiffersFromImage(slot.toLatin1().constData());
        QVERIFY2(differs.isEmpty(), qPrintable(differs.join(QLatin1Char(' '))));
        const QStringList outside = inputsOutsideTheirLimits(*e);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstReloadsE2e)
#include "tst_reloads_e2e.moc"
