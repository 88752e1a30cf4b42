/*
 * Builds the sheets and questions for accounts and groups. Each is shown while its field in
 * `Felder` is set and closes when that field is cleared. The constructor registers every sheet
 * through the split view's sheet builder, which follows `felderGeaendert`, and hands the split
 * view's state openers that set those fields; a lock resets all of them at once. Confirmations
 * take their field out before they call the store. Callbacks that may run after a sheet or this
 * object is gone hold a `QPointer` and do nothing then. Work that follows a sheet's end is put on
 * a timer so the sheet closes first.
 */
#include "ui/main/Kontenblaetter.h"

#include "app/AppConfig.h"
#include "app/Bankaktionen.h"
#include "fints/dialog/FinTSDienst.h"
#include "model/Suchtext.h"
#include "platform/NachErfolg.h"
#include "platform/Schluesselbund.h"
#include "platform/UserError.h"
#include "store/AccountStore.h"
#include "store/PayPalZugang.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Rueckfragen.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace pq {

Kontenblaetter::Kontenblaetter(AccountStore& store, Hauptbereich& bereich)
    : QObject(&bereich)
    , m_store(store)
    , m_bereich(bereich)
    , m_zustand(bereich.zustand())
    , m_schluesselbund(&Schluesselbund::system())
{
    // A lock clears every field, so each open sheet closes.
    connect(&bereich, &Hauptbereich::wirdGesperrt, this, [this] { aendere([](Felder& f) { f = {}; }); });
    baueBlaetter();
    gibOeffner();
}

// The sheets follow only `felderGeaendert`, so each field change here goes through this method or
// emits the signal itself.
void Kontenblaetter::aendere(const std::function<void(Felder&)>& aenderung)
{
    aenderung(m_felder);
    Q_EMIT felderGeaendert();
}

void Kontenblaetter::gibOeffner()
{
    Hauptzustand::Kontenblattoeffner o;
    o.kontoAnlegen
        = [this](const QString& kontoart) { aendere([&](Felder& f) { f.kontoAnlegen = Kontovorgabe { kontoart }; }); };
    o.bankEinrichten = [this] { aendere([](Felder& f) { f.showingWizard = true; }); };
    // The name typed for the previous group is cleared, so the sheet starts empty. The parent
    // stays in the field until the sheet is confirmed.
    o.gruppeAnlegen = [this](const std::optional<QString>& eltern) {
        aendere([&](Felder& f) {
            f.neuerGruppenname.clear();
            f.neueGruppeIn = eltern;
            f.zeigtGruppeAnlegen = true;
        });
    };
    // A PayPal account gets the PayPal access sheet, and any other fetchable account opens the
    // wizard to renew its login. Every other account opens nothing.
    o.zugangsdaten = [this](const BankAccount& k) {
        if (k.istPayPal())
            frageZugang(k);
        else if (k.istAbrufbar()) // an offline or closed account has no login
            aendere([&](Felder& f) { f.zugangErneuern = k; });
    };
    o.kontoEntfernen = [this](const BankAccount& k) { aendere([&](Felder& f) { f.kontoZumEntfernen = k; }); };
    o.gruppeEntfernen = [this](const AccountGroup& g) { aendere([&](Felder& f) { f.gruppeZumEntfernen = g; }); };
    o.bearbeiten.onEditAccount
        = [this](const BankAccount& k) { aendere([&](Felder& f) { f.kontoZumBearbeiten = k; }); };
    o.bearbeiten.onEditGroup
        = [this](const AccountGroup& g) { aendere([&](Felder& f) { f.gruppeZumBearbeiten = g; }); };
    o.bearbeiten.onClearAccount = [this](const BankAccount& k) { aendere([&](Felder& f) { f.kontoZumLeeren = k; }); };
    m_zustand.setzeKontenblattoeffner(std::move(o));
}

void Kontenblaetter::frageZugang(const BankAccount& konto)
{
    aendere([&](Felder& f) { f.paypalZugangFuer = konto; });
}

void Kontenblaetter::leerenBestaetigt()
{
    // The field is taken out and the change announced before the store is called. The question
    // closes, and a second confirmation finds an empty field and deletes nothing.
    const auto konto = std::exchange(m_felder.kontoZumLeeren, std::nullopt);
    Q_EMIT felderGeaendert();
    if (konto)
        m_store.deletePostings(konto->id);
}

