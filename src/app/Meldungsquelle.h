#pragma once

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>
#include <optional>

namespace pq {

// One message of the maker's messages file, as read and cleaned.
struct Meldung {
    QString id;
    std::optional<QString> ab;
    std::optional<QString> bis;
    std::optional<QString> abVersion;
    std::optional<QString> bisVersion;
    std::optional<bool> wichtig;
    QString titel;
    QString text;
    std::optional<QString> linkText;
    std::optional<QString> link;

    bool istWichtig() const { return wichtig.value_or(false); }
    bool operator==(const Meldung&) const = default;
};

// What the main window and the settings window need of the maker's messages service. It lives on
// the GUI thread; `offenGeaendert` is emitted only when the open message really changes.
class Meldungsquelle : public QObject {
    Q_OBJECT

public:
    // The outcome of a check, with its German text for the settings window.
    struct Ergebnis {
        enum class Art { zeigt, abgeschaltet, keineAdresse, nichtErreichbar, unlesbar, nichtsFaellig };
        Art art = Art::nichtsFaellig;
        std::optional<Meldung> meldung; // set with `zeigt`

        static Ergebnis zeigt(const Meldung& meldung) { return { Art::zeigt, meldung }; }
        QString klartext() const;
        bool operator==(const Ergebnis&) const = default;
    };

    // The settings key of the switch that turns looking up messages on and off.
    static QString schalterSchluessel();

    using QObject::QObject;
    ~Meldungsquelle() override = default;

    virtual std::optional<Meldung> offen() const = 0;
    virtual QFuture<Ergebnis> pruefe(const QDateTime& jetzt, bool erzwingen) = 0;
    virtual void wegklicken(const Meldung& meldung) = 0;
    virtual void zeigeAusgeblendeteWieder(const QDateTime& jetzt) = 0;
    virtual std::optional<QDateTime> zuletztGeprueft() const = 0;
    virtual std::optional<int> anzahlImVorrat() const = 0;
    virtual int anzahlAusgeblendet() const = 0;
    virtual QString fassungImBetrieb() const = 0;

Q_SIGNALS:
    void offenGeaendert();
};

} // namespace pq
