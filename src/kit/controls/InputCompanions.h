#pragma once
// What the numeric edit and the key combo box share: the skin backdrop drawn behind the input
// (a rounded rectangle or a picture), the unit label to its right, and the chain of previous and
// next controls along which Up, Down and Enter move the focus.
//
// The backdrop and the label are owned by the input but are children of the input's parent, so
// that they lie beside it on the window. They follow the input's parent, geometry and visibility;
// a window must not move them by a zoom of its own (the input's changeScale() places them).
// All of this runs on the GUI thread.

#include "kit/controls/Picture.h"
#include "kit/controls/PictureBox.h"

#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace kit {

namespace skin {
Q_NAMESPACE
// Kind of backdrop behind an input.
enum TSkinStyle { asNone, asShape, asImage };
Q_ENUM_NS(TSkinStyle)
} // namespace skin

using TSkinStyle = skin::TSkinStyle;

// The rounded-rectangle backdrop (objectName "BackShape").
class TBackShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor BrushColor READ brushColor WRITE setBrushColor)
    Q_PROPERTY(QColor PenColor READ penColor WRITE setPenColor)
    Q_PROPERTY(int PenWidth READ penWidth WRITE setPenWidth)
public:
    // The skin's red: red 225, green 31, blue 38.
    static constexpr QRgb DefaultColour = 0xFFE11F26;

    explicit TBackShape(QWidget *parent = nullptr);

    QColor brushColor() const { return m_brush; }
    void setBrushColor(const QColor &c);
    QColor penColor() const { return m_pen; }
    void setPenColor(const QColor &c);
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int w);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_brush = QColor::fromRgb(DefaultColour);
    QColor m_pen = QColor::fromRgb(DefaultColour);
    int m_penWidth = 1;
};

// The picture backdrop (objectName "BackImage"): the picture at its own size from the top-left
// corner, or stretched over the whole control.
class TBackImage : public TPictureBox {
    Q_OBJECT
public:
    explicit TBackImage(QWidget *parent = nullptr);
};

// The unit label (objectName "UnitLabel"): white text centred vertically. Set its text with
// setCaption(): with AutoSize on (the default) the label then takes the size of its text and
// keeps its left and top.
class TUnitLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(QColor FontColor READ fontColor WRITE setFontColor)
public:
    explicit TUnitLabel(QWidget *parent = nullptr);

    QColor fontColor() const { return palette().color(QPalette::WindowText); }
    void setFontColor(const QColor &c);

    QString caption() const { return text(); }
    void setCaption(const QString &caption);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

private:
    bool m_autoSize = true;
};

// The companions of one input. The input owns this object and forwards its published
// properties and its geometry, parent and visibility changes to it.
class InputCompanions {
public:
    explicit InputCompanions(QWidget *input);
    ~InputCompanions();
    InputCompanions(const InputCompanions &) = delete;
    InputCompanions &operator=(const InputCompanions &) = delete;

    // Focus chain. A link becomes null by itself when the linked control is destroyed.
    QWidget *prevControl() const { return m_prev; }
    void setPrevControl(QWidget *c) { m_prev = c; }
    QWidget *nextControl() const { return m_next; }
    void setNextControl(QWidget *c) { m_next = c; }

    // The control that Down (and Enter) moves to: NextControl when it can take the focus; when
    // it cannot and is itself a numeric edit or key combo box, that input's own next focusable
    // control, and so on; any other control, or a chain that comes back to an input already
    // passed, ends the walk with null. prevFocusable() walks PrevControl the same way.
    QWidget *nextFocusable() const;
    QWidget *prevFocusable() const;

    TSkinStyle skinStyle() const { return m_style; }
    void setSkinStyle(TSkinStyle style);
    TBackShape *backShape() const { return m_shape; }
    TBackImage *backImage() const { return m_image; }
    bool fixedShape() const { return m_fixedShape; }
    void setFixedShape(bool fixed) { m_fixedShape = fixed; }
    int shapeLeftSpacing() const { return m_leftSpacing; }
    void setShapeLeftSpacing(int spacing);
    int shapePenWidth() const { return m_penWidth; }
    void setShapePenWidth(int width);
    bool useUnitLabel() const { return m_useLabel; }
    void setUseUnitLabel(bool use);
    TUnitLabel *unitLabel() const { return m_label; }

    // The input's own Visible flag: true unless the input was hidden explicitly.
    bool inputVisibleFlag() const;

    // Hooks for the input.
    void geometryChanged();         // after every move or resize of the input
    void changeScale(int m, int d); // scales the input by m/d and places the companions
    void parentChanged();           // the input's parent changed
    void visibilityChanged();       // the input was shown or hidden

private:
    int spacing() const { return m_leftSpacing != 0 ? m_leftSpacing : m_penWidth; }
    void applyLabelRule();
    void applyShapeRule();
    void applyImageRule();
    void adopt(QWidget *companion, bool below);
    void syncVisibility(QWidget *companion) const;
    static const InputCompanions *of(const QWidget *w);
    QWidget *walk(bool forward) const;

    QWidget *m_input;
    QPointer<QWidget> m_prev;
    QPointer<QWidget> m_next;
    QPointer<TBackShape> m_shape;
    QPointer<TBackImage> m_image;
    QPointer<TUnitLabel> m_label;
    TSkinStyle m_style = skin::asNone;
    bool m_fixedShape = false;
    int m_leftSpacing = 0;
    int m_penWidth = 2;
    bool m_useLabel = false;
    bool m_scaling = false;
    QRect m_known; // the input's geometry when the backdrop's width was last set
};

