/*
 * Drives the template area: the sidebar's template actions, the sheets they open, and the page
 * that shows a selected template with its order window. Sheets are driven by the `Felder` value:
 * an action fills a field, the sheet registered for it opens while the field is set, and
 * confirming or dismissing clears it again. Every field change goes through `aendere`, which emits
 * `felderGeaendert`. Moves, removals and renames end in `AccountStore` calls. The template page
 * lives in the main area's detail stack and is rebuilt whenever a different template is shown.
 */
#include "ui/main/Vorlagensteuerung.h"

#include "model/Suchtext.h"
#include "model/Vorlagenbaum.h"
#include "store/AccountStore.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Symbolbild.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Rueckfragen.h"
#include "ui/sidebar/SidebarView.h"
#include "ui/sidebar/VorlagenordnerView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace pq {

// Parented to the main area, so it is destroyed along with it.
Vorlagensteuerung::Vorlagensteuerung(AccountStore& store, Hauptbereich& bereich, Auftragsoeffner auftragsfenster)
    : QObject(&bereich)
    , m_store(store)
    , m_bereich(bereich)
    , m_zustand(bereich.zustand())
    , m_auftragsfenster(std::move(auftragsfenster))
{
    // The main area calls back here to show a template's page and to discard it.
    bereich.setzeVorlagenseite(
        { [this](const Vorlage& vorlage) { zeigeVorlage(vorlage); }, [this] { verwirfVorlagenseite(); } });
    // A lock clears every field, so each open sheet closes.
    connect(&bereich, &Hauptbereich::wirdGesperrt, this, [this] { aendere([](Felder& f) { f = {}; }); });
    baueBlaetter();
    // The batch debit factory is still empty at this point, so these actions lack it until
    // `setzeSammellastschrift` hands them over again.
    bereich.seitenleiste()->setzeVorlagenaktionen(vorlagenaktionen());
}

void Vorlagensteuerung::setzeSammellastschrift(Sammelfabrik fabrik)
{
    m_sammelfabrik = std::move(fabrik);
    // Rebuilt so the sidebar's actions now carry the batch debit entry.
    m_bereich.seitenleiste()->setzeVorlagenaktionen(vorlagenaktionen());
}

void Vorlagensteuerung::aendere(const std::function<void(Felder&)>& aenderung)
{
    // Any change to the fields must go through here; writing `m_felder` directly would skip the
    // signal and leave the sheets out of step.
    aenderung(m_felder);
    Q_EMIT felderGeaendert();
}

Vorlagenaktionen Vorlagensteuerung::vorlagenaktionen()
{
    using F = Felder;
    using Ziel = Vorlagenaktionen::Ziel;
    Vorlagenaktionen a;
    a.ordnerAnlegen = [this](const Ziel& eltern) {
        aendere([&](F& f) {
            f.ordnername.clear();
            // Clearing the shared name field makes the alert start empty. A fresh id makes each
            // request unequal to the previous one, even for the same parent folder.
            f.ordnerAbfrage = Ordnerabfrage { QUuid::createUuid(), QStringLiteral("Ordner anlegen"), eltern, false };
        });
    };
    // Renaming and removing folders only set fields, which open the matching sheets.
    a.ordnerUmbenennen = [this](const Vorlagenordner& o) { aendere([&](F& f) { f.ordnerZumBearbeiten = o; }); };
    a.ordnerEntfernen = [this](const Vorlagenordner& o) { aendere([&](F& f) { f.ordnerZumEntfernen = o; }); };
    // A refused move (into the folder itself or below it) changes nothing and says nothing.
    a.ordnerVerschieben = [this](const QString& id, const Ziel& ziel) { m_store.verschiebeVorlagenordner(id, ziel); };
    // Without a factory the batch debit action stays empty.
    if (m_sammelfabrik)
        a.sammellastschrift = [this](const Vorlagenordner& ordner) { aendere([&](F& f) { f.sammelordner = ordner; }); };
    a.verwenden = [this](const Vorlage& v) { m_zustand.setzeSelection(SidebarItem::vorlage(v.id)); };
    a.umbenennen = [this](const Vorlage& v) {
        aendere([&](F& f) {
            // The rename alert starts with the template's current name in the shared field.
            f.ordnername = v.name;
            f.vorlageZumUmbenennen = v;
        });
    };
    // Templates are removed at once, without a confirming sheet.
    a.entfernen = [this](const Vorlage& v) { m_store.entferneVorlage(v.id); };
    a.verschieben = [this](const QString& id, const Ziel& ziel) { m_store.verschiebeVorlage(id, ziel); };
    // A dragged id may name a folder or a template; any id missing from the folder list is moved
    // as a template.
    a.ziehen = [this](const QString& id, const Ziel& ziel) {
        const QList<Vorlagenordner>& ordner = m_store.vorlagenordner();
        const bool istOrdner
            = std::any_of(ordner.cbegin(), ordner.cend(), [&](const Vorlagenordner& o) { return o.id == id; });
        if (istOrdner)
            m_store.verschiebeVorlagenordner(id, ziel);
        else
            m_store.verschiebeVorlage(id, ziel);
    };
    return a;
}

