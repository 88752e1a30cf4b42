/*
 * Shows a help popover under a question-mark button. A click toggles it, and the popover reports
 * its hiding back through a callback so the button's showing state and signal stay in step. A
 * popover is built anew on each opening and deletes itself when closed. The symbol is redrawn
 * whenever the palette or font changes.
 */
#include "ui/common/HelpButton.h"

#include "platform/Uebernimm.h"
#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <functional>

namespace pq {

namespace {

// The popover: a popup window, so the platform closes it on a click outside or Escape.
class HilfeFenster : public QFrame
{
public:
    HilfeFenster(const HelpText& help, QWidget* besitzer, std::function<void()> beimSchliessen)
        : QFrame(besitzer, Qt::Popup)
        , m_beimSchliessen(std::move(beimSchliessen))
    {
        // Each opening therefore builds a fresh popup from the current help text.
        setAttribute(Qt::WA_DeleteOnClose);
        // The click outside that closes the popover must not reach the button below it as well,
        // or a click on the button would close the popover and open it again at once.
        setAttribute(Qt::WA_NoMouseReplay);
        setObjectName(QStringLiteral("hilfe"));
        setFixedWidth(HelpButton::popoverBreite);

        auto* spalte = new QVBoxLayout(this);
        spalte->setContentsMargins(16, 16, 16, 16);
        spalte->setSpacing(10);
        auto* titel = new QLabel(help.title, this);
        titel->setObjectName(QStringLiteral("titel"));
        titel->setTextFormat(Qt::PlainText);
        titel->setWordWrap(true);
        QFont kopf = titel->font();
        kopf.setWeight(QFont::DemiBold);
        titel->setFont(kopf);
        spalte->addWidget(titel);
        auto* text = new QLabel(help.body, this);
        text->setObjectName(QStringLiteral("text"));
        // Shown as written: nothing in a help text is markup.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setFont(Design::skaliert(text->font(), 0.95));
        spalte->addWidget(text);
        // The height is fixed to what the layout needs at the fixed width, so every wrapped line
        // fits.
        setFixedHeight(spalte->totalHeightForWidth(HelpButton::popoverBreite));
    }

protected:
    // Any hide, whether by the button, a click outside or Escape, reports back so the button's
    // state follows.
    void hideEvent(QHideEvent* event) override
    {
        QFrame::hideEvent(event);
        if (m_beimSchliessen)
            m_beimSchliessen();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter maler(this);
        // The opaque window colour goes first so the translucent accent on top looks the same over
        // anything behind the popup.
        maler.fillRect(rect(), palette().color(QPalette::Window));
        QColor akzent = palette().color(QPalette::Highlight);
        akzent.setAlphaF(Design::cardFill);
        maler.fillRect(rect(), akzent);
        QColor rand = palette().color(QPalette::Highlight);
        rand.setAlphaF(Design::cardStroke);
        maler.setPen(rand);
        // Shrunk by one so the right and bottom edges of the one-pixel outline fall inside the
        // widget.
        maler.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    std::function<void()> m_beimSchliessen;
};

} // namespace

HelpButton::HelpButton(HelpText help, QWidget* parent)
    : QToolButton(parent)
    , m_help(std::move(help))
{
    // One name per help id, so an id "konto" gives "hilfe_konto".
    setObjectName(QStringLiteral("hilfe_") + m_help.id);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0px; }"));
    setToolTip(m_help.title);
    setAccessibleName(QStringLiteral("Hilfe zu ") + m_help.title);
    zeichneSymbol();
    connect(this, &QToolButton::clicked, this, &HelpButton::umschalten);
}

HelpButton::~HelpButton()
{
    delete m_popover;
}

void HelpButton::umschalten()
{
    // An open popover is closed, and hideEvent then clears the state; otherwise a new one opens.
    if (m_showing && m_popover)
        m_popover->close();
    else
        oeffne();
}

void HelpButton::oeffne()
{
    // Any earlier popover goes first, so only one is built per button.
    delete m_popover;
    // The callback holds a guarded pointer so it does nothing once the button is gone.
    QPointer<HelpButton> selbst(this);
    auto* fenster = new HilfeFenster(m_help, this, [selbst] {
        if (selbst)
            selbst->setzeShowing(false);
    });
    m_popover = fenster;
    // Below the button, centred on it, kept on the screen.
    const QPoint unten = mapToGlobal(QPoint(width() / 2, height()));
    // With the button's bottom centre at x 500 and a popover 300 wide, the left edge goes to 350,
    // 4 below the button.
    QPoint ort(unten.x() - fenster->width() / 2, unten.y() + 4);
    if (const QScreen* bildschirm = screen()) {
        const QRect flaeche = bildschirm->availableGeometry();
        // Clamps the left edge into the available area; qMax keeps the upper bound at least the
        // left edge when the popover is wider than the screen. On a screen from 0 to 1919 with a
        // popover 300 wide, x 1750 becomes 1619.
        ort.setX(qBound(flaeche.left(), ort.x(), qMax(flaeche.left(), flaeche.right() - fenster->width())));
    }
    fenster->move(ort);
    fenster->show();
    setzeShowing(true);
}

void HelpButton::setzeShowing(bool showing)
{
    // showingChanged goes out only when uebernimm returns true.
    if (uebernimm(m_showing, showing))
        Q_EMIT showingChanged(showing);
}

void HelpButton::zeichneSymbol()
{
    // The size of a small heading, in the secondary text colour.
    const qreal groesse = QFontInfo(font()).pixelSize() * 1.25;
    const QPixmap bild
        = Symbolbild::pixmap(QStringLiteral("questionmark.circle"), groesse, Design::sekundaerText(*this));
    setIcon(bild);
    // The icon size follows the device-independent size, so a high-density pixmap is not shown
    // enlarged.
    setIconSize(bild.deviceIndependentSize().toSize());
}

void HelpButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    // Both events change the colour or size the symbol is drawn with.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        zeichneSymbol();
}

} // namespace pq

#include "moc_HelpButton.cpp"
