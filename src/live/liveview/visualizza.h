#pragma once
// TFormVisualizza: the installer's window on the running engine. Mode 0 is the live view, mode
// 1 the auto-calibration, which adds the start button and the advanced-calibration box.
//
// While it exists the window holds the data module's poll: construction points the poll at the
// live data packet and stops TimerIO; its own 50 ms timer runs the poll (TimerTimer), and every
// way out (FormClose, or the destructor of a window never closed) gives the identity poll back
// and starts TimerIO again. The calibration steps run inside the tick, after the timer was
// started again; a tick that arrives while a step waits skips the calibration step.
//
// The window belongs to the main window (its Qt parent), which frees it at the next opening;
// it never deletes itself. Thread: GUI thread only.
#include "app/UpperWindows.h"
#include "live/acquisition/AcqFile.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QCheckBox;
class QMenu;
class QMenuBar;
class QProgressBar;
class QTimer;
class TStreamDati;
namespace kit {
class TButtonImage;
class TLinkMark;
class TPanelImage;
} // namespace kit

namespace live {

// The windows the live view opens that live beside it in this library.
struct LiveViewHooks {
    // A new oscilloscope, a top-level window of its own, loading `file` when it is not empty;
    // the main window takes it over (TFormMain::adoptScopeForm).
    std::function<app::Oscilloscope *(app::TFormMain &main, const QString &file)> newScope;
    // The recorded-data viewer for `file`, owned by `owner`: it reads the file, shows itself
    // modally when the file is sound, and is freed before this returns.
    std::function<void(QWidget *owner, const QString &file)> showViewer;
};

// The factory that start-up hands the main window (UpperWindowFactories::liveView). Hooks left
// empty get the library's own windows.
std::function<QWidget *(const app::UpperContext &, int mode)> liveViewFactory(LiveViewHooks hooks = {});

// A bar or frame drawn as a filled rectangle (brush) with an outline (pen); either may be
// absent.
class LiveShape : public QWidget {
    Q_OBJECT
public:
    explicit LiveShape(QWidget *parent = nullptr);
    QColor brushColor() const { return m_brush; }
    void setBrushColor(const QColor &c);
    QColor penColor() const { return m_pen; }
    void setPenColor(const QColor &c);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_brush;
    QColor m_pen;
};

// A picture that runs a handler when clicked (the fuel pictures).
class LivePicture : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// The rpm dial: its picture scaled to the widget's size once per size, and the needle drawn on
// the scaled picture. A needle change repaints only the boxes of the old and the new needle.
class LiveDial : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // The dial without a needle, in its own pixels (the needle's geometry is in them too).
    void setDial(const QImage &dial);
    const QImage &dial() const { return m_dial; }
    // The needle at rpm in `colour`; hideNeedle() takes it away.
    void showNeedle(int rpm, const QColor &colour);
    void hideNeedle();
    bool needleShown() const { return m_needle; }
    int needleRpm() const { return m_rpm; }
    // The needle's polygon and hub at rpm in the dial's own pixels, mapped by `to`.
    static void drawNeedle(QPainter &p, int rpm, const QColor &colour, const QTransform &to);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QTransform toWidget() const;
    QRect needleBox(int rpm) const;

    QImage m_dial;
    QPixmap m_scaled; // m_dial at the widget's size
    bool m_needle = false;
    int m_rpm = 0;
    QColor m_colour;
};