void Vorlagensteuerung::ordnerAnlegenBestaetigt(const QString& name)
{
    // Only the stored folder name is trimmed; the field keeps the text as typed.
    const QString getrimmt = Suchtext::ohneBlanks(name).toString();
    std::optional<Ordnerabfrage> abfrage;
    aendere([&](Felder& f) {
        f.ordnername = name;
        // Taking the request out clears the field in the same step, so the sheet closes. For
        // example "  Miete " creates "Miete", while an all-blank name only closes the sheet.
        abfrage = std::exchange(f.ordnerAbfrage, std::nullopt);
    });
    // No request is left when the sheet was dismissed before the confirmation arrived.
    if (!getrimmt.isEmpty() && abfrage)
        m_store.legeVorlagenordner(getrimmt, abfrage->ordner);
}

void Vorlagensteuerung::vorlageUmbenennenBestaetigt(const QString& name)
{
    const QString getrimmt = Suchtext::ohneBlanks(name).toString();
    std::optional<Vorlage> vorlage;
    aendere([&](Felder& f) {
        f.ordnername = name;
        vorlage = std::exchange(f.vorlageZumUmbenennen, std::nullopt);
    });
    if (getrimmt.isEmpty() || !vorlage)
        return;
    // The stored template as it is by now, so a move made meanwhile is kept.
    for (const Vorlage& v : m_store.vorlagen()) {
        // A template removed in the meantime matches nothing, and the rename is dropped without a
        // word.
        if (v.id != vorlage->id)
            continue;
        Vorlage kopie = v;
        kopie.name = getrimmt;
        m_store.aktualisiere(kopie);
        return;
    }
}

void Vorlagensteuerung::ordnerEntfernenBestaetigt()
{
    std::optional<Vorlagenordner> ordner;
    // The field is cleared even when it was already empty, so the sheet closes in either case.
    aendere([&](Felder& f) { ordner = std::exchange(f.ordnerZumEntfernen, std::nullopt); });
    if (ordner)
        m_store.entferneVorlagenordner(ordner->id);
}

void Vorlagensteuerung::ordnerBearbeitet(const Vorlagenordner& ordner)
{
    // The sheet's field is cleared before the store is updated.
    aendere([](Felder& f) { f.ordnerZumBearbeiten.reset(); });
    m_store.aktualisiere(ordner);
}

QDialog* Vorlagensteuerung::vorlagenfenster() const
{
    // Found by the object name that `zeigeVorlage` gives the embedded window; null when no window
    // was opened for the page.
    return m_vorlagenseite ? m_vorlagenseite->findChild<QDialog*>(QStringLiteral("vorlagenfenster")) : nullptr;
}

void Vorlagensteuerung::verwirfVorlagenseite()
{
    if (!m_vorlagenseite)
        return;
    // The old window's close action still holds this flag; once it is false, closing that window
    // no longer leads back to the account.
    if (m_vorlagenseiteAktiv)
        *m_vorlagenseiteAktiv = false;
    // The page leaves the stack before it is deleted, so the stack never shows a widget that is
    // about to go.
    m_bereich.detail()->removeWidget(m_vorlagenseite);
    m_vorlagenseite->hide();
    // Later: this may run inside the window's own close action.
    m_vorlagenseite->deleteLater();
    m_vorlagenseite = nullptr;
    // With the id cleared, the next `zeigeVorlage` builds a fresh page even for the same template.
    m_vorlagenseiteFuer.clear();
}

