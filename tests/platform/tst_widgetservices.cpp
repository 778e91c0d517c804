/*
 * Checks the widget-backed services: message boxes turn Windows-style flags into an icon, a set of
 * buttons and a result; file dialogs open in the nearest existing folder or preselect an existing
 * file; the save helper asks before replacing a file once its extension is added. Every dialog
 * call blocks, so each test queues a timer before the call. The timer polls the active modal
 * widget every 10 ms, acts on the dialog once it appears (a key click or a reject), and that
 * action lets the blocking call return. onDialog stores one action in m_act, and pollDialog takes
 * it and runs it once.
 */
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/widgets/WidgetServices.h"

#include <QApplication>
#include <QFile>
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
    // Runs once before every test slot, so the messageBoxes() and fileDialogs() calls below use
    // what it installs.
    void initTestCase() { installWidgetServices(); }

    // Each row gives the flags, the key pressed, the expected result, the icon and the button
    // count. For example, 0x24 shows Question with two buttons and Enter gives Yes, while 0x124
    // shows the same box but Enter gives No.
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
        // The -1 values stay if no box was ever seen, so the comparisons then fail instead of
        // passing by chance.
        int seenIcon = -1, seenButtons = -1;
        QString seenTitle;
        // Re-arms itself every 10 ms until a message box is modal. It reads the icon, buttons and
        // title before the key click, because the click closes the box.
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
        // This is queued before show() because show() blocks until the box is answered; without it
        // the test would hang.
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
        // The marker text stays if the dialog never appears, so the empty-name comparison fails.
        QString shownFolder, shownName = QStringLiteral("(no dialog)");
        std::function<void()> look = [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(10, this, look);
                return;
            }
            shownFolder = dialog->directory().absolutePath();
            const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // If there is no child with that name, a marker text makes the comparison fail instead
            // of dereferencing null.
            shownName = name ? name->text() : QStringLiteral("(no name box)");
            dialog->reject();
        };
        QTimer::singleShot(0, this, look);
        // Firmware does not exist, so the nearest existing folder is the temporary folder itself,
        // and the name box must stay empty.
        const QString missing = data.filePath(QStringLiteral("Firmware"));
        const QString chosen = save
            ? fileDialogs().saveFile(nullptr, QStringLiteral("t"), missing, QStringLiteral("All (*)"))
            : fileDialogs().openFile(nullptr, QStringLiteral("t"), missing, QStringLiteral("All (*)"));
        // The dialog was rejected, so the call returns an empty name.
        QVERIFY(chosen.isEmpty());
        QCOMPARE(shownFolder, data.path());
        QCOMPARE(shownName, QString());
    }

    // The open dialog given the last recording opens in its folder with that file in its name
    // box.
    void openDialogPreselectsAnExistingFile()
    {
        QTemporaryDir data;
        QFile last(data.filePath(QStringLiteral("last.txt")));
        QVERIFY(last.open(QIODevice::WriteOnly));
        last.close();
        QString shownFolder, shownName = QStringLiteral("(no dialog)");
        onDialog([&](QFileDialog *dialog) {
            shownFolder = dialog->directory().absolutePath();
            const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            shownName = name ? name->text() : QStringLiteral("(no name box)");
            dialog->reject();
        });
        fileDialogs().openFile(nullptr, QStringLiteral("t"), last.fileName(), QStringLiteral("Recordings (*.txt)"));
        QCOMPARE(shownFolder, data.path());
        QCOMPARE(shownName, QStringLiteral("last.txt"));
    }

    // "old" typed in the save dialog where "old.txt" exists: the question is asked of
    // "old.txt", No shows the dialog again and the file stays as it was.
    void saveDialogAsksBeforeReplacingTheNameWithItsExtension()
    {
        // For the lifetime of useBoxes the scripted boxes answer in place of real windows, so the
        // replace question gets its No without any window.
        ScriptedMessageBoxes boxes;
        ScopedService<MessageBoxes> useBoxes(&boxes);
        QTemporaryDir data;
        QFile old(data.filePath(QStringLiteral("old.txt")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("recording");
        old.close();
        boxes.answer(IdNo, QStringLiteral("replace?"));
        int shown = 0;
        // On the first showing it types "old" and presses Return, then re-arms onDialog, because
        // the No shows the dialog again. The second showing is rejected, so askSaveFileName
        // returns empty.
        std::function<void(QFileDialog *)> step = [&](QFileDialog *dialog) {
            if (++shown == 1) {
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                name->setText(QStringLiteral("old"));
                QTest::keyClick(name, Qt::Key_Return);
                onDialog(step);
            } else {
                dialog->reject();
            }
        };
        onDialog(step);
        // The "txt" argument turns the typed "old" into old.txt, which exists, and "replace?" is
        // the question text that the scripted answer waits for.
        const QString chosen = askSaveFileName(nullptr, QStringLiteral("t"), data.path(), QStringLiteral("Rec (*.txt)"),
                                               QStringLiteral("txt"), QStringLiteral("replace?"), QStringLiteral("c"));
        QCOMPARE(chosen, QString());
        QCOMPARE(shown, 2);
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
        // The file still holds "recording", so the No replaced nothing.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("recording"));
    }

private:
    // Runs `act` on the next file dialog once it is shown.
    void onDialog(std::function<void(QFileDialog *)> act)
    {
        m_act = std::move(act);
        // The poll is queued so that it runs inside the blocking dialog call's event loop.
        QTimer::singleShot(0, this, &TestWidgetServices::pollDialog);
    }
    void pollDialog()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // It also waits for visibility, so the action never runs on a dialog that is modal but not
        // yet shown.
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(10, this, &TestWidgetServices::pollDialog);
            return;
        }
        // The action is moved out and m_act cleared before it runs, so an action that calls
        // onDialog, as step does, sets the next action without overwriting itself while it runs.
        const auto act = std::move(m_act);
        m_act = nullptr;
        act(dialog);
    }
    // Holds at most one pending action; a second onDialog call before the poll runs replaces the
    // first.
    std::function<void(QFileDialog *)> m_act;
};

QTEST_MAIN(TestWidgetServices)
#include "tst_widgetservices.moc"
