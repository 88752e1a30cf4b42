/*
 * Drop and paste area for invoices on the transfer form. Files can be dragged onto it; the button,
 * context menu and Ctrl+Shift+V read the clipboard instead. Each input is queued, and the queue is
 * read one item at a time in a background job whose result goes to the model's
 * `rechnungUebernehmen`. While the area is visible, a one-second timer polls the clipboard and
 * reports changes to the model, and `zeige` redraws from the model's preview, message and reading
 * flag. `beenden` stops the timer and the running job and removes queued temporary files; after
 * it, every entry point returns early.
 */
#include "ui/orders/Rechnungsablage.h"

#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Symbolbild.h"
#include "ui/orders/UeberweisungModell.h"
#include "ui/orders/invoice/Zwischenablage.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pq {

Rechnungsablage::Rechnungsablage(UeberweisungModell& modell, QWidget* parent)
    : QFrame(parent)
    , m_modell(modell)
{
    setObjectName(u"ablagefeld"_s);
    // Without this the widget receives no drag or drop events.
    setAcceptDrops(true);
    setMinimumHeight(150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(14, 14, 14, 14);
    spalte->setSpacing(8);
    // Labels take the full width (centred text), so wrapped ones get the height they need.

    auto* symbol = new QLabel(this);
    symbol->setObjectName(u"ablageSymbol"_s);
    symbol->setPixmap(Symbolbild::pixmap(u"doc.text.viewfinder"_s, 26, Design::accent(palette())));
    symbol->setToolTip(u"PDF oder Bild einer Rechnung hierher ziehen"_s);
    symbol->setAlignment(Qt::AlignCenter);
    spalte->addWidget(symbol, 0, Qt::AlignHCenter);

    auto* titel = new QLabel(u"Rechnung hierher ziehen"_s, this);
    QFont fett = titel->font();
    fett.setWeight(QFont::Medium);
    titel->setFont(fett);
    titel->setAlignment(Qt::AlignCenter);
    spalte->addWidget(titel);

    auto* erklaerung = new QLabel(u"Pennyquill liest IBAN, Betrag und Rechnungsnummer heraus und füllt die Felder "
                                  "aus. Geprüft wird alles, nichts wird geraten."_s,
        this);
    erklaerung->setWordWrap(true);
    erklaerung->setAlignment(Qt::AlignCenter);
    Design::alsBeschriftung(*erklaerung);
    Design::alsSekundaertext(*erklaerung);
    spalte->addWidget(erklaerung);

    m_einfuegen = new QPushButton(this);
    m_einfuegen->setObjectName(u"einfuegen"_s);
    Design::alsBeschriftung(*m_einfuegen);
    m_einfuegen->setCursor(Qt::PointingHandCursor);
    connect(m_einfuegen, &QPushButton::clicked, this, &Rechnungsablage::rechnungEinfuegen);
    spalte->addWidget(m_einfuegen, 0, Qt::AlignHCenter);

    // Shown only while the model's `liestRechnung` is set.
    m_spinner = Design::beschaeftigt(this, u"Rechnung wird gelesen"_s);
    m_spinner->setObjectName(u"liest"_s);
    m_spinner->setFixedSize(120, 6);
    spalte->addWidget(m_spinner, 0, Qt::AlignHCenter);

    m_meldung = new QWidget(this);
    auto* meldungSpalte = new QVBoxLayout(m_meldung);
    meldungSpalte->setContentsMargins(0, 4, 0, 0);
    meldungSpalte->setSpacing(2);
    auto* meldungZeile = new QHBoxLayout;
    meldungZeile->setSpacing(6);
    meldungZeile->addStretch(1);
    m_meldungSymbol = new QLabel(m_meldung);
    m_meldungTitel = new QLabel(m_meldung);
    m_meldungTitel->setObjectName(u"meldungTitel"_s);
    Klartext::setze(*m_meldungTitel);
    QFont halbfett = m_meldungTitel->font();
    halbfett.setWeight(QFont::DemiBold);
    m_meldungTitel->setFont(halbfett);
    meldungZeile->addWidget(m_meldungSymbol);
    meldungZeile->addWidget(m_meldungTitel);
    meldungZeile->addStretch(1);
    meldungSpalte->addLayout(meldungZeile);
    m_meldungText = new QLabel(m_meldung);
    m_meldungText->setObjectName(u"meldungText"_s);
    Klartext::setze(*m_meldungText);
    m_meldungText->setWordWrap(true);
    m_meldungText->setAlignment(Qt::AlignCenter);
    Design::alsBeschriftung(*m_meldungText);
    Design::alsSekundaertext(*m_meldungText);
    meldungSpalte->addWidget(m_meldungText);
    spalte->addWidget(m_meldung);
    spalte->addStretch(1);

    // The context menu's entry; `zeige` enables it only while a clipboard preview exists.
    m_eintrag = new QAction(u"Aus Zwischenablage einfügen"_s, this);
    connect(m_eintrag, &QAction::triggered, this, &Rechnungsablage::rechnungEinfuegen);

    // Anywhere in the window; "⇧⌘V" becomes Ctrl+Shift+V.
    m_kuerzel = new QAction(this);
    m_kuerzel->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // Fires anywhere in the window, not only when the area has focus.
    m_kuerzel->setShortcutContext(Qt::WindowShortcut);
    connect(m_kuerzel, &QAction::triggered, this, &Rechnungsablage::rechnungEinfuegen);
    // A shortcut works only once its action is added to a widget.
    addAction(m_kuerzel);

    m_uhr = new QTimer(this);
    // The clipboard is polled once a second, and only while the area is shown.
    m_uhr->setInterval(1000);
    connect(m_uhr, &QTimer::timeout, this, &Rechnungsablage::ablageAnsehen);

    // Every model change comes through `zeige`, which filters out the ones that do not concern
    // this area.
    connect(&m_modell, &UeberweisungModell::stateChanged, this, &Rechnungsablage::zeige);
    zeige();
}

Rechnungsablage::~Rechnungsablage()
{
    // Also stops the running job and removes any temporary files still queued.
    beenden();
}

void Rechnungsablage::zeige()
{
    const UeberweisungModell& m = m_modell;
    const auto& v = m.ablageVorschau;
    // Set before the early return, because the reading flag is not part of the cached state.
    m_spinner->setVisible(m.liestRechnung);
    // The form changes with every keystroke; the area only when its own state does.
    if (m_gezeigt && m_gezeigt->vorschau == v && m_gezeigt->meldung == m.meldung)
        return;
    m_gezeigt = Gezeigt { v, m.meldung };
    if (v) {
        m_einfuegen->setText(v->beschreibung);
        m_einfuegen->setIcon(QIcon(Symbolbild::pixmap(
            v->bankdaten ? u"doc.on.clipboard.fill"_s : u"doc.on.clipboard"_s, 14, palette().buttonText().color())));
        m_einfuegen->setFlat(false);
        // These reset the flat link look from the other branch.
        m_einfuegen->setDefault(false);
        m_einfuegen->setStyleSheet({});
        m_einfuegen->setToolTip(u"Kopierte Rechnung einfügen (Strg+Umschalt+V)"_s);
    } else {
        m_einfuegen->setText(linkTitel());
        m_einfuegen->setIcon(QIcon(Symbolbild::pixmap(u"doc.on.clipboard"_s, 14, Design::accent(palette()))));
        m_einfuegen->setFlat(true);
        m_einfuegen->setStyleSheet(u"QPushButton { color: %1; border: none; }"_s.arg(Design::accent(palette()).name()));
        m_einfuegen->setToolTip(
            u"Kopierte Rechnung einfügen – als Datei, PDF, Bildschirmfoto oder Text (Strg+Umschalt+V)"_s);
    }
    m_eintrag->setEnabled(v.has_value());

    m_meldung->setVisible(m.meldung.has_value());
    if (m.meldung) {
        using Art = UeberweisungModell::Ablagemeldung::Art;
        const Art art = m.meldung->art;
        // Success shows a check mark and a hint an info circle; any other kind shows a warning
        // triangle.
        const QString name = art == Art::erfolg ? u"checkmark.circle.fill"_s
            : art == Art::hinweis               ? u"info.circle.fill"_s
                                                : u"exclamationmark.triangle.fill"_s;
        // Only errors use the attention colour; hints share the success colour.
        const QColor farbe = art == Art::fehler ? Design::achtungText(*this) : Design::erfolgText(*this);
        m_meldungSymbol->setPixmap(Symbolbild::pixmap(name, 14, farbe));
        m_meldungTitel->setToolTip(Klartext::tooltip(m.meldung->titel));
        // The title is shortened to the current width; the full text stays in the tooltip.
        kuerzeTitel();
        m_meldungText->setVisible(m.meldung->text.has_value());
        m_meldungText->setText(m.meldung->text.value_or(QString()));
    }
    update();
    // The window was sized before the message showed: it grows rather than squeezing the form.
    QTimer::singleShot(0, this, &Rechnungsablage::fensterWachsen);
}

void Rechnungsablage::kuerzeTitel()
{
    if (!m_modell.meldung)
        return;
    // A long file name is shortened in the middle rather than widening the fixed-width window.
    const int platz = std::max(60, width() - 28 - 24);
    // For example, at width 400 the title gets 400 - 52 = 348 pixels; at width 100 it gets the
    // minimum of 60.
    m_meldungTitel->setText(m_meldungTitel->fontMetrics().elidedText(m_modell.meldung->titel, Qt::ElideMiddle, platz));
}

void Rechnungsablage::fensterWachsen()
{
    QWidget* fenster = window();
    QLayout* layout = fenster ? fenster->layout() : nullptr;
    // Nothing to grow when there is no layout or when this area is itself the window.
    if (!layout || fenster == this)
        return;
    // Layouts with wrapping labels need the height for the current width; others use their minimum
    // height.
    const int noetig = layout->hasHeightForWidth() ? layout->totalHeightForWidth(fenster->width())
                                                   : layout->totalMinimumSize().height();
    // Only grows the window and never shrinks it.
    if (fenster->height() < noetig)
        fenster->resize(fenster->width(), noetig);
}

void Rechnungsablage::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The space for the title changes with the width, so it is shortened again.
    kuerzeTitel();
}

