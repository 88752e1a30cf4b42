/*
 * Keeps the export sheet's state in one Eingaben value and sends every change through two private
 * paths, setzeFormat and setzeGewaehlt. Each returns early on an unchanged value, otherwise stores
 * it, hands it to the matching callback when one is set, and emits geaendert. The version pickers
 * and MT940 switches build a whole format of their kind and pass it on. erscheint fills an empty
 * choice, and exportieren and abbrechen only forward to their callbacks.
 */
#include "ui/exchange/ExportModell.h"

namespace pq {

ExportModell::ExportModell(Eingaben eingaben, QObject* parent)
    : QObject(parent)
    , m_e(std::move(eingaben))
{
}

void ExportModell::setzeFormat(const Format& format)
{
    // An equal format changes nothing: no callback runs and geaendert is not emitted.
    if (m_e.format == format)
        return;
    m_e.format = format;
    if (m_e.setzeFormat)
        m_e.setzeFormat(format);
    Q_EMIT geaendert();
}

void ExportModell::waehleArt(Format::Art art)
{
    setzeFormat(Format::mitArt(art));
}

Camt053Export::Fassung ExportModell::camtFassung() const
{
    return m_e.format.art == Format::Art::camt ? m_e.format.camt : Camt053Export::Fassung::zwei;
}

OFXExport::Fassung ExportModell::ofxFassung() const
{
    return m_e.format.art == Format::Art::ofx ? m_e.format.ofx : OFXExport::Fassung::eins;
}

void ExportModell::setzeCamtFassung(Camt053Export::Fassung fassung)
{
    // Choosing a camt version also switches the format to camt, starting from that kind's
    // defaults, so options of the previous kind are dropped.
    Format f = Format::mitArt(Format::Art::camt);
    f.camt = fassung;
    setzeFormat(f);
}

void ExportModell::setzeOfxFassung(OFXExport::Fassung fassung)
{
    Format f = Format::mitArt(Format::Art::ofx);
    f.ofx = fassung;
    setzeFormat(f);
}

void ExportModell::setzeBlzStattIBAN(bool an)
{
    Format f = Format::mitArt(Format::Art::mt940);
    // The current MT940 options are kept only while the format already is MT940, so turning one
    // switch on does not reset the other: Zwischensalden on, then BLZ on, leaves both on.
    if (m_e.format.art == Format::Art::mt940)
        f.mt940 = m_e.format.mt940;
    f.mt940.blzStattIBAN = an;
    setzeFormat(f);
}

void ExportModell::setzeZwischensalden(bool an)
{
    Format f = Format::mitArt(Format::Art::mt940);
    if (m_e.format.art == Format::Art::mt940)
        f.mt940 = m_e.format.mt940;
    f.mt940.zwischensalden = an;
    setzeFormat(f);
}

void ExportModell::setzeGewaehlt(const QSet<QString>& ids)
{
    if (m_e.gewaehlt == ids)
        return;
    m_e.gewaehlt = ids;
    if (m_e.setzeGewaehlt)
        m_e.setzeGewaehlt(ids);
    Q_EMIT geaendert();
}

void ExportModell::erscheint()
{
    // A choice left from an earlier showing is kept unchanged.
    if (!m_e.gewaehlt.isEmpty())
        return;
    if (m_e.vorauswahl) {
        setzeGewaehlt({ *m_e.vorauswahl });
        return;
    }
    QSet<QString> alle;
    for (const BankAccount& k : m_e.wurzel.allAccounts())
        alle.insert(k.id);
    setzeGewaehlt(alle);
}

qsizetype ExportModell::anzahl() const
{
    qsizetype n = 0;
    for (const BankAccount& k : m_e.wurzel.allAccounts()) {
        if (m_e.gewaehlt.contains(k.id))
            n += k.postings.size();
    }
    return n;
}

void ExportModell::exportieren()
{
    // With nothing chosen this does nothing, even when called directly.
    if (sichernAktiv() && m_e.exportieren)
        m_e.exportieren();
}

void ExportModell::abbrechen()
{
    if (m_e.close)
        m_e.close();
}

} // namespace pq

#include "moc_ExportModell.cpp"