class TFormVisualizza : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window for `main` (its owner) on `data`; mode 0 live view, 1 auto-calibration.
    TFormVisualizza(app::TFormMain &main, TStreamDati &data, int mode, LiveViewHooks hooks = {});
    ~TFormVisualizza() override;

    // ---- components (named as their objectName) ----
    QWidget *ContentArea = nullptr;
    QLabel *ImageVisualizza = nullptr, *ImageAutotaratura = nullptr;
    kit::TPanelImage *PanelMessage = nullptr, *PanelGiri = nullptr, *PanelTemp = nullptr, *PanelData = nullptr,
                     *PanelDimUgelli = nullptr, *PanelLambda = nullptr, *PanelFuel = nullptr,
                     *PanelCorrettori = nullptr, *PanelProgressBar = nullptr, *PanelCalibrazioneAvanzata = nullptr;
    QLabel *LabelOperazione = nullptr, *LabelNota = nullptr;
    LiveDial *ImageGiri = nullptr;
    QLabel *LabelScalaGiri = nullptr, *LabelGiri = nullptr;
    QLabel *LabelTRid = nullptr, *LabTRid = nullptr, *ImageTRid = nullptr, *LabelTGas = nullptr, *LabTGas = nullptr,
           *ImageTGas = nullptr;
    LiveShape *ShapeTRid = nullptr, *ShapeTGas = nullptr;
    QLabel *LabelTIniez = nullptr, *LabTIniez = nullptr, *LabTIniez2 = nullptr, *ImageTInjGas = nullptr,
           *ImageTInjGas2 = nullptr, *LabelUnitaTIniez = nullptr;
    QLabel *LabelTIniezBenz = nullptr, *LabTIniezBenz = nullptr, *LabTIniezBenz2 = nullptr, *ImageTInjBenz = nullptr,
           *ImageTInjBenz2 = nullptr, *LabelUnitaTIniezBenz = nullptr;
    QLabel *LabelPressione = nullptr, *LabPressione = nullptr, *ImagePressGas = nullptr, *LabelUnitaPressione = nullptr;
    QLabel *LabelMap = nullptr, *LabMap = nullptr, *ImageMap = nullptr, *LabelUnitaMap = nullptr;
    QLabel *LabelDimensionamento = nullptr, *ImageBarUgelli = nullptr, *LabelGrandi = nullptr, *LabelCorretti = nullptr,
           *LabelPiccoli = nullptr;
    LiveShape *ShapePosUgelli = nullptr, *ShapeUgelli = nullptr;
    QLabel *LabelLambda = nullptr, *ImageLambda = nullptr, *LabLambda = nullptr, *LabelLambdaMin = nullptr,
           *LabelLambdaMax = nullptr;
    QLabel *LabelLambda2 = nullptr, *ImageLambda2 = nullptr, *LabLambda2 = nullptr, *LabelLambda2Min = nullptr,
           *LabelLambda2Max = nullptr;
    LiveShape *ShapeLambda = nullptr, *ShapeLambda2 = nullptr;
    LivePicture *ImageGasFuel = nullptr, *ImagePetrolFuel = nullptr;
    QLabel *LabelCutoff = nullptr, *ImageUnQuarto = nullptr, *ImageDueQuarti = nullptr, *ImageTreQuarti = nullptr,
           *ImageQuattroQuarti = nullptr, *ImageRiserva = nullptr, *ImageError = nullptr;
    QLabel *LabelStatusObd = nullptr, *ImageObdOk = nullptr, *ImageObdKo = nullptr, *ImageObdInfo = nullptr,
           *ImageObdError = nullptr, *LabelOpenLoop = nullptr;
    LiveShape *ShapeObd = nullptr;
    QLabel *LabelCorrSlow = nullptr, *LabCorrSlow0 = nullptr, *LabCorrSlow1 = nullptr, *ImageCorrSlow0 = nullptr,
           *ImageCorrSlow1 = nullptr, *LabelUnitCorrSlow = nullptr;
    QLabel *LabelCorrFast = nullptr, *LabCorrFast0 = nullptr, *LabCorrFast1 = nullptr, *ImageCorrFast0 = nullptr,
           *ImageCorrFast1 = nullptr, *LabelUnitCorrFast = nullptr;
    QLabel *LabelOxigen = nullptr, *LabOxigen0 = nullptr, *LabOxigen1 = nullptr, *ImageOxigen0 = nullptr,
           *ImageOxigen1 = nullptr, *LabelUnitOxigen = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QCheckBox *CheckCalibrazioneAvanzata = nullptr;
    kit::TButtonImage *ButtonAvvia = nullptr, *ButtonExit = nullptr, *ButtonOscilloscopio = nullptr;
    kit::TLinkMark *LinkMark = nullptr; // beside the buttons while the ECU's port is closed

    QTimer *Timer = nullptr; // 50 ms, TimerTimer
    QMenuBar *MainMenu = nullptr;
    QList<QPixmap> ImageList;           // 14 x 14 pictures of the menu
    QAction *ActionAddMarker = nullptr; // F12
    // The recording menu (only in editions with it).
    QMenu *MenuAcquisizioni = nullptr;
    QAction *MenuCominciaDrt = nullptr, *MenuTerminaDrt = nullptr, *MenuGrafico = nullptr, *MenuSend = nullptr;
    QLabel *RecordingMark = nullptr; // beside the menu's caption while recording
    // What the platform's file dialogs keep between showings.
    struct FileDialogState {
        QString title, filter, folder, defaultExt;
        QString fileName; // the last file chosen ("the dialog's file name")
    };
    FileDialogState OpenDialogDrt, SaveDialogDrt;

    // ---- handlers ----
    void TimerTimer();
    void FormShow();
    void FormClose();
    void FormPaint();
    void ButtonSwitchClick();
    void ButtonOscilloscopioClick();
    void CheckCalibrazioneAvanzataClick();
    void ButtonExitClick();
    void ActionAddMarkerExecute();
    void ButtonAvviaClick();
    void AvviaCalibrazioneStandard();
    void AvviaCalibrazioneAvanzata();
    void MenuAcquisizioniClick();
    void MenuCominciaDrtClick();
    void MenuTerminaDrtClick();
    void MenuGraficoClick();
    void MenuSendClick();

    // Erases (draw false) or draws the needle for rpm on the dial.
    void DrawRpmNeedle(int rpm, bool draw);
    static QPoint NeedlePoint(int radius, double angle);

    // ---- state, for the tests ----
    int mode() const { return m_mode; }
    // 0 idle, 1 running, 2 ended.
    int calibrationState() const { return m_calState; }
    // The calibration's progress as computed (the bar shows it limited to 0-100).
    int progress() const { return m_progress; }
    // The dial's picture in its own pixels with the needle as shown.
    QImage dialImage() const;
    QColor skinColour() const { return m_skinColour; }
    int tickCounter() const { return m_counter; }
    int pressureAverage() const { return m_pressureAverage; }
    bool recording() const { return m_recording; }
    // The folder of the recordings ("<data folder>/Acquisition").
    QString acquisitionFolder() const;
    QString temporaryFileName() const { return m_tempFileName; }
    bool closed() const { return m_closed; }
    // The values the last tick decoded (the recording writes these).
    struct Values {
        int rpm = 0;
        double lambda1 = 0, lambda2 = 0;
        int mapRaw = 0;
        double gasMs = 0, petrolMs = 0, gasMs2 = 0, petrolMs2 = 0;
        int status = 0, level = 0;
        double reducerC = 0, gasC = 0;
    };
    const Values &values() const { return m_v; }
    const std::array<std::uint8_t, 50> &engineBlock() const { return m_packet8; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void build();
    void buildMenu();
    void applySkin();
    void applyPlainPictures();
    // The two title pictures on these backgrounds (null: the window's own), with their words.
    void setTitles(const QImage &live, const QImage &calibration);
    void scaleContents(int zoom);
    void translate();
    void placeSecondBank();
    QString text(int n) const;
    QString fixed(double v, int precision, int digits) const;
    int box(const QString &message, const QString &caption, unsigned flags);
    void wait(int ms);
    unsigned kMapAverage() const;
    void setProgress(int value);
    void giveThePollBack();
    // Closes the window when a close was asked while a sequence ran and none runs now.
    void closeIfDeferred();
    void switchFuel();

    // Tick parts.
    void decodeFrame();
    void showReadouts();
    void showEngineBlock();
    void scanErrors();
    void calibrationStep();
    void completion();
    // Stops the calibration in the ECU and waits for its restart (busy cursor; the ticks that
    // arrive meanwhile run no step).
    void stopAndWaitRestart();
    void stopByDiagnosis();
    void stopByUser();
    void stopOnClose();
    void resetAdvancedControls();
    // Element 0 of the auto-calibration status (bit 0: an advanced calibration runs), read
    // from the ECU (the image's copy when the link is closed or the read fails).
    int advancedCalibrationStatus();
    void writeRecordingRow();
    void setupRecordingDialogs();
    void showRecordingMark(bool on);
    // Step 2 of viewing and sending: the last saved recording is offered first.
    void preselectLastRecording();
    QString askOpenRecording();
    // A new oscilloscope, loading `file` when not empty, made the one in force and shown.
    void openNewScope(const QString &file);

    app::TFormMain &m_main;
    TStreamDati &m_data;
    LiveViewHooks m_hooks;
    int m_mode = 0;
    QColor m_skinColour;

    // Texts fetched at construction.
    QString m_tV, m_tDegrees, m_tNd, m_rpmText;

    Values m_v;
    int m_previousRpm = 0;
    bool m_repaint = true;
    std::array<int, 10> m_pressureRing{};
    int m_pressureIndex = 0;
    int m_pressureAverage = 0;
    std::array<std::uint8_t, 50> m_packet8{};
    int m_packet8Length = 0;
    std::uint8_t m_counter = 0;

    double m_lambdaMin = 0, m_lambdaMax = 1;
    int m_lambdaFullWidth = 0;
    int m_tempFullHeight = 0;
    int m_tRidBottom = 0, m_tGasBottom = 0;
    bool m_lambdaInverted = false;
    float m_lambdaReference = 0;

    int m_calState = 0;
    int m_progress = 0;
    bool m_stepRunning = false;

    bool m_recording = false;
    QString m_tempFileName;
    quint32 m_startTick = 0;
    acq::Writer m_writer;
    bool m_recordingFile = false; // the temporary file was created

    bool m_closed = false;
    bool m_closeDeferred = false; // asked to close while a sequence with waits ran
    bool m_pollHeld = false;
};

} // namespace live
