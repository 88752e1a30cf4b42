#pragma once

#include "app/TanCoordinator.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

namespace pq {

// The state of the prompt through which the user answers one question of a bank dialogue: the
// PIN, a TAN (with the bank's picture when it sent one), the wait for an approval in the bank's
// app, or a payee name that does not match. It holds the typed answer and hands it, unchanged,
// to `submit`; a cancel goes to `cancel`. It never closes anything: its host does that.
class TanPromptModell : public QObject
{
    Q_OBJECT

public:
    enum class Art { pinEingabe, eingabe, warten, empfaengerfrage };

    // Pictures larger than this in pixels are not decoded: a bank's challenge is far smaller,
    // and a few bytes of a hostile image could otherwise ask for gigabytes.
    static constexpr qint64 hoechstePixel = 4096 * 4096;

    TanPromptModell(TanRequest request, std::function<void(const QString&)> submit, std::function<void()> cancel,
        QObject* parent = nullptr);

    const TanRequest& request() const { return m_request; }
    Art art() const { return m_art; }

    QString titel() const;
    // The first line under the title: which bank asks and for what; empty when unknown.
    const QString& anlass() const { return m_request.anlass; }
    // The text in the framed box.
    QString text() const;
    // The note below the field, the spinner or the question; empty when there is none.
    QString hinweis() const;
    // The bank's picture, decoded; null when none was sent or it is not a picture.
    const QImage& bild() const { return m_bild; }

    // The PIN or TAN field: present for those two kinds, the PIN masked.
    bool hatFeld() const { return m_art == Art::pinEingabe || m_art == Art::eingabe; }
    bool feldVerdeckt() const { return m_art == Art::pinEingabe; }
    QString feldname() const;
    // The text of the field of this kind.
    const QString& eingabe() const { return m_art == Art::pinEingabe ? m_pin : m_tan; }
    const QString& tan() const { return m_tan; }
    const QString& pin() const { return m_pin; }
    void setzeEingabe(const QString& text);

    QString bestaetigenText() const;
    bool bestaetigenAktiv() const;
    // For the name check Return declines the transfer, and Escape does nothing.
    bool returnBestaetigt() const { return m_art != Art::empfaengerfrage; }
    bool escapeBrichtAb() const { return m_art != Art::empfaengerfrage; }

    // The confirm button: the answer of this kind, while it may be given.
    void bestaetigen();
    void abbrechen();
    // Return in the prompt: declines the name check, else confirms while that is enabled.
    void eingabetaste();
    // Escape: cancels, except for the name check.
    void escape();

    static QString pinText(const QString& institut);
    static QString wartetText() { return QStringLiteral("Warte auf die Freigabe …"); }
    static QString bildBeschreibung() { return QStringLiteral("Grafische TAN-Herausforderung der Bank"); }
    // Decodes picture bytes of any format Qt reads (PNG, JPEG, GIF …); null for anything else.
    static QImage dekodiere(const QByteArray& daten);

Q_SIGNALS:
    void geaendert();

private:
    const TanRequest m_request;
    const Art m_art;
    std::function<void(const QString&)> m_submit;
    std::function<void()> m_cancel;
    QImage m_bild;
    QString m_tan;
    QString m_pin;
};

} // namespace pq
