/*
 * Wires the export sheet and the two report sheets into the split view and turns what they hand
 * back into a saved file or a printout. Each sheet is built by an injected factory and opens or
 * closes with a UIState flag. Its callbacks write the shared Felder only through aendere, which
 * emits felderGeaendert after each change. Export and report output both end in sichereSpaeter,
 * which opens the save panel on a later event-loop turn and checks again that the store is still
 * unlocked. A lock resets every field except the export format.
 */
#include "ui/main/Ausgabesteuerung.h"

#include "app/Sperrhinweis.h"
#include "app/UIState.h"
#include "reports/KategorienDruck.h"
#include "reports/KontenDruck.h"
#include "store/AccountStore.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/main/Hauptbereich.h"
#include "ui/reports/Berichtsdruck.h"

#include <QPointer>
#include <QTimer>

namespace pq {

Ausgabesteuerung::Ausgabesteuerung(AccountStore& store, UIState& ui, Hauptbereich& bereich)
    : QObject(&bereich)
    , m_store(store)
    , m_ui(ui)
    , m_bereich(bereich)
    , m_zustand(bereich.zustand())
    , m_sichern(&Sichern::system())
{
    // A lock clears the choice and the report's name; the export format is the user's choice,
    // not data: it outlasts a lock as it outlasts the sheet.
    connect(&bereich, &Hauptbereich::wirdGesperrt, this, [this] {
        // The replacement starts from a default Felder, so exportKonten empties and berichtName
        // returns to its default; only exportFormat is copied over.
        aendere([](Felder& f) {
            Felder leer;
            leer.exportFormat = f.exportFormat;
            f = std::move(leer);
        });
    });
    baueBlaetter();
}

// The signal fires after every call, even when the lambda leaves the fields unchanged.
void Ausgabesteuerung::aendere(const std::function<void(Felder&)>& aenderung)
{
    aenderung(m_felder);
    Q_EMIT felderGeaendert();
}

void Ausgabesteuerung::baueBlaetter()
{
    using F = Felder;
    // A pointer to the member, captured by the factory lambda, so the sheet reads the fields as
    // they are when it is built, not as they are now.
    const Felder* f = &m_felder;
    // The chosen accounts live only while the sheet is open; the format stays.
    connect(&m_ui, &UIState::zeigeExportChanged, this, [this] {
        // Clears only on closing and only when something is chosen, so closing with an empty
        // choice emits no felderGeaendert.
        if (!m_ui.zeigeExport() && !m_felder.exportKonten.isEmpty())
            aendere([](F& x) { x.exportKonten.clear(); });
    });
    m_bereich.baueBlatt(
        QStringLiteral("export"), [this] { return m_ui.zeigeExport(); }, [this] { m_ui.setzeZeigeExport(false); },
        [this, f](QWidget& eltern) -> QDialog* {
            // With no factory set through setzeAusgabefabriken, no dialog is returned.
            if (!m_ausgabefabriken.exportieren)
                return nullptr;
            Exportbindung b;
            b.gewaehlt = f->exportKonten;
            b.format = f->exportFormat;
            // The setters go through aendere, so each change in the sheet reaches m_felder and
            // notifies at once; the capture by reference holds because aendere runs the lambda
            // before returning.
            b.setzeGewaehlt = [this](const QSet<QString>& k) { aendere([&](F& x) { x.exportKonten = k; }); };
            b.setzeFormat = [this](const Exportformat& e) { aendere([&](F& x) { x.exportFormat = e; }); };
            b.exportieren = [this] {
                // Closing the sheet empties the choice at once: take it first.
                const QSet<QString> konten = m_felder.exportKonten;
                const Exportformat format = m_felder.exportFormat;
                m_ui.setzeZeigeExport(false);
                exportVorbereiten(konten, format);
            };
            b.close = [this] { m_ui.setzeZeigeExport(false); };
            // The account selected in the split view, if any, becomes the sheet's preselection by
            // its id.
            const std::optional<BankAccount> konto = m_zustand.selectedAccount();
            return m_ausgabefabriken.exportieren(
                eltern, m_store.root(), konto ? std::optional(konto->id) : std::nullopt, std::move(b));
        })
        .folgt(&m_ui, &UIState::zeigeExportChanged);

    auto kontenZu = [this] { m_ui.setzeZeigeKontenbericht(false); };
    m_bereich
        .baueBlatt(
            QStringLiteral("kontenbericht"), [this] { return m_ui.zeigeKontenbericht(); }, kontenZu,
            [this, kontenZu](QWidget& eltern) -> QDialog* {
                if (!m_ausgabefabriken.kontenbericht)
                    return nullptr;
                return m_ausgabefabriken.kontenbericht(
                    eltern, m_store.root(),
                    [this, kontenZu](const Kontenbericht::Bericht& bericht, Berichtsausgabe ausgabe) {
                        // The sheet's flag is cleared before the output runs, and the save panel
                        // itself waits for a later event-loop turn.
                        kontenZu();
                        berichtAusgeben(bericht, ausgabe);
                    },
                    kontenZu);
            })
        .folgt(&m_ui, &UIState::zeigeKontenberichtChanged);

    auto kategorienZu = [this] { m_ui.setzeZeigeKategorienbericht(false); };
    m_bereich
        .baueBlatt(
            QStringLiteral("kategorienbericht"), [this] { return m_ui.zeigeKategorienbericht(); }, kategorienZu,
            [this, kategorienZu](QWidget& eltern) -> QDialog* {
                if (!m_ausgabefabriken.kategorienbericht)
                    return nullptr;
                return m_ausgabefabriken.kategorienbericht(
                    eltern, m_store.categories(), m_store.accounts(),
                    [this, kategorienZu](const Kategorienbericht::Bericht& bericht, Berichtsausgabe ausgabe) {
                        kategorienZu();
                        berichtAusgeben(bericht, ausgabe);
                    },
                    kategorienZu);
            })
        .folgt(&m_ui, &UIState::zeigeKategorienberichtChanged);
}

void Ausgabesteuerung::exportVorbereiten(const QSet<QString>& konten, const Exportformat& format)
{
    // In any phase but unlocked the request is dropped without a message.
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    // Built now, on this thread; with no account chosen the writer still makes a file.
    const QByteArray daten
        = Ausgabe::exportdaten(format, Ausgabe::gewaehlteKonten(m_store.accounts(), konten), m_store.categories());
    sichereSpaeter(daten, Ausgabe::exportname(), Ausgabe::dateityp(format));
}

void Ausgabesteuerung::sichereSpaeter(const QByteArray& daten, const QString& name, const Dateityp& typ)
{
    // After the action that closed the sheet has finished.
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    // Data, name and type are captured by value, so the deferred call needs nothing from the
    // caller once it runs.
    QPointer<Ausgabesteuerung> selbst(this);
    QTimer::singleShot(0, this, [selbst, daten, name, typ] {
        if (!selbst || !selbst->m_sichern)
            return;
        // Locked in the meantime: the data go unwritten, and the user hears of it.
        if (selbst->m_store.phase() != AccountStore::Phase::unlocked) {
            // The message names the file as the save panel would have offered it.
            selbst->m_zustand.melde(Sperrhinweis::titel(),
                QStringLiteral("„") + Sichern::dateiname(name, typ) + QStringLiteral("“ wurde nicht gesichert."));
            return;
        }
        // The panel opens over the window that holds the split view.
        selbst->m_sichern->zeige(*selbst->m_bereich.window(), daten, name, typ);
    });
}

void Ausgabesteuerung::zeigeSichern(const QByteArray& daten, const Dateityp& typ)
{
    // gibAus stores the report's title in berichtName just before it calls this, so a report is
    // offered under its own title.
    sichereSpaeter(daten, m_felder.berichtName, typ);
}

template <class Bericht>
void Ausgabesteuerung::gibAus(const Bericht& bericht, Berichtsausgabe ausgabe,
    const std::function<void(const Bericht&)>& drucken,
    const std::function<std::optional<QByteArray>(const Bericht&)>& pdf,
    const std::function<QString(const Bericht&)>& csv)
{
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    // The title is stored before the branch, so printing also changes berichtName and notifies.
    aendere([&](Felder& x) { x.berichtName = bericht.titel; });
    switch (ausgabe) {
    case Berichtsausgabe::drucken:
        // berichtAusgeben always passes a print function, falling back to the report's default
        // printer.
        if (drucken)
            drucken(bericht);
        return;
    case Berichtsausgabe::pdf:
        // A PDF that cannot be made ends the output without a message.
        if (const std::optional<QByteArray> daten = pdf(bericht))
            zeigeSichern(*daten, Dateityp::pdf());
        return;
    case Berichtsausgabe::csv:
        // The CSV text is encoded as UTF-8 before it is offered.
        zeigeSichern(csv(bericht).toUtf8(), Dateityp::csv());
        return;
    }
}

void Ausgabesteuerung::berichtAusgeben(const Kontenbericht::Bericht& bericht, Berichtsausgabe ausgabe)
{
    // A print function set through setzeBerichtsdrucker takes precedence over
    // KontenDruck::drucken; PDF and CSV have no such override.
    gibAus<Kontenbericht::Bericht>(bericht, ausgabe,
        m_drucker.konten ? m_drucker.konten : std::function<void(const Kontenbericht::Bericht&)>(&KontenDruck::drucken),
        &KontenDruck::pdf, &Kontenbericht::csv);
}

void Ausgabesteuerung::berichtAusgeben(const Kategorienbericht::Bericht& bericht, Berichtsausgabe ausgabe)
{
    // The same choice as for the account report, with the category report's printer, PDF and CSV
    // functions.
    gibAus<Kategorienbericht::Bericht>(bericht, ausgabe,
        m_drucker.kategorien ? m_drucker.kategorien
                             : std::function<void(const Kategorienbericht::Bericht&)>(&KategorienDruck::drucken),
        &KategorienDruck::pdf, &Kategorienbericht::csv);
}

} // namespace pq

#include "moc_Ausgabesteuerung.cpp"
