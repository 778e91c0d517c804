#pragma once
// The diagnosis window: the installer's workshop check of the gas ECU. It lists the ECU's
// current errors (with the injectors behind an injector error) and clears them, switches the
// ECU's self-diagnosis on or off, excludes single gas injectors, shows which petrol-injector
// signals the ECU reads and the petrol and gas injection time of every injector, the fuel in
// use (with a switch) and the level gauge, and the operating times on gas and on petrol.
//
// Use: the main window makes one through diagnosisFactory() at each opening, sets its
// caption, disables itself and shows it. While it is open the window holds the data module's
// poll (the live data frame); closing it, or destroying it, gives the poll back to the
// identity item and restarts the data module's timer; closing also re-enables the main window.
// The window reads and writes no file.
//
// Thread: GUI thread only. The data module and the main window outlive the window.
#include "app/UpperWindows.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QTimer;
class QTreeWidget;
class TStreamDati;
namespace kit {
class TButtonImage;
class TLinkMark;
class TPanelImage;
} // namespace kit

namespace live {

// A picture that can be clicked, with the integer Tag its handler reads.
class TImage : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    explicit TImage(QWidget *parent = nullptr) : QLabel(parent) {}
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    int m_tag = 0;
};

// An outlined rectangle; its pen colour follows the interface colour.
class TShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor PenColor READ PenColor WRITE SetPenColor)
public:
    explicit TShape(QWidget *parent = nullptr);
    QColor PenColor() const { return m_pen; }
    void SetPenColor(const QColor &c);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_pen;
};

class TFormDiagnosi : public QWidget {
    Q_OBJECT
public:
    // Builds the window for the data module and the main window (which receives
    // EnableAfterDiagnosis when the window closes; null: none). Construction reads nothing
    // from the ECU.
    TFormDiagnosi(TStreamDati &data, app::TFormMain *main, QWidget *parent = nullptr);
    ~TFormDiagnosi() override;

    // ---- components (named as their objectName) ----
    // One injector's controls in the exclusion (gas) panel and the signal (petrol) panel.
    struct InjectorControls {
        QLabel *Label = nullptr; // LabelX
        TImage *Image = nullptr; // ImageX
        TImage *ImageOn = nullptr, *ImageOff = nullptr, *ImageWhiteOn = nullptr, *ImageWhiteOff = nullptr;
        QLabel *LabelTime = nullptr; // LabelTimeX
        TImage *ImageTime = nullptr; // ImageTimeX
        QLabel *LabelInj = nullptr;  // LabelInjX
        TImage *ImageInj = nullptr;  // ImageInjX
        TImage *ImageOk = nullptr, *ImageKo = nullptr, *ImageWhiteOk = nullptr, *ImageWhiteKo = nullptr;
        QLabel *LabelTimeInj = nullptr; // LabelTimeInjX
        TImage *ImageTimeInj = nullptr; // ImageTimeInjX
    };
    // In the order of diagnosi::kInjectors.
    std::array<InjectorControls, 10> Injectors;

    kit::TPanelImage *PanelDiagnosi = nullptr, *PanelAbilita = nullptr, *PanelEsclusione = nullptr,
                     *PanelIniettori = nullptr, *PanelTempi = nullptr, *PanelFuel = nullptr;
    QTreeWidget *ListDiagnosi = nullptr;
    QComboBox *ComboAzione = nullptr;
    kit::TButtonImage *ButtonAzzeraErrori = nullptr, *ButtonAzzeraTempi = nullptr, *ButtonExit = nullptr;
    kit::TLinkMark *LinkMark = nullptr; // beside Esci while the ECU's port is closed
    QCheckBox *CheckDiagnosi = nullptr, *CheckDiagnosis = nullptr;
    TImage *ImageDiagnosi = nullptr, *ImageTempoGas = nullptr, *ImageTempoBenzina = nullptr;
    TShape *ShapeTempi = nullptr, *ShapeDiagnosi = nullptr, *ShapeDiagnosiBenz = nullptr, *ShapeEsclusione = nullptr;
    QLabel *LabelTempi = nullptr, *LabelIniettori = nullptr, *LabelEsclusione = nullptr;
    QLabel *LabelOn = nullptr, *LabelOff = nullptr, *LabelInjGas = nullptr, *LabelInjBenz = nullptr, *LabelOk = nullptr,
           *LabelErrore = nullptr;
    QLabel *LabelTempoGas = nullptr, *LabelTempoBenzina = nullptr, *LabelTGas = nullptr, *LabelTBenz = nullptr,
           *LabelUnitaGas = nullptr, *LabelUnitaBenz = nullptr;
    QLabel *LabelCaptionGas = nullptr, *LabelCaptionBenz = nullptr; // which row is gas, which petrol
    TImage *ImageGasFuel2 = nullptr, *ImagePetrolFuel2 = nullptr;
    QLabel *LabelCutoff = nullptr;
    TImage *ImageRiserva = nullptr, *ImageUnQuarto = nullptr, *ImageDueQuarti = nullptr, *ImageTreQuarti = nullptr,
           *ImageQuattroQuarti = nullptr;
    QTimer *Timer = nullptr;      // 3000 ms: link check
    QTimer *TimerTempi = nullptr; // 50 ms: injection times
    QAction *ActionAddMarker = nullptr;