void Vorlagensteuerung::zeigeVorlage(const Vorlage& vorlage)
{
    if (m_vorlagenseite && m_vorlagenseiteFuer == vorlage.id) {
        // The same template: the window keeps what the user typed; only the title follows.
        if (auto* titel = m_vorlagenseite->findChild<QLabel*>(QStringLiteral("vorlagentitel")))
            titel->setText(QStringLiteral("Vorlage für ") + vorlage.name);
        m_bereich.detail()->setCurrentWidget(m_vorlagenseite);
        return;
    }
    verwirfVorlagenseite();
    auto* seite = new QScrollArea(m_bereich.detail());
    seite->setObjectName(QStringLiteral("vorlagenseite"));
    seite->setWidgetResizable(true);
    seite->setFrameShape(QFrame::NoFrame);
    // The page scrolls only up and down.
    seite->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inhalt = new QWidget(seite);
    auto* stapel = new QVBoxLayout(inhalt);
    stapel->setContentsMargins(0, 16, 0, 16);
    stapel->setSpacing(24);
    // The stretches above and below the content centre it vertically on the page.
    stapel->addStretch(1);
    auto* kopf = new QHBoxLayout;
    kopf->addStretch(1);
    auto* symbolbild = new QLabel(inhalt);
    QFont schrift = symbolbild->font();
    // The title is drawn 1.35 times the label's normal size, so a 10 pt font becomes 13.5 pt.
    schrift.setPointSizeF(schrift.pointSizeF() * 1.35);
    schrift.setWeight(QFont::DemiBold);
    symbolbild->setPixmap(Symbolbild::pixmap(symbolName(vorlage.art()), 20, m_bereich.palette().color(QPalette::Text)));
    kopf->addWidget(symbolbild);
    auto* titel = new QLabel(QStringLiteral("Vorlage für ") + vorlage.name, inhalt);
    titel->setObjectName(QStringLiteral("vorlagentitel"));
    titel->setTextFormat(Qt::PlainText);
    titel->setFont(schrift);
    kopf->addWidget(titel);
    kopf->addStretch(1);
    stapel->addLayout(kopf);

    // Each page gets a flag of its own. The close action holds it by shared pointer and the
    // controller through a `QPointer`, so it stays harmless after either one is gone.
    m_vorlagenseiteAktiv = std::make_shared<bool>(true);
    QPointer<Vorlagensteuerung> selbst(this);
    auto schliessen = [selbst, aktiv = m_vorlagenseiteAktiv] {
        if (selbst && *aktiv)
            selbst->m_zustand.zurueckZumKonto();
    };
    // Without an opener, or when it returns null, the page shows only the heading.
    if (QDialog* fenster
        = m_auftragsfenster ? m_auftragsfenster(*inhalt, vorlage.auftrag, true, schliessen) : nullptr) {
        // Embedded in the page, not a window of its own.
        fenster->setWindowFlags(Qt::Widget);
        fenster->setObjectName(QStringLiteral("vorlagenfenster"));
        auto* zeile = new QHBoxLayout;
        zeile->addStretch(1);
        zeile->addWidget(fenster);
        zeile->addStretch(1);
        stapel->addLayout(zeile);
        fenster->show();
    }
    stapel->addStretch(1);
    // Never narrower than the window and the vertical scroll bar: the window keeps its own width.
    seite->setMinimumWidth(
        inhalt->minimumSizeHint().width() + seite->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, seite));
    seite->setWidget(inhalt);
    m_bereich.detail()->addWidget(seite);
    m_vorlagenseite = seite;
    // Remembered so that showing the same template again reuses this page.
    m_vorlagenseiteFuer = vorlage.id;
    m_bereich.detail()->setCurrentWidget(seite);
}