void Rechnungsablage::ablageAnsehen()
{
    // A changed clipboard counter alone triggers a new preview, so the one-second poll does not
    // rebuild it each time.
    const int stand = Zwischenablage::stand();
    if (stand != m_modell.ablageStand)
        m_modell.ablageGesehen(stand, Zwischenablage::vorschau());
}

void Rechnungsablage::rechnungEinfuegen()
{
    if (m_beendet)
        return;
    // An empty clipboard is reported to the model instead of queued.
    const std::optional<Zwischenablage::Fund> fund = Zwischenablage::lies();
    if (!fund) {
        m_modell.nichtsInDerZwischenablage();
        return;
    }
    switch (fund->art) {
    case Zwischenablage::Fund::Art::datei:
        rechnungLesen(fund->pfad);
        break;
    case Zwischenablage::Fund::Art::abgelegt:
        // A clipboard image saved to a temporary file is marked for deletion and named
        // "Zwischenablage".
        rechnungLesen(fund->pfad, u"Zwischenablage"_s, true);
        break;
    case Zwischenablage::Fund::Art::text:
        fliesstextLesen(fund->text, u"Zwischenablage"_s);
        break;
    }
}

void Rechnungsablage::rechnungLesen(const QString& pfad, const std::optional<QString>& quelle, bool loeschen)
{
    // After `beenden` nothing is read, but a temporary file is still removed.
    if (m_beendet) {
        if (loeschen)
            QFile::remove(pfad);
        return;
    }
    // Without a source, the queue shows the file name; for example, "/tmp/r.pdf" becomes "r.pdf".
    m_warteschlange.append({ pfad, {}, quelle.value_or(QFileInfo(pfad).fileName()), loeschen });
    naechste();
}

