// The recorded-data viewer and its trace dialog: variants, a marker-form file read in the
// plain order, the caption, missing and bad files, the dialog's OK and Annulla, and the
// edition code that hides the engine-management traces.
#include "ScopeFixture.h"
#include "XferFixture.h"
#include "kit/Translator.h"
#include "kit/controls/ButtonImage.h"
#include "live/acquisition/AcqFile.h"
#include "live/scope/Chart.h"
#include "live/viewer/GraficoDrt.h"
#include "live/viewer/Tracce.h"

#include <QCheckBox>
#include <QDateTime>
#include <QTimer>
#include <QtTest>

using live::TFormGraficoDrt;

namespace {

QByteArray plainFile(int variant, int rows)
{
    std::string text = acq::headerText(acq::Form::Plain, variant, QDateTime::currentDateTime())
        + acq::columnNames(acq::Form::Plain, variant);
    for (int i = 0; i < rows; ++i) {
        acq::Row r;
        r.ms = 100 * i;
        for (int c = 0; c < acq::kValueCount; ++c)
            r.v[std::size_t(c)] = 10 + c;
        text += acq::rowText(acq::Form::Plain, variant, r, false);
    }
    return QByteArray::fromStdString(text);
}

// A live-view recording (plain form, variant 8) of 100 rows, 100 ms apart: every trace in the
// middle, save the fast correction at -4 (rows 20-39, below zero), the slow one at -1 (rows
// 60-79) and MAP at 120 (rows 40-59, above every other trace); the gas temperature stands at
// 20 throughout.
QByteArray reachingFile()
{
    std::string text = acq::headerText(acq::Form::Plain, 8, QDateTime::currentDateTime())
        + acq::columnNames(acq::Form::Plain, 8);
    for (int i = 0; i < 100; ++i) {
        acq::Row r;
        r.ms = 100 * i;
        for (int c = 0; c < acq::kValueCount; ++c)
            r.v[std::size_t(c)] = 5;
        r.v[acq::Giri] = 2000;
        r.v[acq::TGas] = 200;
        r.v[acq::Map] = i >= 40 && i < 60 ? 120 : 50;
        r.v[acq::Fast] = i >= 20 && i < 40 ? -40 : 0;
        r.v[acq::Slow] = i >= 60 && i < 80 ? -10 : 0;
        text += acq::rowText(acq::Form::Plain, 8, r, false);
    }
    return QByteArray::fromStdString(text);
}

} // namespace

class TestViewer : public QObject {
    Q_OBJECT
    std::unique_ptr<XferFixture> fx;
    QTemporaryDir dir;

    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString p = dir.filePath(name);
        scopetest::writeFile(p, bytes);
        return p;
    }
    QString t(int n) const { return fx->dm->Translator->GetText(n); }

