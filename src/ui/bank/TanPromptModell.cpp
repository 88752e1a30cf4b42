/*
 * Turns one TanRequest into everything the prompt shows and answers. The constructor fixes the
 * kind once from the request's variant and decodes any picture once. Every text getter then
 * switches on that kind and reads the matching alternative with std::get, which cannot throw
 * because kind and request are both const and derived from each other. Typed input goes into
 * either the PIN or the TAN string and signals geaendert. Confirm, cancel, Return and Escape are
 * settled here per kind before the callbacks are called.
 */
#include "ui/bank/TanPromptModell.h"

#include "platform/Uebernimm.h"

#include <QBuffer>
#include <QImageReader>

namespace pq {

namespace {

// A visitor with one overload per alternative of `fall`; std::visit needs an overload for every
// alternative, so a new kind of request must be added here.
TanPromptModell::Art artVon(const TanRequest& request)
{
    using Art = TanPromptModell::Art;
    struct
    {
        Art operator()(const TanRequest::PinEingeben&) const { return Art::pinEingabe; }
        Art operator()(const TanRequest::EnterTAN&) const { return Art::eingabe; }
        Art operator()(const TanRequest::ApproveInApp&) const { return Art::warten; }
        Art operator()(const TanRequest::EmpfaengerPruefen&) const { return Art::empfaengerfrage; }
    } art;
    return std::visit(art, request.fall);
}

// Points into the request's own optional picture for the two kinds that can carry one, and is null
// for the PIN and the name check; the pointer is only valid while that request lives.
const std::optional<QByteArray>* bildDaten(const TanRequest& request)
{
    if (const auto* e = std::get_if<TanRequest::EnterTAN>(&request.fall))
        return &e->bild;
    if (const auto* w = std::get_if<TanRequest::ApproveInApp>(&request.fall))
        return &w->bild;
    return nullptr;
}

} // namespace

TanPromptModell::TanPromptModell(
    TanRequest request, std::function<void(const QString&)> submit, std::function<void()> cancel, QObject* parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_art(artVon(m_request))
    , m_submit(std::move(submit))
    , m_cancel(std::move(cancel))
{
    // Decodes only when the kind has a picture slot and the optional holds bytes; otherwise m_bild
    // stays a null QImage.
    if (const std::optional<QByteArray>* daten = bildDaten(m_request); daten && *daten)
        m_bild = dekodiere(**daten);
}

QImage TanPromptModell::dekodiere(const QByteArray& daten)
{
    if (daten.isEmpty())
        return {};
    // The header says how large the picture is before any pixel is decoded.
    QBuffer puffer;
    puffer.setData(daten);
    puffer.open(QIODevice::ReadOnly);
    // QImageReader reads only the header here; when the size cannot be read it is invalid, and the
    // bytes still go to fromData below.
    const QSize groesse = QImageReader(&puffer).size();
    // The qint64 product avoids int overflow: 50000 × 50000 is 2.5e9. Example: 5000 × 5000 is
    // 25,000,000, above 4096 × 4096 = 16,777,216, so no image.
    if (groesse.isValid() && qint64(groesse.width()) * groesse.height() > hoechstePixel)
        return {};
    // fromData returns a null image for bytes that are not a readable picture.
    return QImage::fromData(daten);
}

QString TanPromptModell::titel() const
{
    switch (m_art) {
    case Art::pinEingabe:
        return QStringLiteral("Anmeldung bei der Bank");
    case Art::eingabe:
    case Art::warten:
        return QStringLiteral("Zwei-Faktor-Authentifizierung");
    case Art::empfaengerfrage:
        return std::get<TanRequest::EmpfaengerPruefen>(m_request.fall).titel;
    }
    // Not reached for the four enumerators; it only satisfies a return on every path.
    return {};
}

QString TanPromptModell::pinText(const QString& institut)
{
    return QStringLiteral("Bitte gib die Onlinebanking-PIN für ") + institut + QStringLiteral(" ein.");
}

QString TanPromptModell::text() const
{
    switch (m_art) {
    case Art::pinEingabe:
        return pinText(std::get<TanRequest::PinEingeben>(m_request.fall).institut);
    case Art::eingabe: {
        const QString& text = std::get<TanRequest::EnterTAN>(m_request.fall).text;
        // An empty bank text falls back to the generic request.
        return text.isEmpty() ? QStringLiteral("Bitte gib die TAN ein.") : text;
    }
    case Art::warten: {
        const QString& text = std::get<TanRequest::ApproveInApp>(m_request.fall).text;
        return text.isEmpty()
            ? QStringLiteral("Bitte bestätige die Daten in der App deiner Bank, um die Anmeldung zu erlauben.")
            : text;
    }
    case Art::empfaengerfrage:
        return std::get<TanRequest::EmpfaengerPruefen>(m_request.fall).text;
    }
    return {};
}

QString TanPromptModell::hinweis() const
{
    switch (m_art) {
    case Art::pinEingabe:
        return QStringLiteral("Sie wird nur für diesen Abruf benutzt und nicht gespeichert. Dauerhaft hinterlegen "
                              "lässt sie sich im Einrichtungsassistenten mit „PIN speichern“.");
    case Art::eingabe:
        return {};
    case Art::warten:
        return QStringLiteral("Sobald du in der App deiner Bank bestätigt hast, läuft es von selbst weiter. "
                              "„Weiter“ schließt nur dieses Fenster – gewartet wird trotzdem.");
    case Art::empfaengerfrage:
        return std::get<TanRequest::EmpfaengerPruefen>(m_request.fall).hinweis.value_or(QString());
    }
    return {};
}

QString TanPromptModell::feldname() const
{
    switch (m_art) {
    case Art::pinEingabe:
        return QStringLiteral("Onlinebanking-PIN");
    case Art::eingabe:
        return QStringLiteral("TAN");
    case Art::warten:
    case Art::empfaengerfrage:
        break;
    }
    // The wait and the name check have no field, so the name is empty.
    return {};
}

void TanPromptModell::setzeEingabe(const QString& text)
{
    if (!hatFeld())
        return;
    // The PIN kind writes m_pin and the TAN kind m_tan; geaendert fires only when uebernimm
    // returns true.
    if (uebernimm(m_art == Art::pinEingabe ? m_pin : m_tan, text))
        Q_EMIT geaendert();
}

QString TanPromptModell::bestaetigenText() const
{
    switch (m_art) {
    case Art::pinEingabe:
    case Art::warten:
        return QStringLiteral("Weiter");
    case Art::eingabe:
        return QStringLiteral("Freigeben");
    case Art::empfaengerfrage:
        return QStringLiteral("Trotzdem überweisen");
    }
    return {};
}

bool TanPromptModell::bestaetigenAktiv() const
{
    // Kinds without a field can always confirm. With a field, an empty entry disables: TAN ""
    // gives false, "123456" gives true.
    return !hatFeld() || !eingabe().isEmpty();
}

void TanPromptModell::bestaetigen()
{
    // Repeats the enabled check, so Return via eingabetaste on an empty field sends nothing; a
    // missing callback is ignored too.
    if (!bestaetigenAktiv() || !m_submit)
        return;
    switch (m_art) {
    case Art::pinEingabe:
        m_submit(m_pin);
        break;
    case Art::eingabe:
        m_submit(m_tan);
        break;
    case Art::warten:
        // The wait has no answer, so an empty string goes to submit.
        m_submit(QString());
        break;
    case Art::empfaengerfrage:
        // A fixed "ja"; the host's submit for a name check ignores the text and calls bejahe.
        m_submit(QStringLiteral("ja"));
        break;
    }
}

void TanPromptModell::abbrechen()
{
    if (m_cancel)
        m_cancel();
}

void TanPromptModell::eingabetaste()
{
    // For the name check returnBestaetigt is false, so Return cancels instead of confirming.
    if (returnBestaetigt())
        bestaetigen();
    else
        abbrechen();
}

void TanPromptModell::escape()
{
    if (escapeBrichtAb())
        abbrechen();
}

} // namespace pq

#include "moc_TanPromptModell.cpp"