void Rechnungsablage::fliesstextLesen(const QString& text, const QString& quelle)
{
    if (m_beendet)
        return;
    m_warteschlange.append({ {}, text, quelle, false });
    naechste();
}

void Rechnungsablage::naechste()
{
    // Only one job runs at a time; the completion callback calls this again for the next item.
    if (m_auftrag || m_warteschlange.isEmpty() || m_beendet)
        return;
    // First in, first out.
    const Eingang eingang = m_warteschlange.takeFirst();
    m_modell.liestRechnung = true;
    m_modell.geaendert();
    m_auftrag = std::make_unique<Hintergrundauftrag<Rechnungsfund>>(
        [eingang](std::stop_token stopp) {
            // An empty path sends the stored text to the text reader. For a dropped URL that is no
            // local file, that text is empty too.
            if (eingang.pfad.isEmpty())
                return Rechnungsleser::liesText(eingang.text);
            // The stop token lets `stoppe` cut short a file being read.
            Rechnungsfund fund = Rechnungsleser::lies(eingang.pfad, stopp);
            // A temporary file goes whatever the reading gave (a failed delete is left behind).
            if (eingang.loeschen)
                QFile::remove(eingang.pfad);
            return fund;
        },
        this,
        [this, name = eingang.name](const Hintergrundauftrag<Rechnungsfund>::Ausgang& ausgang) {
            // Cleared first, so the `naechste` call below can start the next item.
            m_auftrag.reset();
            // A job finishing after `beenden` leaves the model untouched.
            if (m_beendet)
                return;
            m_modell.liestRechnung = false;
            Rechnungsfund fund;
            try {
                // If `hole` throws, `fund` stays default-constructed and is passed on like an
                // empty result.
                fund = ausgang.hole();
            } catch (...) {
                // A reader that failed found nothing to read.
            }
            m_modell.rechnungUebernehmen(fund, name);
            naechste();
        });
}