void Kontenblaetter::kontoEntfernenBestaetigt()
{
    const auto konto = std::exchange(m_felder.kontoZumEntfernen, std::nullopt);
    Q_EMIT felderGeaendert();
    if (konto)
        m_store.entferneKonto(konto->id);
}

void Kontenblaetter::gruppeEntfernenBestaetigt()
{
    const auto gruppe = std::exchange(m_felder.gruppeZumEntfernen, std::nullopt);
    Q_EMIT felderGeaendert();
    if (gruppe)
        m_store.entferneGruppe(gruppe->id);
}

void Kontenblaetter::gruppeAnlegenBestaetigt(const QString& name)
{
    // Blanks and tabs at both ends go; line breaks are no blanks here.
    const QString getrimmt = Suchtext::ohneBlanks(name).toString();
    // The untrimmed name stays in the field, while the parent is taken out as the sheet closes.
    // For example, "  Haushalt\t" creates "Haushalt", and "   " only closes the sheet.
    std::optional<QString> eltern;
    aendere([&](Felder& f) {
        f.neuerGruppenname = name;
        eltern = std::exchange(f.neueGruppeIn, std::nullopt);
        f.zeigtGruppeAnlegen = false;
    });
    if (!getrimmt.isEmpty())
        m_store.legeGruppe(getrimmt, eltern);
}

