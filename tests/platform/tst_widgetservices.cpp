#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/widgets/WidgetServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace platform;

// The production message box: Windows flags in, Windows results out.
class TestWidgetServices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installWidgetServices(); }

    void boxFollowsFlags_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::newRow("0x10 Enter -> OK")
            << 0x10u << int(Qt::Key_Return) << int(IdOk) << int(QMessageBox::Critical) << 1;
        QTest::newRow("0x30 Escape -> OK")
            << 0x30u << int(Qt::Key_Escape) << int(IdOk) << int(QMessageBox::Warning) << 1;
        QTest::newRow("0x24 Enter -> Yes")
            << 0x24u << int(Qt::Key_Return) << int(IdYes) << int(QMessageBox::Question) << 2;
        QTest::newRow("0x124 Enter -> No")
            << 0x124u << int(Qt::Key_Return) << int(IdNo) << int(QMessageBox::Question) << 2;
        QTest::newRow("0x134 Enter -> No")
            << 0x134u << int(Qt::Key_Return) << int(IdNo) << int(QMessageBox::Warning) << 2;
        QTest::newRow("0x33 Escape -> Cancel")
            << 0x33u << int(Qt::Key_Escape) << int(IdCancel) << int(QMessageBox::Warning) << 3;
        QTest::newRow("0x40 Enter -> OK")
            << 0x40u << int(Qt::Key_Return) << int(IdOk) << int(QMessageBox::Information) << 1;
    }
    void boxFollowsFlags()
    {
        QFETCH(unsigned, flags);
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        int seenIcon = -1, seenButtons = -1;
        QString seenTitle;
        std::function<void()> answer = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, this, answer);
                return;
            }
            seenIcon = int(box->icon());
            seenButtons = int(box->buttons().size());
            seenTitle = box->windowTitle();
            QTest::keyClick(box, Qt::Key(key));
        };
        QTimer::singleShot(0, this, answer);
        QCOMPARE(messageBoxes().show(nullptr, QStringLiteral("text"), QStringLiteral("Caption"), flags), result);
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenButtons, buttons);
        QCOMPARE(seenTitle, QStringLiteral("Caption"));
    }

    // A dialog whose start folder is not there yet opens in the nearest folder that exists, with
    // an empty file name (not the missing folder's name).
    void fileDialogOpensInNearestFolder_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void fileDialogOpensInNearestFolder()
    {
        QFETCH(bool, save);
        QTemporaryDir data;
        QString shownFolder, shownName = QStringLiteral("(no dialog)");
        std::function<void()> look = [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(10, this, look);
                return;
            }
            shownFolder = dialog->directory().absolutePath();
            const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            shownName = name ? name->text() : QStringLiteral("(no name box)");
            dialog->reject();
        };
        QTimer::singleShot(0, this, look);
        const QString missing = data.filePath(QStringLiteral("Firmware"));
        const QString chosen = save
            ? fileDialogs().saveFile(nullptr, QStringLiteral("t"), missing, QStringLiteral("All (*)"))
            : fileDialogs().openFile(nullptr, QStringLiteral("t"), missing, QStringLiteral("All (*)"));
        QVERIFY(chosen.isEmpty());
        QCOMPARE(shownFolder, data.path());
        QCOMPARE(shownName, QString());
    }
};

QTEST_MAIN(TestWidgetServices)
#include "tst_widgetservices.moc"
