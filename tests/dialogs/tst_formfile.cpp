// The configuration file dialog: names and extensions, save, load (with and without an ECU,
// both fuels), the maps kept across a load, sending by e-mail, and the skinned windows of an
// edition without pictures.
#include "DialogFixture.h"
#include "ShortFolder.h"
#include "app/AboutBox.h"
#include "app/FormAttesa.h"
#include "app/FormFile.h"
#include "app/FormMain.h"
#include "app/FormService.h"
#include "app/MainLogic.h"
#include "app/Skin.h"
#include "app/StreamDatiShell.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/PanelImage.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <cstring>

using app::TFormFile;
namespace cf = app::configfile;

// Runs onSave when the save event reaches the main form, before the form records it.
class SaveEventHandler : public QObject {
public:
    SaveEventHandler(QObject &mainForm, std::function<void()> onSave) : m_onSave(std::move(onSave))
    {
        mainForm.installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == platform::winMessageEventType()) {
            const auto *m = static_cast<platform::WinMessageEvent *>(e);
            if (m->message == platform::WM_DATI_EVENT && m->lParam == DATI_EVENT_SAVE)
                m_onSave();
        }
        return false;
    }

private:
    std::function<void()> m_onSave;
};

class TestFormFile : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DialogFixture> fx;
    std::unique_ptr<QTemporaryDir> dataDir;
    QString base; // the data folder the dialogs open on: dataDir's, unless a test sets another

    std::unique_ptr<TFormFile> open(int mode, unsigned char *result = nullptr)
    {
        auto f = std::make_unique<TFormFile>(*fx->dm, fx->transferFn(), nullptr, base, mode, result);
        f->FormActivate();
        return f;
    }
    QString saved(const QString &name, TFormFile::Mode mode = TFormFile::ModeSave)
    {
        auto f = open(mode);
        f->EditName->setText(name);
        f->ButtonOkClick();
        fx->dm->ClearModified();
        return f->fuelFolder();
    }

