// The editor as built: its pages, controls and framework.
#include "EditorFixture.h"

#include "kit/controls/ButtonImage.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumericEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

class TstConfigBuild : public QObject {
    Q_OBJECT
private slots:
    void controlCounts();
};

// The pages hold the editor's whole set of inputs, each named and of its class.
void TstConfigBuild::controlCounts()
{
    EditorFixture f;
    config::TFormConfig &e = f.build();
    auto count = [&e](auto *sample) {
        using T = std::remove_pointer_t<decltype(sample)>;
        int n = 0;
        for (QWidget *w : e.allControls())
            if (qobject_cast<T *>(w) && !w->objectName().isEmpty())
                ++n;
        return n;
    };
    QCOMPARE(count(static_cast<kit::TNumericEdit *>(nullptr)), 130);
    QCOMPARE(count(static_cast<kit::TKeyComboBox *>(nullptr)), 23);
    QCOMPARE(count(static_cast<QCheckBox *>(nullptr)), 37);
    QCOMPARE(count(static_cast<QRadioButton *>(nullptr)), 21);
    QCOMPARE(count(static_cast<QSlider *>(nullptr)), 2);
    QCOMPARE(count(static_cast<kit::TDrawGrid *>(nullptr)), 21);
    QCOMPARE(e.PageControl->count(), 18); // the 17 pages and the empty one before the first showing
    QVERIFY(e.ButtonCambio->Selected());
    QCOMPARE(e.ctl<kit::TNumericEdit>("EditCodeIniettore")->DataCode(), 148);
    QCOMPARE(e.ctl<kit::TNumericEdit>("EditCodeIniettore")->DataIndex(), 1);
}

QTEST_MAIN(TstConfigBuild)
#include "tst_config_build.moc"