private slots:
    void init() { fx = std::make_unique<XferFixture>(); }
    void cleanup() { fx.reset(); }

    // Odd variants hide bank 2; columns a variant lacks are plotted at 0.
    void variants_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("bank2");
        QTest::addColumn<double>("map");
        QTest::addColumn<double>("level");
        QTest::newRow("7") << 7 << false << 15.0 << 1.8;
        QTest::newRow("2") << 2 << true << 0.0 << 0.0;
        QTest::newRow("3: MAP only") << 3 << false << 15.0 << 0.0;
    }
    void variants()
    {
        QFETCH(int, variant);
        QFETCH(bool, bank2);
        QFETCH(double, map);
        QFETCH(double, level);
        TFormGraficoDrt v(nullptr, *fx->dm, file("v.txt", plainFile(variant, 5)));
        QVERIFY(v.readOk());
        QCOMPARE(int(v.store().size()), 5);
        for (int i = 0; i <= 11; ++i)
            QVERIFY(v.ChartDrt->trace(i).active);
        for (int i = 12; i <= 17; ++i)
            QCOMPARE(v.ChartDrt->trace(i).active, bank2);
        QCOMPARE(v.store().value(7, 4), map);
        QCOMPARE(v.store().value(8, 4), level);
        QCOMPARE(v.store().value(0, 4), 0.01); // GIRI 10 x 0.001
        QCOMPARE(v.ChartDrt->tracePoints(12), std::size_t(bank2 ? 5 : 0));
        QCOMPARE(v.ChartDrt->trace(0).title, t(281) + " x 1000");
    }

    // A marker-form variant-8 file: the first 19 fields in the plain order, markers ignored.
    void markerFormFile()
    {
        std::string text = acq::headerText(acq::Form::Marker, 8, QDateTime::currentDateTime())
            + acq::columnNames(acq::Form::Marker, 8);
        acq::Row r;
        r.ms = 2000;
        for (int c = 0; c < acq::kValueCount; ++c)
            r.v[std::size_t(c)] = 10 + c;
        r.marker = {true, true, true};
        text += acq::rowText(acq::Form::Marker, 8, r, true);
        TFormGraficoDrt v(nullptr, *fx->dm, file("abc.def.txt", QByteArray::fromStdString(text)));
        QVERIFY(v.readOk());
        QCOMPARE(v.variant(), 8);
        QCOMPARE(int(v.store().size()), 1);
        // Plain order: PRESS. T.RID. T.MOT. MAP where the marker form has PRESS MAP T.RID T.GAS.
        QCOMPARE(v.store().value(5, 0), (10 + acq::Map) * 0.1);  // T.RID. column held MAP
        QCOMPARE(v.store().value(7, 0), double(10 + acq::TGas)); // MAP column held T.GAS
        QCOMPARE(v.store().time(0), 2.0);
        QVERIFY(v.windowTitle().endsWith(" - abc"));
        QCOMPARE(v.windowTitle(), t(275) + " - abc");
    }

    // Missing: nothing, no window. Bad: text 280 once, no window.
    void missingAndBadFiles()
    {
        TFormGraficoDrt missing(nullptr, *fx->dm, dir.filePath("none.txt"));
        QVERIFY(!missing.readOk());
        QCOMPARE(fx->boxes.boxes().size(), 0);
        fx->boxes.answer(platform::IdOk);
        TFormGraficoDrt::ShowFile(nullptr, *fx->dm, file("bad.txt", plainFile(7, 3) + "\r\n1\t2"));
        QCOMPARE(fx->boxes.boxes().size(), 1);
        QCOMPARE(fx->boxes.boxes()[0].text, t(280));
        QCOMPARE(fx->boxes.boxes()[0].caption, QGuiApplication::applicationDisplayName());
    }

    // Shown modally when the whole file was read.
    void shownModally()
    {
        bool shown = false;
        QTimer::singleShot(0, [&shown] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "FormGraficoDrt" && w->isVisible()) {
                    shown = w->isModal() || w->windowModality() != Qt::NonModal;
                    w->close();
                }
        });
        TFormGraficoDrt::ShowFile(nullptr, *fx->dm, file("ok.txt", plainFile(8, 3)));
        QVERIFY(shown);
    }

    // The trace dialog: OK applies the boxes by name; Annulla changes nothing.
    void traceDialog_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Annulla") << false;
    }
    void traceDialog()
    {
        QFETCH(bool, ok);
        TFormGraficoDrt v(nullptr, *fx->dm, file("v.txt", plainFile(8, 3)));
        QTimer::singleShot(0, [ok] {
            auto *d = qobject_cast<live::TFormGestioneTracce *>(QApplication::activeModalWidget());
            QVERIFY(d);
            auto *giri = d->findChild<QCheckBox *>("CheckTrack0");
            QVERIFY(giri && giri->isChecked());
            QVERIFY(d->findChild<QCheckBox *>("CheckTrack17"));
            QCOMPARE(d->ButtonOk->y(),
                     d->findChild<QCheckBox *>("CheckTrack17")->y()
                         + int(1.5 * d->findChild<QCheckBox *>("CheckTrack17")->height()));
            giri->setChecked(false);
            (ok ? d->ButtonOk : d->ButtonAnnulla)->click();
        });
        v.MenuTracceClick();
        QCOMPARE(v.ChartDrt->trace(0).active, !ok);
        QVERIFY(v.ChartDrt->trace(1).active);
    }

    // The trace dialog's captions stand in the middle of their buttons.
    void traceDialogCaptionsInTheMiddle()
    {
        TFormGraficoDrt v(nullptr, *fx->dm, file("v.txt", plainFile(8, 3)));
        std::unique_ptr<live::TFormGestioneTracce> d(v.buildTrackDialog());
        d->show();
        for (kit::TButtonImage *b : {d->ButtonOk, d->ButtonAnnulla}) {
            const QRect ink = scopetest::captionInk(b);
            QVERIFY2(!ink.isEmpty(), qPrintable(b->objectName()));
            const QPoint off = ink.center() - QPoint((b->width() - 1) / 2, (b->height() - 1) / 2);
            QVERIFY2(qAbs(off.x()) <= 3 && qAbs(off.y()) <= 3,
                     qPrintable(b->objectName() + QStringLiteral(" caption %1, %2 off").arg(off.x()).arg(off.y())));
        }
    }

    // The trace dialog lies on the screen at its final size: OK and Annulla inside the work
    // area, whatever the main window's centre (it was centred while 60 px tall, then grown).
    void traceDialogOnTheScreen_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::newRow("1280 x 1024") << QRect(0, 0, 1280, 984);
        QTest::newRow("1366 x 768") << QRect(0, 0, 1366, 728);
    }
    void traceDialogOnTheScreen()
    {
        QFETCH(QRect, workArea);
        TFormGraficoDrt v(nullptr, *fx->dm, file("v.txt", plainFile(8, 3)));
        for (const QPoint centre : {workArea.center(), workArea.bottomRight(), QPoint(-500, 4000)}) {
            v.move(centre - QPoint(v.width() / 2, v.height() / 2));
            std::unique_ptr<live::TFormGestioneTracce> d(v.buildTrackDialog(workArea));
            QVERIFY(d->height() > 500);
            for (const QWidget *b : {static_cast<QWidget *>(d->ButtonOk), static_cast<QWidget *>(d->ButtonAnnulla)}) {
                const QRect onScreen = b->geometry().translated(d->geometry().topLeft());
                QVERIFY2(workArea.contains(onScreen),
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(b->objectName()).arg(onScreen.x()).arg(onScreen.y())));
            }
        }
    }

    // The automatic axis spans the lowest and highest value of the traces switched on, and the
    // traces that stay at either end are drawn inside the plot; switching traces off and on in
    // the trace dialog moves the axis with them.
    void automaticAxisCoversTheTracesShown()
    {
        TFormGraficoDrt v(nullptr, *fx->dm, file("reach.txt", reachingFile()));
        QVERIFY(v.readOk());
        v.setWindowState(Qt::WindowNoState);
        v.resize(1000, 680);
        v.show();
        live::Chart *chart = v.ChartDrt;
        // Whether the trace's colour is drawn inside the plot at that time.
        const auto drawnAt = [chart](int trace, double time) {
            const QImage shot = chart->grab().toImage();
            const QRect plot = chart->plotRect();
            const int x = plot.left()
                + int((time - chart->bottomMin()) * plot.width() / (chart->bottomMax() - chart->bottomMin()));
            for (int y = plot.top(); y <= plot.bottom(); ++y)
                if (shot.pixelColor(x, y) == chart->trace(trace).colour)
                    return true;
            return false;
        };
        const auto setTraces = [&v](const QList<int> &traces, bool on) {
            QTimer::singleShot(0, [traces, on] {
                auto *d = qobject_cast<live::TFormGestioneTracce *>(QApplication::activeModalWidget());
                QVERIFY(d);
                for (int i : traces)
                    d->findChild<QCheckBox *>(QStringLiteral("CheckTrack%1").arg(i))->setChecked(on);
                d->ButtonOk->click();
            });
            v.MenuTracceClick();
        };
        const int fast = 10, slow = 9, map = 7;

        QCOMPARE(chart->leftMin(), -4.0);
        QCOMPARE(chart->leftMax(), 120.0);
        QVERIFY(drawnAt(fast, 3.0));
        QVERIFY(drawnAt(map, 5.0));

        setTraces({fast, map}, false);
        QCOMPARE(chart->leftMin(), -1.0);
        QCOMPARE(chart->leftMax(), 20.0);
        QVERIFY(drawnAt(slow, 7.0));
        QVERIFY(!drawnAt(fast, 3.0));

        setTraces({fast, map}, true);
        QCOMPARE(chart->leftMin(), -4.0);
        QCOMPARE(chart->leftMax(), 120.0);
        QVERIFY(drawnAt(fast, 3.0));
        QVERIFY(drawnAt(slow, 7.0));
    }

    // The edition code hides traces 4-11 and 15-17.
    void persCode19()
    {
        TestEdition::bits |= 1u << 19;
        TFormGraficoDrt v(nullptr, *fx->dm, file("v.txt", plainFile(8, 3)));
        for (int i = 0; i < 18; ++i)
            QCOMPARE(v.ChartDrt->trace(i).active, !((i >= 4 && i <= 11) || i >= 15));
    }
};

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
