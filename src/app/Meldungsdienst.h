#pragma once

#include "app/AppConfig.h"
#include "app/Meldungsquelle.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QSet>
#include <QSslCertificate>
#include <QUrl>
#include <chrono>
#include <map>
#include <memory>

namespace pq {

class Einstellungen;

// Looks after the maker's messages: the switch, the time of the last download, the cached file,
// the dismissed messages and the message open now. Downloads the file at most once per calendar
// day unless forced; everything but `offen` lives in the settings. On the GUI thread; each
// download runs on a worker of its own, which the end of the program (or of this object) stops
// and joins.
class Meldungsdienst final : public Meldungsquelle
{
    Q_OBJECT

public:
    static constexpr qsizetype hoechstenBytes = 65536;
    static constexpr int hoechstensGesehen = 200;
    static QString gesehenSchluessel() { return QStringLiteral("meldungenGesehen"); }
    static QString zuletztSchluessel() { return QStringLiteral("meldungenZuletztGeprueft"); }
    static QString zwischenspeicherSchluessel() { return QStringLiteral("meldungenZwischenspeicher"); }

    // Where the file comes from and how it is fetched; tests set their own server, version,
    // trusted test CA and a short time limit.
    struct Umgebung
    {
        std::optional<QUrl> adresse = AppConfig::meldungenURL();
        QString fassung = AppConfig::fassung();
        std::chrono::milliseconds frist { std::chrono::seconds(20) };
        QList<QSslCertificate> zusaetzlicheStammzertifikate;
    };

    // The program's instance over the shared settings, made on first use.
    static Meldungsdienst& geteilt();

    // Registers "meldungenPruefen" = true as a default of `speicher`.
    explicit Meldungsdienst(Einstellungen& speicher, QObject* parent = nullptr);
    Meldungsdienst(Einstellungen& speicher, Umgebung umgebung, QObject* parent = nullptr);
    ~Meldungsdienst() override;

    std::optional<Meldung> offen() const override { return m_offen; }
    QFuture<Ergebnis> pruefe(const QDateTime& jetzt, bool erzwingen) override;
    void wegklicken(const Meldung& meldung) override;
    void zeigeAusgeblendeteWieder(const QDateTime& jetzt) override;
    std::optional<QDateTime> zuletztGeprueft() const override;
    std::optional<int> anzahlImVorrat() const override;
    int anzahlAusgeblendet() const override { return int(gesehen().size()); }
    QString fassungImBetrieb() const override { return m_umgebung.fassung; }

    bool eingeschaltet() const;
    // Switching off also closes the open message.
    void setzeEingeschaltet(bool an);
    bool hatVorrat() const;
    QSet<QString> gesehen() const;

    // Stops every pending download at once and waits for its worker; their checks end with
    // `nichtErreichbar`. Also runs when the application is about to quit.
    void anhalten();

private:
    struct Lauf;

    void werteAus(const QDateTime& jetzt);
    void setzeOffen(const std::optional<Meldung>& meldung);
    Ergebnis ausVorrat(Ergebnis::Art sonst) const;
    void empfangen(int nummer, const std::optional<QByteArray>& daten);

    Einstellungen& m_speicher;
    const Umgebung m_umgebung;
    std::optional<Meldung> m_offen;
    std::map<int, std::unique_ptr<Lauf>> m_laeufe;
    int m_naechsteNummer = 0;
};

} // namespace pq
