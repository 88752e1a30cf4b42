/*
 * Builds the SEPA order segments HKCCS, HKDSE, HKAUP and HKDME around an already finished pain
 * document. Each segment starts with the international account reference and carries the pain
 * bytes as a binary element after the descriptor text. HKAUP and HKDME add a sum group that
 * summenfeld builds through betragText, and HKDME also carries an optional single-booking flag.
 * painFassung reads the pain version out of a descriptor.
 */
#include "fints/message/FinTSSepaAuftraege.h"

#include "fints/message/FinTSLesen.h"

#include <QRegularExpression>

namespace pq::FinTS {

namespace {

// An absent sum leaves the element empty instead of sending zero. Otherwise amount and currency
// form one group, for example "1234,50" and EUR for 1234.5.
Element summenfeld(const std::optional<Decimal>& summe, const QString& waehrung)
{
    if (!summe)
        return Element::leer();
    return Element::gruppe({ betragText(*summe), waehrung });
}

} // namespace

Segment ueberweisung(
    int nummer, int version, const Kontobezug& konto, const QString& descriptor, const QByteArray& pain)
{
    return Lesen::segment(QStringLiteral("HKCCS"), nummer, version,
        { konto.international(), Element::text(descriptor), Element::binaer(pain) });
}

Segment lastschrift(int nummer, int version, const Kontobezug& konto, const QString& descriptor, const QByteArray& pain)
{
    return Lesen::segment(QStringLiteral("HKDSE"), nummer, version,
        { konto.international(), Element::text(descriptor), Element::binaer(pain) });
}

Segment auslandsueberweisung(int nummer, int version, const Kontobezug& konto, const QString& descriptor,
    const QByteArray& pain, const std::optional<Decimal>& summe, const QString& waehrung)
{
    return Lesen::segment(QStringLiteral("HKAUP"), nummer, version,
        { konto.international(), summenfeld(summe, waehrung), Element::text(descriptor), Element::binaer(pain) });
}

Segment sammellastschrift(int nummer, int version, const Kontobezug& konto, const QString& descriptor,
    const QByteArray& pain, const std::optional<Decimal>& summe, const QString& waehrung,
    std::optional<bool> einzelbuchung)
{
    // Three states: J, N, or an empty element when no choice is given.
    const Element einzeln
        = einzelbuchung ? Element::text(*einzelbuchung ? QStringLiteral("J") : QStringLiteral("N")) : Element::leer();
    return Lesen::segment(QStringLiteral("HKDME"), nummer, version,
        { konto.international(), summenfeld(summe, waehrung), einzeln, Element::text(descriptor),
            Element::binaer(pain) });
}

std::optional<QString> painFassung(const QString& descriptor)
{
    // Finds the first match anywhere in the descriptor; the dots are literal through [.]. A
    // descriptor ending in "xsd:pain.001.001.03" yields "pain.001.001.03", and text around the
    // match is dropped.
    static const QRegularExpression muster(QStringLiteral("pain[.]00[0-9][.]00[0-9][.]0[0-9]"));
    const QRegularExpressionMatch treffer = muster.match(descriptor);
    if (!treffer.hasMatch())
        return std::nullopt;
    return treffer.captured(0);
}

QString betragText(const Decimal& betrag)
{
    // abs() drops the sign and toFixed(2) gives two decimals, so -12.5 becomes "12,50" after the
    // separator swap.
    QString text = betrag.abs().toFixed(2);
    text.replace(u'.', u',');
    return text;
}

} // namespace pq::FinTS
