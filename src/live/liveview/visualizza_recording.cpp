// TFormVisualizza: the "Acquisizioni" menu: recording what the window shows into an
// acquisition file, keeping it under a name of the installer's, viewing it and sending it.
#include "live/liveview/visualizza.h"

#include "app/FormFile.h"
#include "app/FormMain.h"
#include "data/LiveFrame.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <cmath>

namespace live {

// Appends a '/' only when DataFolder is non-empty and lacks one, so "D:/data" gives
// "D:/data/Acquisition" and an empty DataFolder gives the relative path "Acquisition".
QString TFormVisualizza::acquisitionFolder() const
{
    QString base = m_main.DataFolder;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("Acquisition");
}

void TFormVisualizza::buildMenu()
{
    MenuAcquisizioni = MainMenu->addMenu(text(101));
    MenuAcquisizioni->setObjectName(QStringLiteral("MenuAcquisizioni"));
    MenuCominciaDrt = MenuAcquisizioni->addAction(text(103));
    MenuCominciaDrt->setObjectName(QStringLiteral("MenuCominciaDrt"));
    MenuTerminaDrt = MenuAcquisizioni->addAction(text(104));
    MenuTerminaDrt->setObjectName(QStringLiteral("MenuTerminaDrt"));
    // Stop starts disabled because no recording runs yet; only MenuCominciaDrtClick enables it,
    // and MenuTerminaDrtClick disables it again.
    MenuTerminaDrt->setEnabled(false);
    MenuAcquisizioni->addSeparator();
    MenuGrafico = MenuAcquisizioni->addAction(text(105));
    MenuGrafico->setObjectName(QStringLiteral("MenuGrafico"));
    MenuSend = MenuAcquisizioni->addAction(text(567));
    MenuSend->setObjectName(QStringLiteral("MenuSend"));
    // The recording mark stands beside the menu's caption (a menu bar shows an item's icon in
    // place of its text).
    RecordingMark = new QLabel(MainMenu);
    RecordingMark->setObjectName(QStringLiteral("RecordingMark"));
    // Picture 0 of ImageList is the recording mark; the label stays hidden until
    // showRecordingMark(true) puts it in the menu bar's corner.
    RecordingMark->setPixmap(ImageList.value(0));
    RecordingMark->setContentsMargins(4, 0, 0, 0);
    RecordingMark->hide();
    connect(MenuAcquisizioni, &QMenu::aboutToShow, this, &TFormVisualizza::MenuAcquisizioniClick);
    connect(MenuCominciaDrt, &QAction::triggered, this, &TFormVisualizza::MenuCominciaDrtClick);
    connect(MenuTerminaDrt, &QAction::triggered, this, &TFormVisualizza::MenuTerminaDrtClick);
    connect(MenuGrafico, &QAction::triggered, this, &TFormVisualizza::MenuGraficoClick);
    connect(MenuSend, &QAction::triggered, this, &TFormVisualizza::MenuSendClick);
    // Called last, so the dialogs' folder comes from m_main.DataFolder as it stands when the menu
    // is built.
    setupRecordingDialogs();
}

// Both dialogs get the same filter, extension and folder. SaveDialogDrt.folder is also where
// MenuCominciaDrtClick creates the temporary recording file, and it is the folder MenuGraficoClick
// creates before opening.
void TFormVisualizza::setupRecordingDialogs()
{
    const QString filter = text(216) + QStringLiteral(" (*.txt)");
    SaveDialogDrt.title = text(215);
    SaveDialogDrt.filter = filter;
    SaveDialogDrt.defaultExt = QStringLiteral("txt");
    SaveDialogDrt.folder = acquisitionFolder();
    OpenDialogDrt.title = text(217);
    OpenDialogDrt.filter = filter;
    OpenDialogDrt.defaultExt = QStringLiteral("txt");
    OpenDialogDrt.folder = acquisitionFolder();
}

void TFormVisualizza::showRecordingMark(bool on)
{
    // The mark becomes the menu bar's top-left corner widget only while on and is removed when
    // off, so it takes no room between recordings.
    MainMenu->setCornerWidget(on ? RecordingMark : nullptr, Qt::TopLeftCorner);
    RecordingMark->setVisible(on);
}

// Runs each time the menu opens. With the oscilloscope feature, the graph item is disabled while a
// scope window is visible, which matches MenuGraficoClick returning in that same case.
void TFormVisualizza::MenuAcquisizioniClick()
{
    if (!m_data.IsOscilloscopeEnabled() || !MenuGrafico)
        return;
    app::Oscilloscope *scope = m_main.scopeForm();
    MenuGrafico->setEnabled(!(scope && scope->widget()->isVisible()));
}

void TFormVisualizza::MenuCominciaDrtClick()
{
    // A second start while recording does nothing. The recording first goes to a temporary name in
    // the save folder; MenuTerminaDrtClick later moves it to the name the user picks.
    if (!MenuCominciaDrt || m_recording)
        return;
    // 1-2.
    QDir().mkpath(SaveDialogDrt.folder);
    m_tempFileName = acq::temporaryName(SaveDialogDrt.folder, QStringLiteral(".acq"));
    // 3.
    MenuTerminaDrt->setEnabled(true);
    MenuCominciaDrt->setEnabled(false);
    showRecordingMark(true);
    // 4-5.
    if (m_writer.isOpen())
        m_writer.close();
    // The marker form is used when the oscilloscope is enabled. Variant 8 adds the second probe's
    // columns, which writeRecordingRow fills only when the writer's variant is 8.
    const acq::Form form = m_data.IsOscilloscopeEnabled() ? acq::Form::Marker : acq::Form::Plain;
    const int variant = m_data.HasSecondLambdaProbe() ? 8 : 7;
    m_recordingFile = m_writer.open(m_tempFileName, form, variant, QDateTime::currentDateTime(), false);
    // When opening fails, m_recordingFile stays false while m_recording still becomes true and the
    // menu shows recording. writeRecordingRow then writes nothing because the writer is not open,
    // and MenuTerminaDrtClick offers nothing to save.
    if (!m_recordingFile) {
        // Nothing is lost silently: the recording runs on screen only, and says so.
        box(acq::failureText(m_writer, m_tempFileName, false, [this](int n) { return text(n); }) + QLatin1Char('\n')
                + text(1145),
            windowTitle(), platform::mb::IconError);
    }
    // 6.
    m_startTick = platform::clock().tickCount();
    // m_startTick is the zero of every row's ms column.
    m_recording = true;
}

void TFormVisualizza::writeRecordingRow()
{
    // Writes one row of the current values, but only while recording with an open writer.
    if (!m_recording || !m_writer.isOpen())
        return;
    // A tick without a live frame (the link lost or closed) records nothing: its values are
    // the last frame's or zeros, neither of them the engine's.
    if (!m_data.PollRead)
        return;
    acq::Row row;
    // The difference is cut to 32 unsigned bits, so a tick count that wraps still gives the
    // elapsed time. For example, a start of 4294967000 and a now of 296 give 592.
    row.ms = std::int64_t(quint32(platform::clock().tickCount() - m_startTick));
    auto &v = row.v;
    v[acq::Giri] = m_v.rpm;
    v[acq::Lambda] = m_v.lambda1;
    v[acq::Gas] = m_v.gasMs;
    v[acq::Benz] = m_v.petrolMs;
    v[acq::Press] = m_pressureAverage * 0.01;
    const int raw = m_v.mapRaw;
    // There are two ways from the raw MAP reading to a value. The fixed scale gives
    // trunc(raw×1000/1020+10); for example, raw 510 gives 510, which is stored as 5.10. Otherwise
    // calibration entry 3 is the factor and entry 2 supplies the offset.
    const double map = m_data.GetConfigFlag(CONFIG_FLAG_MAP_FIXED_SCALE)
        ? std::trunc(raw * 1000.0 / 1020 + 10)
        : std::trunc(m_data.GetPressureSensorCalibration(3) * double(raw) * 2 / 1020
                     + m_data.GetPressureSensorCalibration(2) * 0.1);
    v[acq::Map] = map * 0.01;
    // Both temperatures are capped at 110 in the file.
    v[acq::TRid] = std::min(m_v.reducerC, 110.0);
    v[acq::TGas] = std::min(m_v.gasC, 110.0);
    v[acq::Liv] = m_v.level;
    // Trims and oxygen voltage come from the last engine block. Any entry the block marks invalid
    // is written as 0; index 1 is filled only for variant 8.
    const liveframe::EngineBlock b(m_packet8.data());
    v[acq::Slow] = b.slowTrimValid(0) ? b.slowTrim(0) : 0.0;
    v[acq::Fast] = b.fastTrimValid(0) ? b.fastTrim(0) : 0.0;
    v[acq::Ox] = b.oxygenValid(0) ? b.oxygenV(0) : 0.0;
    if (m_writer.variant() == 8) {
        v[acq::Lambda2] = m_v.lambda2;
        v[acq::Gas2] = m_v.gasMs2;
        v[acq::Benz2] = m_v.petrolMs2;
        v[acq::Slow2] = b.slowTrimValid(1) ? b.slowTrim(1) : 0.0;
        v[acq::Fast2] = b.fastTrimValid(1) ? b.fastTrim(1) : 0.0;
        v[acq::Ox2] = b.oxygenValid(1) ? b.oxygenV(1) : 0.0;
    }
    // The first failed write ends the recording: said once, and the rows before it offered
    // for saving.
    if (!m_writer.writeRow(row))
        MenuTerminaDrtClick();
}

void TFormVisualizza::MenuTerminaDrtClick()
{
    if (!m_recording)
        return;
    // 1.
    const bool whole = m_writer.close();
    MenuTerminaDrt->setEnabled(false);
    MenuCominciaDrt->setEnabled(true);
    showRecordingMark(false);
    m_recording = false;
    if (m_recordingFile && !whole) {
        box(acq::failureText(m_writer, m_tempFileName, true, [this](int n) { return text(n); }), windowTitle(),
            platform::mb::IconError);
        if (m_writer.rows() == 0) {
            QFile::remove(m_tempFileName);
            m_recordingFile = false;
        }
    }
    if (!m_recordingFile) {
        // Nothing was written: there is nothing to keep.
        m_tempFileName.clear();
        return;
    }
    // The loop runs until the user cancels or the move succeeds. A failed move explains why and
    // asks again, with the temporary file still in place.
    for (;;) {
        // 2.
        // An existing file is replaced only after the question, asked of the name with its
        // extension.
        const QString chosen =
            platform::askSaveFileName(this, SaveDialogDrt.title, SaveDialogDrt.folder, SaveDialogDrt.filter,
                                      SaveDialogDrt.defaultExt, text(990), windowTitle());
        // Cancelling discards the recording by deleting its temporary file.
        if (chosen.isEmpty()) {
            QFile::remove(m_tempFileName);
            m_tempFileName.clear();
            return;
        }
        // 3-4. The chosen file is replaced only by a move that succeeded.
        bool diskFull = false;
        if (acq::moveReplacing(m_tempFileName, chosen, &diskFull)) {
            // Remembered so that preselectLastRecording can offer it in the open dialog.
            SaveDialogDrt.fileName = chosen;
            m_tempFileName.clear();
            return;
        }
        box(diskFull ? acq::diskFullText(chosen, [this](int n) { return text(n); })
                     : text(219) + QLatin1Char('\n') + text(220),
            windowTitle(), platform::mb::IconError);
    }
}

void TFormVisualizza::preselectLastRecording()
{
    // Fills only an empty open-dialog name, and only with a saved file that still exists.
    if (OpenDialogDrt.fileName.isEmpty() && !SaveDialogDrt.fileName.isEmpty()
        && QFileInfo::exists(SaveDialogDrt.fileName))
        OpenDialogDrt.fileName = SaveDialogDrt.fileName;
}

QString TFormVisualizza::askOpenRecording()
{
    preselectLastRecording();
    // Starts at the last file chosen, else at the folder. A cancelled dialog returns empty and
    // leaves the remembered name unchanged.
    const QString start = OpenDialogDrt.fileName.isEmpty() ? OpenDialogDrt.folder : OpenDialogDrt.fileName;
    const QString chosen = platform::fileDialogs().openFile(this, OpenDialogDrt.title, start, OpenDialogDrt.filter);
    if (!chosen.isEmpty())
        OpenDialogDrt.fileName = chosen;
    return chosen;
}

void TFormVisualizza::MenuGraficoClick()
{
    // 1-3.
    QDir().mkpath(SaveDialogDrt.folder);
    const QString file = askOpenRecording();
    if (file.isEmpty())
        return;
    // With the oscilloscope, a visible scope blocks opening another. Otherwise the file goes to
    // the viewer hook if one is set, and nothing happens if none is.
    if (m_data.IsOscilloscopeEnabled()) {
        // 4.
        if (app::Oscilloscope *scope = m_main.scopeForm(); scope && scope->widget()->isVisible())
            return;
        openNewScope(file);
    } else if (m_hooks.showViewer) {
        // 5.
        m_hooks.showViewer(this, file);
    }
}

void TFormVisualizza::MenuSendClick()
{
    // 1.
    const QString file = askOpenRecording();
    if (file.isEmpty())
        return;
    // 2. The path and the subject go to the mail program whole, or not at all.
    const QString subject = QFileInfo(file).fileName();
    // The subject is the file's bare name. If either string fails mailCanCarry, nothing is sent
    // and text 1123 is shown.
    if (!app::configfile::mailCanCarry(file) || !app::configfile::mailCanCarry(subject)) {
        box(text(1123), windowTitle(), platform::mb::IconError);
        return;
    }
    // 3-4.
    if (!platform::mailer().sendFile(file, subject, QString()))
        box(text(1122), windowTitle(), platform::mb::IconError);
}

} // namespace live
