/*
 * Builds the message dialog and the link button it shares with the banner. meldungslink turns the
 * button data from Meldungen::schaltflaeche into a flat, link-coloured QPushButton. MeldungBlatt
 * stacks a header, a rule, a scroll area sized to its text and a button row. It calls the close
 * callback when the dialog finishes. Title and text both come from klartextLabel, so message text
 * is never interpreted.
 */
#include "ui/common/MeldungBlatt.h"

#include "ui/common/Design.h"
#include "ui/common/Klartext.h"

#include "app/Meldungen.h"
#include "ui/common/Symbolbild.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace pq {

namespace {

QLabel* klartextLabel(const QString& text, QWidget* eltern)
{
    auto* label = new QLabel(eltern);
    // Text from the server is shown as it stands: "<b>" stays "<b>", nothing becomes a link.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    // Selectable by mouse and keyboard, unlike the banner's labels, which allow the mouse only.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

QPushButton* meldungslink(const Meldung& meldung, QWidget* eltern)
{
    const auto knopf = Meldungen::schaltflaeche(meldung);
    // Without button data there is no link, and the caller gets null and must check for it.
    if (!knopf)
        return nullptr;
    auto* link = new QPushButton(knopf->text, eltern);
    link->setObjectName(QStringLiteral("meldungslink"));
    link->setFlat(true);
    link->setAutoDefault(false);
    link->setCursor(Qt::PointingHandCursor);
    // The tooltip shows the address fully percent-encoded, passed through Klartext::tooltip.
    link->setToolTip(Klartext::tooltip(knopf->ziel.toString(QUrl::FullyEncoded)));
    QPalette farben = link->palette();
    // The flat button takes the palette's link colour for its text, so it reads as a link.
    farben.setColor(QPalette::ButtonText, farben.color(QPalette::Link));
    link->setPalette(farben);
    // The target is captured by value; the address opens only from the clicked signal.
    QObject::connect(link, &QPushButton::clicked, link, [ziel = knopf->ziel] { QDesktopServices::openUrl(ziel); });
    return link;
}

MeldungBlatt::MeldungBlatt(Meldung meldung, std::function<void()> schliessen, QWidget* parent)
    : QDialog(parent)
    , m_meldung(std::move(meldung))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Mitteilung"));
    setFixedWidth(breite);

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(20, 20, 20, 20);
    spalte->setSpacing(16);
    // SetFixedSize makes the dialog take its size hint, so its height is exactly that of its
    // contents.
    spalte->setSizeConstraint(QLayout::SetFixedSize);

    auto* kopf = new QHBoxLayout;
    kopf->setSpacing(12);
    auto* absender = new QLabel(this);
    absender->setObjectName(QStringLiteral("absender"));
    absender->setPixmap(
        Symbolbild::pixmap(QStringLiteral("info.circle.fill"), 24, palette().color(QPalette::Highlight)));
    kopf->addWidget(absender, 0, Qt::AlignTop);
    m_titel = klartextLabel(m_meldung.titel, this);
    m_titel->setObjectName(QStringLiteral("titel"));
    Design::alsTitel(*m_titel, Design::Schrift::seitenTitel);
    kopf->addWidget(m_titel, 1);
    spalte->addLayout(kopf);

    spalte->addWidget(Design::trennlinie(this));

    m_text = klartextLabel(m_meldung.text, this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_bereich = new QScrollArea(this);
    m_bereich->setObjectName(QStringLiteral("textbereich"));
    m_bereich->setFrameShape(QFrame::NoFrame);
    m_bereich->setWidgetResizable(true);
    m_bereich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bereich->setWidget(m_text);
    // The 40 pixels are the left and right margins of 20 each. The scroll bar's width also comes
    // off, so the text is measured at the width it has when the bar shows. With a 15-pixel bar,
    // innen = 520 − 40 − 15 = 465.
    const int innen = breite - 40 - m_bereich->verticalScrollBar()->sizeHint().width();
    // Texts taller than textHoehe (260) are capped and scroll; shorter ones get exactly their
    // wrapped height.
    const int hoehe = qMin(textHoehe, m_text->heightForWidth(innen));
    // At least one line of the label's font high, so an empty text still gets a one-line area.
    m_bereich->setFixedSize(breite - 40, qMax(hoehe, m_text->fontMetrics().height()));
    spalte->addWidget(m_bereich);

    auto* knoepfe = new QHBoxLayout;
    m_link = meldungslink(m_meldung, this);
    if (m_link)
        knoepfe->addWidget(m_link);
    knoepfe->addStretch(1);
    m_schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    m_schliessen->setObjectName(QStringLiteral("schliessen"));
    // As the default button it takes Return, which closes the dialog through accept.
    m_schliessen->setDefault(true);
    knoepfe->addWidget(m_schliessen);
    spalte->addLayout(knoepfe);

    connect(m_schliessen, &QPushButton::clicked, this, &QDialog::accept);
    // Return, Escape, the button and the window's close box all end here.
    connect(this, &QDialog::finished, this, [schliessen = std::move(schliessen)] {
        if (schliessen)
            schliessen();
    });
    // Initial focus goes to Schließen rather than the link, so a keypress does not open the
    // address.
    m_schliessen->setFocus();
}

} // namespace pq

#include "moc_MeldungBlatt.cpp"
