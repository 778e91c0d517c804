/*
 * Builds the marker legend dialog: a white panel with a bold heading, a divider line, four rows of
 * a colour square and wrapped text, an exit button that rejects and a logo button that accepts.
 * The constructor creates every widget, then gives them the grey pictures through ApplySkin, the
 * texts through TranslateTexts and a place centred on the main window. ApplySkin and
 * TranslateTexts can be called again later, and rely on the constructor having created the widgets
 * they touch.
 */
#include "live/scope/HelpScope.h"

#include "app/FormFileControls.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/PanelImage.h"
#include "live/scope/ScopePictures.h"
#include "platform/Forms.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>

namespace live {

namespace {

// A 28x14 white square with a 24x10 fill inset by 2 px. The outline is drawn 23x9 because a
// one-pixel pen rectangle covers one pixel more than its size, so the outline lies on the fill's
// edge.
QPixmap swatch(const QColor &c)
{
    QPixmap pm(28, 14);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.fillRect(QRect(2, 2, 24, 10), c);
    p.setPen(c.darker(140));
    p.drawRect(QRect(2, 2, 23, 9));
    return pm;
}

} // namespace

TFormHelpScope::TFormHelpScope(QWidget *owner, TStreamDati &data) : QDialog(owner), m_data(data)
{
    setObjectName(QStringLiteral("FormHelpScope"));
    setFixedSize(560, 290);
    PanelLegenda = new kit::TPanelImage(this);
    PanelLegenda->setObjectName(QStringLiteral("PanelLegenda"));
    // Inset 8 px on every side of the 560x290 dialog, so the panel is 544x274.
    PanelLegenda->setGeometry(8, 8, width() - 16, height() - 16);
    PanelLegenda->setAutoFillBackground(true);
    QPalette pal = PanelLegenda->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    PanelLegenda->setPalette(pal);

    auto label = [this](const char *name, const QRect &r) {
        auto *l = new QLabel(PanelLegenda);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(r);
        l->setWordWrap(true);
        return l;
    };
    LabelLegendaMarker = label("LabelLegendaMarker", QRect(16, 12, 400, 22));
    QFont bold = LabelLegendaMarker->font();
    bold.setBold(true);
    LabelLegendaMarker->setFont(bold);
    LineaOrizzontale = new QFrame(PanelLegenda);
    LineaOrizzontale->setObjectName(QStringLiteral("LineaOrizzontale"));
    LineaOrizzontale->setFrameShape(QFrame::HLine);
    LineaOrizzontale->setGeometry(16, 38, PanelLegenda->width() - 32, 3);

    struct Row {
        QLabel **image;
        const char *imageName;
        QLabel **text;
        const char *textName;
        QColor colour;
    };
    const Row rows[] = {{&ImageArancio, "ImageArancio", &LabelCursore, "LabelCursore", QColor(255, 128, 64)},
                        {&ImageRosso, "ImageRosso", &LabelMarker, "LabelMarker", QColor(198, 0, 0)},
                        {&ImageVerde, "ImageVerde", &LabelAutoMarker, "LabelAutoMarker", QColor(75, 133, 58)},
                        {&ImageAzzurro, "ImageAzzurro", &LabelEcuMarker, "LabelEcuMarker", QColor(0, 128, 192)}};
    // Each text from the top of its row (a long one wraps below), its colour square in the
    // middle of its first line.
    int y = 50;
    for (const Row &r : rows) {
        *r.text = label(r.textName, QRect(56, y, PanelLegenda->width() - 72, 36));
        (*r.text)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The square is centred on the text's first line: with a 16 px line it sits at y + (16 -
        // 14) / 2 = y + 1.
        const int line = (*r.text)->fontMetrics().height();
        *r.image = label(r.imageName, QRect(16, y + (line - 14) / 2, 28, 14));
        (*r.image)->setPixmap(swatch(r.colour));
        // Rows start at 50, 90, 130 and 170; the last 36 px text ends at 206, above the logo at
        // 274 - 58 = 216.
        y += 40;
    }

    ButtonEsci = new kit::TButtonImage(PanelLegenda);
    ButtonEsci->setObjectName(QStringLiteral("ButtonEsci"));
    // Bottom right, 16 px in from the panel's right edge and 12 px up from its bottom: x = 544 -
    // 112 = 432, y = 274 - 42 = 232.
    ButtonEsci->setGeometry(PanelLegenda->width() - 112, PanelLegenda->height() - 42, 96, 30);
    connect(ButtonEsci, &QPushButton::clicked, this, &QDialog::reject);
    LogoLegenda = new kit::TButtonImage(PanelLegenda);
    LogoLegenda->setObjectName(QStringLiteral("LogoLegenda"));
    LogoLegenda->setGeometry(16, PanelLegenda->height() - 58, 64, 48); // clear of the frame
    connect(LogoLegenda, &QPushButton::clicked, this, &QDialog::accept);
    for (kit::TButtonImage *b : {ButtonEsci, LogoLegenda})
        b->SetTransparent(true); // the panel shows around the rounded pictures
    app::centreCaption(ButtonEsci);
    // The oscilloscope's grey pictures until a skin replaces them.
    TPngImageList panels, buttons;
    fillPanelList(panels, ScopeLook::Plain);
    fillButtonList(buttons, ScopeLook::Plain);
    // Runs after every widget exists, since ApplySkin sets pictures on the panel, the line and
    // both buttons.
    ApplySkin(panels, buttons, scopeLookColour(ScopeLook::Plain));

    TranslateTexts();
    // Centred on the main window.
    if (auto *main = qobject_cast<QWidget *>(platform::forms::mainForm())) {
        const QRect g = main->frameGeometry();
        // Moves the dialog so its centre meets the main window's frame centre; with no main form
        // it stays where Qt places it.
        move(g.center() - QPoint(width() / 2, height() / 2));
    }
}

void TFormHelpScope::TranslateTexts()
{
    TTranslator &t = *m_data.Translator;
    setWindowTitle(t.GetText(943));
    // Text 943 serves both as the window title and, upper-cased, as the heading.
    LabelLegendaMarker->setText(t.GetText(943).toUpper());
    LabelCursore->setText(t.GetText(944));
    LabelMarker->setText(t.GetText(945));
    LabelAutoMarker->setText(t.GetText(946));
    LabelEcuMarker->setText(t.GetText(947));
    ButtonEsci->SetCaption(t.GetText(233));
}

void TFormHelpScope::ApplySkin(const TPngImageList &panels, const TPngImageList &buttons, const QColor &colour)
{
    using P = kit::TPanelImage;
    // Maps panel-list entries 0-7 to the frame places in the list's own order, bottom row first.
    const P::Place order[8] = {P::BottomLeft,  P::BottomCenter, P::BottomRight, P::CenterLeft,
                               P::CenterRight, P::TopLeft,      P::TopCenter,   P::TopRight};
    for (int k = 0; k < 8; ++k)
        PanelLegenda->setPicture(order[k], kit::Picture(panels.Item(k)));
    QPalette pal = LineaOrizzontale->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Dark, colour);
    LineaOrizzontale->setPalette(pal);
    // In the button list, entry 12 is the unpressed exit picture and entry 1 the pressed one.
    ButtonEsci->SetPictureNotSelected(kit::Picture(buttons.Item(12)));
    ButtonEsci->SetPictureSelected(kit::Picture(buttons.Item(1)));
    ButtonEsci->SetPictureFocused(kit::Picture(buttons.Item(12)));
    // Entry 23 is used for every state, so the logo looks the same pressed, focused or idle.
    for (auto set : {&kit::TButtonImage::SetPictureNotSelected, &kit::TButtonImage::SetPictureSelected,
                     &kit::TButtonImage::SetPictureFocused})
        (LogoLegenda->*set)(kit::Picture(buttons.Item(23)));
}

} // namespace live