    // ---- handlers ----
    void FormActivate(); // runs once, at the first showing
    void FormShow();
    void FormClose();
    void TimerTimer();
    void TimerTempiTimer();
    void ButtonAzzeraErroriClick();
    void ButtonAzzeraTempiClick() {}
    void CheckDiagnosiClick();
    void CheckDiagnosisClick();
    void ImageOnClick(TImage *picture);
    void ImageOffClick(TImage *picture);
    void ButtonSwitchClick();
    void ButtonExitClick();
    void ActionAddMarkerExecute();
    void ImagePetrolFuel2MouseEnter();
    void ImagePetrolFuel2MouseLeave();

    // One refresh: poll, fuel, level, errors, masks, operating times.
    void RefreshDiagnosis();
    static int InjectorMaskToNumbers(int mask, int cylinders);

    // ---- state (read by the tests) ----
    const std::array<int, 5> &errorBytes() const { return m_current; }
    const std::array<int, 5> &enableMasks() const { return m_masks; }
    const std::array<int, 9> &actionCells() const { return m_cells; }
    int cylinders() const { return m_cylinders; }
    bool activated() const { return m_activated; }
    // The error codes listed, top first.
    QList<int> listedCodes() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void build();
    void buildInjectorColumns();
    void scaleContents(int zoom);
    void applySkin();
    void applyPlainPictures();
    void translate();
    void showInjectorsForCylinders();
    // Reads the five error bytes and lists what changed (every byte when rebuilding).
    void refreshErrors();
    // Lists the error bytes that differ from the previous ones (every byte when rebuilding).
    void listErrors();
    // Reads the injectors of error `code` (0 or 1) and recaptions its entry; a failed read keeps
    // the numbers read before (none: no brackets) and is tried again at the next refresh.
    void refreshInjectorDetail(int code);
    void showInjectorDetail(int code);
    void refreshMasks();
    void showTimes(int packet, const std::uint8_t *buffer, bool connected);
    int gasExclusionParameter() const;
    // Takes the injectors of `bits` out of gas running (or gives them back) in the ECU's
    // exclusion mask, then shows the masks again with a beep.
    void setGasExcluded(int bits, bool excluded);
    // An injector mask as read: failed (no reply, refused) or not supported by this ECU.
    struct MaskRead {
        int mask = 0;
        bool failed = false;
        bool notSupported = false;
    };
    MaskRead readMaskWord(std::int32_t descriptor);
    MaskRead readMask(int low, int high);
    QString text(int n) const;
    // An ECU refusal said after its beep: an Ok box with a warning, captioned as the window.
    void sayRefused(const QString &message);
    QString errorText(int code) const;
    int ecuType() const;
    void restorePoll();

    TStreamDati &m_data;
    QPointer<app::TFormMain> m_main;
    QWidget *m_contents = nullptr;
    std::array<int, 5> m_current{};  // error bytes of this refresh
    std::array<int, 5> m_previous{}; // of the previous one
    std::array<int, 5> m_masks{};    // self-diagnosis enable masks
    std::array<int, 9> m_cells{};    // action table, row-major
    // The injectors of errors 0 and 1 as last read ("1, 3"; none: not read yet), and whether
    // the next refresh reads them (again).
    std::array<std::optional<QString>, 2> m_detailNumbers;
    std::array<bool, 2> m_detailPending{};
    QStringList m_errorTexts; // by code
    QString m_stateOk, m_stateError, m_stateAsk;
    bool m_rebuild = false;
    bool m_activated = false;
    bool m_closed = false;
    int m_cylinders = 0;
    std::array<bool, 10> m_shown{}; // injector letters shown, by table index
    // The masks the ON / OFF and OK / KO pictures show; none: hidden.
    std::optional<int> m_exclusionShown, m_signalShown;
    std::array<std::uint8_t, 40> m_timeBuffer{};
    int m_timeLength = 40;
};

// The window factory the program's entry routine hands start-up.
std::function<QWidget *(const app::UpperContext &, int mode)> diagnosisFactory();

} // namespace live