// The companion properties as the two input classes publish them (the Q_PROPERTY lines of
// KIT_COMPANION_INPUT_PROPERTIES name these accessors). The input passes itself to the
// constructor.
class CompanionProperties {
public:
    QWidget *PrevControl() const { return m_companions.prevControl(); }
    void SetPrevControl(QWidget *c) { m_companions.setPrevControl(c); }
    QWidget *NextControl() const { return m_companions.nextControl(); }
    void SetNextControl(QWidget *c) { m_companions.setNextControl(c); }
    QWidget *NextFocusable() const { return m_companions.nextFocusable(); }
    QWidget *PrevFocusable() const { return m_companions.prevFocusable(); }
    TSkinStyle SkinStyle() const { return m_companions.skinStyle(); }
    void SetSkinStyle(TSkinStyle s) { m_companions.setSkinStyle(s); }
    TBackShape *BackShape() const { return m_companions.backShape(); }
    TBackImage *BackImage() const { return m_companions.backImage(); }
    bool FixedShape() const { return m_companions.fixedShape(); }
    void SetFixedShape(bool on) { m_companions.setFixedShape(on); }
    int ShapeLeftSpacing() const { return m_companions.shapeLeftSpacing(); }
    void SetShapeLeftSpacing(int v) { m_companions.setShapeLeftSpacing(v); }
    int ShapePenWidth() const { return m_companions.shapePenWidth(); }
    void SetShapePenWidth(int v) { m_companions.setShapePenWidth(v); }
    bool UseUnitLabel() const { return m_companions.useUnitLabel(); }
    void SetUseUnitLabel(bool on) { m_companions.setUseUnitLabel(on); }
    TUnitLabel *UnitLabel() const { return m_companions.unitLabel(); }
    bool Visible() const { return m_companions.inputVisibleFlag(); }

    // A window zoom: scales the input's bounds by m/d and places the companions again.
    void changeScale(int m, int d) { m_companions.changeScale(m, d); }

    const InputCompanions &companions() const { return m_companions; }

protected:
    explicit CompanionProperties(QWidget *input) : m_companions(input) {}
    ~CompanionProperties() = default;

    InputCompanions m_companions;
};

// An input with its companions: the control (QLineEdit, QComboBox) with the binding to an ECU
// parameter and element (DataCode, DataIndex; -1 = none; for the window's use, the input itself
// never reads them) and the hooks that keep the companions beside it. The input class derives
// from it and publishes its properties with KIT_COMPANION_INPUT_PROPERTIES.
template <class Control>
class CompanionInput : public Control, public CompanionProperties {
public:
    int DataCode() const { return m_dataCode; }
    void SetDataCode(int code) { m_dataCode = code; }
    int DataIndex() const { return m_dataIndex; }
    void SetDataIndex(int index) { m_dataIndex = index; }

    void SetVisible(bool on) { setVisible(on); }
    void setVisible(bool visible) override
    {
        Control::setVisible(visible);
        m_companions.visibilityChanged();
    }

protected:
    explicit CompanionInput(QWidget *parent) : Control(parent), CompanionProperties(this) {}

    void moveEvent(QMoveEvent *e) override
    {
        Control::moveEvent(e);
        m_companions.geometryChanged();
    }
    void resizeEvent(QResizeEvent *e) override
    {
        Control::resizeEvent(e);
        m_companions.geometryChanged();
    }
    void changeEvent(QEvent *e) override
    {
        Control::changeEvent(e);
        if (e->type() == QEvent::ParentChange)
            m_companions.parentChanged();
    }

private:
    int m_dataCode = -1;
    int m_dataIndex = -1;
};

// The properties of a CompanionInput, in the input class's declaration (moc expands it).
#define KIT_COMPANION_INPUT_PROPERTIES                                                                                 \
    Q_PROPERTY(int DataCode READ DataCode WRITE SetDataCode)                                                           \
    Q_PROPERTY(int DataIndex READ DataIndex WRITE SetDataIndex)                                                        \
    Q_PROPERTY(QWidget *PrevControl READ PrevControl WRITE SetPrevControl)                                             \
    Q_PROPERTY(QWidget *NextControl READ NextControl WRITE SetNextControl)                                             \
    Q_PROPERTY(kit::skin::TSkinStyle SkinStyle READ SkinStyle WRITE SetSkinStyle)                                      \
    Q_PROPERTY(kit::TBackShape *BackShape READ BackShape)                                                              \
    Q_PROPERTY(kit::TBackImage *BackImage READ BackImage)                                                              \
    Q_PROPERTY(bool FixedShape READ FixedShape WRITE SetFixedShape)                                                    \
    Q_PROPERTY(int ShapeLeftSpacing READ ShapeLeftSpacing WRITE SetShapeLeftSpacing)                                   \
    Q_PROPERTY(int ShapePenWidth READ ShapePenWidth WRITE SetShapePenWidth)                                            \
    Q_PROPERTY(bool UseUnitLabel READ UseUnitLabel WRITE SetUseUnitLabel)                                              \
    Q_PROPERTY(kit::TUnitLabel *UnitLabel READ UnitLabel)                                                              \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

} // namespace kit
