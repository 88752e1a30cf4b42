/*
 * Drives the MoneyMoney take-over. The model reads MoneyMoney's account list through a background
 * job, keeps the user's choice and date option, and builds the row and status texts. On starten it
 * packs the chosen indexes, known accounts and categories into an Auftrag and creates a
 * MoneyMoneyUebernahmeLauf. The run's worker reads each account through MoneyMoneyBruecke, and its
 * completion on the GUI thread hands the records to the uebernehmen callback. Progress and the
 * final text come back as signals, which the model stores in m_fortschritt and m_meldung before
 * emitting geaendert.
 */
#include "ui/exchange/MoneyMoneyUebernahmeModell.h"

#include "formats/files/MoneyMoneyBruecke.h"
#include "model/IBAN.h"
#include "platform/MoneyMoneyHost.h"
#include "platform/UserError.h"

#include <QFutureWatcher>
#include <QMetaObject>

namespace pq {

namespace MmuBruecke = MoneyMoneyBruecke;

// ---- one run

MoneyMoneyUebernahmeLauf::MoneyMoneyUebernahmeLauf(
    Auftrag auftrag, MoneyMoneyHost& host, Uebernehmen uebernehmen, QObject* eigner)
    : QObject(eigner)
    , m_uebernehmen(std::move(uebernehmen))
{
    // The completion callback holds a guarded pointer so that a run already destroyed is skipped.
    // The progress lambda uses the raw pointer as invokeMethod's context object.
    QPointer<MoneyMoneyUebernahmeLauf> selbst(this);
    auto* ziel = this;
    // The job runs lies with a stop token and hands its outcome to the completion lambda. host is
    // captured by reference, so it must outlive the run.
    m_auftrag = std::make_unique<Hintergrundauftrag<Gelesen>>(
        [auftrag = std::move(auftrag), &host, ziel](std::stop_token stopp) {
            return lies(
                auftrag, host,
                [ziel](const QString& text) {
                    // Queued to the run on the GUI thread; dropped with it should it go first.
                    QMetaObject::invokeMethod(
                        ziel, [ziel, text] { Q_EMIT ziel->fortschritt(text); }, Qt::QueuedConnection);
                },
                stopp);
        },
        this,
        [selbst](const Hintergrundauftrag<Gelesen>::Ausgang& ausgang) {
            if (!selbst)
                return;
            // A stopped read emits no fertig here and does not delete the run.
            if (ausgang.abgebrochen())
                return;
            try {
                // hole delivers the records or throws what the worker threw. A UserError shows its
                // own text, any other exception shows the general message, and the run then
                // deletes itself.
                selbst->gelesen(ausgang.hole());
            } catch (const std::exception& fehler) {
                const UserError* u = dynamic_cast<const UserError*>(&fehler);
                Q_EMIT selbst->fertig(u ? u->text() : QStringLiteral("Die Übernahme ist gescheitert."));
                selbst->deleteLater();
            }
        });
}

MoneyMoneyUebernahmeLauf::~MoneyMoneyUebernahmeLauf() = default;

// Accounts are read strictly in the order of gewaehlt. The stop token is checked only between
// accounts, so a read already under way finishes before Abgebrochen is thrown.
MoneyMoneyUebernahmeLauf::Gelesen MoneyMoneyUebernahmeLauf::lies(const Auftrag& auftrag, MoneyMoneyHost& host,
    const std::function<void(const QString&)>& fortschritt, std::stop_token stopp)
{
    Gelesen g;
    // This is a working copy that grows with each account, so every later read sees the categories
    // created by the earlier ones.
    QList<Category> kategorien = auftrag.kategorien;
    const qsizetype c = auftrag.gewaehlt.size();
    for (qsizetype p = 0; p < c; ++p) {
        if (stopp.stop_requested())
            throw Abgebrochen();
        const qsizetype index = auftrag.gewaehlt[p];
        const MmuBruecke::Eintrag& e = auftrag.eintraege[index];
        // Example: the second of three chosen accounts, named Giro, gives "Giro – 2 von 3 …".
        if (fortschritt)
            fortschritt(e.name + QStringLiteral(" – ") + QString::number(p + 1) + QStringLiteral(" von ")
                + QString::number(c) + QStringLiteral(" …"));
        QList<Wertpapier> wertpapiere;
        MmuBruecke::Ausbeute ausbeute;
        // A depot fails only when its holdings cannot be read; any other account fails when its
        // postings cannot be read. A failed entry's name goes to gescheitert and the loop moves
        // on.
        if (e.istDepot) {
            try {
                wertpapiere = MmuBruecke::depot(e.kennung, host);
            } catch (const MmuBruecke::Fehler&) {
                g.gescheitert.append(e.name);
                continue;
            }
            // A depot without readable postings is taken over with its holdings alone.
            try {
                ausbeute = MmuBruecke::umsaetze(e.kennung, auftrag.ab, kategorien, host);
            } catch (const MmuBruecke::Fehler&) {
                ausbeute = MmuBruecke::Ausbeute::leer();
            }
        } else {
            try {
                ausbeute = MmuBruecke::umsaetze(e.kennung, auftrag.ab, kategorien, host);
            } catch (const MmuBruecke::Fehler&) {
                g.gescheitert.append(e.name);
                continue;
            }
        }
        kategorien += ausbeute.neueKategorien;
        g.neueKategorien += ausbeute.neueKategorien;
        MoneyMoneyUebernahme u;
        u.kennung = e.kennung;
        u.name = e.name;
        u.iban = e.iban();
        u.gruppenweg = MmuBruecke::gruppenweg(index, auftrag.eintraege);
        u.saldo = e.saldo;
        u.waehrung = e.waehrung;
        u.art = e.art;
        // The target is the first known account whose normalized IBAN equals the entry's IBAN.
        // Without a match, ziel stays as constructed.
        if (const std::optional<QString> iban = u.iban) {
            for (const BankAccount& k : auftrag.konten) {
                if (k.iban && IBAN::normalized(*k.iban) == *iban) {
                    u.ziel = k.id;
                    break;
                }
            }
        }
        u.umsaetze = std::move(ausbeute.umsaetze);
        u.wertpapiere = std::move(wertpapiere);
        g.eintraege.append(std::move(u));
    }
    return g;
}

// Postings and created accounts come from the store's result, while securities and categories are
// counted from the read. Parts that are zero are left out. Example: 120, 3, 2 and 1 with Depot
// failed gives "120 Umsätze übernommen, 3 Wertpapiere, 2 Konten angelegt, 1 Kategorien – ohne
// Depot."
QString MoneyMoneyUebernahmeLauf::ergebnistext(const AccountStore::Uebernommen& ergebnis, const Gelesen& gelesen)
{
    QString text = QString::number(ergebnis.umsaetze) + QStringLiteral(" Umsätze übernommen");
    qsizetype wertpapiere = 0;
    for (const MoneyMoneyUebernahme& u : gelesen.eintraege)
        wertpapiere += u.wertpapiere.size();
    if (wertpapiere > 0)
        text += QStringLiteral(", ") + QString::number(wertpapiere) + QStringLiteral(" Wertpapiere");
    if (ergebnis.konten > 0)
        text += QStringLiteral(", ") + QString::number(ergebnis.konten) + QStringLiteral(" Konten angelegt");
    if (!gelesen.neueKategorien.isEmpty())
        text += QStringLiteral(", ") + QString::number(gelesen.neueKategorien.size()) + QStringLiteral(" Kategorien");
    if (!gelesen.gescheitert.isEmpty())
        text += QStringLiteral(" – ohne ") + gelesen.gescheitert.join(QStringLiteral(", "));
    return text + u'.';
}

void MoneyMoneyUebernahmeLauf::gelesen(Gelesen g)
{
    Q_EMIT fortschritt(QStringLiteral("Wird gespeichert …"));
    // Without a callback nothing is stored, and the text is built from a default-constructed
    // result.
    if (!m_uebernehmen) {
        Q_EMIT fertig(ergebnistext({}, g));
        deleteLater();
        return;
    }
    // The watcher is a child of the run and goes with it. It is connected before setFuture so that
    // a future which is already finished still signals.
    const QFuture<AccountStore::Uebernommen> zukunft = m_uebernehmen(g.eintraege, g.neueKategorien);
    auto* waechter = new QFutureWatcher<AccountStore::Uebernommen>(this);
    connect(waechter, &QFutureWatcherBase::finished, this, [this, waechter, g] {
        QString text;
        try {
            // result() rethrows an exception stored in the future; the catches below turn it into
            // the message.
            text = ergebnistext(waechter->result(), g);
        } catch (const UserError& fehler) {
            text = fehler.text();
        } catch (const std::exception&) {
            text = QStringLiteral("Die Übernahme ist gescheitert.");
        }
        Q_EMIT fertig(text);
        deleteLater();
    });
    waechter->setFuture(zukunft);
}

// ---- the sheet's state

MoneyMoneyUebernahmeModell::MoneyMoneyUebernahmeModell(Eingaben eingaben, QObject* parent)
    : QObject(parent)
    , m_e(std::move(eingaben))
    , m_host(m_e.host ? *m_e.host : MoneyMoneyHost::system())
    , m_ab(m_e.jetzt.addSecs(-94'608'000).date())
{
}

MoneyMoneyUebernahmeModell::~MoneyMoneyUebernahmeModell() = default;

void MoneyMoneyUebernahmeModell::lade()
{
    // Only one load runs at a time. laedt() stays true until the queued reset below, even while
    // geaendert is being handled.
    if (m_laden)
        return;
    MoneyMoneyHost* host = &m_host;
    m_laden = std::make_unique<Hintergrundauftrag<QList<MmuBruecke::Eintrag>>>(
        [host](std::stop_token) { return MmuBruecke::konten(*host); }, this,
        [this](const Hintergrundauftrag<QList<MmuBruecke::Eintrag>>::Ausgang& ausgang) {
            try {
                m_eintraege = ausgang.hole();
                m_gewaehlt.clear();
                // Every account is preselected, never a group, and a new load replaces the whole
                // choice.
                for (const MmuBruecke::Eintrag& e : waehlbar())
                    m_gewaehlt.insert(e.kennung);
                // An empty list becomes an error, so the view shows the message page instead of
                // the waiting page.
                if (m_eintraege.isEmpty())
                    m_fehler = QStringLiteral("MoneyMoney meldet keine Konten.");
            } catch (const UserError& fehler) {
                m_fehler = fehler.text();
            } catch (const std::exception&) {
                m_fehler = MmuBruecke::Fehler::leereAntwort().text();
            }
            // The job's object goes after this call has returned.
            QMetaObject::invokeMethod(this, [this] { m_laden.reset(); }, Qt::QueuedConnection);
            Q_EMIT geaendert();
        });
}

QList<MmuBruecke::Eintrag> MoneyMoneyUebernahmeModell::waehlbar() const
{
    QList<MmuBruecke::Eintrag> ergebnis;
    for (const MmuBruecke::Eintrag& e : m_eintraege) {
        if (!e.istGruppe)
            ergebnis.append(e);
    }
    return ergebnis;
}

std::optional<BankAccount> MoneyMoneyUebernahmeModell::ziel(const MmuBruecke::Eintrag& eintrag) const
{
    const std::optional<QString> iban = eintrag.iban();
    if (!iban)
        return std::nullopt;
    for (const BankAccount& k : m_e.konten) {
        if (k.iban && IBAN::normalized(*k.iban) == *iban)
            return k;
    }
    return std::nullopt;
}

// n counts every ticked account and k those without a matching existing account. Example: three
// ticked, one without a match, gives "2 in vorhandene Konten, 1 als neue Offline-Konten."
QString MoneyMoneyUebernahmeModell::hinweis() const
{
    const qsizetype n = m_gewaehlt.size();
    qsizetype k = 0;
    for (const MmuBruecke::Eintrag& e : waehlbar()) {
        if (m_gewaehlt.contains(e.kennung) && !ziel(e))
            ++k;
    }
    QStringList teile;
    if (n - k >= 1)
        teile.append(QString::number(n - k) + QStringLiteral(" in vorhandene Konten"));
    if (k >= 1)
        teile.append(QString::number(k) + QStringLiteral(" als neue Offline-Konten"));
    if (teile.isEmpty())
        return QStringLiteral("Nichts ausgewählt.");
    return teile.join(QStringLiteral(", ")) + u'.';
}

QString MoneyMoneyUebernahmeModell::status() const
{
    // A running take-over's progress wins over the last result, which wins over the choice hint.
    // Before the list arrives the line is empty.
    if (m_fortschritt)
        return *m_fortschritt;
    if (m_meldung)
        return *m_meldung;
    if (!m_eintraege.isEmpty())
        return hinweis();
    return {};
}

QString MoneyMoneyUebernahmeModell::detail(qsizetype index) const
{
    // The index must be valid for the full list, groups included. Example: "Girokonto · geht in
    // „Haushalt“ · Privat › Banken".
    const MmuBruecke::Eintrag& e = m_eintraege.at(index);
    if (e.istGruppe)
        return QStringLiteral("Gruppe");
    QStringList teile { e.art };
    if (const std::optional<BankAccount> z = ziel(e))
        teile.append(QStringLiteral("geht in „") + z->displayName + QStringLiteral("“"));
    else if (const std::optional<QString> iban = e.iban())
        teile.append(QStringLiteral("neues Konto, ") + IBAN::formatted(*iban));
    else
        teile.append(QStringLiteral("neues Konto"));
    const QStringList weg = MmuBruecke::gruppenweg(index, m_eintraege);
    if (!weg.isEmpty())
        teile.append(weg.join(QStringLiteral(" › ")));
    return teile.join(QStringLiteral(" · "));
}

void MoneyMoneyUebernahmeModell::setzeAngehakt(const QString& kennung, bool wert)
{
    const bool vorher = m_gewaehlt.contains(kennung);
    // Unchanged values emit nothing, so the view's resync cannot loop back here.
    if (vorher == wert)
        return;
    if (wert)
        m_gewaehlt.insert(kennung);
    else
        m_gewaehlt.remove(kennung);
    Q_EMIT geaendert();
}

void MoneyMoneyUebernahmeModell::setzeAlles(bool wert)
{
    if (m_alles == wert)
        return;
    m_alles = wert;
    Q_EMIT geaendert();
}

void MoneyMoneyUebernahmeModell::setzeAb(const QDate& tag)
{
    if (!tag.isValid() || m_ab == tag)
        return;
    m_ab = tag;
    Q_EMIT geaendert();
}

void MoneyMoneyUebernahmeModell::starten()
{
    if (!uebernehmenAktiv())
        return;
    m_laeuft = true;
    m_meldung.reset();
    MoneyMoneyUebernahmeLauf::Auftrag a;
    a.eintraege = m_eintraege;
    // These are indexes into the full list, so lies can still work out each entry's group path.
    for (qsizetype i = 0; i < m_eintraege.size(); ++i) {
        if (m_gewaehlt.contains(m_eintraege[i].kennung))
            a.gewaehlt.append(i);
    }
    a.konten = m_e.konten;
    a.kategorien = m_e.kategorien;
    // The start date counts from midnight. With "all postings", ab stays unset.
    if (!m_alles)
        a.ab = QDateTime(m_ab, QTime(0, 0));
    // Without an owner in Eingaben the model owns the run, so destroying the model destroys the
    // run. The connections use this as their context, so a run that outlives the model reports to
    // nobody.
    auto* lauf = new MoneyMoneyUebernahmeLauf(std::move(a), m_host, m_e.uebernehmen, m_e.eigner ? m_e.eigner : this);
    connect(lauf, &MoneyMoneyUebernahmeLauf::fortschritt, this, [this](const QString& text) {
        m_fortschritt = text;
        Q_EMIT geaendert();
    });
    connect(lauf, &MoneyMoneyUebernahmeLauf::fertig, this, [this](const QString& text) {
        m_fortschritt.reset();
        m_laeuft = false;
        m_meldung = text;
        Q_EMIT geaendert();
    });
    Q_EMIT geaendert();
}

void MoneyMoneyUebernahmeModell::schliessen()
{
    // Closing is left to the caller's callback; without one nothing happens. A running take-over
    // is not stopped.
    if (m_e.close)
        m_e.close();
}

} // namespace pq

#include "moc_MoneyMoneyUebernahmeModell.cpp"