void Kontenblaetter::baueBlaetter()
{
    using F = Felder;
    // `leere` turns a field change into a closing callback that applies it through `aendere`, so
    // closing a sheet always notifies the sheets.
    auto leere = [this](std::function<void(F&)> aenderung) { return [this, aenderung] { aendere(aenderung); }; };
    const Felder* f = &m_felder;
    // Each sheet follows the fields here.
    const auto blatt = m_bereich.blattbauer(this, &Kontenblaetter::felderGeaendert);

    blatt(
        QStringLiteral("umsaetzeLoeschen"), [f] { return f->kontoZumLeeren.has_value(); },
        leere([](F& x) { x.kontoZumLeeren.reset(); }),
        [this, f](QWidget& eltern) {
            // The title falls back to an empty name when the field is unset, so building it never
            // reads an empty optional.
            return Rueckfragen::frage(eltern,
                QStringLiteral("Umsätze von „") + (f->kontoZumLeeren ? f->kontoZumLeeren->displayName : QString())
                    + QStringLiteral("“ löschen?"),
                Hauptzustand::umsaetzeLoeschenText(f->kontoZumLeeren), QStringLiteral("Löschen"),
                [this] { leerenBestaetigt(); });
        });
    blatt(
        QStringLiteral("kontoEntfernen"), [f] { return f->kontoZumEntfernen.has_value(); },
        leere([](F& x) { x.kontoZumEntfernen.reset(); }),
        [this, f](QWidget& eltern) {
            return Rueckfragen::frage(eltern,
                QStringLiteral("Konto „") + (f->kontoZumEntfernen ? f->kontoZumEntfernen->displayName : QString())
                    + QStringLiteral("“ entfernen?"),
                Hauptzustand::kontoEntfernenText(f->kontoZumEntfernen), QStringLiteral("Entfernen"),
                [this] { kontoEntfernenBestaetigt(); });
        });
    blatt(
        QStringLiteral("gruppeEntfernen"), [f] { return f->gruppeZumEntfernen.has_value(); },
        leere([](F& x) { x.gruppeZumEntfernen.reset(); }),
        [this, f](QWidget& eltern) {
            return Rueckfragen::frage(eltern,
                QStringLiteral("Bereich „") + (f->gruppeZumEntfernen ? f->gruppeZumEntfernen->name : QString())
                    + QStringLiteral("“ entfernen?"),
                Hauptzustand::gruppeEntfernenText(f->gruppeZumEntfernen), QStringLiteral("Entfernen"),
                [this] { gruppeEntfernenBestaetigt(); });
        });
    blatt(
        QStringLiteral("gruppeAnlegen"), [f] { return f->zeigtGruppeAnlegen; },
        leere([](F& x) { x.zeigtGruppeAnlegen = false; }),
        [this, f](QWidget& eltern) {
            return Rueckfragen::namensfrage(eltern,
                { .titel = QStringLiteral("Kontengruppe hinzufügen"),
                    .text = Hauptzustand::gruppeAnlegenText(f->neueGruppeIn, m_store.root()),
                    .name = f->neuerGruppenname,
                    .knopf = QStringLiteral("Anlegen"),
                    .knopfName = QStringLiteral("anlegen") },
                [this](const QString& name) { gruppeAnlegenBestaetigt(name); });
        });

    // The editors' sheets come from factories of later parts of the program.
    auto schliessen = [leere](std::function<void(F&)> aenderung) { return leere(std::move(aenderung)); };
    blatt(
        QStringLiteral("kontoAnlegen"), [f] { return f->kontoAnlegen.has_value(); },
        leere([](F& x) { x.kontoAnlegen.reset(); }),
        [this, f, schliessen](QWidget& eltern) -> QDialog* {
            // No sheet is built without a factory or without the request that carries the preset
            // account kind.
            if (!m_fabriken.kontoAnlegen || !f->kontoAnlegen)
                return nullptr;
            // The sheet is offered the names of the groups directly under the store's root.
            QStringList gruppen;
            for (const AccountGroup& g : m_store.root().groups)
                gruppen.append(g.name);
            // The add callback can outlive this object, so it checks `selbst` both before calling
            // the store and again when the store reports back.
            QPointer<Kontenblaetter> selbst(this);
            auto anlegen = [selbst](const BankAccount& konto, const QString& gruppe) {
                if (!selbst)
                    return;
                nachErfolg(selbst->m_store.lege(konto, gruppe), selbst.data(),
                    [selbst, konto](const std::optional<QString>& fehler) {
                        if (!selbst)
                            return;
                        // A failure is reported under "Nicht angelegt". A new PayPal account goes
                        // straight on to asking for its access.
                        if (fehler)
                            selbst->m_zustand.melde(QStringLiteral("Nicht angelegt"), *fehler);
                        else if (konto.istPayPal())
                            selbst->frageZugang(konto);
                    });
            };
            return m_fabriken.kontoAnlegen(eltern, gruppen, f->kontoAnlegen->kontoart, m_store.accounts(), anlegen,
                schliessen([](F& x) { x.kontoAnlegen.reset(); }));
        });
    // The PayPal access, asked for from the account menus and by a fetch that lacks it.
    auto leereZugang = leere([](F& x) { x.paypalZugangFuer.reset(); });
    blatt(
        QStringLiteral("paypalZugang"), [f] { return f->paypalZugangFuer.has_value(); }, leereZugang,
        [this, f, leereZugang](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.paypalZugang || !f->paypalZugangFuer)
                return nullptr;
            // The account is copied so the save callback keeps it after the field has been
            // cleared.
            const BankAccount konto = *f->paypalZugangFuer;
            return m_fabriken.paypalZugang(
                eltern, konto.displayName, PayPalZugang::lies(konto.id, *m_schluesselbund),
                [this, konto](const PayPal::Zugang& zugang) { sichereZugang(konto, zugang); }, leereZugang);
        });
    blatt(
        QStringLiteral("gruppeBearbeiten"), [f] { return f->gruppeZumBearbeiten.has_value(); },
        leere([](F& x) { x.gruppeZumBearbeiten.reset(); }),
        [this, f, schliessen](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.gruppeBearbeiten || !f->gruppeZumBearbeiten)
                return nullptr;
            return m_fabriken.gruppeBearbeiten(
                eltern, *f->gruppeZumBearbeiten, [this](const AccountGroup& g) { return m_store.updateGroup(g); },
                schliessen([](F& x) { x.gruppeZumBearbeiten.reset(); }));
        });
    blatt(
        QStringLiteral("kontoBearbeiten"), [f] { return f->kontoZumBearbeiten.has_value(); },
        leere([](F& x) { x.kontoZumBearbeiten.reset(); }),
        [this, f, schliessen](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.kontoBearbeiten || !f->kontoZumBearbeiten)
                return nullptr;
            // The edited fields go onto the account as stored when saving, not the copy taken
            // here: a fetch merged while the sheet is open keeps what it brought.
            const QString id = f->kontoZumBearbeiten->id;
            return m_fabriken.kontoBearbeiten(
                eltern, *f->kontoZumBearbeiten,
                [this, id](const Kontoeinstellungen& e) { return m_store.updateAccountSettings(id, e); },
                schliessen([](F& x) { x.kontoZumBearbeiten.reset(); }));
        });
    // The wizard serves both setting up a bank and renewing a login, so it shows while either
    // field is set, and closing clears both.
    blatt(
        QStringLiteral("bankassistent"), [f] { return f->showingWizard || f->zugangErneuern.has_value(); },
        leere([](F& x) {
            x.showingWizard = false;
            x.zugangErneuern.reset();
        }),
        [this, f, schliessen](QWidget& eltern) -> QDialog* {
            // The wizard's dialogue asks through the one prompt, which a running action holds.
            Bankaktionen* bank = m_zustand.bank();
            // With no factory, no bank actions, or `weigere()` returning true, no wizard is built
            // while the fields stay set.
            if (!m_fabriken.bankassistent || !bank || bank->weigere())
                return nullptr;
            // "Zugangsdaten bearbeiten …": the login the account is fetched with is renewed.
            std::optional<Bankzugang> bisher;
            // Only when renewing is the stored access looked up, using the keychain and the
            // settings. Otherwise `bisher` stays empty and the factory sets up a new bank.
            if (f->zugangErneuern) {
                FinTSDienst::Umgebung umgebung;
                umgebung.schluesselbund = m_schluesselbund;
                umgebung.einstellungen = &m_bereich.einstellungen();
                bisher = FinTSDienst::zugangFuer(*f->zugangErneuern, umgebung);
            }
            QPointer<Kontenblaetter> selbst(this);
            // `erneuert` records, when the sheet is built, whether it was opened to renew a login.
            auto fertig = [selbst, erneuert = bisher.has_value()](const BankEinrichtung& einrichtung) {
                if (!selbst)
                    return;
                // The sheet closes first; the take-over runs with the window back to normal.
                selbst->aendere([](F& x) {
                    x.showingWizard = false;
                    x.zugangErneuern.reset();
                });
                // The zero-delay timer runs the take-over only after the current event has been
                // handled, so the sheet has closed by then.
                QTimer::singleShot(0, selbst.data(), [selbst, einrichtung, erneuert] {
                    if (!selbst)
                        return;
                    // A renewal that brought no accounts only confirms that the login is stored.
                    // Every other result goes to the bank actions, if they still exist at that
                    // moment.
                    if (erneuert && einrichtung.konten.isEmpty()) {
                        selbst->m_zustand.melde(QStringLiteral("Zugangsdaten erneuert"),
                            QStringLiteral("Die Zugangsdaten für „")
                                + einrichtung.zugang.institut.value_or(einrichtung.bank.name)
                                + QStringLiteral("“ sind im Schlüsselbund hinterlegt."));
                    } else if (Bankaktionen* bank = selbst->m_zustand.bank()) {
                        bank->uebernehme(einrichtung);
                    }
                });
            };
            return m_fabriken.bankassistent(eltern, AppConfig::fintsProductID(), bank->tan(), m_store.accounts(),
                bisher, fertig, schliessen([](F& x) {
                    x.showingWizard = false;
                    x.zugangErneuern.reset();
                }));
        });
}

void Kontenblaetter::sichereZugang(const BankAccount& konto, const PayPal::Zugang& zugang)
{
    // A keychain error is shown under "Nicht gesichert", and no fetch follows.
    try {
        PayPalZugang::sichere(zugang, konto.id, *m_schluesselbund);
    } catch (const UserError& fehler) {
        m_zustand.melde(QStringLiteral("Nicht gesichert"), fehler.text());
        return;
    }
    // The sheet closes first; the fetch of the account follows a moment later.
    QPointer<Kontenblaetter> selbst(this);
    // The fetch waits 400 ms so the sheet can close. It is skipped if this object has been
    // destroyed by then.
    QTimer::singleShot(400, this, [selbst, konto] {
        if (selbst)
            selbst->m_zustand.aktualisiere({ konto });
    });
}

} // namespace pq

#include "moc_Kontenblaetter.cpp"