void Rechnungsablage::beenden()
{
    if (m_beendet)
        return;
    // Set first, so callbacks and entry points arriving after this return early.
    m_beendet = true;
    m_uhr->stop();
    if (m_auftrag)
        m_auftrag->stoppe();
    // Queued temporary files are removed here; a running job removes its own when it ends.
    for (const Eingang& e : std::as_const(m_warteschlange))
        if (e.loeschen)
            QFile::remove(e.pfad);
    m_warteschlange.clear();
}

void Rechnungsablage::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (m_beendet)
        return;
    // Checks at once on showing instead of waiting for the first tick.
    ablageAnsehen();
    m_uhr->start();
}

void Rechnungsablage::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    m_uhr->stop();
}

void Rechnungsablage::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags without URLs are not accepted, so no drop follows.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    // Read by `paintEvent` to draw the stronger highlight.
    m_modell.ziehtDarueber = true;
    update();
}

void Rechnungsablage::dragLeaveEvent(QDragLeaveEvent* event)
{
    QFrame::dragLeaveEvent(event);
    m_modell.ziehtDarueber = false;
    update();
}

void Rechnungsablage::dropEvent(QDropEvent* event)
{
    m_modell.ziehtDarueber = false;
    update();
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Only the first of several dropped URLs is read.
    const QUrl& url = urls.front();
    // A URL that is no local file has nothing to read; it says so under its own name.
    rechnungLesen(url.isLocalFile() ? url.toLocalFile() : QString(), url.fileName());
}

void Rechnungsablage::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menue = new QMenu(this);
    // The menu deletes itself when closed, so repeated right clicks do not pile up menus.
    menue->setAttribute(Qt::WA_DeleteOnClose);
    // Shares the action, so its enabled state from `zeige` applies.
    menue->addAction(m_eintrag);
    menue->popup(event->globalPos());
}

void Rechnungsablage::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);
    const bool darueber = m_modell.ziehtDarueber;
    QColor fuellung = Design::accent(palette());
    fuellung.setAlphaF(darueber ? 0.12 : 0.04);
    QColor rand = Design::accent(palette());
    rand.setAlphaF(darueber ? 0.8 : 0.35);
    // Inset by half the 1.5-pixel pen, so the stroke stays inside the widget.
    const QRectF rahmen = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath form;
    form.addRoundedRect(rahmen, Design::Radius::panel, Design::Radius::panel);
    maler.fillPath(form, fuellung);
    QPen stift(rand, 1.5);
    // Dash lengths count in pen widths: 4 × 1.5 gives 6-pixel dashes and about 2.67 × 1.5 gives
    // 4-pixel gaps.
    stift.setDashPattern({ 6 / 1.5, 4 / 1.5 });
    maler.setPen(stift);
    maler.drawPath(form);
}

} // namespace pq

#include "moc_Rechnungsablage.cpp"
