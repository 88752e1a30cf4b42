/*
 * Keeps the log window's view over a `Protokoll`. `lade` lists the day files and picks the chosen
 * one, `leseDatei` reads its text, and `geaendert` is emitted after the state is refreshed.
 * Switching the log and deleting it go through the `Protokoll` and then list again, so the view
 * matches the folder after each action.
 */
#include "app/ProtokollModell.h"

#include "model/Lokalisierung.h"
#include "platform/Dateien.h"
#include "platform/Protokoll.h"
#include "platform/Uebernimm.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace pq {

ProtokollModell::ProtokollModell(Protokoll& protokoll, QObject* parent)
    : QObject(parent)
    , m_protokoll(protokoll)
    , m_aktiv(protokoll.aktiv())
{
}

void ProtokollModell::lade()
{
    m_dateien = m_protokoll.dateien();
    // Keeps the chosen file while it is still listed; otherwise it takes the first listed file, or
    // none when the list is empty.
    if (!m_gewaehlt || !m_dateien.contains(*m_gewaehlt))
        m_gewaehlt = m_dateien.isEmpty() ? std::nullopt : std::optional<QString>(m_dateien.first());
    leseDatei();
    Q_EMIT geaendert();
}

void ProtokollModell::waehle(const std::optional<QString>& datei)
{
    // The same choice again: no reading and no signal.
    if (!uebernimm(m_gewaehlt, datei))
        return;
    leseDatei();
    Q_EMIT geaendert();
}

void ProtokollModell::leseDatei()
{
    // Cleared first, so a missing, unreadable or non-UTF-8 file shows as empty text.
    m_inhalt.clear();
    if (!m_gewaehlt || !QFileInfo(*m_gewaehlt).isFile())
        return;
    QByteArray roh;
    try {
        roh = Dateien::lies(*m_gewaehlt, hoechstenBytes);
    } catch (const DateiFehler&) {
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(roh);
    // A file that is not UTF-8 shows as empty rather than with replacement characters.
    if (!utf8.hasError())
        m_inhalt = std::move(text);
}

void ProtokollModell::setzeAktiv(bool aktiv)
{
    if (!uebernimm(m_aktiv, aktiv))
        return;
    const QString start = QStringLiteral("Start");
    // When switching on, the log is on before its note is written; when switching off, the note is
    // written before the switch. Each note is written while the log is on.
    if (aktiv) {
        m_protokoll.setzeAktiv(true);
        m_protokoll.schreibe(QStringLiteral("Protokoll eingeschaltet"), start);
    } else {
        m_protokoll.schreibe(QStringLiteral("Protokoll ausgeschaltet"), start);
        m_protokoll.setzeAktiv(false);
    }
    lade();
}

void ProtokollModell::loescheAlle()
{
    m_protokoll.leeren();
    lade();
}

void ProtokollModell::sichere(const QString& ziel) const
{
    Dateien::schreibeAtomar(ziel, m_inhalt.toUtf8());
}

QString ProtokollModell::tagestitel(const QString& datei)
{
    const QString name = QFileInfo(datei).fileName();
    const auto tag = Protokoll::datum(name);
    if (!tag)
        return name;
    // Always formatted with the German locale, whatever the system's locale is.
    return Lokalisierung::datum(tag->date(), QStringLiteral("EEEEdMMMMyyyy"), QStringLiteral("de_DE"));
}

QString ProtokollModell::leerTitel(bool aktiv)
{
    return aktiv ? QStringLiteral("Noch nichts mitgeschrieben.")
                 : QStringLiteral("Das Mitschreiben ist ausgeschaltet.");
}

QString ProtokollModell::leerText(bool aktiv)
{
    return aktiv ? QStringLiteral("Beim nächsten Abruf bei der Bank füllt sich diese Liste.")
                 : QStringLiteral("Schalte es oben ein und rufe noch einmal bei der Bank ab. Danach steht hier, was "
                                  "zwischen Pennyquill und der Bank gelaufen ist.");
}

} // namespace pq

#include "moc_ProtokollModell.cpp"
