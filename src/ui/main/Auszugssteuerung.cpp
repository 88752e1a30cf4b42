/*
 * Runs the statement archive page in the split view's detail stack and the sheet of per-account
 * statement switches. The page is created on its first showing, reused after that, and rebuilt
 * when the Arbeitsplatz changes. Each showing refills it with the store's accounts, narrowed to
 * one account id when the choice asks for it. The sheet's visibility is the one field
 * zeigtAuszugseinstellungen, changed only through aendere; the felderGeaendert it emits is the
 * signal the sheet follows. A lock empties the page and resets the field.
 */
#include "ui/main/Auszugssteuerung.h"

#include "store/AccountStore.h"
#include "store/Kontoauszugsablage.h"
#include "ui/common/Arbeitsplatz.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/exchange/KontoauszuegeView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/sidebar/SidebarView.h"

#include <QDialog>
#include <QStackedWidget>

namespace pq {

Auszugssteuerung::Auszugssteuerung(AccountStore& store, Hauptbereich& bereich)
    : QObject(&bereich)
    , m_store(store)
    , m_bereich(bereich)
    , m_zustand(bereich.zustand())
    , m_arbeitsplatz(&Arbeitsplatz::system())
{
    using F = Felder;
    // The first action opens the settings sheet; the second passes the path that
    // Kontoauszugsablage::bereiteVor returns for the account and the program folder to the file
    // manager.
    bereich.seitenleiste()->setzeAuszugsaktionen([this] { aendere([](F& f) { f.zeigtAuszugseinstellungen = true; }); },
        [this](const std::optional<BankAccount>& konto) {
            m_arbeitsplatz->zeigeImDateimanager(Kontoauszugsablage::bereiteVor(konto, m_zustand.programmordner()));
        });
    bereich.setzeAuszugsseite([this](const Detailwahl& wahl) { zeigeAuszuege(wahl); });
    // A lock lets go of the accounts and files the page lists, as the other pages do.
    connect(&bereich, &Hauptbereich::wirdGesperrt, this, [this] {
        if (m_auszugsseite)
            m_auszugsseite->leere();
        aendere([](F& f) { f = {}; });
    });
    // Statements filed by a fetch show on the archive page at once.
    connect(&m_zustand, &Hauptzustand::auszuegeChanged, this, [this] {
        // Refreshes only while the page is the current detail widget; otherwise the next
        // zeigeAuszuege reads the store anyway.
        if (gezeigt())
            zeigeAuszuege(m_zustand.detailseite());
    });
    const F* f = &m_felder;
    bereich
        .baueBlatt(
            QStringLiteral("auszugseinstellungen"), [f] { return f->zeigtAuszugseinstellungen; },
            [this] { aendere([](F& x) { x.zeigtAuszugseinstellungen = false; }); },
            [this](QWidget& eltern) -> QDialog* {
                // With no factory set through setzeEinstellungsfabrik, the sheet opens nothing.
                if (!m_einstellungsfabrik)
                    return nullptr;
                return m_einstellungsfabrik(
                    eltern, m_store.accounts(), [this](const QString& id, bool wert) { setzeAuszugsabruf(id, wert); },
                    [this] { aendere([](F& x) { x.zeigtAuszugseinstellungen = false; }); });
            })
        .folgt(this, &Auszugssteuerung::felderGeaendert);
}

void Auszugssteuerung::aendere(const std::function<void(Felder&)>& aenderung)
{
    aenderung(m_felder);
    Q_EMIT felderGeaendert();
}

bool Auszugssteuerung::gezeigt() const
{
    // False before the first showing, and after verwendeArbeitsplatz has discarded the page.
    return m_auszugsseite && m_bereich.detail()->currentWidget() == m_auszugsseite;
}

void Auszugssteuerung::setzeAuszugsabruf(const QString& id, bool wert)
{
    // A linear search by id; the first match is copied, changed and written back through
    // updateAccount, and the loop stops there, so an unknown id changes nothing.
    for (const BankAccount& konto : m_store.accounts()) {
        if (konto.id != id)
            continue;
        BankAccount kopie = konto;
        kopie.holeKontoauszuege = wert;
        m_store.updateAccount(kopie);
        return;
    }
}

void Auszugssteuerung::verwendeArbeitsplatz(Arbeitsplatz& arbeitsplatz)
{
    m_arbeitsplatz = &arbeitsplatz;
    if (!m_auszugsseite)
        return;
    // The page is made anew with it when it shows next.
    const bool warGezeigt = gezeigt();
    // The old page holds the workplace it was built with, so it is deleted; deleting it also takes
    // it out of the stacked widget.
    delete m_auszugsseite;
    m_auszugsseite = nullptr;
    if (warGezeigt)
        zeigeAuszuege(m_zustand.detailseite());
}

void Auszugssteuerung::zeigeAuszuege(const Detailwahl& wahl)
{
    QStackedWidget* detail = m_bereich.detail();
    if (!m_auszugsseite) {
        KontoauszuegeView::Eingaben e;
        e.ordner = m_zustand.programmordner();
        e.arbeitsplatz = m_arbeitsplatz;
        e.einstellungen = [this] { aendere([](Felder& f) { f.zeigtAuszugseinstellungen = true; }); };
        m_auszugsseite = new KontoauszuegeView(std::move(e), detail);
        detail->addWidget(m_auszugsseite);
    }
    std::optional<QString> nurKonto;
    // Only the kontoauszuegeFuer choice narrows the list to wahl.id; any other choice lists the
    // statements of all accounts.
    if (wahl.seite == Detailwahl::Seite::kontoauszuegeFuer)
        nurKonto = wahl.id;
    // Folder and accounts are set on every showing, not only at creation, so a reused page picks
    // up changes.
    m_auszugsseite->setzeOrdner(m_zustand.programmordner());
    m_auszugsseite->setze(m_store.accounts(), nurKonto);
    detail->setCurrentWidget(m_auszugsseite);
}

} // namespace pq

#include "moc_Auszugssteuerung.cpp"
