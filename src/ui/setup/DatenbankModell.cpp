/*
 * Supplies the database tab's texts and state. The fixed help texts, the file's location, size and
 * time, the backup list, the lock warning and the sync hint are all computed on request from the
 * store, the file system and the settings. Four fields hold pending UI state: an error, a folder
 * awaiting the sync question, a backup awaiting confirmation, and the reset flag. Their setters
 * emit geaendert only when a value changes. Moving, returning to the standard place and restoring
 * run through the store's futures, and each one on ending reports its error and emits geaendert.
 */
#include "ui/setup/DatenbankModell.h"

#include "model/DayTitle.h"
#include "model/Lokalisierung.h"
#include "platform/Einstellungen.h"
#include "platform/Uebernimm.h"
#include "store/AccountStore.h"
#include "store/Datenbankort.h"
#include "store/Sicherungen.h"
#include "ui/common/Arbeitsplatz.h"

#include <QFileInfo>
#include <QLocale>
#include <QPointer>

namespace pq {

namespace {

// Opening sentence shared by both forms of the hint.
const QString sicher = QStringLiteral(
    "Die Datei ist mit AES-GCM verschlüsselt und wird vollständig oder gar nicht geschrieben – ein Synchronisierer "
    "kann also keine halbe Datei erwischen.");

} // namespace

DatenbankModell::DatenbankModell(
    Einstellungen& einstellungen, AccountStore& store, Arbeitsplatz& arbeitsplatz, QObject* parent)
    : QObject(parent)
    , m_einstellungen(einstellungen)
    , m_store(store)
    , m_arbeitsplatz(arbeitsplatz)
{
    // Forwards the store's content, phase and foreign-lock changes as geaendert, so the tab
    // repaints on any of them.
    for (auto signal : { &AccountStore::storeChanged, &AccountStore::phaseChanged, &AccountStore::fremdeSperreChanged })
        connect(&store, signal, this, &DatenbankModell::geaendert);
}

QString DatenbankModell::ordnerNachricht()
{
    return QStringLiteral("Ordner wählen, in dem die Datenbank künftig liegen soll.");
}

QString DatenbankModell::sicherungenText()
{
    return QStringLiteral(
        "Beim ersten Entsperren des Tages legt Pennyquill eine Kopie der Datenbank in den Ordner „Sicherungen“ daneben "
        "und behält die letzten sieben. Die Kopien sind genauso verschlüsselt wie die Datenbank – ohne das Passwort "
        "nützen sie niemandem.");
}

QString DatenbankModell::keineSicherungText()
{
    return QStringLiteral("Noch keine Sicherung. Die erste entsteht beim nächsten Entsperren.");
}

QString DatenbankModell::zuruecksetzenText()
{
    return QStringLiteral(
        "Leert die Datenbank vollständig – Konten, Umsätze, Kategorien, Vorlagen und Aufträge. Verlangt eine "
        "Bestätigung und das Datenbank-Passwort; der jetzige Stand wird vorher beiseitegelegt.");
}

QString DatenbankModell::beschriftung(const QString& sicherung, const QDateTime& jetzt)
{
    // Only the file name is matched. If Sicherungen::datum finds no day in it, the bare name is
    // shown: a path ending in a name with no day reads as just that name.
    const QString name = QFileInfo(sicherung).fileName();
    if (const auto tag = Sicherungen::datum(name))
        return DayTitle::text(*tag, jetzt);
    return name;
}

QString DatenbankModell::groesseText(qint64 bytes)
{
    // Uses decimal SI units with one decimal place in the current locale: 1500 bytes give 1.5 kB,
    // written 1,5 kB in a German locale.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString DatenbankModell::datei() const
{
    return m_store.datenbankDatei();
}

std::optional<DatenbankModell::Angaben> DatenbankModell::angaben() const
{
    const QFileInfo info(datei());
    // A missing path and a path that is not a regular file, such as a directory, both count as no
    // database.
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    const QDateTime geaendert = info.lastModified();
    // An invalid modification time is shown as a dash instead of a formatted date.
    return Angaben { groesseText(info.size()),
        geaendert.isValid() ? Lokalisierung::zeitpunktNachSkelett(geaendert, QStringLiteral("yMMMdjmm"))
                            : QStringLiteral("–") };
}

QString DatenbankModell::hinweis() const
{
    // Without a recognised service name, the hint only says the file can be moved anywhere. With
    // one, it names the service and warns against opening the file on two computers at once.
    const std::optional<QString> dienst = Datenbankort::dienst(datei()).name();
    if (!dienst)
        return sicher + QStringLiteral(" Sie lässt sich in einen beliebigen Ordner verlegen.");
    return sicher + QStringLiteral(" Sie liegt in ") + *dienst
        + QStringLiteral(". Öffnen Sie sie darum nie auf zwei Rechnern gleichzeitig: Die Datenbank ist eine einzige "
                         "verschlüsselte Datei, die kein Dienst zusammenführen kann. Pennyquill hinterlegt dazu eine "
                         "Sperrdatei im selben Ordner.");
}

QStringList DatenbankModell::sicherungen() const
{
    return m_store.sicherungen();
}

std::optional<QString> DatenbankModell::sperrwarnung() const
{
    const auto& sperre = m_store.fremdeSperre();
    // No foreign lock means no warning; otherwise the text names the other computer and the time
    // since which it has held the file.
    if (!sperre)
        return std::nullopt;
    return QStringLiteral("„") + sperre->rechner + QStringLiteral("“ hat diese Datenbank seit ")
        + Lokalisierung::zeitpunktNachSkelett(sperre->seit, QStringLiteral("dMMMjmm"))
        + QStringLiteral(" offen. Wird sie auf beiden Rechnern geändert, legt der Synchronisierer eine Konfliktkopie "
                         "an und eine Seite der Änderungen geht verloren.");
}

bool DatenbankModell::zurueckAnStandardortSichtbar() const
{
    // The button is offered only while the settings hold a folder chosen by the user.
    return Datenbankort::gewaehlterOrdner(m_einstellungen).has_value();
}

bool DatenbankModell::zuruecksetzenAktiv() const
{
    // Resetting is possible only in the unlocked phase.
    return m_store.phase() == AccountStore::Phase::unlocked;
}

QString DatenbankModell::syncNachricht() const
{
    // Falls back to a generic phrase when no folder awaits the question or when its service has no
    // name.
    const QString dienst
        = m_fragtNachSync ? Datenbankort::dienst(*m_fragtNachSync).name().value_or(QString()) : QString();
    return QStringLiteral("Der gewählte Ordner liegt in ")
        + (dienst.isEmpty() ? QStringLiteral("einem Synchronisierungsdienst") : dienst)
        + QStringLiteral(". Das geht – die Datei wird vollständig oder gar nicht geschrieben. Aber öffnen Sie die "
                         "Datenbank nie auf zwei Rechnern gleichzeitig: Sie ist eine einzige verschlüsselte Datei, "
                         "und ein Dienst kann zwei Fassungen davon nicht zusammenführen, sondern legt eine "
                         "Konfliktkopie an.");
}

QString DatenbankModell::zurueckholenNachricht() const
{
    // With no backup pending, the label part is empty.
    return QStringLiteral("Der Stand vom ") + (m_zumZurueckholen ? beschriftung(*m_zumZurueckholen) : QString())
        + QStringLiteral(
            " ersetzt die jetzige Datenbank. Alles, was danach gebucht wurde, ist dann nicht mehr da.\n\nDer jetzige "
            "Stand wird vorher als „vor-der-ruecksicherung.pqdb“ beiseitegelegt. Danach musst Du die Datenbank neu "
            "entsperren.");
}

void DatenbankModell::setzeFehler(const std::optional<QString>& text)
{
    // geaendert is emitted only when uebernimm reports that the stored value changed; the three
    // setters below follow the same rule.
    if (uebernimm(m_fehler, text))
        Q_EMIT geaendert();
}

void DatenbankModell::setzeFragtNachSync(const std::optional<QString>& ordner)
{
    if (uebernimm(m_fragtNachSync, ordner))
        Q_EMIT geaendert();
}

void DatenbankModell::setzeZumZurueckholen(const std::optional<QString>& sicherung)
{
    if (uebernimm(m_zumZurueckholen, sicherung))
        Q_EMIT geaendert();
}

void DatenbankModell::setzeZeigtZuruecksetzen(bool zeigen)
{
    if (uebernimm(m_zeigtZuruecksetzen, zeigen))
        Q_EMIT geaendert();
}

void DatenbankModell::zeigeDatei()
{
    // Does nothing while there is no database file.
    if (angaben())
        m_arbeitsplatz.zeigeImDateimanager(datei());
}

void DatenbankModell::zeigeSicherungsordner()
{
    // The backup folder is opened only once at least one backup is listed.
    if (!sicherungen().isEmpty())
        m_arbeitsplatz.zeigeImDateimanager(Sicherungen::ordner(datei()));
}

void DatenbankModell::ordnerGewaehlt(const std::optional<QString>& ordner)
{
    // A cancelled choice (no value) and an empty path are both ignored.
    if (!ordner || ordner->isEmpty())
        return;
    // A folder outside any sync service is moved into at once. Otherwise it is stored so the tab
    // asks first, and syncBestaetigt carries out the move.
    if (Datenbankort::dienst(*ordner).art == Datenbankort::Dienst::Art::keiner)
        verschiebe(*ordner);
    else
        setzeFragtNachSync(*ordner);
}

void DatenbankModell::syncBestaetigt()
{
    // The target is copied before the field is cleared, since clearing erases it. Clearing first
    // emits geaendert for the ended question before the move starts.
    const std::optional<QString> ziel = m_fragtNachSync;
    setzeFragtNachSync(std::nullopt);
    if (ziel)
        verschiebe(*ziel);
}

void DatenbankModell::verschiebe(const QString& nach)
{
    m_store.verschiebeDatenbank(nach).then(
        &m_store, [selbst = QPointer<DatenbankModell>(this)](const std::optional<QString>& fehler) {
            if (!selbst)
                return;
            // setzeFehler emits only when the error changes, so the explicit geaendert below is
            // what repaints after a successful move with no earlier error.
            selbst->setzeFehler(fehler);
            // The path, size, backups and hint follow the new place.
            Q_EMIT selbst->geaendert();
        });
}

void DatenbankModell::zurueckAnStandardort()
{
    m_store.datenbankZurueckAnStandardort().then(
        &m_store, [selbst = QPointer<DatenbankModell>(this)](const std::optional<QString>& fehler) {
            if (!selbst)
                return;
            // The extra geaendert below repaints even when the error stays the same, for example a
            // success following a success.
            selbst->setzeFehler(fehler);
            Q_EMIT selbst->geaendert();
        });
}

void DatenbankModell::zurueckholen()
{
    const std::optional<QString> sicherung = m_zumZurueckholen;
    // The pending backup is taken and cleared first; if none was pending, nothing is restored.
    setzeZumZurueckholen(std::nullopt);
    if (!sicherung)
        return;
    m_store.hole(*sicherung)
        .then(&m_store, [selbst = QPointer<DatenbankModell>(this)](const std::optional<QString>& fehler) {
            if (!selbst)
                return;
            selbst->setzeFehler(fehler);
            Q_EMIT selbst->geaendert();
        });
}

} // namespace pq

#include "moc_DatenbankModell.cpp"
