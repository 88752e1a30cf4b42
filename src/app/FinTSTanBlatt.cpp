/*
 * Turns what a FinTS dialog asks of the user (a TAN, an approval in an app, confirming a payee
 * name check, a PIN) into prompts for the TAN coordinator, and hands the answers back to the bank
 * job. Static helpers build each prompt's text and optional picture from the bank's challenge
 * data, and a prefix with the bank and the operation heads each prompt. The asking methods block
 * on the answer object with the job's stop token and give a negative default when stopped or when
 * the coordinator is gone.
 */
#include "app/FinTSTanBlatt.h"

#include "fints/message/FinTSTan.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pq {

FinTSTanBlatt::FinTSTanBlatt(TanCoordinator* vermittler, QString vorgang, QString bank)
    : m_vermittler(vermittler)
    , m_vorgang(std::move(vorgang))
    , m_bank(std::move(bank))
{
}

void FinTSTanBlatt::fuerBank(const QString& institut)
{
    // An empty name leaves the bank given to the constructor in place.
    if (!institut.isEmpty())
        m_bank = institut;
}

QString FinTSTanBlatt::anlass(const QString& bank, const QString& vorgang)
{
    if (bank.isEmpty())
        return vorgang;
    if (vorgang.isEmpty())
        return bank;
    // With bank "B" and operation "V" the result is "B – V"; with both empty it is an empty
    // string.
    return bank + u" – "_s + vorgang;
}

QString FinTSTanBlatt::anlass() const
{
    return anlass(m_bank, m_vorgang);
}

QString FinTSTanBlatt::text(
    const FinTS::TanAufforderung& aufforderung, const std::optional<FinTS::TanVerfahren>& verfahren)
{
    // The challenge is used only when it is present, non-empty and not the no-challenge marker;
    // otherwise a generic sentence follows, naming the method if one is known.
    if (aufforderung.challenge && !aufforderung.challenge->isEmpty()
        && *aufforderung.challenge != FinTS::keineChallenge)
        return *aufforderung.challenge;
    if (!verfahren)
        return u"Die Bank verlangt eine Freigabe."_s;
    return u"Die Bank verlangt eine Freigabe über "_s + verfahren->name + u'.';
}

TanRequest::EnterTAN FinTSTanBlatt::anzeige(
    const FinTS::TanAufforderung& aufforderung, const std::optional<FinTS::TanVerfahren>& verfahren)
{
    // A picture carried inside the challenge text is shown as a picture, with the rest as text.
    if (aufforderung.challenge) {
        if (std::optional<FinTS::ChallengeMitBild> mitBild = FinTS::challengeMitBild(*aufforderung.challenge)) {
            // A copy with the picture's remaining text as challenge runs through the same checks,
            // so a picture with no text beside it still gets the generic sentence.
            FinTS::TanAufforderung ohneBild = aufforderung;
            ohneBild.challenge = mitBild->text;
            return { text(ohneBild, verfahren), mitBild->code.bild };
        }
    }
    // The HHD_UC data is looked at only when the challenge carried no picture; if it yields no
    // matrix code, the prompt is text only.
    std::optional<QByteArray> bild;
    if (aufforderung.challengeHHDUC) {
        if (std::optional<FinTS::MatrixCode> code = FinTS::matrixCode(*aufforderung.challengeHHDUC))
            bild = code->bild;
    }
    return { text(aufforderung, verfahren), bild };
}

std::optional<QString> FinTSTanBlatt::tanEingeben(const FinTS::TanAufforderung& aufforderung,
    const std::optional<FinTS::TanVerfahren>& verfahren, std::stop_token stopp)
{
    // A stopped job or a destroyed coordinator (the QPointer then reads null) gets no prompt at
    // all.
    if (stopp.stop_requested() || !m_vermittler)
        return std::nullopt;
    TanRequest::EnterTAN a = anzeige(aufforderung, verfahren);
    TextAntwort antwort = m_vermittler->frage(mitAnlass(TanRequest::enterTAN(std::move(a.text), std::move(a.bild))));
    // Blocks this job thread until the user answers; a stop ends the wait with nullopt, the same
    // result as the early return.
    return antwort->warte(stopp, std::nullopt);
}

void FinTSTanBlatt::freigabeAbwarten(const FinTS::TanAufforderung& aufforderung,
    const std::optional<FinTS::TanVerfahren>& verfahren, std::stop_token stopp)
{
    if (stopp.stop_requested() || !m_vermittler)
        return;
    TanRequest::EnterTAN a = anzeige(aufforderung, verfahren);
    m_vermittler->zeige(mitAnlass(TanRequest::approveInApp(std::move(a.text), std::move(a.bild))));
}

bool FinTSTanBlatt::namensabgleichBestaetigen(const FinTS::Namensabgleich& abgleich, std::stop_token stopp)
{
    if (stopp.stop_requested() || !m_vermittler)
        return false;
    // Without a result, the title says the payee was not checked, and the explanation still adds
    // its own sentences.
    const QString titel = abgleich.ergebnis ? FinTS::titel(*abgleich.ergebnis) : u"Empfänger nicht geprüft"_s;
    std::optional<QString> hinweis;
    if (abgleich.aufklaerungstext)
        hinweis = klartext(*abgleich.aufklaerungstext);
    JaNeinAntwort antwort
        = m_vermittler->frageJaNein(mitAnlass(TanRequest::empfaengerPruefen(titel, erklaerung(abgleich), hinweis)));
    return antwort->warte(stopp, false);
}