private slots:
    void init()
    {
        dataDir = std::make_unique<QTemporaryDir>();
        base = dataDir->path();
        fx = std::make_unique<DialogFixture>();
    }
    void cleanup() { fx.reset(); }

    // The file list lies inside its panel's frame (a skinned frame's pictures are thicker than
    // the plain 2 pixels) and reaches down to it.
    void listPlaceInsideTheFrame_data()
    {
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("place");
        QTest::newRow("plain look") << QMargins() << QRect(2, 2, 536, 266);
        QTest::newRow("skinned, 8 px frame") << QMargins(8, 8, 8, 8) << QRect(8, 8, 524, 254);
        QTest::newRow("uneven frame") << QMargins(1, 12, 5, 20) << QRect(2, 12, 533, 238);
    }
    void listPlaceInsideTheFrame()
    {
        QFETCH(QMargins, frame);
        QTEST(cf::listPlace(QSize(540, 270), frame), "place");
    }

    void namesAndExtensions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("load");
        QTest::newRow("plain") << "Golf"
                               << "/d/Golf.gca"
                               << "Golf.gca";
        QTest::newRow("own extension, other case") << "Golf.GCA"
                                                   << "/d/Golf.GCA"
                                                   << "Golf.GCA";
        QTest::newRow("other extension") << "Golf.txt"
                                         << "/d/Golf.txt.gca"
                                         << "Golf.txt.gca";
        QTest::newRow("extension inside the name") << "gcaGolf"
                                                   << "/d/gcaGolf.gca"
                                                   << "gcaGolf";
    }
    void namesAndExtensions()
    {
        QFETCH(QString, name);
        QTEST(cf::savePath(QStringLiteral("/d/"), name, QStringLiteral("gca")), "save");
        QTEST(cf::nameWithExtension(name, QStringLiteral("gca")), "load");
    }

    void extensionAndFamilies()
    {
        QCOMPARE(cf::extension("abcd"), QStringLiteral("abc"));
        QCOMPARE(cf::extension(QByteArray("ab\0cd", 5)), QStringLiteral("ab"));
        const QList<QPair<int, int>> family = {{55, 0}, {31, 1}, {53, 1}, {56, 1}, {37, 2}, {38, 3}, {3, 0}};
        for (auto [type, index] : family)
            QCOMPARE(cf::ecuFamilyIndex(type), index);
        QCOMPARE(cf::familyOfflineType(1), 56);
        QCOMPARE(cf::familyOfflineType(-1), 0);
        const QLocale italian(QLocale::Italian, QLocale::Italy);
        QCOMPARE(cf::dateText(QDateTime(QDate(2024, 3, 7), QTime(9, 5)), italian),
                 QStringLiteral("07/03/2024 - 09:05"));
    }

    // The date column keeps day, month, year, hour and minute in this order and takes its
    // separators from the locale's short formats.
    void dateSeparatorsFromTheLocale_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("separator");
        QTest::newRow("slash") << "dd/MM/yy"
                               << "/";
        QTest::newRow("point, one-digit fields") << "d.M.yyyy"
                                                 << ".";
        QTest::newRow("point and blank") << "yyyy. MM. dd."
                                         << ". ";
        QTest::newRow("month in words: the default") << "d MMM yyyy"
                                                     << "-";
        QTest::newRow("AM/PM before the hour") << "AP h:mm"
                                               << ":";
        QTest::newRow("quoted text") << "HH 'h' mm"
                                     << " h ";
        QTest::newRow("quoted quote") << "HH''mm"
                                      << "'";
        QTest::newRow("one field only") << "yyyy"
                                        << "-";
    }
    void dateSeparatorsFromTheLocale()
    {
        QFETCH(QString, format);
        QTEST(cf::formatSeparator(format, QStringLiteral("-")), "separator");
    }
    void dateTextInTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "07.03.2024 - 09:05";
        QTest::newRow("Finnish") << QLocale(QLocale::Finnish, QLocale::Finland) << "07.03.2024 - 09.05";
        QTest::newRow("US English, month first")
            << QLocale(QLocale::English, QLocale::UnitedStates) << "07/03/2024 - 09:05";
        QTest::newRow("C, month in words") << QLocale::c() << "07/03/2024 - 09:05";
    }
    void dateTextInTheLocale()
    {
        QFETCH(QLocale, locale);
        QTEST(cf::dateText(QDateTime(QDate(2024, 3, 7), QTime(9, 5)), locale), "text");
    }
    // The list shows each file's local write time in the system's locale.
    void listDatesUseTheSystemLocale()
    {
        saved(QStringLiteral("Car"));
        auto f = open(TFormFile::ModeLoad);
        QCOMPARE(f->ListFile->topLevelItemCount(), 1);
        const QFileInfo file(f->fuelFolder() + QStringLiteral("Car.gca"));
        QCOMPARE(f->ListFile->topLevelItem(0)->text(1),
                 cf::dateText(file.lastModified().toLocalTime(), QLocale::system()));
    }

    // The plain look shows the dialog's own pictures: the mode's picture and each file's.
    void plainLookPictures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("save") << int(TFormFile::ModeSave);
        QTest::newRow("load") << int(TFormFile::ModeLoad);
    }
    void plainLookPictures()
    {
        QFETCH(int, mode);
        saved(QStringLiteral("Car"));
        auto f = open(mode);
        QLabel *shown = mode == TFormFile::ModeSave ? f->ImageSalva : f->ImageCarica;
        QLabel *hidden = mode == TFormFile::ModeSave ? f->ImageCarica : f->ImageSalva;
        QVERIFY(!shown->isHidden());
        QVERIFY(hidden->isHidden());
        QVERIFY(!shown->pixmap().isNull());
        QCOMPARE(f->ListFile->topLevelItemCount(), 1);
        QVERIFY(!f->ListFile->topLevelItem(0)->icon(0).isNull());
    }

    // A skinned edition with some button pictures: a button given its picture gets white
    // captions, one without keeps the plain look's.
    void skinnedButtonCaptions()
    {
        TestEdition::colour = 0x3C5B2A;
        for (int n = 126; n <= 129; ++n) // Cancel and Send only
            TestEdition::pictures << n;
        auto f = open(TFormFile::ModeSave);
        auto caption = [](const kit::TButtonImage *b) {
            return b->palette().color(QPalette::Active, QPalette::ButtonText);
        };
        QVERIFY(!f->ButtonAnnulla->PictureNotSelected().isEmpty());
        QCOMPARE(caption(f->ButtonAnnulla), QColor(Qt::white));
        QCOMPARE(caption(f->ButtonSend), QColor(Qt::white));
        QVERIFY(f->ButtonOk->PictureNotSelected().isEmpty());
        QVERIFY(caption(f->ButtonOk) != QColor(Qt::white));
        QVERIFY(caption(f->ButtonExit) != QColor(Qt::white));
    }

    // A skinned edition (interface colour set) that has no pictures at all: the main window,
    // the wait window, the about box and both dialogs open and paint, the skin parts stay
    // without pictures and the windows keep their own.
    void skinnedLookWithoutPictures_data()
    {
        QTest::addColumn<bool>("getter");
        QTest::newRow("getter answers none") << true;
        QTest::newRow("no picture getter") << false;
    }
    void skinnedLookWithoutPictures()
    {
        QFETCH(bool, getter);
        TestEdition::colour = 0x3C5B2A;
        if (!getter)
            PersLib().GetResource = nullptr;
        QVERIFY(fx->connect());
        saved(QStringLiteral("Car"));
        auto painted = [](QWidget *w) {
            w->show();
            return QTest::qWaitForWindowExposed(w) && !w->grab().isNull();
        };
        auto noPictures = [](QWidget *form) {
            for (const kit::TButtonImage *b : form->findChildren<kit::TButtonImage *>())
                QVERIFY2(b->PictureNotSelected().isEmpty() && b->PictureSelected().isEmpty(),
                         qPrintable(b->objectName()));
            for (const kit::TPanelImage *p : form->findChildren<kit::TPanelImage *>())
                QVERIFY2(p->picture(kit::TPanelImage::TopLeft).isEmpty()
                             && p->picture(kit::TPanelImage::BottomRight).isEmpty(),
                         qPrintable(p->objectName()));
        };

        // The link is already open: the main window's first idle connect is left out.
        struct LinkedShell : app::StreamDatiShell {
            using StreamDatiShell::StreamDatiShell;
            void connectEcu(const app::RoadContext &) override {}
        } shell(*fx->dm);
        app::TFormMain main(shell);
        QVERIFY(painted(&main));
        noPictures(&main);
        QCOMPARE(main.ImageBee->palette().color(QPalette::WindowText), app::skin::fromColorRef(0x3C5B2A));
        // Without their pictures the buttons keep captions that read on the plain bevel.
        for (const kit::TButtonImage *b : main.findChildren<kit::TButtonImage *>())
            QVERIFY2(b->palette().color(QPalette::Active, QPalette::ButtonText) != QColor(Qt::white),
                     qPrintable(b->objectName()));
        using app::skin::FormPicture;
        const QList<QPair<QLabel *, FormPicture>> own = {{main.ImageBee, FormPicture::Device},
                                                         {main.ImageServiceOff, FormPicture::ServiceOff},
                                                         {main.ImageServiceOn, FormPicture::ServiceOn},
                                                         {main.ImageServiceOnAlrt, FormPicture::ServiceOnAlert},
                                                         {main.ImageServiceOnPswd, FormPicture::ServiceOnPin},
                                                         {main.ImageServiceOnPswdAlrt, FormPicture::ServiceOnPinAlert}};
        for (const auto &[label, picture] : own)
            QVERIFY2(label->pixmap().toImage() == app::skin::formPicture(picture).toImage(),
                     qPrintable(label->objectName()));
        {
            app::TFormAttesa wait(&main);
            wait.SetProgress(50, true);
            QVERIFY(painted(&wait));
            noPictures(&wait);
        }
        app::TAboutBox about(&main, main.windowTitle(), QStringLiteral("Versione"));
        QVERIFY(painted(&about));
        noPictures(&about);
        QVERIFY(about.AboutImage->pixmap().isNull());
        about.close();

        app::TFormService service(*fx->dm, &main);
        QVERIFY(painted(&service));
        noPictures(&service);
        service.close();

        for (int mode : {int(TFormFile::ModeSave), int(TFormFile::ModeLoad)}) {
            auto f = open(mode);
            QVERIFY(painted(f.get()));
            noPictures(f.get());
            const bool save = mode == TFormFile::ModeSave;
            QLabel *shown = save ? f->ImageSalva : f->ImageCarica;
            QVERIFY(!shown->isHidden());
            QVERIFY(shown->pixmap().toImage()
                    == app::skin::filePicture(save ? app::skin::FilePicture::Save : app::skin::FilePicture::Load, 40)
                           .toImage());
            QCOMPARE(f->ListFile->topLevelItemCount(), 1);
            QVERIFY(!f->ListFile->topLevelItem(0)->icon(0).isNull());
        }
        QVERIFY2(fx->boxes.boxes().isEmpty(), qPrintable(fx->boxes.report()));
    }

    // Save, list and load back into the connected ECU, with each fuel.
    void saveAndLoadWithEcu_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("folder");
        QTest::newRow("LPG") << QByteArray("type55") << "ConfigLPG";
        QTest::newRow("CNG") << QByteArray("type55cng") << "ConfigCNG";
    }
    void saveAndLoadWithEcu()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QString, folder);
        fx.reset();
        fx = std::make_unique<DialogFixture>(profile.constData());
        QVERIFY(fx->connectAndRead());
        const int cold = int(fx->bench->peek(15));

        auto save = open(TFormFile::ModeSave);
        QSignalSpy closed(save.get(), &TFormFile::closedInMode);
        QCOMPARE(save->fuelFolder(), dataDir->path() + QLatin1Char('/') + folder + QLatin1Char('/'));
        QCOMPARE(QDir::currentPath() + QLatin1Char('/'), save->fuelFolder());
        QCOMPARE(save->ComboCarburante->currentIndex(), folder == QLatin1String("ConfigCNG") ? 1 : 0);
        QVERIFY(!save->ComboCarburante->isEnabled());
        save->EditName->setText(QStringLiteral("Golf GTI"));
        save->ButtonOkClick();
        QVERIFY(QFileInfo::exists(save->fuelFolder() + QStringLiteral("Golf GTI.gca")));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0).toInt(), int(TFormFile::ModeSave));
        QCOMPARE(fx->dm->GetConfigName(), QByteArray("Golf GTI"));
        QCOMPARE(QDir::currentPath() + QLatin1Char('/'), save->baseFolder());

        fx->bench->poke(15, 0, cold + 7); // the ECU drifts from the saved file
        fx->dm->ClearModified();
        fx->bench->clearJournal();
        unsigned char result = 0;
        auto load = open(TFormFile::ModeLoad, &result);
        QCOMPARE(result, 1);
        QVERIFY(!load->EditName->isEnabled());
        QCOMPARE(load->ListFile->topLevelItemCount(), 1);
        QCOMPARE(load->EditName->text(), QStringLiteral("Golf GTI")); // the first item is selected
        load->ButtonOkClick();
        QCOMPARE(int(fx->bench->peek(15)), cold);
        QVERIFY(fx->writtenNumbers().contains(15));
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
    }

    // A save that fails leaves the configuration's name where it was, in the ECU and in the
    // image (which the status bar shows); a completed one names both after the file.
    void failedSaveKeepsTheName_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("completed") << QString();
        QTest::newRow("file cannot be written") << "folder in the way";
        QTest::newRow("ECU restart refused") << "restart refused";
    }
    void failedSaveKeepsTheName()
    {
        QFETCH(QString, failure);
        QVERIFY(fx->connectAndRead());
        fx->dm->SetConfigName("Before");
        fx->dm->SetNameFlag(true);
        fx->dm->ClearModified();
        const auto ecuName = [this] {
            QByteArray n;
            for (int i = 2; i < 30 && fx->bench->peek(53, i) != 0; ++i)
                n.append(char(fx->bench->peek(53, i)));
            return n;
        };
        QCOMPARE(ecuName(), QByteArray("Before"));
        auto f = open(TFormFile::ModeSave);
        if (failure == QLatin1String("folder in the way")) {
            QVERIFY(QDir(f->fuelFolder()).mkdir(QStringLiteral("New.gca")));
            fx->boxes.answer(platform::IdYes, QStringLiteral("Il file esiste"));
        } else if (failure == QLatin1String("restart refused")) {
            sim::Fault fault;
            fault.op = sim::Op::Command;
            fault.number = transfer::CMD_RESTART;
            fx->bench->addFault(fault);
        }
        if (!failure.isEmpty())
            fx->boxes.answer(platform::IdNo, QStringLiteral("End failed Retry?"));
        f->EditName->setText(QStringLiteral("New"));
        f->ButtonOkClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty() && fx->boxes.pending() == 0, qPrintable(fx->boxes.report()));
        if (failure.isEmpty()) {
            QCOMPARE(ecuName(), QByteArray("New"));
            QCOMPARE(fx->dm->GetConfigName(), QByteArray("New"));
            QVERIFY(!fx->dm->GetNameFlag());
            QVERIFY(!fx->dm->IsModified());
        } else {
            QCOMPARE(ecuName(), QByteArray("Before"));
            QCOMPARE(fx->dm->GetConfigName(), QByteArray("Before"));
            QVERIFY(fx->dm->GetNameFlag());
            QCOMPARE(fx->bench->peek(53, 0) & 0x80, 0x80);
        }
    }

    // A typed name names a file of the fuel folder: one with '/' or '\' (a path, relative or
    // absolute) or of dots only is refused at OK with a box, before the ECU is restarted or
    // anything written; the dialog stays open and the link with it.
    void savedNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file"); // in the fuel folder; empty: refused
        QTest::newRow("plain") << "Golf"
                               << "Golf.gca";
        QTest::newRow("with the extension") << "Golf.gca"
                                            << "Golf.gca";
        QTest::newRow("parent folder") << "../x" << QString();
        QTest::newRow("sub-folder") << "sub/x" << QString();
        QTest::newRow("absolute path") << "<absolute>" << QString();
        QTest::newRow("dots only") << ".." << QString();
        QTest::newRow("backslash") << "a\\b" << QString();
    }
    void savedNamesStayInTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        if (name == QLatin1String("<absolute>"))
            name = dataDir->filePath(QStringLiteral("abs"));
        QVERIFY(fx->connectAndRead());
        fx->dm->SetConfigName("Before");
        auto f = open(TFormFile::ModeSave);
        QVERIFY(QDir(f->fuelFolder()).mkdir(QStringLiteral("sub")));
        QSignalSpy closed(f.get(), &TFormFile::closedInMode);
        fx->bench->clearJournal();
        if (file.isEmpty())
            fx->boxes.answer(platform::IdOk, fx->dm->Translator->GetText(1221));
        f->EditName->setText(name);
        f->ButtonOkClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty() && fx->boxes.pending() == 0, qPrintable(fx->boxes.report()));
        QVERIFY(fx->bench->linkState() == sim::LinkState::Open);
        if (!file.isEmpty()) {
            QVERIFY(QFileInfo::exists(f->fuelFolder() + file));
            QCOMPARE(closed.count(), 1);
            return;
        }
        QCOMPARE(fx->boxes.count(), 1);
        QCOMPARE(fx->boxes.last().flags, unsigned(platform::mb::IconError));
        QCOMPARE(closed.count(), 0);
        QVERIFY(fx->writes().empty());
        for (const sim::Call &c : fx->bench->journal())
            QVERIFY2(c.op != sim::Op::Command, fx->bench->opName(c.op));
        QCOMPARE(fx->dm->GetConfigName(), QByteArray("Before"));
        QStringList written;
        for (const QString &folder : {dataDir->path(), f->fuelFolder(), f->fuelFolder() + QStringLiteral("sub")})
            written << QDir(folder).entryList({QStringLiteral("*.gca")}, QDir::Files);
        QVERIFY2(written.isEmpty(), qPrintable(written.join(QLatin1Char(' '))));
    }

    void saveOverExisting_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No keeps the file") << int(platform::IdNo);
        QTest::newRow("Yes overwrites") << int(platform::IdYes);
    }
    void saveOverExisting()
    {
        QFETCH(int, answer);
        auto f = open(TFormFile::ModeSave);
        const QString path = f->fuelFolder() + QStringLiteral("Old.gca");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        QSignalSpy closed(f.get(), &TFormFile::closedInMode);
        fx->boxes.answer(answer, QStringLiteral("Il file esiste"));
        f->EditName->setText(QStringLiteral("Old"));
        f->ButtonOkClick();
        QCOMPARE(fx->boxes.last().flags, 0x134u);
        QCOMPARE(closed.count(), answer == platform::IdYes ? 1 : 0);
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll() == "old", answer == platform::IdNo);
    }

    // A load without an ECU gives the image the offline type of the chosen family; an image of
    // type 38 has no family item and keeps its type.
    void loadOffline_data()
    {
        QTest::addColumn<int>("imageType");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("expected");
        QTest::newRow("3-4 cylinders") << 55 << 0 << 55;
        QTest::newRow("5-8 cylinders") << 55 << 1 << 56;
        QTest::newRow("type 38, no item") << 38 << -1 << 38;
    }
    void loadOffline()
    {
        QFETCH(int, imageType);
        QFETCH(int, family);
        fx->dm->EcuInfo.ecuType = std::uint8_t(imageType);
        const QString ext = QString::fromLatin1(dialogpers::confExt(imageType));
        saved(QStringLiteral("Car"));
        QVERIFY(QFileInfo::exists(dataDir->filePath(QStringLiteral("ConfigLPG/Car.") + ext)));
        fx->dm->EcuInfo.ecuType = std::uint8_t(imageType);
        auto f = open(TFormFile::ModeLoad);
        QVERIFY(f->ComboEcuType->isEnabled());
        QCOMPARE(f->configExt(), ext);
        if (family >= 0)
            f->ComboEcuType->setCurrentIndex(family);
        else
            QCOMPARE(f->ComboEcuType->currentIndex(), -1);
        f->EditName->setText(QStringLiteral("Car"));
        f->ButtonOkClick();
        QTEST(int(fx->dm->EcuInfo.ecuType), "expected");
    }

    // Yes counts only when the main window's save completes; a save given up or failed keeps
    // the changes, and the file is not read.
    void loadAsksToSaveModifiedImage_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveCompletes"); // the main window's save, when asked
        QTest::addColumn<bool>("saveAsked");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("Yes, saved") << int(platform::IdYes) << true << true << true;
        QTest::newRow("Yes, save dialog cancelled") << int(platform::IdYes) << false << true << false;
        QTest::newRow("No") << int(platform::IdNo) << true << false << true;
        QTest::newRow("Cancel") << int(platform::IdCancel) << true << false << false;
    }
    void loadAsksToSaveModifiedImage()
    {
        QFETCH(int, answer);
        QFETCH(bool, saveCompletes);
        QFETCH(bool, loaded);
        saved(QStringLiteral("Car"));
        fx->dm->SetConfigName("Changed");
        fx->dm->SetModified();
        // The main window saves on the save event: a completed save clears the changes.
        SaveEventHandler mainWindowSave(fx->mainForm, [&] {
            if (saveCompletes)
                fx->dm->ClearModified();
        });
        int fileReads = 0;
        const TFormFile::TransferFn transfer = fx->transferFn();
        TFormFile f(
            *fx->dm,
            [&](const transfer::TransferRequest &request) {
                fileReads += (request.flags & transfer::XFER_FROM_FILE) ? 1 : 0;
                return transfer(request);
            },
            nullptr, dataDir->path(), TFormFile::ModeLoad);
        f.FormActivate();
        QSignalSpy closed(&f, &TFormFile::closedInMode);
        fx->boxes.answer(answer, QStringLiteral("Salvare i dati"));
        f.ButtonOkClick();
        QCOMPARE(fx->boxes.boxes().first().flags, 0x33u);
        QTEST(fx->mainForm.kinds().contains(DATI_EVENT_SAVE), "saveAsked");
        QCOMPARE(closed.count() == 1, loaded);
        QCOMPARE(fileReads, loaded ? 1 : 0);
        QCOMPARE(fx->dm->GetConfigName(), loaded ? QByteArray("Car") : QByteArray("Changed"));
        if (!loaded && answer == platform::IdYes)
            QVERIFY(fx->dm->IsModified());
    }

    // The stored zoom scales the dialog as a whole: its size, every control's place and size and
    // the text, so that at any zoom every control lies inside the window, none overlaps another
    // and the buttons' captions stay centred in them.
    void zoomScalesTheWholeDialog_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::newRow("50") << 50;
        QTest::newRow("100") << 100;
        QTest::newRow("150") << 150;
    }
    void zoomScalesTheWholeDialog()
    {
        QFETCH(int, zoom);
        const qreal designPoints =
            TFormFile(*fx->dm, fx->transferFn(), nullptr, dataDir->path(), 0).font().pointSizeF();
        fx->dm->VydRegistryData->SetInteger(QStringLiteral("Zoom"), zoom);
        auto f = open(TFormFile::ModeSave);
        QCOMPARE(f->size(), QSize(560 * zoom / 100, 470 * zoom / 100));
        auto scaled = [zoom](QRect r) {
            return QRect(r.x() * zoom / 100, r.y() * zoom / 100, r.width() * zoom / 100, r.height() * zoom / 100);
        };
        const QList<QPair<QWidget *, QRect>> design = {
            {f->PanelFile, {10, 10, 540, 270}},      {f->PanelFilename, {10, 290, 540, 60}},
            {f->PanelType, {10, 360, 540, 56}},      {f->EditName, {10, 28, 520, 24}},
            {f->ComboEcuType, {10, 26, 250, 24}},    {f->ComboCarburante, {280, 26, 250, 24}},
            {f->ButtonSend, {60, 426, 150, 36}},     {f->ButtonOk, {230, 426, 100, 36}},
            {f->ButtonAnnulla, {340, 426, 100, 36}}, {f->ButtonExit, {450, 426, 100, 36}}};
        for (const auto &[w, r] : design) {
            QCOMPARE(w->geometry(), scaled(r));
            QVERIFY2(f->rect().contains(QRect(w->mapTo(f.get(), QPoint(0, 0)), w->size())),
                     qPrintable(w->objectName()));
        }
        // The list fills its panel, 2 pixels in, with no strip below it.
        QCOMPARE(f->ListFile->geometry(), QRect(2, 2, f->PanelFile->width() - 4, f->PanelFile->height() - 4));
        QCOMPARE(f->font().pointSizeF(), designPoints * zoom / 100);
        // Shown, the controls lie in a scroll area that fills the dialog; it scrolls only when
        // the dialog's area is smaller than the zoomed design size.
        f->show();
        QTest::qWait(1);
        QCoreApplication::processEvents();
        auto *scroller = f->findChild<QScrollArea *>();
        QVERIFY(scroller);
        QCOMPARE(scroller->geometry(), f->rect());
        QCOMPARE(f->PanelFile->parentWidget(), scroller->widget());
        if (f->width() >= 560 * zoom / 100 && f->height() >= 470 * zoom / 100) {
            QCOMPARE(scroller->horizontalScrollBar()->maximum(), 0);
            QCOMPARE(scroller->verticalScrollBar()->maximum(), 0);
        }
        const QStringList faults = layoutFaults(scroller->widget());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // At the largest zoom the dialog needs more than the screen: the maximised dialog scrolls its
    // controls, every panel and button keeps its place inside them, each button can be scrolled
    // into view, and the scroll area takes no focus from the list.
    void largestZoomScrollsInsteadOfLeavingTheWindow()
    {
        fx->dm->VydRegistryData->SetInteger(QStringLiteral("Zoom"), app::kZoomMax);
        auto f = open(TFormFile::ModeLoad);
        f->show();
        QTest::qWait(1);
        QCoreApplication::processEvents();
        QVERIFY(f->isMaximized());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(f->width() <= screen.width() && f->height() <= screen.height());
        auto *scroller = f->findChild<QScrollArea *>();
        QVERIFY(scroller);
        QCOMPARE(scroller->focusPolicy(), Qt::NoFocus);
        QVERIFY(scroller->horizontalScrollBar()->maximum() > 0 && scroller->verticalScrollBar()->maximum() > 0);
        QWidget *content = scroller->widget();
        QCOMPARE(content->size(), QSize(560 * app::kZoomMax / 100, 470 * app::kZoomMax / 100));
        const QStringList faults = layoutFaults(content);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        for (kit::TButtonImage *b : {f->ButtonSend, f->ButtonOk, f->ButtonAnnulla, f->ButtonExit}) {
            QCOMPARE(b->parentWidget(), content);
            scroller->ensureWidgetVisible(b);
            const QRect place(b->mapTo(scroller->viewport(), QPoint(0, 0)), b->size());
            QVERIFY2(scroller->viewport()->rect().contains(place), qPrintable(b->objectName()));
        }
        QCOMPARE(f->focusWidget(), f->ListFile);
    }

    // While the dialog's own save, load or write into the ECU runs behind the wait window, the
    // dialog cannot be used (no second OK while the progress lets events run); a dialog that
    // stays open is usable again afterwards.
    void dialogDisabledWhileItsTransfersRun()
    {
        QVERIFY(fx->connectAndRead());
        saved(QStringLiteral("Car"));
        const TFormFile::TransferFn transfer = fx->transferFn();
        QList<bool> enabledDuring, closedDuring;
        TFormFile *dialog = nullptr;
        const TFormFile::TransferFn watched = [&](const transfer::TransferRequest &request) {
            enabledDuring << dialog->isEnabled();
            // The window system's close button does not end the dialog under its transfer.
            closedDuring << dialog->close();
            return transfer(request);
        };
        for (int mode : {int(TFormFile::ModeSave), int(TFormFile::ModeLoad)}) {
            TFormFile f(*fx->dm, watched, nullptr, dataDir->path(), mode);
            dialog = &f;
            f.show();
            f.FormActivate();
            if (mode == TFormFile::ModeSave)
                fx->boxes.answer(platform::IdYes, QStringLiteral("Il file esiste"));
            f.EditName->setText(QStringLiteral("Car"));
            f.ButtonOkClick();
            fx->dm->ClearModified();
        }
        QCOMPARE(enabledDuring, QList<bool>({false, false, false})); // save; load, write into the ECU
        QCOMPARE(closedDuring, QList<bool>({false, false, false}));

        auto f = open(TFormFile::ModeLoad);
        f->show();
        f->EditName->setText(QStringLiteral("Nothing"));
        fx->boxes.answer(platform::IdOk, QStringLiteral("problemi nell'apertura"));
        f->ButtonOkClick();
        QVERIFY(f->isEnabled());
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
    }

    void missingFileKeepsDialogOpen()
    {
        auto f = open(TFormFile::ModeLoad);
        QSignalSpy closed(f.get(), &TFormFile::closedInMode);
        f->EditName->setEnabled(true);
        f->EditName->setText(QStringLiteral("Nothing"));
        fx->boxes.answer(platform::IdOk, QStringLiteral("problemi nell'apertura"));
        f->ButtonOkClick();
        QCOMPARE(fx->boxes.last().flags, 0x10u);
        QCOMPARE(f->EditName->text(), QStringLiteral("Nothing.gca"));
        QCOMPARE(closed.count(), 0);
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
    }

    // Changing the fuel lists the other folder; an empty folder empties the name.
    void fuelChangeInLoadMode()
    {
        saved(QStringLiteral("Car"));
        auto f = open(TFormFile::ModeLoad);
        QCOMPARE(f->EditName->text(), QStringLiteral("Car"));
        f->ComboCarburante->setCurrentIndex(1);
        f->ComboCarburanteChange();
        QVERIFY(f->fuelFolder().endsWith(QStringLiteral("/ConfigCNG/")));
        QCOMPARE(f->ListFile->topLevelItemCount(), 0);
        QVERIFY(f->EditName->text().isEmpty());
    }

    // The petrol map kept across a load keeps its full precision in the ECU and the image, also
    // when the load changes the tick period, and the K comparison map equal to the loaded one
    // leaves the mark clear.
    void loadKeepsMapsExact_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::newRow("2.56 us ticks") << QByteArray("type55"); // 1000 ticks: 2.56 ms
        QTest::newRow("4 us ticks, reset by the load") << QByteArray("type93");
    }
    void loadKeepsMapsExact()
    {
        QFETCH(QByteArray, profile);
        fx.reset(); // one fixture at a time: each installs the platform's doubles
        fx = std::make_unique<DialogFixture>(profile.constData());
        QVERIFY(fx->connectAndRead());
        saved(QStringLiteral("Car"));
        fx->bench->poke(204, 5 * 12 + 3, 1000);
        fx->dm->ReadPetrolMaps();
        QCOMPARE(fx->dm->Slot("PetrolMap")[5 * 12 + 3], 1000);
        auto f = open(TFormFile::ModeLoad);
        f->ButtonOkClick();
        QCOMPARE(int(fx->bench->peek(204, 5 * 12 + 3)), 1000);
        QCOMPARE(fx->dm->Slot("PetrolMap")[5 * 12 + 3], 1000);
        QVERIFY(!fx->dm->KDiffMapDiffers());
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
    }

    // A file that does not load is never written into the connected ECU.
    void failedLoadWritesNothingToEcu()
    {
        QVERIFY(fx->connectAndRead());
        auto f = open(TFormFile::ModeLoad);
        QFile bad(f->fuelFolder() + QStringLiteral("Broken.gca"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(300, '\x7f'));
        bad.close();
        f->FillFileList();
        f->EditName->setText(QStringLiteral("Broken"));
        fx->boxes.setOnUnexpected({});
        fx->dm->ClearModified();
        fx->bench->clearJournal();
        QSignalSpy closed(f.get(), &TFormFile::closedInMode);
        f->ButtonOkClick();
        QVERIFY(fx->boxes.count() >= 1); // the engine's own error
        for (int n : fx->writtenNumbers())
            QCOMPARE(n, 204); // only the kept petrol map goes back
        QCOMPARE(closed.count(), 1);
    }

    // A load into the connected ECU that does not complete: an item refused, a cell of the kept
    // petrol map refused, the link silent or closed at an exchange (in the kept petrol map's
    // write-back, or in the write into the ECU), the restart refused, or the injector read
    // failed. One box says the ECU may hold part of the file, then the link is closed and the
    // main window asked once to connect again, which reads what the ECU holds; no injector
    // question, no offline image; the dialog closes rejected, and a silent ECU costs seconds,
    // not a timeout per cell.
    void partWrittenLoadIsSaid_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("exchange"); // the link's fault before this exchange of the load
        QTest::newRow("every write of 52 refused") << "refuse 52" << 0;
        QTest::newRow("a kept petrol cell refused") << "refuse petrol cell" << 0;
        QTest::newRow("silent at exchange 40") << "silent" << 40;
        QTest::newRow("silent at exchange 300") << "silent" << 300;
        QTest::newRow("closed at exchange 40") << "closed" << 40;
        QTest::newRow("closed at exchange 300") << "closed" << 300;
        QTest::newRow("restart refused") << "refuse restart" << 0;
        QTest::newRow("injector read failed") << "injector read" << 0;
    }
    void partWrittenLoadIsSaid()
    {
        QFETCH(QString, fault);
        QFETCH(int, exchange);
        QVERIFY(fx->connectAndRead());
        saved(QStringLiteral("Car"));
        auto f = open(TFormFile::ModeLoad);
        f->ComboEcuType->setCurrentIndex(1); // an offline load would make the image type 56
        const int ecuType = fx->dm->EcuInfo.ecuType;
        if (fault == QLatin1String("refuse 52")) {
            for (sim::Op op : {sim::Op::WriteParameter, sim::Op::WriteValue, sim::Op::WriteElement, sim::Op::WriteCell,
                               sim::Op::WriteRow})
                fx->bench->addFault({op, 52, -1, 0, -1, false, sim::status::Refused});
        } else if (fault == QLatin1String("refuse petrol cell")) {
            fx->bench->addFault({sim::Op::WriteCell, 204, -1, 5, 1, false, sim::status::Refused});
        } else if (fault == QLatin1String("refuse restart")) {
            fx->bench->addFault({sim::Op::Command, transfer::CMD_RESTART, -1, 0, -1, false, sim::status::Refused});
        } else if (fault == QLatin1String("injector read")) {
            fx->bench->addFault({sim::Op::ReadParameterRow, 148, -1, 0, -1, false, sim::status::Timeout});
        }
        int exchanges = 0;
        fx->tap->before = [&](const ProtocolCall &call) {
            if (call.kind == ProtocolCall::Other || ++exchanges != exchange)
                return;
            if (fault == QLatin1String("silent"))
                fx->bench->loseLink(-1);
            else
                fx->bench->pullCable();
        };
        fx->mainForm.messages.clear();
        bool reconnectAtBox = true;
        fx->boxes.setOnShow([&](const platform::ScriptedMessageBoxes::Box &) {
            QCoreApplication::processEvents(); // a modal box runs the event loop
            reconnectAtBox = fx->mainForm.kinds().contains(DATI_EVENT_RECONNECT);
        });
        fx->boxes.answer(platform::IdOk, fx->dm->Translator->GetText(1220));
        QSignalSpy closed(f.get(), &TFormFile::closedInMode);
        const quint32 start = fx->clock.tickCount();
        f->ButtonOkClick();
        const quint32 took = fx->clock.tickCount() - start;
        fx->tap->before = nullptr;
        QVERIFY2(fx->boxes.unexpected().isEmpty() && fx->boxes.count() == 1, qPrintable(fx->boxes.report()));
        QCOMPARE(fx->boxes.last().text, fx->dm->Translator->GetText(1220));
        QVERIFY(!reconnectAtBox);
        QCOMPARE(fx->mainForm.kinds().count(DATI_EVENT_RECONNECT), 1);
        QVERIFY(!fx->dm->Proto().IsConnected()); // the main window's connect is open to it
        QCOMPARE(int(fx->dm->EcuInfo.ecuType), ecuType);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(f->result(), int(QDialog::Rejected));
        QVERIFY2(took < 10000, qPrintable(QString::number(took)));
    }

    // The installer declines the question about another injector: the run ends before its first
    // write, so the ECU keeps what it held and nothing is said to be part-written.
    void declinedInjectorQuestionIsNoPartWrite()
    {
        QVERIFY(fx->connectAndRead());
        saved(QStringLiteral("Car"));
        const int fileInjector = fx->dm->Slot("TipoIniettoreSoftware")[1];
        fx->bench->poke(148, 1, fileInjector == 7 ? 3 : 7);
        auto f = open(TFormFile::ModeLoad);
        fx->boxes.answer(platform::IdNo); // the injector question
        fx->bench->clearJournal();
        QSignalSpy closed(f.get(), &TFormFile::closedInMode);
        f->ButtonOkClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty() && fx->boxes.count() == 1, qPrintable(fx->boxes.report()));
        QVERIFY(fx->boxes.last().text != fx->dm->Translator->GetText(1220));
        for (int n : fx->writtenNumbers())
            QCOMPARE(n, 204); // only the kept petrol map goes back
        QCOMPARE(closed.count(), 1);
        QCOMPARE(f->result(), int(QDialog::Accepted));
    }

    // The save dialog opens on the configuration's own name: the list's taking the focus
    // (which makes its first item current) does not put a file's name in its place.
    void saveKeepsTheConfigurationsName()
    {
        for (const char *name : {"Alpha.gca", "Beta.gca"}) {
            QFile file(dataDir->filePath(QStringLiteral("ConfigLPG/") + QLatin1String(name)));
            QVERIFY(QDir(dataDir->path()).mkpath(QStringLiteral("ConfigLPG")));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        fx->dm->SetConfigName("My Car");
        auto f = open(TFormFile::ModeSave);
        f->show();
        QApplication::setActiveWindow(f.get());
        f->ListFile->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(f->ListFile->hasFocus());
        QCOMPARE(f->ListFile->topLevelItemCount(), 2);
        QCOMPARE(f->EditName->text(), QStringLiteral("My Car"));
        // An item the person picks names the file.
        QTest::keyClick(f->ListFile, Qt::Key_Down);
        QCOMPARE(f->EditName->text(), f->ListFile->currentItem()->text(0));
    }

    // The list, sorted by caption without regard to letter case, keeps each file's own name:
    // a file whose extension is spelt in capitals loads and sends from its caption.
    void listedFilesKeepTheirNames()
    {
        // Sent from a folder whose path is short wherever the test's home lies.
        ShortFolder shortDir;
        QVERIFY(shortDir.isValid());
        base = shortDir.path();
        QVERIFY(QDir(base).mkpath(QStringLiteral("ConfigLPG")));
        saved(QStringLiteral("Upper"));
        const QString folder = base + QStringLiteral("/ConfigLPG/");
        QVERIFY(QFile::rename(folder + QStringLiteral("Upper.gca"), folder + QStringLiteral("Upper.GCA")));
        for (const char *name : {"beta.gca", "Zeta.gca", "alpha.gca"}) {
            QFile file(folder + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto f = open(TFormFile::ModeLoad);
        QStringList captions;
        for (int i = 0; i < f->ListFile->topLevelItemCount(); ++i)
            captions << f->ListFile->topLevelItem(i)->text(0);
        QCOMPARE(captions, QStringList({"alpha", "beta", "Upper", "Zeta"}));

        f->ListFile->setCurrentItem(f->ListFile->topLevelItem(2));
        QCOMPARE(f->EditName->text(), QStringLiteral("Upper"));
        f->ButtonSendClick();
        QCOMPARE(fx->mailer.mails().size(), 1);
        QCOMPARE(fx->mailer.mails().first().filePath, folder + QStringLiteral("Upper.GCA"));
        QCOMPARE(f->EditName->text(), QStringLiteral("Upper"));

        QSignalSpy closed(f.get(), &TFormFile::closedInMode);
        fx->dm->SetConfigName("Other");
        fx->dm->ClearModified();
        f->ButtonOkClick();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(fx->dm->GetConfigName(), QByteArray("Upper"));
        QVERIFY2(fx->boxes.unexpected().isEmpty() && fx->boxes.count() == 0, qPrintable(fx->boxes.report()));
    }

    // The path handed to the mail program is the file's whole path, at most 255 characters.
    void send_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cng"); // the image's fuel, whose folder the dialog lists
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("pathLength"); // of the file's path, built below a short folder
        QTest::addColumn<bool>("mailerOk");
        QTest::addColumn<QString>("boxText");
        QTest::newRow("sent") << QStringLiteral("Prüfung ü") << false << true << 80 << true << QString();
        QTest::newRow("sent from the CNG folder") << QStringLiteral("Metano") << true << true << 80 << true << QString();
        QTest::newRow("missing file") << QStringLiteral("None") << false << false << 80 << true
                                      << QStringLiteral("problemi nell'apertura");
        QTest::newRow("path of 255 characters") << QStringLiteral("Car") << false << true << 255 << true << QString();
        QTest::newRow("path of 256 characters")
            << QStringLiteral("Car") << false << true << 256 << true << QStringLiteral("troppo lungo");
        QTest::newRow("mail program fails")
            << QStringLiteral("Car") << false << true << 80 << false << QStringLiteral("Nessun messaggio");
    }
    void send()
    {
        QFETCH(QString, name);
        QFETCH(bool, cng);
        QFETCH(bool, exists);
        QFETCH(int, pathLength);
        QFETCH(QString, boxText);
        const QString tail = QString(cng ? QStringLiteral("ConfigCNG/") : QStringLiteral("ConfigLPG/")) + name +
                             QStringLiteral(".gca");
        ShortFolder shortDir;
        QVERIFY(shortDir.isValid());
        const QString base = shortDir.folderFor(pathLength, tail);
        QVERIFY(!base.isEmpty());
        fx->dm->SetConfigFlag(1, cng);
        auto f = std::make_unique<TFormFile>(*fx->dm, fx->transferFn(), nullptr, base, TFormFile::ModeSave);
        f->FormActivate();
        const QString path = f->fuelFolder() + name + QStringLiteral(".gca");
        QCOMPARE(path, base + QLatin1Char('/') + tail);
        QCOMPARE(path.size(), pathLength);
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QFETCH(bool, mailerOk);
        fx->mailer.setResult(mailerOk);
        if (!boxText.isEmpty())
            fx->boxes.answer(platform::IdOk, boxText);
        f->EditName->setText(name);
        f->ButtonSendClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        QCOMPARE(fx->boxes.count(), boxText.isEmpty() ? 0 : 1);
        QCOMPARE(f->EditName->text(), name); // the name box keeps what it showed
        const bool handed = exists && pathLength <= cf::kMailFieldMax;
        QCOMPARE(fx->mailer.mails().size(), handed ? 1 : 0);
        if (handed) {
            QCOMPARE(fx->mailer.mails().first().filePath, path);
            QCOMPARE(fx->mailer.mails().first().subject, name + QStringLiteral(".gca"));
        }
    }
};

QTEST_MAIN(TestFormFile)
#include "tst_formfile.moc"