void Vorlagensteuerung::baueBlaetter()
{
    using F = Felder;
    // Turns a field change into the action a sheet runs when it is dismissed.
    auto leere = [this](std::function<void(F&)> aenderung) { return [this, aenderung] { aendere(aenderung); }; };
    // The sheets read the fields through this pointer, so each one is built from the values
    // current at that moment.
    const Felder* f = &m_felder;
    // Every sheet below is registered with `felderGeaendert` as its signal to check the condition
    // again.
    const auto blatt = m_bereich.blattbauer(this, &Vorlagensteuerung::felderGeaendert);

    // The batch direct debit of a folder's templates: its orders go into the outbox one by one.
    blatt(
        QStringLiteral("sammellastschrift"), [f] { return f->sammelordner.has_value(); },
        leere([](F& x) { x.sammelordner.reset(); }),
        [this, f](QWidget& eltern) -> QDialog* {
            // No dialog while the field is empty or no factory has been given.
            if (!f->sammelordner || !m_sammelfabrik)
                return nullptr;
            // A copy, since the field is reset while the dialog may still be open.
            const Vorlagenordner ordner = *f->sammelordner;
            QPointer<Vorlagensteuerung> selbst(this);
            return m_sammelfabrik(
                eltern, ordner, Vorlagenbaum::vorlagen(ordner.id, m_store.vorlagen()), m_store.accounts(), std::nullopt,
                [selbst](const QList<Zahlungsauftrag>& auftraege) {
                    // Orders are dropped once the controller is gone or the store is no longer
                    // unlocked, for example after a lock.
                    if (!selbst || selbst->m_store.phase() != AccountStore::Phase::unlocked)
                        return;
                    for (const Zahlungsauftrag& a : auftraege)
                        selbst->m_store.legeInAusgangskorb(a);
                },
                [selbst] {
                    if (selbst)
                        selbst->aendere([](F& x) { x.sammelordner.reset(); });
                });
        });
    blatt(
        QStringLiteral("ordnerAnlegen"), [f] { return f->ordnerAbfrage.has_value(); },
        leere([](F& x) { x.ordnerAbfrage.reset(); }),
        [this, f](QWidget& eltern) {
            // The title comes from the request and the starting text from the shared name field.
            return Rueckfragen::namensfrage(eltern,
                { .titel = f->ordnerAbfrage ? f->ordnerAbfrage->titel : QString(),
                    .name = f->ordnername,
                    .knopf = QStringLiteral("Sichern"),
                    .knopfName = QStringLiteral("sichern"),
                    .breite = 260 },
                [this](const QString& name) { ordnerAnlegenBestaetigt(name); });
        });
    blatt(
        QStringLiteral("vorlageUmbenennen"), [f] { return f->vorlageZumUmbenennen.has_value(); },
        leere([](F& x) { x.vorlageZumUmbenennen.reset(); }),
        [this, f](QWidget& eltern) {
            return Rueckfragen::namensfrage(eltern,
                { .titel = QStringLiteral("Vorlage umbenennen"),
                    .name = f->ordnername,
                    .knopf = QStringLiteral("Sichern"),
                    .knopfName = QStringLiteral("sichern"),
                    .breite = 260 },
                [this](const QString& name) { vorlageUmbenennenBestaetigt(name); });
        });
    blatt(
        QStringLiteral("ordnerEntfernen"), [f] { return f->ordnerZumEntfernen.has_value(); },
        leere([](F& x) { x.ordnerZumEntfernen.reset(); }),
        [this, f](QWidget& eltern) {
            // The folder's name appears in quotes inside the title.
            return Rueckfragen::frage(eltern,
                QStringLiteral("Ordner „") + (f->ordnerZumEntfernen ? f->ordnerZumEntfernen->name : QString())
                    + QStringLiteral("“ entfernen?"),
                QStringLiteral("Der Ordner wird mit allen Unterordnern und den darin liegenden Vorlagen entfernt. "
                               "Aufträge und Umsätze bleiben unberührt."),
                QStringLiteral("Entfernen"), [this] { ordnerEntfernenBestaetigt(); });
        });
    blatt(
        QStringLiteral("ordnerBearbeiten"), [f] { return f->ordnerZumBearbeiten.has_value(); },
        leere([](F& x) { x.ordnerZumBearbeiten.reset(); }),
        [this, f](QWidget& eltern) -> QDialog* {
            if (!f->ordnerZumBearbeiten)
                return nullptr;
            // The folder editor works on a copy; saving goes through `ordnerBearbeitet`, and
            // cancelling only clears the field.
            return new VorlagenordnerView(
                *f->ordnerZumBearbeiten, [this](const Vorlagenordner& o) { ordnerBearbeitet(o); },
                [this] { aendere([](F& x) { x.ordnerZumBearbeiten.reset(); }); }, &eltern);
        });
}

} // namespace pq

#include "moc_Vorlagensteuerung.cpp"