std::optional<QString> FinTSTanBlatt::pinEingeben(const QString& institut, std::stop_token stopp)
{
    if (stopp.stop_requested() || !m_vermittler)
        return std::nullopt;
    TextAntwort antwort = m_vermittler->frage(mitAnlass(TanRequest::pinEingeben(institut)));
    return antwort->warte(stopp, std::nullopt);
}

QString FinTSTanBlatt::erklaerung(const FinTS::Namensabgleich& abgleich)
{
    QStringList saetze;
    if (abgleich.abweichenderName && !abgleich.abweichenderName->isEmpty())
        saetze.append(u"Die Bank des Empfängers führt dieses Konto auf „"_s + *abgleich.abweichenderName + u"“."_s);
    using E = FinTS::Pruefergebnis;
    // A missing result is treated like a match, which here gives the sentence that no clear result
    // exists.
    switch (abgleich.ergebnis.value_or(E::uebereinstimmung)) {
    case E::naheDran:
        saetze.append(u"Der von Ihnen eingetippte Name weicht leicht ab."_s);
        break;
    case E::keineUebereinstimmung:
        saetze.append(u"Der von Ihnen eingetippte Name passt nicht zu diesem Konto."_s);
        break;
    case E::nichtMoeglich:
        saetze.append(
            u"Der Name ließ sich nicht prüfen – etwa weil die Bank des Empfängers außerhalb des SEPA-Raums liegt."_s);
        break;
    case E::ausstehend:
        saetze.append(u"Die Bank des Empfängers hat nicht rechtzeitig geantwortet."_s);
        break;
    case E::uebereinstimmung:
        saetze.append(u"Zum Empfänger liegt kein eindeutiges Prüfergebnis vor."_s);
        break;
    }
    // The bank's own reason follows the result sentence, and the warning that the transfer cannot
    // be called back always comes last.
    if (abgleich.grund && !abgleich.grund->isEmpty())
        saetze.append(*abgleich.grund);
    saetze.append(u"Wenn Sie fortfahren, wird die Überweisung ausgeführt. Zurückholen lässt sie sich dann nicht."_s);
    // Example: result naheDran with differing name N and no reason gives three sentences, the one
    // naming N, the slight-difference one and the warning, joined by single blanks.
    return saetze.join(u' ');
}

QString FinTSTanBlatt::klartext(const QString& text)
{
    // Opening and closing p, div and li tags and any br, with attributes and in any case, become
    // line breaks before the remaining tags are dropped; other tags such as ul vanish without a
    // break.
    static const QRegularExpression umbruch(
        u"<\\s*(br|/?p|/?div|/?li)\\b[^>]*>"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression marke(u"<[^>]*>"_s);
    static const QRegularExpression zahlzeichen(u"&#(x?)([0-9a-fA-F]{1,6});"_s);
    static const QRegularExpression leerzeilen(u"[ \\t]*\\n[ \\t\\n]*\\n[ \\t]*"_s);
    static const QRegularExpression zeilenrand(u"[ \\t]*\\n[ \\t]*"_s);
    QString ergebnis = text;
    ergebnis.replace(u"\r\n"_s, u"\n"_s);
    ergebnis.replace(umbruch, u"\n"_s);
    ergebnis.remove(marke);
    // Numeric references first, "&amp;" last, so that "&amp;lt;" stays the text "&lt;".
    QString entschluesselt;
    qsizetype lauf = 0;
    for (auto it = zahlzeichen.globalMatch(ergebnis); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        // Example: "&#x41;" and "&#65;" both give 65, the letter A; "&#6a;" does not parse in base
        // 10 and is dropped.
        const uint wert = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        entschluesselt += QStringView(ergebnis).sliced(lauf, m.capturedStart() - lauf);
        // The whole reference is removed when its value is a control below 0x20 (newline and tab
        // included), a surrogate, or past the last code point.
        if (ok && wert >= 0x20 && wert <= 0x10FFFF && (wert < 0xD800 || wert > 0xDFFF))
            entschluesselt += QString::fromUcs4(reinterpret_cast<const char32_t*>(&wert), 1);
        lauf = m.capturedEnd();
    }
    entschluesselt += QStringView(ergebnis).sliced(lauf);
    ergebnis = entschluesselt;
    // The no-break space becomes an ordinary blank here, so the line clean-up below can trim it.
    ergebnis.replace(u"&nbsp;"_s, u" "_s);
    ergebnis.replace(u"&lt;"_s, u"<"_s);
    ergebnis.replace(u"&gt;"_s, u">"_s);
    ergebnis.replace(u"&quot;"_s, u"\""_s);
    ergebnis.replace(u"&amp;"_s, u"&"_s);
    // Two or more line breaks, with the blanks and tabs around and between them, shrink to one
    // empty line: "a \n \n\n b" becomes "a\n\nb".
    ergebnis.replace(leerzeilen, u"\n\n"_s);
    // Then the blanks and tabs next to each remaining single break go, and trimmed() clears both
    // ends.
    ergebnis.replace(zeilenrand, u"\n"_s);
    return ergebnis.trimmed();
}

} // namespace pq
